/*
 * Lets the user pick one sheet from a tree and hands its id and title back through the two
 * functions at the end. FContents holds the candidate sheets, FTree groups them into nodes, and
 * each item of vtSheets keeps a raw pointer to its node. They are therefore emptied in the order
 * view, tree, contents. FillTree rebuilds the nodes and items from the contents, also on each
 * change of the search text. A sheet can have several nodes, one for each tag, so the selection is
 * remembered and restored by sheet id, not by item.
 */
#include "source/sheets/ui/UfrmSemioSheetSelect.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UUtilsStrings.h"
#include "source/foundation/ui/UDialogRunner.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The tree node an item shows.
constexpr int NodeRole = Qt::UserRole + 1;

// The pointer is stored as void* in the item's data, so it holds only as long as the node does:
// FTree must not be cleared while items that will still be read exist. A null item gives null.
TSheetTreeNode* NodeOf(const QTreeWidgetItem* item)
{
    return item ? static_cast<TSheetTreeNode*>(item->data(0, NodeRole).value<void*>()) : nullptr;
}

} // namespace

TfrmSemioSheetSelect::TfrmSemioSheetSelect(TSheetSelectContext context, QWidget* parent)
    : QDialog(parent)
    , FTree(std::move(context))
{
    setObjectName(QStringLiteral("frmSemioSheetSelect"));
    setWindowTitle(_("Select SemioSheet"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setLayoutDirection(QApplication::layoutDirection());
    resize(420, 520);
    BuildControls();
}

TfrmSemioSheetSelect::~TfrmSemioSheetSelect()
{
    // The items point at the nodes and the nodes at the contents: the view goes first.
    vtSheets->clear();
}

void TfrmSemioSheetSelect::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    vtSheets = new QTreeWidget(this);
    vtSheets->setObjectName(QStringLiteral("vtSheets"));
    vtSheets->setHeaderHidden(true);
    vtSheets->setColumnCount(1);
    vtSheets->setSelectionBehavior(QAbstractItemView::SelectRows);
    vtSheets->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(vtSheets, 1);

    auto* bottom = new QHBoxLayout;
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setPlaceholderText(_("Search..."));
    bottom->addWidget(edtSearch, 1);
    btnOK = new QPushButton(_("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    // OK stays off until SelectionChanged finds a selected sheet.
    btnOK->setEnabled(false);
    btnCancel = new QPushButton(_("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    layout->addLayout(bottom);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edtSearch, &QLineEdit::textChanged, this, [this] { FillTree(); });
    connect(vtSheets, &QTreeWidget::itemSelectionChanged, this,
        &TfrmSemioSheetSelect::SelectionChanged);
    connect(vtSheets, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem* item, int) { ItemDoubleClicked(item); });
}

void TfrmSemioSheetSelect::LoadContents(TDB_Storage& storage, TLookupSemioContents contents)
{
    // The same order as in the destructor: items first, then the nodes they point at, then the
    // sheets the nodes refer to.
    vtSheets->clear();
    FTree.Clear();
    FContents.Clear();
    // The callback is optional; without one the logon name passed on is empty.
    const auto& login = SheetServices().SearchWindowsLoginUser;
    LoadSheetContents(FContents, storage, contents, login ? login() : QString());
    // The caption names what is chosen.
    if (contents == TLookupSemioContents { luPageTemplates })
        setWindowTitle(_("Select Page Layout"));
    else if (contents == TLookupSemioContents { luSemioPage })
        setWindowTitle(_("Select Semio Page"));
    else
        setWindowTitle(_("Select SemioSheet"));
    FillTree();
}

void TfrmSemioSheetSelect::ShowSheets(const QList<TSheetBase*>& sheets)
{
    vtSheets->clear();
    FTree.Clear();
    FContents.Clear();
    // Null entries in the list are skipped, so callers need not filter them.
    for (TSheetBase* sheet : sheets)
        if (sheet)
            FContents.AddShown(sheet->Title(), *sheet);
    FContents.Sort();
    setWindowTitle(_("Select SemioSheet"));
    FillTree();
}

void TfrmSemioSheetSelect::FillTree()
{
    // Must run before the view is cleared, as the selected sheet is reached through its item. When
    // nothing is selected the old id stays, so a sheet hidden by one search text is selected again
    // once a later text lets it through.
    if (TSheetBase* sheet = SelectedSheet())
        FOldSelected = sheet->ID();
    const TSheetSelectContext& context = FTree.Context();
    {
        // Clearing would otherwise run SelectionChanged in the middle of the rebuild; it is called
        // once the new items are in place.
        const QSignalBlocker block(vtSheets);
        vtSheets->clear();
    }
    FTree.Clear();
    // The logged-in user's node is always there, also when none of the user's sheets match.
    const TGuoidString me = FHideTags ? EmptyGuoid : context.LoggedinUserID;
    (void)FindOrAddSheetGroupNode(FTree, me, context.CurrentLogin, QString());
    const QString search = edtSearch->text();
    // PosNoCase gives 0 when the search text does not occur in the key, and such sheets are left
    // out. An empty search text keeps them all.
    for (int i = 0; i < FContents.Count(); ++i) {
        if (!search.isEmpty() && PosNoCase(search, FContents.Key(i)) == 0)
            continue;
        TSheetBase& sheet = FContents.Sheet(i);
        // With tags hidden the single empty tag gives each sheet exactly one node. Otherwise a
        // sheet with the tags A and B is added twice, once under each group.
        const QStringList tags = FHideTags ? QStringList { QString() } : SplitTags(sheet.Tags());
        // Has to follow the same rule as the id of the logged-in user's node above, which is also
        // EmptyGuoid while tags are hidden; otherwise that user's sheets would look for another
        // group.
        const TGuoidString owner = FHideTags ? EmptyGuoid : sheet.USERID();
        for (const QString& tag : tags)
            FTree.AddSheet(
                FindOrAddSheetGroupNode(FTree, owner, sheet.WindowsLoginUser(), tag), sheet);
    }
    // Sorting and expanding come before AddItems, which copies the order and the expanded state of
    // the nodes only once.
    FTree.Sort();
    ExpandSheetGroupNode(FTree, me, context.CurrentLogin, QString());
    {
        const QSignalBlocker block(vtSheets);
        AddItems(vtSheets->invisibleRootItem(), FTree.Root());
    }
    SetSelected(FOldSelected);
    SelectionChanged();
}

// Mirrors the children of node below parent, depth first. The item is created with its parent, so
// it already belongs to the tree widget when setExpanded is called; on an item outside a view that
// call has no effect.
void TfrmSemioSheetSelect::AddItems(QTreeWidgetItem* parent, TSheetTreeNode& node)
{
    for (int i = 0; i < node.ChildCount(); ++i) {
        TSheetTreeNode& child = node.Child(i);
        auto* item = new QTreeWidgetItem(parent);
        item->setText(0, SheetTreeGetText(FTree, child, 0));
        item->setData(0, NodeRole, QVariant::fromValue(static_cast<void*>(&child)));
        AddItems(item, child);
        item->setExpanded(child.Expanded());
    }
}

// Null for group nodes as well as for no item, which is how the callers tell a choosable row from
// a heading.
TSheetBase* TfrmSemioSheetSelect::SheetOf(const QTreeWidgetItem* item) const
{
    const TSheetTreeNode* node = NodeOf(item);
    return node && node->Kind() == TSheetTreeNodeKind::Sheet ? node->Sheet() : nullptr;
}

TSheetBase* TfrmSemioSheetSelect::SelectedSheet() const
{
    // SetSelected can leave several rows selected, all of the same sheet. The current row wins if
    // it is selected; else the first selected row decides.
    QTreeWidgetItem* current = vtSheets->currentItem();
    if (current && current->isSelected())
        return SheetOf(current);
    const QList<QTreeWidgetItem*> selected = vtSheets->selectedItems();
    return selected.isEmpty() ? nullptr : SheetOf(selected.constFirst());
}

TGuoidString TfrmSemioSheetSelect::Selected() const
{
    const TSheetBase* sheet = SelectedSheet();
    return sheet ? sheet->ID() : EmptyGuoid;
}

QString TfrmSemioSheetSelect::SelectedTitle() const
{
    const TSheetBase* sheet = SelectedSheet();
    return sheet ? sheet->Title() : QString();
}

// An empty or unknown id finds no items, so the selection is just cleared and OK is turned off.
void TfrmSemioSheetSelect::SetSelected(const TGuoidString& id)
{
    std::vector<QTreeWidgetItem*> items;
    if (id != EmptyGuoid)
        for (QTreeWidgetItemIterator it(vtSheets); *it; ++it)
            if (const TSheetBase* sheet = SheetOf(*it); sheet && sheet->ID() == id)
                items.push_back(*it);
    {
        // Without the block SelectionChanged would run for each row that is selected or deselected
        // below.
        const QSignalBlocker block(vtSheets);
        // Scrolling opens the collapsed groups above the sheet first; then it is selected.
        if (!items.empty()) {
            vtSheets->scrollToItem(items.front());
            // NoUpdate moves only the current row; which rows are selected is settled by the lines
            // that follow.
            vtSheets->setCurrentItem(items.front(), 0, QItemSelectionModel::NoUpdate);
        }
        vtSheets->clearSelection();
        // Single selection mode limits what the user can do with mouse and keys, not setSelected,
        // so all the nodes of the sheet can be marked together.
        for (QTreeWidgetItem* item : items)
            item->setSelected(true);
    }
    SelectionChanged();
}

void TfrmSemioSheetSelect::SelectionChanged()
{
    // The titles of the selected sheet stand out in bold.
    for (QTreeWidgetItemIterator it(vtSheets); *it; ++it) {
        if (!SheetOf(*it))
            continue;
        QFont font = (*it)->font(0);
        // The font is set only on rows whose state changed, which spares the others an update.
        if (font.bold() != (*it)->isSelected()) {
            font.setBold((*it)->isSelected());
            (*it)->setFont(0, font);
        }
    }
    btnOK->setEnabled(SelectedSheet() != nullptr);
}

void TfrmSemioSheetSelect::ItemDoubleClicked(QTreeWidgetItem* item)
{
    // A double click on a group leaves the dialog open.
    if (SheetOf(item))
        accept();
}

namespace {

// Selects the sheet id (or title) names in the filled dialog, shows it and gives back the
// chosen sheet; false when nothing was chosen.
bool RunSheetSelectDialog(TfrmSemioSheetSelect& dialog, TGuoidString& id, QString& title)
{
    // The lookup works on copies, because the caller's id and title must stay untouched unless the
    // user confirms a sheet.
    TGuoidString foundID = id;
    QString foundTitle = title;
    (void)FindSheetInList(foundID, foundTitle, dialog.Contents().Sheets());
    dialog.SetSelected(foundID);
    // Accepting is not enough: an empty id means that no sheet node was selected.
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.Selected() == EmptyGuoid)
        return false;
    id = dialog.Selected();
    title = dialog.SelectedTitle();
    return true;
}

} // namespace

bool ShowSheetSelectDialog(TGuoidString& id, QString& title, TLookupSemioContents contents)
{
    TDB_Storage* storage = ProgramSheetStorage();
    if (!storage)
        return false;
    TfrmSemioSheetSelect dialog(
        TSheetSelectContext::FromProgram(storage), QApplication::activeWindow());
    // Must come before LoadContents, which fills the tree and reads the flag while doing so.
    dialog.SetHideTags(contents == TLookupSemioContents { luPageTemplates });
    dialog.LoadContents(*storage, contents);
    return RunSheetSelectDialog(dialog, id, title);
}

bool ShowOpenSheetSelectDialog(TGuoidString& id, QString& title, const QList<TSheetBase*>& sheets)
{
    TfrmSemioSheetSelect dialog(
        TSheetSelectContext::FromProgram(ProgramSheetStorage()), QApplication::activeWindow());
    // The sheets come from the caller, so nothing is loaded from the storage here.
    dialog.ShowSheets(sheets);
    return RunSheetSelectDialog(dialog, id, title);
}
