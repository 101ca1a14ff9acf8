#include "gfx/TextLayout.h"
