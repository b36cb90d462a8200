#pragma once

// "Colors List": picks one colour of the administrator's named colours (the administrator
// setting ItemListColors) without editing the list. The entry with the given colour is
// preselected; on OK the colour of the chosen entry is written back. Cancel, or OK without an
// entry (an empty list), leaves the colour unchanged and answers false.

#include "platform/graphics/Color32.h"

#include <QString>

class QWidget;

[[nodiscard]] bool SelectItemListColor(QWidget* owner, TColor32& color);
// The same over a list given as its JSON text.
[[nodiscard]] bool SelectItemListColor(QWidget* owner, const QString& listJson, TColor32& color);
