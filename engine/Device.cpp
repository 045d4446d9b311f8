/*
 * Forwards each request to one installed services object, which is created as the desktop kind on
 * first use.
 */
#include "engine/platform/Device.h"

#include "engine/platform/DesktopDeviceServices.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {

std::unique_ptr<DeviceServices>& installed() {
    static std::unique_ptr<DeviceServices> services;
    return services;
}

}  // namespace

// Destroys the previous services, so references from getServices() end here. Installing null
// brings the desktop services back at the next request.
void Device::setServices(std::unique_ptr<DeviceServices> services) {
    installed() = std::move(services);
}

DeviceServices& Device::getServices() {
    if (!installed()) installed() = std::make_unique<DesktopDeviceServices>();
    return *installed();
}

void Device::openURL(const std::string& url) {
    getServices().openURL(url);
}

void Device::showMessageBox(const std::string& message, const std::string& title) {
    getServices().showMessageBox(message, title);
}

void Device::captureScreen(DeviceServices::CaptureCallback callback, const std::string& filename) {
    // The name is resolved to a path here, so the services receive a full destination and need not
    // know the writable folder.
    getServices().captureScreen(FileUtils::getInstance()->writableFilePath(filename),
                                std::move(callback));
}

}  // namespace engine
