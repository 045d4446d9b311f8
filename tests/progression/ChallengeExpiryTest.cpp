/*
 * Checks when a set of daily challenges runs out: at the end of the day in Eastern time, whatever
 * zone the machine is set to. One group of tests sets the harness clock, has the expiry computed
 * and stored, then moves the clock across the boundary and asks again. The other writes the expiry
 * text straight into the store and checks how it is read. Both meet in the stored minute, which
 * isChallengesExpired compares with the clock.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

#include "core/VGame.h"
#include "progression/DailyChallenge.h"
#include "tests/progression/ProgressionFixture.h"

namespace {

using progressiontest::ProgressionFixture;

// 2026-01-01 00:00 Eastern time (UTC-5, no daylight saving) is 05:00 UTC.
constexpr std::int64_t kEasternMidnightMs = 1'767'225'600'000 + 5 * 3'600'000;
constexpr std::int64_t kMsPerMinute = 60'000;

struct ExpiryCase {
    const char* name;
    int hour;
    int minute;
    int second;
    // Whole minutes from the current minute to 23:59 Eastern: at 22:30 that is 1439 - 1350 = 89.
    std::int64_t minutesLeft;
    // The argument expected in the reminder call. In these rows it is the whole hours left plus
    // 10, so 89 minutes give 1 + 10 = 11.
    int reminderHours;
};

void PrintTo(const ExpiryCase& c, std::ostream* os) {
    *os << c.name;
}

// The machine's time zone for the length of a test, as a POSIX rule so that no zone files are
// needed.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        // The old value is copied into a string, because the pointer from getenv may no longer
        // hold once setenv changes the variable.
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            // A variable that was not set before is removed again, since an empty TZ would not
            // mean the same as none.
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> old_;
};

class ChallengeExpiry : public ProgressionFixture,
                        public testing::WithParamInterface<std::tuple<ExpiryCase, const char*>> {};

TEST_P(ChallengeExpiry, EndsTheEasternDay) {
    const auto& [c, zone] = GetParam();
    const TimeZone machineZone(zone);
    const std::int64_t now =
        kEasternMidnightMs + ((c.hour * 60 + c.minute) * 60 + c.second) * std::int64_t{1000};
    harness_.setClockMs(now);

    DailyChallenge::resetNewChallengesTime();

    // The division drops the seconds, so 00:00:59 counts as the same minute as 00:00:00 and has
    // the same 1439 minutes left.
    const std::int64_t nowMinutes = now / kMsPerMinute;
    EXPECT_EQ(DailyChallenge::getChallengesExpireTimeInMins(), nowMinutes + c.minutesLeft);
    EXPECT_EQ(hostCalls("scheduleDailyChallengeExpirePush"),
              std::vector<std::string>{std::to_string(c.reminderHours)});
    EXPECT_FALSE(DailyChallenge::isChallengesExpired());
    // Still active in its last minute, expired from the next day's first.
    harness_.setClockMs((nowMinutes + c.minutesLeft) * kMsPerMinute + 59'999);
    EXPECT_FALSE(DailyChallenge::isChallengesExpired());
    harness_.setClockMs((nowMinutes + c.minutesLeft + 1) * kMsPerMinute);
    EXPECT_TRUE(DailyChallenge::isChallengesExpired());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChallengeExpiry,
    testing::Combine(testing::Values(ExpiryCase{"LateEvening", 22, 30, 0, 89, 11},
                                     ExpiryCase{"Midnight", 0, 0, 0, 1439, 33},
                                     ExpiryCase{"MidnightAndSeconds", 0, 0, 59, 1439, 33},
                                     ExpiryCase{"Noon", 12, 0, 0, 719, 21},
                                     ExpiryCase{"LastMinute", 23, 59, 30, 0, 10}),
                     testing::Values("UTC0", "EST5", "PST8PDT,M3.2.0,M11.1.0", "JST-9",
                                     "NZST-12NZDT,M9.5.0,M4.1.0/3")),
    [](const auto& info) {
        std::string zone = std::get<1>(info.param);
        // Test names may hold only letters, digits and underscores, so the rule is cut at its
        // first digit, sign or comma: "PST8PDT,M3.2.0,M11.1.0" becomes "PST".
        zone = zone.substr(0, zone.find_first_of("0123456789-+,"));
        return std::string(std::get<0>(info.param).name) + "_" + zone;
    });

struct StoredCase {
    const char* text;
    std::int64_t minutes;
    bool expired;
};

class StoredExpiry : public ProgressionFixture, public testing::WithParamInterface<StoredCase> {};

// The fixture's clock stands at minute 29453760. Empty or damaged, the stored expiry counts as
// none: the set has expired.
TEST_P(StoredExpiry, ReadsAsMinutesOrNone) {
    const StoredCase& c = GetParam();
    // The rows are chosen around this minute, so the test stops here if the fixture's clock is
    // moved.
    ASSERT_EQ(VGame::getTimeInMins(), 29453760);
    store()->setStringForKey(DailyChallenge::kExpiresInKey, c.text);
    EXPECT_EQ(DailyChallenge::getChallengesExpireTimeInMins(), c.minutes);
    EXPECT_EQ(DailyChallenge::isChallengesExpired(), c.expired);
}

// The minute equal to the clock is still active and the one before it has expired. The whole text
// must be a number: "12ab" reads as 0, not 12, and a leading space also gives 0.
INSTANTIATE_TEST_SUITE_P(Texts, StoredExpiry,
                         testing::Values(StoredCase{"", 0, true},
                                         StoredCase{"29453759", 29453759, true},
                                         StoredCase{"29453760", 29453760, false},
                                         StoredCase{"29454000", 29454000, false},
                                         StoredCase{"12ab", 0, true}, StoredCase{"-", 0, true},
                                         StoredCase{" 5", 0, true}));

TEST_F(ProgressionFixture, NoStoredExpiryIsExpired) {
    EXPECT_FALSE(store()->hasKey(DailyChallenge::kExpiresInKey));
    EXPECT_TRUE(DailyChallenge::isChallengesExpired());
}

}  // namespace
