/*
 * Checks an undo list that holds snapshots of a document as text. Editor plays the part of a real
 * editor: each change updates its document and pushes the new state with ActionDo, while undo and
 * redo fetch a snapshot and load its text back. The list holds the states after each change, with
 * the starting state first, so there is one snapshot more than there are changes until a limit
 * drops the oldest. The tests cover walking back and forth, the limits on count and bytes, and the
 * inactive state.
 */
#include "source/foundation/USnapshot.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A small document: a title and a counter, whose text form is "title|counter".
struct Document
{
    QString Title = QStringLiteral("start");
    int Counter = 0;

    [[nodiscard]] QString AsString() const { return Title + u'|' + QString::number(Counter); }
    // A title must not contain '|': "a|b" with counter 3 would be written as "a|b|3" and read back
    // as title "a" and counter 0.
    void FromString(const QString& text)
    {
        Title = text.section(u'|', 0, 0);
        Counter = text.section(u'|', 1, 1).toInt();
    }
    friend bool operator==(const Document&, const Document&) = default;
};

class DocumentSnapshot final : public TSnapshot
{
public:
    // The text is taken at construction, so later changes to the document do not reach the
    // snapshot.
    explicit DocumentSnapshot(const Document& document)
        : FText(document.AsString())
    { }
    QString GetAsString() const override { return FText; }
    void SetAsString(const QString& text) override { FText = text; }

private:
    QString FText;
};

// An editor that keeps undo in its snapshot list, as the sheet editors do.
class Editor
{
public:
    // The list must be active before the first ActionDo, since an inactive one ignores it. The
    // starting state is pushed here because otherwise the first change would have nothing to go
    // back to.
    Editor()
    {
        FUndo.Clear();
        FUndo.SetActive(true);
        FUndo.ActionDo(std::make_unique<DocumentSnapshot>(Doc));
    }
    // The document is changed before the snapshot is taken, so the current snapshot matches the
    // document and undo moves to the one before it.
    void Change(int counter, const QString& title = QStringLiteral("step"))
    {
        Doc.Counter = counter;
        Doc.Title = title;
        FUndo.ActionDo(std::make_unique<DocumentSnapshot>(Doc));
    }
    void Undo() { Restore(FUndo.ActionUndo()); }
    void Redo() { Restore(FUndo.ActionRedo()); }

    Document Doc;
    TSnapshotList FUndo;

private:
    void Restore(const TSnapshot* snapshot)
    {
        // On null this leaves only Restore, with the document unchanged; the calling test records
        // the failure and goes on.
        ASSERT_NE(snapshot, nullptr);
        Doc.FromString(snapshot->GetAsString());
    }
};

} // namespace

TEST(SnapshotList, UndoRedoWalksTheWholeDocument)
{
    Editor editor;
    editor.Change(1, QStringLiteral("one"));
    editor.Change(2, QStringLiteral("two"));
    EXPECT_TRUE(editor.FUndo.HasUndo());
    EXPECT_FALSE(editor.FUndo.HasRedo());

    editor.Undo();
    EXPECT_EQ(editor.Doc, (Document { QStringLiteral("one"), 1 }));
    editor.Undo();
    EXPECT_EQ(editor.Doc, (Document { QStringLiteral("start"), 0 }));
    EXPECT_FALSE(editor.FUndo.HasUndo());
    editor.Undo(); // nothing left: the oldest again
    EXPECT_EQ(editor.Doc, (Document { QStringLiteral("start"), 0 }));

    editor.Redo();
    editor.Redo();
    EXPECT_EQ(editor.Doc, (Document { QStringLiteral("two"), 2 }));
    // At the newest state redo returns that snapshot again, not null, just as undo does at the
    // oldest.
    editor.Redo();
    EXPECT_EQ(editor.Doc, (Document { QStringLiteral("two"), 2 }));
}

TEST(SnapshotList, KeepsThirtySnapshots)
{
    Editor editor;
    // The start and 40 changes make 41 states. Keeping 30 drops the start and changes 1 to 10, so
    // 11 to 40 sit at indexes 0 to 29.
    for (int i = 1; i <= 40; ++i)
        editor.Change(i);
    EXPECT_EQ(editor.FUndo.Count(), TSnapshotList::MaxSnapshots);
    EXPECT_EQ(editor.FUndo.CurrentSnapshotIndex(), 29);
    for (int i = 0; i < 29; ++i)
        editor.Undo();
    EXPECT_EQ(editor.Doc.Counter, 11); // the oldest kept: changes 11..40
    EXPECT_FALSE(editor.FUndo.HasUndo());
    editor.Undo();
    EXPECT_EQ(editor.Doc.Counter, 11);
    for (int i = 0; i < 29; ++i)
        editor.Redo();
    EXPECT_EQ(editor.Doc.Counter, 40);
}

