// VKeyboard: the match screen's on-screen keyboard and the player's whole side of a turn. It shows
// the letter keys in the stored layout, backspace, the enter key, the input line, the word timer
// with its bar, the auto-complete button with its suggestion strip, the rule band and the bubble
// of the opponent typing; online it also holds the taunt panel with the five emojis of the
// player's pack. It checks and scores every entry and hands it to the match screen through one
// callback, together with the notices whose texts start with "EVENT_" (they never go on the bus).
//
// Promises:
// - Every entry is reported exactly once, through the callback: a valid word with its points, an
//   empty turn (the start letter, 0 points), or in single player the missed-word offer.
// - A turn spends at most one hint on the suggestion strip, however often the strip refreshes.
// - All timing is on the frame clock (its own timers); the typing notice alone reads the wall
//   clock, through VGame.
// - It owns the match's word engine: destroying the keyboard destroys WordHelper's instance.
//
// The keyboard is positioned by its bottom centre (anchor (0.5, 0)).
// Thread rules: main thread only.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

namespace engine {
class EventListenerTouchOneByOne;
class Label;
class LayerColor;
class ProgressBar;
class Sprite;
class Touch;
}  // namespace engine

class EditableLabel;
class VLabel;
class WordHelper;

class VKeyboard : public engine::Layer {
public:
    using EntryCallback = std::function<void(const std::string& text, int points, bool isPlayer)>;

    static constexpr int kLetterCount = 26;
    static const std::array<std::string, kLetterCount> QWERTY;
    static const std::array<std::string, kLetterCount> QWERTZ;
    static const std::array<std::string, kLetterCount> AZERTY;
    // The emoji code of the taunt emoji tapped last.
    static std::string s_EmojiData;

    // The stored layout: 0 QWERTY, 1 QWERTZ, 2 AZERTY.
    static constexpr const char* kLayoutKey = "keyboard";

    // Element tags.
    static constexpr int kTagLetterKey = 1;
    static constexpr int kTagBackspace = 2;
    static constexpr int kTagEnterKey = 3;
    static constexpr int kTagEmoji = 4;
    static constexpr int kTagAutoCompleteButton = 5;
    static constexpr int kTagSuggestionStrip = 6;
    static constexpr int kTagSuggestionArea = 7;
    static constexpr int kTagSuggestionContent = 8;
    static constexpr int kTagInputLine = 9;

    // The notices passed to the callback instead of an entry (points 0, isPlayer true).
    static constexpr const char* EVENT_WORD_TYPING = "EVENT_WORD_TYPING";
    static constexpr const char* EVENT_WORD_TIMER_ENDING = "EVENT_WORD_TIMER_ENDING";
    static constexpr const char* EVENT_SHOW_USE_AUTO_COMPLETE = "EVENT_SHOW_USE_AUTO_COMPLETE";
    static constexpr const char* EVENT_FOLLOW_RULES = "EVENT_FOLLOW_RULES";
    static constexpr const char* EVENT_WORD_ALREADY_USED = "EVENT_WORD_ALREADY_USED";
    static constexpr const char* EVENT_BAD_WORD_ENTERED = "EVENT_BAD_WORD_ENTERED";

    // Pictures whose changes tell the keyboard's state.
    static constexpr const char* kAutoCompleteOff = "autocorrect-off.png";
    static constexpr const char* kAutoCompleteOn = "autocorrect-on.png";
    static constexpr const char* kAutoCompleteNoHints = "autocorrect-no-hints.png";
    static constexpr const char* kEnterKeyPicture = "input-correct.png";
    static constexpr const char* kEnterKeyWrongPicture = "input-wrong.png";
    static constexpr const char* kBackspacePicture = "backspace.png";
    static constexpr const char* kBackspacePressedPicture = "backspace_pressed.png";
    static constexpr const char* kTutorialSuggestionsFile = "tutorial_autocompletes.plist";

    static constexpr float kDefaultTimePerWord = 20.0f;
    static constexpr float kTimerInterval = 0.2f;
    static constexpr float kCaretInterval = 0.5f;
    static constexpr float kBackspaceHoldInterval = 0.05f;
    static constexpr float kBackspaceRepeatAfter = 0.5f;
    static constexpr float kErrorFlashDuration = 0.3f;
    static constexpr float kHandOverDelay = 0.3f;
    // The opponent's turn may overrun the time per word by this much before the match is given up.
    static constexpr float kOpponentGrace = 5.0f;
    static constexpr int kTouchPriority = -5;

    // Autoreleased; nullptr when the set-up fails.
    static VKeyboard* createKeyboard(EntryCallback callback, const std::string& ruleText,
                                     bool online);
    ~VKeyboard() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Starts a turn of the player with the start letter.
    void clearText(const std::string& letter);
    void clearTimer();
    void startTimer();
    void startOpponentTimer();
    void setGrayed(bool grayed);
    // The keys of these letters are covered and do nothing.
    void excludeLetters(const std::vector<std::string>& letters);
    void updateTimePerWord(float seconds);
    float getKeyboardScale() const;
    void showOpponentTypingAnimation(bool show);
    void hideOpponentTypingAnimation();
    // Time spent in the background, added to a running word timer.
    void addTimeFromBG(float seconds);

    // Auto-complete.
    bool querySuggestions(int n);
    bool prepareAutoCorrectSuggesions();
    void showAutoCorrectSuggesions();
    void hideAutoCorrectSuggestions();
    void consumeHint();
    void handleSelectAutoCorrect(engine::Node* area);
    void handleTutorial();

