#pragma once

#include <string>

// Text helpers of the number pad.
class StringPradel {
public:
    StringPradel() = delete;
    // The text without its last character.
    static std::string deleteCharacters(const std::string& text);
};
