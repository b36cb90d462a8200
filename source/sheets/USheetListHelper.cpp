/*
 * Loads stored semiosheets and pages into one sorted list, finds a linked sheet again by its ID or
 * title, and builds and words the tree in which sheets are shown in groups. LoadSheetContents
 * moves sheets and pages out of the storage's records into TSheetContents, which then owns them;
 * lists and tree nodes hold plain sheet pointers, so the sheets must outlive both. A tree path is
 * built from user to logon name to tag, and a level that does not apply is skipped by handing back
 * the node above it. New nodes are appended at the end, so Sort has to run after adding. Sorting
 * and wording both read the tree's TSheetSelectContext.
 */
#include "source/sheets/USheetListHelper.h"

#include "source/sheets/USemioSheetDBStore.h"
#include "source/sheets/USheetDBRecords.h"

#include "platform/i18n/Gettext.h"
#include "source/db/UDB_Interface.h"
#include "source/db/UDB_Storage.h"
#include "source/db/UWindowsLoginUser.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UStringLogicalComparer.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

// ---- TSheetContents ----------------------------------------------------------------------------

void TSheetContents::Add(const QString& key, std::unique_ptr<TSheetBase> sheet)
{
    if (!sheet)
        return;
    TEntry entry;
    entry.Key = key;
    // The plain pointer is taken before the move, because the moved-from unique_ptr is null
    // afterwards.
    entry.Sheet = sheet.get();
    entry.OwnedSheet = std::move(sheet);
    FEntries.push_back(std::move(entry));
}

void TSheetContents::Add(const QString& key, std::unique_ptr<IStoredSemioPage> page)
{
    if (!page)
        return;
    TEntry entry;
    entry.Key = key;
    // The entry keeps the page object alive, and Sheet points to the sheet that this page gives
    // out. The reference is read before page is moved away.
    entry.Sheet = &page->Sheet();
    entry.OwnedPage = std::move(page);
    FEntries.push_back(std::move(entry));
}

// Neither owner is set here, so the sheet still belongs to the caller and must live at least as
// long as the entry.
void TSheetContents::AddShown(const QString& key, TSheetBase& sheet)
{
    TEntry entry;
    entry.Key = key;
    entry.Sheet = &sheet;
    FEntries.push_back(std::move(entry));
}

// Case is ignored and the sort is stable: "plan" and "Plan" count as equal and stay in the order
// they were added.
void TSheetContents::Sort()
{
    std::stable_sort(FEntries.begin(), FEntries.end(), [](const TEntry& a, const TEntry& b) {
        return a.Key.compare(b.Key, Qt::CaseInsensitive) < 0;
    });
}

// Destroys the sheets and pages the entries own, so pointers handed out earlier by Sheets() must
// no longer be used for them. Sheets added by AddShown live on.
void TSheetContents::Clear()
{
    FEntries.clear();
}

QList<TSheetBase*> TSheetContents::Sheets() const
{
    QList<TSheetBase*> sheets;
    sheets.reserve(Count());
    for (const TEntry& entry : FEntries)
        sheets.append(entry.Sheet);
    return sheets;
}

// Adds to what contents already holds; a caller that wants a fresh list clears it first.
void LoadSheetContents(TSheetContents& contents, TDB_Storage& storage, TLookupSemioContents kinds,
    const QString& windowsLoginUser)
{
    if (kinds.Contains(luSemioSheet)) {
        TDBRecordList records;
        storage.SemioSheetsFillList(EmptyGuoid, windowsLoginUser, records, false);
        // The sheet is released from its record because records is destroyed at the end of the
        // block. A record of another type is skipped, and a null sheet is dropped by Add.
        for (TDBListEntry<IDBStoredRecord>& entry : records)
            if (auto* record = dynamic_cast<TSemioSheetRecord*>(entry.Object.get()))
                contents.Add(entry.Text, std::unique_ptr<TSheetBase>(record->ReleaseSheet()));
    }
    // Pages and page templates come from the same storage call and differ only in the version
    // filter, so asking for both kinds makes two passes, each with its own record list.
    const auto addPages = [&](TTemplateVersionFilter filter) {
        TDBRecordList records;
        storage.SemioPagesFillList(EmptyGuoid, windowsLoginUser, records, false, filter);
        for (TDBListEntry<IDBStoredRecord>& entry : records)
            if (auto* record = dynamic_cast<TSemioPageRecord*>(entry.Object.get()))
                contents.Add(entry.Text, record->ReleasePage());
    };
    if (kinds.Contains(luSemioPage))
        addPages(tvIsZero);
    if (kinds.Contains(luPageTemplates))
        addPages(tvNotZero);
    // Sorted once at the end, so that the kinds are mixed by key instead of standing one after the
    // other.
    contents.Sort();
}

