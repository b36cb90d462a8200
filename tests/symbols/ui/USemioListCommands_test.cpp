/*
 * Drives the context menu, double click, drop and rename commands of the semio browser on a
 * catalogue of four semios. The fixture builds a TfrmSemioList, installs the commands on it and
 * points the global sheet services at recording sheets or lambdas. A test usually sets FRoles,
 * selects semios by number, calls UpdateMenu to refresh the items and then triggers one, after
 * which it checks the sheets, the catalogue or the keywords. Dialogs are answered by scripted
 * runners that must be installed before the trigger. Settings, services and catalogue context are
 * shared by the whole program, so SetUp saves them and TearDown puts them back.
 */
#include "source/symbols/ui/USemioListCommands.h"

#include "source/symbols/UKeywords.h"
#include "source/symbols/ISemioListSheet.h"
#include "source/symbols/USemios.h"
#include "source/db/USettings.h"
#include "source/db/USettingsDBUser.h"
#include "source/db/USettingsUser.h"
#include "source/symbols/ui/UfrmSemioDetails.h"
#include "source/symbols/ui/UfrmSemioList.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "tests/symbols/SemioFixtures.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Two passes, so that events queued while the first one runs are handled as well.
void Idle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Writes separators as "-" and leaves out hidden actions, so one list comparison covers order,
// grouping and visibility.
QStringList VisibleNames(const QMenu& menu)
{
    QStringList names;
    for (QAction* action : menu.actions())
        if (action->isVisible())
            names.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
    return names;
}

// A sheet that records what the browser sends to it.
class TRecordingSheet : public ISemioListSheet
{
public:
    explicit TRecordingSheet(QString title)
        : FTitle(std::move(title))
    { }
    const QString& Title() const override { return FTitle; }
    void AddSemio(
        int nr, const QString& strName, const QString&, const QString&, bool, bool) override
    {
        // Both lists grow together: the number and the name at one index belong to the same semio.
        // The other arguments are ignored.
        Nrs.push_back(nr);
        Names.append(strName);
    }
    void ShowForm() override { ++Shown; }
    void SetChanged(bool value) override { Changed = value; }

    std::vector<int> Nrs;
    QStringList Names;
    int Shown = 0;
    bool Changed = false;

private:
    QString FTitle;
};

std::unique_ptr<TRecordingSheet> NewSheet(const QString& title)
{
    return std::make_unique<TRecordingSheet>(title);
}

