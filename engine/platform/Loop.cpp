/*
 * Paces the director's ticks by a due time that grows by one interval per frame, so a short delay
 * does not shift later frames.
 */
#include "engine/platform/Loop.h"

#include "engine/platform/Platform.h"
#include "engine/scene/Director.h"

namespace engine {

long run(Platform& platform, const RunOptions& options) {
    Director* director = Director::getInstance();
    double due = platform.now();
    long frames = 0;
    while (options.frames < 0 || frames < options.frames) {
        const float interval = director->getAnimationInterval();
        due += interval;
        // More than one interval late: at 0.1 s intervals, due 1.0 and now 1.25 restart the
        // schedule at 1.25.
        if (platform.now() > due + interval) due = platform.now();
        platform.waitUntil(due);
        if (!platform.pollInput() || director->isEnded()) break;
        director->tick(interval);
        platform.present();
        const long frame = frames++;
        if (options.afterFrame && !options.afterFrame(frame)) break;
    }
    return frames;
}

}  // namespace engine
