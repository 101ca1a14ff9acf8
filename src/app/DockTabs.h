#pragma once

#include <vector>

#include "shell/DockTab.h"

// The application's five tabs in dock order: verification, reviews, management,
// withdrawals, More.
std::vector<DockTab> dockTabs();
