#pragma once

// The fill points of a semio's background as the process keeps them, read once in the GUI
// thread so that a worker can flood-fill without touching the records. Apart from the item
// units because the record's view types and the sheet items both name a border type.

#include <QPoint>

#include <cstdint>
#include <vector>

// GUI thread.
void ReadSemioFillPoints(std::int32_t nr, std::vector<QPoint>& locations, std::int32_t& tolerance);
