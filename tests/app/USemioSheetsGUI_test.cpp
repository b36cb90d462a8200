// The controller's sheet life against a real embedded database: new, save, reopen, copy and
// delete, the questions before refreshing and closing, and what closing removes.

#include "source/app/USemioSheetsGUI.h"

#include "source/app/UMainMessages.h"
#include "source/app/USheetListCore.h"
#include "source/db/UDB_Interface.h"
#include "source/db/UOXUserInfo.h"
#include "source/sheets/USemioSheet.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/sheets/USemioSheetDBStore.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "source/sheets/package/USemioExportImport.h"
#include "source/sheets/package/USheetImport.h"
#include "platform/archive/ZipArchive.h"
#include "source/foundation/threads/UThreadFeedback.h"
#include "source/foundation/threads/UTimerThread.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/UObservers.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UTextFiles.h"
#include "source/sheets/package/USheetImport.h"
#include "source/db/USettingsDBUser.h"
#include "source/online/cloud/UNimbaraThreads.h"
#include "tests/app/SheetListTestSupport.h"
#include "tests/sheets/export/ExportTestSupport.h"
#include "tests/db/DBTestSupport.h"
#include "tests/sheets/SheetTestSupport.h"

#include "platform/base/UException.h"

#include <QCoreApplication>
#include <QDir>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using sheetlisttest::MakeSheet;

namespace {

// Drives the controller and its list over a temporary database while the test plays the user.
// Questions are collected in `questions` and answered from `answer` (yes, no or cancel) and `yes`
// (yes or no), and `loggedIn` decides who is asking. Typical tests run a command and compare
// StoredTitles with ListedTitles, which shows whether database and list still agree. Windows,
// dialogs, login and cloud jobs are replaced through the controller's environment. A second
// fixture further down runs the exports over a list without a database, with its own recorded
// dialogs.
class SemioSheetsGUITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheettest::ResetServices();
        me.SetInitials(u"ZZ"_s);
        me.SetFullname(u"Zora Zwart"_s);
        ASSERT_TRUE(temp.DB().UsersAdd(me));
        other.SetInitials(u"AB"_s);
        other.SetFullname(u"Anna Bakker"_s);
        ASSERT_TRUE(temp.DB().UsersAdd(other));
        SheetServices().Store = &store;
        // Reads `loggedIn` at each call instead of fixing the id of `me`, so that a test can
        // change the user halfway.
        SheetServices().LoggedinUserID = [this] { return loggedIn; };
        SheetServices().IsLoggedinUserAdministrator = [] { return false; };
        // The question with Cancel comes through the sheet services, the plain yes or no question
        // through the environment below. Both are logged in one list, so questions.last() is the
        // latest of either kind.
        SheetServices().AskYesNoCancel = [this](const QString& question) {
            questions.append(question);
            return answer;
        };
        loggedIn = me.ID();

        TSheetTreeContext context;
        context.LoggedinUserID = [this] { return loggedIn; };
        context.LoadUser = [this](const TGuoidString& id) {
            std::unique_ptr<TOXUserInfo> user;
            // A failed lookup must return null, whatever was left in `user`.
            if (!temp.DB().UsersGetById(id, user))
                user.reset();
            return user;
        };
        list = std::make_unique<TSheetListCore>(std::move(context));
        TSemioSheetsGUIEnvironment env;
        env.Store = &store;
        env.AskYesNo = [this](const QString& question) {
            questions.append(question);
            return yes;
        };
        // Only counts the calls. Tests use the number to see that a command also had the library
        // changes stored.
        env.StoreLibraryChanges = [this] { ++libraryStores; };
        controller = std::make_unique<TSemioSheetsGUIHelper>(*list, std::move(env));
        list->SetController(controller.get());
    }
    void TearDown() override
    {
        // The list must drop its plain pointer before the controller is destroyed, and the
        // controller goes first because it was built on a reference to the list.
        list->SetController(nullptr);
        controller.reset();
        list.reset();
        sheettest::ResetServices();
    }

    // The titles of the sheets stored in the database, sorted.
    QStringList StoredTitles()
    {
        std::vector<TDBListEntry<TSemioSheet>> entries;
        // Asks for the sheets of all owners: the sheets of `me` and of `other` both appear in the
        // tests that store one of each.
        store.FillList(EmptyGuoid, QString(), entries, false);
        QStringList titles;
        for (const auto& entry : entries)
            titles.append(entry.Object->Title());
        titles.sort();
        return titles;
    }
    // Sorted like StoredTitles, so that the two can be compared directly. The order shown in the
    // list is lost here.
    QStringList ListedTitles()
    {
        QList<TSheetBase*> sheets;
        list->FillSheetList(sheets, false, false);
        QStringList titles;
        for (TSheetBase* sheet : sheets)
            titles.append(sheet->Title());
        titles.sort();
        return titles;
    }
    // The sheet must not be null. Clearing first matters, since the commands act on everything
    // that is selected.
    void SelectOnly(TSheetBase* sheet)
    {
        list->SelectionModel().clearSelection();
        list->SelectSheet(sheet->ID());
    }

    dbtest::TTempDatabase temp;
    // Must stay below `temp`, whose database it takes when the members are initialised.
    TSemioSheetDBStore store { temp.DB() };
    TOXUserInfo me;
    TOXUserInfo other;
    TGuoidString loggedIn;
    // Cancel is the starting answer, so a test that expects a question to lead to saving has to
    // set Yes itself.
    TAskAnswer answer = TAskAnswer::Cancel;
    bool yes = true;
    QStringList questions;
    int libraryStores = 0;
    std::unique_ptr<TSheetListCore> list;
    std::unique_ptr<TSemioSheetsGUIHelper> controller;
};

// Follows one sheet through its whole life. After Load the list holds new objects, so the sheet is
// found again by its id and the old pointer is no longer used.
TEST_F(SemioSheetsGUITest, NewSheetSavedReopenedCopiedAndDeleted)
{
    TSemioSheet* sheet = controller->CreateNewSemioSheetForm();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Title(), u"Unnamed 1"_s);
    EXPECT_EQ(sheet->USERID(), me.ID());
    EXPECT_TRUE(sheet->Changed());
    // The new sheet is listed and selected.
    ASSERT_EQ(list->SelectedNodes().size(), 1u);
    EXPECT_EQ(list->SelectedNodes().front()->Sheet, sheet);
    // Twelve items with the numbers 100 to 111 and the names "Semio 0" to "Semio 11"; the last one
    // is checked again after reading the sheet back.
    for (int i = 0; i < 12; ++i)
        sheet->AddSemio(100 + i, u"Semio %1"_s.arg(i), QString(), QString(), true, false);

    bool canSave = false;
    bool canReload = false;
    // Run before the save command, as selecting a sheet in the program would. Both flags are
    // outputs; the new sheet has unsaved changes, so it can be saved.
    list->SelectPrintSheet(canSave, canReload);
    EXPECT_TRUE(canSave);
    controller->SemioSheetSave(false);
    EXPECT_FALSE(sheet->Changed());
    // The first save of a new sheet gives version 0, not 1.
    EXPECT_EQ(sheet->Version(), 0);
    EXPECT_EQ(StoredTitles(), QStringList({ u"Unnamed 1"_s }));

    // Read again from the database, as after a restart (the list's sheets are new objects).
    const TGuoidString id = sheet->ID();
    controller->Load();
    ASSERT_EQ(ListedTitles(), QStringList({ u"Unnamed 1"_s }));
    TSheetBase* listed = list->FindSheet(id);
    ASSERT_NE(listed, nullptr);
    auto* reopened = dynamic_cast<TSemioSheet*>(listed);
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(reopened->SemioSheetItemCount(), 12);
    EXPECT_EQ(reopened->GetSemioSheetItem(11)->Name, u"Semio 11"_s);
    EXPECT_FALSE(reopened->Changed());

    SelectOnly(reopened);
    controller->DoSheetCopy();
    const QString copyTitle = u"Unnamed 1 - (Copy)"_s;
    EXPECT_EQ(StoredTitles(), QStringList({ u"Unnamed 1"_s, copyTitle }));
    // The copy must be in the database and in the list straight away, without a Load in between.
    EXPECT_EQ(ListedTitles(), StoredTitles());
    ASSERT_EQ(list->SelectedNodes().size(), 1u);
    auto* copy = dynamic_cast<TSemioSheet*>(list->SelectedNodes().front()->Sheet);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Title(), copyTitle);
    EXPECT_NE(copy->ID(), reopened->ID());
    EXPECT_EQ(copy->SemioSheetItemCount(), 12);
    EXPECT_FALSE(copy->Changed());

    // The copy is the selected sheet at this point, so it is the one deleted and the original
    // stays.
    controller->DoSheetDelete();
    EXPECT_EQ(questions.last(), u"Are you sure you want to delete the selected sheets?"_s);
    EXPECT_EQ(StoredTitles(), QStringList({ u"Unnamed 1"_s }));
    EXPECT_EQ(ListedTitles(), StoredTitles());
}

