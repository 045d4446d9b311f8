/*
 * Runs the match screen, where two sides take turns and each word hands its last letter to the
 * other side unless a rule draws the start instead. setUp builds the keyboard, the two sides and
 * the rules, then startGameAnim opens the first turn. Words from the keyboard and from the
 * computer meet in onPlayerEnterWord, which scores them, settles the next start in currentWord_,
 * adds a bubble and schedules the hand-over. The focus methods then move the panels and start the
 * next turn. Delayed, keyed callbacks link the steps, so order and delays matter.
 */
#include "match/GameScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bridge/PlatformBridge.h"
#include "core/Avatar.h"
#include "core/GameKeys.h"
#include "core/JsonText.h"
#include "core/LayerScene.h"
#include "core/MatchKeys.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Label.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "match/GameSceneLayout.h"
#include "match/GameSceneLinks.h"
#include "match/VKeyboard.h"
#include "match/WordHelper.h"

// Shared by all scenes, so each run of flavour lines sets it back to 0 before showing its first
// line.
int GameScene::s_FlavourIndex = 0;

namespace {

using namespace gamescenelayout;

constexpr const char* kOpponentWordSound = "sounds/GSpar_OpponentAddWord.mp3";
constexpr const char* kPlayerWordSound = "sounds/GSpar_AddWord_A.mp3";
constexpr const char* kTimerSound = "sounds/GSpar_Timer.mp3";
constexpr const char* kPointTickSound = "sounds/GSpar_PointTick.mp3";
constexpr const char* kErrorPopupSound = "sounds/GSpar_ErrorPopup.mp3";
constexpr const char* kClickSound = "sounds/GSpar_Click.mp3";

constexpr const char* kStartGameKey = "start-game-anim";
constexpr const char* kFlavourKeyPrefix = "flavour";
constexpr const char* kRequestAIKey = "requestAI";
constexpr const char* kSideSwitchingKey = "side-switching";
constexpr const char* kRulesPopupKey = "followtherulespopup";
constexpr const char* kBadWordPopupKey = "hideBadPopup";
constexpr const char* kUsedWordPopupKey = "wordalreadyusedpopup";
constexpr const char* kPlayerCountUpKey = "player_countup_%d";
constexpr const char* kOpponentCountUpKey = "opponent_countup_%d";
constexpr const char* kTutorialKey = "show_sp_tutorial_%d";

constexpr float kStartDelay = 1.0f;
constexpr float kOpeningScaleTime = 0.4f;
constexpr float kOpeningPause = 0.5f;
constexpr float kFirstComputerWordDelay = 0.5f;
constexpr float kAfterFlavourDelay = 0.25f;
constexpr float kDefaultFlavourPause = 1.5f;
constexpr float kAfterPlayerEntry = 1.0f;
constexpr float kAfterOpponentEntry = 0.75f;
constexpr float kFocusScaleTime = 0.5f;
constexpr float kScrollerRelayoutDelay = 0.1f;
constexpr float kTurnStartDelay = 0.15f;
constexpr float kComputerWordDelay = 1.5f;
constexpr float kTutorialDelay = 0.5f;
constexpr float kScoresTutorialDelay = 1.0f;
constexpr float kAfterScoresTutorial = 1.0f;
constexpr float kPopupTime = 1.0f;
constexpr float kSlowTick = 0.08f;
constexpr float kFastTick = 0.05f;
// Gains below this tick slowly. Eight points reach their last tick after 7 x 0.08 = 0.56 s, nine
// points after 8 x 0.05 = 0.40 s.
constexpr int kSlowTickBelow = 9;
constexpr float kGlowPulseTime = 0.22f;
constexpr std::uint8_t kGlowDim = 120;
// The draw runs from 1 to 10 and wins from 5 up, so six draws in ten earn the bonus.
constexpr int kBonusDrawMax = 10;
constexpr int kBonusDrawFrom = 5;

constexpr const char* kFirstStageWord = "bingo";
// Letters a new start keeps only when the second draw gives them again.
constexpr const char* kRareLetters = "qxz";

const engine::Color3B kPlayerColor(232, 72, 85);
const engine::Color3B kOpponentColor(45, 48, 71);
const engine::Color3B kTurnLabelColor(255, 138, 148);
const engine::Color3B kWhite(255, 255, 255);
const engine::Color3B kWordColor(45, 48, 71);
const engine::Color3B kLastLetterColor(232, 72, 85);
const engine::Color3B kOldLastLetterColor(0, 0, 0);

struct VoiceLines {
    const char* format;
    int count;
};
// By character number 1 to 9.
constexpr VoiceLines kVoiceLines[] = {
    {"sounds/GSpar_Char_Duzo_%d.mp3", 6},   {"sounds/GSpar_Char_Robot_%d.mp3", 5},
    {"sounds/GSpar_Char_Zodeva_%d.mp3", 6}, {"sounds/GSpar_Char_Kitty_%d.mp3", 6},
    {"sounds/GSpar_Char_Val_%d.mp3", 6},    {"sounds/GSpar_Char_Jabberwock_%d.mp3", 6},
    {"sounds/GSpar_Char_Monkey_%d.mp3", 5}, {"sounds/GSpar_Char_Billy_%d.mp3", 6},
    {"sounds/GSpar_Char_Queen_%d.mp3", 6},
};

engine::Color4B opaque(const engine::Color3B& color) {
    return engine::Color4B(color.r, color.g, color.b, 255);
}

std::string formatted(const char* format, long value) {
    char text[96];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

bool contains(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

// Takes the last byte, so it expects single-byte letters: "bingo" gives "o", a one-letter start
// gives itself, and an empty word gives an empty letter.
std::string lastLetter(const std::string& word) {
    return word.empty() ? std::string() : word.substr(word.size() - 1);
}

// The list must not be empty, or the range would end at -1; callers check first. The result refers
// into the list, so copy it before the list changes.
const std::string& drawFrom(const std::vector<std::string>& list) {
    return list[engine::random(0, static_cast<int>(list.size()) - 1)];
}

// A flavour line's text and pause: "text:seconds", or the whole line with the default pause. A
// pause that is no number is 0; so is an endless one ("inf", or too large to hold), which would
// keep the computer from ever playing.
std::pair<std::string, float> splitFlavourLine(const std::string& line) {
    // The first colon splits the line, so the text itself cannot hold one: "Ready?:2.5" gives
    // "Ready?" and 2.5 seconds.
    const auto colon = line.find(':');
    if (colon == std::string::npos) return {line, kDefaultFlavourPause};
    const std::string rest = line.substr(colon + 1);
    const auto pause = static_cast<float>(std::strtod(rest.c_str(), nullptr));
    return {line.substr(0, colon), std::isfinite(pause) ? pause : 0.0f};
}

}  // namespace

engine::Scene* GameScene::createScene(const engine::ValueMap& map) {
    auto* layer = new GameScene();
    return sceneWithLayer(layer, layer->setUp(map));
}

GameScene::~GameScene() {
    // The timer sound is played through game_, not by a node of this scene, so it has to be
    // stopped here when the scene goes while the glow is still pulsing.
    if (timerSoundId_ != VGame::kNoSound) game_->pauseSound(timerSoundId_);
}

bool GameScene::setUp(const engine::ValueMap& map) {
    if (!init()) return false;
    map_ = MatchParameterMap(map);
    const engine::Size size = getContentSize();
    background_ = engine::LayerColor::create(opaque(kOpponentColor), size.width, size.height);
    addChild(background_, kBackgroundZ);

    online_ = !map_.isSinglePlayer();
    auto* store = engine::UserDefault::getInstance();
    // Marks the match as in progress, under a separate key for online and single player.
    // ExitGameDialog clears the online one when the player leaves.
    store->setBoolForKey(online_ ? keys::MP_STARTED : keys::SP_STARTED, true);
    store->flush();

    if (online_) {
        disguisedBot_ = map_.isDisguisedBot();
        opponentVersion_ = map_.opponentVersion();
    } else {
        const int level = game_->getCurrentLevelIndex();
        // Both conditions must hold: the tutorial is still pending and the level index is the one
        // it belongs to. Online matches never get here, so they keep the tutorial mode they were
        // created with.
        if (game_->pendingTutorial(TUTORIAL_SP_1) && level == 1) {
            tutorialMode_ = kFirstStageTutorial;
        } else if (game_->pendingTutorial(TUTORIAL_SP_2) && level == 3) {
            tutorialMode_ = kFlavourTutorial;
        }
        trackStageStarted();
    }

    // The panels stand on the keyboard, so it is made first.
    keyboard_ = VKeyboard::createKeyboard(
        [this](const std::string& text, int points, bool isPlayer) {
            onPlayerEnterWord(text, points, isPlayer);
        },
        map_.ruleText(), online_);
    // Nothing below can do without the keyboard: the panels take their bottom edge from its scale,
    // and readRules hands it letters and the time per word.
    if (!keyboard_) return false;
    keyboard_->setPosition(size.width / 2, 0);
    addChild(keyboard_, kKeyboardZ);
    buildPlayerSide();
    buildOpponentSide();

    closeButton_ = engine::Sprite::createWithSpriteFrameName(kCloseButtonPicture);
    closeButton_->setTag(kCloseTag);
    closeButton_->setPosition(size.width / 2, size.height - kCloseButtonTop);
    // Hidden from the start in the first-stage tutorial. The flavour tutorial hides it later, and
    // just while its sheet is up.
    closeButton_->setVisible(tutorialMode_ != kFirstStageTutorial);
    addChild(closeButton_, kHeaderZ);
    buttons_.pushBack(closeButton_);

    // The creator plays first. These flags must be set before readRules, which uses creator_ to
    // decide whether this side draws the start letter.
    creator_ = map_.isCreator();
    playerTurnNext_ = creator_;
    awaitingOpponentEntry_ = online_ && !creator_;

    glow_ = engine::Sprite::create(kGlowPicture);
    glow_->setName(kGlowName);
    glow_->setPosition(size.width / 2, size.height / 2);
    // Width and height are scaled separately, so the picture covers the whole screen whatever its
    // own proportions.
    glow_->setScale(size.width / glow_->getContentSize().width,
                    size.height / glow_->getContentSize().height);
    glow_->setVisible(false);
    addChild(glow_, kGlowZ);

    // Rules come after the keyboard and the creator flag, and the character after the opponent's
    // avatar, because each writes to or reads from what was made before it.
    readRules();
    readCharacter();
    scheduleOnce([this](float) { startGameAnim(); }, kStartDelay, kStartGameKey);
    return true;
}

// Sends the same stage start to two trackers that use different key styles. The texts go through
// JsonText::quoted because names may hold characters that would break the JSON; the numbers are
// written as they are. The life balance goes into the first body, not into the Firebase one.
void GameScene::trackStageStarted() const {
    const std::string name = JsonText::quoted(map_.opponentName());
    const std::string difficultyText = JsonText::quoted(difficulty());
    const std::string stage = std::to_string(map_.stage());
    const std::string body =
        "{\"characterName\":" + name + ",\"stageDifficulty\":" + difficultyText +
        ",\"stageNumber\":" + stage +
        ",\"lifeBalance\":" + std::to_string(game_->getNoOfLivesAvailable()) + "}";
    PCTrackEventDDNA("stageStarted", body);
    PCEngagementWithDecisionPoint("stageStarted", body);
    PCTrackEventFirebase("stage_started", "{\"character_name\":" + name + ",\"stage_difficulty\":" +
                                              difficultyText + ",\"stage_number\":" + stage + "}");
}

// Makes one side's coloured panel with a gradient and a scroller inside, and stores both in that
// side's members. Needs keyboard_ for the true scale; without it keyboardScale() answers 1.
void GameScene::buildPanel(bool isPlayer) {
    const engine::Size size = getContentSize();
    const float keyboardTop = kKeyboardBackgroundTop * keyboardScale();
    // The panel fills the room between header and keyboard, but never drops below the minimum
    // height on a short screen, where it may then reach into the header.
    const float height = std::max(kMinPanelHeight, size.height - kHeaderHeight - keyboardTop);
    auto* panel = engine::LayerColor::create(opaque(isPlayer ? kPlayerColor : kOpponentColor),
                                             kPanelWidth, height);
    // The panel is placed by its anchor, the bottom corner at its own screen edge. The later
    // ScaleTo actions therefore grow it towards the middle and up, and the outer edge stays put.
    panel->setIgnoreAnchorPointForPosition(false);
    panel->setAnchorPoint(isPlayer ? engine::Vec2(0, 0) : engine::Vec2(1, 0));
    panel->setPosition(isPlayer ? 0 : size.width, keyboardTop);
    auto* gradient = engine::LayerGradient::create(engine::Color4B(0, 0, 0, 0),
                                                   engine::Color4B(0, 0, 0, kGradientOpacity));
    gradient->setContentSize(panel->getContentSize());
    panel->addChild(gradient);
    auto* scroller = engine::ScrollView::create(
        engine::Size(kPanelWidth - 2 * kScrollerInset, height - kScrollerInset - kScrollerBottom));
    scroller->setPosition(kScrollerInset, kScrollerBottom);
    panel->addChild(scroller);
    addChild(panel, kPanelZ);
    (isPlayer ? playerPanel_ : opponentPanel_) = panel;
    (isPlayer ? playerScroller_ : opponentScroller_) = scroller;
}

void GameScene::buildPlayerSide() {
    buildPanel(true);
    const engine::Size size = getContentSize();
    const auto& user = game_->getUserData();
    const auto id = user.find(keys::USER_ID);
    const auto xp = user.find(keys::USER_XP);
    // User data may lack the id or the experience; the avatar then gets an empty id and 0 instead
    // of reading past the end of the map.
    playerAvatar_ =
        Avatar::create(id == user.end() ? "" : id->second.asString(),
                       xp == user.end() ? 0 : xp->second.asInt(), game_->getSelectedAvatar());
    playerAvatar_->setScale(kAvatarScale);
    playerAvatar_->setPosition(kAvatarX, size.height - kAvatarTop);
    addChild(playerAvatar_, kHeaderZ);

    playerScoreLabel_ = VLabel::create("0", kScoreSize, true);
    playerScoreLabel_->setName(kPlayerScoreName);
    // The tag holds the points the label shows at the moment, not the real score. updateScore
    // compares the two and countUp raises the tag tick by tick, so it must start at 0 like the
    // text.
    playerScoreLabel_->setTag(0);
    playerScoreLabel_->setColor(kWhite);
    playerScoreLabel_->setPosition(kScoreX, size.height - kScoreTop);
    addChild(playerScoreLabel_, kHeaderZ);

    turnLabel_ = VLabel::create(formatted("WORD %ld", 1), kTurnLabelSize, true);
    turnLabel_->setName(kTurnLabelName);
    turnLabel_->setColor(kTurnLabelColor);
    turnLabel_->setPosition(kScoreX, size.height - kTurnLabelTop);
    addChild(turnLabel_, kHeaderZ);
}

void GameScene::buildOpponentSide() {
    buildPanel(false);
    const engine::Size size = getContentSize();
    opponentAvatar_ = Avatar::create(map_.opponentId(), map_.opponentXp(), map_.opponentIcon());
    if (const auto picture = map_.opponentAvatar()) opponentAvatar_->setIconTexture(*picture);
    if (map_.isHardMode()) {
        opponentAvatar_->showHardBadge();
        // Kept for computerWord, which passes it to the word helper on each computer turn.
        hardMode_ = true;
    }
    opponentAvatar_->setScale(kAvatarScale);
    opponentAvatar_->setPosition(size.width - kAvatarX, size.height - kAvatarTop);
    addChild(opponentAvatar_, kHeaderZ);

    opponentScoreLabel_ = VLabel::create("0", kScoreSize, true);
    opponentScoreLabel_->setName(kOpponentScoreName);
    opponentScoreLabel_->setTag(0);
    opponentScoreLabel_->setColor(kWhite);
    opponentScoreLabel_->setPosition(size.width - kScoreX, size.height - kScoreTop);
    addChild(opponentScoreLabel_, kHeaderZ);
}

// Copies the match parameters into this scene, the keyboard and the shared word helper. Order
// matters: start entries and excluded letters are read before the start word is drawn, because
// setRandomStartWord picks from the former and avoids the latter.
void GameScene::readRules() {
    WordHelper* words = WordHelper::getInstance();
    playerStartEntries_ = map_.strictStart();
    opponentStartEntries_ = map_.strictStartBot();
    playerTarget_ = map_.scoreToWin();
    opponentTarget_ = map_.scoreToWinBot();
    randomStart_ = map_.isRandomStart();
    randomExcludeCount_ = map_.excludeRandomLetters();
    // The player's excluded letters come from one of two sources. Without a random count the fixed
    // list holds for the whole match; with one the list is ignored and clearKeyboard draws new
    // letters at each of the player's turns.
    if (randomExcludeCount_ == MatchParameterMap::kNoLimit) {
        for (const auto& letter : map_.excludeLetters()) {
            playerExcluded_.push_back(letter);
            words->setRuleExcludeLetter(letter);
        }
        keyboard_->excludeLetters(playerExcluded_);
    }
    for (const auto& letter : map_.excludeLettersBot()) {
        opponentExcluded_.push_back(letter);
        words->setRuleExcludeLetterBot(letter);
    }

    // A start letter in the parameters wins. Otherwise it is drawn here, except by a guest facing
    // a real peer: drawing on both devices could give two different starts.
    if (const auto start = map_.startingLetter()) {
        currentWord_ = *start;
    } else if (creator_ || !online_ || disguisedBot_) {
        setRandomStartWord(true);
    }

    for (const auto& letter : map_.notEnds()) words->setRuleLetterNotEnds(letter);
    for (const auto& letter : map_.notEndsBot()) words->setRuleLetterNotEndsBot(letter);
    if (const auto endings = map_.strictEnds()) {
        // Set even when the list of endings is empty, because the rule's presence alone changes
        // how the next start is chosen and how bubbles are coloured.
        playerStrictEnds_ = true;
        for (const auto& ending : *endings) {
            playerStrictEndings_.push_back(ending);
            words->setRuleLetterStrictEnds(ending);
        }
    }
    if (const auto endings = map_.strictEndsBot()) {
        opponentStrictEnds_ = true;
        for (const auto& ending : *endings) words->setRuleLetterStrictEndsBot(ending);
    }
    // Passed on just when the match has the rule, so the keyboard otherwise keeps its own time per
    // word.
    if (map_.has(matchkeys::RULE_TIME)) {
        keyboard_->updateTimePerWord(static_cast<float>(map_.ruleTime()));
    }
    words->setRuleMinMax(map_.minLength(), map_.maxLength());
    words->setRuleBotMinMax(map_.botMinLength(), map_.botMaxLength());
    maxTurns_ = map_.maxTurns();
    minTurns_ = map_.minTurns();
}

// Loads the opponent's flavour lines, voices and animation. With no flavour texts it leaves before
// any of them, so the opponent also shows no animation.
void GameScene::readCharacter() {
    const auto lines = map_.flavourTexts();
    if (!lines) return;
    flavourLines_ = *lines;
    const int character = map_.character();
    if (character >= 1 && character <= static_cast<int>(std::size(kVoiceLines))) {
        const VoiceLines& voice = kVoiceLines[character - 1];
        for (int line = 1; line <= voice.count; ++line) {
            voiceLines_.push_back(formatted(voice.format, line));
        }
        // Shuffled once per match. showFlavourText then walks the list in order, so a voice does
        // not repeat before all of them have been heard.
        std::shuffle(voiceLines_.begin(), voiceLines_.end(), engine::randomEngine());
    }
    // A character outside the table has no animation to show.
    if (character >= 1 && character <= VGame::kCharacterCount) {
        opponentAvatar_->showCharacterAnimation(VGame::CHARACTERS_SPINE[character - 1]);
    }
}

// Falls back to 1, so layout code can multiply by it with no keyboard present.
float GameScene::keyboardScale() const {
    return keyboard_ ? keyboard_->getKeyboardScale() : 1.0f;
}

// Brings the opening side forward and, once the panels have settled, starts its turn. The callback
// hangs on the opponent panel's sequence and fires 0.4 + 0.5 = 0.9 s after this call.
void GameScene::startGameAnim() {
    // The background takes the colour of the side that is not playing, so it extends that side's
    // panel around the enlarged one. The focus methods keep the same rule.
    background_->setColor(playerTurnNext_ ? kOpponentColor : kPlayerColor);
    const float playerScale = playerTurnNext_ ? kPanelFocused : kPanelUnfocused;
    const float opponentScale = playerTurnNext_ ? kPanelUnfocused : kPanelFocused;
    playerPanel_->setLocalZOrder(playerTurnNext_ ? kFrontPanelZ : kPanelZ);
    opponentPanel_->setLocalZOrder(playerTurnNext_ ? kPanelZ : kFrontPanelZ);
    playerPanel_->runAction(engine::ScaleTo::create(kOpeningScaleTime, playerScale));
    opponentPanel_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kOpeningScaleTime, opponentScale),
        engine::DelayTime::create(kOpeningPause), engine::CallFunc::create([this] {
            // A peer's first word may arrive before the opening ends; the turns then run already.
            if (playerTurns_ + opponentTurns_ > 0) return;
            // Four ways to open: the player gets the keyboard, an online opponent gets a running
            // timer, a computer with flavour lines speaks first, and any other computer goes
            // straight to its word.
            if (playerTurnNext_) {
                clearKeyboard(lastLetter(currentWord_));
            } else if (online_) {
                keyboard_->startOpponentTimer();
            } else if (!flavourLines_.empty()) {
                if (tutorialMode_ == kFlavourTutorial) {
                    showSPTutorial(kFlavourTutorial, kTutorialDelay);
                } else {
                    s_FlavourIndex = 0;
                    showFlavourText();
                }
            } else {
                requestWordAI(lastLetter(currentWord_), kFirstComputerWordDelay);
            }
        })));
}

