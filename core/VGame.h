// VGame: the game-wide state, one object for the whole process. It keeps the settings and counters
// of the key-value store, the player's own record (the user data map, saved as "user_data.plist"
// in the writable folder), the screen facts chosen at start-up, sound, and the static tables of the
// computer characters; it is also the sender of the event bus.
//
// Promises:
// - Writes are debounced: every setter asks for one shared flush of the key-value store 2 seconds
//   after the first request (later requests join it, they never push it back), and saveUserData
//   writes the record 1 second after the first request; a request for the cloud copy made while a
//   write is pending is carried by that write.
// - Nothing asked for is lost: writePendingNow() (called when the game goes to the background) and
//   the destructor do at once whatever a debounced write would have done.
// - A record file that exists but cannot be read is moved aside to its next numbered copy
//   (FileUtils::moveAside), never overwritten, and a fresh record is started.
// - sendCustomEvent returns after every listener in the running scene has run.
// - Lives: five slots, each kLifeAvailable or the lives-clock time (seconds, 64 bits) at which the
//   life returns; every slot write requests the shared flush and posts "EVENT_LIVE_RESTORED". The
//   lives-full reminder is asked of the host on every loss and after a restore that re-times the
//   lives still to come, so it always names the time the last life is back.
// - Each declined room gets its own announcement and decline request, 20 seconds after it was
//   first declined, unless the challenge is accepted before that.
// - Rule objects, brain power and the cloud record text never fail on bad data: members of the
//   wrong type are left out, numbers are clamped, and the text is always valid JSON.
//
// Thread rules: main thread only. Destroy it before the engine's Director and UserDefault.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "rapidjson/fwd.h"

namespace engine {
class Scheduler;
class UserDefault;
}  // namespace engine

// The tutorials whose pending flags VGame keeps. Any other value counts as TUTORIAL_SP_1.
enum TUTORIAL_MODE : int {
    TUTORIAL_SP_1 = 2,  // auto-complete
    TUTORIAL_SP_2 = 3,  // the first match
    TUTORIAL_SP_3 = 4,
    TUTORIAL_SP_4 = 5,  // results screen
    TUTORIAL_SP_5 = 6,  // daily reward
    TUTORIAL_SP_6 = 7,  // hard mode
    TUTORIAL_MP_1 = 8,  // match-making
    TUTORIAL_MP_2 = 9,  // online results
};

class VGame {
public:
    static constexpr int kCharacterCount = 10;
    static constexpr int kEmojiPackCount = 4;
    static constexpr int kEmojisPerPack = 5;
    static constexpr const char* kUserDataFile = "user_data.plist";
    static constexpr const char* kNewWordsFile = "new_words.json";
    static constexpr const char* kBadWordsFile = "words/badwords.json";
    // Far above what a player's history (a few bytes a word) or the forbidden list ever reach.
    static constexpr std::size_t kMaxNewWordsBytes = 16 * 1024 * 1024;
    static constexpr std::size_t kMaxBadWordsBytes = 4 * 1024 * 1024;
    static constexpr float kFlushDelay = 2.0f;
    static constexpr float kSaveDelay = 1.0f;
    static constexpr const char* kFlushKey = "flushCallback";
    static constexpr const char* kSaveKey = "saveUserData";
    static constexpr int kNoSound = -1;
    static constexpr int kStagesPerStory = 8;
    static constexpr int kAllStagesDone = 9;
    static constexpr int kLifeSlots = 5;
    static constexpr std::int64_t kLifeAvailable = -99999;
    static constexpr int kDefaultLifePeriod = 600;
    static constexpr const char* kDeclineKey = "scheduleDeclineMatch";
    static constexpr float kDeclineDelay = 20.0f;
    static constexpr int kMaxBrainPower = 9999;

    static bool MULTIPLAYER_ON;
    static const std::string LEVEL_PATH;
    static const std::array<std::string, kCharacterCount> CHARACTERS_SPINE;
    static const std::array<std::string, kCharacterCount> CHARACTERS;

    static VGame* getInstance();
    static void destroyInstance();

    VGame(const VGame&) = delete;
    VGame& operator=(const VGame&) = delete;

    virtual float getScale() const { return scale_; }
    virtual void setScale(float scale) { scale_ = scale; }
    virtual int getScreenType() const { return screenType_; }
    virtual void setScreenType(int screenType) { screenType_ = screenType; }
    virtual int getOS() const { return os_; }
    virtual void setOS(int os) { os_ = os; }
    virtual ~VGame();

    // The start-up initialisation, once per launch.
    bool init(int os, int screenType, float scale, bool isHD);

    // The event bus: delivers name to every screen and dialog in the running scene before it
    // returns.
    void sendCustomEvent(const std::string& name);

    void saveUserData(bool toCloud);
    void scheduleUserDefaultFlush();
    // Does now what the pending debounced writes would do later, and commits the key-value store.
    void writePendingNow();
    engine::ValueMap& getUserData() { return userData_; }
    const engine::ValueMap& getUserData() const { return userData_; }

