/*
 * Keeps the named colours as an in-memory list that a page shows and edits, and lets a user pick
 * one of them. The list travels as one JSON string: it is parsed when the settings are shown and
 * written back from the same list. A pick runs through SelectItemListColor, which gives the page a
 * colour to look for; ShowFrame turns that colour into a selected row, and Selected reads the
 * row's colour back. Adding and editing share EditItemListColor, which works on copies, so Cancel
 * leaves the list untouched.
 */
#include "source/sheets/ui/settings/UfrmSettingsItemListColors.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Sets the top byte and keeps the other three, so 0x00FF8000 becomes 0xFFFF8000.
TColor32 Opaque(TColor32 color)
{
    return Color32FromRaw(Raw(color) | 0xFF000000u);
}

} // namespace

TFrameSettingsAdminItemListColors::TFrameSettingsAdminItemListColors(QWidget* parent)
    : TFrameSettingsAdminItemList(parent)
{
    setObjectName(u"FrameSettingsAdminItemListColors"_s);
    List()->setObjectName(u"lbItemListColors"_s);
    SetRowHeight(16);
}

void TFrameSettingsAdminItemListColors::SettingsToForm(TSettingsAdmin& settings)
{
    SetItemListColorsJsonString(settings.GetItemListColors());
}

void TFrameSettingsAdminItemListColors::FormToSettings(TSettingsAdmin& settings)
{
    settings.SetItemListColors(ItemListColorsJsonString());
}

void TFrameSettingsAdminItemListColors::ShowFrame()
{
    // The first match wins: when two entries share one colour, the upper one is selected even if
    // the lower one was picked earlier.
    for (int i = 0; i < Count(); ++i)
        if (FItemListColors.Item(i).Color() == FSelected) {
            SelectIndex(i);
            return;
        }
    // No entry has the wanted colour, so no row is selected and Selected gives 0.
    SelectIndex(-1);
}

TColor32 TFrameSettingsAdminItemListColors::Selected() const
{
    const int index = SelectedIndex();
    // Without a selection the index is negative and must not reach Item. An entry may itself hold
    // the value 0, so a caller that has to tell the two apart asks HasValidSelection first.
    return index < 0 ? Color32FromRaw(0) : FItemListColors.Item(index).Color();
}

void TFrameSettingsAdminItemListColors::SetItemListColorsJsonString(const QString& json)
{
    FItemListColors.SetAsJsonString(json);
    // The rows still show the old entries until they are rebuilt from the new list.
    Refresh();
}

QString TFrameSettingsAdminItemListColors::EntryName(int index) const
{
    return FItemListColors.Item(index).Name();
}

QIcon TFrameSettingsAdminItemListColors::EntryIcon(int index, QSize size) const
{
    const TColor32 color = FItemListColors.Item(index).Color();
    QPixmap square(size);
    // A new pixmap has undefined content, so it is filled completely first. The colour is made
    // opaque because an entry with zero alpha would otherwise give an invisible icon.
    square.fill(ToQColor(Opaque(color)));
    QPainter painter(&square);
    // Light colours get a black frame so they stand out from the list's background.
    const bool light
        = RedComponent(color) > 192 || GreenComponent(color) > 192 || BlueComponent(color) > 192;
    // One component above 192 is enough: pure red (255, 0, 0) gets the black frame, the grey (192,
    // 192, 192) does not. A darker colour is framed in itself, which leaves a plain square.
    painter.setPen(light ? Qt::black : ToQColor(Opaque(color)));
    // An outline one pixel wide reaches one pixel past the rectangle's width and height. For a 16
    // by 16 icon the rectangle is therefore 15 by 15, and the frame covers pixels 0 to 15.
    painter.drawRect(square.rect().adjusted(0, 0, -1, -1));
    return QIcon(square);
}

bool TFrameSettingsAdminItemListColors::AddEntry()
{
    QString name = _("New Color");
    // A new entry starts with the colour given to SetSelected, not with that of the current row.
    TColor32 color = FSelected;
    if (!EditItemListColor(window(), name, color))
        return false;
    // The entry is created only after OK, so a cancelled dialog leaves no unnamed row behind.
    TItemListColor& added = FItemListColors.Add();
    added.SetName(name);
    added.SetColor(color);
    return true;
}