// The title is worked out from the given list alone, by a static method, so no sheet has to be
// stored or added to the controller's list.
TEST_F(SemioSheetsGUITest, NewTitlesTakeTheFirstFreeNumberInAnyCaseAndGoPast99)
{
    QList<TSheetBase*> listed;
    std::vector<std::unique_ptr<TSemioSheet>> sheets;
    // `sheets` owns the objects and `listed` only borrows them. The borrowed pointers stay valid
    // when the vector grows, because it moves the owners and not the sheets.
    const auto add = [&](const QString& title) {
        sheets.push_back(MakeSheet(title, me.ID()));
        listed.append(sheets.back().get());
    };
    EXPECT_EQ(TSemioSheetsGUIHelper::NewSheetTitle(listed), u"Unnamed 1"_s);
    add(u"unnamed 1"_s);
    add(u"UNNAMED 2"_s);
    add(u"Unnamed 4"_s);
    // 1 and 2 are taken in other spellings of upper and lower case, and 4 is taken too, so 3 is
    // the first gap.
    EXPECT_EQ(TSemioSheetsGUIHelper::NewSheetTitle(listed), u"Unnamed 3"_s);
    add(u"Unnamed 3"_s);
    // Together with 1 to 4 from above this takes every number up to 99.
    for (int i = 5; i <= 99; ++i)
        add(u"Unnamed %1"_s.arg(i));
    // All of 1 to 99 taken: the count goes on instead of repeating a taken title.
    EXPECT_EQ(TSemioSheetsGUIHelper::NewSheetTitle(listed), u"Unnamed 100"_s);
}

// The new sheet already has its title when the wizard gets it. If the wizard returns false, the
// controller must return null and leave the sheet neither in the list nor in the database.
TEST_F(SemioSheetsGUITest, ACancelledWizardLeavesNoTrace)
{
    int wizardRuns = 0;
    controller->Environment().Wizard = [&](TSemioSheet& sheet, bool onlyWhenEnabled) {
        ++wizardRuns;
        EXPECT_TRUE(onlyWhenEnabled);
        EXPECT_EQ(sheet.Title(), u"Unnamed 1"_s);
        return false;
    };
    EXPECT_EQ(controller->CreateNewSemioSheetForm(), nullptr);
    EXPECT_EQ(wizardRuns, 1);
    EXPECT_TRUE(ListedTitles().isEmpty());
    EXPECT_TRUE(StoredTitles().isEmpty());

    // A wizard that accepts may change the sheet first.
    controller->Environment().Wizard = [](TSemioSheet& sheet, bool) {
        sheet.SetTitle(u"Week plan"_s);
        return true;
    };
    ASSERT_NE(controller->CreateNewSemioSheetForm(), nullptr);
    EXPECT_EQ(ListedTitles(), QStringList({ u"Week plan"_s }));
}

TEST_F(SemioSheetsGUITest, DeletingChecksEveryOwnerBeforeDeletingAny)
{
    auto mine = MakeSheet(u"Mine"_s, me.ID());
    mine->SetVersion(DBVersionNew);
    mine->Save(false);
    // The second sheet is saved while its owner is logged in, then the user changes back to `me`.
    loggedIn = other.ID();
    auto theirs = MakeSheet(u"Theirs"_s, other.ID());
    theirs->SetVersion(DBVersionNew);
    theirs->Save(false);
    loggedIn = me.ID();
    controller->Load();
    ASSERT_EQ(ListedTitles(), QStringList({ u"Mine"_s, u"Theirs"_s }));

    // Both sheets have to be selected together, so SelectOnly, which clears the selection each
    // time, cannot be used.
    list->SelectionModel().clearSelection();
    // The own sheet is selected first. Deleting one by one with a check before each would already
    // have removed it when the foreign sheet is refused. A sheet can have several rows in the
    // tree, hence the loop over its indexes.
    for (TSheetBase* sheet : { list->FindSheet(mine->ID()), list->FindSheet(theirs->ID()) })
        for (const QModelIndex& index : list->Model().SheetIndexes(sheet->ID()))
            list->SelectionModel().select(
                index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    try {
        controller->DoSheetDelete();
        FAIL() << "another user's sheet was deleted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"You are not allowed to delete semio sheet \"Theirs\"!"_s);
    }
    // Nothing was deleted, not even the own sheet listed first.
    EXPECT_EQ(StoredTitles(), QStringList({ u"Mine"_s, u"Theirs"_s }));
    EXPECT_EQ(ListedTitles(), StoredTitles());

    // Answering No deletes nothing either.
    SelectOnly(list->FindSheet(mine->ID()));
    // From here on the confirmation is answered with No. The own sheet alone is selected, so only
    // the answer can stop the deletion.
    yes = false;
    controller->DoSheetDelete();
    EXPECT_EQ(StoredTitles(), QStringList({ u"Mine"_s, u"Theirs"_s }));
}

// The new sheet is selected but has no row in the database, so the command must get by without one
// and still take the sheet out of the list.
TEST_F(SemioSheetsGUITest, DeletingANeverStoredSheetOnlyRemovesItFromTheList)
{
    TSemioSheet* sheet = controller->CreateNewSemioSheetForm();
    ASSERT_NE(sheet, nullptr);
    controller->DoSheetDelete();
    EXPECT_TRUE(ListedTitles().isEmpty());
    EXPECT_TRUE(StoredTitles().isEmpty());
}

