#include "frontend/SplashScene.h"

#include "bridge/PlatformBridge.h"
#include "core/GameKeys.h"
#include "core/JsonText.h"
#include "core/VGame.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrameCache.h"
#include "engine/ui/TextureCache.h"
#include "frontend/HomeScene.h"
#include "multiplayer/MultiPlayerStageScene.h"
#include "progression/DailyChallenge.h"
#include "progression/SinglePlayerScene.h"
#include "social/PrivacyScene.h"
#include "social/SocialHelper.h"

namespace {

const engine::Color4B kSplashColor(224, 12, 12, 255);
constexpr int kOlderAccount = 2;
constexpr int kSocialAccount = 1;
constexpr const char* kGuestIdPrefix = "g";
constexpr const char* kGuestName = "Guest";
constexpr const char* kMultiplayerShortcut = "multiplayer";
constexpr const char* kStoryShortcut = "story";

constexpr const char* kSplashSheet = "splash-screen.plist";
constexpr const char* kLogoFrame = "quillmoth.png";
constexpr const char* kBrainFrame = "brain.png";
constexpr const char* kBigGearFrame = "big-gear.png";
constexpr const char* kSmallGearFrame = "small-gear.png";
// The brain's centre stands this many logo heights above the screen's centre.
constexpr float kBrainAboveLogo = 1.5f;
const engine::Vec2 kBigGearOnBrain(0.75f, 0.30f);
const engine::Vec2 kSmallGearOnBrain(0.65f, 0.625f);
constexpr float kGearTurn = 45;
constexpr float kBigGearSeconds = 1.0f;
constexpr float kSmallGearSeconds = 0.8f;

std::vector<std::string> makeTextureList() {
    std::vector<std::string> list = {
        "rgba4_pack1.webp",
        "rgba4_pack2.webp",
        "rgba4_pack3.webp",
        "rgba4_pack4.webp",
        "rgba4_pack5.webp",
        "qwerty.png",
        "exit-dialog.png",
        "stats-dark-rounded.png",
        "rgba8_pack1.png",
        "rgba8_pack2.png",
        "rgba8_pack3.png",
        "rgba8_pack4.png",
        "rgba8_pack5.png",
        "rgba8_pack6.png",
        "rgba8_pack7.png",
        "rgba8_pack8.png",
        "rgba8_pack9.png",
        "current_stage.png",
        "bad_language_filter.png",
        "word-already-used.png",
        "glow.png",
        "dialog.png",
        "keyboard_bg.png",
        "slot-shade.png",
        "rule-info-canvas.png",
        "bell_curve.png",
        "anim/surprise/skeleton.png",
        "anim/crying/skeleton.png",
        "anim/tears/skeleton.png",
        "anim/wink/skeleton.png",
        "anim/angry/skeleton.png",
        "anim/lock-breaking/skeleton.png",
        "anim/home1/skeleton.png",
        "anim/home2/skeleton.png",
        "anim/matching/skeleton.png",
        "anim/duzo/skeleton.png",
        "anim/zodeva/skeleton.png",
        "anim/jabberwock/skeleton.png",
        "anim/tabbymittens/skeleton.png",
        "anim/rozizedoru/skeleton.png",
        "anim/val/skeleton.png",
        "anim/challenge_reset/skeleton.png",
        "anim/cat/skeleton.png",
        "anim/robot/skeleton.png",
        "anim/daily_challenge_button/skeleton.png",
        "anim/win_stars1/skeleton.png",
        "anim/win_stars2/skeleton.png",
        "anim/win_stars3/skeleton.png",
        "anim/rare/skeleton.png",
        "follow-the-rules-popup.png",
        "no-word-used-dialog.png",
        "story-header.png",
        "icons/smile_blur_01.png",
        "icons/smile_blur_02.png",
        "icons/smile_blur_03.png",
        "icons/smile_blur_04.png",
        "icons/smile_blur_05.png",
        "auto-correct-dialog.png",
        "locked-dialog.png",
        "icons/emoji-dark.png",
        "icons/emoji1.png",
        "icons/emoji2.png",
        "icons/emoji3.png",
        "icons/emoji4.png",
        "icons/emoji5.png",
        "icons/emoji6.png",
        "icons/avatar_mask.png",
        "burst.png",
        "final_turn.png",
        "sudden_death.png",
        "right_hand.png",
        "left_hand.png",
    };
    constexpr int kButtonFrames = 20;
    for (int i = 1; i <= kButtonFrames; ++i) {
        list.push_back("btn_dailyChallenge_pngSequence/btn_dailyChallenge_" + std::to_string(i) +
                       ".png");
    }
    constexpr int kFinalTurnFirst = 23, kFinalTurnLast = 50;
    for (int i = kFinalTurnFirst; i <= kFinalTurnLast; ++i) {
        list.push_back("frame_animations/final_turn/FinalTurnText_000" + std::to_string(i) +
                       ".png");
    }
    constexpr int kSuddenDeathFirst = 31, kSuddenDeathLast = 58;
    for (int i = kSuddenDeathFirst; i <= kSuddenDeathLast; ++i) {
        list.push_back("frame_animations/sudden_death/SuddenDeathText_000" + std::to_string(i) +
                       ".png");
    }
    return list;
}

std::vector<std::pair<std::string, std::string>> makeSheetList() {
    std::vector<std::pair<std::string, std::string>> list;
    constexpr int kRgba4Sheets = 5, kRgba8Sheets = 9;
    for (int i = 1; i <= kRgba4Sheets; ++i) {
        const std::string name = "rgba4_pack" + std::to_string(i);
        list.emplace_back(name + ".plist", name + ".webp");
    }
    for (int i = 1; i <= kRgba8Sheets; ++i) {
        const std::string name = "rgba8_pack" + std::to_string(i);
        list.emplace_back(name + ".plist", name + ".png");
    }
    list.emplace_back("consent.plist", "consent.png");
    return list;
}

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}