// Shows one flavour line and schedules the next, until the lines run out and the computer is asked
// for its word. With two lines, the first runs at index 0 under key "flavour1", the second at
// index 1 under "flavour2", and then index 2 ends the chain. An index out of range goes straight
// to the word.
void GameScene::showFlavourText() {
    if (s_FlavourIndex < 0 || s_FlavourIndex >= static_cast<int>(flavourLines_.size())) {
        requestWordAI(lastLetter(currentWord_), kAfterFlavourDelay);
        return;
    }
    const int index = s_FlavourIndex;
    const auto [text, pause] = splitFlavourLine(flavourLines_[index]);
    addNewMessageToScroller(false, true, 0, text);
    if (!voiceLines_.empty()) {
        // Voices wrap round when there are fewer of them than lines: with five voices, the sixth
        // line plays the first voice again.
        game_->playSound(voiceLines_[index % voiceLines_.size()]);
    }
    // Raised before scheduling, because both the callback's test and the key below use the new
    // value. The clamp on the delay turns a negative pause into none.
    ++s_FlavourIndex;
    scheduleOnce(
        [this](float) {
            if (s_FlavourIndex < static_cast<int>(flavourLines_.size())) {
                showFlavourText();
            } else {
                requestWordAI(lastLetter(currentWord_), kAfterFlavourDelay);
            }
        },
        std::max(0.0f, pause), kFlavourKeyPrefix + std::to_string(s_FlavourIndex));
}

