#include "source/app/USheetTreeModel.h"

#include "source/online/cloud/UNimbaraStatus.h"

#include "platform/i18n/Gettext.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/UWindowsLoginUser.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UStringLogicalComparer.h"
#include "source/sheets/USheetList.h"
#include "source/sheets/USheetListHelper.h"

#include <algorithm>

TSheetTreeModel::TSheetTreeModel(TSheetTreeContext context, QObject* parent)
    : QAbstractItemModel(parent)
    , FContext(std::move(context))
{
    FRoot.Kind = nkUser;
}

TSheetTreeModel::~TSheetTreeModel() = default;

bool TSheetTreeModel::IsLoggedinUser(const TGuoidString& id) const
{
    return FContext.LoggedinUserID && FContext.LoggedinUserID() == id;
}

bool TSheetTreeModel::GroupMode() const
{
    return FContext.GroupMode && FContext.GroupMode();
}

void TSheetTreeModel::Clear()
{
    if (!FLoading)
        beginResetModel();
    // Nodes go before the sheets and owners they refer to.
    FRoot.Children.clear();
    FSheets.clear();
    FUsers.clear();
    if (!FLoading)
        endResetModel();
}

void TSheetTreeModel::BeginLoad()
{
    if (FLoading)
        return;
    beginResetModel();
    FLoading = true;
    Clear();
}

void TSheetTreeModel::EndLoad()
{
    if (!FLoading)
        return;
    FLoading = false;
    endResetModel();
}

// ---- building -------------------------------------------------------------------------------

int TSheetTreeModel::CompareNodes(const TNode& a, const TNode& b) const
{
    if (a.Kind == nkUser && b.Kind == nkUser) {
        const bool ownA = a.User && IsLoggedinUser(a.User->ID());
        const bool ownB = b.User && IsLoggedinUser(b.User->ID());
        if (ownA != ownB)
            return ownA ? -1 : 1;
        return CompareTextLogical(
            a.User ? a.User->Fullname() : QString(), b.User ? b.User->Fullname() : QString());
    }
    if ((a.Kind == nkTag && b.Kind == nkTag)
        || (a.Kind == nkWindowsLoginUser && b.Kind == nkWindowsLoginUser))
        return CompareTextLogical(a.Text, b.Text);
    if (a.Kind == nkTag && b.Kind == nkSheet)
        return -1;
    if (a.Kind == nkSheet && b.Kind == nkTag)
        return 1;
    if (a.Kind == nkSheet && b.Kind == nkSheet)
        return CompareTextLogical(a.Sheet->Title(), b.Sheet->Title());
    return 0;
}

TSheetTreeModel::TNode* TSheetTreeModel::InsertSorted(TNode* parent, std::unique_ptr<TNode> node)
{
    auto& children = parent->Children;
    // After every equal sibling: equal nodes keep the order they came in.
    const auto place = std::upper_bound(children.begin(), children.end(), node,
        [this](const std::unique_ptr<TNode>& n, const std::unique_ptr<TNode>& c) {
            return CompareNodes(*n, *c) < 0;
        });
    const int row = int(place - children.begin());
    node->Parent = parent;
    TNode* raw = node.get();
    if (!FLoading)
        beginInsertRows(IndexOf(parent), row, row);
    children.insert(children.begin() + row, std::move(node));
    if (!FLoading)
        endInsertRows();
    return raw;
}

TSheetTreeModel::TNode* TSheetTreeModel::FindOrAddChild(
    TNode* parent, TNodeKind kind, const QString& text, TOXUserInfo* user)
{
    for (const auto& child : parent->Children)
        if (child->Kind == kind && child->Text == text)
            return child.get();
    auto node = std::make_unique<TNode>();
    node->Kind = kind;
    node->Text = text;
    node->User = user;
    return InsertSorted(parent, std::move(node));
}

TSheetTreeModel::TNode* TSheetTreeModel::FindOrAddSheetGroupNode(
    const TGuoidString& userId, const QString& windowsLoginUser, const QString& tag)
{
    TNode* node = nullptr;
    for (const auto& child : FRoot.Children)
        if (child->Kind == nkUser && child->User && child->User->ID() == userId) {
            node = child.get();
            break;
        }
    if (!node) {
        std::unique_ptr<TOXUserInfo> user
            = FContext.LoadUser ? FContext.LoadUser(userId) : std::unique_ptr<TOXUserInfo>();
        if (user) {
            auto added = std::make_unique<TNode>();
            added->Kind = nkUser;
            added->User = user.get();
            FUsers.push_back(std::move(user));
            node = InsertSorted(&FRoot, std::move(added));
        } else {
            node = &FRoot;
        }
    }
    if (GroupMode()) {
        const QString name
            = windowsLoginUser.isEmpty() ? TWindowsLoginUser::GetNoUsername() : windowsLoginUser;
        node = FindOrAddChild(node, nkWindowsLoginUser, name, nullptr);
    }
    if (!tag.isEmpty())
        node = FindOrAddChild(node, nkTag, tag, nullptr);
    return node;
}

