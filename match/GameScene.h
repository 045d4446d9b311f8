// GameScene: the match screen of every match (a story stage, a daily special match, an online
// match against another player or the disguised bot), created from a match parameter map. It
// runs the opening, the turns of both sides (the player's entries from the keyboard, the
// computer's words from the word engine, an online opponent's relayed words), scoring, the word
// bubbles, the end rules and the hand-over to the results screen, and reacts to the event bus,
// the close button and the back key.
//
// Promises:
// - Every step is timed on the frame clock: one-shot timers under string keys on the screen and
//   action sequences; nothing reads real time but the pause rule, through engine::Clock.
// - "sp_started" or "mp_started" is set and flushed at once when the screen is created.
// - Entries from a peer are checked before they count: at most one per opponent turn, only
//   letters, points no more than the word can score; anything else is ignored.
// - Every random draw terminates, whatever the rules exclude.
// - A match left through an exit dialog saves the new words it scored, so they never earn the
//   new-word bonus twice.
// - VGame::MULTIPLAYER_ON is set exactly while the screen is in the running scene in an online
//   match against a real opponent.
//
// Thread rules: main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/VLayer.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "match/MatchParameterMap.h"

namespace engine {
class Label;
class LayerColor;
class NineSliceSprite;
class Scene;
class ScrollView;
class Sprite;
}  // namespace engine

class Avatar;
class VKeyboard;
class VLabel;

class GameScene : public VLayer {
public:
    enum TutorialMode : int { kNoTutorial = 1, kFirstStageTutorial = 2, kFlavourTutorial = 3 };

    static constexpr int kCloseTag = 1;
    static constexpr int kTutorialOkTag = 2;
    static constexpr int kEmptyTurnsToLose = 3;
    static constexpr int kMinWordLetters = 2;
    static constexpr int kNewWordBonus = 2;
    static constexpr float kPanelFocused = 1.0f;
    static constexpr float kPanelUnfocused = 0.6f;
    static constexpr float kPingInterval = 2.5f;
    static constexpr int kPingDrift = 3;
    static constexpr int kPauseQuitSeconds = 4;
    static constexpr int kModernOpponentVersion = 2;

    // Node names, for the screen's own look-ups and for tests.
    static constexpr const char* kPlayerScoreName = "player_score";
    static constexpr const char* kOpponentScoreName = "opponent_score";
    static constexpr const char* kTurnLabelName = "turn_label";
    static constexpr const char* kGlowName = "glow";
    static constexpr const char* kPopupName = "popup";
    static constexpr const char* kBannerName = "banner";
    static constexpr const char* kTutorialOkName = "tutorial_ok";
    static constexpr const char* kNewWordBadgeName = "new_word_badge";
    static constexpr const char* kBubbleTextName = "text";
    static constexpr const char* kBubblePointsName = "points";
    static constexpr const char* kBubbleBonusName = "bonus";
    static constexpr const char* kChallengeMarkName = "challenge_mark";

    // The index of the next flavour line.
    static int s_FlavourIndex;

    // A new scene holding the screen, set up from a copy of the map; nullptr when the set-up fails.
    static engine::Scene* createScene(const engine::ValueMap& map);
    ~GameScene() override;

    void onEnter() override;
    void onExit() override;
    void onClick(engine::Ref* node) override;
    void onNewCustomEvent(std::string name) override;
    void onBackButtonPressed() override;

    // Every entry: the keyboard's (isPlayer true: words, empty turns, notices), the computer's,
    // a relayed word of the online opponent and the played suggestions.
    void onPlayerEnterWord(const std::string& text, int points, bool isPlayer);

    void requestWordAI(const std::string& letter, float delay);
    void focusPlayer();
    void focusOpponent();
    void clearKeyboard(const std::string& letter);
    void showGameCompletedScene(float delay);
    void animateToGameEndScreen(bool won);
    void showSuddenDeathAnim(bool suddenDeath);
    void showSPTutorial(int mode, float delay);
    void showFlavourText();
    void setRandomStartWord(bool forPlayer);
    void addNewMessageToScroller(bool isPlayer, bool isFlavour, int points,
                                 const std::string& text);
    void updateScore();

