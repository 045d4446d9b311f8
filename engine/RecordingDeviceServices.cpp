#include "engine/RecordingDeviceServices.h"

#include "engine/FileUtils.h"
#include "engine/MainThreadQueue.h"

namespace engine {

void RecordingDeviceServices::captureScreen(const std::string& path, CaptureCallback callback) {
    captures.push_back(path);
    const bool succeeds = captureSucceeds;
    performInMainThread([callback, path, succeeds] {
        const bool written = succeeds && FileUtils::getInstance()->writeStringToFile("", path);
        if (callback) callback(written, path);
    });
}

}  // namespace engine
