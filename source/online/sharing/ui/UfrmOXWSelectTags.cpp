/*
 * Lets the user pick up to MaxTags tags by moving entries between two lists, which are themselves
 * the only store of the tags. Execute fills both lists, runs the dialog and hands the right list
 * back on OK. The arrow buttons, double clicks and drops all end in MoveSelected, which tests the
 * limit for each entry, while typed text goes through AddTyped. The list widgets hold no rules:
 * they ask CanDrop and pass the work to Drop, both set by the dialog's constructor.
 * RemoveDuplicates keeps the lists disjoint and sorted after a refill or a typed tag.
 */
#include "source/online/sharing/ui/UfrmOXWSelectTags.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/online/sharing/UOXWTypes.h"

#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QStringList Texts(const QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts.append(list.item(i)->text());
    return texts;
}

// Clearing deletes the old items together with their selection, so a caller must have read the
// texts it still needs before this runs.
void Fill(QListWidget& list, const QStringList& texts)
{
    list.clear();
    list.addItems(texts);
}

// Tags that differ only in case compare as equal and keep their earlier order: "Bird", "apple",
// "Apple" becomes "apple", "Apple", "Bird".
void SortCaseless(QStringList& texts)
{
    std::stable_sort(texts.begin(), texts.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

} // namespace

// ---- TOXWTagList ------------------------------------------------------------------------------

TOXWTagList::TOXWTagList(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

// A drag from another program has no source widget, so the cast gives null and the drag is
// refused; a drag within the same list is refused too.
void TOXWTagList::dragEnterEvent(QDragEnterEvent* event)
{
    auto* source = qobject_cast<QListWidget*>(event->source());
    if (source && source != this && CanDrop && CanDrop(source))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TOXWTagList::dragMoveEvent(QDragMoveEvent* event)
{
    auto* source = qobject_cast<QListWidget*>(event->source());
    if (source && source != this && CanDrop && CanDrop(source))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Asks CanDrop once more, as this is the last point at which the drop can be refused before
// entries move.
void TOXWTagList::dropEvent(QDropEvent* event)
{
    auto* source = qobject_cast<QListWidget*>(event->source());
    if (!source || source == this || !CanDrop || !CanDrop(source)) {
        event->ignore();
        return;
    }
    // The dialog moves the entries itself; the view must not copy or remove anything.
    event->setDropAction(Qt::IgnoreAction);
    // With IgnoreAction the source view sees no move. After a move it would delete the rows still
    // selected there, including those MoveSelected left behind because the selection was full.
    event->accept();
    if (Drop)
        Drop(source);
}

// ---- TfrmOXWSelectTags ------------------------------------------------------------------------

TfrmOXWSelectTags::TfrmOXWSelectTags(QWidget* parent)
    : QDialog(parent)
    , lbAvailable(new TOXWTagList(this))
    , lbSelected(new TOXWTagList(this))
    , edtNewTag(new QLineEdit(this))
    , btnAdd(new QPushButton(_("Add"), this))
    , btnRight(new QPushButton(QStringLiteral(">>"), this))
    , btnLeft(new QPushButton(QStringLiteral("<<"), this))
{
    setWindowTitle(_("Select Tags"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(_("Available Tags"), this), 0, 0);
    grid->addWidget(new QLabel(_("Selected Tags"), this), 0, 2);
    grid->addWidget(lbAvailable, 1, 0);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(btnRight);
    moves->addWidget(btnLeft);
    moves->addStretch();
    grid->addLayout(moves, 1, 1);
    grid->addWidget(lbSelected, 1, 2);
    auto* add = new QHBoxLayout;
    add->addWidget(edtNewTag);
    add->addWidget(btnAdd);
    grid->addLayout(add, 2, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(_("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(_("Cancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(
        btnRight, &QPushButton::clicked, this, [this] { MoveSelected(*lbAvailable, *lbSelected); });
    connect(
        btnLeft, &QPushButton::clicked, this, [this] { MoveSelected(*lbSelected, *lbAvailable); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddTyped(); });
    connect(edtNewTag, &QLineEdit::returnPressed, this, [this] {
        // The Enter key does not go through the button, so the button's state is tested here to
        // hold both to the same conditions.
        if (btnAdd->isEnabled())
            AddTyped();
    });
    // The list allows several selected entries; clearing the others first makes a double click
    // move just the one hit. MoveSelected may delete the item, so it must not be used afterwards.
    connect(lbAvailable, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        lbAvailable->clearSelection();
        item->setSelected(true);
        MoveSelected(*lbAvailable, *lbSelected);
    });
    connect(lbSelected, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        lbSelected->clearSelection();
        item->setSelected(true);
        MoveSelected(*lbSelected, *lbAvailable);
    });
    // Each list is the target of its own hooks, and the source comes from the drag. One pair of
    // lambdas therefore serves both directions.
    for (TOXWTagList* list : { lbAvailable, lbSelected }) {
        list->CanDrop = [this, list](QListWidget* source) { return AcceptsDrop(source, list); };
        list->Drop = [this, list](QListWidget* source) { MoveSelected(*source, *list); };
        connect(list, &QListWidget::itemSelectionChanged, this, [this] { UpdateEnables(); });
    }
    connect(edtNewTag, &QLineEdit::textChanged, this, [this] { UpdateEnables(); });

    ApplyBiDiMode(*this);
    UpdateEnables();
}

// The caller's selected list is written only on OK; after Cancel it is as it was.
bool TfrmOXWSelectTags::Execute(
    QWidget* parent, const QStringList& available, QStringList& selected)
{
    TfrmOXWSelectTags dialog(parent);
    dialog.SetTagsAvailable(available);
    dialog.SetTagsSelected(selected);
    FitButtonFonts(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    selected = dialog.TagsSelected();
    return true;
}

QStringList TfrmOXWSelectTags::TagsAvailable() const
{
    return Texts(*lbAvailable);
}

QStringList TfrmOXWSelectTags::TagsSelected() const
{
    return Texts(*lbSelected);
}

void TfrmOXWSelectTags::SetTagsAvailable(const QStringList& tags)
{
    Fill(*lbAvailable, tags);
    RemoveDuplicates();
}

// Empty and repeated tags take no place: "a", "", "a", "b" fills two of the six. The comparison is
// case-sensitive, so "Bird" and "bird" count as two tags. Tags that a former selection took out of
// the left list are not put back.
void TfrmOXWSelectTags::SetTagsSelected(const QStringList& tags)
{
    // Never more than the chooser allows, however many the sheet brought.
    QStringList kept;
    for (const QString& tag : tags)
        if (!tag.isEmpty() && !kept.contains(tag) && kept.size() < MaxTags)
            kept.append(tag);
    Fill(*lbSelected, kept);
    RemoveDuplicates();
}

// The selected list wins: with "cat", "Dog", "ant", "dog" on the left and "dog" on the right, the
// left becomes "ant", "cat", "Dog". Repeats within the selected list are not removed here;
// SetTagsSelected and AddTyped keep them out.
void TfrmOXWSelectTags::RemoveDuplicates()
{
    const QStringList selectedTags = TagsSelected();
    QStringList available;
    for (const QString& tag : TagsAvailable())
        if (!selectedTags.contains(tag) && !available.contains(tag))
            available.append(tag);
    QStringList selected = selectedTags;
    SortCaseless(available);
    SortCaseless(selected);
    Fill(*lbAvailable, available);
    Fill(*lbSelected, selected);
    UpdateEnables();
}

bool TfrmOXWSelectTags::Full() const
{
    return lbSelected->count() >= MaxTags;
}

bool TfrmOXWSelectTags::MoveSelected(QListWidget& from, QListWidget& to)
{
    bool moved = false;
    const bool intoSelection = &to == lbSelected;
    // The index advances only past entries that stay, because taking one out moves the next into
    // its place. With four tags selected on the right and three marked on the left, the first two
    // move and the third stays marked.
    for (int i = 0; i < from.count();) {
        QListWidgetItem* item = from.item(i);
        if (!item->isSelected() || (intoSelection && Full())) {
            ++i;
            continue;
        }
        // takeItem gives up ownership, so the old item is deleted here; the target gets a new item
        // with the same text, appended unsorted.
        to.addItem(from.takeItem(i)->text());
        delete item;
        moved = true;
    }
    UpdateEnables();
    return moved;
}

// Comparing the pointers limits drops to this dialog's own two lists. A drop of more entries than
// there is room for is still accepted, and MoveSelected then takes as many as fit.
bool TfrmOXWSelectTags::AcceptsDrop(const QListWidget* source, const QListWidget* target) const
{
    if (target == lbSelected)
        return source == lbAvailable && !Full();
    return target == lbAvailable && source == lbSelected;
}

void TfrmOXWSelectTags::AddTyped()
{
    const QString tag = TOXWTag::MakeValid(edtNewTag->text());
    // Returning before the box is cleared leaves the typed text there to be edited.
    if (tag.isEmpty() || Full())
        return;
    if (!TagsSelected().contains(tag))
        lbSelected->addItem(tag);
    // A tag already selected just empties the box. A new one that also stands on the left is taken
    // off there by RemoveDuplicates, so typing an existing tag amounts to moving it.
    edtNewTag->clear();
    RemoveDuplicates();
}

// Must run after each change of the selections, the typed text or the number of selected tags. The
// limit blocks ">>" and "Add" but not "<<", which makes room.
void TfrmOXWSelectTags::UpdateEnables()
{
    btnRight->setEnabled(!lbAvailable->selectedItems().isEmpty() && !Full());
    btnLeft->setEnabled(!lbSelected->selectedItems().isEmpty());
    btnAdd->setEnabled(TOXWTag::IsValidTag(edtNewTag->text()) && !Full());
}
