// ChangeUserNameDialog: lets the player choose the name other players see. The name is typed on
// the soft keyboard into one field of at most 14 bytes; on submit it is lower-cased and checked
// (no forbidden word anywhere in it, then only ASCII letters and digits), each refusal showing its
// notice and keeping the dialog open. An accepted name is saved with its cloud copy and announced.
// Submitting with nothing typed keeps the current name.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "core/VDialog.h"
#include "engine/input/TextFieldDelegate.h"

namespace engine {
class Sprite;
class TextField;
}  // namespace engine

class ChangeUserNameDialog : public VDialog, public engine::TextFieldDelegate {
public:
    static constexpr int kSubmitTag = 1;
    static constexpr int kInputTag = 2;
    static constexpr std::size_t kMaxNameBytes = 14;
    static constexpr const char* kBadNotice = "name_input_bad.png";
    static constexpr const char* kInvalidNotice = "name_input_validation.png";
    static constexpr const char* kNoticeName = "notice";

    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static ChangeUserNameDialog* createDialog(engine::LayerColor* overlay);

    void onClick(engine::Node* node) override;
    void dismiss() override { hide(); }
    void onExit() override;

    bool onTextFieldInsertText(engine::TextField* sender, const char* text,
                               std::size_t length) override;

    // Checks the typed name and saves it when it passes; false when a notice shows instead.
    bool submit();
    engine::TextField* getTextField() const { return field_; }
    // The notice picture showing, or empty.
    const std::string& getNotice() const { return notice_; }

private:
    ChangeUserNameDialog() = default;
    bool build(engine::LayerColor* overlay);
    void showNotice(const char* picture);

    engine::TextField* field_ = nullptr;
    engine::Sprite* noticePicture_ = nullptr;
    std::string notice_;
};