    // State, for the results hand-over and for tests.
    const MatchParameterMap& getMatchParameterMap() const { return map_; }
    bool isOnline() const { return online_; }
    bool isDisguisedBot() const { return disguisedBot_; }
    bool isPlayerTurnNext() const { return playerTurnNext_; }
    std::int64_t getPlayerScore() const { return playerScore_; }
    std::int64_t getOpponentScore() const { return opponentScore_; }
    std::int64_t getPlayerTurns() const { return playerTurns_; }
    std::int64_t getOpponentTurns() const { return opponentTurns_; }
    std::int64_t getPlayerTarget() const { return playerTarget_; }
    std::int64_t getOpponentTarget() const { return opponentTarget_; }
    int getPlayerEmptyTurns() const { return playerEmptyTurns_; }
    int getOpponentEmptyTurns() const { return opponentEmptyTurns_; }
    const std::string& getCurrentWord() const { return currentWord_; }
    int getTutorialMode() const { return tutorialMode_; }
    bool isLastChanceUsed() const { return lastChanceUsed_; }
    bool isFinalTurnMode() const { return finalTurnMode_; }
    bool isMatchOver() const { return matchOver_; }
    bool isResultScheduled() const { return resultScheduled_; }
    int getPingsSent() const { return pingsSent_; }
    int getPingsReceived() const { return pingsReceived_; }
    const std::vector<std::string>& getPlayerExcludedLetters() const { return playerExcluded_; }
    const std::vector<std::string>& getVoiceLines() const { return voiceLines_; }
    VKeyboard* getKeyboard() const { return keyboard_; }
    Avatar* getPlayerAvatar() const { return playerAvatar_; }
    Avatar* getOpponentAvatar() const { return opponentAvatar_; }
    engine::LayerColor* getPlayerPanel() const { return playerPanel_; }
    engine::LayerColor* getOpponentPanel() const { return opponentPanel_; }
    engine::Sprite* getCloseButton() const { return closeButton_; }
    VLabel* getPlayerScoreLabel() const { return playerScoreLabel_; }
    VLabel* getOpponentScoreLabel() const { return opponentScoreLabel_; }
    const std::vector<engine::RefPtr<engine::NineSliceSprite>>& getPlayerBubbles() const {
        return playerBubbles_;
    }
    const std::vector<engine::RefPtr<engine::NineSliceSprite>>& getOpponentBubbles() const {
        return opponentBubbles_;
    }

private:
    GameScene() = default;
    bool setUp(const engine::ValueMap& map);
    void buildPlayerSide();
    void buildOpponentSide();
    void buildPanel(bool isPlayer);
    void readRules();
    void readCharacter();
    void trackStageStarted() const;
    float keyboardScale() const;
    void startGameAnim();

    // Turns.
    void playNotice(const std::string& text);
    void showPopup(const char* picture, const char* hideKey, bool raise);
    void showGlow();
    void stopGlow();
    void drawExcludedLetters(const std::string& letter);
    std::string drawLetter(const std::vector<std::string>& excluded) const;
    void computerWord(const std::string& letter);
    void countUp(VLabel* label, std::int64_t score, const char* keyFormat);
    void layOutScroller(bool isPlayer);
    void markNewestBubble(bool isPlayer);
    void markChallengeProgress(engine::NineSliceSprite* bubble, const std::string& text);
    void openAutoCompleteOffer();
    void runTutorialStep(int mode);
    void endTutorialStep(int mode);

    // End of the match and online play.
    bool afterEntry(bool isPlayer);
    void sideSwitching();
    bool matchGoesOn() const;
    void passTurn();
    void evaluateEnd();
    void endWith(std::int64_t playerScore, std::int64_t opponentScore, float delay);
    void disguisedBotStep();
    void sendTypingNotice();
    void ping();
    void sendWordMessage(const std::string& text, int points);
    void trackWordPlayed(const std::string& word) const;
    void onInGameMessage();
    void onRelayedWord(const std::string& word, int points);
    void quit();
    void connectionClosed();
    void opponentLeft();

