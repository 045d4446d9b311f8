// Events delivered by the EventDispatcher: touches, keys and named custom events.
#pragma once

#include <string>

#include "engine/base/Types.h"

namespace engine {

// One finger on the screen. Locations are in design points (world space of the running scene).
class Touch {
public:
    Touch(int id, const Vec2& location)
        : id_(id), start_(location), previous_(location), location_(location) {}
    int getId() const { return id_; }
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previous_; }
    const Vec2& getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    void moveTo(const Vec2& location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_;
    Vec2 start_;
    Vec2 previous_;
    Vec2 location_;
};

enum class KeyCode {
    KEY_NONE,
    KEY_BACK,  // the phone's back key; Escape on a desktop
    KEY_ENTER,
    KEY_BACKSPACE,
    KEY_SPACE,
    KEY_A,
    KEY_B,
    KEY_C,
    KEY_D,
    KEY_E,
    KEY_F,
    KEY_G,
    KEY_H,
    KEY_I,
    KEY_J,
    KEY_K,
    KEY_L,
    KEY_M,
    KEY_N,
    KEY_O,
    KEY_P,
    KEY_Q,
    KEY_R,
    KEY_S,
    KEY_T,
    KEY_U,
    KEY_V,
    KEY_W,
    KEY_X,
    KEY_Y,
    KEY_Z,
};

class Event {
public:
    enum class Type { TOUCH, KEYBOARD, CUSTOM };
    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;
    Type getType() const { return type_; }
    // A listener may stop the event from reaching the listeners after it.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    Type type_;
    bool stopped_ = false;
};

class EventCustom : public Event {
public:
    EventCustom(std::string name, std::string data)
        : Event(Type::CUSTOM), name_(std::move(name)), data_(std::move(data)) {}
    const std::string& getEventName() const { return name_; }
    // The text payload the sender attached.
    const std::string& getUserData() const { return data_; }

private:
    std::string name_;
    std::string data_;
};

}  // namespace engine
