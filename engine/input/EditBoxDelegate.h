// EditBoxDelegate: what a screen hears from an EditBox: editing began and ended, the text
// changed, the return key was pressed.
//
// Thread rules: main thread only.
#pragma once

#include <string>

namespace engine {

class EditBox;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* editBox) {}
    virtual void editBoxEditingDidEnd(EditBox* editBox) {}
    virtual void editBoxTextChanged(EditBox* editBox, const std::string& text) {}
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

}  // namespace engine
