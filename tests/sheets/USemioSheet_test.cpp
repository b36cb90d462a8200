#include "source/sheets/USemioSheet.h"

#include "source/symbols/UKeywords.h"
#include "source/foundation/UGuoidFactory.h"
#include "tests/sheets/SheetTestSupport.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using sheettest::TListEditor;

class SemioSheetTest : public ::testing::Test
{
protected:
    void SetUp() override { sheettest::ResetServices(); }
    void TearDown() override { sheettest::ResetServices(); }
};

TEST_F(SemioSheetTest, NewSheetHasItsDefaults)
{
    TSemioSheet sheet;
    EXPECT_EQ(sheet.GetTableName(), u"SEMIOSHEETS_");
    EXPECT_EQ(sheet.ColumnCount(), 3);
    EXPECT_EQ(sheet.RowCount(), 5);
    EXPECT_EQ(sheet.SemioPrintLayout(), plCenter);
    EXPECT_EQ(sheet.LayoutTemplateFillOrder(), iaFillTopLeft);
    EXPECT_EQ(sheet.PageColor32(), Color32FromRaw(0xFFFFFFFF));
    EXPECT_TRUE(sheet.BorderOnlySelection());
    EXPECT_FALSE(sheet.PrintTitleAllPages());
    EXPECT_EQ(sheet.SemioSheetItemCount(), 0);
    EXPECT_TRUE(sheet.Changed());
    EXPECT_EQ(sheet.GetOrientation(), poPortrait);
}

TEST_F(SemioSheetTest, DefaultsComeFromTheSettings)
{
    SemioSheetServices().Defaults = [] {
        TSemioSheetDefaults d;
        d.BorderWidth = 99; // beyond any border: held at the maximum
        d.BorderColor32 = Color32FromRaw(0xFF00FF00);
        d.ClockColors = u"2;0;0;0;0;0;0;0;0;0"_s;
        return d;
    };
    TSemioSheet sheet;
    EXPECT_EQ(sheet.BorderWidth(), SheetBorderWidthMax);
    EXPECT_EQ(sheet.BorderColor32(), Color32FromRaw(0xFF00FF00));
    EXPECT_EQ(sheet.SemioClockColors().ClockType(), ctDigitalClock);
}

TEST_F(SemioSheetTest, StretchLayoutIsForAdvancedUsersOnly)
{
    bool advanced = true;
    SemioSheetServices().Defaults = [&] {
        TSemioSheetDefaults d;
        d.ExpertModeAdvanced = advanced;
        return d;
    };
    TSemioSheet sheet;
    sheet.SetSemioPrintLayout(plStretch);
    EXPECT_EQ(sheet.SemioPrintLayout(), plStretch);
    advanced = false;
    EXPECT_EQ(sheet.SemioPrintLayout(), plCenter);
    EXPECT_TRUE(sheettest::TextOf(sheet).contains(u"SemioPrintLayout=0"_s));
}

TEST_F(SemioSheetTest, ItemsAreCopiesUntilSetBack)
{
    TSemioSheet sheet;
    sheet.AddSemio(5, u"five"_s, QString(), QString(), true, false);
    auto a = sheet.GetSemioSheetItem(0);
    auto b = sheet.GetSemioSheetItem(0);
    EXPECT_NE(a.get(), b.get());
    a->Name = u"changed"_s;
    EXPECT_EQ(sheet.GetSemioSheetItem(0)->Name, u"five");
    sheet.SetSemioSheetItem(0, *a);
    EXPECT_EQ(sheet.GetSemioSheetItem(0)->Name, u"changed");
    EXPECT_THROW((void)sheet.GetSemioSheetItem(1), EListError);
    sheet.DeleteSemio(0);
    EXPECT_EQ(sheet.SemioSheetItemCount(), 0);
}

