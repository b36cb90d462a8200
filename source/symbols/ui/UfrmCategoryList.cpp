/*
 * Shows the categories as a tree in a window of its own, opens the selected ones in a semio list
 * and can take semios dropped on a category. ShowCategoryList reuses the open window or makes one,
 * and each show event rebuilds the tree from the keywords. Tree nodes hold just their own part of
 * a name, so FullName puts the path together again for selections and drops. Drag events reach the
 * tree's viewport, where eventFilter handles them and passes the dropped block to DropSemios.
 */
#include "source/symbols/ui/UfrmCategoryList.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/symbols/UCategoryTree.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemioDragDrop.h"
#include "source/symbols/ui/UfrmSemioList.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A QPointer turns null by itself when the window is destroyed, so closing the list needs no
// clearing here and no dangling pointer is handed out.
QPointer<TfrmCategoryList>& OpenList()
{
    static QPointer<TfrmCategoryList> list;
    return list;
}

// A null parent puts the nodes at the top level of the tree; each recursion then passes the new
// item as parent. The tree owns the items, so nothing is deleted here.
void AddNodes(QTreeWidgetItem* parent, QTreeWidget* tree, const std::vector<TCategoryNode>& nodes)
{
    for (const TCategoryNode& node : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent, { node.Text })
                            : new QTreeWidgetItem(tree, { node.Text });
        AddNodes(item, tree, node.Children);
    }
}

// Takes a node before its children and goes on below unselected nodes, so names come in tree
// order. A selected parent does not bring in its unselected children.
void CollectSelected(const QTreeWidgetItem* node, QStringList& names)
{
    if (node->isSelected())
        names << TfrmCategoryList::FullName(node);
    for (int i = 0; i < node->childCount(); ++i)
        CollectSelected(node->child(i), names);
}

bool OffersSemios(const QMimeData* data)
{
    return data && data->hasFormat(QString::fromLatin1(SemioMimeType));
}

} // namespace

