#pragma once

// The item dialogs by item kind: the sheet editor opens an item's dialog through here (it
// cannot know the dialog classes). Semios (0 and above) have the semio dialog; text, HTML text,
// photo, clock, countdown-timer, composed-semio, text-bar, QR-code and emoji items have
// theirs; RegisterItemDialog replaces one. A dialog gets the item's number, title, both extra
// infos, the sheet's item-text font and, for a photo, the picture the sheet keeps of it, and
// on OK gives them back.

#include "source/foundation/UUtils.h"
#include "source/foundation/graphics/UOXBitmapInfo.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

struct TItemDialogValues
{
    int Nr = 0;
    QString Title;
    QString ExtraInfo;
    QString ExtraInfoEx;
    TFontData Font;
    // A photo item's kept picture: the sheet's copy in (none for a new item), the dialog's
    // renewed one out, which the sheet takes a copy of.
    std::unique_ptr<TOXBitmapInfo> KeptPicture;
};

using TItemDialogFunction = std::function<bool(QWidget* owner, TItemDialogValues& values)>;

// Replaces the dialog of an item kind (a SEMIONR_ value; 0 stands for every semio); an empty
// function removes it.
void RegisterItemDialog(int kind, TItemDialogFunction dialog);
[[nodiscard]] bool HasItemDialog(int nr);
// Shows the dialog of the item's kind; false when cancelled or when the kind has none.
bool ExecuteItemDialog(QWidget* owner, TItemDialogValues& values);
// The same for an item about to be inserted: a kind whose dialog remembers the user's last
// choice starts from it (a new emoji item opens with the emoji and title chosen last, the
// first one of a run with ":slight_smile:" and "Description").
bool ExecuteNewItemDialog(QWidget* owner, TItemDialogValues& values);
