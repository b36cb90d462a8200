// The catalogue's text settings in the database: program-wide and per-computer rows, texts in
// every script, and the load sequence reading packages and hidden semios from them.

#include "source/symbols/USemioSettingStoreDB.h"

#include "platform/i18n/Gettext.h"
#include "source/db/UDB_Interface.h"
#include "source/db/UDB_Settings.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemioPackage.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/UTextFiles.h"
#include "tests/db/DBTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

using dbtest::TTempDatabase;

// Gives each test a fresh temporary database with one registered computer, and a store working on
// that database. Members are built in the order they are declared, so FTemp has to stay above
// FStore, whose initialiser asks it for the database.
class SemioSettingStoreDBTest : public ::testing::Test
{
protected:
    SemioSettingStoreDBTest()
    {
        FTemp.DB().ComputersAdd(u"desk/anna"_s);
        FComputer = FTemp.DB().ComputersFind(u"desk/anna"_s);
    }

    TDB_Interface& DB() { return FTemp.DB(); }

    TTempDatabase FTemp;
    TGuoidString FComputer;
    // The computer's id is handed over as a callback, not as a value: FStore is built before the
    // constructor body looks the id up, so a copy taken here would still be the unset one.
    TDBSemioSettingStore FStore { FTemp.DB(), [this] { return FComputer; } };
};

} // namespace

TEST_F(SemioSettingStoreDBTest, ProgramWideAndComputerTextsAreSeparateRows)
{
    // With an empty id the per-computer rows would have the same key as the program-wide ones, and
    // the checks below could not tell the two apart.
    ASSERT_NE(FComputer, EmptyGuoid);
    EXPECT_EQ(FStore.GetText(u"SemioPackageNetwork"_s, true), std::nullopt);
    EXPECT_EQ(FStore.GetText(u"SemioPackageNetwork"_s, false), std::nullopt);

    // Right-to-left scripts, accented letters, a symbol and a CR LF in one text: it has to come
    // back unchanged, line end included.
    const QString mixed = u"שלום, مرحبا, Grüße ✓\r\nsecond line"_s;
    FStore.SetText(u"SemioPackageNetwork"_s, true, mixed);
    FStore.SetText(u"SemioPackageNetwork"_s, false, u"this computer"_s);
    FStore.SetText(u"HiddenSemios"_s, true, QString());

    EXPECT_EQ(FStore.GetText(u"SemioPackageNetwork"_s, true), mixed);
    EXPECT_EQ(FStore.GetText(u"SemioPackageNetwork"_s, false), u"this computer"_s);
    // An empty text is a stored row, not a missing one.
    EXPECT_EQ(FStore.GetText(u"HiddenSemios"_s, true), QString());
    // The program-wide row was written, but a read for this computer does not fall back to it.
    EXPECT_EQ(FStore.GetText(u"HiddenSemios"_s, false), std::nullopt);

    // The rows the settings layer sees: no user; no computer or this computer's id.
    EXPECT_EQ(
        SettingsGetStringBlob(DB(), u"SemioPackageNetwork"_s, EmptyGuoid, EmptyGuoid, {}), mixed);
    EXPECT_EQ(SettingsGetStringBlob(DB(), u"SemioPackageNetwork"_s, EmptyGuoid, FComputer, {}),
        u"this computer"_s);

    // Overwriting keeps one row per scope.
    FStore.SetText(u"SemioPackageNetwork"_s, false, u"again"_s);
    EXPECT_EQ(FStore.GetText(u"SemioPackageNetwork"_s, false), u"again"_s);
    EXPECT_EQ(FStore.GetText(u"SemioPackageNetwork"_s, true), mixed);

    // Another computer does not see this one's text.
    TDBSemioSettingStore other(DB(), [] { return TGuoidFactory::NewGuoidString(); });
    // The callback makes up a new id, for which no row exists. The program-wide text does not
    // depend on the id, so it is still found.
    EXPECT_EQ(other.GetText(u"SemioPackageNetwork"_s, false), std::nullopt);
    EXPECT_EQ(other.GetText(u"SemioPackageNetwork"_s, true), mixed);
}

TEST_F(SemioSettingStoreDBTest, LoadSequenceTakesPackagesAndHiddenSemiosFromTheDatabase)
{
    QTemporaryDir dir;
    const QString list = dir.filePath(u"SemioList.txt"_s);
    WriteTextFileLines(list,
        { u"[HEADER]"_s, u"version=1.0.0.0"_s, u"[SEMIOS]"_s, u"0=1=a.png"_s, u"0=2=b.png"_s });

    {
        TSemioPackage network;
        network.Clear();
        network.SetPackageVersion(u"1.0.0.0"_s);
        TTranslationString names;
        names.SetName(u"user"_s, u"כלב"_s);
        names.SetCategory(u"user"_s, u"Shared pets"_s);
        // The package's number is not one of the list's, 1 and 2, so the semio is added beside
        // them instead of replacing one.
        network.AddSemio(1000000, u"/srv/share/dog.png"_s, names.AsString(), false);
        network.Save(psSetting, u"SemioPackageNetwork"_s, true, &FStore);

        TSemioPackage user;
        user.Clear();
        user.SetPackageVersion(u"1.0.0.0"_s);
        TTranslationString mine;
        mine.SetName(u"user"_s, u"قطة"_s);
        user.AddSemio(1000001, u"/home/anna/cat.png"_s, mine.AsString(), false);
        user.Save(psSetting, u"SemioPackageUser"_s, false, &FStore);
    }
    // Network packages are shared by every computer, the user's own folders are this one's.
    EXPECT_TRUE(FStore.GetText(u"SemioPackageNetwork"_s, true).has_value());
    EXPECT_EQ(FStore.GetText(u"SemioPackageNetwork"_s, false), std::nullopt);
    EXPECT_TRUE(FStore.GetText(u"SemioPackageUser"_s, false).has_value());
    EXPECT_EQ(FStore.GetText(u"SemioPackageUser"_s, true), std::nullopt);

    {
        TSemios hidden;
        hidden.AddSemio(2, u"b"_s, u"b.png"_s, true, -1);
        // HidePic puts the number into the saved text: one hidden semio with number 2 gives "2".
        hidden.GetSemio(0).HidePic = true;
        SaveHiddenSemios(FStore, hidden);
    }
    EXPECT_EQ(FStore.GetText(u"HiddenSemios"_s, true), u"2"_s);

    TKeyWords keywords;
    TSemioLoadSequence sequence;
    sequence.SemioListFile = list;
    sequence.Store = &FStore;
    sequence.KeyWords = &keywords;
    auto semios = LoadSemioCatalogue(sequence);
    // Two semios come from the list, one from the network package and one from the user's package.
    // The count is asserted because the lines below index by number.
    ASSERT_EQ(semios->Count(), 4);
    EXPECT_EQ(semios->GetSemio(semios->IndexOfId(1000000)).Title, u"כלב");
    EXPECT_EQ(semios->GetSemio(semios->IndexOfId(1000001)).Title, u"قطة");
    EXPECT_TRUE(semios->GetSemio(semios->IndexOfId(2)).HidePic);
    EXPECT_FALSE(semios->GetSemio(semios->IndexOfId(1)).HidePic);
    ASSERT_NE(keywords.FindKeyword(_("Network Semios")), nullptr);
    // The category named in the package has become a keyword of its own, whose number set holds
    // the semio.
    EXPECT_TRUE(keywords.FindKeyword(u"Shared pets"_s)->Integers()->Operation_Membership(1000000));
}
