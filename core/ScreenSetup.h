// ScreenSetup: what start-up derives from the frame size in pixels: the asset folder with its
// content scale, and the screen type with its design resolution and UI scale. Every screen and
// dialog takes its layout from tables indexed by the screen type, so the thresholds here are part
// of the game's look and are tested at their boundaries.
//
// Promises: every frame, of any shape or size, gets one of the five screen types and a finite
// design resolution. Thread rules: a plain value; forFrame is pure.
#pragma once

#include <array>
#include <string>

struct ScreenSetup {
    static constexpr float kDesignWidth = 800;
    static constexpr float kSmallAssetMaxWidth = 800;  // wider frames use the large assets
    static constexpr const char* kLargeAssetFolder = "w1600";
    static constexpr const char* kSmallAssetFolder = "w800";

    std::string assetFolder;
    float contentScaleFactor = 1;
    bool largeAssets = false;
    int screenType = 0;
    float designWidth = kDesignWidth;
    float designHeight = 0;
    float uiScale = 1;

    static ScreenSetup forFrame(float width, float height);

    static constexpr int kScreenTypeCount = 5;
    template <class T>
    using ByScreenType = std::array<T, kScreenTypeCount>;
    // The table's entry for the screen type; type 0's for a type out of range.
    template <class T>
    static const T& byScreenType(const ByScreenType<T>& table, int type) {
        return table[type >= 0 && type < kScreenTypeCount ? type : 0];
    }
};