TSheetBase* TSheetTreeModel::AddSheet(std::unique_ptr<TSheetBase> sheet)
{
    if (!sheet)
        return nullptr;
    TSheetBase* raw = sheet.get();
    FSheets.push_back(std::move(sheet));
    for (const QString& tag : SplitTags(raw->Tags())) {
        TNode* group = FindOrAddSheetGroupNode(raw->USERID(), raw->WindowsLoginUser(), tag);
        auto leaf = std::make_unique<TNode>();
        leaf->Kind = nkSheet;
        leaf->Sheet = raw;
        (void)InsertSorted(group, std::move(leaf));
    }
    return raw;
}

void TSheetTreeModel::CollectSheetNodes(
    TNode* node, const TSheetBase* sheet, std::vector<TNode*>& nodes)
{
    for (const auto& child : node->Children) {
        if (child->Kind == nkSheet) {
            if (child->Sheet == sheet)
                nodes.push_back(child.get());
        } else {
            CollectSheetNodes(child.get(), sheet, nodes);
        }
    }
}

void TSheetTreeModel::RemoveNode(TNode* node)
{
    TNode* parent = node->Parent;
    auto& children = parent->Children;
    const auto it = std::find_if(children.begin(), children.end(),
        [node](const std::unique_ptr<TNode>& c) { return c.get() == node; });
    if (it == children.end())
        return;
    const int row = int(it - children.begin());
    if (!FLoading)
        beginRemoveRows(IndexOf(parent), row, row);
    children.erase(it);
    if (!FLoading)
        endRemoveRows();
}

void TSheetTreeModel::RemoveSheet(TSheetBase* sheet)
{
    const auto owned = std::find_if(FSheets.begin(), FSheets.end(),
        [sheet](const std::unique_ptr<TSheetBase>& s) { return s.get() == sheet; });
    if (owned == FSheets.end())
        return;
    std::vector<TNode*> nodes;
    CollectSheetNodes(&FRoot, sheet, nodes);
    for (TNode* node : nodes)
        RemoveNode(node);
    FSheets.erase(owned);
}

void TSheetTreeModel::ReplaceSheet(TSheetBase* oldSheet, std::unique_ptr<TSheetBase> newSheet)
{
    const auto owned = std::find_if(FSheets.begin(), FSheets.end(),
        [oldSheet](const std::unique_ptr<TSheetBase>& s) { return s.get() == oldSheet; });
    if (owned == FSheets.end() || !newSheet)
        return;
    std::vector<TNode*> nodes;
    CollectSheetNodes(&FRoot, oldSheet, nodes);
    for (TNode* node : nodes) {
        node->Sheet = newSheet.get();
        const QModelIndex index = IndexOf(node);
        Q_EMIT dataChanged(index, index.siblingAtColumn(ColumnCount - 1));
    }
    *owned = std::move(newSheet);
}

// ---- lookup ---------------------------------------------------------------------------------

TSheetBase* TSheetTreeModel::FindSheet(const TGuoidString& id) const
{
    for (const auto& sheet : FSheets)
        if (sheet->ID() == id)
            return sheet.get();
    return nullptr;
}

TSheetTreeModel::TNode* TSheetTreeModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<TNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TSheetTreeModel::IndexOf(const TNode* node, int column) const
{
    if (!node || !node->Parent)
        return {};
    const auto& siblings = node->Parent->Children;
    for (std::size_t row = 0; row < siblings.size(); ++row)
        if (siblings[row].get() == node)
            return createIndex(int(row), column, const_cast<TNode*>(node));
    return {};
}

std::vector<TSheetTreeModel::TNode*> TSheetTreeModel::NodesInOrder()
{
    std::vector<TNode*> nodes;
    std::vector<TNode*> stack;
    for (auto it = FRoot.Children.rbegin(); it != FRoot.Children.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        TNode* node = stack.back();
        stack.pop_back();
        nodes.push_back(node);
        for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it)
            stack.push_back(it->get());
    }
    return nodes;
}