    bool isSoundEnabled() const { return soundEnabled_; }
    void setSoundEnabled(bool enabled);
    bool isPushEnabled() const { return pushEnabled_; }
    void setPushEnabled(bool enabled);
    int playSound(const std::string& path);
    void pauseSound(int id);
    int getLastSoundId() const { return lastSoundId_; }
    // The sound file of emoji 1..5 of pack 0..3; "" outside those ranges.
    const std::string& getEmojiSound(int pack, int emoji) const;

    bool isHD() const { return largeAssets_; }
    int getCurrentSessionCount() const { return sessionCount_; }

    int getCurrentLevelIndex() const;
    void setCurrentLevelIndex(int level);
    // The next stage of a story (1-based), kAllStagesDone once the story is passed.
    int getStage(int story) const;
    int getNewWordsCount(bool fromCounter) const;
    void setUsedWordsCount(int n, bool add);
    bool pendingTutorial(TUTORIAL_MODE mode) const;
    void setTutorialComplete(TUTORIAL_MODE mode);
    void setHardMode(int storyIndex, bool on);
    bool isHardMode(int storyIndex) const;
    int getHardModeStage(int story) const;
    void setHardModeStage(int story, int stage);
    int getCurrentEmojiPack() const;
    void setCurrentEmojiPack(int pack);
    int getSelectedAvatar() const;
    void setSelectedAvatar(int avatar);

    // 1 social login, 2 the older account kind, 0 a guest; the empty id means the player's own.
    int getUserType(const std::string& id) const;
    static std::string getFormattedName(const std::string& name);
    static std::string getFormattedReferenceNumber(const std::string& number);
    // What stands for the player's reference number while none is assigned.
    static constexpr const char* kUnassignedReferenceNumber = "000000000";
    // Fewer than nine characters, or kUnassignedReferenceNumber, is no number yet.
    static bool isReferenceNumberAssigned(const std::string& number);
    int updateHints(bool add, int n);
    bool isBadWord(const std::string& text) const;

    // Lives. Slots are numbered 1 to kLifeSlots.
    std::int64_t getLiveStatus(int slot) const;
    void setLiveStatus(int slot, std::int64_t value);
    int getNoOfLivesAvailable() const;
    void lostALive();
    void restoreALive();
    // Frees at most one life that is due; the screens call it every 2 seconds.
    void checkLives();
    // The heart fill levels (0, 20, 30, 50, 75, 100), available lives first; a life that is due
    // but not yet freed has no entry, so callers draw only a list of kLifeSlots entries.
    std::vector<int> getLivesPercentage() const;
    // Seconds for one life to come back, as the remote configuration set it; 0 or less returns
    // lives at the next check.
    int getLifePeriod() const;
    // Seconds since the Unix epoch.
    static std::int64_t getTimeInSecForLives();
    // true: the challenge stored under "pending_invitaton_roomId" is declined 20 s from now (a
    // second request for the same room keeps the first time); false: it is not.
    void scheduleDeclineMatch(bool arm);

    // Writes the match parameter map's rule keys of the members rule holds; other keys stay.
    static void copyRulesFromJSONToValueMap(const rapidjson::Value& rule, engine::ValueMap& map);
    // Takes every rule key out of the map, so that the next rule copied is the only one in force.
    static void clearRulesFromValueMap(engine::ValueMap& map);
    // The player's standing, 0 to kMaxBrainPower.
    int calculateBrainPower() const;
    // A flat map as one JSON object (the cloud record); member order is not promised.
    static std::string valueMapToJSONString(const engine::ValueMap& map);

    static long getCurrentTimeInSec();
    static long getTimeInMins();
    static std::tm getESTTime();

    int consentPromptPending = 0;
    int splashDone = 0;

private:
    VGame();

    void loadUserData();
    void flushNow();
    void writeUserDataNow();
    void writeAndFlush();
    void askForLivesFullReminder(std::int64_t seconds) const;
    void sendDecline(const std::string& roomId);

    bool soundEnabled_ = true;
    bool flushPending_ = false;
    bool largeAssets_ = true;
    bool savePending_ = false;
    bool pushEnabled_ = true;
    engine::UserDefault* store_ = nullptr;
    engine::Scheduler* scheduler_ = nullptr;
    int lastSoundId_ = kNoSound;
    int sessionCount_ = 0;
    float scale_ = 1.0f;
    int screenType_ = 0;
    int os_ = 0;
    engine::ValueMap userData_;
    std::array<std::array<std::string, kEmojisPerPack>, kEmojiPackCount> emojiSounds_;
    // Whether any save request since the pending one was scheduled asked for the cloud copy.
    bool saveToCloud_ = false;
    // An unreadable record file that could not be moved aside: never written over.
    bool recordFileBlocked_ = false;
};