// A browser on a small catalogue with its commands installed, the sheet services pointing at
// the fixture's sheets.
class SemioListCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FTmp.isValid());
        // Saved before the next line changes it, since TearDown writes this copy back.
        FSavedContext = SemioCatalogueContext();
        SemioCatalogueContext().SemioDir = FTmp.filePath(QStringLiteral("lib"));
        const char* titles[] = { "cat", "dog", "bird", "fish" };
        QDir().mkpath(FTmp.filePath(QStringLiteral("lib")));
        for (int nr = 1; nr <= 4; ++nr) {
            QFile file(FTmp.filePath(QStringLiteral("lib/%1.png").arg(titles[nr - 1])));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The content is just the title, not a picture. The save test uses it to recognise the
            // copied file, and the clipboard test relies on it not loading as an image.
            file.write(titles[nr - 1]);
        }
        // Semios are added in number order, so number n sits at index n - 1 of the catalogue:
        // GetSemio(0) is the cat and GetSemio(2) the bird.
        for (int nr = 1; nr <= 4; ++nr)
            FSemios.AddSemio(nr, QString::fromLatin1(titles[nr - 1]),
                QStringLiteral("%1.png").arg(titles[nr - 1]), false, 0);
        FSavedSets = SettingsInstance().GetSelectedSets();
        // All sets are chosen before the browser is made, so that a selection left in the settings
        // cannot filter out any of the four semios.
        SettingsInstance().SetSelectedSets(AllSymbolSetsMask);
        FForm = std::make_unique<TfrmSemioList>(FSemios, nullptr, &FKeyWords);
        FCommands = InstallSemioListCommands(*FForm, &FSemios, &FKeyWords);
        // The roles are read through this callback, so a test can change FRoles at any time and
        // call UpdateMenu to see the effect.
        FCommands->Roles = [this] { return FRoles; };
        // Lets pending events run, so that the list is filled before its rows are counted.
        Idle();
        ASSERT_EQ(FForm->Model->rowCount(), 4);

        TSemioListSheetServices& services = SemioListSheetServices();
        // A copy, because services is a reference to the global object that the next lines change.
        FSavedServices = services;
        // Looks at FCurrent when called, so a test may set the current sheet after SetUp.
        services.CurrentSemioSheet = [this] { return FCurrent; };
        // Hands out plain pointers; FOwnSheets keeps owning the sheets.
        services.FillOwnSheetList = [this](QList<ISemioListSheet*>& list) {
            list.clear();
            for (const auto& sheet : FOwnSheets)
                list.append(sheet.get());
        };
    }
    void TearDown() override
    {
        // The service lambdas refer to this fixture, so they have to be replaced before it goes
        // away.
        SemioListSheetServices() = FSavedServices;
        SemioCatalogueContext() = FSavedContext;
        // The browser goes while the catalogue and the keywords it was built on still exist, and
        // before the chosen sets change back.
        FForm.reset();
        SettingsInstance().SetSelectedSets(FSavedSets);
    }

    // The row listing the number.
    int RowOf(std::int32_t nr) const
    {
        // Searches by number, since a row's position in the list need not follow the semio
        // numbers.
        for (int row = 0; row < FForm->Model->rowCount(); ++row)
            if (FForm->Model->NrAt(row) == nr)
                return row;
        // Marks the test as failed but goes on; the -1 then gives the caller an invalid model
        // index.
        ADD_FAILURE() << "not listed: " << nr;
        return -1;
    }
    // Selects the semios by number, in this order (and focuses the first).
    void Select(std::initializer_list<std::int32_t> nrs)
    {
        QItemSelectionModel* selection = FForm->lvSemios->selectionModel();
        selection->clearSelection();
        bool first = true;
        for (const std::int32_t nr : nrs) {
            const QModelIndex index = FForm->Model->index(RowOf(nr));
            // NoUpdate moves the focus without touching the selection. After Select({ 4, 1 }) the
            // focus is on 4 while both are selected, 4 first.
            if (first)
                selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            first = false;
            selection->select(index, QItemSelectionModel::Select);
        }
    }
    QString Caption(std::int32_t nr) const
    {
        return FForm->Model->index(RowOf(nr)).data().toString();
    }
    QAction* Item(const char* name) const
    {
        QAction* action = FCommands->Action(QString::fromLatin1(name));
        // A wrong name is reported here with its text, but the null pointer is still returned, so
        // the caller's next use of it would crash.
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    static std::vector<int> ItemNrs(const TRecordingSheet& sheet) { return sheet.Nrs; }

    QTemporaryDir FTmp;
    TSemioCatalogueContext FSavedContext;
    qint32 FSavedSets = 0;
    // The catalogue and the keywords are declared before FForm, which holds on to them, so they
    // are also destroyed after it.
    TSemios FSemios;
    TKeyWords FKeyWords;
    std::unique_ptr<TfrmSemioList> FForm;
    TSemioListCommands* FCommands = nullptr;
    TSemioListRoles FRoles;
    TSemioListSheetServices FSavedServices;
    // Null means that there is no current sheet. The sheet itself belongs to the test.
    ISemioListSheet* FCurrent = nullptr;
    // The sheets offered as the user's own; how many there are decides between a named item and a
    // submenu.
    std::vector<std::unique_ptr<TRecordingSheet>> FOwnSheets;
};

} // namespace