TEST_F(SemioSheetTest, UserPictureTheCatalogueKnowsBecomesAPhoto)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(u"mine.png"_s);
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    SemioSheetServices().UserSemioFileName
        = [&](int nr) { return nr == 1000001 ? picture : QString(); };

    TSemioSheet sheet;
    sheet.AddSemio(1000001, u"mine"_s, QString(), QString(), true, false);
    sheet.AddSemio(1000002, u"unknown"_s, QString(), QString(), true, false);
    auto photo = sheet.GetSemioSheetItem(0);
    EXPECT_EQ(photo->nr, SEMIONR_PHOTO);
    TRect r;
    TGuoidString id;
    QString hash;
    bool keep = false;
    EXPECT_EQ(
        TSemioSheetItem::SemioTextGetPhoto(photo->GetExtraInfo(), r, id, hash, keep), picture);
    EXPECT_EQ(r, (TRect { 0, 0, 40, 30 }));
    EXPECT_EQ(id, EmptyGuoid);
    EXPECT_EQ(hash.size(), 8);
    EXPECT_TRUE(keep);
    EXPECT_EQ(sheet.GetSemioSheetItem(1)->nr, 1000002);
}

TEST_F(SemioSheetTest, OpenEditorIsTheItemStore)
{
    TListEditor* created = nullptr;
    std::unique_ptr<TListEditor> owner;
    SemioSheetServices().CreateEditor = [&](TSemioSheet& s) {
        owner = std::make_unique<TListEditor>(s);
        created = owner.get();
        return created;
    };
    TSemioSheet sheet;
    sheet.SetVersion(0);
    sheet.SetFullLoad(true);
    sheet.AddSemio(1, u"one"_s, QString(), QString(), true, false);
    sheet.AddSemio(2, u"two"_s, QString(), QString(), true, false);
    sheet.SetChanged(false);

    sheet.ShowForm();
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->Shown);
    EXPECT_EQ(created->Activations, 1);
    EXPECT_EQ(sheet.SemioSheetItems().Count(), 0);
    EXPECT_EQ(created->Items.size(), 2u);
    EXPECT_FALSE(sheet.Changed()); // handing over is no change
    EXPECT_EQ(sheet.SemioSheetItemCount(), 2);

    sheet.DeleteSemio(0); // the editor deletes its own items
    EXPECT_EQ(sheet.SemioSheetItemCount(), 2);
    sheet.AddSemio(3, u"three"_s, QString(), QString(), true, false);
    EXPECT_EQ(created->Items.back().Nr, 3);
    EXPECT_EQ(sheet.GetSemioSheetItem(2)->Name, u"three");

    sheet.ShowForm(); // already open: only activated
    EXPECT_EQ(created->Activations, 2);

    created->CloseForm();
    EXPECT_EQ(sheet.Form(), nullptr);
    EXPECT_EQ(sheet.SemioSheetItems().Count(), 3);
}

TEST_F(SemioSheetTest, DestroyingTheSheetDetachesItsEditor)
{
    std::unique_ptr<TListEditor> editor;
    SemioSheetServices().CreateEditor = [&](TSemioSheet& s) {
        editor = std::make_unique<TListEditor>(s);
        return editor.get();
    };
    {
        TSemioSheet sheet;
        sheet.ShowForm();
    }
    editor->CloseForm(); // must not touch the destroyed sheet
    SUCCEED();
}

TEST_F(SemioSheetTest, UndoAndRedoWalkWholeSheetSnapshots)
{
    std::unique_ptr<TListEditor> editor;
    SemioSheetServices().CreateEditor = [&](TSemioSheet& s) {
        editor = std::make_unique<TListEditor>(s);
        return editor.get();
    };
    TSemioSheet sheet;
    sheet.SetTitle(u"before"_s);
    sheet.AddSemio(1, u"one"_s, QString(), QString(), true, false);
    sheet.ShowForm();

    TSnapshotList undo;
    undo.SetActive(true);
    undo.ActionDo(std::make_unique<TSnapshotSemioSheet>(sheet));
    const QString before = TSnapshotSemioSheet(sheet).GetAsString();

    sheet.AddSemio(2, u"two"_s, QString(), QString(), true, false);
    sheet.SetColumnCount(6);
    sheet.SetTitle(u"after"_s);
    undo.ActionDo(std::make_unique<TSnapshotSemioSheet>(sheet));
    const QString after = TSnapshotSemioSheet(sheet).GetAsString();
    undo.ActionDo(std::make_unique<TSnapshotSemioSheet>(sheet)); // unchanged: not pushed
    EXPECT_EQ(undo.Count(), 2);

    static_cast<TSnapshotSemioSheet*>(undo.ActionUndo())->RestoreSnapshot(sheet);
    EXPECT_EQ(TSnapshotSemioSheet(sheet).GetAsString(), before);
    EXPECT_EQ(sheet.SemioSheetItemCount(), 1);
    EXPECT_EQ(sheet.ColumnCount(), 3);
    EXPECT_EQ(editor->Columns, 3);

    static_cast<TSnapshotSemioSheet*>(undo.ActionRedo())->RestoreSnapshot(sheet);
    EXPECT_EQ(TSnapshotSemioSheet(sheet).GetAsString(), after);
    EXPECT_EQ(sheet.SemioSheetItemCount(), 2);
    EXPECT_EQ(sheet.Title(), u"after");
    EXPECT_EQ(editor->Columns, 6);
}