engine::Sprite* turningGear(const char* frame, const engine::Size& brain, const engine::Vec2& place,
                            float secondsPerTurn) {
    engine::Sprite* gear = engine::Sprite::createWithSpriteFrameName(frame);
    gear->setPosition(brain.width * place.x, brain.height * place.y);
    gear->runAction(
        engine::RepeatForever::create(engine::RotateBy::create(secondsPerTurn, kGearTurn)));
    return gear;
}

}  // namespace

SplashScene::SplashScene() : LayerColor(kSplashColor) {}

engine::Scene* SplashScene::createScene() {
    auto* scene = engine::Scene::create();
    if (SplashScene* layer = initAndAutorelease(new SplashScene())) scene->addChild(layer);
    return scene;
}

const std::vector<std::string>& SplashScene::textureList() {
    static const std::vector<std::string> list = makeTextureList();
    return list;
}

const std::vector<std::string>& SplashScene::soundList() {
    static const std::vector<std::string> list = {
        "sounds/GSpar_ErrorPopup.mp3",
        "sounds/GSpar_AddWord.mp3",
        "sounds/GSpar_DeleteLetter.mp3",
        "sounds/GSpar_IncorrectWord.mp3",
        "sounds/GSpar_AddLetter.mp3",
        "sounds/GSpar_OpenAutoComplete.mp3",
        "sounds/GSpar_Timer.mp3",
        "sounds/GSpar_TimerExpire.mp3",
        "sounds/GSpar_UseAutoComplete.mp3",
        "sounds/GSpar_OpponentAddWord.mp3",
        "sounds/GSpar_WinStinger.mp3",
        "sounds/GSpar_Click.mp3",
        "sounds/GSpar_LoseStinger.mp3",
        "sounds/GSpar_Popup_Close.mp3",
        "sounds/GSpar_Popup_Open.mp3",
        "sounds/GSpar_NewWordOverlay.mp3",
        "sounds/GSpar_Countdown.mp3",
        "sounds/GSpar_SlotSequence.mp3",
        "sounds/GSpar_TransitionToMultiplayer.mp3",
        "sounds/GSpar_TransitionToSinglePlayer.mp3",
        "sounds/GSpar_AddWord_A.mp3",
        "sounds/GSpar_DailyChallenge_Common.mp3",
        "sounds/GSpar_DailyChallenge_Legendary.mp3",
        "sounds/GSpar_DailyChallenge_Rare.mp3",
        "sounds/GSpar_DailyChallenge_Spin.mp3",
        "sounds/GSpar_GameEnd.mp3",
        "sounds/GSpar_GameEndTransition.mp3",
        "sounds/GSpar_PointTick.mp3",
        "sounds/SFX-FinalTurn.mp3",
        "sounds/SFX-SuddenDeath.mp3",
    };
    return list;
}

const std::vector<std::pair<std::string, std::string>>& SplashScene::sheetList() {
    static const std::vector<std::pair<std::string, std::string>> list = makeSheetList();
    return list;
}

bool SplashScene::init() {
    if (!LayerColor::init()) return false;
    makeFolders();
    DailyChallenge::start();
    makeGuestIdentity();
    reconnectAccount();
    const float delay = assignCohort();
    PCEngagementWithDecisionPoint("AppLaunch", "");
    SocialHelper::getInstance()->downloadBrainpowerPercentages();
    showLogo();
    VGame* game = VGame::getInstance();
    HomeScene::s_ShowDailyChallengeDialog =
        game->getCurrentSessionCount() >= 2 && DailyChallenge::isChallengesExpired();
    scheduleOnce([this](float) { startLoads(); }, delay, kStartKey);
    return true;
}

void SplashScene::makeFolders() {
    auto* files = engine::FileUtils::getInstance();
    const std::string avatars = files->writableFilePath(kAvatarFolder);
    if (!files->isDirectoryExist(avatars)) files->createDirectory(avatars);
}