// Opens the player's turn with the given start letter. New excluded letters are drawn first, so
// the keyboard already has them when its text is cleared.
void GameScene::clearKeyboard(const std::string& letter) {
    if (randomExcludeCount_ != MatchParameterMap::kNoLimit) drawExcludedLetters(letter);
    keyboard_->clearText(letter);
    // The request covers a single turn, so the flag is dropped as it is used. The timer is cleared
    // after clearText, so that nothing clearText does to it remains.
    if (holdNextTurnTimer_) {
        holdNextTurnTimer_ = false;
        keyboard_->clearTimer();
    }
}

// Replaces the previous turn's excluded letters with a fresh random set, and gives the result to
// the word helper, letter by letter, and to the keyboard as a whole.
void GameScene::drawExcludedLetters(const std::string& letter) {
    WordHelper* words = WordHelper::getInstance();
    playerExcluded_.clear();
    words->setRuleExcludeLetter("");
    // A letter may be banned if the player can still obey the other rules without it: not the
    // start letter, not a start entry, not a required ending. The test also reads playerExcluded_,
    // so it refuses duplicates as the list grows.
    const auto allowed = [&](const std::string& candidate) {
        return candidate != letter && !contains(playerExcluded_, candidate) &&
               !contains(playerStartEntries_, candidate) &&
               !contains(playerStrictEndings_, candidate);
    };
    // Rules can leave fewer letters than asked for; drawing more than there are would never end.
    const auto drawable = static_cast<int>(
        std::count_if(VKeyboard::QWERTY.begin(), VKeyboard::QWERTY.end(), allowed));
    // Counted while playerExcluded_ is still empty, so drawable covers all eligible letters. If
    // five are asked for and the rules leave three, three are drawn and the loop ends.
    const int count = std::min(randomExcludeCount_, drawable);
    while (static_cast<int>(playerExcluded_.size()) < count) {
        const std::string& candidate =
            VKeyboard::QWERTY[engine::random(0, VKeyboard::kLetterCount - 1)];
        if (!allowed(candidate)) continue;
        playerExcluded_.push_back(candidate);
        words->setRuleExcludeLetter(candidate);
    }
    keyboard_->excludeLetters(playerExcluded_);
}