TEST_F(SemioSheetTest, AssignCopiesTheWholeSheet)
{
    TSemioSheet source;
    sheettest::FillEverything(source);
    auto bitmap = std::make_unique<TOXBitmapInfo>();
    bitmap->SetID(TGuoidFactory::NewGuoidString());
    source.OXBitmapInfos().Add(std::move(bitmap));

    TSemioSheet copy;
    copy.Assign(source);
    EXPECT_EQ(sheettest::TextOf(copy), sheettest::TextOf(source));
    EXPECT_EQ(copy.OXBitmapInfos().Count(), 1);
    EXPECT_EQ(copy.ID(), source.ID());
}

TEST_F(SemioSheetTest, RemoveUnusedPicturesKeepsOnlyReferencedOnes)
{
    TSemioSheet sheet;
    const TGuoidString used = TGuoidFactory::NewGuoidString();
    for (const TGuoidString& id : { used, TGuoidFactory::NewGuoidString(), EmptyGuoid }) {
        auto info = std::make_unique<TOXBitmapInfo>();
        info->SetID(id);
        sheet.OXBitmapInfos().Add(std::move(info));
    }
    QString code;
    TSemioSheetItem::SemioTextSetPhoto(
        code, u"a.jpg"_s, TRect { 0, 0, 1, 1 }, used, QString(), true);
    sheet.AddSemio(SEMIONR_PHOTO, u"p"_s, code, QString(), true, false);
    QString empty;
    TSemioSheetItem::SemioTextSetPhoto(
        empty, u"b.jpg"_s, TRect { 0, 0, 1, 1 }, EmptyGuoid, QString(), true);
    sheet.AddSemio(SEMIONR_PHOTO, u"q"_s, empty, QString(), true, false);

    sheet.OXBitmapInfosRemoveUnused();
    ASSERT_EQ(sheet.OXBitmapInfos().Count(), 1);
    EXPECT_EQ(sheet.OXBitmapInfos().Items(0).ID(), used);

    sheet.OXBitmapInfosRecreateIDs();
    ASSERT_EQ(sheet.OXBitmapInfos().Count(), 1);
    const TGuoidString renewed = sheet.OXBitmapInfos().Items(0).ID();
    EXPECT_NE(renewed, used);
    TRect r;
    TGuoidString id;
    QString hash;
    bool keep = true;
    (void)TSemioSheetItem::SemioTextGetPhoto(
        sheet.GetSemioSheetItem(0)->GetExtraInfo(), r, id, hash, keep);
    EXPECT_EQ(id, renewed);
}

TEST_F(SemioSheetTest, FavouritesTakeOnlyCatalogueSemios)
{
    TKeyword& favourites = FavouritesKeyword();
    favourites.SetChanged(false);
    TSemioSheet specials;
    specials.AddSemio(SEMIONR_TEXT, QString(), QString(), QString(), true, false);
    specials.DoFavouritesAdd();
    EXPECT_FALSE(favourites.Changed());

    TSemioSheet semios;
    semios.AddSemio(424242, QString(), QString(), QString(), true, false);
    semios.DoFavouritesAdd();
    EXPECT_TRUE(favourites.Changed());
    EXPECT_GE(favourites.Integers()->Search(424242), 0);
}

} // namespace
