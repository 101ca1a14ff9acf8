#pragma once

// Registers the management tab's screens and cells with the class registry (see
// registerApplicationClasses()).
void registerManageClasses();
