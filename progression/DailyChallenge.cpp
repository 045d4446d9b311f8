/*
 * Loads challenge definitions from a JSON file, draws a set of them, counts the player's events
 * towards their tasks and queues the completed ones to be shown. Counts, completion flags, the
 * active list, its expiry and the queue are kept in the user defaults, while two parallel vectors
 * in memory hold the actions and indices that events are matched against. start has to load the
 * definitions before events can count. An event then passes through progressChallenge or
 * checkWordUsed, which store the progress or the completion, and popPendingCompletedChallenge
 * later hands out the index and notes its reward for takeRewardDue.
 */
#include "progression/DailyChallenge.h"

#include <algorithm>
#include <charconv>
#include <ctime>

#include "bridge/PlatformBridge.h"
#include "core/EventNames.h"
#include "core/VGame.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "progression/ChallengeRandom.h"

namespace {

constexpr const char* kEmptyList = "[]";
constexpr const char* kResetReport = "Challenge Reset";
constexpr int kMinutesPerHour = 60;
// The last minute of a day, counted from its first.
constexpr std::int64_t kLastMinuteOfDay = 24 * kMinutesPerHour - 1;
// The reminder's hours are counted to 09:00 Eastern time of the next day: 24 + 9.
constexpr int kReminderHour = 33;

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}

void requestFlush() {
    VGame::getInstance()->scheduleUserDefaultFlush();
}

std::string keyFor(const char* prefix, int index) {
    return prefix + std::to_string(index);
}

// The integers of a stored JSON array, in order; anything else in it is skipped.
std::vector<int> parseIndexList(const std::string& text) {
    std::vector<int> indices;
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    // Text that does not parse or is not an array gives an empty list, so callers need no error
    // check. From [3,"x",7] the result is 3 and 7.
    if (document.HasParseError() || !document.IsArray()) return indices;
    for (const auto& element : document.GetArray()) {
        if (element.IsInt()) indices.push_back(element.GetInt());
    }
    return indices;
}

// "[" + the indices in decimal joined by "," + "]", the form the stored lists keep.
std::string formatIndexList(const std::vector<int>& indices) {
    std::string text = "[";
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i > 0) text += ",";
        text += std::to_string(indices[i]);
    }
    return text + "]";
}

// The flags of these tasks survive both a clear and a new draw, so once completed they are not
// drawn again.
bool staysCompleted(const std::string& action) {
    return action == DailyChallenge::kLogin || action == DailyChallenge::kInvite;
}