TEST_F(SemioSheetsGUITest, ClosingWithChangedSheetsFollowsTheAnswer)
{
    struct Case
    {
        const char* Name;
        TAskAnswer Answer;
        bool Closes;
        QStringList Stored;
    };
    // The order of the cases matters, because the database is not emptied between them: Yes comes
    // last, since the sheet it saves stays stored.
    const Case cases[] = {
        { "Cancel keeps the program running", TAskAnswer::Cancel, false, {} },
        { "No closes without saving", TAskAnswer::No, true, {} },
        { "Yes saves and closes", TAskAnswer::Yes, true, { u"Unnamed 1"_s } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Listing again drops the unsaved sheet of the case before, so each case starts with a
        // single changed sheet, titled "Unnamed 1".
        controller->Load();
        ASSERT_NE(controller->CreateNewSemioSheetForm(), nullptr);
        answer = c.Answer;
        questions.clear();
        // The return value tells whether the program may close: false after Cancel, true after No
        // and after Yes.
        EXPECT_EQ(controller->HandleFormCloseQuery(), c.Closes);
        EXPECT_EQ(
            questions, QStringList({ u"Do you want to save the semiosheet(s) before close?"_s }));
        EXPECT_EQ(StoredTitles(), c.Stored);
    }
    // Nothing changed: no question.
    controller->Load();
    questions.clear();
    EXPECT_TRUE(controller->HandleFormCloseQuery());
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(SemioSheetsGUITest, RefreshAsksFirstAndCancelKeepsTheChanges)
{
    TSemioSheet* sheet = controller->CreateNewSemioSheetForm();
    ASSERT_NE(sheet, nullptr);
    answer = TAskAnswer::Cancel;
    // A refresh would replace the listed sheets by the stored ones and lose the new sheet, so
    // Cancel has to stop it before the list is touched.
    controller->DoRefresh();
    EXPECT_EQ(questions.last(), u"Do you want to save changes before refresh?"_s);
    EXPECT_EQ(ListedTitles(), QStringList({ u"Unnamed 1"_s }));

    answer = TAskAnswer::Yes;
    controller->DoRefresh();
    EXPECT_EQ(StoredTitles(), QStringList({ u"Unnamed 1"_s }));
    EXPECT_EQ(ListedTitles(), StoredTitles());
    // A lower bound is enough: what matters is that the library changes were stored along with the
    // refresh, not how often.
    EXPECT_GE(libraryStores, 1);
}

TEST_F(SemioSheetsGUITest, ClosingEmptiesOnlyThePicturesThisRunPutIntoThePhotoFolder)
{
    QTemporaryDir photos;
    QTemporaryDir elsewhere;
    const auto write = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    };
    write(photos.filePath(u"before.png"_s));
    controller->Environment().PhotoDir = [&] { return photos.path(); };
    controller->Environment().EmptyPhotoDirOnClose = [] { return true; };
    // Takes note of the files present now, here "before.png". Files that arrive later count as put
    // there by this run, so this call must come before the writes below.
    controller->RememberPhotoDirFiles();

    // One file for each rule: a picture with a capital extension is removed, while a text file, a
    // picture in a subfolder and a link to a picture elsewhere are kept.
    write(photos.filePath(u"added.JPG"_s));
    write(photos.filePath(u"notes.txt"_s));
    QDir(photos.path()).mkdir(u"sub"_s);
    write(photos.filePath(u"sub/inner.png"_s));
    write(elsewhere.filePath(u"target.png"_s));
    // Neither the link nor its target may go: the target lies outside the photo folder and belongs
    // to someone else's files.
    ASSERT_TRUE(QFile::link(elsewhere.filePath(u"target.png"_s), photos.filePath(u"link.png"_s)));

    controller->HandleFormClose();
    EXPECT_FALSE(QFile::exists(photos.filePath(u"added.JPG"_s)));
    EXPECT_TRUE(QFile::exists(photos.filePath(u"before.png"_s)));
    EXPECT_TRUE(QFile::exists(photos.filePath(u"notes.txt"_s)));
    EXPECT_TRUE(QFile::exists(photos.filePath(u"sub/inner.png"_s)));
    // Asks about the link itself. QFile::exists would follow it and report on the target instead.
    EXPECT_TRUE(QFileInfo(photos.filePath(u"link.png"_s)).isSymLink());
    EXPECT_TRUE(QFile::exists(elsewhere.filePath(u"target.png"_s)));
    EXPECT_EQ(libraryStores, 1);
}

// The local database as the cloud jobs would reach it; the jobs are only made here.
class TNoCloudSheets : public INimbaraSheets
{
public:
    // Empty answers are enough for all three methods, since the test collects the jobs and does
    // not run their work.
    std::vector<TNimbaraLocalSheet> LocalSheets() override { return {}; }
    std::optional<TNimbaraPackedSheet> PackSheet(const TGuoidString&) override { return {}; }
    std::optional<TNimbaraLocalSheet> StorePackage(
        const QString&, const TGuoidString&, int) override
    {
        return {};
    }
};

TEST_F(SemioSheetsGUITest, CloudCommandsStartTheirJobOnTheSelectedOwnSheets)
{
    // The job context holds a pointer to this object. Declared before `jobs`, it is destroyed
    // after them.
    TNoCloudSheets cloudSheets;
    std::vector<std::unique_ptr<TNimbaraBaseThread>> jobs;
    int restarts = 0;
    controller->Environment().CloudJobContext = [&] {
        return TCloudJobContext { EmptyGuoid, me.ID(), u"key_private"_s, &cloudSheets };
    };
    // Takes the job over and keeps it without starting it, so its type and selection can be
    // examined.
    controller->Environment().ShowCloudJob
        = [&](std::unique_ptr<TNimbaraBaseThread> job) { jobs.push_back(std::move(job)); };
    controller->Environment().RestartCloudStatus = [&] { ++restarts; };

    TSemioSheet* mine = controller->CreateNewSemioSheetForm();
    ASSERT_NE(mine, nullptr);
    mine->Save(false);
    auto theirs = MakeSheet(u"Theirs"_s, other.ID());
    // The pointer is taken before the sheet is moved into the list, which owns it from then on.
    TSheetBase* foreign = theirs.get();
    list->AddSheet(std::move(theirs));

    // Another user's sheet alone: nothing to do.
    SelectOnly(foreign);
    // Each of these commands works on the user's own selected sheets. With only a foreign sheet
    // selected nothing remains, so no job may be made at all.
    controller->DoNimbaraUploadAndOverwrite();
    controller->DoNimbaraDeleteOnline();
    controller->DoNimbaraDownloadOnline();
    EXPECT_TRUE(jobs.empty());

    SelectOnly(mine);
    controller->DoNimbaraUploadAndOverwrite();
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_NE(dynamic_cast<TNimbaraUploadAndOverwriteThread*>(jobs.back().get()), nullptr);
    ASSERT_EQ(jobs.back()->Selected().size(), 1u);
    EXPECT_EQ(jobs.back()->Selected().front().ID, mine->ID());
    // The job carries the id and the version of the stored sheet; one save has given it version 0.
    EXPECT_EQ(jobs.back()->Selected().front().Version, 0);

    // The jobs on all sheets need no selection.
    list->SelectionModel().clearSelection();
    controller->DoNimbaraDownloadAll();
    controller->DoNimbaraSyncNewAndNewer();
    // One job from the upload and one from each of the two commands above make three. The jobs
    // over all sheets carry an empty selection.
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_NE(dynamic_cast<TNimbaraSyncNewAndNewerThread*>(jobs.back().get()), nullptr);
    EXPECT_TRUE(jobs.back()->Selected().empty());

    // Changed sheets are offered for saving first; Cancel starts nothing.
    mine->SetTitle(u"Changed"_s);
    answer = TAskAnswer::Cancel;
    controller->DoNimbaraDownloadAll();
    EXPECT_EQ(questions.last(), u"Do you want to save changes before download?"_s);
    EXPECT_EQ(jobs.size(), 3u);

    // A job that changed something reloads the list and the cloud status.
    answer = TAskAnswer::No;
    // Plays the end of a job. With No as the answer the reload drops the title "Changed", and the
    // foreign sheet, which was never stored, leaves the list too. Both sides then hold only
    // "Unnamed 1". The pointer `mine` is not used after this.
    jobs.front()->CallWhenFinished();
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(StoredTitles(), ListedTitles());
}

// The first argument of SemioBoardOpen chooses the window: true uses the first board, made if
// there is none, and false makes a new one each time. The last argument is an id handed on
// unchanged to the board.
TEST_F(SemioSheetsGUITest, BoardsOpenInTheFirstOrANewWindowAndAllCloseWithTheProgram)
{
    struct TShown
    {
        QObject* Board;
        QString Title;
        TGuoidString BackTo;
    };
    std::vector<TShown> shown;
    // A QPointer turns null when its object is deleted, so the test can see which boards are gone
    // without touching freed memory.
    std::vector<QPointer<QObject>> made;
    TSemioSheetsGUIEnvironment& env = controller->Environment();
    // The controller gets a plain pointer and looks after the board from then on; it is the one
    // that deletes it on closing.
    env.NewSemioBoard = [&made] {
        auto* board = new QObject;
        made.emplace_back(board);
        return board;
    };
    env.ShowInSemioBoard = [&shown](QObject* board, TSheetBase& sheet, const TGuoidString& back) {
        shown.push_back({ board, sheet.Title(), back });
    };
    // Nothing to show: no window.
    controller->SemioBoardOpen(true, EmptyGuoid);
    EXPECT_TRUE(made.empty());

    TSemioSheet* sheet = controller->CreateNewSemioSheetForm();
    ASSERT_NE(sheet, nullptr);
    bool canSave = false;
    bool canReload = false;
    // The new sheet is made the current one first; without a sheet to show, the earlier call
    // opened no window.
    list->SelectPrintSheet(canSave, canReload);
    ASSERT_TRUE(sheet->Changed());
    // A changed sheet is saved before the board shows it.
    controller->SemioBoardOpen(true, EmptyGuoid);
    EXPECT_FALSE(sheet->Changed());
    EXPECT_EQ(StoredTitles(), QStringList({ u"Unnamed 1"_s }));
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Board, made[0]);
    EXPECT_EQ(shown[0].Title, u"Unnamed 1"_s);
    EXPECT_EQ(shown[0].BackTo, EmptyGuoid);

    // Asking for the first board again shows the sheet in made[0], so the number of boards stays
    // at one.
    controller->SemioBoardOpen(true, EmptyGuoid);
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(shown.back().Board, made[0]);
    controller->SemioBoardOpen(false, EmptyGuoid);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(shown.back().Board, made[1]);
    const TGuoidString back = TGuoidFactory::NewGuoidString();
    // Names the sheet directly instead of using the selected one, and passes an id that has to
    // arrive at the board as given.
    controller->SemioBoardOpenWithSheet(sheet, false, back);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(shown.back().BackTo, back);
    EXPECT_EQ(controller->SemioBoards(), (QList<QObject*> { made[0], made[1], made[2] }));

    // The first board closed: the next request for it makes a new first board.
    delete made[0].data();
    controller->SemioBoardOpen(true, EmptyGuoid);
    ASSERT_EQ(made.size(), 4u);
    // The replacement takes the first place in the list, ahead of the two boards that are still
    // open, and the next request reuses it.
    EXPECT_EQ(controller->SemioBoards().front(), made[3]);
    controller->SemioBoardOpen(true, EmptyGuoid);
    EXPECT_EQ(made.size(), 4u);

    // The boards must already be deleted when this returns: the checks follow directly, with no
    // event processing in between.
    controller->HandleFormClose();
    for (const QPointer<QObject>& board : made)
        EXPECT_TRUE(board.isNull());
    EXPECT_TRUE(controller->SemioBoards().isEmpty());
}

