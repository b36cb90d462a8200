#pragma once

// Fills a semio picture's background from the fill points kept for the semio. Apart from the
// item rendering so that the store's view types stay out of the units that use sheet items
// (both name a border type).

#include "platform/graphics/Bitmap32.h"
#include "platform/graphics/Color32.h"

#include <cstdint>

// Flood-fills from each fill point of the semio within its tolerance.
void FillSemioBackground(std::int32_t nr, TBitmap32& bitmap, TColor32 color);
