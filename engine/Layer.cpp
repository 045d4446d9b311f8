/*
 * Builds a plain container node that takes the visible size as it is constructed.
 */
#include "engine/scene/Layer.h"

namespace engine {

Layer* Layer::create() {
    return initAndAutorelease(new Layer());
}

Layer::Layer() {
    coverVisibleArea();
}

}  // namespace engine
