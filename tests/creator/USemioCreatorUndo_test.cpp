// Undo and redo over whole-record snapshots: do, undo and redo compared on the whole page text,
// the history's limit, equal snapshots making no step, snapshot requests for other records.

#include "source/creator/USemioCreatorUndo.h"

#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjects3.h"

#include "tests/creator/CreatorTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A page's drawing as its store text, the way a page's text form holds it.
class TLayersSnapshot final : public TSnapshot
{
public:
    explicit TLayersSnapshot(QString text)
        : FText(std::move(text))
    { }
    [[nodiscard]] QString GetAsString() const override { return FText; }
    void SetAsString(const QString& text) override { FText = text; }

private:
    QString FText;
};

class CreatorUndoTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        RegisterTestClasses();
        FLayers.SetViewBitmapSize(QSize(500, 400));
        FLayers.Add<TDrawObjectMetaData>();
        FUndo.MakeSnapshot = [this] {
            return std::make_unique<TLayersSnapshot>(QString::fromUtf8(StoreOf(FLayers)));
        };
        FUndo.RestoreSnapshot = [this](const TSnapshot& snapshot) {
            ++FRestores;
            FLayers.Clear();
            LoadDrawObjectsFromStream(FLayers, snapshot.GetAsString().toUtf8());
            // A reload that asks for a snapshot records no step.
            FUndo.Take();
        };
        FUndo.RecordID = [] { return TGuoidString::FromString(u"PageOfTheWindowxxxxxxx"_s); };
    }

    QString Text() const { return QString::fromUtf8(StoreOf(FLayers)); }

    // One change: a new rectangle; the command ends with a snapshot.
    QString Change(int k)
    {
        auto& rect = FLayers.Add<TDrawObjRectangle>();
        rect.Position(QRectF(k * 3, k * 2, 20, 20), 0);
        FUndo.Take();
        return Text();
    }

    TLayerCollection FLayers;
    TSemioCreatorUndo FUndo;
    int FRestores = 0;
};

} // namespace

TEST_F(CreatorUndoTest, DoUndoRedoGiveBackTheWholePageText)
{
    // Before Start nothing is recorded or restored.
    Change(0);
    EXPECT_FALSE(FUndo.CanUndo());
    FUndo.Undo();
    EXPECT_EQ(FRestores, 0);

    FUndo.Start();
    const QString t0 = Text();
    const QString t1 = Change(1);
    const QString t2 = Change(2);
    EXPECT_TRUE(FUndo.CanUndo());
    EXPECT_FALSE(FUndo.CanRedo());
    FUndo.Undo();
    EXPECT_EQ(Text(), t1);
    FUndo.Undo();
    EXPECT_EQ(Text(), t0);
    EXPECT_FALSE(FUndo.CanUndo());
    FUndo.Undo(); // past the start: nothing restored
    EXPECT_EQ(FRestores, 2);
    FUndo.Redo();
    EXPECT_EQ(Text(), t1);
    FUndo.Redo();
    EXPECT_EQ(Text(), t2);
    EXPECT_FALSE(FUndo.CanRedo());
    // A change after an undo drops what could be redone.
    FUndo.Undo();
    const QString t3 = Change(3);
    EXPECT_FALSE(FUndo.CanRedo());
    FUndo.Undo();
    EXPECT_EQ(Text(), t1);
    FUndo.Redo();
    EXPECT_EQ(Text(), t3);
}

TEST_F(CreatorUndoTest, UnchangedSnapshotsMakeNoStepAndTheLimitHolds)
{
    FUndo.Start();
    Change(1);
    const int count = FUndo.List().Count();
    FUndo.Take();
    FUndo.Take();
    EXPECT_EQ(FUndo.List().Count(), count);

    std::vector<QString> texts;
    for (int k = 2; k < 2 + TSnapshotList::MaxSnapshots + 5; ++k)
        texts.push_back(Change(k));
    EXPECT_EQ(FUndo.List().Count(), TSnapshotList::MaxSnapshots);
    int undone = 0;
    while (FUndo.CanUndo()) {
        FUndo.Undo();
        ++undone;
        EXPECT_EQ(Text(), texts[texts.size() - 1 - std::size_t(undone)]);
    }
    EXPECT_EQ(undone, TSnapshotList::MaxSnapshots - 1);
}

TEST_F(CreatorUndoTest, SnapshotRequestsCountOnlyForTheOwnRecord)
{
    FUndo.Start();
    FLayers.Add<TDrawObjRectangle>().Position(QRectF(1, 1, 30, 30), 0);
    TSubjectAddSnapshot subject;
    subject.Attach(FUndo);
    subject.SetSheetID(TGuoidString::FromString(u"AnotherPagexxxxxxxxxxx"_s));
    subject.Notify();
    EXPECT_FALSE(FUndo.CanUndo());
    subject.SetSheetID(TGuoidString::FromString(u"PageOfTheWindowxxxxxxx"_s));
    subject.Notify();
    EXPECT_TRUE(FUndo.CanUndo());
    subject.Detach(FUndo);
}
