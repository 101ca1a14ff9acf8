#include "gfx/Canvas.h"