bool startsWith(const std::string& word, const std::string& prefix) {
    return word.size() >= prefix.size() && word.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& word, const std::string& suffix) {
    // The size test must come first: the sizes are unsigned, so for a word shorter than the suffix
    // the subtraction would wrap to a huge position.
    return word.size() >= suffix.size() &&
           word.compare(word.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Shuffles the list and takes its first element off.
int takeOne(std::vector<int>& list, ChallengeRandom& random) {
    random.shuffle(list);
    // The list must not be empty here; the callers test that before they call.
    const int chosen = list.front();
    list.erase(list.begin());
    return chosen;
}

// Replaces the set in memory. Both vectors are filled together, so one position describes one
// challenge in each, and code that erases from one must erase from the other. Indices without a
// definition are left out, which can make this set shorter than the stored list.
void fillInMemorySet(const std::vector<int>& indices) {
    DailyChallenge::s_ChallengesActions.clear();
    DailyChallenge::s_ChallengesIndexes.clear();
    for (const int index : indices) {
        if (!DailyChallenge::isDefined(index)) continue;
        DailyChallenge::s_ChallengesActions.push_back(DailyChallenge::getDefinition(index).action);
        DailyChallenge::s_ChallengesIndexes.push_back(index);
    }
}

// The in-memory challenges of the action, in set order.
std::vector<int> collect(const std::string& action) {
    std::vector<int> indices;
    for (std::size_t i = 0; i < DailyChallenge::s_ChallengesIndexes.size(); ++i) {
        if (DailyChallenge::s_ChallengesActions[i] == action) {
            indices.push_back(DailyChallenge::s_ChallengesIndexes[i]);
        }
    }
    return indices;
}

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// Until start runs this is a JSON null, not an array, so getDefinitionCount reports 0 and no index
// is defined.
rapidjson::Document DailyChallenge::s_ChallengesJSONArray;
std::vector<std::string> DailyChallenge::s_ChallengesActions;
std::vector<int> DailyChallenge::s_ChallengesIndexes;
// The last word that advanced or completed a word task; words that changed nothing leave it as it
// was.
std::string DailyChallenge::s_CheckedProgressedWord;
// Indices that popPendingCompletedChallenge has handed out and takeRewardDue has not yet
// collected.
std::vector<int> DailyChallenge::s_RewardsDue;

void DailyChallenge::start() {
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(kDefinitionsFile);
    s_ChallengesJSONArray.Parse(text.c_str(), text.size());
    if (s_ChallengesJSONArray.HasParseError() || !s_ChallengesJSONArray.IsArray()) {
        // An unreadable file becomes an empty array, so the rest of the class sees no definitions
        // instead of a broken document.
        s_ChallengesJSONArray.SetArray();
    }
    s_ChallengesActions.clear();
    s_ChallengesIndexes.clear();
    // An expired set is not loaded, so after such a start events find no task to count for until a
    // new set is drawn.
    if (isChallengesExpired()) return;
    fillInMemorySet(getActiveChallenges());
}

void DailyChallenge::stop() {
    // A fresh document gives the parsed file's memory back.
    rapidjson::Document().Swap(s_ChallengesJSONArray);
    s_ChallengesJSONArray.SetArray();
    // Without definitions every target would read as 0, and a late report would complete a task.
    s_ChallengesActions.clear();
    s_ChallengesIndexes.clear();
    s_RewardsDue.clear();
}

bool DailyChallenge::isChallengesExpired() {
    const std::int64_t expiry = getChallengesExpireTimeInMins();
    // The expiry minute itself still belongs to the set; it has expired one minute later. An
    // expiry of 0 stands for none stored and counts as expired.
    return expiry == 0 || VGame::getTimeInMins() > expiry;
}

std::int64_t DailyChallenge::getChallengesExpireTimeInMins() {
    const std::string text = store()->getStringForKey(kExpiresInKey, "");
    std::int64_t minutes = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), minutes);
    // The whole text must be a number: "120" gives 120, but "120x" gives 0 and so makes the set
    // expired.
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return minutes;
}

void DailyChallenge::resetNewChallengesTime() {
    const std::tm eastern = VGame::getESTTime();
    // Only the hour is used, so at 22:15 Eastern time the reminder is asked for in 33 - 22 = 11
    // hours.
    PCScheduleDailyChallengeExpirePush(kReminderHour - eastern.tm_hour);
    const std::int64_t minuteOfDay = eastern.tm_hour * kMinutesPerHour + eastern.tm_min;
    // Ends the set at 23:59 Eastern time of the current day. At 22:15 the minute of the day is
    // 1335, so the expiry is now + 1439 - 1335, which is 104 minutes ahead.
    const std::int64_t expiry = VGame::getTimeInMins() + kLastMinuteOfDay - minuteOfDay;
    store()->setStringForKey(kExpiresInKey, std::to_string(expiry));
    requestFlush();
}

std::vector<int> DailyChallenge::getActiveChallenges() {
    return parseIndexList(store()->getStringForKey(kActiveChallengesKey, ""));
}

void DailyChallenge::setActiveChallenges(const std::vector<int>& indices) {
    // Counts left from an earlier set are put back to 0, so a challenge that is drawn again starts
    // afresh. The completion flags are not touched here.
    for (const int index : indices) updateProgress(index, 0);
    store()->setStringForKey(kActiveChallengesKey, formatIndexList(indices));
    resetNewChallengesTime();
}