TEST_F(SemioListCommandsTest, TheMenuHoldsEveryItemInOrderWithItsShortcut)
{
    FRoles = { true, true, true, true, false };
    Select({ 1 });
    FCommands->UpdateMenu();
    QMenu* menu = FCommands->PopupMenu();
    // Only visible items are listed. That is why mniFavouritesRemove, whose shortcut is checked
    // below, does not appear here.
    EXPECT_EQ(VisibleNames(*menu),
        QStringList({ "mniAddToCurrentSemioSheet", "mniAddToWordDocument", "mniCreateNewSemioSheet",
            "mniAddToSemioSheet", "mniCopyToClipboard", "mniCreateNewCustomSemio", "-",
            "mniHiddenSemios", "mniFavouritesEdit", "mniFavouritesAdd", "-", "mniSetCategory",
            "mniRemoveCategory", "-", "mniAdvanced", "-", "mniSize" }));
    EXPECT_EQ(Item("mniCopyToClipboard")->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    EXPECT_EQ(Item("mniFavouritesAdd")->shortcut(), QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(Item("mniFavouritesRemove")->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(Item("mniCopyTransparentPNGFiletoClipboard")->shortcut(),
        QKeySequence(QStringLiteral("Alt+C")));
    EXPECT_EQ(Item("mniGoogleTranslate")->text(), QStringLiteral("Bing Translate"));
    EXPECT_EQ(
        Item("mniSaveSelectionToFolder")->text(), QStringLiteral("Save Selection To Folder..."));
    // Shown but greyed out, because the fixture installs no Word target.
    EXPECT_FALSE(Item("mniAddToWordDocument")->isEnabled());
    // The default item is the one a double click stands for, so it changes with DoubleClickToWord,
    // even while the Word item is disabled.
    EXPECT_EQ(menu->defaultAction(), Item("mniAddToCurrentSemioSheet"));
    FRoles.DoubleClickToWord = true;
    FCommands->UpdateMenu();
    EXPECT_EQ(menu->defaultAction(), Item("mniAddToWordDocument"));

    QMenu* advanced = Item("mniAdvanced")->menu();
    ASSERT_NE(advanced, nullptr);
    EXPECT_EQ(VisibleNames(*advanced),
        QStringList({ "mniShowSemioDetails", "mniBackGround",
            "mniCopyTransparentPNGFiletoClipboard", "-", "mniRestoreOriginalName",
            "mniGoogleTranslate", "mniSaveSelectionToFolder", "mniSaveAlltoFolder" }));
    QStringList sizes;
    // The star marks the checked size, which puts the texts and the one expected tick into a
    // single comparison.
    for (QAction* size : Item("mniSize")->menu()->actions())
        sizes.append(size->text() + (size->isChecked() ? QStringLiteral("*") : QString()));
    EXPECT_EQ(sizes, QStringList({ "72x72", "96x96*", "128x128", "256x256", "290x290" }));
    QStringList colours;
    for (QAction* colour : Item("mniBackGround")->menu()->actions())
        colours.append(colour->text() + u'=' + QString::number(colour->data().toInt()));
    // The stored number, not the place in the menu, identifies a colour: Black and White come
    // before Red but carry 3 and 4. The first four entries are checked in full, the rest by their
    // count.
    EXPECT_EQ(colours.mid(0, 4), QStringList({ "None=0", "Black=3", "White=4", "Red=1" }));
    EXPECT_EQ(colours.size(), 20);
}

TEST_F(SemioListCommandsTest, VisibilityFollowsTheUsersRoles)
{
    struct Case
    {
        const char* role;
        // As the cases below show, the first flag is developer, the second the right to write, the
        // third expert and the fourth administrator.
        TSemioListRoles roles;
        bool showHiddenChecked;
        QStringList visible;
    };
    // The visible names are collected in this order, so the lists in the cases must keep to it as
    // well.
    const QStringList watched = { "mniBackGround", "mniSetCategory", "mniRemoveCategory",
        "mniHiddenSemios", "mniShowHiddenSemios", "mniUnhideAllSemios", "mniUnhideSelectedSemios",
        "mniHideSelectedSemios", "mniCopyTransparentPNGFiletoClipboard" };
    // Unhiding selected semios takes both the administrator role and hidden semios being shown. An
    // expert may show hidden semios but gets none of the items that hide or unhide them.
    const Case cases[] = {
        { "beginner", {}, false, {} },
        { "expert", { false, false, true, false, false }, false,
            { "mniHiddenSemios", "mniShowHiddenSemios", "mniCopyTransparentPNGFiletoClipboard" } },
        { "developer without write rights", { true, false, false, false, false }, false,
            { "mniBackGround" } },
        { "developer", { true, true, false, false, false }, false,
            { "mniBackGround", "mniSetCategory", "mniRemoveCategory" } },
        { "administrator", { false, false, false, true, false }, false,
            { "mniHiddenSemios", "mniShowHiddenSemios", "mniUnhideAllSemios",
                "mniHideSelectedSemios" } },
        { "administrator showing hidden", { false, false, false, true, false }, true,
            { "mniHiddenSemios", "mniShowHiddenSemios", "mniUnhideAllSemios",
                "mniUnhideSelectedSemios", "mniHideSelectedSemios" } },
        { "expert showing hidden", { false, false, true, false, false }, true,
            { "mniHiddenSemios", "mniShowHiddenSemios", "mniCopyTransparentPNGFiletoClipboard" } },
    };
    Select({ 2 });
    for (const Case& c : cases) {
        FRoles = c.roles;
        // Set anew for each case, so that no case depends on the one before it.
        FForm->SetShowHiddenSemios(c.showHiddenChecked);
        FCommands->UpdateMenu();
        QStringList visible;
        for (const QString& name : watched)
            if (FCommands->Action(name)->isVisible())
                visible.append(name);
        EXPECT_EQ(visible, c.visible) << c.role;
    }
}

TEST_F(SemioListCommandsTest, EnablingFollowsTheSelection)
{
    FRoles = { true, true, true, true, false };
    // These items need nothing but a selection once the roles allow them, so they are checked
    // together before and after selecting.
    const char* bySelection[] = { "mniCreateNewSemioSheet", "mniSaveSelectionToFolder",
        "mniBackGround", "mniSetCategory", "mniCopyTransparentPNGFiletoClipboard" };
    // With an own sheet present, the empty selection is the only reason left for
    // mniAddToSemioSheet to be disabled.
    FOwnSheets.push_back(NewSheet(QStringLiteral("Week")));
    FCommands->UpdateMenu();
    for (const char* name : bySelection)
        EXPECT_FALSE(Item(name)->isEnabled()) << name;
    EXPECT_FALSE(Item("mniAddToSemioSheet")->isEnabled());
    EXPECT_FALSE(Item("mniCreateNewCustomSemio")->isEnabled());
    EXPECT_FALSE(Item("mniAddToCurrentSemioSheet")->isEnabled()); // no current sheet

    Select({ 1, 3 });
    FCommands->UpdateMenu();
    for (const char* name : bySelection)
        EXPECT_TRUE(Item(name)->isEnabled()) << name;
    EXPECT_FALSE(Item("mniCreateNewCustomSemio")->isEnabled()); // two selected
    Select({ 3 });
    FCommands->UpdateMenu();
    EXPECT_FALSE(Item("mniCreateNewCustomSemio")->isEnabled()) << "no creator to start";
    // An empty creator is enough, as the item depends on the callback being set. TearDown removes
    // it again with the saved services.
    SemioListSheetServices().CreateNewCustomSemio = [](std::int32_t) {};
    FCommands->UpdateMenu();
    EXPECT_TRUE(Item("mniCreateNewCustomSemio")->isEnabled());
}

TEST_F(SemioListCommandsTest, OneOwnSheetIsNamedTwoGiveASubmenu)
{
    auto current = NewSheet(QStringLiteral("Current"));
    FCurrent = current.get();
    Select({ 1, 3 });

    FCommands->UpdateMenu();
    EXPECT_FALSE(Item("mniAddToSemioSheet")->isEnabled()); // no own sheet
    // Disabled although there is a current sheet and a selection: without an own sheet in the
    // list, the current one is not offered either.
    EXPECT_FALSE(Item("mniAddToCurrentSemioSheet")->isEnabled());

    FOwnSheets.push_back(NewSheet(QStringLiteral("Monday")));
    FCommands->UpdateMenu();
    EXPECT_TRUE(Item("mniAddToSemioSheet")->isVisible());
    // The plain item and the submenu item take turns: one own sheet shows the first with the title
    // in its text, two show the second.
    EXPECT_FALSE(Item("mniAddToSemioSheetSub")->isVisible());
    EXPECT_EQ(Item("mniAddToSemioSheet")->text(), QStringLiteral("Add To Semio Sheet \"Monday\""));
    Item("mniAddToSemioSheet")->trigger();
    EXPECT_EQ(ItemNrs(*FOwnSheets[0]), (std::vector<int> { 1, 3 }));
    EXPECT_EQ(FOwnSheets[0]->Names.at(1), QStringLiteral("bird"));
    Item("mniAddToCurrentSemioSheet")->trigger();
    EXPECT_EQ(ItemNrs(*current), (std::vector<int> { 1, 3 }));

    FOwnSheets.push_back(NewSheet(QStringLiteral("Tuesday")));
    FCommands->UpdateMenu();
    EXPECT_FALSE(Item("mniAddToSemioSheet")->isVisible());
    EXPECT_TRUE(Item("mniAddToSemioSheetSub")->isVisible());
    EXPECT_EQ(Item("mniAddToSemioSheetSub")->text(), QStringLiteral("Add To Semio Sheet"));
    QStringList titles;
    for (QAction* sheet : FCommands->SheetsMenu()->actions())
        titles.append(sheet->text());
    EXPECT_EQ(titles, QStringList({ "Monday", "Tuesday" }));
    // The entries follow the order of the own sheets, so entry 1 must fill FOwnSheets[1].
    FCommands->SheetsMenu()->actions().at(1)->trigger();
    EXPECT_EQ(ItemNrs(*FOwnSheets[1]), (std::vector<int> { 1, 3 }));
}

TEST_F(SemioListCommandsTest, ADoubleClickAddsToTheCurrentSheet)
{
    auto current = NewSheet(QStringLiteral("Current"));
    Select({ 2 });
    // In viewport coordinates, because an item view receives its mouse events through the
    // viewport.
    const QPoint at = FForm->lvSemios->visualRect(FForm->Model->index(RowOf(2))).center();
    // Without a current sheet the list handles the click itself.
    EXPECT_FALSE(FCommands->HandleDoubleClick(Qt::LeftButton));

    FCurrent = current.get();
    // Even with a current sheet to add to, only the left button is taken.
    EXPECT_FALSE(FCommands->HandleDoubleClick(Qt::RightButton));
    QTest::mouseDClick(FForm->lvSemios->viewport(), Qt::LeftButton, {}, at);
    // Exactly one entry, so the refused right click added nothing and the real double click added
    // the semio once.
    EXPECT_EQ(ItemNrs(*current), (std::vector<int> { 2 }));

    FRoles.DoubleClickToWord = true;
    // The click counts as handled though no Word target is set. It must not fall back to the
    // current sheet, whose list stays as it was.
    EXPECT_TRUE(FCommands->HandleDoubleClick(Qt::LeftButton));
    EXPECT_EQ(ItemNrs(*current), (std::vector<int> { 2 }));
}

TEST_F(SemioListCommandsTest, AddToWordDocumentHandsOverTheSelectedNumbers)
{
    Select({ 3, 1 });
    FCommands->UpdateMenu();
    EXPECT_FALSE(Item("mniAddToWordDocument")->isEnabled()) << "no Word target installed";

    // One inner list per call, so the outer size tells how often the target was called.
    std::vector<std::vector<std::int32_t>> handed;
    SemioListSheetServices().AddToWordDocument
        = [&](const std::vector<std::int32_t>& nrs) { handed.push_back(nrs); };
    FCommands->UpdateMenu();
    ASSERT_TRUE(Item("mniAddToWordDocument")->isEnabled());
    Item("mniAddToWordDocument")->trigger();
    ASSERT_EQ(handed.size(), 1u);
    std::vector<std::int32_t> nrs = handed[0];
    // Sorted first, because the order in which the numbers are handed over is not part of this
    // check.
    std::sort(nrs.begin(), nrs.end());
    EXPECT_EQ(nrs, (std::vector<std::int32_t> { 1, 3 }));

    // A double click meant for Word goes the same way.
    FRoles.DoubleClickToWord = true;
    Select({ 4 });
    EXPECT_TRUE(FCommands->HandleDoubleClick(Qt::LeftButton));
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[1], (std::vector<std::int32_t> { 4 }));

    // Nothing selected: nothing handed over, and the entry is off.
    FForm->lvSemios->selectionModel()->clearSelection();
    FCommands->UpdateMenu();
    EXPECT_FALSE(Item("mniAddToWordDocument")->isEnabled());
    // Still reported as handled with nothing selected, but the target is not called with an empty
    // list.
    EXPECT_TRUE(FCommands->HandleDoubleClick(Qt::LeftButton));
    EXPECT_EQ(handed.size(), 2u);
}

TEST_F(SemioListCommandsTest, CreateNewSemioSheetShowsAndFillsIt)
{
    auto made = NewSheet(QStringLiteral("Unnamed 1"));
    // Returns a plain pointer; the test keeps the sheet alive and can look at it afterwards.
    SemioListSheetServices().CreateNewSemioSheet = [&] { return made.get(); };
    // No semio has this number, so it shows that the creator was not called.
    std::int32_t custom = -1;
    SemioListSheetServices().CreateNewCustomSemio = [&](std::int32_t nr) { custom = nr; };
    Select({ 4, 1 });
    Item("mniCreateNewSemioSheet")->trigger();
    EXPECT_EQ(made->Shown, 1);
    // The sheet gets the semios in the order they were selected, not in number order.
    EXPECT_EQ(ItemNrs(*made), (std::vector<int> { 4, 1 }));
    EXPECT_TRUE(made->Changed);
    Item("mniCreateNewCustomSemio")->trigger();
    EXPECT_EQ(custom, -1); // two selected
    Select({ 4 });
    Item("mniCreateNewCustomSemio")->trigger();
    EXPECT_EQ(custom, 4);
}

TEST_F(SemioListCommandsTest, DroppingATextAZipAndAFolderImportsTheZipAndTheFolder)
{
    QStringList imported;
    // The importer is shared by the whole program and this one refers to a local list, so it has
    // to be replaced before the test ends.
    SetImportSymbolSetPackage([&](const QString& file) { imported.append(file); });
    auto drop = [&](const QStringList& files) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& file : files)
            urls.append(QUrl::fromLocalFile(file));
        data.setUrls(urls);
        // The drag enter decides whether the list takes the drop at all.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Cleared first, so that an accepted event can only be the work of the filter.
        enter.setAccepted(false);
        const bool entered = FCommands->eventFilter(FForm->lvSemios->viewport(), &enter);
        EXPECT_EQ(entered, enter.isAccepted());
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        const bool dropped = FCommands->eventFilter(FForm->lvSemios->viewport(), &event);
        // Drag enter and drop must agree; otherwise the list would show that it takes files which
        // it then ignores, or the reverse.
        EXPECT_EQ(entered, dropped);
        return dropped && event.isAccepted();
    };
    // The ending is compared without regard to case. The test creates neither file, so a zip is
    // recognised by its name.
    EXPECT_TRUE(drop({ QStringLiteral("/tmp/readme.txt"), QStringLiteral("/tmp/Symbols.ZIP") }));
    EXPECT_EQ(imported, QStringList({ "/tmp/Symbols.ZIP" }));
    imported.clear();
    // Without anything to import the drop is refused as a whole, not accepted and then ignored.
    EXPECT_FALSE(drop({ QStringLiteral("/tmp/readme.txt") }));
    EXPECT_TRUE(imported.isEmpty());
    // A folder of pictures is imported too.
    const QTemporaryDir folder;
    // Unlike the zip, this folder really exists; the text file beside it is still skipped.
    EXPECT_TRUE(drop({ QStringLiteral("/tmp/readme.txt"), folder.path() }));
    EXPECT_EQ(imported, QStringList({ folder.path() }));
    // An empty function brings back the default importer, which the last part of the test needs.
    SetImportSymbolSetPackage({});

    // The default importer says it is not there, through the message dialog.
    QString shown;
    TScopedDialogRunner runner(ScriptedDialogRunner(
        [&](QDialog& d) { shown = d.findChild<QLabel*>(QStringLiteral("Message"))->text(); }));
    // The drop is accepted although nothing gets imported; the message naming the file is what the
    // user sees.
    EXPECT_TRUE(drop({ QStringLiteral("/tmp/a.zip") }));
    EXPECT_TRUE(shown.contains(QStringLiteral("/tmp/a.zip"))) << shown.toStdString();
}

