// The headless runner: starts the engine without a display and runs it for a while.
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

int main() {
    engine::performInMainThread([] { engine::log("wordchain: headless runner started"); });
    engine::MainThreadQueue::instance().drain();
    return 0;
}