QModelIndexList TSheetTreeModel::SheetIndexes(const TGuoidString& id)
{
    QModelIndexList indexes;
    TSheetBase* sheet = FindSheet(id);
    if (!sheet)
        return indexes;
    std::vector<TNode*> nodes;
    CollectSheetNodes(&FRoot, sheet, nodes);
    for (TNode* node : nodes)
        indexes.append(IndexOf(node));
    return indexes;
}

TGuoidString TSheetTreeModel::OwnerIdOf(const TNode* node)
{
    for (; node; node = node->Parent)
        if (node->Kind == nkUser && node->User)
            return node->User->ID();
    return EmptyGuoid;
}

// ---- texts ----------------------------------------------------------------------------------

QString TSheetTreeModel::NodeText(const TNode& node, int column) const
{
    switch (node.Kind) {
    case nkUser: {
        if (column != 0 || !node.User)
            return {};
        QString text = IsLoggedinUser(node.User->ID())
            ? Delphi::Format(_("My semiosheets (%s)"), { node.User->Fullname() })
            : Delphi::Format(_("Semiosheets of %s"), { node.User->Fullname() });
        if (GroupMode()) {
            const QString logon
                = FContext.WindowsLoginUser ? FContext.WindowsLoginUser() : QString();
            text += QStringLiteral("::")
                + (logon.isEmpty() ? TWindowsLoginUser::GetNoUsername() : logon);
        }
        return text;
    }
    case nkWindowsLoginUser:
    case nkTag:
        return column == 0 ? node.Text : QString();
    case nkSheet: {
        TSheetBase& sheet = *node.Sheet;
        if (column == 1)
            return TNimbaraStatus::StatusString(CloudStatusOf(sheet));
        if (column != 0)
            return {};
        return SheetListTitle(sheet);
    }
    }
    return {};
}

TNimbaraStatusType TSheetTreeModel::CloudStatusOf(const TSheetBase& sheet) const
{
    if (!FContext.CloudStatus || !IsLoggedinUser(sheet.USERID()))
        return csUnknown;
    return FContext.CloudStatus(sheet);
}

TSheetTreePicture TSheetTreeModel::NodePicture(const TNode& node) const
{
    switch (node.Kind) {
    case nkUser:
    case nkWindowsLoginUser:
        return TSheetTreePicture::User;
    case nkTag:
        return TSheetTreePicture::None;
    case nkSheet:
        if (node.Sheet->Version() == DBVersionNew)
            return TSheetTreePicture::DocumentNew;
        if (node.Sheet->Version() == DBVersionFileOnly)
            return TSheetTreePicture::DocumentOnDisk;
        switch (CloudStatusOf(*node.Sheet)) {
        case csNotOnline:
            return TSheetTreePicture::CloudNotOnline;
        case csOnlineRemoved:
            return TSheetTreePicture::CloudRemoved;
        case csOnlineNewer:
        case csLocalNewer:
        case csDifferent:
            return TSheetTreePicture::CloudDifferent;
        case csOnlineSame:
            return TSheetTreePicture::CloudSame;
        case csUnknown:
            break;
        }
        return TSheetTreePicture::DocumentSaved;
    }
    return TSheetTreePicture::None;
}

// ---- QAbstractItemModel ---------------------------------------------------------------------

QModelIndex TSheetTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const TNode* node = parent.isValid() ? NodeOf(parent) : &FRoot;
    if (!node || row < 0 || row >= int(node->Children.size()) || column < 0
        || column >= ColumnCount)
        return {};
    return createIndex(row, column, node->Children[std::size_t(row)].get());
}

QModelIndex TSheetTreeModel::parent(const QModelIndex& child) const
{
    const TNode* node = NodeOf(child);
    if (!node || node->Parent == &FRoot)
        return {};
    return IndexOf(node->Parent);
}

int TSheetTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const TNode* node = parent.isValid() ? NodeOf(parent) : &FRoot;
    return node ? int(node->Children.size()) : 0;
}

int TSheetTreeModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

QVariant TSheetTreeModel::data(const QModelIndex& index, int role) const
{
    const TNode* node = NodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return NodeText(*node, index.column());
    case Qt::ToolTipRole: {
        QString hint = NodeText(*node, 0);
        const QString second = NodeText(*node, 1);
        if (!second.isEmpty())
            hint += QStringLiteral(" (") + second + u')';
        return hint;
    }
    case PictureRole:
        return index.column() == 0 ? int(NodePicture(*node)) : int(TSheetTreePicture::None);
    case Qt::DecorationRole:
        if (index.column() != 0 || !FPictures)
            return {};
        return FPictures(NodePicture(*node));
    default:
        return {};
    }
}

QVariant TSheetTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? _("Sheets") : _("Online");
}

Qt::ItemFlags TSheetTreeModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
