/*
 * Edits a list of border presets that enters and leaves as JSON: the administrator page loads and
 * stores the whole list, while the picking dialog hands back a single preset. The entry methods
 * supply the shared list frame with names, icons and changes for its rows. FSelected, a preset's
 * JSON, ties the parts together: it is looked up when the frame is shown, serves as the pattern
 * for a new preset and is the answer when no row is selected.
 */
#include "source/sheets/ui/settings/UfrmSettingsItemListBorders.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"
#include "source/sheets/ui/settings/UFrameSettingsUserBorder.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Light presets are drawn on black, dark ones on white.
TColor32 ContrastColor(TColor32 color)
{
    // One strong channel is enough to count as light: pure red (255, 0, 0) gets black behind it,
    // while a grey of exactly 192 in each channel gets white.
    return RedComponent(color) > 192 || GreenComponent(color) > 192 || BlueComponent(color) > 192
        ? clBlack32
        : clWhite32;
}

} // namespace

TFrameSettingsAdminItemListBorders::TFrameSettingsAdminItemListBorders(QWidget* parent)
    : TFrameSettingsAdminItemList(parent)
{
    setObjectName(u"FrameSettingsAdminItemListBorders"_s);
    List()->setObjectName(u"lbItemListBorders"_s);
    SetRowHeight(75);
}

void TFrameSettingsAdminItemListBorders::SettingsToForm(TSettingsAdmin& settings)
{
    SetItemListBordersJsonString(settings.GetItemListBorders());
}

void TFrameSettingsAdminItemListBorders::FormToSettings(TSettingsAdmin& settings)
{
    settings.SetItemListBorders(ItemListBordersJsonString());
}

void TFrameSettingsAdminItemListBorders::ShowFrame()
{
    // The whole JSON is compared, so a preset that has since changed in name, width or colour no
    // longer matches. The first of several equal presets wins, and without a match no row is
    // selected.
    for (int i = 0; i < Count(); ++i)
        if (FItemListBorders.Item(i).AsJsonString() == FSelected) {
            SelectIndex(i);
            return;
        }
    SelectIndex(-1);
}

QString TFrameSettingsAdminItemListBorders::Selected() const
{
    const int index = SelectedIndex();
    return index < 0 ? FSelected : FItemListBorders.Item(index).AsJsonString();
}

void TFrameSettingsAdminItemListBorders::SetItemListBordersJsonString(const QString& json)
{
    FItemListBorders.SetAsJsonString(json);
    Refresh();
}

QString TFrameSettingsAdminItemListBorders::EntryName(int index) const
{
    return FItemListBorders.Item(index).Name();
}

QIcon TFrameSettingsAdminItemListBorders::EntryIcon(int index, QSize size) const
{
    const TItemListBorder& border = FItemListBorders.Item(index);
    // The preview is 2 pixels smaller each way than the icon asked for: 60 by 60 gives 58 by 58.
    const std::unique_ptr<TBitmap32> preview
        = border.CreatePreview(size - QSize(2, 2), ContrastColor(border.Color()), clWhite32);
    return QIcon(QPixmap::fromImage(preview->Image()));
}

bool TFrameSettingsAdminItemListBorders::AddEntry()
{
    TItemListBorder border;
    // A new preset starts with the values of the preselected one, if there is one, and only its
    // name is replaced.
    if (!FSelected.isEmpty())
        border.SetAsJsonString(FSelected);
    border.SetName(_("New Border"));
    if (!EditPreset(border))
        return false;
    // Added only after the dialog was accepted, so cancelling leaves no unfinished entry in the
    // list.
    FItemListBorders.Add().SetAsJsonString(border.AsJsonString());
    return true;
}

bool TFrameSettingsAdminItemListBorders::EditEntry(int index)
{
    // Item gives the list's own entry, so an accepted change is in the list at once.
    return EditPreset(FItemListBorders.Item(index));
}

bool TFrameSettingsAdminItemListBorders::EditPreset(TItemListBorder& border)
{
    // The dialog works on these local values, and the preset is written only after it was
    // accepted; cancelling leaves every field as it was.
    QString name = border.Name();
    int width = border.Width();
    int round = border.Round();
    TSemioItemBorderStyle style = border.Style();
    TColor32 color = border.Color();
    if (!EditBorderSettings(window(), name, width, round, style, color))
        return false;
    border.SetName(name);
    border.SetWidth(width);
    border.SetRound(round);
    border.SetStyle(style);
    border.SetColor(color);
    return true;
}

// The base class is handed the new frame, and findChild then fetches it back with its full type.
// This relies on the frame being a child of the dialog by the time the base constructor returns.
TfrmSettingsItemListBorders::TfrmSettingsItemListBorders(QWidget* parent)
    : TfrmSettingsItemList(parent, new TFrameSettingsAdminItemListBorders)
    , FrameSettingsAdminItemListBorders1(findChild<TFrameSettingsAdminItemListBorders*>())
{
    setObjectName(u"frmSettingsItemListBorders"_s);
    setWindowTitle(_("Borders List"));
    // Gives the frame a way to close the dialog as accepted.
    FrameSettingsAdminItemListBorders1->InitFrame([this] { done(QDialog::Accepted); });
}

bool SelectItemListBorder(QWidget* owner, QString& json, bool allowEdit)
{
    TfrmSettingsItemListBorders dialog(owner);
    // Both values are set before the dialog runs, because ShowFrame looks for the preselected
    // JSON.
    dialog.Frame().SetSelected(json);
    dialog.Frame().SetAllowEdit(allowEdit);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    // With no row selected this is the JSON that was passed in, so the caller's value stays the
    // same even after OK.
    json = dialog.Frame().Selected();
    return true;
}
