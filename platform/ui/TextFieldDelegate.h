#pragma once

#include <string>

#include "ui/TextAlignment.h"

namespace ui {

class TextField;

// What a text field's delegate may answer, one small interface per optional call (a delegate
// that does not implement one gets the platform's default).

class TextFieldShouldBeginEditing {
public:
    virtual ~TextFieldShouldBeginEditing() = default;
    virtual bool textFieldShouldBeginEditing(TextField* textField) = 0;
};

class TextFieldDidBeginEditing {
public:
    virtual ~TextFieldDidBeginEditing() = default;
    virtual void textFieldDidBeginEditing(TextField* textField) = 0;
};

class TextFieldShouldEndEditing {
public:
    virtual ~TextFieldShouldEndEditing() = default;
    virtual bool textFieldShouldEndEditing(TextField* textField) = 0;
};

class TextFieldDidEndEditing {
public:
    virtual ~TextFieldDidEndEditing() = default;
    virtual void textFieldDidEndEditing(TextField* textField) = 0;
};

// Asked before typed text replaces `range` (UTF-16) of the field's text. Returning false
// refuses the change; the delegate may set the field's text itself (rewriting the change).
// A change that is allowed goes in at the caret as it is after this returns.
class TextFieldShouldChangeCharacters {
public:
    virtual ~TextFieldShouldChangeCharacters() = default;
    virtual bool textFieldShouldChangeCharactersInRange(TextField* textField, Range range,
                                                        const std::string& replacement) = 0;
};

class TextFieldShouldClear {
public:
    virtual ~TextFieldShouldClear() = default;
    virtual bool textFieldShouldClear(TextField* textField) = 0;
};

class TextFieldShouldReturn {
public:
    virtual ~TextFieldShouldReturn() = default;
    virtual bool textFieldShouldReturn(TextField* textField) = 0;
};

}  // namespace ui
