/*
 * Appends " 元" and sizes only the amount's UTF-16 units at 26: "12.50" gives 7 units, the run
 * covering 5.
 */
#include "withdraw/MoneyText.h"

#include "base/Text.h"

gfx::AttributedText moneyText(const std::string& amount) {
    gfx::AttributedText text;
    text.text = amount + " 元";
    const std::size_t units = base::utf16Length(text.text);
    gfx::TextRun number;
    number.start = 0;
    number.length = units - 2;
    number.font = gfx::Font::systemFont(26);
    text.runs.push_back(number);
    return text;
}
