// Device: the game's entry to the device services (see DeviceServices). Desktop services are
// installed until a test installs its own.
//
// Promises: a capture's callback runs exactly once, on the main thread; a relative file name is
// saved in the writable folder.
//
// Thread rules: main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/DeviceServices.h"

namespace engine {

class Device {
public:
    Device() = delete;

    static void setServices(std::unique_ptr<DeviceServices> services);
    static DeviceServices& getServices();

    static void openURL(const std::string& url);
    static void showMessageBox(const std::string& message, const std::string& title);
    static void captureScreen(DeviceServices::CaptureCallback callback,
                              const std::string& filename);
};

}  // namespace engine
