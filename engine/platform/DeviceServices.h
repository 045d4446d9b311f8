// DeviceServices: what the game asks of the device besides drawing and sound: open an address
// outside the game, show a native message box, capture the screen to a file. Device forwards to
// the installed services: the desktop ones, or a recording stand-in in tests.
//
// Thread rules: main thread only.
#pragma once

#include <functional>
#include <string>

namespace engine {

class DeviceServices {
public:
    // Called once with whether the file was written and its full path.
    using CaptureCallback = std::function<void(bool succeeded, const std::string& path)>;

    virtual ~DeviceServices() = default;
    virtual void openURL(const std::string& url) = 0;
    virtual void showMessageBox(const std::string& message, const std::string& title) = 0;
    // path is the full path; the callback follows the next drawn frame.
    virtual void captureScreen(const std::string& path, CaptureCallback callback) = 0;
};

}  // namespace engine
