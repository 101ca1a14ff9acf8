#pragma once

#include <string>

#include "ui/TextAlignment.h"

namespace ui {

class TextView;

// What a text view's delegate may answer, one small interface per optional call.

class TextViewShouldChangeText {
public:
    virtual ~TextViewShouldChangeText() = default;
    virtual bool textViewShouldChangeTextInRange(TextView* textView, Range range, const std::string& replacement) = 0;
};

class TextViewDidChange {
public:
    virtual ~TextViewDidChange() = default;
    virtual void textViewDidChange(TextView* textView) = 0;
};

}  // namespace ui