TEST_F(SemioListCommandsTest, SaveSelectionAsksForTheFolderAndTheConfirmation)
{
    const QString out = FTmp.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    Select({ 1, 2 });

    QStringList questions;
    bool answerYes = false;
    // One trigger opens two dialogs in turn, first the folder choice and then the question, and
    // this function answers both. It reads answerYes when called, so the second trigger can get
    // another answer.
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        if (auto* folder = qobject_cast<QFileDialog*>(&d)) {
            EXPECT_EQ(folder->windowTitle(), QStringLiteral("Select Folder to save images"));
            folder->setDirectory(out);
            // QFileDialog makes accept() protected, while it is public in QDialog, hence the cast.
            static_cast<QDialog*>(folder)->accept();
            return;
        }
        questions.append(d.findChild<QLabel*>(QStringLiteral("Message"))->text());
        d.findChild<QPushButton*>(answerYes ? QStringLiteral("Yes") : QStringLiteral("No"))
            ->click();
    }));
    Item("mniSaveSelectionToFolder")->trigger();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0],
        QStringLiteral("Are you sure that you want all the selected semios to folder \"%1\"?")
            .arg(out))
        << questions[0].toStdString();
    // Answering No after choosing the folder must leave that folder empty.
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());

    answerYes = true;
    Item("mniSaveSelectionToFolder")->trigger();
    // Only the two selected semios are written, under their own file names; the listing is sorted
    // by name.
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList({ "cat.png", "dog.png" }));
    QFile copied(out + QStringLiteral("/dog.png"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    // The bytes are those SetUp wrote, so the file was copied as it is and not converted; as a
    // picture it could not even be loaded.
    EXPECT_EQ(copied.readAll(), QByteArray("dog"));

    // "Save All" takes every catalogue number, not only the listed ones.
    EXPECT_EQ(FCommands->AllNumbersOfChosenSets()->GetCount(), 4);
}

TEST_F(SemioListCommandsTest, NamesRestoreRenameAndCaptionsFollow)
{
    // Changed in the catalogue and not through the browser, so the caption has to follow from
    // there.
    FSemios.ChangeCustomTranslationTitle(1, QStringLiteral("my kitty"));
    EXPECT_EQ(Caption(1), QStringLiteral("my kitty"));
    Select({ 1 });
    Item("mniRestoreOriginalName")->trigger();
    EXPECT_EQ(Caption(1), QStringLiteral("cat"));
    // The custom name is stored under the file name. Restoring removes that entry instead of
    // storing the original title as a custom one.
    EXPECT_EQ(FSemios.CustomTranslations.IndexOfKey(QStringLiteral("cat.png")), -1);

    FCommands->StartRename();
    ASSERT_NE(FCommands->RenameEditor(), nullptr);
    EXPECT_EQ(FCommands->RenameEditor()->text(), QStringLiteral("cat"));
    // Escape closes the editor and leaves the title alone; a null RenameEditor means that no
    // rename is going on.
    QTest::keyClick(FCommands->RenameEditor(), Qt::Key_Escape);
    EXPECT_EQ(FCommands->RenameEditor(), nullptr);
    EXPECT_EQ(FSemios.GetSemio(0).Title, QStringLiteral("cat"));

    FCommands->StartRename();
    FCommands->RenameEditor()->setText(QStringLiteral("poes"));
    // Return stores the name in three places that must agree: the title, the custom translation
    // kept under the file name, and the caption in the list.
    QTest::keyClick(FCommands->RenameEditor(), Qt::Key_Return);
    EXPECT_EQ(FSemios.GetSemio(0).Title, QStringLiteral("poes"));
    EXPECT_EQ(FSemios.GetCustomTranslation(QStringLiteral("cat.png")), QStringLiteral("poes"));
    EXPECT_EQ(Caption(1), QStringLiteral("poes"));
}

TEST_F(SemioListCommandsTest, MachineTranslationErrorsReachTheUserAndEarlierNamesStay)
{
    // The locale directory is shared by the whole program, so it is kept here and put back right
    // after the command has run.
    const QString saved = GetLocaleDirectory();
    const QString locale = FTmp.filePath(QStringLiteral("locale"));
    // Supplies the English names; they are the texts sent to the translator below, with "en" as
    // the source language.
    fixtures::WriteCatalogue(
        locale, QStringLiteral("en"), { { "cat.png", "cat" }, { "dog.png", "dog" } });
    SetLocaleDirectory(locale);
    FCommands->CurrentLanguage = [] { return QStringLiteral("nl"); };
    QStringList asked;
    FCommands->Translate
        = [&](const QString& text, const QString& from, const QString& to) -> QString {
        asked.append(text + u'|' + from + u'|' + to);
        // The request is recorded before this check, so the first call sees a size of 1 and
        // returns a name, while the second sees 2 and throws.
        if (asked.size() > 1)
            throw Exception(QStringLiteral("quota exceeded"));
        return QStringLiteral("poes");
    };
    QString shown;
    TScopedDialogRunner runner(ScriptedDialogRunner(
        [&](QDialog& d) { shown = d.findChild<QLabel*>(QStringLiteral("Message"))->text(); }));
    Select({ 1, 2 });
    Item("mniGoogleTranslate")->trigger();
    SetLocaleDirectory(saved);
    EXPECT_EQ(asked, QStringList({ "cat|en|nl", "dog|en|nl" }));
    EXPECT_EQ(shown, QStringLiteral("quota exceeded"));
    // The failure at the dog does not undo the cat, which was translated before it; the dog keeps
    // its old name.
    EXPECT_EQ(Caption(1), QStringLiteral("poes"));
    EXPECT_EQ(Caption(2), QStringLiteral("dog"));
}

TEST_F(SemioListCommandsTest, FavouritesAndHiddenSemios)
{
    // Hiding and unhiding, used further down, are for administrators.
    FRoles.Administrator = true;
    Select({ 1, 3 });
    Item("mniFavouritesAdd")->trigger();
    EXPECT_EQ(FKeyWords.FavouritesKeyword().Integers()->GetAsString(), QStringLiteral("1,3"));

    // The favourites window: removing there shows at once in every browser's favourites.
    TfrmSemioList favourites(FSemios, nullptr, &FKeyWords);
    // A second browser on the same catalogue and keywords, so that a change made in one has to
    // show in the other.
    favourites.InitFavouritesMode();
    favourites.SelectCategories(FKeyWords.FavouritesKeyword().Name());
    TSemioListCommands* favouriteCommands
        = InstallSemioListCommands(favourites, &FSemios, &FKeyWords);
    favouriteCommands->FavouritesWindow = true;
    Idle();
    ASSERT_EQ(favourites.Model->rowCount(), 2);
    favouriteCommands->UpdateMenu();
    EXPECT_FALSE(favouriteCommands->Action(QStringLiteral("mniFavouritesAdd"))->isVisible());
    EXPECT_FALSE(favouriteCommands->Action(QStringLiteral("mniFavouritesEdit"))->isVisible());
    EXPECT_TRUE(favouriteCommands->Action(QStringLiteral("mniFavouritesRemove"))->isVisible());
    // Visible in the favourites window but disabled as long as nothing is selected there.
    EXPECT_FALSE(favouriteCommands->Action(QStringLiteral("mniFavouritesRemove"))->isEnabled());
    // RowOf searches the fixture's own browser, so the row in this one has to be found here.
    for (int row = 0; row < favourites.Model->rowCount(); ++row)
        if (favourites.Model->NrAt(row) == 1)
            favourites.lvSemios->selectionModel()->select(
                favourites.Model->index(row), QItemSelectionModel::Select);
    favouriteCommands->Action(QStringLiteral("mniFavouritesRemove"))->trigger();
    EXPECT_EQ(FKeyWords.FavouritesKeyword().Integers()->GetAsString(), QStringLiteral("3"));
    EXPECT_TRUE(FKeyWords.FavouritesKeyword().Changed());
    // The list is refreshed through the event loop, so it is given time before its rows are
    // counted again.
    Idle();
    Idle();
    EXPECT_EQ(favourites.Model->rowCount(), 1);

    // The main browser still has 1 and 3 selected from the start, which are indexes 0 and 2 of the
    // catalogue. Removing 1 from the favourites did not change that selection.
    Item("mniHideSelectedSemios")->trigger();
    EXPECT_TRUE(FSemios.GetSemio(0).HidePic);
    EXPECT_TRUE(FSemios.GetSemio(2).HidePic);
    EXPECT_TRUE(FSemios.HiddenSemiosChanged);

    bool yes = false;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        // Reads yes when the dialog opens, so one runner can first refuse and later confirm.
        d.findChild<QPushButton*>(yes ? QStringLiteral("Yes") : QStringLiteral("No"))->click();
    }));
    Item("mniUnhideAllSemios")->trigger();
    // Refused, so the semio stays hidden.
    EXPECT_TRUE(FSemios.GetSemio(0).HidePic);
    yes = true;
    Item("mniUnhideAllSemios")->trigger();
    EXPECT_FALSE(FSemios.GetSemio(0).HidePic);
    EXPECT_FALSE(FSemios.GetSemio(2).HidePic);
}

