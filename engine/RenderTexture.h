// RenderTexture: a node showing a picture that nodes are drawn into. renderNode draws a node (and
// its subtree) into the picture as it is now, placed by its own transform with the picture's
// bottom-left corner as the origin, over what the picture already holds. The picture can be
// saved to a PNG file.
//
// Promises: works headless (it draws with its own offscreen software renderer); the picture keeps
// straight alpha, so it draws like any other texture.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "engine/ui/Sprite.h"

namespace engine {

class RenderTexture : public Sprite {
public:
    // In pixels, which are design points here.
    static RenderTexture* create(int width, int height);

    void clear(const Color4B& color);
    void renderNode(Node* node);
    // Relative names go to the writable folder. False (logged) when the file cannot be written.
    bool saveToFile(const std::string& path) const;

private:
    RenderTexture() = default;
};

}  // namespace engine
