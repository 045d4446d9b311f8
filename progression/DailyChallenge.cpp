#include "progression/DailyChallenge.h"

std::string DailyChallenge::s_CheckedProgressedWord;

void DailyChallenge::progressChallenge(const std::string&, int, int, const std::string&,
                                       const std::string&) {}

void DailyChallenge::checkWordUsed(const std::string&) {}
