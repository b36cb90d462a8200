/*
 * Runs a list of presets whose entries live in a derived frame, and the dialog in which a user
 * picks one of them. A button handler reads the selected row, has the derived class change its
 * entries, rebuilds the list widget and then restores a selection. The widget is only a view: row
 * and entry share one index, and Count comes from the entries. The dialog loads the frame when
 * shown and reads its selection to decide whether OK is possible.
 */
#include "source/sheets/ui/settings/UFrameSettingsAdminItemList.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrameSettingsAdminItemList::TFrameSettingsAdminItemList(QWidget* parent)
    : TFrameSettings(parent)
    , FList(new QListWidget(this))
{
    FList->setObjectName(u"lbItemList"_s);
    btnAdd = new QPushButton(_("Add"), this);
    btnAdd->setObjectName(u"btnAdd"_s);
    btnDelete = new QPushButton(_("Delete"), this);
    btnDelete->setObjectName(u"btnDelete"_s);
    btnEdit = new QPushButton(_("Edit"), this);
    btnEdit->setObjectName(u"btnEdit"_s);
    btnUpAll = MakeMoveButton(this, u"btnUpAll"_s, u"OXPNG_GO_TOP"_s, Qt::UpArrow);
    btnUp = MakeMoveButton(this, u"btnUp"_s, u"OXPNG_GO_UP"_s, Qt::UpArrow);
    btnDown = MakeMoveButton(this, u"btnDown"_s, u"OXPNG_GO_DOWN"_s, Qt::DownArrow);
    btnDownAll = MakeMoveButton(this, u"btnDownAll"_s, u"OXPNG_GO_BOTTOM"_s, Qt::DownArrow);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnEdit);
    buttons->addWidget(btnDelete);
    auto* arrows = new QHBoxLayout;
    for (QToolButton* arrow : { btnUpAll, btnUp, btnDown, btnDownAll })
        arrows->addWidget(arrow);
    buttons->addLayout(arrows);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(FList, 1);
    layout->addLayout(buttons);
    FList->setMinimumHeight(ScaleToDpi(150));

    connect(btnAdd, &QPushButton::clicked, this, [this] { Add(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { Edit(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { Delete(); });
    connect(btnUpAll, &QToolButton::clicked, this, [this] { Move(0); });
    // Without a selection SelectedIndex is -1, so Up asks for -2 and Down for 0; Move ignores both
    // because it checks the source row as well as the target.
    connect(btnUp, &QToolButton::clicked, this, [this] { Move(SelectedIndex() - 1); });
    connect(btnDown, &QToolButton::clicked, this, [this] { Move(SelectedIndex() + 1); });
    connect(btnDownAll, &QToolButton::clicked, this, [this] { Move(Count() - 1); });
    connect(FList, &QListWidget::itemDoubleClicked, this, [this] { DoubleClicked(); });
    connect(FList, &QListWidget::currentRowChanged, this, [this] { SetEnables(); });
}

// The row height must be set before this call, since the widget's icon size is taken from it here,
// while Refresh uses it again for the size of the pictures.
void TFrameSettingsAdminItemList::InitFrame(std::function<void()> dblClickEvent)
{
    FOnDblClick = std::move(dblClickEvent);
    FList->setIconSize(QSize(ScaleToDpi(FRowHeight), ScaleToDpi(FRowHeight)));
}

void TFrameSettingsAdminItemList::SetEnables()
{
    const int index = SelectedIndex();
    btnUpAll->setEnabled(index > 0);
    btnUp->setEnabled(index > 0);
    // With three entries and row 2 selected, 2 < 2 fails, so both downward buttons go off while
    // the upward ones stay on.
    btnDown->setEnabled(index >= 0 && index < Count() - 1);
    btnDownAll->setEnabled(index >= 0 && index < Count() - 1);
    btnEdit->setEnabled(index >= 0);
    btnDelete->setEnabled(index >= 0);
}

bool TFrameSettingsAdminItemList::HasValidSelection() const
{
    return SelectedIndex() >= 0;
}

// Besides hiding the buttons, the flag turns a double click from editing into the stored callback
// and keeps the dialog's OK from writing the list.
void TFrameSettingsAdminItemList::SetAllowEdit(bool value)
{
    FAllowEdit = value;
    for (QWidget* button : std::initializer_list<QWidget*> {
             btnAdd, btnDelete, btnEdit, btnUpAll, btnUp, btnDown, btnDownAll })
        button->setVisible(value);
}

// A list widget can have a current row that is not selected, so both are required. The comparison
// with Count covers the time when the entries have changed but the widget has not been rebuilt.
int TFrameSettingsAdminItemList::SelectedIndex() const
{
    const int row = FList->currentRow();
    return row >= 0 && row < Count() && FList->currentItem() && FList->currentItem()->isSelected()
        ? row
        : -1;
}

void TFrameSettingsAdminItemList::SelectIndex(int index)
{
    if (index >= 0 && index < FList->count())
        FList->setCurrentRow(index);
    else
        FList->setCurrentRow(-1);
    // Setting the row that is already current emits no signal, so the buttons are updated here
    // directly.
    SetEnables();
}

void TFrameSettingsAdminItemList::Add()
{
    const int selected = SelectedIndex();
    if (AddEntry()) {
        Refresh();
        // A new entry is appended, so the old index still means the same entry; -1 leaves nothing
        // selected.
        SelectIndex(selected);
    }
}

void TFrameSettingsAdminItemList::Edit()
{
    const int index = SelectedIndex();
    if (index >= 0 && EditEntry(index)) {
        Refresh();
        SelectIndex(index);
    }
}

void TFrameSettingsAdminItemList::Delete()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    DeleteEntry(index);
    Refresh();
    // The selection moves to the entry that took the deleted one's place, or to the new last one:
    // deleting row 2 of three gives min(2, 1) = 1, and deleting the sole entry gives min(0, -1) =
    // -1, which clears it.
    SelectIndex(std::min(index, Count() - 1));
}

void TFrameSettingsAdminItemList::Move(int to)
{
    const int from = SelectedIndex();
    if (from < 0 || to < 0 || to >= Count() || to == from)
        return;
    // The target is the entry's final index, so MoveEntry must leave it exactly there for the
    // selection to follow it.
    MoveEntry(from, to);
    Refresh();
    SelectIndex(to);
}

void TFrameSettingsAdminItemList::Refresh()
{
    const QSize size(ScaleToDpi(FRowHeight), ScaleToDpi(FRowHeight));
    // Clearing drops the selection, which is why callers read the index beforehand and call
    // SelectIndex afterwards.
    FList->clear();
    for (int i = 0; i < Count(); ++i)
        FList->addItem(new QListWidgetItem(EntryIcon(i, size), EntryName(i)));
    SetEnables();
}

void TFrameSettingsAdminItemList::DoubleClicked()
{
    if (FAllowEdit)
        Edit();
    else if (FOnDblClick)
        FOnDblClick();
}

TfrmSettingsItemList::TfrmSettingsItemList(QWidget* parent, TFrameSettingsAdminItemList* frame)
    : QDialog(parent)
    , FFrame(frame)
{
    auto* layout = new QVBoxLayout(this);
    // The dialog becomes the frame's parent and thereby its owner, so the frame is destroyed
    // together with the dialog.
    frame->setParent(this);
    layout->addWidget(frame);
    layout->addWidget(
        new QLabel(_("This list can be managed in the Administrator Settings"), this));
    AddOkCancelButtons(*this, *layout);
    // The button is looked up by object name, so this has to come after AddOkCancelButtons has
    // created it.
    btnOK = findChild<QPushButton*>(u"btnOk"_s);
    connect(frame->List(), &QListWidget::currentRowChanged, this, [this] { UpdateOk(); });
    ApplyBiDiMode(*this);
}

void TfrmSettingsItemList::UpdateOk()
{
    btnOK->setEnabled(FFrame->HasValidSelection());
}

void TfrmSettingsItemList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FFrame->SettingsToForm(SettingsAdminInstance());
    // The snapshot is taken right after loading, before the user can edit, so that done can tell a
    // changed list from a plain pick.
    FShownJson = FFrame->ListJsonString();
    FFrame->ShowFrame();
    UpdateOk();
}

// Accepting and rejecting both end here. Returning without calling the base method keeps the
// dialog open, which is what happens to an accept without a selection; a cancel passes straight
// through and stores nothing.
void TfrmSettingsItemList::done(int result)
{
    if (result == QDialog::Accepted) {
        if (!FFrame->HasValidSelection())
            return;
        if (FFrame->AllowEdit() && FFrame->ListJsonString() != FShownJson)
            FFrame->FormToSettings(SettingsAdminInstance());
    }
    QDialog::done(result);
}
