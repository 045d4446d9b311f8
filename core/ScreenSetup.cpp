#include "core/ScreenSetup.h"

namespace {

struct ScreenRow {
    int screenType;
    float designHeight;  // 0: the design width times the ratio
    float uiScale;
};

constexpr ScreenRow kTallest{0, 0, 1.0f};
constexpr ScreenRow kTall{1, 1416, 1.0f};
constexpr ScreenRow kMedium{2, 1308, 1.0f};
constexpr ScreenRow kShort{3, 1200, 0.9f};
constexpr ScreenRow kSquarest{4, 1064, 0.751f};

constexpr float kTallestMinRatio = 2.0f;
constexpr float kTallMinRatio = 1.75f;
// Compared in double precision: the float nearest 1.635 lies below it, and frames whose ratio
// rounds to that float belong to the shorter row.
constexpr double kMediumMinRatio = 1.635;
constexpr float kShortMinRatio = 1.5f;

ScreenRow rowForRatio(float ratio) {
    if (ratio >= kTallestMinRatio) return kTallest;
    if (ratio >= kTallMinRatio) return kTall;
    if (static_cast<double>(ratio) >= kMediumMinRatio) return kMedium;
    if (ratio >= kShortMinRatio) return kShort;
    return kSquarest;
}

}  // namespace

ScreenSetup ScreenSetup::forFrame(float width, float height) {
    ScreenSetup setup;
    setup.largeAssets = width > kSmallAssetMaxWidth;
    setup.assetFolder = setup.largeAssets ? kLargeAssetFolder : kSmallAssetFolder;
    setup.contentScaleFactor = setup.largeAssets ? 2 : 1;

    // A frame without area (a minimised window) would give an infinite or undefined ratio and so
    // an infinite design height; it takes the last row instead.
    const float ratio = (width > 0 && height > 0) ? height / width : 0;
    const ScreenRow row = rowForRatio(ratio);
    setup.screenType = row.screenType;
    setup.designHeight = row.designHeight > 0 ? row.designHeight : kDesignWidth * ratio;
    setup.uiScale = row.uiScale;
    return setup;
}
