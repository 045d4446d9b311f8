// Scene: the root of a tree the director runs. It covers the visible area: its content size is the
// visible size when it is made, and it is positioned by its bottom-left corner.
//
// Thread rules: main thread only.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();

protected:
    Scene();
};

}  // namespace engine
