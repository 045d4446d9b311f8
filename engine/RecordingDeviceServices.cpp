/*
 * Notes a capture request at once and answers it later from a queued main-thread task.
 */
#include "engine/platform/RecordingDeviceServices.h"

#include "engine/base/MainThreadQueue.h"
#include "engine/storage/FileUtils.h"

namespace engine {

void RecordingDeviceServices::captureScreen(const std::string& path, CaptureCallback callback) {
    captures.push_back(path);
    // Copied now, so changing the flag later leaves this capture alone.
    const bool succeeds = captureSucceeds;
    performInMainThread([callback, path, succeeds] {
        const bool written = succeeds && FileUtils::getInstance()->writeStringToFile("", path);
        if (callback) callback(written, path);
    });
}

}  // namespace engine
