#include "progression/DailyChallenge.h"

void DailyChallenge::progressChallenge(const std::string&, int, int, const std::string&,
                                       const std::string&) {}

void DailyChallenge::checkWordUsed(const std::string&) {}
