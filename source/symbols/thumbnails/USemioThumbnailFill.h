#pragma once

// Where a semio's picture without transparency is flood-filled when its thumbnail gets a
// background colour, and with what tolerance (from the process's background records).
// Kept apart from USemioThumbnails.h: the background records and the sheet items each
// declare a type of the same name.

#include <QPoint>

#include <cstdint>
#include <vector>

// GUI thread.
void GetSemioThumbnailFill(
    std::int32_t nr, std::vector<QPoint>& fillLocations, std::int32_t& fillTolerance);