// Draws until a letter passes the exclusion list. If the list covers the whole keyboard, the first
// result is returned, because otherwise the loop would not end.
std::string GameScene::drawLetter(const std::vector<std::string>& excluded) const {
    const auto& letters = VKeyboard::QWERTY;
    const bool anyAllowed = std::any_of(letters.begin(), letters.end(), [&](const auto& letter) {
        return !contains(excluded, letter);
    });
    const auto draw = [&] { return letters[engine::random(0, VKeyboard::kLetterCount - 1)]; };
    while (true) {
        std::string letter = draw();
        // One redraw, whose result stands even if it is rare too: "q" followed by "x" gives "x".
        // The exclusion test comes afterwards, so it covers the redrawn letter as well.
        if (letter.find_first_of(kRareLetters) != std::string::npos) letter = draw();
        // A side that excludes every letter still needs a start to play from.
        if (!anyAllowed || !contains(excluded, letter)) return letter;
    }
}

// Sets currentWord_ to what the given side must start from. Fixed start entries take precedence
// over a random letter, and that side's own exclusions are respected. Readers take the last letter
// of currentWord_, so a single letter works like a played word.
void GameScene::setRandomStartWord(bool forPlayer) {
    const auto& entries = forPlayer ? playerStartEntries_ : opponentStartEntries_;
    if (!entries.empty()) {
        currentWord_ = drawFrom(entries);
        return;
    }
    currentWord_ = drawLetter(forPlayer ? playerExcluded_ : opponentExcluded_);
}