// Gives nullptr both when no store is set and when the store is of another type, since
// dynamic_cast of a null pointer is null too.
TDB_Storage* ProgramSheetStorage()
{
    auto* store = dynamic_cast<TSemioSheetDBStore*>(SheetServices().Store);
    return store ? &store->Storage() : nullptr;
}

// ---- finding a linked sheet ------------------------------------------------------------------

bool FindSheetInList(
    TGuoidString& id, QString& title, const QList<TSheetBase*>& list, const TGuoidString& userID)
{
    // Title matches are only remembered while the loop runs on, because a sheet with the wanted ID
    // further down still wins over them.
    TSheetBase* titleMatch = nullptr;
    TSheetBase* ownTitleMatch = nullptr;
    for (TSheetBase* sheet : list) {
        if (!sheet)
            continue;
        if (sheet->ID() == id) {
            // The result tells whether id or title was altered, not whether the sheet exists: a
            // link that is already right gives false.
            if (sheet->Title() == title)
                return false;
            title = sheet->Title();
            return true;
        }
        if (sheet->Title().compare(title, Qt::CaseInsensitive) == 0) {
            if (!titleMatch)
                titleMatch = sheet;
            if (!ownTitleMatch && sheet->USERID() == userID)
                ownTitleMatch = sheet;
        }
    }
    // Among equal titles the user's own sheet goes first. With "Plan" of another user listed
    // before "plan" of this user, the second one is taken.
    TSheetBase* found = ownTitleMatch ? ownTitleMatch : titleMatch;
    if (!found)
        return false;
    // Only the ID is replaced; title keeps the caller's spelling, which may differ from the
    // sheet's in case.
    id = found->ID();
    return true;
}

bool FindSheetInList(TGuoidString& id, QString& title, const QList<TSheetBase*>& list)
{
    const auto& user = SheetServices().LoggedinUserID;
    return FindSheetInList(id, title, list, user ? user() : EmptyGuoid);
}

bool FindSheetByIdOrTitle(TGuoidString& id, QString& title, TLookupSemioContents contents)
{
    TDB_Storage* storage = ProgramSheetStorage();
    if (!storage)
        return false;
    const auto& login = SheetServices().SearchWindowsLoginUser;
    // Owns the loaded sheets just for this search. Nothing dangles after the return, because only
    // the ID and title are passed back, as values.
    TSheetContents list;
    LoadSheetContents(list, *storage, contents, login ? login() : QString());
    return FindSheetInList(id, title, list.Sheets());
}

// ---- the tree --------------------------------------------------------------------------------

TSheetTreeNode::TSheetTreeNode(TSheetTreeNodeKind kind, TSheetTreeNode* parent)
    : FKind(kind)
    , FParent(parent)
{ }

// Children are held by unique_ptr, so the returned reference and the children's parent pointers
// stay valid when the vector grows or is sorted.
TSheetTreeNode& TSheetTreeNode::AddChild(TSheetTreeNodeKind kind)
{
    FChildren.push_back(std::make_unique<TSheetTreeNode>(kind, this));
    return *FChildren.back();
}

// Sorts each level by itself, down to the leaves. Nodes for which compare gives 0 keep their
// order.
void TSheetTreeNode::SortChildren(
    const std::function<int(const TSheetTreeNode&, const TSheetTreeNode&)>& compare)
{
    std::stable_sort(FChildren.begin(), FChildren.end(),
        [&](const auto& a, const auto& b) { return compare(*a, *b) < 0; });
    for (auto& child : FChildren)
        child->SortChildren(compare);
}

TSheetSelectContext TSheetSelectContext::FromProgram(TDB_Storage* storage)
{
    TSheetSelectContext context;
    if (const auto& user = SheetServices().LoggedinUserID)
        context.LoggedinUserID = user();
    TWindowsLoginUser& login = WindowsLoginUserInstance();
    const TWindowsLoginUserType type = login.WindowsLoginUserType();
    context.GroupByLogin = type == wlWindowsUserName || type == wlEnvironmentVar;
    context.CurrentLogin = login.GetWindowsLoginUser();
    if (storage) {
        // The loader captures the plain storage pointer, so the storage must outlive the context
        // and the tree that takes it over. Without a storage LoadUser stays unset.
        context.LoadUser = [storage](const TGuoidString& id) {
            std::unique_ptr<TOXUserInfo> user;
            if (!storage->DB().UsersGetById(id, user))
                user.reset();
            return user;
        };
    }
    return context;
}

TSheetTree::TSheetTree(TSheetSelectContext context)
    : FContext(std::move(context))
    , FRoot(TSheetTreeNodeKind::Root, nullptr)
{ }