TEST(SnapshotList, ExactlyThirtyNeedsNoTrim)
{
    Editor editor;
    for (int i = 1; i <= 29; ++i)
        editor.Change(i);
    EXPECT_EQ(editor.FUndo.Count(), 30);
    EXPECT_EQ(editor.FUndo.Items(0)->GetAsString(), u"start|0");
    // This is state 31, so the start goes and change 1 becomes the oldest.
    editor.Change(30);
    EXPECT_EQ(editor.FUndo.Count(), 30);
    EXPECT_EQ(editor.FUndo.Items(0)->GetAsString(), u"step|1");
}

TEST(SnapshotList, ChangeAfterUndoDropsRedo)
{
    Editor editor;
    editor.Change(1);
    editor.Change(2);
    editor.Change(3);
    editor.Undo();
    editor.Undo();
    // Two undos lead back to change 1 at index 1. The new state replaces 2 and 3 behind it,
    // leaving start, 1 and 9.
    editor.Change(9);
    EXPECT_FALSE(editor.FUndo.HasRedo());
    EXPECT_EQ(editor.FUndo.Count(), 3);
    EXPECT_EQ(editor.FUndo.CurrentSnapshotIndex(), 2);
    editor.Undo();
    EXPECT_EQ(editor.Doc.Counter, 1);
}

TEST(SnapshotList, UnchangedSnapshotIsNotPushed)
{
    Editor editor;
    editor.Change(1);
    editor.Change(1);
    EXPECT_EQ(editor.FUndo.Count(), 2);

    editor.Change(2);
    editor.Undo();
    // Nothing is pushed, so the undone change 2 also stays available for redo.
    editor.Change(1); // equals the current one after the undo
    EXPECT_EQ(editor.FUndo.Count(), 3);
    EXPECT_TRUE(editor.FUndo.HasRedo());
}

TEST(SnapshotList, InactiveListDoesNothing)
{
    // A new list is inactive until SetActive is called.
    TSnapshotList list;
    EXPECT_EQ(list.ActionUndo(), nullptr);
    EXPECT_EQ(list.ActionRedo(), nullptr);
    list.ActionDo(std::make_unique<DocumentSnapshot>(Document {}));
    EXPECT_EQ(list.Count(), 0);

    Editor editor;
    editor.Change(1);
    editor.FUndo.SetActive(false);
    EXPECT_FALSE(editor.FUndo.HasUndo());
    EXPECT_EQ(editor.FUndo.ActionUndo(), nullptr);
    // Clear empties the list and sets the index to -1, but does not turn it active again.
    editor.FUndo.Clear();
    EXPECT_FALSE(editor.FUndo.Active());
    EXPECT_EQ(editor.FUndo.CurrentSnapshotIndex(), -1);
    EXPECT_EQ(editor.FUndo.Count(), 0);
}

TEST(SnapshotList, CurrentIndexWritesOutsideTheListAreIgnored)
{
    Editor editor;
    editor.Change(1);
    // With two snapshots only 0 and 1 are valid, so -1 and 2 leave the index at 1.
    editor.FUndo.SetCurrentSnapshotIndex(-1);
    editor.FUndo.SetCurrentSnapshotIndex(2);
    EXPECT_EQ(editor.FUndo.CurrentSnapshotIndex(), 1);
    editor.FUndo.SetCurrentSnapshotIndex(0);
    EXPECT_EQ(editor.FUndo.CurrentSnapshotIndex(), 0);
    EXPECT_TRUE(editor.FUndo.HasRedo());
}

TEST(SnapshotList, HeldSnapshotsStayWithinTheByteBoundOldestFirst)
{
    Editor editor;
    // "step|N" takes 12..14 bytes; the start snapshot "start|0" 14.
    editor.FUndo.SetMaxBytes(50);
    for (int i = 1; i <= 9; ++i)
        editor.Change(i);
    EXPECT_LE(editor.FUndo.Bytes(), 50);
    // Four snapshots of 12 bytes make 48, and a fifth would make 60, so 6 to 9 remain.
    EXPECT_EQ(editor.FUndo.Count(), 4);
    EXPECT_EQ(editor.FUndo.CurrentSnapshotIndex(), 3);
    // Three undos reach the oldest; the other two stay there.
    for (int i = 0; i < 5; ++i)
        editor.Undo();
    EXPECT_EQ(editor.Doc.Counter, 6); // the oldest kept: changes 6..9

    // Undone snapshots leave the count when a new change drops them.
    editor.Change(20);
    EXPECT_EQ(editor.FUndo.Count(), 2);
    EXPECT_EQ(editor.FUndo.Bytes(), 12 + 14);

    // A single snapshot larger than the bound stays: the current state is never dropped.
    editor.Change(1, QString(100, u'x'));
    EXPECT_EQ(editor.FUndo.Count(), 1);
    editor.Undo();
    EXPECT_EQ(editor.Doc.Title, QString(100, u'x'));

    editor.FUndo.Clear();
    EXPECT_EQ(editor.FUndo.Bytes(), 0);
}
