// DesktopDeviceServices: the device services of the desktop build: addresses open in the
// desktop's browser, message boxes are SDL's (logged when there is no display), and the screen
// is captured from the frame the attached SDL backend draws next.
//
// Thread rules: main thread only.
#pragma once

#include "engine/platform/DeviceServices.h"

namespace engine {

class DesktopDeviceServices : public DeviceServices {
public:
    void openURL(const std::string& url) override;
    void showMessageBox(const std::string& message, const std::string& title) override;
    void captureScreen(const std::string& path, CaptureCallback callback) override;
};

}  // namespace engine