void DailyChallenge::clearActiveChallenges() {
    // The stored list is the only source of the indices to clear, so it is read before it is
    // blanked below. Unfinished tasks stay in the memory set and go on counting until the next
    // draw.
    for (const int index : getActiveChallenges()) {
        // Without its definition a task might be a login that must stay completed.
        if (!isDefined(index) || staysCompleted(getDefinition(index).action)) continue;
        if (isChallengeCompleted(index)) {
            // Its count stays at the target, so the next event would complete and reward it a
            // second time, and leave a flag that no later clear takes back.
            for (std::size_t i = s_ChallengesIndexes.size(); i-- > 0;) {
                // Going backwards keeps the positions still to be visited valid after an erase.
                if (s_ChallengesIndexes[i] != index) continue;
                s_ChallengesIndexes.erase(s_ChallengesIndexes.begin() + i);
                s_ChallengesActions.erase(s_ChallengesActions.begin() + i);
            }
        }
        store()->setBoolForKey(keyFor(kCompletedPrefix, index), false);
    }
    store()->setStringForKey(kActiveChallengesKey, "");
    store()->setStringForKey(kExpiresInKey, "");
    requestFlush();
}

bool DailyChallenge::isChallengeCompleted(int index) {
    return store()->getBoolForKey(keyFor(kCompletedPrefix, index), false);
}

void DailyChallenge::setChallengeCompleted(int index, bool queue) {
    // A flag that is already set ends the call, so repeated events do not queue the same
    // completion twice.
    if (isChallengeCompleted(index)) return;
    store()->setBoolForKey(keyFor(kCompletedPrefix, index), true);
    if (!queue) return;
    std::vector<int> pending =
        parseIndexList(store()->getStringForKey(kPendingToShowKey, kEmptyList));
    // New entries go to the end and popPendingCompletedChallenge takes from the end, so the latest
    // completion is shown first.
    pending.push_back(index);
    store()->setStringForKey(kPendingToShowKey, formatIndexList(pending));
    requestFlush();
}

int DailyChallenge::getProgress(int index) {
    return store()->getIntegerForKey(keyFor(kProgressPrefix, index), 0);
}

void DailyChallenge::updateProgress(int index, int value) {
    store()->setIntegerForKey(keyFor(kProgressPrefix, index), value);
    requestFlush();
}

// Counts one event and returns whether it changed anything. With a target of 3 the first two
// events store 1 and 2, and the third sets the flag, queues the challenge and stores 3; all three
// return true. A fourth leaves the count at 3 and returns false.
bool DailyChallenge::incrementProgress(int index) {
    const int progress = getProgress(index);
    const int target = getDefinition(index).target;
    if (progress + 1 < target) {
        updateProgress(index, progress + 1);
        return true;
    }
    // A target of 0 leaves the count at 0 before and after, so the flag tells whether this event
    // is the one that completes the task.
    const bool completesNow = !isChallengeCompleted(index);
    setChallengeCompleted(index, true);
    updateProgress(index, target);
    return completesNow;
}

void DailyChallenge::progressChallenge(const std::string& action, int value, int,
                                       const std::string& word, const std::string&) {
    const std::vector<int> indices = collect(action);
    if (indices.empty()) return;
    // For this action a value of 0 ends the row and sets the counts back to 0. Other values add a
    // single win, whatever their size.
    if (action == kWinMultiplayerRow && value == 0) {
        for (const int index : indices) updateProgress(index, 0);
        return;
    }
    if (staysCompleted(action)) {
        // There is no count to reach here: a single event completes the task.
        setChallengeCompleted(indices.front(), true);
    } else if (action == kSpecialJson) {
        // For this action the value is itself a challenge index, and it is ignored unless that
        // challenge is in the current set.
        if (contains(indices, value)) setChallengeCompleted(value, true);
    } else if (action == kPlayNewWords) {
        for (const int index : indices) {
            if (incrementProgress(index)) s_CheckedProgressedWord = word;
        }
    } else if (action == kWinMultiplayer || action == kWinMultiplayerRow ||
               action == kCompleteMultiplayer) {
        for (const int index : indices) incrementProgress(index);
    }
}