TfrmCategoryList::TfrmCategoryList(TKeyWords& keyWords, bool acceptDrops, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , FKeyWords(keyWords)
    , tvCategories(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("frmCategoryList"));
    // Closing deletes the window, so it must be created with new and not on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(_("Category List"));
    ShowCategories
        = [](const QString& categories) { (void)TfrmSemioList::ShowListCategories(categories); };
    TrayMessage = [](const QString&) {};

    tvCategories->setObjectName(QStringLiteral("tvCategories"));
    tvCategories->setHeaderHidden(true);
    tvCategories->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // This setting doubles as the switch that eventFilter reads to decide whether it handles drags
    // at all.
    tvCategories->setAcceptDrops(acceptDrops);
    tvCategories->viewport()->setAcceptDrops(acceptDrops);
    tvCategories->setDragDropMode(
        acceptDrops ? QAbstractItemView::DropOnly : QAbstractItemView::NoDragDrop);
    // In an item view the mouse and drag events go to the viewport, not to the view itself, so the
    // filter has to sit there.
    tvCategories->viewport()->installEventFilter(this);
    // Shows the whole selection, not just the node that was double-clicked.
    connect(
        tvCategories, &QTreeWidget::itemDoubleClicked, this, [this] { ShowSelectedCategories(); });

    auto* btnShow = new QPushButton(_("Show Selected Categories"), this);
    auto* btnClose = new QPushButton(_("Close"), this);
    btnShow->setObjectName(QStringLiteral("btnShowSelectedCategories"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnShow, &QPushButton::clicked, this, [this] { ShowSelectedCategories(); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnShow);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tvCategories);
    layout->addLayout(buttons);
    resize(320, 520);

    FitButtonFonts(*this);
    CreateWdwState(*this, QStringLiteral("TfrmCategoryList"));
    ApplyBiDiMode(*this);
    OpenList() = this;
}

TfrmCategoryList::~TfrmCategoryList() = default;

TfrmCategoryList* TfrmCategoryList::GetOpenList()
{
    return OpenList().data();
}

TfrmCategoryList* TfrmCategoryList::ShowCategoryList(TKeyWords& keyWords, bool acceptDrops)
{
    TfrmCategoryList* list = GetOpenList();
    // An open window is brought forward as it is; keyWords and acceptDrops then have no effect.
    if (!list)
        list = new TfrmCategoryList(keyWords, acceptDrops); // deletes itself on close
    list->show();
    list->raise();
    list->activateWindow();
    return list;
}

void TfrmCategoryList::showEvent(QShowEvent* event)
{
    // Filled before the window appears, so that categories added while it was hidden are seen. The
    // items are new each time, so the selection and the opened branches are lost.
    FillTree();
    QWidget::showEvent(event);
}

void TfrmCategoryList::FillTree()
{
    // Updates are off while filling, so the half-built tree is not painted.
    tvCategories->setUpdatesEnabled(false);
    tvCategories->clear();
    AddNodes(nullptr, tvCategories, BuildCategoryTree(CategoryListNames(FKeyWords)));
    tvCategories->setUpdatesEnabled(true);
}

// Walks up from the node and puts each parent's text in front: "North" under "Europe" under
// "Flags" gives "Flags/Europe/North". The node must not be null.
QString TfrmCategoryList::FullName(const QTreeWidgetItem* node)
{
    QString name = node->text(0);
    for (const QTreeWidgetItem* parent = node->parent(); parent; parent = parent->parent())
        name = parent->text(0) + u'/' + name;
    return name;
}

// The names follow the order of the tree, not the order in which they were selected.
QString TfrmCategoryList::SelectedCategories() const
{
    QStringList names;
    for (int i = 0; i < tvCategories->topLevelItemCount(); ++i)
        CollectSelected(tvCategories->topLevelItem(i), names);
    return CategoryCommaText(names);
}

void TfrmCategoryList::ShowSelectedCategories()
{
    if (ShowCategories)
        ShowCategories(SelectedCategories());
}

bool TfrmCategoryList::DropSemios(QTreeWidgetItem* node, const QByteArray& semioBlock)
{
    // Null when the drop was on the empty space below the nodes.
    if (!node)
        return false;
    const QString category = FullName(node);
    // Only a node whose full path is itself a keyword takes semios.
    if (!FKeyWords.FindKeyword(category))
        return false;
    const IIntegerArrayRef added = AddDroppedSemiosToCategory(FKeyWords, category, semioBlock);
    // The drop counts as handled even when nothing was added; just the message is left out.
    if (added->GetCount() > 0 && TrayMessage)
        TrayMessage(Delphi::Format(QStringLiteral("Added symbols to categorie %s"), { category }));
    return true;
}

bool TfrmCategoryList::eventFilter(QObject* watched, QEvent* event)
{
    // Other widgets, and a tree with drops switched off, get the ordinary handling.
    if (watched != tvCategories->viewport() || !tvCategories->acceptDrops())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        if (OffersSemios(drag->mimeData()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        // True stops the event here, so the tree's own drag handling does not run and undo the
        // answer.
        return true;
    }
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!OffersSemios(drag->mimeData())) {
            drag->ignore();
            return true;
        }
        // The selection follows the pointer to show the target, replacing what the user had
        // selected. Over empty space the last target stays selected.
        if (QTreeWidgetItem* node = tvCategories->itemAt(drag->position().toPoint())) {
            tvCategories->clearSelection();
            node->setSelected(true);
        }
        // Accepted even where there is no node; the drop itself is then refused by DropSemios.
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // The format is checked first, so the block is read and handed on only when the drag
        // carries semios. A refused drop is ignored, which tells the source that nothing was
        // taken.
        if (OffersSemios(drop->mimeData())
            && DropSemios(tvCategories->itemAt(drop->position().toPoint()),
                drop->mimeData()->data(QString::fromLatin1(SemioMimeType))))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}