TEST_F(SemioListCommandsTest, CopyToClipboardPutsTheSemioFormatAndTheLastSelectedPicture)
{
    Select({ 2 });
    Item("mniCopyToClipboard")->trigger();
    // The clipboard owns this object and replaces it on the next copy, which is why the pointer is
    // fetched again below.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QString::fromLatin1(SemioMimeType)));
    // The file holds only the text "dog", so the semio format goes on the clipboard without an
    // image.
    EXPECT_FALSE(data->hasImage()) << "the dog's file holds no picture";

    // Real pictures for the bird and the fish: the one selected last goes on the clipboard.
    for (const auto& [name, color] : { std::pair { "bird", Qt::red }, { "fish", Qt::blue } }) {
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(color);
        ASSERT_TRUE(picture.save(FTmp.filePath(QStringLiteral("lib/%1.png").arg(name))));
    }
    // The fish gets the focus and the bird is selected last. A red picture therefore proves that
    // the order of selection counts, not the focus.
    Select({ 4, 3 });
    Item("mniCopyToClipboard")->trigger();
    data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QString::fromLatin1(SemioMimeType)));
    ASSERT_TRUE(data->hasImage());
    const QImage copied = qvariant_cast<QImage>(data->imageData());
    EXPECT_EQ(copied.size(), QSize(16, 16));
    EXPECT_EQ(QColor(copied.pixel(3, 3)), QColor(Qt::red));
}

