#pragma once

// Sheet trees and finding linked sheets again.
//
// A sheet tree groups sheets by owner, then (when users are told apart by their logon name)
// by logon name, then by tag: a sheet with several tags hangs under each of its tags, the
// same object every time. The tree does not own the sheets; user, logon and tag nodes own
// what they show. The main window's sheet list and the sheet selection dialog build their
// trees with these routines.
//
// Links to sheets (a board item, a bingo card) keep a sheet's id and title; FindSheetInList
// and FindSheetByIdOrTitle find the sheet again by id, or by title when the id is gone.

#include "source/db/UOXUserInfo.h"
#include "source/foundation/UGuoid.h"
#include "source/sheets/USheetDBRecords.h"
#include "source/sheets/USheetList.h"

#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class TDB_Storage;

// ---- what is looked up ----------------------------------------------------------------------

enum TLookupSemioContent
{
    luSemioSheet,
    luSemioPage,
    luPageTemplates
};

// A set of TLookupSemioContent.
class TLookupSemioContents
{
public:
    constexpr TLookupSemioContents() = default;
    constexpr TLookupSemioContents(std::initializer_list<TLookupSemioContent> contents)
    {
        for (TLookupSemioContent c : contents)
            FBits |= 1u << unsigned(c);
    }
    [[nodiscard]] constexpr bool Contains(TLookupSemioContent c) const
    {
        return (FBits >> unsigned(c)) & 1u;
    }
    friend constexpr bool operator==(TLookupSemioContents, TLookupSemioContents) = default;

private:
    unsigned FBits = 0;
};

// Loaded sheets and pages, owned, each under its list key (its title), kept in the order of a
// sorted list: keys compared without regard to case, equal keys in the order they came.
class TSheetContents
{
public:
    TSheetContents() = default;
    TSheetContents(const TSheetContents&) = delete;
    TSheetContents& operator=(const TSheetContents&) = delete;

    void Add(const QString& key, std::unique_ptr<TSheetBase> sheet);
    void Add(const QString& key, std::unique_ptr<IStoredSemioPage> page);
    // A sheet owned elsewhere (open in the main window), listed while it lives.
    void AddShown(const QString& key, TSheetBase& sheet);
    void Sort();
    void Clear();

    [[nodiscard]] int Count() const { return int(FEntries.size()); }
    [[nodiscard]] const QString& Key(int index) const { return FEntries.at(index).Key; }
    [[nodiscard]] TSheetBase& Sheet(int index) const { return *FEntries.at(index).Sheet; }
    // The sheets in list order.
    [[nodiscard]] QList<TSheetBase*> Sheets() const;

private:
    struct TEntry
    {
        QString Key;
        TSheetBase* Sheet = nullptr;
        std::unique_ptr<TSheetBase> OwnedSheet;
        std::unique_ptr<IStoredSemioPage> OwnedPage;
    };
    std::vector<TEntry> FEntries;
};

// Adds the light sheets and pages of the kinds asked for, of all users, filtered on the logon
// name (empty: every logon), keyed by title, then sorts the list. Database failures end a fill
// silently; pages are read only when the storage knows the page class.
void LoadSheetContents(TSheetContents& contents, TDB_Storage& storage, TLookupSemioContents kinds,
    const QString& windowsLoginUser);

// The storage of the program's sheet store; nullptr while no database store is set.
[[nodiscard]] TDB_Storage* ProgramSheetStorage();

// ---- finding a linked sheet ------------------------------------------------------------------

// Walks the list: the sheet with the id ends the walk (its stored title replaces a different
// title); without one, the first title match (ignoring case) owned by the logged-in user, else
// the first title match, gives the id. True when the id or the title changed.
bool FindSheetInList(
    TGuoidString& id, QString& title, const QList<TSheetBase*>& list, const TGuoidString& userID);
// The same with the program's logged-in user.
bool FindSheetInList(TGuoidString& id, QString& title, const QList<TSheetBase*>& list);

// Loads the kinds asked for from the program's sheet storage, filtered on the current logon
// name, and runs FindSheetInList on them. False without a database.
bool FindSheetByIdOrTitle(TGuoidString& id, QString& title, TLookupSemioContents contents);

// ---- the tree --------------------------------------------------------------------------------

enum class TSheetTreeNodeKind
{
    Root,
    User,
    WindowsLogin,
    Tag,
    Sheet
};

class TSheetTreeNode
{
public:
    TSheetTreeNode(TSheetTreeNodeKind kind, TSheetTreeNode* parent);
    TSheetTreeNode(const TSheetTreeNode&) = delete;
    TSheetTreeNode& operator=(const TSheetTreeNode&) = delete;

    [[nodiscard]] TSheetTreeNodeKind Kind() const { return FKind; }
    [[nodiscard]] TSheetTreeNode* Parent() const { return FParent; }
    [[nodiscard]] int ChildCount() const { return int(FChildren.size()); }
    [[nodiscard]] TSheetTreeNode& Child(int index) const { return *FChildren.at(index); }
    // Appends a node (owned by this one) and returns it.
    TSheetTreeNode& AddChild(TSheetTreeNodeKind kind);
    void ClearChildren() { FChildren.clear(); }
    // Sorts the children, and theirs, with the comparison (negative: a first); stable.
    void SortChildren(
        const std::function<int(const TSheetTreeNode&, const TSheetTreeNode&)>& compare);

