// Saving semiosheets by the ownership rules, on a real embedded database.

#include "source/sheets/USemioSheet.h"

#include "source/sheets/USemioSheetDBStore.h"
#include "source/db/UDB_Interface.h"
#include "source/db/UOXUserInfo.h"
#include "platform/base/UException.h"
#include "tests/db/DBTestSupport.h"
#include "tests/sheets/SheetTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

class SemioSheetSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheettest::ResetServices();
        FStore = std::make_unique<TSemioSheetDBStore>(FTemp.DB());
        SheetServices().Store = FStore.get();
        SheetServices().AllowWindowsLoginUser = [](const QString&) { return true; };
        for (TOXUserInfo* user : { &FMe, &FOther }) {
            user->SetInitials(user == &FMe ? u"ME"_s : u"OT"_s);
            user->SetFullname(user == &FMe ? u"Me"_s : u"Other"_s);
            ASSERT_TRUE(FTemp.DB().UsersAdd(*user));
        }
        LogIn(FMe);
        SheetServices().AddSheet
            = [this](std::unique_ptr<TSheetBase> sheet) { FAdded.push_back(std::move(sheet)); };
        SheetServices().SelectSheet = [this](const TGuoidString& id) { FSelected = id; };
        SheetServices().PostReloadSheet
            = [this](TSheetBase& sheet) { FReloaded.push_back(&sheet); };
        SheetServices().PostCloseSheet = [this](TSheetBase& sheet) { FClosed.push_back(&sheet); };
    }
    void TearDown() override { sheettest::ResetServices(); }

    void LogIn(const TOXUserInfo& user)
    {
        const TGuoidString id = user.ID();
        SheetServices().LoggedinUserID = [id] { return id; };
    }

    // A sheet stored by the other user, then changed.
    std::unique_ptr<TSemioSheet> ForeignSheet()
    {
        LogIn(FOther);
        auto sheet = std::make_unique<TSemioSheet>();
        sheet->SetUSERID(FOther.ID());
        sheet->SetTitle(u"Week"_s);
        sheet->AddSemio(SEMIONR_TEXT, u"t"_s, SemioCodeDefault, QString(), true, false);
        sheet->Save(false);
        LogIn(FMe);
        sheet->SetColumnCount(4);
        return sheet;
    }

    dbtest::TTempDatabase FTemp;
    std::unique_ptr<TSemioSheetDBStore> FStore;
    TOXUserInfo FMe;
    TOXUserInfo FOther;
    std::vector<std::unique_ptr<TSheetBase>> FAdded;
    std::vector<TSheetBase*> FReloaded;
    std::vector<TSheetBase*> FClosed;
    TGuoidString FSelected = EmptyGuoid;
};

} // namespace

TEST_F(SemioSheetSaveTest, NewSheetIsInsertedThenUpdated)
{
    TSemioSheet sheet;
    sheet.SetUSERID(FMe.ID());
    sheet.SetTitle(u"Morning"_s);
    sheet.Save(false);
    EXPECT_EQ(sheet.Version(), 0);
    EXPECT_FALSE(sheet.Changed());
    EXPECT_GT(sheet.CreationDate(), 0);
    EXPECT_EQ(sheet.CreationDate(), sheet.ModifyDate());
    const TDateTime created = sheet.CreationDate();

    sheet.SetColumnCount(5);
    sheet.Save(false);
    EXPECT_EQ(sheet.Version(), 1);
    EXPECT_EQ(sheet.CreationDate(), created);
    EXPECT_GE(sheet.ModifyDate(), created);
    EXPECT_FALSE(sheet.Changed());
}

TEST_F(SemioSheetSaveTest, AnotherUsersSheetFollowsTheAnswer)
{
    struct TCase
    {
        TAskAnswer Answer;
        bool Aborts;
        bool Changed;
        std::size_t Copies;
        std::size_t Reloads;
    };
    const TCase cases[] = {
        { TAskAnswer::Cancel, true, true, 0, 0 },
        { TAskAnswer::No, false, true, 0, 1 },
        { TAskAnswer::Yes, false, false, 1, 1 },
    };
    for (const TCase& c : cases) {
        FAdded.clear();
        FReloaded.clear();
        FClosed.clear();
        auto sheet = ForeignSheet();
        QString asked;
        SheetServices().AskYesNoCancel = [&asked, &c](const QString& question) {
            asked = question;
            return c.Answer;
        };
        if (c.Aborts)
            EXPECT_THROW(sheet->Save(false), EAbort);
        else
            sheet->Save(false);
        EXPECT_TRUE(asked.contains(u"\"Week\" has been changed but belongs to someone else"_s))
            << asked.toStdString();
        EXPECT_EQ(sheet->Changed(), c.Changed);
        EXPECT_EQ(sheet->Version(), 0); // the other user's record is never written
        ASSERT_EQ(FAdded.size(), c.Copies);
        EXPECT_EQ(FReloaded.size(), c.Reloads);
        if (c.Copies == 1) {
            auto& copy = dynamic_cast<TSemioSheet&>(*FAdded[0]);
            EXPECT_EQ(copy.Title(), u"Week - (Copy)"_s);
            EXPECT_EQ(copy.USERID(), FMe.ID());
            EXPECT_NE(copy.ID(), sheet->ID());
            EXPECT_EQ(copy.Version(), 0);
            EXPECT_EQ(copy.ColumnCount(), 4);
            EXPECT_EQ(copy.SemioSheetItemCount(), 1);
            EXPECT_EQ(FSelected, copy.ID());
            ASSERT_EQ(FClosed.size(), 1u);
            EXPECT_EQ(FClosed[0], sheet.get());
        }
    }
}

TEST_F(SemioSheetSaveTest, WithoutDatabaseRightsTheSheetGoesToItsPackageFile)
{
    SheetServices().AllowDatabaseSave = [] { return false; };
    SheetServices().PackSheet = [](TSheetBase& packed) { return packed.SaveToBytes(); };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TSemioSheet sheet;
    sheet.SetTitle(u"Home"_s);
    try {
        sheet.Save(false);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Select file location for sheet and try again to save."_s);
    }
    EXPECT_TRUE(sheet.Changed());

    // A package that holds no sheet is an error, not a silent success.
    sheet.SetFileSystemLocation(dir.filePath(u"home.oxs"_s));
    SheetServices().PackSheet = [](TSheetBase&) { return QByteArray(); };
    EXPECT_THROW(sheet.Save(false), EFileError);
    EXPECT_EQ(sheet.Version(), DBVersionNew);
    EXPECT_TRUE(sheet.Changed());
    EXPECT_FALSE(QFile::exists(sheet.FileSystemLocation()));

    SheetServices().PackSheet = [](TSheetBase& packed) { return packed.SaveToBytes(); };
    sheet.Save(false);
    EXPECT_EQ(sheet.Version(), -2);
    EXPECT_FALSE(sheet.Changed());
    QFile file(sheet.FileSystemLocation());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TSemioSheet back;
    back.LoadFromBytes(file.readAll());
    EXPECT_EQ(back.Title(), u"Home"_s);
}
