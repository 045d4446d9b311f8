// EditBox: a framed text input: a nine-slice background picture (another picture while being
// edited), the text or the placeholder drawn over it, left-aligned and centred vertically. A tap
// on the box opens the soft keyboard for it; typing inserts up to the maximum length (letters;
// 0 for none); the return key ends the editing. The delegate hears each step.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "engine/input/EditBoxDelegate.h"
#include "engine/input/ImeDelegate.h"
#include "engine/input/InputText.h"
#include "engine/ui/Label.h"
#include "engine/ui/NineSliceSprite.h"

namespace engine {

class EditBox : public Node, public ImeDelegate {
public:
    static EditBox* create(const Size& size, const std::string& normalPicture,
                           const std::string& pressedPicture = "");
    ~EditBox() override;

    void setText(const std::string& text);
    const std::string& getText() const { return input_.getText(); }
    void setPlaceHolder(const std::string& placeholder);
    void setFont(const std::string& fontFile, float fontSize);
    void setFontColor(const Color4B& color);
    void setPlaceholderFontColor(const Color4B& color);
    void setMaxLength(std::size_t letters) { input_.setMaxLength(letters); }
    std::size_t getMaxLength() const { return input_.getMaxLength(); }
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    Label* getLabel() const { return label_; }

    // Opens / closes the keyboard for the box, as a tap / the return key would.
    void openKeyboard();
    void closeKeyboard();
    bool isEditing() const;

    void didAttachWithIME() override;
    void didDetachWithIME() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void onEnter() override;
    void onExit() override;

private:
    EditBox() = default;
    void refresh();

    NineSliceSprite* normal_ = nullptr;
    NineSliceSprite* pressed_ = nullptr;
    Label* label_ = nullptr;
    InputText input_;
    EditBoxDelegate* delegate_ = nullptr;
};

}  // namespace engine
