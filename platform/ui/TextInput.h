#pragma once

#include <memory>
#include <string>

#include "ui/Keyboard.h"

namespace ui {

class View;

// A view that takes typed text while it is first responder (text fields, text views).
// A host types into the window's first responder through this.
class TextInput {
public:
    virtual ~TextInput() = default;
    // Inserts at the caret (replacing a selection), as typing does.
    virtual void insertText(const std::string& text) = 0;
    // Deletes the character before the caret, as the delete key does.
    virtual void deleteBackward() = 0;
    virtual bool hasText() const = 0;
    // The view shown in place of the system keyboard; null: the system keyboard. An empty
    // view (zero size) shows no keyboard at all.
    virtual std::shared_ptr<View> inputView() const = 0;
    virtual KeyboardType keyboardType() const { return KeyboardType::Default; }
};

}  // namespace ui
