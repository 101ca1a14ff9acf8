#pragma once

#include <string>

#include "gfx/TextLayout.h"

// The balance as the withdrawal screens show it: "<amount> 元", the amount in the platform's
// default face at 26 points and the space and 元 in the label's own font.
gfx::AttributedText moneyText(const std::string& amount);