TEST_F(SemioSheetsGUITest, TheCardToolsOpenThroughTheEnvironment)
{
    int rewards = 0;
    int bingos = 0;
    // Neither hook is set yet, so both commands must do nothing. Later one is called once and the
    // other twice, so that a mix-up of the two would show in the counts.
    controller->DoShowCustomRewardCards();
    controller->DoShowBingoGenerator();
    controller->Environment().ShowRewardCards = [&rewards] { ++rewards; };
    controller->Environment().ShowBingoGenerator = [&bingos] { ++bingos; };
    controller->DoShowCustomRewardCards();
    controller->DoShowBingoGenerator();
    controller->DoShowBingoGenerator();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(bingos, 2);
}

TEST(SemioSheetsGUIFileNames, TitlesBecomeFileNames)
{
    // The characters that file names cannot hold on Windows are dropped, not replaced, and the
    // spaces at both ends are trimmed: only the ten letters remain. A space inside the title
    // stays, as in "Week 12".
    EXPECT_EQ(
        TSemioSheetsGUIHelper::MakeSheetFileName(u"  a\"b*c/d:e<f>g?h\\i|j  "_s), u"abcdefghij"_s);
    EXPECT_EQ(TSemioSheetsGUIHelper::MakeSheetFileName(u"Week 12"_s), u"Week 12"_s);
}

// Posted messages wait until the event loop runs, so nothing happens before processEvents. Several
// refreshes waiting at the same time become one.
TEST_F(SemioSheetsGUITest, PostedRefreshesAreHandledOnceAndReloadsFindTheSheetById)
{
    TSemioSheet* sheet = controller->CreateNewSemioSheetForm();
    ASSERT_NE(sheet, nullptr);
    const TGuoidString id = sheet->ID();
    // Cancel keeps the new sheet in the list, so that the second half of the test can still save
    // it.
    answer = TAskAnswer::Cancel;
    questions.clear();
    // Three posts before the events are handled: one refresh, so one question.
    for (int i = 0; i < 3; ++i)
        controller->Messages().PostRefresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(questions, QStringList({ u"Do you want to save changes before refresh?"_s }));

    // A reload posted for a stored sheet reads it again in place of the changed object.
    answer = TAskAnswer::Yes;
    // With Yes the sheet is stored and listed again as a new object. From here on it is found by
    // its id, since the pointer from the start is out of date.
    controller->DoRefresh();
    TSheetBase* stored = list->FindSheet(id);
    ASSERT_NE(stored, nullptr);
    // The change is never saved, so reading the sheet again must bring back the title from the
    // database.
    stored->SetTitle(u"Changed here"_s);
    controller->Messages().PostReloadSemioSheet(*stored);
    QCoreApplication::processEvents();
    ASSERT_NE(list->FindSheet(id), nullptr);
    EXPECT_EQ(list->FindSheet(id)->Title(), u"Unnamed 1"_s);
}

TEST_F(SemioSheetsGUITest, SelectedSheetsExportToOnePackageAndNothingForAnEmptySelection)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TSemioSheet* first = controller->CreateNewSemioSheetForm();
    TSemioSheet* second = controller->CreateNewSemioSheetForm();
    ASSERT_TRUE(first && second);
    first->AddSemio(201, u"cat"_s, QString(), QString(), true, false);
    const QString file = folder.filePath(u"two.oxzip"_s);

    list->SelectionModel().clearSelection();
    // Without a list of sheets the command takes the selection. An empty selection and an empty
    // list are both refused with false, and no file may be created.
    EXPECT_FALSE(controller->ExportSheets(file));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(controller->ExportSheets(file, {}));

    // The selection alone goes into the file.
    list->SelectSheet(first->ID());
    EXPECT_TRUE(controller->ExportSheets(file));
    {
        // The block ends the package's life before the next export replaces the file it was loaded
        // from.
        TSemioExportImport package(folder.path());
        package.Load(file, false);
        ASSERT_EQ(package.GetSheetCount(), 1);
        EXPECT_EQ(package.GetSheet(0).Title(), u"Unnamed 1"_s);
    }
    // A later export replaces the file; the package holds copies, the list's sheets keep
    // their ids.
    EXPECT_TRUE(controller->ExportSheets(file, { first, second }));
    TSemioExportImport package(folder.path());
    package.Load(file, false);
    ASSERT_EQ(package.GetSheetCount(), 2);
    EXPECT_EQ(package.GetSheet(0).Title(), u"Unnamed 1"_s);
    EXPECT_EQ(package.GetSheet(1).Title(), u"Unnamed 2"_s);
    // The sheets in a package have other ids than the listed ones, so the file never carries the
    // id of a sheet in the list.
    EXPECT_NE(package.GetSheet(0).ID(), first->ID());
    EXPECT_NE(package.GetSheet(1).ID(), second->ID());

    // Without a chooser nothing is imported, even a good package.
    EXPECT_EQ(controller->ImportSheets(file), 0);
}

// A file the user chose to import that is no sheet package gets a message naming it; nothing
// reaches the list. A package still goes to the chooser.
TEST_F(SemioSheetsGUITest, ImportOfAChosenFileThatIsNoPackageSaysWhy)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TSemioSheet* sheet = controller->CreateNewSemioSheetForm();
    ASSERT_NE(sheet, nullptr);
    sheet->AddSemio(201, u"cat"_s, QString(), QString(), true, false);
    const QString package = folder.filePath(u"good.oxzip"_s);
    ASSERT_TRUE(controller->ExportSheets(package, { sheet }));
    // Returns the full path of the file written, so that the list of refused files can be built in
    // one expression.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        const QString file = folder.filePath(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return file;
    };
    QFile packageFile(package);
    ASSERT_TRUE(packageFile.open(QIODevice::ReadOnly));
    const QByteArray packageBytes = packageFile.readAll();
    QByteArray random(4096, '\0');
    // Fixed arithmetic instead of a random source gives the same bytes on every run: the first is
    // 13, the second (7919 + 13) % 251 = 151.
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    // A proper zip file with no sheet inside, to show that being a zip is not enough.
    const QString otherZip = folder.filePath(u"photos.zip"_s);
    {
        ox::archive::ZipWriter zip(otherZip);
        zip.Add(u"picture.png"_s, QByteArray(100, 'p'));
        zip.Close();
    }
    // Noise, an empty file, plain text, a zip of something else, half a package and a path without
    // a file. A zip keeps its directory at the end, so the first half of a package has lost it.
    const QStringList refused = {
        write(u"random.oxzip"_s, random),
        write(u"empty.oxzip"_s, {}),
        write(u"notes.txt"_s, "Monday: swimming\r\nTuesday: music\r\n"),
        otherZip,
        write(u"truncated.oxzip"_s, packageBytes.left(packageBytes.size() / 2)),
        folder.filePath(u"missing.oxzip"_s),
    };

    int chooserShown = 0;
    QString chosen;
    TSemioSheetsGUIEnvironment env;
    env.Store = &store;
    // Reads `chosen` at each call, so the loop can offer one file after another to the same
    // controller. An empty string stands for a cancelled dialog.
    env.ChooseImportFile = [&] { return chosen; };
    // Counts how often the chooser is shown and then returns false, as if the user cancelled it.
    // Even the good package therefore adds nothing to the list.
    auto chooser = std::make_shared<TSheetImportChooser>(
        [&](const QList<TSheetBase*>&, QList<TSheetBase*>&, bool&) {
            ++chooserShown;
            return false;
        });
    env.ImportChooser = [chooser]() -> ISheetImportChooser* { return chooser.get(); };
    // A second controller over the fixture's list, used only for its import command; the list
    // keeps the fixture's controller.
    TSemioSheetsGUIHelper importing(*list, std::move(env));
    const QStringList before = ListedTitles();
    for (const QString& file : refused) {
        chosen = file;
        try {
            importing.ImportSheets();
            ADD_FAILURE() << "no message for " << file.toStdString();
        } catch (const ESheetPackageError& e) {
            // The message has to contain the whole path, so the user knows which file was refused.
            EXPECT_TRUE(e.Message().contains(file)) << e.Message().toStdString();
        }
    }
    EXPECT_EQ(chooserShown, 0);
    EXPECT_EQ(ListedTitles(), before);
    chosen = package;
    importing.ImportSheets();
    EXPECT_EQ(chooserShown, 1);
    chosen.clear();
    importing.ImportSheets(); // cancelled: nothing, no message
    EXPECT_EQ(chooserShown, 1);
}