void GameScene::requestWordAI(const std::string& letter, float delay) {
    // The letter is captured by value, so the request keeps the start it was made with even if
    // currentWord_ changes during the delay.
    scheduleOnce([this, letter](float) { computerWord(letter); }, delay, kRequestAIKey);
}

// Finds the computer's word and feeds it into the same entry path as the player's. The helper is
// set up with the start letter and the difficulty before it is asked for a word.
void GameScene::computerWord(const std::string& letter) {
    WordHelper* words = WordHelper::getInstance();
    words->init(letter, true, hardMode_);
    std::string word = words->requestWordAI();
    // The first-stage tutorial opens with a fixed word, so the player's first start letter is
    // known: "bingo" hands on "o". It is swapped in before the points are counted, so they match
    // the word shown.
    if (tutorialMode_ == kFirstStageTutorial && playerTurns_ == 0 && opponentTurns_ == 0) {
        word = kFirstStageWord;
    }
    int points = words->calculatePoints(word, false);
    // A computer that finds no word passes with its start letter; an empty turn earns nothing,
    // not even the disguised bot's bonus.
    const bool bonusDrawn = engine::random(1, kBonusDrawMax) >= kBonusDrawFrom;
    if (bonusDrawn && map_.isDisguisedBot() &&
        word.size() >= static_cast<std::size_t>(kMinWordLetters)) {
        points += kNewWordBonus;
    }
    onPlayerEnterWord(word, points, false);
}

// Takes everything the keyboard callback and the computer report. Notices and the auto-complete
// offer return early and cost no turn; any other text is an entry, and one below the minimum
// length counts as a pass. If the player enters "table" with no start rules, currentWord_ becomes
// "table" and the computer must start with "e".
void GameScene::onPlayerEnterWord(const std::string& text, int points, bool isPlayer) {
    // Once the result is decided, a late entry (a turn timing out during the end animation)
    // changes nothing.
    if (matchOver_ || resultScheduled_) return;
    if (isPlayer) {
        // These texts are signals from the keyboard, not words. They return before stopGlow, so a
        // popup or a typing notice leaves the time warning running.
        if (text == VKeyboard::EVENT_WORD_TYPING || text == VKeyboard::EVENT_FOLLOW_RULES ||
            text == VKeyboard::EVENT_BAD_WORD_ENTERED ||
            text == VKeyboard::EVENT_WORD_ALREADY_USED ||
            text == VKeyboard::EVENT_WORD_TIMER_ENDING) {
            playNotice(text);
            return;
        }
        stopGlow();
        if (text == VKeyboard::EVENT_SHOW_USE_AUTO_COMPLETE) {
            openAutoCompleteOffer();
            return;
        }
        game_->playSound(kPlayerWordSound);
    } else {
        game_->playSound(kOpponentWordSound);
    }

    playerTurnNext_ = !isPlayer;
    // The word itself is stored first, because addTypedWordInSession has to record what was
    // played. A start entry or a random start may replace it further down.
    currentWord_ = text;
    const bool word = text.size() >= static_cast<std::size_t>(kMinWordLetters);
    if (isPlayer && online_ && word) trackWordPlayed(text);
    // Counts passes in a row for this side; a real word sets it back to 0.
    int& emptyTurns = isPlayer ? playerEmptyTurns_ : opponentEmptyTurns_;
    if (word) {
        WordHelper::getInstance()->addTypedWordInSession(currentWord_);
        const auto& nextEntries = isPlayer ? opponentStartEntries_ : playerStartEntries_;
        if (!nextEntries.empty()) currentWord_ = drawFrom(nextEntries);
        emptyTurns = 0;
    } else {
        ++emptyTurns;
    }
    (isPlayer ? playerTurns_ : opponentTurns_) += 1;
    (isPlayer ? playerScore_ : opponentScore_) += points;
    updateScore();

    if (isPlayer && online_ && !disguisedBot_) {
        // The peer may answer before this side's hand-over has run.
        awaitingOpponentEntry_ = true;
        // Sends the typed text, not currentWord_, which may already hold a start entry for the
        // next side.
        sendWordMessage(text, points);
    }
    // Runs for passes as well as words and overrides the start chosen above. The argument names
    // the side that plays next: true after an opponent's entry, false after the player's.
    if (!isPlayer && (opponentStrictEnds_ || randomStart_)) setRandomStartWord(true);
    if (isPlayer && (playerStrictEnds_ || randomStart_)) setRandomStartWord(false);
    addNewMessageToScroller(isPlayer, false, points, text);

    // A false answer ends the work here, so no hand-over to the other side is scheduled.
    if (!afterEntry(isPlayer)) return;
    scheduleOnce([this](float) { sideSwitching(); },
                 isPlayer ? kAfterPlayerEntry : kAfterOpponentEntry, kSideSwitchingKey);
}

