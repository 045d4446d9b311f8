// GameCompletedLayout: the pictures, sizes, positions and timings of the results screen, in design
// points of the 800-wide screen. Heights marked "of the visible height" scale with the screen;
// those "above the base" are measured up from the base of the bottom band. The screen and its
// tests read them from here, so a layout change is made once.
#pragma once

#include <array>
#include <cstdint>

#include "core/ScreenSetup.h"

namespace gamecompletedlayout {

// Drawing order.
inline constexpr int kBackgroundZ = -3;
inline constexpr int kSlabZ = -2;
inline constexpr int kBandZ = 1;
inline constexpr int kContentZ = 2;

inline constexpr const char* kClickSound = "sounds/GSpar_Click.mp3";

// Every animation that builds the screen runs this much slower.
inline constexpr float kTimeScale = 1.1f;

// The background and the slab of the other colour that swings in.
inline constexpr std::uint8_t kDarkRed = 45, kDarkGreen = 48, kDarkBlue = 71;
inline constexpr std::uint8_t kBrightRed = 232, kBrightGreen = 72, kBrightBlue = 85;
inline constexpr float kSlabWidth = 500;
inline constexpr float kSlabExtraHeight = 240;
inline constexpr float kSlabPivotBeyondEdge = 120;
inline constexpr ScreenSetup::ByScreenType<float> kSlabAngle = {6.9f, 7, 7, 8.5f, 10.5f};
inline constexpr float kSlabOverswing = 2;
inline constexpr float kSlabSwingTime = 0.26f;
inline constexpr float kSlabSettleTime = 0.1f;

// The white band across the bottom and the back button on it.
inline constexpr float kBaseOnFirstScreenType = 30;
inline constexpr float kBandHeight = 110;
inline constexpr float kBandRiseTime = 0.35f;
inline constexpr const char* kBackPicture = "back.png";
inline constexpr float kBackX = 730;
inline constexpr float kBackAboveBase = 70;
inline constexpr float kBackDelay = 0.2f;
inline constexpr float kPopTime = 0.3f;

// The banner drops in; its text slides in after it.
inline constexpr const char* kWonBanner = "you_won.png";
inline constexpr const char* kLostBanner = "you_lost.png";
inline constexpr const char* kWonText = "you_won_text.png";
inline constexpr const char* kLostText = "you_lost_text.png";
inline constexpr float kBannerDrop = 600;
inline constexpr float kBannerDropTime = 0.5f;
inline constexpr float kBannerTextSlide = 1000;
inline constexpr float kBannerTextDelay = 0.45f;
inline constexpr float kBannerTextTime = 0.35f;
inline constexpr float kBannerTextBelow = 115;
inline constexpr float kCentreX = 400;
inline constexpr const char* kWinSound = "sounds/GSpar_WinStinger.mp3";
inline constexpr const char* kLoseSound = "sounds/GSpar_LoseStinger.mp3";

// The two players under the banner, the winner drawn larger.
inline constexpr const char* kVersusPicture = "vs.png";
inline constexpr float kWonPlayerX = 200, kWonOpponentX = 650;
inline constexpr float kLostPlayerX = 150, kLostOpponentX = 600;
inline constexpr float kLoserScale = 0.72f;
inline constexpr float kWinnerNameSize = 54;
inline constexpr float kLoserNameSize = 48;
inline constexpr float kNameWidth = 290;
inline constexpr float kNameBelowAvatar = 150;
inline constexpr float kFirstPopDelay = 0.5f;
inline constexpr float kPopInterval = 0.1f;
inline constexpr const char* kPlayerFallbackName = "You";

// The positive button and the message line above it, centred in the gap up to the players' names
// so that it clears them also where the screen is short.
inline constexpr const char* kPositivePicture = "positive-button.png";
inline constexpr ScreenSetup::ByScreenType<float> kPositiveLabelSize = {56, 56, 56, 56, 64};
inline constexpr float kPositiveLabelX = 0.5f;
inline constexpr float kPositiveLabelY = 0.52f;
inline constexpr float kPositiveDelay = 0.42f;
inline constexpr float kMessageSize = 40;
inline constexpr float kMessageWidth = 720;
inline constexpr float kMessageDelay = 0.8f;

// Heights of the banner, the avatars and the button, of the visible height, and the names'
// scale, by screen type.
struct Heights {
    float banner;
    float avatars;
    float button;
    float nameScale;
};
inline constexpr ScreenSetup::ByScreenType<Heights> kHeights = {{{0.80f, 0.56f, 0.29f, 1.0f},
                                                                 {0.80f, 0.56f, 0.29f, 1.0f},
                                                                 {0.80f, 0.56f, 0.29f, 1.0f},
                                                                 {0.80f, 0.56f, 0.29f, 0.95f},
                                                                 {0.81f, 0.555f, 0.29f, 0.9f}}};

// The tip after a lost single-player match, centred in the gap between the band (with the hearts
// on it) and the positive button, whose height follows the screen's.
inline constexpr const char* kTipPicture = "emoji_tip_popup.png";
inline constexpr float kTipX = 360;
inline constexpr float kTipDelay = 1.0f;

// The emoji row of online matches, above the band. Emoji n of a pack is the skeleton of
// "emojis/<pack folder>/<n>/" playing "animation"; the bot pack has one skeleton, playing one
// animation per emoji.
inline constexpr const char* kEmojiFolder = "emojis/";
inline constexpr const char* kEmojiAnimation = "animation";
inline constexpr int kBotSkeleton = 1;
inline constexpr std::array<const char*, 5> kBotAnimations = {"angry", "crying", "laughing",
                                                              "shock", "winking"};
inline constexpr const char* kEmojiShadowPicture = "emoji_shadow.png";
struct EmojiRow {
    float firstX;
    float pitch;
    float scale;
    float aboveBand;
};
inline constexpr EmojiRow kEmojiRow = {100, 150, 0.54f, 85};
inline constexpr EmojiRow kSquarestEmojiRow = {140, 130, 0.44f, 70};
inline constexpr int kSquarestScreenType = 4;
inline constexpr float kEmojiShadowBelow = 55;
inline constexpr float kEmojiFirstDelay = 0.1f;
inline constexpr float kEmojiDelayStep = 0.14f;
inline constexpr float kEmojiBobStart = 0.2f;
inline constexpr float kEmojiBobHeight = 8;
inline constexpr float kEmojiBobSlow = 0.7f;
inline constexpr float kEmojiBobFast = 0.55f;
// A tapped emoji jumps; neither the jump nor the bob is slowed by the time scale.
inline constexpr float kEmojiJumpHeight = 30;
inline constexpr float kEmojiJumpTime = 0.12f;

// The video offer after a won single-player match, at the left edge.
inline constexpr const char* kFirstOfferPicture = "watch1.png";
inline constexpr const char* kSecondOfferPicture = "watch2.png";
inline constexpr float kOfferX = -4;
// Its lower edge clears the tops of the hearts on the band.
inline constexpr float kOfferAboveBase = 80;
inline constexpr float kOfferDelay = 1.2f;
inline constexpr float kOfferFadeTime = 0.1f;

// The hearts row and its touch area.
inline constexpr const char* kHeartPicture = "end_life_empty.png";
inline constexpr const char* kHeartFillPicture = "end_life_full.png";
inline constexpr float kHeartsX = 260;
inline constexpr float kHeartsSpacing = 70;
inline constexpr float kHeartsAboveBase = 50;
inline constexpr float kHeartsDelay = 0.3f;
inline constexpr float kHeartsDelayStep = 0.05f;
inline constexpr float kHeartsAreaWidth = 360;
inline constexpr float kHeartsAreaHeight = 90;

}  // namespace gamecompletedlayout