// The duties of showing the main window run in a fixed order: tips, version check, then the
// command line. An exception in one becomes a message, and the ones after it still run.
TEST_F(SemioSheetsGUITest, TheFirstShowHandsTheCommandLineOverOnceAndAFailingDutyStopsNoOther)
{
    QStringList calls;
    TSemioSheetsGUIEnvironment env;
    env.FormShow.Parameters = { u"a.oxzip"_s, u"-x"_s };
    env.FormShow.HandleParam = [&](const QString& param) { calls.append(u"param "_s + param); };
    env.FormShow.ShowStartupTips = [&] { calls.append(u"tips"_s); };
    // Throws in the middle of the sequence, so the parameters that follow prove that the error did
    // not end it.
    env.FormShow.CheckLastVersion = [] { throw EFileError(u"The site cannot be reached."_s); };
    env.FormShow.ShowMessage = [&](const QString& text) { calls.append(u"message "_s + text); };
    TSemioSheetsGUIHelper shown(*list, std::move(env));
    shown.HandleFormShow();
    EXPECT_EQ(calls,
        QStringList({ u"tips"_s, u"message The site cannot be reached."_s, u"param a.oxzip"_s,
            u"param -x"_s }));
    calls.clear();
    // The second show repeats the tips and the version check but hands over no parameters, so a
    // file from the command line is not opened twice.
    shown.HandleFormShow();
    EXPECT_EQ(calls, QStringList({ u"tips"_s, u"message The site cannot be reached."_s }));
}

TEST_F(SemioSheetsGUITest, LibraryChangesAreStoredEveryMinuteOfTheTimersClock)
{
    // The clock moves only when the test advances it, so the minutes pass without waiting and the
    // counts are exact.
    auto clock = std::make_shared<TManualClock>(1000);
    TTimerThread timer;
    timer.Start(60000, clock);
    int stores = 0;
    {
        TSemioSheetsGUIEnvironment env;
        env.Timer = &timer;
        env.StoreLibraryChanges = [&] {
            ++stores;
            // Fails the second call only. The error must not leave CheckListeners, and the
            // controller must stay registered for the next round.
            if (stores == 2)
                throw EFileError(u"database gone"_s);
        };
        TSemioSheetsGUIHelper minute(*list, std::move(env));
        // Exactly one interval is not enough: the call is due only when more than 60000 have
        // passed, which the single step below brings about.
        clock->Advance(60000);
        timer.Worker()->CheckListeners();
        EXPECT_EQ(stores, 0);
        clock->Advance(1);
        timer.Worker()->CheckListeners();
        EXPECT_EQ(stores, 1);
        // A failed store is tried again the next minute.
        clock->Advance(60001);
        timer.Worker()->CheckListeners();
        // The third call follows the failed second one, which makes three: the count rises on each
        // try, whether it succeeds or not.
        clock->Advance(60001);
        timer.Worker()->CheckListeners();
        EXPECT_EQ(stores, 3);
    }
    // The controller is gone: no more calls.
    clock->Advance(60001);
    // The block above has destroyed the controller, which must have signed off from the timer;
    // otherwise the timer would call into a deleted object.
    timer.Worker()->CheckListeners();
    EXPECT_EQ(stores, 3);
    timer.Stop();
}

} // namespace

// ---- the exports of the selected semiosheets ---------------------------------------------------

namespace {

// The controller over a list of sheets kept in memory, with item pictures from the export
// tests' renderer and the export dialogs answered by the test.
class SemioSheetsGUIExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheettest::ResetServices();
        // The ribbon export keeps its options in the user settings, so a fresh instance is set for
        // each test and taken away again in TearDown.
        SetSettingsUserInstance(std::make_unique<TSettingsUser>());
        list = std::make_unique<TSheetListCore>(owners.Context());
        TSemioSheetsGUIEnvironment env;
        env.AskYesNo = [this](const QString& question) {
            questions.append(question);
            return yes;
        };
        // An empty `chosen` plays a cancelled dialog. Otherwise the proposed name is accepted as
        // it is, inside the chosen folder, which is how an unsuitable name would reach the disk.
        env.ChooseExportDocument = [this](const TExportDocumentDialog& dialog) {
            dialogs.append(dialog);
            return chosen.isEmpty() ? QString() : QDir(chosen).filePath(dialog.ProposedName);
        };
        env.ChooseExportFolder = [this](const QString&) { return chosen; };
        // Logs the options offered, then writes the answer back through the reference. An empty
        // ribbonAnswer stands for Cancel.
        env.EditRibbonOptions = [this](QString& options) {
            ribbonDialogOptions.append(options);
            options = ribbonAnswer;
            return !ribbonAnswer.isEmpty();
        };
        env.ShowMessage = [this](const QString& text) { messages.append(text); };
        env.OpenDocument = [this](const QString& file) { opened.append(file); };
        controller = std::make_unique<TSemioSheetsGUIHelper>(*list, std::move(env));
        list->SetController(controller.get());
        chosen = dir.path();
    }
    void TearDown() override
    {
        list->SetController(nullptr);
        controller.reset();
        list.reset();
        SetSettingsUserInstance(nullptr);
        sheettest::ResetServices();
    }

    // A fully loaded sheet of n items in the list, selected along with those before.
    TSemioSheet& AddSelectedSheet(const QString& title, int n)
    {
        std::unique_ptr<TSemioSheet> sheet = MakeSheet(title, owners.Me);
        // Marked as fully loaded because this fixture sets up no store from which the items could
        // be read.
        sheet->SetFullLoad(true);
        exporttest::AddItems(*sheet, n);
        // The reference is taken before the sheet moves into the list. It stays valid, since only
        // the ownership changes.
        TSemioSheet& added = *sheet;
        list->AddSheet(std::move(sheet));
        for (const QModelIndex& index : list->Model().SheetIndexes(added.ID()))
            list->SelectionModel().select(
                index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return added;
    }
    // Names without the folder, sorted by name, so that they can be compared with expected lists.
    QStringList FilesWritten() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Declared first and therefore destroyed last, after the list and the controller.
    exporttest::TRendererScope renderer;
    sheetlisttest::TOwners owners;
    QTemporaryDir dir;
    QString chosen;
    bool yes = false;
    QString ribbonAnswer;
    QList<TExportDocumentDialog> dialogs;
    QStringList questions;
    QStringList messages;
    QStringList opened;
    QStringList ribbonDialogOptions;
    std::unique_ptr<TSheetListCore> list;
    std::unique_ptr<TSemioSheetsGUIHelper> controller;
};

struct TFileExportCase
{
    const char* Name;
    // A pointer to the export command, so that one loop can run the three commands through the
    // same checks.
    void (TSemioSheetsGUIHelper::*Run)();
    QString DialogName;
    QString Extension;
    QByteArray Start; // the file's first bytes
    // Cancel ends the command instead of passing on to the next sheet.
    bool CancelEndsCommand;
};

// An RTF file opens with its own marker. The Word document and the agenda are both zip files,
// which begin with "PK".
const TFileExportCase FileExports[] = {
    { "rtf", &TSemioSheetsGUIHelper::DoExportToRTF, u"SaveDialogRTF"_s, u"rtf"_s, "{\\rtf1",
        false },
    { "word", &TSemioSheetsGUIHelper::DoExportToWord, u"SaveDialogWord"_s, u"docx"_s, "PK", false },
    { "agenda", &TSemioSheetsGUIHelper::DoExportToSemiogramAgenda, u"SaveDialogExports"_s,
        u"semiogramagenda"_s, "PK", true },
};

// Returns up to n bytes, and an empty array if the file cannot be opened, so a missing file shows
// up as a failed comparison.
QByteArray FileStart(const QString& file, int n)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

TEST_F(SemioSheetsGUIExportTest, EachFileExportWritesTheChosenFileUnderASafeName)
{
    for (const TFileExportCase& c : FileExports) {
        SCOPED_TRACE(c.Name);
        // Sheets of earlier rounds remain in the list but are no longer selected, so each command
        // opens a single dialog.
        list->SelectionModel().clearSelection();
        for (const QString& file : FilesWritten())
            QFile::remove(QDir(dir.path()).filePath(file));
        dialogs.clear();
        messages.clear();
        // The title holds a step to the parent folder, slashes and a colon, so it could not serve
        // as a file name unchanged.
        AddSelectedSheet(u"../Week: plan/1"_s, 3);
        (controller.get()->*c.Run)();
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_EQ(dialogs[0].Name, c.DialogName);
        EXPECT_EQ(dialogs[0].Extension, c.Extension);
        // No separator or ".." remains that could lead out of the chosen folder.
        EXPECT_FALSE(dialogs[0].ProposedName.contains(u'/'));
        EXPECT_TRUE(dialogs[0].ProposedName.endsWith(u'.' + c.Extension));
        ASSERT_EQ(FilesWritten(), QStringList { dialogs[0].ProposedName });
        EXPECT_EQ(
            FileStart(QDir(dir.path()).filePath(dialogs[0].ProposedName), c.Start.size()), c.Start);
    }
    // Only the agenda tells where it wrote, and that the file holds no credit.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"Exported to:\n"_s));
    EXPECT_TRUE(messages[0].contains(dir.path()));
    EXPECT_TRUE(messages[0].contains(u"has no place for"_s)) << messages[0].toStdString();
}

