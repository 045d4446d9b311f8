// ImageMasker: cuts a picture to the shape of a mask picture, which is how every round player
// picture is made. The result is a new texture of the mask's size: the picture, scaled so that
// its width fills the mask's width and centred, shown where the mask is drawn and transparent
// elsewhere. It is drawn through the engine's render texture, so it works headless.
//
// Promises: never null; missing pictures take their placeholders, as sprites do. The mask cuts at
// half opacity: the engine clips rather than blends by a destination's alpha, so a soft mask edge
// becomes a sharp one.
//
// Thread rules: main thread only.
#pragma once

#include <string>

namespace engine {
class Texture2D;
}

class ImageMasker {
public:
    ImageMasker() = delete;

    // Autoreleased: retain it (a sprite showing it does) before the frame ends.
    static engine::Texture2D* getMaskedRoundSprite(const std::string& picture,
                                                   const std::string& mask);
};
