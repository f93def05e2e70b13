#pragma once
// The graphics subsystem: screen, bitmaps and sprites, lines and boxes, text.
#include "library/graphics/bitmap.h"
#include "library/graphics/screen.h"