// With two sheets selected and every dialog cancelled, the RTF and Word exports ask twice, once
// per sheet, while the agenda stops after the first.
TEST_F(SemioSheetsGUIExportTest, CancelWritesNothingAndEndsOnlyTheAgenda)
{
    AddSelectedSheet(u"Monday"_s, 2);
    AddSelectedSheet(u"Tuesday"_s, 2);
    chosen.clear();
    for (const TFileExportCase& c : FileExports) {
        SCOPED_TRACE(c.Name);
        dialogs.clear();
        (controller.get()->*c.Run)();
        EXPECT_EQ(dialogs.size(), c.CancelEndsCommand ? 1 : 2);
    }
    EXPECT_TRUE(FilesWritten().isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SemioSheetsGUIExportTest, AFolderThatCannotBeWrittenGivesAClearErrorAndLeavesNoFile)
{
    AddSelectedSheet(u"Monday"_s, 2);
    // Neither part of this path exists. The export must report the folder by name and must not
    // create it.
    chosen = QDir(dir.path()).filePath(u"missing/folder"_s);
    for (const TFileExportCase& c : FileExports) {
        SCOPED_TRACE(c.Name);
        try {
            (controller.get()->*c.Run)();
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(u"missing/folder"_s)) << e.Message().toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(chosen));
    try {
        // Tried on its own because this command asks for a folder, not a file name, and so does
        // not fit the table of file exports.
        controller->DoExportToSemioView();
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().contains(chosen));
    }
}

TEST_F(SemioSheetsGUIExportTest, TheWordDocumentOpensOnlyWhenTheUserSaysSo)
{
    AddSelectedSheet(u"Monday"_s, 2);
    // The question is asked after each export. With No the document is written but not opened;
    // with Yes its full path goes to OpenDocument.
    yes = false;
    controller->DoExportToWord();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(opened.isEmpty());
    yes = true;
    controller->DoExportToWord();
    EXPECT_EQ(opened, QStringList { QDir(dir.path()).filePath(u"Monday.docx"_s) });
}

TEST_F(SemioSheetsGUIExportTest, ViewerDocumentsGoIntoTheChosenFolderOnePerPage)
{
    // Text items: they have pictures without a symbol catalogue.
    TSemioSheet& sheet = AddSelectedSheet(u"Week/end"_s, 0);
    // Four columns by two rows give 8 places on a page, so the ten items below need two pages and
    // thus two files.
    sheet.SetColumnCount(4);
    sheet.SetRowCount(2);
    for (int i = 0; i < 10; ++i)
        sheet.AddSemio(SEMIONR_TEXT, u"text %1"_s.arg(i), u"0000000000"_s, QString(), true, false);
    controller->DoExportToSemioView();
    const QStringList files = FilesWritten();
    ASSERT_EQ(files.size(), 2) << files.join(u", "_s).toStdString();
    QStringList listed;
    for (const QString& file : files) {
        // The slash in "Week/end" is dropped from the name, so the files land in the chosen folder
        // itself.
        EXPECT_TRUE(file.startsWith(u"Weekend - "_s)) << file.toStdString();
        EXPECT_TRUE(file.endsWith(u".semioview"_s));
        listed.append(QDir(dir.path()).filePath(file));
    }
    ASSERT_EQ(messages.size(), 1);
    // An empty line divides the message: first the files written, then the remark about the
    // credit.
    const QStringList parts = messages[0].split(u"\n\n"_s);
    ASSERT_EQ(parts.size(), 2) << messages[0].toStdString();
    QStringList told = parts[0].split(u'\n');
    EXPECT_EQ(told.takeFirst(), u"Exported to:"_s);
    // The message may name the files in another order than the folder listing, so the paths are
    // sorted before comparing.
    told.sort();
    EXPECT_EQ(told, listed);
    // The files have no place for the credit the sheet prints: the user is told, with its
    // words counted.
    const qsizetype words = SheetFooterText(sheet).simplified().split(u' ').size();
    EXPECT_TRUE(parts[1].contains(u"the %1 words"_s.arg(words))) << parts[1].toStdString();

    messages.clear();
    // With the folder dialog cancelled, the files of the first export must stay and nothing may be
    // reported.
    chosen.clear();
    controller->DoExportToSemioView();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(FilesWritten(), files);
}

TEST_F(SemioSheetsGUIExportTest, TheRibbonAsksForItsOptionsStoresThemAndFillsTheClipboard)
{
    AddSelectedSheet(u"Monday"_s, 3);
    // The clipboard is shared beyond this test, so a picture left there earlier could hide a
    // failure.
    QGuiApplication::clipboard()->clear();
    // Cancel: nothing stored, nothing on the clipboard.
    controller->DoExportToRibbon();
    ASSERT_EQ(ribbonDialogOptions.size(), 1);
    EXPECT_EQ(ribbonDialogOptions[0], u"-1\t70\t0\t-1"_s);
    // After Cancel the setting may be empty or hold the defaults that the dialog was offered; both
    // count as unchanged.
    EXPECT_TRUE(SettingsUserInstance().GetExportRibbonInfo().isEmpty()
        || SettingsUserInstance().GetExportRibbonInfo() == u"-1\t70\t0\t-1"_s);
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
    EXPECT_TRUE(messages.isEmpty());

    // Horizontal, 50 pixels, and no dialog next time.
    ribbonAnswer = u"0\t50\t0\t0"_s;
    controller->DoExportToRibbon();
    EXPECT_EQ(SettingsUserInstance().GetExportRibbonInfo(), ribbonAnswer);
    const QImage picture = QGuiApplication::clipboard()->image();
    // Three items side by side at 50 pixels each give 150 by 50.
    EXPECT_EQ(picture.size(), QSize(150, 50));
    EXPECT_EQ(messages, QStringList { u"Ribbon exported to clipboard"_s });

    // The stored options now ask for no dialog, so the number of dialogs stays at 2 while the
    // export still runs and reports a second time.
    controller->DoExportToRibbon();
    EXPECT_EQ(ribbonDialogOptions.size(), 2);
    EXPECT_EQ(messages.size(), 2);
}

} // namespace

namespace {

// An editor window as the controller sees it: the sheet's form with an undo history.
class TFakeEditorForm : public ISheetForm, public IUndoRedo
{
public:
    void CloseForm() override { ++Closed; }
    void DetachSheet() override { }
    bool CanUndo() const override { return Steps > 0; }
    bool CanRedo() const override { return Undone > 0; }
    // Moves one step from Steps to Undone without checking that there is one. A controller that
    // skipped CanUndo would leave Steps at -1, which the test would notice.
    void Undo() override
    {
        --Steps;
        ++Undone;
    }
    void Redo() override
    {
        ++Steps;
        --Undone;
    }
    int Steps = 0;
    int Undone = 0;
    int Closed = 0;
};

} // namespace

// Undo and Redo act on the history of the current sheet's editor, and only there.
TEST_F(SemioSheetsGUITest, UndoAndRedoActOnTheCurrentSheetsEditor)
{
    TSemioSheet* sheet = controller->CreateNewSemioSheetForm();
    ASSERT_NE(sheet, nullptr);
    TFakeEditorForm form;
    form.Steps = 1;
    sheet->SetForm(&form);
    // The sheet has an editor, but no CurrentSheet hook is set, so the controller has no sheet to
    // ask and Undo must leave the form alone.
    EXPECT_FALSE(controller->GetHasUndo()) << "no current sheet";
    controller->DoUndo();
    EXPECT_EQ(form.Steps, 1);

    TSheetBase* current = sheet;
    // Reads the variable at each call. Before this the history of the form could not be reached,
    // afterwards it can.
    controller->Environment().CurrentSheet = [&] { return current; };
    // The controller gets from the sheet's form to its undo interface, a different base class of
    // the same object. The cast gives the address of that base, so the pointers can be compared.
    EXPECT_EQ(controller->GetIUndoRedo(), static_cast<IUndoRedo*>(&form));
    EXPECT_TRUE(controller->GetHasUndo());
    EXPECT_FALSE(controller->GetHasRedo());
    controller->DoUndo();
    EXPECT_EQ(form.Steps, 0);
    EXPECT_FALSE(controller->GetHasUndo());
    controller->DoUndo(); // nothing left: nothing happens
    EXPECT_EQ(form.Steps, 0);
    ASSERT_TRUE(controller->GetHasRedo());
    controller->DoRedo();
    EXPECT_EQ(form.Steps, 1);

    // A sheet without an editor has no history.
    sheet->SetForm(nullptr);
    EXPECT_EQ(controller->GetIUndoRedo(), nullptr);
    EXPECT_FALSE(controller->GetHasUndo());
}

