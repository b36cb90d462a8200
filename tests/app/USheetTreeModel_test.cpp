// The sheet list's tree: grouping by owner, logon name and tag, order, texts and ownership.

#include "source/app/USheetTreeModel.h"

#include "source/db/UOXUserInfo.h"
#include "source/db/UWindowsLoginUser.h"
#include "source/foundation/UGuoidFactory.h"
#include "tests/app/SheetListTestSupport.h"
#include "tests/sheets/SheetTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using sheetlisttest::MakeSheet;

namespace {

// The tree as indented lines of the first column.
QStringList Outline(TSheetTreeModel& model, const QModelIndex& parent = {}, int depth = 0)
{
    // Walks the tree depth first and indents two blanks a level, so one list comparison checks
    // texts, order and nesting together.
    QStringList lines;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        lines.append(QString(depth * 2, u' ') + model.data(index).toString());
        lines += Outline(model, index, depth + 1);
    }
    return lines;
}

// The services are reset on both sides of a test, so that no test sees the settings of another.
class SheetTreeModelTest : public ::testing::Test
{
protected:
    void SetUp() override { sheettest::ResetServices(); }
    void TearDown() override { sheettest::ResetServices(); }

    sheetlisttest::TOwners owners;
};

TEST_F(SheetTreeModelTest, GroupsByOwnerThenTagWithTheLoggedInUserFirst)
{
    TSheetTreeModel model(owners.Context());
    model.BeginLoad();
    model.AddSheet(MakeSheet(u"Sheet 10"_s, owners.Me));
    model.AddSheet(MakeSheet(u"Sheet 2"_s, owners.Me));
    // A semicolon separates tags. This sheet gets a leaf under each of its two tags, and "home" is
    // expected first although it is written second.
    model.AddSheet(MakeSheet(u"Morning"_s, owners.Me, u"school;home"_s));
    model.AddSheet(MakeSheet(u"Lunch"_s, owners.Other, u"school"_s));
    model.EndLoad();

    // Owners: the logged-in user before others whatever the names; tags before sheets;
    // numbers in titles in natural order.
    EXPECT_EQ(Outline(model),
        QStringList({ u"My semiosheets (Zora Zwart)"_s, u"  home"_s, u"    Morning"_s,
            u"  school"_s, u"    Morning"_s, u"  Sheet 2"_s, u"  Sheet 10"_s,
            u"Semiosheets of Anna Bakker"_s, u"  school"_s, u"    Lunch"_s }));
    // The sheet shown twice is one object, listed once.
    EXPECT_EQ(model.Sheets().size(), 4u);
}

TEST_F(SheetTreeModelTest, ASheetUnderTwoTagsIsFreedOnceWhenRemoved)
{
    // Raised by the sheet's destructor, through the pointer given to MakeSheet. It shows both a
    // sheet that is never freed and one freed once for each leaf.
    int destroyed = 0;
    TSheetTreeModel model(owners.Context());
    TSheetBase* sheet
        = model.AddSheet(MakeSheet(u"Morning"_s, owners.Me, u"a;b"_s, {}, &destroyed));
    ASSERT_EQ(model.SheetIndexes(sheet->ID()).size(), 2);

    model.RemoveSheet(sheet);
    EXPECT_EQ(destroyed, 1);
    // No leaf is left pointing at the freed sheet.
    for (TSheetTreeModel::TNode* node : model.NodesInOrder())
        EXPECT_NE(node->Kind, TSheetTreeModel::nkSheet);

    model.AddSheet(MakeSheet(u"Evening"_s, owners.Me, u"a;b"_s, {}, &destroyed));
    model.Clear();
    // One from the removal above and one from Clear: the second sheet also has two leaves and is
    // freed once.
    EXPECT_EQ(destroyed, 2);
}

TEST_F(SheetTreeModelTest, ReplacedSheetIsShownByEveryLeaf)
{
    int destroyed = 0;
    TSheetTreeModel model(owners.Context());
    TSheetBase* old = model.AddSheet(MakeSheet(u"Old"_s, owners.Me, u"a;b"_s, {}, &destroyed));
    auto fresh = MakeSheet(u"New"_s, owners.Me, u"a;b"_s);
    // The replacement takes the identity of the old sheet, as a reloaded sheet would.
    fresh->SetID(old->ID());
    TSheetBase* replacement = fresh.get();
    model.ReplaceSheet(old, std::move(fresh));
    // The old sheet is destroyed inside ReplaceSheet, so old must not be used from here on.
    EXPECT_EQ(destroyed, 1);
    int leaves = 0;
    for (TSheetTreeModel::TNode* node : model.NodesInOrder())
        if (node->Kind == TSheetTreeModel::nkSheet) {
            // Checked for each leaf: one that still held the old pointer would point at freed
            // memory.
            EXPECT_EQ(node->Sheet, replacement);
            ++leaves;
        }
    EXPECT_EQ(leaves, 2);
}