// The last branch stands for the timer warning, because onPlayerEnterWord lets through just the
// five texts it lists. A new notice needs a branch here as well as a place in that list, or it
// would start the glow.
void GameScene::playNotice(const std::string& text) {
    if (text == VKeyboard::EVENT_WORD_TYPING) {
        if (online_) sendTypingNotice();
    } else if (text == VKeyboard::EVENT_FOLLOW_RULES) {
        showPopup(kRulesPopupPicture, kRulesPopupKey, true);
    } else if (text == VKeyboard::EVENT_BAD_WORD_ENTERED) {
        showPopup(kBadWordPopupPicture, kBadWordPopupKey, false);
    } else if (text == VKeyboard::EVENT_WORD_ALREADY_USED) {
        showPopup(kUsedWordPopupPicture, kUsedWordPopupKey, false);
    } else {
        showGlow();
    }
}

void GameScene::showGlow() {
    // The warning may be reported more than once. A second start would stack another pulse and
    // overwrite the sound id, leaving the first sound with no one to stop it.
    if (glow_->isVisible()) return;
    glow_->setVisible(true);
    // stopGlow can cut a pulse at any point, so full opacity is restored before the next one. A
    // pulse goes from 255 to 120 and back in 0.44 s.
    glow_->setOpacity(255);
    timerSoundId_ = game_->playSound(kTimerSound);
    glow_->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeTo::create(kGlowPulseTime, kGlowDim),
                                 engine::FadeTo::create(kGlowPulseTime, 255))));
}

// May be called with no glow showing, as happens on most entries. Resetting the id keeps the
// destructor and later calls from pausing the same sound again.
void GameScene::stopGlow() {
    if (timerSoundId_ != VGame::kNoSound) {
        game_->pauseSound(timerSoundId_);
        timerSoundId_ = VGame::kNoSound;
    }
    glow_->stopAllActions();
    glow_->setVisible(false);
}

void GameScene::showPopup(const char* picture, const char* hideKey, bool raise) {
    // One popup at a time: a further one is dropped along with its sound, and the first keeps its
    // full display time.
    if (popup_) return;
    popup_ = engine::Sprite::create(picture);
    popup_->setName(kPopupName);
    const engine::Size size = overlay_->getContentSize();
    popup_->setPosition(size.width / 2, size.height / 2);
    overlay_->addChild(popup_);
    overlay_->setOpacity(kPopupOverlayOpacity);
    // The shift follows the keyboard's scale. The hide callback puts the overlay back to 0 for all
    // popups, raised or not.
    if (raise) overlay_->setPositionY(kOverlayRaise * keyboardScale());
    game_->playSound(kErrorPopupSound);
    scheduleOnce(
        [this](float) {
            if (popup_) popup_->removeFromParent();
            popup_ = nullptr;
            overlay_->setOpacity(0);
            overlay_->setPositionY(0);
        },
        kPopupTime, hideKey);
}

// Builds a bubble for an entry or a flavour line, pushes the side's earlier bubbles up and adds
// the new one at the bottom. Flavour lines carry no points. A text below the minimum length leaves
// the bubble blank at its fixed width.
void GameScene::addNewMessageToScroller(bool isPlayer, bool isFlavour, int points,
                                        const std::string& text) {
    engine::ScrollView* scroller = isPlayer ? playerScroller_ : opponentScroller_;
    auto& bubbles = isPlayer ? playerBubbles_ : opponentBubbles_;
    auto* bubble = engine::NineSliceSprite::createWithSpriteFrameName(
        isPlayer ? kPlayerBubblePicture : kOpponentBubblePicture);
    const bool word = text.size() >= static_cast<std::size_t>(kMinWordLetters);
    engine::Size size(kEmptyBubbleWidth, kBubbleHeight);
    if (word) {
        VLabel* label = VLabel::create(text, kBubbleTextSize, false);
        label->setName(kBubbleTextName);
        label->setMaxLineWidth(kBubbleTextWidth);
        label->setAlignment(isPlayer ? engine::TextHAlignment::LEFT
                                     : engine::TextHAlignment::RIGHT);
        const engine::Size textSize = label->getContentSize();
        size.width = textSize.width + kBubblePadding;
        // One line of text fits the standard height; the bubble grows just for text that has
        // wrapped beyond the threshold.
        if (textSize.height > kBubbleTallTextFrom) {
            size.height = textSize.height + kBubbleTextMargin;
        }
        label->setAnchorPoint(isPlayer ? engine::Vec2(0, 0.5f) : engine::Vec2(1, 0.5f));
        label->setPosition(isPlayer ? kBubblePadding / 2 : size.width - kBubblePadding / 2,
                           size.height / 2);
        // The last letter is highlighted when it is what the next side must start with. Flavour
        // lines hand nothing on, and with start entries, random starts or strict endings the next
        // start comes from elsewhere.
        const bool plain =
            isFlavour || !playerStartEntries_.empty() || randomStart_ || playerStrictEnds_;
        // Letter colours multiply into the text colour, so the text stays white and each letter
        // carries its own.
        const int letters = label->getStringLength();
        for (int i = 0; i < letters; ++i) {
            label->setLetterColor(i, !plain && i == letters - 1 ? kLastLetterColor : kWordColor);
        }
        bubble->addChild(label);
    }
    bubble->setPreferredSize(size);

    // Must run before the new bubble joins the list, because it works on the last entry. An entry
    // dims the previous highlight on both sides; a flavour line leaves the player's alone.
    markNewestBubble(true);
    if (!isFlavour) markNewestBubble(false);

    const float viewWidth = scroller->getContentSize().width;
    bubble->setAnchorPoint(isPlayer ? engine::Vec2(0, 0) : engine::Vec2(1, 0));
    const float x = isPlayer ? kBubbleSideMargin : viewWidth - kBubbleSideMargin;
    // An opponent's bubble starts this far below its place and rises once the others have moved.
    // Taller bubbles start lower by half their extra height: 40 units above standard adds 20.
    const float rise = kOpponentBubbleRise + std::max(0.0f, (size.height - kBubbleHeight) / 2);
    bubble->setPosition(x, isPlayer ? kBubbleBottom : kBubbleBottom - rise);
    scroller->getInnerContainer()->addChild(bubble);
    // The new bubble is not in the list yet, so it stays at the bottom while the earlier ones make
    // room for its height plus the gap.
    for (const auto& earlier : bubbles) {
        earlier->runAction(
            engine::MoveBy::create(kBubbleShiftTime, engine::Vec2(0, size.height + kBubbleGap)));
    }
    if (!isPlayer) {
        bubble->runAction(engine::Sequence::create(
            engine::DelayTime::create(kBubbleShiftTime),
            engine::MoveBy::create(kOpponentBubbleRiseTime, engine::Vec2(0, rise))));
    }
    bubbles.emplace_back(bubble);

    if (!isFlavour) {
        // The label shows one point per letter, and a pass shows "+0". Anything beyond that
        // appears as the bonus picture: "table" for more than 5 points still reads "+5", with the
        // picture next to it.
        const int shown = word ? static_cast<int>(text.size()) : 0;
        VLabel* pointsLabel = VLabel::create("+" + std::to_string(shown), kPointsTextSize, true);
        pointsLabel->setName(kBubblePointsName);
        pointsLabel->setColor(kWhite);
        pointsLabel->setAnchorPoint(isPlayer ? engine::Vec2(0, 0.5f) : engine::Vec2(1, 0.5f));
        pointsLabel->setPosition(isPlayer ? size.width + kPointsGap : -kPointsGap, size.height / 2);
        bubble->addChild(pointsLabel);
        if (points != shown) {
            auto* bonus = engine::Sprite::createWithSpriteFrameName(kBonusPicture);
            bonus->setName(kBubbleBonusName);
            // The offset is measured from the start of the points label, so the picture clears the
            // label's width. The opponent's side mirrors it with negative signs.
            const float bonusX = pointsLabel->getContentSize().width + kPointsGap +
                                 bonus->getContentSize().width / 2;
            bonus->setPosition(isPlayer ? size.width + kPointsGap + bonusX : -kPointsGap - bonusX,
                               size.height / 2);
            bubble->addChild(bonus);
        }
    }

    if (isPlayer) markChallengeProgress(bubble, text);
}