// The synchronisation asks about changed sheets first, closes every editor, then lists what
// the other database brought; without database saving it is refused.
TEST_F(SemioSheetsGUITest, SynchronisationAsksClosesTheEditorsAndListsTheSheetsAgain)
{
    TSemioSheet* sheet = controller->CreateNewSemioSheetForm();
    ASSERT_NE(sheet, nullptr);
    sheet->Save(false);
    // Saved first and changed afterwards, so the sheet has a stored version as well as an unsaved
    // change for the question.
    sheet->SetTitle(u"Changed"_s);
    TFakeEditorForm form;
    sheet->SetForm(&form);
    QStringList closed;
    // Plays the closing of an editor by taking the form off the listed sheet. It gets the id, not
    // the sheet, so the sheet has to be looked up.
    controller->Environment().CloseSheetWindows = [&](const TGuoidString& id) {
        closed.append(id.ToString());
        if (TSheetBase* listed = list->FindSheet(id))
            listed->SetForm(nullptr);
    };
    int templateReloads = 0;
    controller->Environment().ReloadLayoutTemplates = [&] { ++templateReloads; };
    int synchronised = 0;
    // Saves a sheet straight to the database, as a synchronisation would, without telling the
    // list. It can appear there only if the controller lists the sheets again.
    const auto synchronise = [&] {
        ++synchronised;
        TSemioSheet arrived;
        arrived.SetID(TGuoidFactory::NewGuoidString());
        arrived.SetTitle(u"From the other database"_s);
        arrived.SetUSERID(me.ID());
        arrived.SetVersion(DBVersionNew);
        arrived.Save(false);
    };

    answer = TAskAnswer::Cancel;
    // Cancel has to stop the command before any editor is closed, not merely before the
    // synchronisation itself.
    controller->DoSynchronization(synchronise);
    EXPECT_EQ(synchronised, 0);
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_EQ(questions.last(), u"Do you want to save changes before synchronize?"_s);

    answer = TAskAnswer::Yes;
    // The id is copied beforehand, because the command lists the sheets again and `sheet` may no
    // longer exist afterwards.
    const TGuoidString id = sheet->ID();
    controller->DoSynchronization(synchronise);
    EXPECT_EQ(closed, QStringList { id.ToString() });
    EXPECT_EQ(synchronised, 1);
    EXPECT_EQ(templateReloads, 1);
    EXPECT_EQ(ListedTitles(), QStringList({ u"Changed"_s, u"From the other database"_s }));
    EXPECT_EQ(StoredTitles(), ListedTitles()) << "the change was saved first";

    // Refused with an exception before the callback runs, so the count of synchronisations stays
    // at 1.
    SheetServices().AllowDatabaseSave = [] { return false; };
    EXPECT_THROW(controller->DoSynchronization(synchronise), Exception);
    EXPECT_EQ(synchronised, 1);
}

// Switching the user saves first and lists the sheets of the user who logged in; cancelling
// the login keeps everything as it was. The user manager lists the sheets again afterwards.
TEST_F(SemioSheetsGUITest, SwitchUserSavesLogsInAndListsForTheNewUser)
{
    auto own = MakeSheet(u"Mine"_s, me.ID());
    own->SetVersion(DBVersionNew);
    own->Save(false);
    auto theirs = MakeSheet(u"Theirs"_s, other.ID());
    theirs->SetVersion(DBVersionNew);
    theirs->Save(false);
    controller->Load();
    // The change must be made on the object in the list. `own` was saved by the test itself and is
    // not the object that Load created.
    TSheetBase* mine = nullptr;
    for (TSheetBase* listed : [&] {
             QList<TSheetBase*> sheets;
             list->FillSheetList(sheets, false, false);
             return sheets;
         }())
        if (listed->Title() == u"Mine"_s)
            mine = listed;
    ASSERT_NE(mine, nullptr);
    mine->SetTitle(u"Mine, changed"_s);

    bool loginSucceeds = false;
    int switched = 0;
    // The user changes only when the login succeeds; a failed login leaves `loggedIn` at `me`.
    controller->Environment().Login = [&] {
        if (loginSucceeds)
            loggedIn = other.ID();
        return loginSucceeds;
    };
    controller->Environment().UserSwitched = [&] { ++switched; };
    libraryStores = 0;
    // The login fails, yet the changed title is already stored: saving comes before the login. It
    // also happens although `answer` still stands at Cancel.
    controller->DoSwitchUser();
    EXPECT_EQ(StoredTitles(), QStringList({ u"Mine, changed"_s, u"Theirs"_s })) << "saved first";
    EXPECT_GE(libraryStores, 1);
    EXPECT_EQ(switched, 0);
    EXPECT_EQ(loggedIn, me.ID());

    loginSucceeds = true;
    controller->DoSwitchUser();
    EXPECT_EQ(switched, 1);
    QList<TSheetBase*> own2;
    // The last argument limits the list to the sheets of the logged-in user, which leaves one of
    // the two stored sheets.
    list->FillSheetList(own2, false, true);
    ASSERT_EQ(own2.size(), 1);
    EXPECT_EQ(own2.front()->Title(), u"Theirs"_s);

    int managed = 0;
    // Changes a stored sheet behind the list's back, so the new title can show only if the sheets
    // are listed again after the user manager closes.
    controller->Environment().ShowUserManager = [&] {
        ++managed;
        theirs->SetTitle(u"Renamed meanwhile"_s);
        theirs->Save(false);
    };
    controller->DoShowUserManager();
    EXPECT_EQ(managed, 1);
    EXPECT_TRUE(ListedTitles().contains(u"Renamed meanwhile"_s)) << "listed again";
}

// Without database saving, Load... takes a package the user chooses without the import
// chooser, and the sheets kept in files are listed again after every refresh.
TEST_F(SemioSheetsGUITest, FileKeptSheetsAreLoadedAndListedAgainAfterARefresh)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"week.oxzip"_s);
    {
        auto sheet = MakeSheet(u"Week"_s, me.ID());
        sheet->SetVersion(DBVersionNew);
        for (int i = 0; i < 3; ++i)
            sheet->AddSemio(10 + i, u"Semio %1"_s.arg(i), QString(), QString(), true, false);
        // The package is written while saving to the database is still allowed; the sheet itself
        // is gone at the end of the block, so the file is all that remains.
        ASSERT_TRUE(controller->ExportSheets(file, { sheet.get() }));
    }
    SheetServices().AllowDatabaseSave = [] { return false; };
    // In this mode the loaded sheets reach the list through the sheet services, which the fixture
    // leaves unset, so the test connects them.
    SheetServices().AddSheet
        = [this](std::unique_ptr<TSheetBase> sheet) { list->AddSheet(std::move(sheet)); };
    SheetServices().SelectSheet = [this](const TGuoidString& id) { list->SelectSheet(id); };
    int chosen = 0;
    controller->Environment().ChooseImportFile = [&] {
        ++chosen;
        return file;
    };
    // Fails the test when it is called: the one chosen file is to be loaded as it is, without
    // picking sheets from it.
    controller->Environment().ImportChooser = []() -> ISheetImportChooser* {
        ADD_FAILURE() << "no import chooser in file mode";
        return nullptr;
    };

    controller->SemioSheetLoad();
    EXPECT_EQ(chosen, 1);
    ASSERT_EQ(ListedTitles(), QStringList { u"Week"_s });
    QList<TSheetBase*> sheets;
    list->FillSheetList(sheets, false, false);
    // The sheet remembers the file it came from. That is what lets a refresh find it again, as
    // nothing was stored in the database.
    EXPECT_EQ(sheets.front()->FileSystemLocation(), file);
    EXPECT_EQ(sheets.front()->Version(), -2);
    EXPECT_TRUE(StoredTitles().isEmpty());

    controller->DoRefresh();
    ASSERT_EQ(ListedTitles(), QStringList { u"Week"_s });
    // The refresh replaced the listed objects, so the pointers collected before it are fetched
    // anew.
    list->FillSheetList(sheets, false, false);
    auto* reloaded = dynamic_cast<TSemioSheet*>(sheets.front());
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->SemioSheetItemCount(), 3);
    EXPECT_EQ(reloaded->FileSystemLocation(), file);

    // A file that is gone is not listed again; the user is told.
    QFile::remove(file);
    // The exception comes after the list has been rebuilt: the missing sheet is already gone from
    // it when the user is told.
    EXPECT_THROW(controller->DoRefresh(), ESheetPackageError);
    EXPECT_TRUE(ListedTitles().isEmpty());
}

