// ImeDelegate: a text input that the soft keyboard types into (text fields, edit boxes). The
// keyboard attaches to one delegate at a time.
//
// Thread rules: main thread only.
#pragma once

#include <string>

namespace engine {

class ImeDelegate {
public:
    virtual ~ImeDelegate() = default;
    // Whether the input accepts the keyboard now / lets it go now.
    virtual bool canAttachWithIME() { return true; }
    virtual bool canDetachWithIME() { return true; }
    virtual void didAttachWithIME() {}
    virtual void didDetachWithIME() {}
    // Text typed (a line feed for the return key).
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
};

}  // namespace engine