// Works without the fixture, because it replaces the settings objects themselves and removes them
// at the end.
TEST(SemioListRoles, ComeFromTheSettings)
{
    TProgramEnvironment environment;
    // The developer role comes from this program argument, while the expert role and the double
    // click target come from the user settings.
    environment.Arguments = { QStringLiteral("-develop") };
    SetSettingsInstance(std::make_unique<TSettings>(environment));
    auto user = std::make_unique<TSettingsUser>();
    user->SetExpertMode(emAdvanced);
    user->SetSemioListDoubleClickTarget(dcWord);
    SetSettingsUserInstance(std::move(user));
    const TSemioListRoles roles = CurrentSemioListRoles();
    EXPECT_TRUE(roles.Developer);
    EXPECT_TRUE(roles.Expert);
    EXPECT_TRUE(roles.DoubleClickToWord);
    SetSettingsUserInstance(nullptr);
    SetSettingsInstance(nullptr);
}

TEST_F(SemioListCommandsTest, DetailsShowTheFocusedSemioAndFollowTheFocus)
{
    Select({ 2 });
    Item("mniShowSemioDetails")->trigger();
    ASSERT_TRUE(SemioDetailsFormVisible());
    EXPECT_EQ(SemioDetailsForm().edtTitle->text(), QStringLiteral("dog"));
    // Moves focus and selection without triggering the command again; the open details window has
    // to follow by itself.
    FForm->lvSemios->selectionModel()->setCurrentIndex(
        FForm->Model->index(RowOf(4)), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(SemioDetailsForm().edtTitle->text(), QStringLiteral("fish"));
    // The details window is shared, so it is freed here and does not stay open for later tests.
    FreeSemioDetailsForm();
}

TEST_F(SemioListCommandsTest, RemoveCategorySaysSoWhenTheSemiosHaveNone)
{
    // Only the dog is in the category, while the cat and the bird get selected, so there is no
    // category to remove from them.
    FKeyWords.AddKeyword(QStringLiteral("Pets"), CreateIntegerArrayOf({ 2 }));
    QStringList shown;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        // Dialogs without a message label are passed over and not recorded.
        if (auto* message = d.findChild<QLabel*>(QStringLiteral("Message")))
            shown.append(message->text());
    }));
    Select({ 1, 3 });
    Item("mniRemoveCategory")->trigger();
    EXPECT_EQ(shown, QStringList({ "No Categories found for these semios." }));
    // The category keeps its member, so the command did not touch semios outside the selection.
    EXPECT_EQ(FKeyWords.FindValues(u"Pets")->GetAsString(), QStringLiteral("2"));
}

