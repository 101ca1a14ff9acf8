#pragma once

#include <memory>
#include <string>

#include "ui/TextField.h"

// The text of a form's field outlet; empty when the field is gone.
inline std::string fieldText(const std::weak_ptr<ui::TextField>& field) {
    auto f = field.lock();
    return f ? f->text() : std::string();
}