    // Events.
    void onResume();
    void trackHintUsed() const;
    void acceptAutoComplete();
    void rejectAutoComplete();
    void leaveStage();
    void showNewWordBadge();
    void openExitDialog();
    std::string difficulty() const;
    void saveMatchWords() const;

    MatchParameterMap map_;
    bool online_ = false;
    bool disguisedBot_ = false;
    bool creator_ = false;
    bool hardMode_ = false;
    int opponentVersion_ = 1;
    bool playerTurnNext_ = false;
    bool randomStart_ = false;
    bool playerStrictEnds_ = false;
    bool opponentStrictEnds_ = false;
    std::vector<std::string> playerStartEntries_;
    std::vector<std::string> opponentStartEntries_;
    std::vector<std::string> playerExcluded_;
    std::vector<std::string> opponentExcluded_;
    std::vector<std::string> playerStrictEndings_;
    std::vector<std::string> flavourLines_;
    std::vector<std::string> voiceLines_;
    int randomExcludeCount_ = MatchParameterMap::kNoLimit;
    std::int64_t playerScore_ = 0;
    std::int64_t opponentScore_ = 0;
    std::int64_t playerTurns_ = 0;
    std::int64_t opponentTurns_ = 0;
    std::int64_t playerTarget_ = MatchParameterMap::kDefaultScoreToWin;
    std::int64_t opponentTarget_ = MatchParameterMap::kDefaultScoreToWin;
    int maxTurns_ = MatchParameterMap::kNoLimit;
    int minTurns_ = MatchParameterMap::kNoLimit;
    int playerEmptyTurns_ = 0;
    int opponentEmptyTurns_ = 0;
    std::string currentWord_;
    int tutorialMode_ = kNoTutorial;
    // The tutorial step whose OK button is up.
    int tutorialStep_ = 0;

    bool lastChanceUsed_ = false;
    // The player's turn after the last-chance offer starts with its timer stopped, and only that
    // turn: "EVENT_START_TIMER" starts it.
    bool holdNextTurnTimer_ = false;
    bool finalTurnMode_ = false;
    bool matchOver_ = false;
    bool resultScheduled_ = false;
    bool won_ = false;
    // An online opponent's entry is due: set when its turn begins, cleared by the entry it sends.
    bool awaitingOpponentEntry_ = false;
    // The suggestion about to be accepted was offered after a rewarded video, so nobody has
    // scored it yet.
    bool suggestionUnscored_ = false;
    // The missed-word offer of the player's turn is up and not answered yet.
    bool offerPending_ = false;
    double pauseTime_ = 0;
    int pingsSent_ = 0;
    int pingsReceived_ = 0;
    int timerSoundId_ = -1;

    engine::LayerColor* background_ = nullptr;
    engine::LayerColor* playerPanel_ = nullptr;
    engine::LayerColor* opponentPanel_ = nullptr;
    engine::ScrollView* playerScroller_ = nullptr;
    engine::ScrollView* opponentScroller_ = nullptr;
    Avatar* playerAvatar_ = nullptr;
    Avatar* opponentAvatar_ = nullptr;
    VLabel* playerScoreLabel_ = nullptr;
    VLabel* opponentScoreLabel_ = nullptr;
    VLabel* turnLabel_ = nullptr;
    engine::Sprite* closeButton_ = nullptr;
    VKeyboard* keyboard_ = nullptr;
    engine::Sprite* glow_ = nullptr;
    engine::Node* popup_ = nullptr;
    std::vector<engine::RefPtr<engine::NineSliceSprite>> playerBubbles_;
    std::vector<engine::RefPtr<engine::NineSliceSprite>> opponentBubbles_;
    // The overlay's copies of the scores and the turn label during the scores tutorial.
    std::vector<engine::Node*> tutorialCopies_;
};