void DailyChallenge::checkWordUsed(const std::string& word) {
    for (std::size_t i = 0; i < s_ChallengesIndexes.size(); ++i) {
        const int index = s_ChallengesIndexes[i];
        const bool ends = s_ChallengesActions[i] == kEndsWith;
        if (!ends && s_ChallengesActions[i] != kStartsWith) continue;
        const std::string part = getDefinition(index).text;
        // With the text "re", "reading" counts for a starts-with task but not for an ends-with
        // one. The loop goes on after a match, so one word can advance several tasks.
        if (!(ends ? endsWith(word, part) : startsWith(word, part))) continue;
        if (incrementProgress(index)) s_CheckedProgressedWord = word;
    }
}

int DailyChallenge::popPendingCompletedChallenge() {
    // Without definitions nothing can be shown, and the queue waits for a run that has them.
    if (getDefinitionCount() == 0) return kNoChallenge;
    std::vector<int> pending =
        parseIndexList(store()->getStringForKey(kPendingToShowKey, kEmptyList));
    if (pending.empty()) return kNoChallenge;
    int chosen = kNoChallenge;
    // Takes entries from the end until one is defined. If the queue is [4,99] and the file has 50
    // definitions, 99 is dropped, 4 is returned and an empty list is stored.
    while (!pending.empty() && chosen == kNoChallenge) {
        const int last = pending.back();
        pending.pop_back();
        // An index the file no longer defines has no reward to show; it is dropped.
        if (isDefined(last)) chosen = last;
    }
    // The shortened queue is stored even when nothing was chosen, so that dropped entries do not
    // come back on the next call.
    store()->setStringForKey(kPendingToShowKey, formatIndexList(pending));
    requestFlush();
    if (chosen != kNoChallenge) s_RewardsDue.push_back(chosen);
    return chosen;
}

bool DailyChallenge::takeRewardDue(int index) {
    // Only one matching entry is removed, so each index handed out pays its reward once and a
    // further call returns false.
    const auto due = std::find(s_RewardsDue.begin(), s_RewardsDue.end(), index);
    if (due == s_RewardsDue.end()) return false;
    s_RewardsDue.erase(due);
    return true;
}

void DailyChallenge::resetActiveChallenges() {
    // The clear comes before the event, so a listener that reads the active list finds the old set
    // gone.
    clearActiveChallenges();
    PCTrackEvent(kResetReport, "");
    VGame::getInstance()->sendCustomEvent(events::EVENT_RESET_CHALLENGE);
}

std::vector<int> DailyChallenge::drawNewChallenges() {
    ChallengeRandom random;
    return drawNewChallenges(random);
}

