/*
 * Makes autoreleased root nodes, sized to the visible area during construction.
 */
#include "engine/scene/Scene.h"

namespace engine {

Scene* Scene::create() {
    return initAndAutorelease(new Scene());
}

Scene::Scene() {
    coverVisibleArea();
}

}  // namespace engine
