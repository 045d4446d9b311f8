// ShowcaseScene: one of each drawn node kind at fixed places, so a rendering can be checked pixel
// by pixel: sprites from a file (plain and flipped, and turned), placeholders, a nine-slice
// sprite, labels in both weights, a colour layer at half opacity, a clipped and an
// inverted-clipped node, progress bars and a render texture. A touch leaves a square marker
// where it began.
//
// Thread rules: main thread only.
#pragma once

#include "engine/scene/Scene.h"

namespace scenes {

struct Showcase {
    static constexpr const char* kName = "showcase";
    static constexpr engine::Size kDesignSize{800, 1280};
    static constexpr engine::Color4B kBackground{20, 20, 40, 255};
    // The picture's quadrants: top left red, top right green, bottom left blue, bottom right
    // white; drawn at kSpriteScale.
    static constexpr const char* kQuadrants = "quadrants.png";
    static constexpr float kSpriteScale = 4;
    static constexpr engine::Vec2 kSprite{150, 1130};
    static constexpr engine::Vec2 kFlippedSprite{350, 1130};
    static constexpr engine::Vec2 kTurnedSprite{550, 1130};  // turned 90 degrees clockwise
    static constexpr engine::Vec2 kPlaceholder{150, 930};    // "1f62c.png", a yellow circle
    static constexpr engine::Vec2 kUnknown{350, 930};        // an unknown name: the default entry
    static constexpr engine::Vec2 kNineSlice{620, 930};      // "dialog.png" tinted
    static constexpr engine::Size kNineSliceSize{300, 140};
    static constexpr engine::Color3B kNineSliceTint{126, 190, 34};
    static constexpr engine::Vec2 kRegularLabel{200, 780};
    static constexpr engine::Vec2 kBoldLabel{600, 780};
    static constexpr engine::Rect kHalfLayer{500, 560, 250, 140};  // red at half opacity
    static constexpr engine::Color4B kHalfLayerColor{255, 0, 0, 128};
    // Clipped: a green square shown only inside a centred 100-point stencil square.
    static constexpr engine::Vec2 kClipCentre{150, 560};
    static constexpr float kClipContent = 200;
    static constexpr float kStencil = 100;
    // Inverted: a blue square shown only outside its stencil square.
    static constexpr engine::Vec2 kInvertedCentre{380, 560};
    static constexpr engine::Vec2 kRadialBar{150, 330};      // 25 %: the top right quadrant only
    static constexpr engine::Vec2 kHorizontalBar{380, 330};  // 50 % from the left
    static constexpr engine::Vec2 kRenderTexture{620, 330};
    static constexpr engine::Size kRenderTextureSize{200, 120};
    static constexpr engine::Color4B kRenderTextureClear{255, 255, 0, 255};
    static constexpr float kMarker = 40;
    static constexpr engine::Color4B kMarkerColor{255, 128, 0, 255};

    static engine::Scene* create();
};

}  // namespace scenes
