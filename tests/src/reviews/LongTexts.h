#pragma once

// Texts of a reply far longer than any screen shows, and the check that a screen shows them
// cut.
#include <string>

#include "base/Text.h"
#include "core/MyTool.h"

namespace longtexts {

// `count` times "长": 100,000 of them are some 300 KB.
inline std::string longText(int count = 100000) {
    std::string text;
    text.reserve(static_cast<std::size_t>(count) * 3);
    for (int i = 0; i < count; ++i) text += "长";
    return text;
}

// A long text as a screen shows it: its first characters, cut to MyTool::kShownTextLength
// UTF-16 units with "…" last.
inline bool isShownCut(const std::string& text) {
    return base::utf16Length(text) == MyTool::kShownTextLength && base::startsWith(text, "长长长") &&
           base::endsWith(text, "…");
}

}  // namespace longtexts