TSheetTreeNode& TSheetTree::AddSheet(TSheetTreeNode& parent, TSheetBase& sheet)
{
    TSheetTreeNode& node = parent.AddChild(TSheetTreeNodeKind::Sheet);
    node.SetSheet(&sheet);
    return node;
}

void TSheetTree::Sort()
{
    FRoot.SortChildren([this](const TSheetTreeNode& a, const TSheetTreeNode& b) {
        return SheetTreeCompareNodes(*this, a, b);
    });
}

namespace {

TSheetTreeNode* FindChild(
    TSheetTreeNode& node, const std::function<bool(const TSheetTreeNode&)>& matches)
{
    for (int i = 0; i < node.ChildCount(); ++i)
        if (matches(node.Child(i)))
            return &node.Child(i);
    return nullptr;
}

// An empty owner, or one that cannot be loaded, gets the root, so its sheets hang there without a
// user level. The node is added only once the user is loaded, which is why the search above may
// read User() of a user node unchecked.
TSheetTreeNode& FindOrAddUserNode(TSheetTree& tree, const TGuoidString& ownerID)
{
    TSheetTreeNode& root = tree.Root();
    if (ownerID == EmptyGuoid)
        return root;
    if (TSheetTreeNode* found = FindChild(root, [&](const TSheetTreeNode& n) {
            return n.Kind() == TSheetTreeNodeKind::User && n.User()->ID() == ownerID;
        }))
        return *found;
    const auto& load = tree.Context().LoadUser;
    std::unique_ptr<TOXUserInfo> user = load ? load(ownerID) : nullptr;
    if (!user)
        return root;
    TSheetTreeNode& node = root.AddChild(TSheetTreeNodeKind::User);
    node.SetUser(std::move(user));
    return node;
}

} // namespace

TSheetTreeNode& FindOrAddWindowsLoginUserNode(
    TSheetTree& tree, TSheetTreeNode& node, const QString& name)
{
    if (!tree.Context().GroupByLogin)
        return node;
    // The name is compared with its case, so "Anna" and "anna" get two nodes.
    if (TSheetTreeNode* found = FindChild(node, [&](const TSheetTreeNode& n) {
            return n.Kind() == TSheetTreeNodeKind::WindowsLogin && n.Text() == name;
        }))
        return *found;
    TSheetTreeNode& added = node.AddChild(TSheetTreeNodeKind::WindowsLogin);
    added.SetText(name);
    return added;
}

TSheetTreeNode& FindOrAddTagNode(TSheetTree&, TSheetTreeNode& node, const QString& tag)
{
    // Untagged sheets go straight under the given node, beside its tag nodes.
    if (tag.isEmpty())
        return node;
    if (TSheetTreeNode* found = FindChild(node, [&](const TSheetTreeNode& n) {
            return n.Kind() == TSheetTreeNodeKind::Tag && n.Text() == tag;
        }))
        return *found;
    TSheetTreeNode& added = node.AddChild(TSheetTreeNodeKind::Tag);
    added.SetText(tag);
    return added;
}

TSheetTreeNode& FindOrAddSheetGroupNode(TSheetTree& tree, const TGuoidString& ownerID,
    const QString& windowsLoginUser, const QString& tag)
{
    // An empty logon name gets the substitute text only when grouping is on, as it would otherwise
    // label a node with nothing. With grouping off the name is not used at all.
    const QString login = tree.Context().GroupByLogin && windowsLoginUser.isEmpty()
        ? TWindowsLoginUser::GetNoUsername()
        : windowsLoginUser;
    TSheetTreeNode& user = FindOrAddUserNode(tree, ownerID);
    TSheetTreeNode& loginNode = FindOrAddWindowsLoginUserNode(tree, user, login);
    return FindOrAddTagNode(tree, loginNode, tag);
}

// Creates the group if it is not there yet, then expands it and each node above it up to the root,
// whose null parent ends the loop.
void ExpandSheetGroupNode(TSheetTree& tree, const TGuoidString& ownerID,
    const QString& windowsLoginUser, const QString& tag)
{
    for (TSheetTreeNode* node = &FindOrAddSheetGroupNode(tree, ownerID, windowsLoginUser, tag);
         node; node = node->Parent())
        node->SetExpanded(true);
}

