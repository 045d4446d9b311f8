// RecordingDeviceServices: the device services of tests. It keeps every request, opens and shows
// nothing, and completes each capture in the next frame with the outcome the test chose (written
// as an empty file when it succeeds, so the game finds a file where it expects one).
//
// Thread rules: main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/DeviceServices.h"

namespace engine {

class RecordingDeviceServices : public DeviceServices {
public:
    void openURL(const std::string& url) override { urls.push_back(url); }
    void showMessageBox(const std::string& message, const std::string& title) override {
        messageBoxes.emplace_back(title, message);
    }
    void captureScreen(const std::string& path, CaptureCallback callback) override;

    std::vector<std::string> urls;
    // (title, message)
    std::vector<std::pair<std::string, std::string>> messageBoxes;
    std::vector<std::string> captures;
    bool captureSucceeds = true;
};

}  // namespace engine
