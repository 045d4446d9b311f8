// The window on a real X display, in this process: SDL's text input follows the soft keyboard, and
// the events SDL queues reach the engine through the window. Without a display the test runs this
// program again under a virtual X server with only the inner test, which skips where no display
// can be had.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "SdlEvents.h"
#include "engine/base/Application.h"
#include "engine/render/SdlWindow.h"
#include "tests/engine/TempFolder.h"
#include "tests/harness/Harness.h"

namespace {

using apptest::Log;

void push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

TEST(WindowOnADisplay, TextInputFollowsTheKeyboardAndQueuedEventsArrive) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    engine::testing::Harness harness;
    auto window = engine::render::SdlWindow::open("window test", 400, 640, engine::Size(800, 1280));
    if (!window) GTEST_SKIP() << "no window can be opened on this display";
    Log log;
    apptest::RecordingLifecycle lifecycle(log);
    engine::Application::getInstance().setDelegate(&lifecycle);
    engine::Application::getInstance().launch();
    apptest::RecordingInput input(log);
    EXPECT_FALSE(SDL_IsTextInputActive());

    ASSERT_TRUE(engine::SoftKeyboard::getInstance().attach(&input));
    EXPECT_TRUE(SDL_IsTextInputActive());
    push(apptest::typed("ok"));
    push(apptest::keyDown(SDLK_BACKSPACE));
    push(apptest::window(SDL_WINDOWEVENT_MINIMIZED));
    push(apptest::window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_TRUE(window->pollEvents());
    EXPECT_EQ(log, (Log{"typed ok", "delete", "background", "foreground"}));

    ASSERT_TRUE(engine::SoftKeyboard::getInstance().detach(&input));
    EXPECT_FALSE(SDL_IsTextInputActive());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_FALSE(window->pollEvents());
    EXPECT_TRUE(window->isClosed());
    engine::Application::getInstance().reset();
}

TEST(WindowOnADisplay, RunsUnderAVirtualXServer) {
    if (std::getenv("DISPLAY")) GTEST_SKIP() << "a display is there: the test above used it";
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    const enginetest::TempFolder dir;
    const std::string log = dir / "log", leaks = dir / "leaks";
    // SDL's video opens the session bus, whose library keeps its memory until the process ends; a
    // sanitizer build would call that a leak.
    std::ofstream(leaks) << "leak:libdbus-1.so\n";
    std::ostringstream command;
    command << "LSAN_OPTIONS=suppressions=" << leaks << " xvfb-run -a "
            << std::filesystem::read_symlink("/proc/self/exe").string()
            << " --gtest_filter=WindowOnADisplay.TextInputFollowsTheKeyboardAndQueuedEventsArrive >"
            << log << " 2>&1";
    const int status = std::system(command.str().c_str());
    std::ifstream in(log);
    const std::string output((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    if (output.find("xvfb-run: error") != std::string::npos)
        GTEST_SKIP() << "Xvfb cannot start here: " << output;
    if (output.find("[  SKIPPED ]") != std::string::npos) GTEST_SKIP() << output;
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

}  // namespace
