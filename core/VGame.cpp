/*
 * Keeps the player's state for the whole game behind one instance created on demand: settings and
 * counters live in the engine's key-value store, the player record in a value map with its own
 * file. init must run before the state is used, since it loads the record and the sound and push
 * settings. Setters change memory or the store at once and schedule a delayed write, so a burst of
 * changes shares one; writePendingNow and the destructor bring that write forward. The rest plays
 * sounds through SoundPlayer and answers questions on names, reference numbers, forbidden words
 * and time.
 */
#include "core/VGame.h"

#include <cctype>

#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/SoundPlayer.h"
#include "engine/base/Clock.h"
#include "engine/base/JsonReader.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scheduler.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "rapidjson/document.h"
#include "social/SocialHelper.h"

namespace {

VGame* s_instance = nullptr;

constexpr int kFirstRunFreeHints = 6;
constexpr int kDefaultLevel = 1;
constexpr int kDefaultAvatar = 1;
constexpr int kDefaultHardStage = 1;
constexpr std::size_t kNameMaxBytes = 14;
constexpr std::size_t kReferenceNumberLength = 9;
constexpr std::size_t kReferenceGroup = 3;
constexpr const char* kReferenceSeparator = " - ";
constexpr long kESTOffsetSeconds = -18000;
constexpr long kSecondsPerMinute = 60;
constexpr float kSoundVolume = 1.0f;
constexpr int kSocialUser = 1;
constexpr int kOlderAccountUser = 2;
constexpr int kGuestUser = 0;

const std::array<std::array<std::string, VGame::kEmojisPerPack>, VGame::kEmojiPackCount>
    kEmojiSounds = {{
        {"sounds/GSpar_Emoji_Surprise.mp3", "sounds/GSpar_Emoji_Crying.mp3",
         "sounds/GSpar_Emoji_Smile_Tears.mp3", "sounds/GSpar_Emoji_Angry.mp3",
         "sounds/GSpar_Emoji_Smile_Wink.mp3"},
        {"sounds/GSpar_Char_Kitty_1.mp3", "sounds/GSpar_Char_Kitty_2.mp3",
         "sounds/GSpar_Char_Kitty_3.mp3", "sounds/GSpar_Char_Kitty_4.mp3",
         "sounds/GSpar_Char_Kitty_5.mp3"},
        {"sounds/GSpar_Char_Monkey_1.mp3", "sounds/GSpar_Char_Monkey_2.mp3",
         "sounds/GSpar_Char_Monkey_3.mp3", "sounds/GSpar_Char_Monkey_4.mp3",
         "sounds/GSpar_Char_Monkey_5.mp3"},
        {"sounds/angry_BOT.mp3", "sounds/crying_BOT.mp3", "sounds/laughing_BOT.mp3",
         "sounds/shocked_BOT.mp3", "sounds/winking_BOT.mp3"},
    }};

// Maps a tutorial to the store key of its pending flag. A mode without a case of its own shares
// the first tutorial's key, so a new mode needs a case here to be remembered separately.
const char* tutorialKey(TUTORIAL_MODE mode) {
    switch (mode) {
        case TUTORIAL_SP_2:
            return "sp_tut2";
        case TUTORIAL_SP_3:
            return "sp_tut3";
        case TUTORIAL_SP_4:
            return "sp_tut4";
        case TUTORIAL_SP_5:
            return "sp_tut5";
        case TUTORIAL_SP_6:
            return "sp_tut6";
        case TUTORIAL_MP_1:
            return "mp_tut1";
        case TUTORIAL_MP_2:
            return "mp_tut2";
        default:
            return "sp_tut1";
    }
}

bool startsWith(const std::string& text, const char* prefix) {
    // Searching backwards from position 0 can match only at the start, so the rest of the text is
    // not scanned.
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

bool VGame::MULTIPLAYER_ON = false;
const std::string VGame::LEVEL_PATH = "game/";
const std::array<std::string, VGame::kCharacterCount> VGame::CHARACTERS_SPINE = {
    "duzo",       "rozizedoru", "zodeva", "tabbymittens", "val",
    "jabberwock", "monkey",     "cowboy", "girl",         "girl"};
const std::array<std::string, VGame::kCharacterCount> VGame::CHARACTERS = {
    "Duzo-",       "Zozore-", "Zurudi-", "Kitty-", "Vivacious-",
    "Jabberwock-", "Monkey-", "CowBoy-", "Queen-", "Queen-"};

VGame* VGame::getInstance() {
    if (!s_instance) s_instance = new VGame();
    return s_instance;
}

void VGame::destroyInstance() {
    // The instance stays reachable while its destructor writes what is pending, since the cloud
    // copy reads the record back through getInstance().
    delete s_instance;
    s_instance = nullptr;
}

VGame::VGame()
    : store_(engine::UserDefault::getInstance()),
      scheduler_(engine::Director::getInstance()->getScheduler()) {}

VGame::~VGame() {
    const auto* director = engine::Director::getInstanceIfCreated();
    // The director is not created just for the shutdown, and the scheduler is used only if it is
    // still the director's, since the kept pointer could otherwise refer to one that is gone.
    if (director && director->getScheduler() == scheduler_) {
        scheduler_->unscheduleAllForTarget(this);
    }
    writeAndFlush();
}

bool VGame::init(int os, int screenType, float scale, bool isHD) {
    screenType_ = screenType;
    os_ = os;
    scale_ = scale;
    largeAssets_ = isHD;
    // These replace the pointers the constructor took when getInstance was first called, so
    // loading and scheduling below use the current store and scheduler.
    store_ = engine::UserDefault::getInstance();
    scheduler_ = engine::Director::getInstance()->getScheduler();

    // The count includes the session now starting, so the first run stores 1.
    sessionCount_ = store_->getIntegerForKey(keys::SESSION_COUNT, 0) + 1;
    store_->setIntegerForKey(keys::SESSION_COUNT, sessionCount_);
    soundEnabled_ = store_->getBoolForKey(keys::SOUND, true);
    pushEnabled_ = store_->getBoolForKey(keys::PUSH, true);
    loadUserData();
    scheduleUserDefaultFlush();
    emojiSounds_ = kEmojiSounds;
    return true;
}

// Fills userData_ in one of three ways: from the file; with first-run values when there is no
// file; or with first-run values after a damaged file was moved aside. If that move fails,
// recordFileBlocked_ stops later writes, which would otherwise overwrite the damaged file.
void VGame::loadUserData() {
    auto* files = engine::FileUtils::getInstance();
    const std::string path = files->writableFilePath(kUserDataFile);
    if (files->isFileExist(path)) {
        if (files->loadValueMapFromFile(path, userData_)) return;
        // A damaged record is kept for recovery rather than replaced by the first-run record.
        const std::string aside = files->moveAside(path);
        recordFileBlocked_ = aside.empty();
        if (recordFileBlocked_) {
            engine::log(
                "game: %s is no readable record and cannot be moved aside; this run's "
                "record is not saved",
                path.c_str());
        } else {
            engine::log("game: %s is no readable record; kept as %s and a fresh record started",
                        path.c_str(), aside.c_str());
        }
    }
    userData_ = {
        {keys::USER_FREE_HINTS, kFirstRunFreeHints},
        {keys::USER_XP, 0},
        {keys::USER_LOSSES, 0},
        {keys::USER_WINS, 0},
        {keys::USER_ID, ""},
        {keys::USER_NAME, ""},
    };
    // The fresh record is saved to the file only; asking for the cloud here could replace a
    // player's cloud copy with first-run values.
    saveUserData(false);
}

void VGame::sendCustomEvent(const std::string& name) {
    // Every name goes out under one event with the name as its payload, so a listener subscribes
    // once and tells the names apart itself.
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        events::QMT_CUSTOM_EVENT, name);
}

void VGame::scheduleUserDefaultFlush() {
    // A flush already scheduled also covers this change, because it writes whatever the store
    // holds when it runs. The delay is not restarted, so steady changes cannot put the flush off
    // for ever.
    if (flushPending_) return;
    flushPending_ = true;
    scheduler_->scheduleOnce([this](float) { flushNow(); }, this, kFlushDelay, kFlushKey);
}

void VGame::flushNow() {
    store_->flush();
    // Clearing the flag lets the next change schedule a new flush.
    flushPending_ = false;
}

// Requests made while a save is pending join it, and one request for the cloud is enough:
// saveUserData(false) followed by saveUserData(true) gives one file write and one cloud save. The
// record is read only when the write runs, so changes made in between are included.
void VGame::saveUserData(bool toCloud) {
    if (savePending_) {
        saveToCloud_ = saveToCloud_ || toCloud;
        return;
    }
    savePending_ = true;
    saveToCloud_ = toCloud;
    scheduler_->scheduleOnce([this](float) { writeUserDataNow(); }, this, kSaveDelay, kSaveKey);
}

void VGame::writeUserDataNow() {
    // A blocked file skips just the file write; the flags are still reset and a requested cloud
    // save still happens.
    if (!recordFileBlocked_) {
        engine::FileUtils::getInstance()->writeValueMapToFile(
            userData_, engine::FileUtils::getInstance()->writableFilePath(kUserDataFile));
    }
    savePending_ = false;
    // The request is copied and both flags are cleared before the cloud call, so a save asked for
    // during that call is scheduled anew instead of being lost.
    const bool toCloud = saveToCloud_;
    saveToCloud_ = false;
    if (toCloud) SocialHelper::getInstance()->saveUserDataToCloud();
}

void VGame::writePendingNow() {
    // Both timers are cancelled first, since the work is done here and they would otherwise repeat
    // it later.
    scheduler_->unschedule(kSaveKey, this);
    scheduler_->unschedule(kFlushKey, this);
    writeAndFlush();
}

void VGame::writeAndFlush() {
    // The record is written only when a save is pending, while the store is flushed in any case.
    if (savePending_) writeUserDataNow();
    flushNow();
}

void VGame::setSoundEnabled(bool enabled) {
    soundEnabled_ = enabled;
    store_->setBoolForKey(keys::SOUND, enabled);
    scheduleUserDefaultFlush();
}

void VGame::setPushEnabled(bool enabled) {
    pushEnabled_ = enabled;
    store_->setBoolForKey(keys::PUSH, enabled);
    scheduleUserDefaultFlush();
}

int VGame::playSound(const std::string& path) {
    // With sound off nothing starts and lastSoundId_ keeps its value; callers get kNoSound, which
    // is no id to wait on.
    if (!soundEnabled_) return kNoSound;
    lastSoundId_ = SoundPlayer::get()->play2d(path, false, kSoundVolume);
    return lastSoundId_;
}

void VGame::pauseSound(int id) {
    // kNoSound stands for the sound started last; if there is none either, nothing is stopped.
    if (id == kNoSound) id = lastSoundId_;
    if (id == kNoSound) return;
    SoundPlayer::get()->stop(id);
    lastSoundId_ = kNoSound;
}

// Packs count from 0 but emojis from 1: pack 0, emoji 1 gives the surprise sound. Numbers out of
// range give an empty string, which is static because the method returns a reference.
const std::string& VGame::getEmojiSound(int pack, int emoji) const {
    static const std::string kNone;
    if (pack < 0 || pack >= kEmojiPackCount || emoji < 1 || emoji > kEmojisPerPack) return kNone;
    return emojiSounds_[pack][emoji - 1];
}

int VGame::getCurrentLevelIndex() const {
    return store_->getIntegerForKey(keys::CURRENT_LEVEL, kDefaultLevel);
}

void VGame::setCurrentLevelIndex(int level) {
    store_->setIntegerForKey(keys::CURRENT_LEVEL, level);
    scheduleUserDefaultFlush();
}

// Levels count from 1 across all stories, kStagesPerStory to each. At level kStagesPerStory story
// 1 is at its last stage; one level later story 1 gives kAllStagesDone and story 2 gives stage 1.
// Subtracting 1 before the remainder and adding it after keeps the last stage from becoming 0.
int VGame::getStage(int story) const {
    const int level = getCurrentLevelIndex();
    if (story * kStagesPerStory < level) return kAllStagesDone;
    return ((level - 1) % kStagesPerStory) + 1;
}

// Reads one of two separate sources: the counter in the store, or the number of entries in the
// new-words file. A file that is missing, refused by the reader or not an array counts as 0.
int VGame::getNewWordsCount(bool fromCounter) const {
    if (fromCounter) return store_->getIntegerForKey(keys::USED_WORDS_COUNT, 0);
    std::string text;
    if (!engine::FileUtils::getInstance()->readFile(
            engine::FileUtils::getInstance()->writableFilePath(kNewWordsFile), text))
        return 0;
    rapidjson::Document words;
    if (!engine::JsonReader::parse(text, kMaxNewWordsBytes, words) || !words.IsArray()) return 0;
    return static_cast<int>(words.Size());
}

void VGame::setUsedWordsCount(int n, bool add) {
    // Adding starts from the stored counter, not the file: with 5 stored, n = 3 gives 8, while
    // without add it gives 3.
    const int value = add ? getNewWordsCount(true) + n : n;
    store_->setIntegerForKey(keys::USED_WORDS_COUNT, value);
    scheduleUserDefaultFlush();
}

bool VGame::pendingTutorial(TUTORIAL_MODE mode) const {
    // The stored flag means "still to be shown", so a missing key reads as pending and
    // setTutorialComplete stores false.
    return store_->getBoolForKey(tutorialKey(mode), true);
}

void VGame::setTutorialComplete(TUTORIAL_MODE mode) {
    store_->setBoolForKey(tutorialKey(mode), false);
    scheduleUserDefaultFlush();
}

void VGame::setHardMode(int storyIndex, bool on) {
    // Each story has its own key, the prefix followed by its index; isHardMode must build it the
    // same way.
    store_->setBoolForKey(keys::HARDMODE_PREFIX + std::to_string(storyIndex), on);
    scheduleUserDefaultFlush();
}

bool VGame::isHardMode(int storyIndex) const {
    return store_->getBoolForKey(keys::HARDMODE_PREFIX + std::to_string(storyIndex), false);
}

int VGame::getHardModeStage(int story) const {
    return store_->getIntegerForKey(keys::HARD_STAGE_PREFIX + std::to_string(story),
                                    kDefaultHardStage);
}

void VGame::setHardModeStage(int story, int stage) {
    store_->setIntegerForKey(keys::HARD_STAGE_PREFIX + std::to_string(story), stage);
    scheduleUserDefaultFlush();
}

int VGame::getCurrentEmojiPack() const {
    return store_->getIntegerForKey(keys::CURRENT_EMOJI_PACK, 0);
}

void VGame::setCurrentEmojiPack(int pack) {
    store_->setIntegerForKey(keys::CURRENT_EMOJI_PACK, pack);
    scheduleUserDefaultFlush();
}

int VGame::getSelectedAvatar() const {
    return store_->getIntegerForKey(keys::SELECTED_AVATAR, kDefaultAvatar);
}

void VGame::setSelectedAvatar(int avatar) {
    store_->setIntegerForKey(keys::SELECTED_AVATAR, avatar);
    scheduleUserDefaultFlush();
}

// Sorts a user by the first two characters of the id; an empty argument means the player's own id
// from the record. The first-run record has an empty id, so a new player is a guest, as is anyone
// whose prefix is not listed.
int VGame::getUserType(const std::string& id) const {
    const std::string userId =
        id.empty() ? engine::valueForKey(userData_, keys::USER_ID).asString() : id;
    if (userId.size() < 2) return kGuestUser;
    if (startsWith(userId, "fb")) return kSocialUser;
    if (startsWith(userId, "ak")) return kOlderAccountUser;
    return kGuestUser;
}

std::string VGame::getFormattedName(const std::string& name) {
    // Without a space, find gives npos and substr keeps the whole name; "Anna Maria" becomes
    // "Anna". The cut to 14 bytes comes after this.
    const std::string firstWord = name.substr(0, name.find(' '));
    return engine::utf8::prefixOfBytes(firstWord, kNameMaxBytes);
}

std::string VGame::getFormattedReferenceNumber(const std::string& number) {
    // Only a number of exactly nine characters is grouped: "123456789" becomes "123 - 456 - 789",
    // and other lengths come back unchanged.
    if (number.size() != kReferenceNumberLength) return number;
    return number.substr(0, kReferenceGroup) + kReferenceSeparator +
           number.substr(kReferenceGroup, kReferenceGroup) + kReferenceSeparator +
           number.substr(2 * kReferenceGroup, kReferenceGroup);
}

bool VGame::isReferenceNumberAssigned(const std::string& number) {
    return number.size() >= kReferenceNumberLength && number != kUnassignedReferenceNumber;
}

int VGame::updateHints(bool add, int n) {
    const int hints = engine::valueForKey(userData_, keys::USER_FREE_HINTS).asInt();
    const int updated = add ? hints + n : hints - n;
    userData_[keys::USER_FREE_HINTS] = updated;
    // Hints are part of the record, so the change is saved to the file and to the cloud; with 6
    // hints, updateHints(false, 1) stores and returns 5.
    saveUserData(true);
    return updated;
}

// Looks for each listed word anywhere in the text, so an entry "ham" also matches "Hamlet". Only
// the text is lowered, so entries must be in lower case to match. The list is read and parsed on
// each call, and one that cannot be parsed forbids nothing.
bool VGame::isBadWord(const std::string& text) const {
    std::string lower = text;
    // Without the cast to unsigned char, bytes of non-ASCII text could be negative, for which
    // tolower is undefined.
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string list = engine::FileUtils::getInstance()->getStringFromFile(kBadWordsFile);
    rapidjson::Document words;
    if (!engine::JsonReader::parse(list, kMaxBadWordsBytes, words) || !words.IsArray()) {
        return false;
    }
    for (const auto& word : words.GetArray()) {
        // An empty entry would be found in every text and forbid every name.
        if (!word.IsString() || word.GetStringLength() == 0) continue;
        if (lower.find(std::string(word.GetString(), word.GetStringLength())) !=
            std::string::npos) {
            return true;
        }
    }
    return false;
}

long VGame::getCurrentTimeInSec() {
    return static_cast<long>(engine::Clock::nowSeconds());
}

long VGame::getTimeInMins() {
    // Whole minutes, rounded down for times after 1970: 119 seconds give 1.
    return getCurrentTimeInSec() / kSecondsPerMinute;
}

std::tm VGame::getESTTime() {
    // The offset is a fixed five hours with no summer time: 18000 seconds, 05:00 UTC, becomes 0
    // and reads as midnight. gmtime_r must be used on the shifted value, as localtime_r would add
    // the device's own offset.
    const std::time_t shifted = getCurrentTimeInSec() + kESTOffsetSeconds;
    std::tm est{};
    gmtime_r(&shifted, &est);
    return est;
}