// Floats a mark off the bubble's top right corner if the text is the word noted as challenge
// progress. Call it after the bubble has its final size, which fixes that corner.
void GameScene::markChallengeProgress(engine::NineSliceSprite* bubble, const std::string& text) {
    const auto& links = GameSceneLinks::get();
    // The links are optional hooks, so each is tested before it is called; without the getter no
    // mark can appear.
    if (!links.getCheckedProgressedWord || text.empty() ||
        links.getCheckedProgressedWord() != text) {
        return;
    }
    auto* mark = engine::Sprite::createWithSpriteFrameName(kChallengeMarkPicture);
    mark->setName(kChallengeMarkName);
    mark->setPosition(bubble->getContentSize().width, bubble->getContentSize().height);
    bubble->addChild(mark);
    mark->runAction(engine::Sequence::create(
        engine::DelayTime::create(kChallengeMarkDelay),
        engine::Spawn::create(
            engine::MoveBy::create(kChallengeMarkTime, engine::Vec2(0, kChallengeMarkRise)),
            engine::FadeTo::create(kChallengeMarkTime, 0),
            engine::ScaleTo::create(kChallengeMarkTime, kChallengeMarkGrowth)),
        engine::RemoveSelf::create()));
    // Clears the noted word after use, so the same progress is not marked again on a later bubble.
    if (links.clearCheckedProgressedWord) links.clearCheckedProgressedWord();
}

void GameScene::markNewestBubble(bool isPlayer) {
    const auto& bubbles = isPlayer ? playerBubbles_ : opponentBubbles_;
    if (bubbles.empty()) return;
    // A pass has a bubble without a text label, so the lookup may find nothing, and then there is
    // no letter to recolour.
    auto* label = dynamic_cast<engine::Label*>(bubbles.back()->getChildByName(kBubbleTextName));
    if (label && label->getStringLength() > 0) {
        label->setLetterColor(label->getStringLength() - 1, kOldLastLetterColor);
    }
}

// Resizes a side's scroll area to fit its bubbles and shows the newest. Two bubbles need the
// bottom margin plus both heights and two gaps, and the area never gets smaller than the view.
void GameScene::layOutScroller(bool isPlayer) {
    engine::ScrollView* scroller = isPlayer ? playerScroller_ : opponentScroller_;
    float height = kBubbleBottom;
    for (const auto& bubble : isPlayer ? playerBubbles_ : opponentBubbles_) {
        height += bubble->getContentSize().height + kBubbleGap;
    }
    // Bubbles stand on the container's bottom edge, so a taller container keeps them in place
    // relative to each other; its bottom is where the newest one is.
    const engine::Size view = scroller->getContentSize();
    scroller->setInnerContainerSize(engine::Size(view.width, std::max(view.height, height)));
    scroller->scrollToBottom();
}

void GameScene::updateScore() {
    // Compares real scores with the points on show. One side is counted up per call, and an entry
    // worth nothing starts no ticking.
    if (playerScore_ > playerScoreLabel_->getTag()) {
        countUp(playerScoreLabel_, playerScore_, kPlayerCountUpKey);
    } else if (opponentScore_ > opponentScoreLabel_->getTag()) {
        countUp(opponentScoreLabel_, opponentScore_, kOpponentCountUpKey);
    }
    turnLabel_->setString(formatted("WORD %ld", static_cast<long>(playerTurns_)));
}

// Schedules one tick per missing point instead of setting the score at once. For five points the
// ticks come at 0, 0.08, 0.16, 0.24 and 0.32 s. The gain is measured from the tag, so the label
// ends on the score once the ticks have run.
void GameScene::countUp(VLabel* label, std::int64_t score, const char* keyFormat) {
    const auto ticks = static_cast<int>(score - label->getTag());
    const float step = ticks < kSlowTickBelow ? kSlowTick : kFastTick;
    for (int i = 0; i < ticks; ++i) {
        // All the ticks are pending together, so each needs its own key, built from its index.
        scheduleOnce(
            [this, label](float) {
                label->setTag(label->getTag() + 1);
                label->setString(std::to_string(label->getTag()));
                game_->playSound(kPointTickSound);
            },
            i * step, formatted(keyFormat, i));
    }
}

// Gives the player the front, then starts the turn in steps: the scrollers are laid out 0.6 s in,
// once the panel has finished growing, and the keyboard opens 0.15 s later.
void GameScene::focusPlayer() {
    background_->setColor(kOpponentColor);
    playerPanel_->setLocalZOrder(kFrontPanelZ);
    opponentPanel_->setLocalZOrder(kPanelZ);
    opponentPanel_->runAction(engine::ScaleTo::create(kFocusScaleTime, kPanelUnfocused));
    playerPanel_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kFocusScaleTime, kPanelFocused),
        engine::DelayTime::create(kScrollerRelayoutDelay), engine::CallFunc::create([this] {
            layOutScroller(true);
            layOutScroller(false);
        }),
        engine::DelayTime::create(kTurnStartDelay), engine::CallFunc::create([this] {
            // After the computer's first tutorial word the sheet comes before the keyboard;
            // endTutorialStep then makes the clearKeyboard call that is skipped here.
            if (tutorialMode_ == kFirstStageTutorial && opponentTurns_ == 1 && playerTurns_ == 0) {
                showSPTutorial(1, kTutorialDelay);
            } else {
                clearKeyboard(lastLetter(currentWord_));
            }
        })));
}

