#include "gfx/Image.h"
