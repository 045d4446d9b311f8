// GameSceneLayout: the pictures, sizes and positions of the match screen, in design points of
// the 800-wide screen; heights are measured down from the top of the visible area where they say
// "Top". The screen and its tests read them from here, so a layout change is made once.
#pragma once

#include <cstdint>

namespace gamescenelayout {

// Drawing order.
inline constexpr int kBackgroundZ = -10;
inline constexpr int kPanelZ = 1;
inline constexpr int kFrontPanelZ = 2;
inline constexpr int kHeaderZ = 5;
inline constexpr int kKeyboardZ = 10;
inline constexpr int kGlowZ = 20;

// The header: avatars, scores, the turn label and the close button.
inline constexpr float kHeaderHeight = 240;
inline constexpr const char* kCloseButtonPicture = "close-game.png";
inline constexpr float kCloseButtonTop = 70;
inline constexpr float kAvatarScale = 0.7f;
inline constexpr float kAvatarX = 100;
inline constexpr float kAvatarTop = 110;
inline constexpr float kScoreSize = 116;
inline constexpr float kScoreX = 270;
inline constexpr float kScoreTop = 95;
inline constexpr float kTurnLabelSize = 30;
inline constexpr float kTurnLabelTop = 180;

// The side panels between the header and the keyboard; the player's stands in the bottom-left
// corner of that space, the opponent's in the bottom-right one, and each scales about its corner.
inline constexpr float kPanelWidth = 520;
// The top of the keyboard's background, in the keyboard's own points: the panels stand on it, and
// the auto-complete button and suggestion strip above it are drawn over them.
inline constexpr float kKeyboardBackgroundTop = 500;
inline constexpr float kMinPanelHeight = 200;
inline constexpr std::uint8_t kGradientOpacity = 70;
inline constexpr float kScrollerInset = 10;
// The bubbles keep above the keyboard's auto-complete button and suggestion strip.
inline constexpr float kScrollerBottom = 95;

// Word bubbles, inside their side's scroller.
inline constexpr const char* kPlayerBubblePicture = "input_pin.png";
inline constexpr const char* kOpponentBubblePicture = "input_pin_inverse.png";
inline constexpr float kEmptyBubbleWidth = 220;
inline constexpr float kBubbleHeight = 77;
inline constexpr float kBubbleTextSize = 38;
inline constexpr float kBubbleTextWidth = 330;
inline constexpr float kBubblePadding = 70;
inline constexpr float kBubbleTallTextFrom = 57;
inline constexpr float kBubbleTextMargin = 20;
inline constexpr float kBubbleSideMargin = 10;
inline constexpr float kBubbleBottom = 10;
inline constexpr float kBubbleGap = 20;
inline constexpr float kBubbleShiftTime = 0.15f;
inline constexpr float kOpponentBubbleRise = 194;
inline constexpr float kOpponentBubbleRiseTime = 0.2f;
inline constexpr float kPointsTextSize = 40;
inline constexpr float kPointsGap = 10;
inline constexpr const char* kBonusPicture = "plus2.png";
inline constexpr const char* kChallengeMarkPicture = "challenge-progress-symbol.png";
inline constexpr float kChallengeMarkDelay = 0.5f;
inline constexpr float kChallengeMarkTime = 0.5f;
inline constexpr float kChallengeMarkRise = 100;
inline constexpr float kChallengeMarkGrowth = 1.1f;

// The glow of a running-out timer and the error popups.
inline constexpr const char* kGlowPicture = "glow.png";
inline constexpr const char* kRulesPopupPicture = "follow-the-rules-popup.png";
inline constexpr const char* kBadWordPopupPicture = "bad_language_filter.png";
inline constexpr const char* kUsedWordPopupPicture = "word-already-used.png";
inline constexpr std::uint8_t kPopupOverlayOpacity = 155;
// Times the keyboard's scale: how far the overlay moves up to clear the keyboard's rule band.
inline constexpr float kOverlayRaise = 90;

// The match tutorial, on the overlay; heights as fractions of the screen's.
inline constexpr std::uint8_t kTutorialOverlayOpacity = 210;
inline constexpr const char* kTutorialOpponentWordPicture = "tutorial/game1.png";
inline constexpr const char* kTutorialScoresPicture = "tutorial/game2.png";
inline constexpr const char* kTutorialTurnPicture = "tutorial/game4.png";
inline constexpr const char* kTutorialArrowPicture = "tutorial/arrow1.png";
inline constexpr const char* kTutorialOkPicture = "tutorial/ok.png";
inline constexpr float kTutorialPictureHeight = 0.6f;
inline constexpr float kTutorialArrowHeight = 0.78f;
inline constexpr float kTutorialOkHeight = 0.4f;
inline constexpr float kArrowBounce = 20;
inline constexpr float kArrowBounceTime = 0.4f;

// The new-word badge.
inline constexpr const char* kNewWordPicture = "new-word.png";
inline constexpr float kNewWordScale = 0.7f;
inline constexpr float kNewWordTop = 330;
inline constexpr float kNewWordRise = 160;
inline constexpr float kNewWordTime = 0.8f;
inline constexpr float kNewWordGrowth = 1.1f;

}  // namespace gamescenelayout