QString SheetTreeGetText(const TSheetTree& tree, const TSheetTreeNode& node, int column)
{
    const TSheetSelectContext& context = tree.Context();
    switch (node.Kind()) {
    case TSheetTreeNodeKind::User: {
        if (column != 0 || !node.User())
            return {};
        const bool mine = node.User()->ID() == context.LoggedinUserID;
        QString text = Delphi::Format(
            mine ? _("My semiosheets (%s)") : _("Semiosheets of %s"), { node.User()->Fullname() });
        if (context.GroupByLogin)
            text += QStringLiteral("::")
                + (context.CurrentLogin.isEmpty() ? TWindowsLoginUser::GetNoUsername()
                                                  : context.CurrentLogin);
        return text;
    }
    case TSheetTreeNodeKind::WindowsLogin:
    case TSheetTreeNodeKind::Tag:
        return column == 0 ? node.Text() : QString();
    case TSheetTreeNodeKind::Sheet: {
        TSheetBase& sheet = *node.Sheet();
        if (column == 1) {
            // The status column is filled only for the logged-in user's own sheets, and only when
            // the context has a text function.
            if (context.CloudStatusText && sheet.USERID() == context.LoggedinUserID)
                return context.CloudStatusText(sheet);
            return {};
        }
        if (column != 0)
            return {};
        return SheetListTitle(sheet);
    }
    case TSheetTreeNodeKind::Root:
        break;
    }
    return {};
}

QString ShownSheetTitle(const QString& title)
{
    // A sheet saved without a title keeps it so, but it must still be seen and told.
    return Delphi::Trim(title).isEmpty() ? _("<no title>") : title;
}

// A changed sheet "Plan" kept in the file "a.dat" reads "Plan* [a.dat]". A sheet never stored gets
// the "*" too, because Changed() counts it as changed.
QString SheetListTitle(const TSheetBase& sheet)
{
    QString text = ShownSheetTitle(sheet.Title());
    if (sheet.Changed())
        text += QLatin1Char('*');
    // Only a file that keeps the sheet is named: a sheet no file keeps yet is unsaved, and shows
    // so by its "*" as a sheet not yet stored in the database does.
    if (sheet.Version() == DBVersionFileOnly && !sheet.FileSystemLocation().isEmpty())
        text += QStringLiteral(" [") + sheet.FileSystemLocation() + QLatin1Char(']');
    return text;
}

// Case is ignored: with "unnamed 1" and "Unnamed 3" listed, the result is "Unnamed 2", the lowest
// free number. A translation of the pattern must keep its %d, as otherwise each pass would build
// the same title and the loop could not get past a listed one.
QString UnnamedSheetTitle(const QStringList& listedTitles)
{
    QSet<QString> taken;
    for (const QString& title : listedTitles)
        taken.insert(title.toLower());
    // Counting goes on as far as needed: a new title never repeats a listed one.
    for (int number = 1;; ++number) {
        const QString title = Delphi::Format(_("Unnamed %d"), { number });
        if (!taken.contains(title.toLower()))
            return title;
    }
}

int SheetTreeCompareNodes(const TSheetTree& tree, const TSheetTreeNode& a, const TSheetTreeNode& b)
{
    using K = TSheetTreeNodeKind;
    if (a.Kind() == K::User && b.Kind() == K::User && a.User() && b.User()) {
        const TGuoidString& me = tree.Context().LoggedinUserID;
        const bool aMine = a.User()->ID() == me;
        const bool bMine = b.User()->ID() == me;
        // The logged-in user's node stands before those of other users, whatever the names are.
        if (aMine != bMine)
            return aMine ? -1 : 1;
        return CompareTextLogical(a.User()->Fullname(), b.User()->Fullname());
    }
    if (a.Kind() == K::Tag && b.Kind() == K::Tag)
        return CompareTextLogical(a.Text(), b.Text());
    // Within one parent the tag groups come before the loose sheets; the next test is the mirror
    // case, which keeps the comparison consistent when the arguments are swapped.
    if (a.Kind() == K::Tag && b.Kind() == K::Sheet)
        return -1;
    if (a.Kind() == K::Sheet && b.Kind() == K::Tag)
        return 1;
    if (a.Kind() == K::Sheet && b.Kind() == K::Sheet)
        return CompareTextLogical(a.Sheet()->Title(), b.Sheet()->Title());
    // Two logon-name nodes end here as equal, so the stable sort leaves them in the order they
    // were added.
    return 0;
}

std::vector<TSheetTreeNode*> SheetTreeSheetNodes(TSheetTree& tree)
{
    std::vector<TSheetTreeNode*> nodes;
    // Held in a std::function so that the lambda can call itself by name. Each node is noted
    // before its children are walked, so the result follows the tree from top to bottom, collapsed
    // branches included.
    const std::function<void(TSheetTreeNode&)> walk = [&](TSheetTreeNode& node) {
        for (int i = 0; i < node.ChildCount(); ++i) {
            TSheetTreeNode& child = node.Child(i);
            if (child.Kind() == TSheetTreeNodeKind::Sheet)
                nodes.push_back(&child);
            walk(child);
        }
    };
    walk(tree.Root());
    return nodes;
}