TEST_F(SheetTreeModelTest, GroupModeAddsTheLogonLevel)
{
    // Set before the context is taken for the model. The logon level then stands between the owner
    // and the tags.
    owners.GroupMode = true;
    owners.Logon = u"klas3"_s;
    TSheetTreeModel model(owners.Context());
    model.AddSheet(MakeSheet(u"Without"_s, owners.Me));
    model.AddSheet(MakeSheet(u"With"_s, owners.Me, u"t"_s, u"klas3"_s));
    // A sheet without a logon name is not put directly under the owner but under the heading
    // GetNoUsername returns, which comes before the named logon.
    EXPECT_EQ(Outline(model),
        QStringList(
            { u"My semiosheets (Zora Zwart)::klas3"_s, u"  "_s + TWindowsLoginUser::GetNoUsername(),
                u"    Without"_s, u"  klas3"_s, u"    t"_s, u"      With"_s }));
}

TEST_F(SheetTreeModelTest, SheetTextsShowChangesAndFileLocations)
{
    TSheetTreeModel model(owners.Context());
    TSheetBase* changed = model.AddSheet(MakeSheet(u"Changed"_s, owners.Me));
    changed->SetChanged(true);
    auto never = MakeSheet(u"Never stored"_s, owners.Me);
    never->SetVersion(DBVersionNew);
    TSheetBase* neverStored = model.AddSheet(std::move(never));
    auto file = MakeSheet(u"In a file"_s, owners.Me);
    file->SetVersion(DBVersionFileOnly);
    file->SetFileSystemLocation(u"/home/u/a.oxzip"_s);
    TSheetBase* inFile = model.AddSheet(std::move(file));

    const auto textOf = [&](TSheetBase* sheet) {
        return model.data(model.SheetIndexes(sheet->ID()).front()).toString();
    };
    // The star marks a sheet with something to save, whether edited or never stored. A sheet that
    // lives in a file shows its location instead.
    EXPECT_EQ(textOf(changed), u"Changed*"_s);
    EXPECT_EQ(textOf(neverStored), u"Never stored*"_s);
    EXPECT_EQ(textOf(inFile), u"In a file [/home/u/a.oxzip]"_s);

    const auto pictureOf = [&](TSheetBase* sheet) {
        return TSheetTreePicture(
            model.data(model.SheetIndexes(sheet->ID()).front(), TSheetTreeModel::PictureRole)
                .toInt());
    };
    // Unsaved edits appear only in the text; the picture stays that of a stored sheet.
    EXPECT_EQ(pictureOf(changed), TSheetTreePicture::DocumentSaved);
    EXPECT_EQ(pictureOf(neverStored), TSheetTreePicture::DocumentNew);
    EXPECT_EQ(pictureOf(inFile), TSheetTreePicture::DocumentOnDisk);
}

TEST_F(SheetTreeModelTest, OwnSheetsShowTheirCloudStateInTextAndPicture)
{
    TSheetTreeContext context = owners.Context();
    TNimbaraStatusType state = csUnknown;
    // Holds state by reference, so the loop below can change the answer without building a new
    // model. The callback has to be in place before the context is moved into the model.
    context.CloudStatus = [&](const TSheetBase&) { return state; };
    TSheetTreeModel model(std::move(context));
    TSheetBase* mine = model.AddSheet(MakeSheet(u"Mine"_s, owners.Me));
    TSheetBase* theirs = model.AddSheet(MakeSheet(u"Theirs"_s, owners.Other));
    const auto online = [&](TSheetBase* sheet) {
        const QModelIndex at = model.SheetIndexes(sheet->ID()).front();
        // The state text comes from column 1 of the same row, the picture from column 0.
        return std::pair { model.index(at.row(), 1, at.parent()).data().toString(),
            TSheetTreePicture(model.data(at, TSheetTreeModel::PictureRole).toInt()) };
    };
    using P = TSheetTreePicture;
    // Without a known state the text is empty and the picture is the ordinary one. Three different
    // states share the picture CloudDifferent and are told apart by their text only.
    const struct
    {
        TNimbaraStatusType State;
        const char16_t* Text;
        P Picture;
    } cases[] = {
        { csUnknown, u"", P::DocumentSaved },
        { csNotOnline, u"not online", P::CloudNotOnline },
        { csOnlineRemoved, u"removed online", P::CloudRemoved },
        { csOnlineNewer, u"newer online", P::CloudDifferent },
        { csLocalNewer, u"local newer", P::CloudDifferent },
        { csDifferent, u"different", P::CloudDifferent },
        { csOnlineSame, u"same online", P::CloudSame },
    };
    for (const auto& c : cases) {
        state = c.State;
        EXPECT_EQ(online(mine), std::pair(QString::fromUtf16(c.Text), c.Picture)) << int(c.State);
        // Another user's sheet has no cloud state here.
        EXPECT_EQ(online(theirs), std::pair(QString(), P::DocumentSaved));
    }
    // A sheet never stored shows that, whatever the cloud says.
    mine->SetVersion(DBVersionNew);
    // The loop ended with csOnlineSame, so the cloud picture would be shown here if the version
    // did not come first.
    EXPECT_EQ(online(mine).second, P::DocumentNew);
}

TEST_F(SheetTreeModelTest, AnOwnerWhoIsNoUserStandsAsTheRoot)
{
    TSheetTreeModel model(owners.Context());
    model.AddSheet(MakeSheet(u"Orphan"_s, TGuoidFactory::NewGuoidString(), u"x"_s));
    // No heading is made for an unknown owner; the tag moves up to the top level.
    EXPECT_EQ(Outline(model), QStringList({ u"x"_s, u"  Orphan"_s }));
}

} // namespace