// Draws up to kSetSize unfinished challenges by rarity, fills gaps from what is left, and then
// stores the set and loads it into memory. The caller's generator decides the rolls and the
// shuffles.
std::vector<int> DailyChallenge::drawNewChallenges(ChallengeRandom& random) {
    // A task of a cleared set that kept counting and completed after the clear kept its flag,
    // which no later clear would take back; the draw that replaces the set does.
    const std::vector<int> stored = getActiveChallenges();
    for (std::size_t i = 0; i < s_ChallengesIndexes.size(); ++i) {
        // Tasks still in the stored list keep their flags, so a completed one among them is not
        // drawn again right away. This loop must run before the candidates are gathered, since a
        // flag it resets makes that challenge available.
        if (contains(stored, s_ChallengesIndexes[i]) || staysCompleted(s_ChallengesActions[i])) {
            continue;
        }
        store()->setBoolForKey(keyFor(kCompletedPrefix, s_ChallengesIndexes[i]), false);
    }
    std::vector<int> common;
    std::vector<int> rare;
    std::vector<int> legendary;
    const int count = getDefinitionCount();
    for (int index = 0; index < count; ++index) {
        if (isChallengeCompleted(index)) continue;
        // Any rarity other than common or rare goes into the legendary list.
        const std::string rarity = getDefinition(index).rarity;
        (rarity == kCommon ? common : rarity == kRare ? rare : legendary).push_back(index);
    }

    std::vector<int> chosen;
    const std::size_t candidates = common.size() + rare.size() + legendary.size();
    // Some rolls pick nothing, so their number is limited to the candidates there were at the
    // start: with 4 candidates there are at most 4 rolls. This keeps the loop finite when the
    // lists being rolled for are empty.
    for (std::size_t roll = 0; roll < candidates && chosen.size() < kSetSize; ++roll) {
        const int r = random.roll();
        if (r <= kCommonRollMax) {
            if (!common.empty()) {
                // takeOne removes what it returns, which keeps the set free of duplicates. A
                // common roll falls back to the rare list when no common one is left, while a rare
                // or legendary roll on an empty list is simply spent.
                chosen.push_back(takeOne(common, random));
            } else if (!rare.empty()) {
                chosen.push_back(takeOne(rare, random));
            }
        } else if (r <= kRareRollMax) {
            if (!rare.empty()) chosen.push_back(takeOne(rare, random));
        } else if (!legendary.empty()) {
            chosen.push_back(takeOne(legendary, random));
        }
    }
    // Makes up for spent rolls from all remaining candidates, without regard to rarity. With fewer
    // unfinished challenges than kSetSize the set stays short.
    if (chosen.size() < kSetSize) {
        std::vector<int> rest = common;
        rest.insert(rest.end(), rare.begin(), rare.end());
        rest.insert(rest.end(), legendary.begin(), legendary.end());
        random.shuffle(rest);
        for (std::size_t i = 0; i < rest.size() && chosen.size() < kSetSize; ++i) {
            chosen.push_back(rest[i]);
        }
    }

    // The flag reads as true until a draw stores false, so the first draw is replaced by the fixed
    // set. It is turned off even when the file was too short for that set.
    if (store()->getBoolForKey(kFirstSlotKey, true)) {
        // A file too short for the first set keeps the drawn one: a set of challenges that do
        // not exist could never be shown or completed.
        if (std::all_of(kFirstSet.begin(), kFirstSet.end(), isDefined)) {
            chosen.assign(kFirstSet.begin(), kFirstSet.end());
        }
        store()->setBoolForKey(kFirstSlotKey, false);
        requestFlush();
    }
    // The stored list serves the next start and the memory set serves events from now on, so both
    // must receive the same indices. Filling the memory set also ends the counting of tasks left
    // from the old one.
    setActiveChallenges(chosen);
    fillInMemorySet(chosen);
    return chosen;
}

int DailyChallenge::getDefinitionCount() {
    return s_ChallengesJSONArray.IsArray() ? static_cast<int>(s_ChallengesJSONArray.Size()) : 0;
}

bool DailyChallenge::isDefined(int index) {
    return index >= 0 && index < getDefinitionCount();
}

ChallengeDefinition DailyChallenge::getDefinition(int index) {
    const rapidjson::Value* json = getDefinitionJSON(index);
    // An index outside the file gives a default definition instead of an error, so callers that
    // must tell the two apart ask isDefined first.
    return json ? ChallengeDefinition::fromJSON(*json) : ChallengeDefinition{};
}

// The pointer leads into the loaded document, which start and stop replace, so it must not be kept
// across either call. The range test comes first because rapidjson does not accept an index past
// the end of an array.
const rapidjson::Value* DailyChallenge::getDefinitionJSON(int index) {
    if (!isDefined(index)) return nullptr;
    return &s_ChallengesJSONArray[static_cast<rapidjson::SizeType>(index)];
}