// Mirrors focusPlayer for the other side, but the turn does not wait for the panels: the
// computer's word is scheduled at once, with a delay longer than the scaling.
void GameScene::focusOpponent() {
    playerPanel_->setLocalZOrder(kPanelZ);
    opponentPanel_->setLocalZOrder(kFrontPanelZ);
    playerPanel_->runAction(engine::ScaleTo::create(kFocusScaleTime, kPanelUnfocused));
    opponentPanel_->runAction(engine::ScaleTo::create(kFocusScaleTime, kPanelFocused));
    background_->setColor(kPlayerColor);
    // Online, no computer word is requested from here.
    if (online_) return;
    // True once, after each side has played its first entry. The tutorial step then takes the
    // place of the word request.
    if (tutorialMode_ == kFirstStageTutorial && opponentTurns_ == 1 && playerTurns_ == 1) {
        showSPTutorial(kFirstStageTutorial, kScoresTutorialDelay);
    } else {
        requestWordAI(lastLetter(currentWord_), kComputerWordDelay);
    }
}

void GameScene::showSPTutorial(int mode, float delay) {
    scheduleOnce([this, mode](float) { runTutorialStep(mode); }, delay,
                 formatted(kTutorialKey, mode));
}

// Shows one tutorial sheet on the overlay with an arrow and an OK button. Mode 1 explains the
// opponent's word and mode 2 the scores; any other mode gets the turn picture. Whatever a mode
// hides or moves here, endTutorialStep must restore for the same mode.
void GameScene::runTutorialStep(int mode) {
    const engine::Size size = overlay_->getContentSize();
    overlay_->setOpacity(kTutorialOverlayOpacity);
    const char* picture = mode == 1   ? kTutorialOpponentWordPicture
                          : mode == 2 ? kTutorialScoresPicture
                                      : kTutorialTurnPicture;
    auto* sheet = engine::Sprite::create(picture);
    sheet->setScale(size.width / sheet->getContentSize().width);
    sheet->setPosition(size.width / 2, size.height * kTutorialPictureHeight);
    overlay_->addChild(sheet);
    auto* arrow = engine::Sprite::create(kTutorialArrowPicture);
    arrow->setPosition(size.width / 2, size.height * kTutorialArrowHeight);
    // The two moves cancel out, so the arrow returns to its place after each bounce and does not
    // drift.
    arrow->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveBy::create(kArrowBounceTime, engine::Vec2(0, kArrowBounce)),
        engine::MoveBy::create(kArrowBounceTime, engine::Vec2(0, -kArrowBounce)))));
    overlay_->addChild(arrow);
    auto* ok = engine::Sprite::create(kTutorialOkPicture);
    ok->setTag(kTutorialOkTag);
    ok->setName(kTutorialOkName);
    tutorialStep_ = mode;
    ok->setPosition(size.width / 2, size.height * kTutorialOkHeight);
    overlay_->addChild(ok);
    // Joins buttons_ so that it can be tapped like the close button; endTutorialStep takes it out
    // again.
    buttons_.pushBack(ok);

    // At this point the front bubble is the computer's first word. It is hidden while the sheet is
    // up, and the scroller stops taking touches.
    if (mode == 1 && !opponentBubbles_.empty()) {
        opponentBubbles_.front()->setVisible(false);
        opponentScroller_->setTouchEnabled(false);
    } else if (mode == 2) {
        // The overlay darkens what lies under it, so the scores and the turn label are copied onto
        // it and the originals hidden. The copies keep the text, size, colour and position of the
        // moment and do not follow later changes.
        for (engine::Node* original : {static_cast<engine::Node*>(playerScoreLabel_),
                                       static_cast<engine::Node*>(opponentScoreLabel_),
                                       static_cast<engine::Node*>(turnLabel_)}) {
            auto* label = static_cast<VLabel*>(original);
            VLabel* copy = VLabel::create(label->getString(), label->getFontSize(), true);
            const engine::Color4B color = label->getTextColor();
            copy->setColor(engine::Color3B(color.r, color.g, color.b));
            copy->setPosition(original->getPosition());
            overlay_->addChild(copy);
            tutorialCopies_.push_back(copy);
            original->setVisible(false);
        }
    } else if (mode == kFlavourTutorial) {
        closeButton_->setVisible(false);
        overlay_->setPositionY(kOverlayRaise * keyboardScale());
        keyboard_->setGrayed(false);
    }
}

// Removes the sheet, undoes what runTutorialStep changed for this mode and resumes the turn that
// the sheet held up.
void GameScene::endTutorialStep(int mode) {
    game_->playSound(kClickSound);
    overlay_->removeAllChildren();
    overlay_->setOpacity(0);
    // The copies were children of the overlay and went with it, so the list must not keep pointing
    // at them.
    tutorialCopies_.clear();
    // Rebuilt from scratch to drop the OK button just removed. The close button is put back by
    // hand, and any other button registered by now would be lost.
    buttons_.clear();
    buttons_.pushBack(closeButton_);
    // Leaves tutorialMode_ as it is, because the first-stage tutorial has a further step after the
    // player's first entry.
    if (mode == 1) {
        if (!opponentBubbles_.empty()) opponentBubbles_.front()->setVisible(true);
        opponentScroller_->setTouchEnabled(true);
        clearKeyboard(lastLetter(currentWord_));
    } else if (mode == 2) {
        playerScoreLabel_->setVisible(true);
        opponentScoreLabel_->setVisible(true);
        turnLabel_->setVisible(true);
        requestWordAI(lastLetter(currentWord_), kAfterScoresTutorial);
        tutorialMode_ = kNoTutorial;
    } else {
        overlay_->setPositionY(0);
        keyboard_->setGrayed(true);
        tutorialMode_ = kNoTutorial;
        game_->setTutorialComplete(TUTORIAL_SP_2);
        closeButton_->setVisible(true);
        // The flavour lines were held back for this sheet, so they start from the first one now,
        // and the computer's word follows after the last.
        s_FlavourIndex = 0;
        showFlavourText();
    }
}