    // A user node's user (owned).
    [[nodiscard]] TOXUserInfo* User() const { return FUser.get(); }
    void SetUser(std::unique_ptr<TOXUserInfo> user) { FUser = std::move(user); }
    // A logon or tag node's text.
    [[nodiscard]] const QString& Text() const { return FText; }
    void SetText(const QString& text) { FText = text; }
    // A sheet node's sheet (not owned).
    [[nodiscard]] TSheetBase* Sheet() const { return FSheet; }
    void SetSheet(TSheetBase* sheet) { FSheet = sheet; }

    [[nodiscard]] bool Expanded() const { return FExpanded; }
    void SetExpanded(bool value) { FExpanded = value; }

private:
    TSheetTreeNodeKind FKind;
    TSheetTreeNode* FParent;
    std::vector<std::unique_ptr<TSheetTreeNode>> FChildren;
    std::unique_ptr<TOXUserInfo> FUser;
    QString FText;
    TSheetBase* FSheet = nullptr;
    bool FExpanded = false;
};

// What a tree needs from the program.
struct TSheetSelectContext
{
    // The logged-in user.
    TGuoidString LoggedinUserID = EmptyGuoid;
    // Logon nodes between users and tags (users told apart by their Windows user name or the
    // environment variable).
    bool GroupByLogin = false;
    // The current logon name (shown beside the logged-in user in group mode).
    QString CurrentLogin;
    // A user read from the database; nullptr when there is no such user.
    std::function<std::unique_ptr<TOXUserInfo>(const TGuoidString&)> LoadUser;
    // The cloud status text of the logged-in user's sheet; unset: empty (status unknown).
    std::function<QString(TSheetBase&)> CloudStatusText;

    // The program's: logged-in user, logon settings, users read through the storage.
    [[nodiscard]] static TSheetSelectContext FromProgram(TDB_Storage* storage);
};

class TSheetTree
{
public:
    explicit TSheetTree(TSheetSelectContext context);
    TSheetTree(const TSheetTree&) = delete;
    TSheetTree& operator=(const TSheetTree&) = delete;

    [[nodiscard]] const TSheetSelectContext& Context() const { return FContext; }
    [[nodiscard]] TSheetTreeNode& Root() { return FRoot; }
    [[nodiscard]] const TSheetTreeNode& Root() const { return FRoot; }
    void Clear() { FRoot.ClearChildren(); }
    // A sheet node below the parent.
    TSheetTreeNode& AddSheet(TSheetTreeNode& parent, TSheetBase& sheet);
    // Every level ordered by SheetTreeCompareNodes.
    void Sort();

private:
    TSheetSelectContext FContext;
    TSheetTreeNode FRoot;
};

// The node sheets of that owner, logon name and tag go under (added as needed): the owner's
// user node (the root when there is no such user), its logon node in group mode (an empty
// name stands for "<no username>"), its tag node (none for the empty tag).
TSheetTreeNode& FindOrAddSheetGroupNode(TSheetTree& tree, const TGuoidString& ownerID,
    const QString& windowsLoginUser, const QString& tag);
// Outside group mode the node itself; else its logon child of that name (case-sensitive).
TSheetTreeNode& FindOrAddWindowsLoginUserNode(
    TSheetTree& tree, TSheetTreeNode& node, const QString& name);
// The node itself for the empty tag; else its tag child of that text (case-sensitive).
TSheetTreeNode& FindOrAddTagNode(TSheetTree& tree, TSheetTreeNode& node, const QString& tag);
// Finds or adds the path and expands it from the deepest node up.
void ExpandSheetGroupNode(TSheetTree& tree, const TGuoidString& ownerID,
    const QString& windowsLoginUser, const QString& tag);

// A sheet's title as the lists and its windows show it: "<no title>" for a blank one.
[[nodiscard]] QString ShownSheetTitle(const QString& title);
// How a sheet is named in a sheet list: its title ("<no title>" for one saved without a title),
// "*" while it has unsaved changes, and the file it is kept in between brackets when it is
// kept in one.
[[nodiscard]] QString SheetListTitle(const TSheetBase& sheet);
// The title a sheet that has none gets when it comes into the list: "Unnamed n" with the first
// n from 1 that none of the listed titles has (any case).
[[nodiscard]] QString UnnamedSheetTitle(const QStringList& listedTitles);
// The text of a node in a column (0: the main column, 1: the cloud status).
[[nodiscard]] QString SheetTreeGetText(
    const TSheetTree& tree, const TSheetTreeNode& node, int column);
// Negative when a comes first: the logged-in user first, other users by full name, tags by
// text and before sheets, sheets by title (natural order); other pairs are equal.
[[nodiscard]] int SheetTreeCompareNodes(
    const TSheetTree& tree, const TSheetTreeNode& a, const TSheetTreeNode& b);

// Every sheet node of the tree, depth first in tree order.
[[nodiscard]] std::vector<TSheetTreeNode*> SheetTreeSheetNodes(TSheetTree& tree);
