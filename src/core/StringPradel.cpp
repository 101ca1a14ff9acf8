/*
 * Returns the text with its last character removed, through base::dropLastCharacter.
 */
#include "core/StringPradel.h"

#include "base/Text.h"

std::string StringPradel::deleteCharacters(const std::string& text) { return base::dropLastCharacter(text); }
