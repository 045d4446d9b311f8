// TextFieldDelegate: lets a screen watch and veto what happens to a TextField. Each operation
// returns true to refuse: the attach, the detach, the insert or the deletion then does not
// happen. The field calls it before acting, so the delegate sees the text as it was.
//
// Thread rules: main thread only.
#pragma once

#include <cstddef>

namespace engine {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool onTextFieldAttachWithIME(TextField* sender) { return false; }
    virtual bool onTextFieldDetachWithIME(TextField* sender) { return false; }
    virtual bool onTextFieldInsertText(TextField* sender, const char* text, std::size_t length) {
        return false;
    }
    virtual bool onTextFieldDeleteBackward(TextField* sender, const char* deleted,
                                           std::size_t length) {
        return false;
    }
};

}  // namespace engine
