// The desktop window under a virtual X server: it opens, shows the scene, takes a click as a
// touch, and what the X server shows matches the offscreen rendering of the same scene after the
// same touch. The screen is read from Xvfb's own framebuffer file (XWD format).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SceneRendering.h"
#include "app/scenes/ShowcaseScene.h"
#include "tests/engine/TempFolder.h"

namespace {

using engine::Color4B;

constexpr auto kPoll = std::chrono::milliseconds(50);
// A generous limit, as it covers starting the X server and the program; a normal run ends as soon
// as the file appears.
constexpr auto kPatience = std::chrono::seconds(90);
constexpr int kClickX = 300, kClickY = 600;  // window pixels
constexpr int kChannelTolerance = 8;

// Pixels lie row by row from the top left, so (x, y) is at y * width + x. Callers must keep both
// coordinates inside the screen.
struct Screen {
    int width = 0, height = 0;
    std::vector<Color4B> pixels;
    Color4B at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Field is the index of a 32-bit header word, not a byte offset: field 4 starts at byte 16.
// Reading through unsigned char keeps bytes from 0x80 up from being sign-extended.
std::uint32_t bigEndian(const std::string& b, std::size_t field) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data()) + field * 4;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           p[3];
}

// Counts the zero bits below a channel mask, 16 for 0xff0000, to bring that channel down to
// 0..255. A mask of 0 gives 0 instead of looping for ever.
int shiftOf(std::uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++s;
    return s;
}

// A 24/32-bit ZPixmap dump, as Xvfb writes into its -fbdir folder.
bool readXwd(const std::string& path, Screen& out) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fixed XWD header is 25 words of 4 bytes, so the fields read below, up to number 19, are
    // all present.
    if (bytes.size() < 100) return false;
    const std::uint32_t headerSize = bigEndian(bytes, 0), width = bigEndian(bytes, 4),
                        height = bigEndian(bytes, 5), byteOrder = bigEndian(bytes, 7),
                        bitsPerPixel = bigEndian(bytes, 11), bytesPerLine = bigEndian(bytes, 12),
                        red = bigEndian(bytes, 14), green = bigEndian(bytes, 15),
                        blue = bigEndian(bytes, 16), colours = bigEndian(bytes, 19);
    // Pixels follow the header and a colour table of 12 bytes an entry: a header of 160 bytes and
    // 256 colours put them at 160 + 3072 = 3232.
    const std::size_t data = headerSize + colours * 12;
    if (bitsPerPixel != 32 || bytes.size() < data + std::size_t(bytesPerLine) * height)
        return false;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.resize(std::size_t(width) * height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            // Rows are stepped by bytesPerLine, as a row may be padded beyond width * 4.
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + data +
                            std::size_t(y) * bytesPerLine + x * 4;
            // Byte order 0 means least significant byte first: bytes 10 20 30 00 in hex make
            // 0x00302010, and a red mask of 0xff0000 then yields 0x30.
            const std::uint32_t v = byteOrder == 0
                                        ? p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24
                                        : std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
            out.pixels[std::size_t(y) * width + x] =
                Color4B(static_cast<std::uint8_t>((v & red) >> shiftOf(red)),
                        static_cast<std::uint8_t>((v & green) >> shiftOf(green)),
                        static_cast<std::uint8_t>((v & blue) >> shiftOf(blue)), 255);
        }
    return true;
}

bool waitFor(const std::string& path) {
    const auto limit = std::chrono::steady_clock::now() + kPatience;
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

TEST(WindowTest, WindowShowsTheSceneTakesAClickAndMatchesTheOffscreenRendering) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    enginetest::TempFolder dir;
    const std::string ready = dir / "ready", hold = dir / "hold", exited = dir / "exited",
                      log = dir / "log";
    std::ostringstream command;
    // The trailing & puts the whole group in the background, so the status asserted below only
    // says that the shell started it. The exited file appears when xvfb-run is done, and -fbdir
    // makes the server keep its screen in a file in the temporary folder.
    command << "(xvfb-run -a -s '-screen 0 " << apptest::kFrameWidth << "x" << apptest::kFrameHeight
            << "x24 -fbdir " << dir.path() << "' " << WG_WORDCHAIN_EXE << " --scene "
            << scenes::Showcase::kName << " --window-size " << apptest::kFrameWidth << "x"
            << apptest::kFrameHeight << " --click " << kClickX << "," << kClickY
            << " --frames 30 --ready " << ready << " --hold " << hold << " >" << log
            << " 2>&1; echo $? >" << exited << ") &";
    ASSERT_EQ(std::system(command.str().c_str()), 0);
    const bool shown = waitFor(ready) || std::filesystem::exists(exited);
    Screen screen;
    const bool read = shown && readXwd(dir / "Xvfb_screen0", screen);
    // Lets the program finish, so the screen has to be read before this. Failures found so far are
    // asserted only after the exit, so that the program is released in every case and its log is
    // complete.
    std::ofstream(hold).put('\n');
    ASSERT_TRUE(waitFor(exited));
    std::ifstream logIn(log);
    const std::string output((std::istreambuf_iterator<char>(logIn)),
                             std::istreambuf_iterator<char>());
    // Looked at before the assertion below, so a machine where the server cannot start skips the
    // test instead of failing it.
    if (output.find("xvfb-run: error") != std::string::npos)
        GTEST_SKIP() << "Xvfb cannot start here: " << output;
    ASSERT_TRUE(shown && read) << output;

    // The program writes its window's position on the screen into the ready file; screen pixels
    // are looked up relative to it.
    int left = 0, top = 0;
    std::ifstream(ready) >> left >> top;
    // The click at window pixel (300, 600) is design point (600, 80) of the 800 x 1280 scene.
    EXPECT_NE(output.find("showcase: touch began at (600, 80)"), std::string::npos) << output;

    apptest::SceneRendering offscreen(*scenes::findTestScene(scenes::Showcase::kName));
    // The same window pixel is converted to a design point, so both renderings carry the click's
    // marker at the same place.
    offscreen.tap(offscreen.backend->pixelToDesign(engine::Vec2(kClickX, kClickY)));
    int differing = 0;
    for (int y = 0; y < apptest::kFrameHeight; ++y)
        for (int x = 0; x < apptest::kFrameWidth; ++x) {
            const Color4B a = screen.at(left + x, top + y), b = offscreen.backend->readPixel(x, y);
            // A pixel counts once when any of its channels is more than 8 apart; a difference of
            // exactly 8 still passes.
            if (std::abs(a.r - b.r) > kChannelTolerance ||
                std::abs(a.g - b.g) > kChannelTolerance || std::abs(a.b - b.b) > kChannelTolerance)
                ++differing;
        }
    EXPECT_EQ(differing, 0) << "pixels that differ between the window and the offscreen frame";
    // The marker the click left is on screen too.
    const Color4B marker = screen.at(left + kClickX, top + kClickY);
    EXPECT_EQ(marker.r, scenes::Showcase::kMarkerColor.r);
    EXPECT_EQ(marker.g, scenes::Showcase::kMarkerColor.g);
}

}  // namespace
