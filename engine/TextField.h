// TextField: a one-line text input drawn as a label: the text, or the placeholder in its own
// colour while the text is empty. attachWithIME opens the soft keyboard for it; typed text is
// inserted up to the maximum length (in letters; 0 for none); a line feed (the return key) is
// never inserted but closes the keyboard. The delegate may refuse any of these.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "engine/input/ImeDelegate.h"
#include "engine/input/InputText.h"
#include "engine/input/TextFieldDelegate.h"
#include "engine/ui/Label.h"

namespace engine {

class TextField : public Node, public ImeDelegate {
public:
    static TextField* create(const std::string& placeholder, const std::string& fontFile,
                             float fontSize);
    ~TextField() override;

    void setString(const std::string& text);
    const std::string& getString() const { return input_.getText(); }
    void setPlaceHolder(const std::string& placeholder);
    const std::string& getPlaceHolder() const { return input_.getPlaceholder(); }
    void setPlaceHolderColor(const Color4B& color);
    void setTextColor(const Color4B& color);
    void setMaxLength(std::size_t letters) { input_.setMaxLength(letters); }
    std::size_t getMaxLength() const { return input_.getMaxLength(); }
    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }
    TextFieldDelegate* getDelegate() const { return delegate_; }
    Label* getLabel() const { return label_; }

    // False when the delegate or the keyboard refuses.
    bool attachWithIME();
    bool detachWithIME();
    bool isAttachedWithIME() const;

    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void onExit() override;

private:
    TextField() = default;
    void refresh();

    Label* label_ = nullptr;
    InputText input_;
    TextFieldDelegate* delegate_ = nullptr;
};

}  // namespace engine