void SplashScene::makeGuestIdentity() {
    VGame* game = VGame::getInstance();
    engine::ValueMap& user = game->getUserData();
    if (!engine::valueForKey(user, keys::USER_ID).asString().empty()) return;
    user[keys::USER_ID] = kGuestIdPrefix + PCGetUUID();
    user[keys::USER_NAME] = kGuestName;
    user[keys::ICON_URL] = "";
    game->saveUserData(false);
}

void SplashScene::reconnectAccount() {
    VGame* game = VGame::getInstance();
    switch (game->getUserType("")) {
        case kSocialAccount:
            DailyChallenge::setChallengeCompleted(kLoginChallenge, false);
            PCConnectFacebook(false);
            break;
        case kOlderAccount:
            PCRestoreUserData(
                engine::valueForKey(game->getUserData(), keys::USER_ID).asString().c_str());
            break;
        default:
            break;
    }
}

float SplashScene::assignCohort() {
    if (store()->getIntegerForKey(keys::COHORT_NUMBER, 0) != 0) return kStartDelay;
    const int cohort = engine::random(1, kCohorts);
    store()->setIntegerForKey(keys::COHORT_NUMBER, cohort);
    VGame::getInstance()->scheduleUserDefaultFlush();
    // The country comes from the host, so it is escaped into the body.
    const std::string number = std::to_string(cohort);
    PCTrackEventDDNA("newPlayer", "{\"cohortNumber\":" + number + ", \"userCountry\": " +
                                      JsonText::quoted(PCGetCountryCode()) + "}");
    PCTrackEventFirebase("new_player", "{\"cohort_number\":" + number + ", \"user_country\": " +
                                           JsonText::quoted(PCGetCountryCode()) + "}");
    return kFirstLaunchDelay;
}

void SplashScene::showLogo() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSplashSheet);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::Sprite* logo = engine::Sprite::createWithSpriteFrameName(kLogoFrame);
    logo->setPosition(visible.width / 2, visible.height / 2);
    addChild(logo);

    engine::Sprite* brain = engine::Sprite::createWithSpriteFrameName(kBrainFrame);
    brain->setPosition(visible.width / 2,
                       visible.height / 2 + kBrainAboveLogo * logo->getContentSize().height);
    addChild(brain);
    const engine::Size size = brain->getContentSize();
    brain->addChild(turningGear(kBigGearFrame, size, kBigGearOnBrain, kBigGearSeconds));
    brain->addChild(turningGear(kSmallGearFrame, size, kSmallGearOnBrain, kSmallGearSeconds));
}

void SplashScene::startLoads() {
    auto* textures = engine::TextureCache::getInstance();
    // Each completion holds the splash, so a completion that arrives after the splash has gone
    // still finds it.
    const engine::RefPtr<SplashScene> self(this);
    for (const std::string& name : textureList()) {
        textures->addImageAsync(
            name, [self](engine::Texture2D* texture) { self->textureLoadedCallBack(texture); });
    }
}

void SplashScene::textureLoadedCallBack(engine::Texture2D*) {
    ++loadedTextures_;
    if (loadedTextures_ == static_cast<int>(textureList().size())) handOver();
}

void SplashScene::preloadSounds() {
    for (const std::string& sound : soundList()) engine::AudioEngine::preload(sound);
}

void SplashScene::handOver() {
    preloadSounds();
    auto* frames = engine::SpriteFrameCache::getInstance();
    for (const auto& [sheet, picture] : sheetList()) frames->addSpriteFramesWithFile(sheet);
    // A splash that something else has already replaced leads nowhere.
    if (!isRunning()) return;
    VGame* game = VGame::getInstance();
    if (game->consentPromptPending == 1 || store()->getBoolForKey(keys::SHOW_TERMS, false)) {
        game->consentPromptPending = 0;
        engine::Director::getInstance()->replaceScene(PrivacyScene::createScene(false));
        return;
    }
    game->splashDone = 1;
    scheduleOnce([this](float) { openFirstScreen(); }, kHomeDelay, kHomeKey);
}

void SplashScene::openFirstScreen() {
    VGame* game = VGame::getInstance();
    engine::ValueMap& user = game->getUserData();
    const std::string name = engine::valueForKey(user, keys::USER_NAME).asString();
    if (!name.empty() && game->isBadWord(name)) {
        user[keys::USER_NAME] = kBadNameReplacement;
        game->saveUserData(true);
    }
    const std::string shortcut = store()->getStringForKey(keys::SHORTCUT, "");
    // A passing value: it reaches storage with the next shared flush.
    store()->setStringForKey(keys::SHORTCUT, "");
    engine::Scene* next = shortcut == kMultiplayerShortcut
                              ? MultiPlayerStageScene::createScene(false)
                          : shortcut == kStoryShortcut ? SinglePlayerScene::createScene()
                                                       : HomeScene::createScene();
    engine::Director::getInstance()->replaceScene(next);
}
