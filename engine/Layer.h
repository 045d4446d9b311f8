// Layer: a full-screen container inside a scene. Like a scene it takes the visible size when made
// and is positioned by its bottom-left corner.
//
// Thread rules: main thread only.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();

protected:
    Layer();
};

}  // namespace engine