bool TFrameSettingsAdminItemListColors::EditEntry(int index)
{
    TItemListColor& entry = FItemListColors.Item(index);
    QString name = entry.Name();
    TColor32 color = entry.Color();
    if (!EditItemListColor(window(), name, color))
        return false;
    entry.SetName(name);
    entry.SetColor(color);
    return true;
}

// The base initialiser creates the page and keeps no pointer of this type, so the page is looked
// up again among the children. The base constructor must have placed it under this dialog by then,
// or the pointer is null and InitFrame fails.
TfrmSettingsItemListColors::TfrmSettingsItemListColors(QWidget* parent)
    : TfrmSettingsItemList(parent, new TFrameSettingsAdminItemListColors)
    , FrameSettingsAdminItemListColors1(findChild<TFrameSettingsAdminItemListColors*>())
{
    setObjectName(u"frmSettingsItemListColors"_s);
    setWindowTitle(_("Colors List"));
    // A double click only selects here.
    FrameSettingsAdminItemListColors1->InitFrame([] {});
}

TfrmSettingsItemListColor::TfrmSettingsItemListColor(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"frmSettingsItemListColor"_s);
    setWindowTitle(_("Color"));
    edtColorName = new QLineEdit(this);
    edtColorName->setObjectName(u"edtColorName"_s);
    pnlColorPicker = new QPushButton(this);
    pnlColorPicker->setObjectName(u"pnlColorPicker"_s);
    pnlColorPicker->setFlat(true);
    // A flat button normally paints no background; filling it makes the palette's Button colour
    // visible, which SetColorColor relies on.
    pnlColorPicker->setAutoFillBackground(true);
    pnlColorPicker->setMinimumSize(ScaleToDpi(60), ScaleToDpi(24));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(_("Color"), this));
    row->addWidget(edtColorName, 1);
    row->addWidget(pnlColorPicker);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    AddOkCancelButtons(*this, *layout);
    connect(pnlColorPicker, &QPushButton::clicked, this, [this] { PickColor(); });
    SetColorColor(clBlack32);
    ApplyBiDiMode(*this);
}

QString TfrmSettingsItemListColor::ColorName() const
{
    return edtColorName->text();
}

void TfrmSettingsItemListColor::SetColorName(const QString& value)
{
    edtColorName->setText(value);
}

void TfrmSettingsItemListColor::SetColorColor(TColor32 value)
{
    // Transparency is dropped here, so even an untouched colour comes back changed after OK:
    // 0x80FF0000 returns as 0xFFFF0000.
    FColor = Opaque(value);
    QPalette palette = pnlColorPicker->palette();
    palette.setColor(QPalette::Button, ToQColor(FColor));
    pnlColorPicker->setPalette(palette);
}

void TfrmSettingsItemListColor::PickColor()
{
    TColor32 color = FColor;
    if (TfrmColor32Picker::Execute(this, color, false, false))
        SetColorColor(color);
}

bool SelectItemListColor(QWidget* owner, TColor32& color, bool allowEdit)
{
    TfrmSettingsItemListColors dialog(owner);
    // SetSelected only stores the colour; the row is chosen in ShowFrame, so this has to precede
    // the opening of the dialog.
    dialog.Frame().SetSelected(color);
    dialog.Frame().SetAllowEdit(allowEdit);
    // OK without a chosen entry (an empty list) leaves the colour as it was.
    if (ExecDialog(dialog) != QDialog::Accepted || !dialog.Frame().HasValidSelection())
        return false;
    color = dialog.Frame().Selected();
    return true;
}

bool EditItemListColor(QWidget* owner, QString& name, TColor32& color)
{
    TfrmSettingsItemListColor dialog(owner);
    dialog.SetColorName(name);
    dialog.SetColorColor(color);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    name = dialog.ColorName();
    color = dialog.ColorColor();
    return true;
}