    // The match screen counts the accepted missed-word suggestions it plays.
    void addPlayedWord() { ++playedWords_; }

    // State, for the match screen and tests.
    int getLayout() const { return layout_; }
    int getScreenType() const { return screenType_; }
    bool isOnline() const { return online_; }
    float getTimePerWord() const { return timePerWord_; }
    float getElapsed() const { return elapsed_; }
    bool isTimerRunning() const;
    int getHints() const { return hints_; }
    int getPlayedWords() const { return playedWords_; }
    const std::vector<std::string>& getSuggestions() const { return suggestions_; }
    bool isStripOpen() const { return stripOpen_; }
    bool isTutorialPending() const { return tutorialPending_; }
    bool isTutorialActive() const { return tutorialActive_; }
    bool isErrorFlashOn() const { return errorFlash_; }
    int getTypingCount() const { return typingCount_; }
    const std::vector<std::string>& getExcludedLetters() const { return excludedLetters_; }

    // Elements.
    EditableLabel* getInputLine() const { return inputLine_; }
    engine::ProgressBar* getTimerBar() const { return timerBar_; }
    engine::Sprite* getKey(const std::string& letter) const;
    engine::Sprite* getBackspace() const { return backspace_; }
    engine::Sprite* getEnterKey() const { return enterKey_; }
    engine::Sprite* getAutoCompleteButton() const { return autoCompleteButton_; }
    VLabel* getHintCountLabel() const { return hintCountLabel_; }
    engine::Sprite* getSuggestionStrip() const { return suggestionStrip_; }
    engine::Sprite* getGreenKey() const { return greenKey_; }
    engine::Sprite* getKeyPop() const { return keyPop_; }
    engine::Sprite* getTypingBubble() const { return typingBubble_; }
    engine::LayerColor* getGreyOverlay() const { return greyOverlay_; }
    engine::LayerColor* getTauntPanel() const { return tauntPanel_; }
    engine::LayerColor* getTutorialOverlay() const { return tutorialOverlay_; }
    const std::vector<engine::Node*>& getTouchables() const { return touchables_; }

private:
    VKeyboard(EntryCallback callback, std::string ruleText, bool online);
    void buildPanels();
    void buildKeys();
    void buildTypingBubble();
    void showRuleInfoText();
    void buildCover();
    void buildTauntPanel();

    bool isPlayersTurn() const;
    // Restarts the word timer from zero with the bar empty.
    void restartTimer();
    void stopTimer();
    void timerScheduleUpdate();
    void inputScheduleUpdate();
    void redrawCaret();
    void callback(const std::string& text);
    void report(const std::string& text, int points);
    void handOver();

    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    void onTouchCancelled(engine::Touch* touch);
    engine::Node* touchableAt(const engine::Vec2& world) const;
    engine::Node* emojiAt(const engine::Vec2& world) const;
    void handleKeyTouchBegin(engine::Sprite* key);
    void handleBackSpace();
    void backspaceHoldUpdate();
    void handleEnterKey();
    void showGreenKey();
    void showError();
    void errorScheduleUpdate();
    void sendTaunt(const engine::Node* emoji);
    void runTypingCycle();
    void endTypingCycle();

    // Auto-complete helpers.
    void showButtonIdle();
    void setButtonPicture(const char* picture);
    void showHintCount(int hints);
    void loadTutorialSuggestions();
    void endTutorial(bool completed);
    void animateHintCount();

    EntryCallback entryCallback_;
    std::string ruleText_;
    bool online_;
    WordHelper* wordHelper_ = nullptr;
    bool tutorialPending_ = false;
    bool tutorialActive_ = false;
    int screenType_ = 0;
    int layout_ = 0;
    float timePerWord_ = kDefaultTimePerWord;
    float elapsed_ = 0;
    float holdTime_ = 0;
    long lastTypingNotice_ = 0;
    int hints_ = 0;
    int playedWords_ = 0;
    std::vector<std::string> suggestions_;
    bool stripOpen_ = false;
    bool errorFlash_ = false;
    std::vector<std::string> excludedLetters_;
    int typingCount_ = 0;
    engine::Node* touchedNode_ = nullptr;
    std::vector<engine::Node*> touchables_;

    engine::Sprite* inputField_ = nullptr;
    engine::ProgressBar* timerBar_ = nullptr;
    engine::Sprite* enterKey_ = nullptr;
    EditableLabel* inputLine_ = nullptr;
    std::vector<engine::Sprite*> keys_;
    engine::Sprite* backspace_ = nullptr;
    engine::Sprite* autoCompleteButton_ = nullptr;
    VLabel* hintCountLabel_ = nullptr;
    engine::Sprite* suggestionStrip_ = nullptr;
    engine::Sprite* greenKey_ = nullptr;
    engine::Label* greenKeyLabel_ = nullptr;
    engine::Sprite* keyPop_ = nullptr;
    VLabel* keyPopLabel_ = nullptr;
    engine::Sprite* typingBubble_ = nullptr;
    std::array<engine::Sprite*, 3> typingDots_{};
    engine::LayerColor* greyOverlay_ = nullptr;
    engine::LayerColor* tauntPanel_ = nullptr;
    std::vector<engine::Node*> emojis_;
    std::vector<engine::Sprite*> keyCovers_;
    engine::LayerColor* tutorialOverlay_ = nullptr;
    std::vector<engine::Sprite*> tutorialArrows_;
    engine::EventListenerTouchOneByOne* touchListener_ = nullptr;
};
