#pragma once

// Registers the application's classes with the toolkit's class registry: the application
// delegate, and the screens, cells and views that layout files name, with their outlets
// and actions. Called once before anything is loaded; calling it again changes nothing.
void registerApplicationClasses();