// A file that keeps a sheet and is damaged or removed meanwhile costs neither the list nor the
// other kept files: they are listed again, and the user is told what became of it.
TEST_F(SemioSheetsGUITest, AKeptFileDamagedOrGoneMeanwhileIsToldAndTheOthersAreListed)
{
    QTemporaryDir dir;
    SheetServices().AllowDatabaseSave = [] { return false; };
    SheetServices().AddSheet
        = [this](std::unique_ptr<TSheetBase> sheet) { list->AddSheet(std::move(sheet)); };
    QString chosen;
    controller->Environment().ChooseImportFile = [&] { return chosen; };
    struct Case
    {
        const char* Name;
        std::function<void(const QString& file)> Spoil;
        QString Told; // the start of the message, after the file's name
    };
    // In the expected texts %1 stands for the file and %2 for the sheet's title. The texts only
    // have to match the start of the message.
    const Case cases[] = {
        { "damaged",
            [](const QString& file) {
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                // Cuts the file in half. The directory of a zip lies at its end, so the package
                // can no longer be read.
                ASSERT_TRUE(f.resize(f.size() / 2));
            },
            u"The package \"%1\" is damaged"_s },
        { "gone", [](const QString& file) { ASSERT_TRUE(QFile::remove(file)); },
            u"The sheet \"%2\" is no longer listed: its file \"%1\" is gone."_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString name = QString::fromLatin1(c.Name);
        QStringList files;
        // Titles and files begin with the name of the case, so those of the second round cannot be
        // confused with those of the first, which stay in the same folder.
        for (const QString& title : QStringList { name + u" Monday"_s, name + u" Tuesday"_s }) {
            auto sheet = MakeSheet(title, me.ID());
            sheet->SetVersion(DBVersionNew);
            sheet->AddSemio(10, u"Semio"_s, QString(), QString(), true, false);
            files.append(dir.filePath(title + u".oxzip"_s));
            ASSERT_TRUE(controller->ExportSheets(files.back(), { sheet.get() }));
            chosen = files.back();
            controller->SemioSheetLoad();
        }
        ASSERT_TRUE(ListedTitles().contains(name + u" Monday"_s));
        // Only the Monday file is spoiled. The Tuesday sheet, loaded after it, shows whether the
        // refresh went on past the error.
        c.Spoil(files[0]);
        try {
            controller->DoRefresh();
            ADD_FAILURE() << "the kept file was passed over in silence";
        } catch (const ESheetPackageError& e) {
            // Uses replace rather than arg, because the first text has no %2.
            const QString told
                = QString(c.Told).replace(u"%1"_s, files[0]).replace(u"%2"_s, name + u" Monday"_s);
            EXPECT_TRUE(e.Message().startsWith(told)) << e.Message().toStdString();
        }
        EXPECT_FALSE(ListedTitles().contains(name + u" Monday"_s));
        EXPECT_TRUE(ListedTitles().contains(name + u" Tuesday"_s));
    }
}

namespace {

// The progress window as the controller drives it, by what it was told.
class TRecordedProgress : public ISyncFeedback
{
public:
    // Constructor and destructor write to the log as well, so it shows when the window appeared
    // and when it was destroyed, in order with the steps. The log must outlive the window.
    explicit TRecordedProgress(QStringList& log)
        : FLog(log)
    {
        FLog.append(u"window"_s);
    }
    ~TRecordedProgress() override { FLog.append(u"gone"_s); }
    void SyncFeedbackStart(const QString& message, int max) override
    {
        FLog.append(u"%1 (of %2)"_s.arg(message).arg(max));
    }
    void SyncFeedbackPosition(int position) override { FLog.append(QString::number(position)); }
    void SyncFeedbackEnd() override { FLog.append(u"ready"_s); }

private:
    QStringList& FLog;
};

} // namespace

// The one-time import of the older version's sheets shows its progress: one step per line of
// the file, and the window goes when the import ends, also when the file holds nothing to
// import.
TEST_F(SemioSheetsGUITest, TheOlderVersionsImportShowsItsProgress)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"SemioSheets.txt"_s);
    QStringList lines;
    // The empty title gives an empty line in the middle of the file, which must count as a step
    // although it holds no sheet.
    for (const QString& title : { u"Morning"_s, QString(), u"Evening"_s }) {
        if (title.isEmpty()) {
            lines.append(QString());
            continue;
        }
        auto sheet = MakeSheet(title, me.ID());
        sheet->SetVersion(DBVersionNew);
        QStringList text;
        sheet->SaveToStrings(text);
        // A sheet's text has many lines. Joined with commas and quotes it fits on one, since the
        // file holds one sheet per line.
        lines.append(Delphi::GetDelimitedText(text, u',', u'"'));
    }
    WriteTextFileLines(file, lines, TTextEncoding::Ansi);
    QStringList progress;
    TSemioSheetsGUIEnvironment& env = controller->Environment();
    env.NewFeedbackWindow = [&] { return std::make_unique<TRecordedProgress>(progress); };
    env.MustImportOlderVersion = [] { return true; };
    env.OlderVersionSheetFile = [&file] { return file; };
    controller->LoadFirstTime();
    // Three lines give a maximum of 3 and the positions 1 to 3. The end is reported before the
    // window is destroyed.
    EXPECT_EQ(progress,
        QStringList({ u"window"_s, u"Importing semio sheets to the database. (of 3)"_s, u"1"_s,
            u"2"_s, u"3"_s, u"ready"_s, u"gone"_s }));
    EXPECT_EQ(StoredTitles(), QStringList({ u"Evening"_s, u"Morning"_s }));

    progress.clear();
    WriteTextFileLines(file, {}, TTextEncoding::Ansi);
    // The hook still asks for an import, so the empty file is read too: a maximum of 0, no
    // positions, and the window opens and goes all the same.
    controller->LoadFirstTime();
    EXPECT_EQ(progress,
        QStringList({ u"window"_s, u"Importing semio sheets to the database. (of 0)"_s, u"ready"_s,
            u"gone"_s }));
}

// The older version kept the sheets in one text file, a sheet's text form as comma text on each
// line. A start that imports it stores them as the logged-in user's and lists them once.
TEST_F(SemioSheetsGUITest, TheOlderVersionsSheetFileIsImportedOnce)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"SemioSheets.txt"_s);
    QStringList lines;
    const auto add = [&](const QString& title, int items) {
        // The sheets are made for another user on purpose, to show that the import hands them to
        // the one who is logged in.
        auto sheet = MakeSheet(title, other.ID());
        sheet->SetVersion(DBVersionNew); // never stored here: nothing to read in
        for (int i = 0; i < items; ++i)
            sheet->AddSemio(100 + i, u"Semio, \"%1\""_s.arg(i), QString(), QString(), true, false);
        QStringList text;
        sheet->SaveToStrings(text);
        lines.append(Delphi::GetDelimitedText(text, u',', u'"'));
        return sheet->ID();
    };
    const TGuoidString oldId = add(u"Morning, at home"_s, 3);
    lines.append(QString());
    (void)add(u" "_s, 1); // no title: passed over
    (void)add(u"Évening"_s, 0);
    // The accented capital in one title is outside ASCII, so the test also covers the conversion
    // to the older encoding and back.
    WriteTextFileLines(file, lines, TTextEncoding::Ansi);

    int recorded = 0;
    bool importing = true;
    controller->Environment().MustImportOlderVersion = [&importing] { return importing; };
    controller->Environment().OlderVersionSheetFile = [&file] { return file; };
    controller->Environment().OlderVersionImported = [&recorded] { ++recorded; };
    controller->LoadFirstTime();

    // Of the four lines two become sheets: the empty line and the one with a blank title are
    // passed over. The accented title sorts last because its first letter has the higher character
    // code.
    EXPECT_EQ(StoredTitles(), QStringList({ u"Morning, at home"_s, u"Évening"_s }));
    EXPECT_EQ(ListedTitles(), StoredTitles());
    EXPECT_EQ(recorded, 1);
    QList<TSheetBase*> sheets;
    list->FillSheetList(sheets, false, false);
    for (TSheetBase* sheet : sheets) {
        EXPECT_EQ(sheet->USERID(), me.ID());
        // An imported sheet gets a new id instead of keeping the one from the file.
        EXPECT_NE(sheet->ID(), oldId);
        EXPECT_FALSE(sheet->Changed());
        if (sheet->Title() == u"Morning, at home"_s) {
            auto* semioSheet = dynamic_cast<TSemioSheet*>(sheet);
            ASSERT_NE(semioSheet, nullptr);
            // Makes sure the items are read in before they are counted, as a listed sheet may hold
            // only its outline.
            semioSheet->CheckFullLoad();
            ASSERT_EQ(semioSheet->SemioSheetItemCount(), 3);
            EXPECT_EQ(semioSheet->GetSemioSheetItem(2)->Name, u"Semio, \"2\""_s);
        }
    }

    // A later start does not import again.
    importing = false;
    // The sheets are still listed, but the file, though unchanged, is not imported again: two
    // stored sheets, and the import recorded once.
    controller->LoadFirstTime();
    EXPECT_EQ(StoredTitles().size(), 2);
    EXPECT_EQ(recorded, 1);
}