TEST_F(SemioListCommandsTest, SetCategoryListsTheNewCategoryInTheCombo)
{
    FRoles = { true, true, true, true, false };
    FKeyWords.AddKeyword(QStringLiteral("Pets"), CreateIntegerArrayOf({ 2 }));
    // Looked up by its stored value, so the test does not depend on the order of the entries.
    FForm->cmbCategoryType->setCurrentIndex(
        FForm->cmbCategoryType->findData(int(TfrmSemioList::ctThis)));
    FForm->cmbCategory->setCurrentIndex(FForm->cmbCategory->findText(QStringLiteral("Pets")));
    // Makes sure the name is missing beforehand; otherwise finding it later would prove nothing.
    ASSERT_EQ(FForm->cmbCategory->findText(QStringLiteral("Birds")), -1);

    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& d) {
        // Only a dialog with this edit field gets the new name; any other is simply accepted.
        if (auto* edit = d.findChild<QLineEdit*>(QStringLiteral("edtItem")))
            edit->setText(QStringLiteral("Birds"));
        d.accept();
    }));
    Select({ 3 });
    Item("mniSetCategory")->trigger();

    EXPECT_NE(FForm->cmbCategory->findText(QStringLiteral("Birds")), -1);
    // Listing the new category must not move the user away from the one being shown.
    EXPECT_EQ(FForm->cmbCategory->currentText(), QStringLiteral("Pets"));
    EXPECT_TRUE(FForm->DoRefilter());
}
