// Every command of the main window as the running program wires it, in each mode (beginner,
// expert, administrator, developer): a command the user can reach is enabled only when it has
// a handler, and running it does something the user can see (a dialog, a window, a changed
// list, sheet or setting). Dialogs are answered with Cancel.

#include "platform/base/UException.h"
#include "source/app/UHandOverQueue.h"
#include "source/app/UParamImports.h"
#include "source/app/UStartupServices.h"
#include "source/app/UStartupTips.h"
#include "source/app/ui/USemioSheetsGUIServices.h"
#include "source/app/ui/USettingsCommands.h"
#include "source/app/ui/USharingCommands.h"
#include "source/app/ui/UShellOpen.h"
#include "source/app/ui/UStartupUI.h"
#include "source/app/ui/UStatisticsRun.h"
#include "source/db/ui/UDBWdwState.h"
#include "source/foundation/graphics/UUtilsDPI.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/app/ui/UfrmSemioSheets.h"
#include "source/board/ui/UfrmSemioBoard.h"
#include "source/creator/UDrawObjRegistration.h"
#include "source/creator/USemioCreatorAddActions.h"
#include "source/creator/USemioCreatorEditing.h"
#include "source/creator/USemioCreatorWorkspace.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/creator/USemioPageHelper.h"
#include "source/creator/USemioPage.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "source/sheets/ui/settings/UFrameSettings.h"
#include "source/sheets/ui/settings/UFrameSettingsUserBorder.h"
#include "source/sheets/ui/settings/UFrameSettingsUserFonts.h"
#include "source/sheets/ui/settings/UfrmSettingsSemiosheet.h"
#include "tests/support/PagePixels.h"
#include "source/sheets/ui/USemioSheetListView.h"
#include "tests/platform/print/PageMarkTools.h"
#include "source/creator/ui/ULayerView.h"
#include "source/editforms/templates/ui/UfrmSemioSheetWizard.h"
#include "source/creator/ui/UfrmSemioCreatorWorkSpace.h"
#include "source/db/UDB_Interface.h"
#include "source/db/UDatabase.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/UWindowsLoginUser.h"
#include "source/db/ui/UfrmUserLogin.h"
#include "source/foundation/UTextFiles.h"
#include "source/sheets/package/USemioExportImport.h"
#include "source/sheets/package/ui/UfrmSemioImport.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/ui/UDatabaseStartupUI.h"
#include "source/db/ui/UfrmUserLogin.h"
#include "source/db/UDB_Settings.h"
#include "source/db/UWindowsLoginUser.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/db/USettings.h"
#include "source/db/USettingsDBUser.h"
#include "source/db/USettingsUser.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/online/UUtilsInternet.h"
#include "source/online/sharing/ui/UfrmOXWSearch.h"
#include "source/online/statistics/ui/UfrmStatistics.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetDBStore.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/sheets/ui/UfrmSemioSheet.h"
#include "source/sheets/ui/controls/UColorBoxColors.h"
#include "source/symbols/USemioSettingStoreDB.h"
#include "source/symbols/USemios.h"
#include "source/symbols/USemioCatalogueStartup.h"
#include "source/symbols/UCustomSemios.h"
#include "source/symbols/ui/UfrmManageCustomSemios.h"
#include "source/symbols/ui/UfrmSemioList.h"
#include "tests/db/SettingsTestSupport.h"
#include "tests/editforms/ui/TextEditorInk.h"
#include "tests/sheets/SheetTestSupport.h"
#include "tests/app/ui/SharingTestSupport.h"
#include "tests/support/FakeSharingServices.h"

#include "source/online/cloud/UNimbaraOnline.h"
#include "source/online/sharing/UOXWClasses.h"
#include "platform/print/PageDocument.h"
#include "platform/print/PaperTypes.h"
#include "platform/print/PrinterSettings.h"
#include "platform/print/ui/Printers.h"
#include "source/foundation/ui/print/UfrmPaperSetup.h"
#include "source/foundation/ui/print/UfrmPrintPreview.h"
#include "source/online/UMailSender.h"
#include "platform/print/PageRecording.h"

#include "platform/i18n/Gettext.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QScreen>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>

namespace {

using namespace Qt::StringLiterals;
using C = TMainCommand;

struct TMode
{
    const char* Name;
    QStringList Args;
    bool Administrator;
    bool Expert;
};

// The program's main window on a temporary database, with one stored sheet open in its editor
// that has an unsaved change (so Save, Reload and Undo have something to do).
class TRunningProgram
{
public:
    // beforeShow: what the program does to its main window before it first shows it (without
    // it the window opens at 1200 x 800). statistics: the usage statistics' commands, wired
    // into every main window as the program wires them.
    // database: the database the program runs on (a server's), else a temporary embedded one.
    explicit TRunningProgram(const TMode& mode,
        std::function<void(TfrmSemioSheets&)> beforeShow = {}, TStatisticsRun* statistics = nullptr,
        const std::optional<TOXConnectionInfo>& database = {})
        : FDatabase(mode.Args, database)
        , FBeforeShow(std::move(beforeShow))
        , FStatistics(statistics)
    {
        sheettest::ResetServices();
        // As in the program: the sheets' defaults are the logged-in user's settings (the
        // main window's services install them), and the editors follow the user's level.
        SemioSheetServices().Defaults = {};
        // As in the program: errors are shown in the message dialog, the program's folder
        // exists.
        InstallDatabaseStartupUI();
        QDir().mkpath(SettingsInstance().ProgramDir());
        TDB_Interface::SetConnectionInfoTypeNames();
        if (mode.Administrator) {
            if (!FDatabase.DB().UsersGetById(RootGuoid, FRoot))
                throw Exception(u"no root user"_s);
            FDatabase.Login(*FRoot);
        } else {
            FDatabase.Login(FDatabase.AddUser(u"AB"_s));
        }
        SettingsUserInstance().SetExpertMode(mode.Expert ? emAdvanced : emBeginner);
        SetAllStartupTips(SettingsUserInstance(), false);
        FServices = std::make_unique<TStartupServices>(
            GetDB_Interface(), DatabaseSettingReader(GetDB_Interface()));
        InstallProgramSheetServices();
        auto semios = std::make_unique<TSemios>();
        semios->AddSemio(1, u"cat"_s, u"cat.png"_s, false, 0);
        SetGlobalSemios(std::move(semios));
        FSemioStore = std::make_unique<TDBSemioSettingStore>(GetDB_Interface());
        (void)SetAddressOpener([this](const QString& address) {
            Opened.append(address);
            return true;
        });

        // As in the program, a connection problem is told in the message dialog.
        SetInternetErrorReporter(
            [](const QString& message) { (void)ShowMessageDlg(message, mtError, { mbOK }, 0); });
        // Sharing reaches no real host: nothing listens on this port.
        TOXWConfig sharing;
        sharing.BaseUrl = u"https://127.0.0.1:9"_s;
        SetOXWConfig(sharing);
        // Nor does the cloud, which a user's access key starts.
        TNimbaraConfig cloud;
        cloud.BaseUrl = u"https://127.0.0.1:9"_s;
        SetNimbaraConfig(cloud);
        ShowMainWindow();

        TSemioSheet* sheet = Window->Controller()->CreateNewSemioSheetForm();
        sheet->Save(false);
        SheetID = sheet->ID();
        OpenEditor();
    }
    ~TRunningProgram()
    {
        (void)CloseSemioBrowsers();
        UninstallSemioSheetsGUIServices();
        Window.reset();
        SetOXWConfig({});
        SetNimbaraConfig({});
        SetInternetErrorReporter({});
        (void)SetAddressOpener({});
        SetGlobalSemios(nullptr);
        FSemioStore.reset();
        FServices.reset();
        // The program's template lists hold pages of this database.
        FreeLayoutTemplateLists();
        LayoutTemplateListServices() = {};
        sheettest::ResetServices();
    }

    // A new main window as the program's next start makes it; the closed one goes.
    void Restart()
    {
        (void)CloseSemioBrowsers();
        UninstallSemioSheetsGUIServices();
        Window.reset();
        ShowMainWindow();
    }

    // The sheet's editor, open, with one unsaved insert.
    void OpenEditor()
    {
        TSheetBase* sheet = Window->Controller()->List().FindSheet(SheetID);
        if (!sheet)
            return;
        sheet->ShowForm();
        QApplication::processEvents();
        if (TfrmSemioSheet* editor = Window->CurrentSheetEditor(); editor && !sheet->Changed())
            editor->InsertItem(SEMIONR_SPACE);
        Window->Controller()->List().SelectSheet(SheetID);
    }

    // What the user can see of the program.
    QStringList Facts(int dialogs) const
    {
        QStringList facts { u"dialogs %1"_s.arg(dialogs) };
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible())
                facts << u"window %1 %2"_s.arg(
                    QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
        for (QMdiSubWindow* child : Window->MdiArea()->subWindowList()) {
            const QRect g = child->geometry();
            facts << u"child %1,%2 %3x%4 %5"_s.arg(g.x())
                         .arg(g.y())
                         .arg(g.width())
                         .arg(g.height())
                         .arg(int(child->isMinimized()));
            if (auto* editor = qobject_cast<TfrmSemioSheet*>(child->widget()))
                facts << u"items %1"_s.arg(editor->SemioCount());
        }
        for (std::size_t i = 0; i < MainCommandCount; ++i)
            if (QAction* action = Window->Action(TMainCommand(i)); action->isCheckable())
                facts << u"%1 %2"_s.arg(action->objectName()).arg(int(action->isChecked()));
        facts << u"preview %1"_s.arg(int(Window->SheetList()->GetShowPrintPreview()));
        QList<TSheetBase*> sheets;
        Window->SheetList()->FillSheetList(sheets, false, false);
        for (TSheetBase* sheet : sheets)
            facts << u"sheet %1 %2 %3"_s.arg(quintptr(sheet))
                         .arg(sheet->Title())
                         .arg(int(sheet->Changed()));
        facts << u"opened %1"_s.arg(Opened.size());
        facts << QDir(SettingsInstance().ProgramDir()).entryList(QDir::Files);
        facts << u"tips %1"_s.arg(int(AnyStartupTipsEnabled(SettingsUserInstance())));
        facts << u"main %1"_s.arg(int(Window->isVisible()));
        return facts;
    }

    // Back to the starting point after a command: windows it opened closed, the main window
    // shown, the sheet's editor open.
    void Restore(const QList<QPointer<QWidget>>& before)
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget != Window.get() && !before.contains(widget))
                widget->close();
        (void)CloseSemioBrowsers();
        if (!Window->isVisible())
            Window->show();
        QApplication::processEvents();
        OpenEditor();
        // A place of its own, so that arranging the children moves it.
        for (QMdiSubWindow* child : Window->MdiArea()->subWindowList()) {
            child->showNormal();
            child->setGeometry(7, 9, 500, 400);
        }
    }

    std::unique_ptr<TfrmSemioSheets> Window;
    TGuoidString SheetID;
    QStringList Opened;

private:
    void ShowMainWindow()
    {
        TMainWindowServices services = ProgramMainWindowServices(FSemioStore.get());
        if (FStatistics)
            FStatistics->InstallCommands(services);
        Window = std::make_unique<TfrmSemioSheets>(std::move(services));
        if (FStatistics)
            FStatistics->InstallController(*Window);
        InstallSemioSheetsGUIServices(*Window);
        // As in the program: one interface for the run (a restarted window goes without it).
        if (!IsMainFormGUIAssigned())
            SetMainFormGUI(std::make_shared<TMainFormGUIAdapter>(Window.get()));
        if (FBeforeShow)
            FBeforeShow(*Window);
        else
            Window->resize(1200, 800);
        Window->show();
        Window->Controller()->Environment().Wizard = {};
    }

    settingstest::TSettingsDatabase FDatabase;
    std::function<void(TfrmSemioSheets&)> FBeforeShow;
    TStatisticsRun* FStatistics;
    std::unique_ptr<TOXUserInfo> FRoot;
    std::unique_ptr<TStartupServices> FServices;
    std::unique_ptr<TDBSemioSettingStore> FSemioStore;
};

// The action can be reached: it and every menu above it are shown and enabled.
bool Reachable(QAction* action)
{
    if (!action->isVisible() || !action->isEnabled())
        return false;
    for (QObject* owner : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner))
            if (QAction* above = menu->menuAction();
                above && !above->associatedObjects().isEmpty() && !Reachable(above))
                return false;
    return true;
}

// A rectangle as the failure messages show it.
std::string Text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

class MainWindowCommandsTest : public ::testing::TestWithParam<TMode>
{
};

// Opens a new page with open() (File > New Page, the sheet list's button) and waits for the
// page's initial-layout dialog, which comes at the creator's next idle moment, once the events
// queued before it have run, turning it down. The main window is then active again, as it is
// for a user once the dialog has gone, so that keys reach its commands.
TfrmSemioCreatorWorkSpace* OpenNewPage(TfrmSemioSheets& window, const std::function<void()>& open)
{
    bool offered = false;
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([&offered](QDialog& dialog) {
            offered = true;
            // "Empty Page", as the user clicks it.
            if (auto* empty = dialog.findChild<QFrame*>(u"pnlEmptyPage"_s))
                QTest::mouseClick(empty, Qt::LeftButton);
            else
                dialog.reject();
        }));
        open();
        for (int round = 0; round < 10 && !offered; ++round) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
        }
        EXPECT_TRUE(offered) << "the new page offered no initial layout";
    }
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    return window.CurrentCreator();
}

} // namespace

TEST_P(MainWindowCommandsTest, EveryReachableCommandHasAHandlerThatActs)
{
    const TMode& mode = GetParam();
    TRunningProgram program(mode);
    TfrmSemioSheets& window = *program.Window;

    int dialogs = 0;
    QStringList unrouted;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        ++dialogs;
        dialog.reject();
    }));
    // A dialog that does not pass the runner would wait for a user: it is closed and reported.
    QString running;
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            unrouted.append(
                running + u": "_s + QString::fromLatin1(modal->metaObject()->className()));
            modal->close();
        }
    });
    watchdog.start(300);

    {
        QList<QPointer<QWidget>> shown;
        for (QWidget* widget : QApplication::topLevelWidgets())
            shown.append(widget);
        program.Restore(shown);
    }
    QStringList reached;
    for (std::size_t i = 0; i < MainCommandCount; ++i) {
        const auto command = TMainCommand(i);
        if (MainCommandIsMenu(command))
            continue;
        window.UpdateCommands();
        QAction* action = window.Action(command);
        if (!Reachable(action))
            continue;
        running = QString::fromLatin1(MainCommandName(command));
        SCOPED_TRACE(running.toStdString());
        reached.append(running);
        EXPECT_TRUE(window.HasHandler(command));

        if (command == C::SettingsAdvancedUser) {
            // Runs twice: the mode of this pass stays.
            const TExpertMode before = SettingsUserInstance().GetExpertMode();
            action->trigger();
            EXPECT_NE(SettingsUserInstance().GetExpertMode(), before);
            window.UpdateCommands();
            action->trigger();
            EXPECT_EQ(SettingsUserInstance().GetExpertMode(), before);
            continue;
        }
        if (command == C::SettingsShowTips)
            SetAllStartupTips(SettingsUserInstance(), false);

        QList<QPointer<QWidget>> windowsBefore;
        for (QWidget* widget : QApplication::topLevelWidgets())
            windowsBefore.append(widget);
        const QStringList before = program.Facts(dialogs);
        action->trigger();
        QApplication::processEvents();
        const QStringList after = program.Facts(dialogs);
        EXPECT_NE(before, after) << "nothing happened";
        program.Restore(windowsBefore);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(unrouted.isEmpty()) << unrouted.join(u", "_s).toStdString();
    std::printf("%s reaches %d commands: %s\n", mode.Name, int(reached.size()),
        qUtf8Printable(reached.join(u' ')));
    // Every mode reaches the everyday commands.
    for (const char* name : { "mniFileNew", "mniFilePrint", "mniSemiosheetUndo", "mniHelpAbout" })
        EXPECT_TRUE(reached.contains(QString::fromLatin1(name))) << name;
}

INSTANTIATE_TEST_SUITE_P(Modes, MainWindowCommandsTest,
    ::testing::Values(TMode { "beginner", {}, false, false }, TMode { "expert", {}, false, true },
        TMode { "administrator", {}, true, true },
        TMode { "developer", { u"-develop"_s }, true, true }),
    [](const ::testing::TestParamInfo<TMode>& param) { return std::string(param.param.Name); });

namespace {

// The message box's answer button, by the question it asks.
void AnswerQuestion(QDialog& dialog, const QMap<QString, QString>& answers, QStringList& asked)
{
    const auto* message = dialog.findChild<QLabel*>(u"Message"_s);
    const QString text = message ? message->text() : QString();
    asked.append(text);
    if (auto* button = dialog.findChild<QPushButton*>(answers.value(text, u"Cancel"_s)))
        button->click();
}

} // namespace

// Closing the program with a custom semio edited in the creator asks whether to store it:
// Yes stores it, No closes without it, Cancel keeps the program and the changes.
TEST(MainWindowCloseTest, AnEditedCustomSemioIsStoredOrDroppedAsTheUserSays)
{
    struct Case
    {
        const char* Answer;
        bool Closes;
        bool Stored;
    };
    const Case cases[] = {
        { "Yes", true, true },
        { "No", true, false },
        { "Cancel", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Answer);
        TRunningProgram program(TMode { "beginner", {}, false, false });
        TfrmSemioSheets& window = *program.Window;
        ASSERT_TRUE(CustomSemioCreatorServices().NewCustomSemio);
        CustomSemioCreatorServices().NewCustomSemio(nullptr);
        QApplication::processEvents();
        TCustomSemio* semio = CustomSemioCreatorServices().OpenSemio();
        ASSERT_NE(semio, nullptr);
        semio->SetSemioName(u"Our bus"_s);
        ASSERT_TRUE(semio->Changed());
        ASSERT_EQ(semio->Version(), -1);

        QStringList asked;
        const QMap<QString, QString> answers {
            { u"Do you want to save the semiosheet(s) before close?"_s, u"No"_s },
            { u"Do you want to save the custom semio before close?"_s,
                QString::fromLatin1(c.Answer) },
        };
        TScopedDialogRunner runner(
            ScriptedDialogRunner([&](QDialog& dialog) { AnswerQuestion(dialog, answers, asked); }));
        window.close();
        QApplication::processEvents();

        EXPECT_EQ(asked,
            QStringList({ u"Do you want to save the semiosheet(s) before close?"_s,
                u"Do you want to save the custom semio before close?"_s }));
        EXPECT_EQ(!window.isVisible(), c.Closes);
        EXPECT_EQ(semio->Changed(), !c.Stored);
        EXPECT_EQ(semio->Version() >= 0, c.Stored);
    }
}

// Help > Statistics..., then the dialog's HTML button: the report page it writes opens with the
// desktop's program for it; when none can be started, the page's path is shown to copy.
TEST(MainWindowStatisticsTest, TheHtmlButtonOpensTheWrittenReportOrShowsWhereItIs)
{
    struct Case
    {
        const char* Name;
        bool ProgramStarts;
    };
    for (const Case& c : { Case { "a program opens it", true }, Case { "no program", false } }) {
        SCOPED_TRACE(c.Name);
        TStatisticsRun statistics;
        TRunningProgram program(TMode { "beginner", {}, false, false }, {}, &statistics);
        TfrmSemioSheets& window = *program.Window;
        QStringList asked;
        (void)SetAddressOpener([&](const QString& address) {
            asked.append(address);
            return c.ProgramStarts;
        });
        QStringList played;
        QStringList shownPaths;
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            played.append(QString::fromLatin1(dialog.metaObject()->className()));
            if (auto* report = dynamic_cast<TfrmStatistics*>(&dialog))
                QTest::mouseClick(report->HtmlButton(), Qt::LeftButton);
            else if (auto* message = dynamic_cast<TMessageForm*>(&dialog))
                // The path is the message's last line.
                shownPaths.append(message->WholeMessage().section(u'\n', -1));
            dialog.reject();
        }));
        // A dialog that runs a modal loop of its own would wait for a user: it is closed.
        QTimer watchdog;
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        watchdog.start(300);

        window.UpdateCommands();
        ASSERT_TRUE(Reachable(window.Action(C::HelpStatistics)));
        window.Action(C::HelpStatistics)->trigger();
        QApplication::processEvents();

        ASSERT_EQ(asked.size(), 1) << played.join(u' ').toStdString();
        const QUrl page(asked[0]);
        ASSERT_TRUE(page.isLocalFile()) << asked[0].toStdString();
        EXPECT_TRUE(QFileInfo(page.toLocalFile()).isFile());
        EXPECT_EQ(shownPaths, c.ProgramStarts ? QStringList() : QStringList { page.toLocalFile() });
        if (QDir written = QFileInfo(page.toLocalFile()).dir();
            written.dirName().startsWith(u"ordanix-export-"_s))
            written.removeRecursively();
    }
}

// Ctrl+Z and Ctrl+R sent to the main window while an editor has the focus: each press is one
// step of a sheet editor's history, and reaches a page's creator window, although the main
// window's Semio Sheet menu carries the same keys.
TEST(MainWindowKeysTest, UndoAndRedoKeysStepTheActiveEditorOncePerPress)
{
    // The program's page-template readers stay behind it; later tests start without them.
    const auto forget = qScopeGuard([] {
        LayoutTemplateServices().ReadPageInfo = {};
        SemioSheetOutputServices().PrintPageTemplate = {};
    });
    TRunningProgram program(TMode { "expert", {}, false, true });
    TfrmSemioSheets& window = *program.Window;
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) { dialog.reject(); }));
    window.activateWindow();
    QApplication::setActiveWindow(&window);

    TfrmSemioSheet* editor = window.CurrentSheetEditor();
    ASSERT_NE(editor, nullptr);
    for (int i = 0; i < 3; ++i)
        editor->InsertItem(SEMIONR_SPACE);
    QApplication::processEvents();
    const int inserted = editor->SemioCount();
    ASSERT_GE(inserted, 3);
    auto* list = editor->findChild<QAbstractItemView*>();
    ASSERT_NE(list, nullptr);
    list->setFocus();
    for (int press = 1; press <= 3; ++press) {
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(editor->SemioCount(), inserted - press) << "press " << press;
    }
    QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(editor->SemioCount(), inserted - 2);

    TfrmSemioCreatorWorkSpace* creator
        = OpenNewPage(window, [&window] { window.Action(C::FilePageNew)->trigger(); });
    ASSERT_NE(creator, nullptr);
    creator->StartSnapshot();
    for (const double x : { 40.0, 160.0, 280.0 }) {
        creator->AddFrame(QRectF(x, 40, 80, 60));
        creator->TakeSnapshot();
    }
    const auto objects = [creator] { return DrawObjectsOf(creator->Layers()).size(); };
    ASSERT_EQ(objects(), 3u);
    QWidget& view = creator->View();
    view.setFocus();
    // The press reaches the window's own history (an ambiguous key would do nothing).
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_LT(objects(), 3u);
    // Nothing is left to store once the program is gone.
    if (TSemioPage* page = creator->SemioPage())
        page->SetChanged(false);
    creator->close();
    QApplication::processEvents();
}

namespace {

// The program with its main window that remembers its place, as the program starts it; the
// question whether to save the sheets at its close is answered No.
class TPlacedProgram
{
public:
    TPlacedProgram()
        // The test screen is 800 x 600: the window may be smaller than the program's own
        // minimum.
        : Program(TMode { "beginner", {}, false, false },
            [](TfrmSemioSheets& w) {
                w.setMinimumSize(400, 300);
                InstallWindowStates();
                RememberMainWindowPlace(w);
            })
        , FRunner(ScriptedDialogRunner(
              [this](QDialog& dialog) { AnswerQuestion(dialog, FAnswers, FAsked); }))
    {
        QApplication::processEvents();
    }
    ~TPlacedProgram() { SetWindowStateFactory({}); }
    TPlacedProgram(const TPlacedProgram&) = delete;
    TPlacedProgram& operator=(const TPlacedProgram&) = delete;

    TRunningProgram Program;

private:
    const QMap<QString, QString> FAnswers {
        { u"Do you want to save the semiosheet(s) before close?"_s, u"No"_s },
    };
    QStringList FAsked;
    TScopedDialogRunner FRunner;
};

} // namespace

// The main window opens where and as large as it was when the program last ended, and
// maximised when it was maximised then: also when the program ended without closing it (the
// session or the display went away).
TEST(MainWindowPlaceTest, TheMainWindowOpensAsItWasWhenTheProgramLastEnded)
{
    TPlacedProgram placed;
    TRunningProgram& program = placed.Program;
    const QRect area = program.Window->screen()->availableGeometry();

    struct Case
    {
        const char* Name;
        QRect Place;
        bool Maximised;
        bool Closed; // false: the program ends with the window open
    };
    const Case cases[] = {
        { "moved and resized", QRect(area.left() + 50, area.top() + 40, 640, 480), false, true },
        { "maximised", QRect(area.left() + 30, area.top() + 20, 500, 400), true, true },
        { "back to normal", QRect(area.left() + 60, area.top() + 70, 600, 420), false, true },
        { "moved, then the display went away", QRect(area.left() + 20, area.top() + 30, 560, 440),
            false, false },
        { "maximised, then the display went away",
            QRect(area.left() + 40, area.top() + 10, 520, 380), true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TfrmSemioSheets& before = *program.Window;
        before.showNormal();
        before.setGeometry(c.Place);
        if (c.Maximised)
            before.showMaximized();
        QApplication::processEvents();
        if (c.Closed) {
            before.close();
            QApplication::processEvents();
            ASSERT_FALSE(before.isVisible());
        } else {
            // The window settles; then the program ends at once: nothing the window does as
            // it goes stores its place any more. The last change's delayed store is waited
            // for by its own signal (the bound only stops a hang).
            auto* state = before.findChild<TDBWdwState*>(QString(), Qt::FindDirectChildrenOnly);
            ASSERT_NE(state, nullptr);
            QSignalSpy settled(state, &TDBWdwState::PlaceSettled);
            for (int round = 0; round < 10; ++round) {
                QCoreApplication::sendPostedEvents();
                QApplication::processEvents();
            }
            while (state->SavePending())
                ASSERT_TRUE(settled.wait(60000));
            delete state;
        }

        program.Restart();
        QApplication::processEvents();
        TfrmSemioSheets& after = *program.Window;
        EXPECT_EQ(after.isMaximized(), c.Maximised);
        EXPECT_EQ(after.normalGeometry().size(), c.Place.size());
        EXPECT_EQ(after.normalGeometry().topLeft(), c.Place.topLeft());
    }
}

// The program's first start (nothing stored of the main window) opens the main window
// maximised, so that a sheet editor and the creator show whole; a later start opens it as the
// user left it.
TEST(MainWindowPlaceTest, TheFirstStartOpensMaximisedAndLaterStartsAsLeft)
{
    TPlacedProgram placed;
    TRunningProgram& program = placed.Program;
    TfrmSemioSheets& first = *program.Window;
    const QRect area = first.screen()->availableGeometry();
    EXPECT_TRUE(first.isMaximized());
    // Restored, it keeps most of the screen.
    first.showNormal();
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(first.geometry())) << Text(first.geometry());
    EXPECT_GE(first.width(), area.width() * 8 / 10);
    EXPECT_GE(first.height(), area.height() * 8 / 10);

    const QRect left(area.left() + 30, area.top() + 20, 560, 420);
    first.setGeometry(left);
    QApplication::processEvents();
    first.close();
    QApplication::processEvents();
    program.Restart();
    QApplication::processEvents();
    TfrmSemioSheets& later = *program.Window;
    EXPECT_FALSE(later.isMaximized());
    EXPECT_EQ(later.geometry(), left);
}

namespace {

// The sheet list's preview as the user sees it: its first page drawn on white, or nothing (the
// grey panel) when it shows no page.
std::optional<QImage> ListPreview(TfrmSemioSheets& window)
{
    const TPageDocument* document = window.SheetList()->GetPrintPreview();
    if (!document || document->PageCount() == 0)
        return std::nullopt;
    QImage image(210, 297, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    document->Page(0).Replay(painter, QRectF(image.rect()));
    return image;
}

// The pixels of a part of image given in fractions of its width and height.
QRect PartOf(const QImage& image, const QRectF& part)
{
    return QRectF(part.x() * image.width(), part.y() * image.height(), part.width() * image.width(),
        part.height() * image.height())
        .toAlignedRect()
        .intersected(image.rect());
}

// How many pixels of a part of image are not white.
int InkedIn(const QImage& image, const QRectF& part)
{
    const QRect r = PartOf(image, part);
    int inked = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ++inked;
    return inked;
}

} // namespace

// A new page made with the sheet list's button and drawn on in its creator window: the list's
// preview shows the page with each new object soon after it is drawn, without the page being
// saved or opened again.
TEST(MainWindowPreviewTest, TheListPreviewOfANewPageFollowsWhatIsDrawnOnIt)
{
    const auto forget = qScopeGuard([] {
        LayoutTemplateServices().ReadPageInfo = {};
        SemioSheetOutputServices().PrintPageTemplate = {};
        SemioCreatorWindowServices().PreviewClock = {};
    });
    // As the program does at its start: a new object's properties dialog shows it.
    RegisterAllDrawObjClasses();
    TRunningProgram program(TMode { "expert", {}, false, true });
    // The preview's pace is driven here, not by the wall clock: each look at the clock finds a
    // whole interval passed, so a change is drawn at the next idle moment however slowly the
    // machine runs.
    std::int64_t previewNow = 0;
    SemioCreatorWindowServices().PreviewClock
        = [&previewNow] { return previewNow += TPreviewPace::IntervalMs; };
    TfrmSemioSheets& window = *program.Window;
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) { dialog.reject(); }));
    window.SheetList()->SetShowPrintPreview(true);
    auto* newPage = window.SheetList()->findChild<QPushButton*>(u"btnNewPage"_s);
    ASSERT_NE(newPage, nullptr);
    ASSERT_TRUE(newPage->isVisible());
    TfrmSemioCreatorWorkSpace* creator
        = OpenNewPage(window, [newPage] { QTest::mouseClick(newPage, Qt::LeftButton); });
    ASSERT_NE(creator, nullptr);
    TSemioPage* page = creator->SemioPage();
    ASSERT_NE(page, nullptr);
    const QSizeF paper(
        creator->SemioPageHelper().WorkspaceSizeX(), creator->SemioPageHelper().WorkspaceSizeY());

    // Two rectangles drawn with the mouse, one after the other, in opposite corners of the page
    // (as fractions of the paper).
    const QRectF drawn[] = { { 0.1, 0.1, 0.3, 0.2 }, { 0.6, 0.7, 0.3, 0.2 } };
    TLayerView& view = creator->View();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QRectF& r = drawn[i];
        creator->AddAction(TAddAction::Rect)->trigger();
        const auto at = [&](double x, double y) {
            return view.Layers()
                .LayerToViewport(QPointF(x * paper.width(), y * paper.height()))
                .toPoint();
        };
        const QPoint a = at(r.left(), r.top());
        const QPoint b = at(r.right(), r.bottom());
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, a);
        QTest::mouseMove(&view, (a + b) / 2);
        QTest::mouseMove(&view, b);
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, b);
        ASSERT_EQ(DrawObjectsOf(creator->Layers()).size(), std::size_t(i + 1));

        // The middle half of each rectangle drawn so far shows in the preview; where nothing
        // is drawn stays white.
        const auto middle = [](const QRectF& part) {
            return QRectF(
                part.center() - QPointF(part.width() / 4, part.height() / 4), part.size() / 2);
        };
        const auto shows = [&] {
            const std::optional<QImage> preview = ListPreview(window);
            if (!preview)
                return false;
            for (int k = 0; k <= i; ++k) {
                const QRectF m = middle(drawn[k]);
                const QRect px = PartOf(*preview, m);
                if (InkedIn(*preview, m) < px.width() * px.height() * 9 / 10)
                    return false;
            }
            return true;
        };
        for (int round = 0; round < 10 && !shows(); ++round) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
        }
        EXPECT_TRUE(shows()) << (ListPreview(window) ? "the preview does not show the new rectangle"
                                                     : "the preview shows no page");
        const std::optional<QImage> preview = ListPreview(window);
        ASSERT_TRUE(preview.has_value());
        if (i == 0) {
            EXPECT_EQ(InkedIn(*preview, middle(drawn[1])), 0);
        }
    }

    // Nothing is left to store once the program is gone.
    page->SetChanged(false);
    creator->close();
    QApplication::processEvents();
}

// A sheet's editor in the main window on a 1366 x 768 screen, filling the window's area or at
// the size it opens with: every check box, label, button and list of its toolbar is shown whole
// (within the editor and at least as large as its text needs), and the items keep most of the
// editor's height.
TEST(MainWindowLayoutTest, TheSheetEditorShowsEveryControlWholeAt1366By768)
{
    TRunningProgram program(
        TMode { "expert", {}, false, true }, [](TfrmSemioSheets& w) { w.resize(1366, 768); });
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) { dialog.reject(); }));
    QApplication::processEvents();
    // A new sheet's editor beside the stored sheet's.
    ASSERT_NE(program.Window->Controller()->CreateNewSemioSheetForm(), nullptr);
    QApplication::processEvents();
    TfrmSemioSheet* editor = program.Window->CurrentSheetEditor();
    ASSERT_NE(editor, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
    ASSERT_NE(frame, nullptr);

    struct Case
    {
        const char* Name;
        bool Maximised;
        // A size the user (or a stored window state) gives the editor's window; empty: none.
        QSize Resized;
    };
    const Case cases[] = {
        { "filling the area", true, {} },
        { "at its own size", false, {} },
        { "made small", false, QSize(420, 320) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Maximised)
            frame->showMaximized();
        else
            frame->showNormal();
        if (!c.Resized.isEmpty())
            frame->resize(c.Resized);
        QApplication::processEvents();
        // What the user sees of the editor: the part inside its window and the main window's
        // child area.
        QWidget* area = program.Window->MdiArea()->viewport();
        const QRect inside = editor->rect()
            & QRect(editor->mapFrom(area, QPoint(0, 0)), area->size())
            & QRect(editor->mapFrom(frame, QPoint(0, 0)), frame->size());
        int checked = 0;
        for (QWidget* control : editor->findChildren<QWidget*>()) {
            const bool button = qobject_cast<QAbstractButton*>(control) != nullptr;
            const bool label = qobject_cast<QLabel*>(control) != nullptr;
            const bool combo = qobject_cast<QComboBox*>(control) != nullptr;
            if (!control->isVisibleTo(editor) || !(button || label || combo)
                || (control->parentWidget() != &editor->Toolbar()
                    && control->parentWidget()->objectName() != u"pnlInsertButtons"_s))
                continue;
            SCOPED_TRACE(control->objectName().toStdString() + " "
                + (button       ? qobject_cast<QAbstractButton*>(control)->text().toStdString()
                        : label ? qobject_cast<QLabel*>(control)->text().toStdString()
                                : ""));
            ++checked;
            // What the control asks for, within the largest size it may take.
            const QSize wanted = (combo ? control->minimumSizeHint() : control->sizeHint())
                                     .boundedTo(control->maximumSize());
            EXPECT_GE(control->width(), wanted.width());
            EXPECT_GE(control->height(), wanted.height());
            const QRect place(control->mapTo(editor, QPoint(0, 0)), control->size());
            EXPECT_TRUE(inside.contains(place))
                << place.x() << "," << place.y() << " " << place.width() << "x" << place.height()
                << " in " << inside.width() << "x" << inside.height();
        }
        EXPECT_GE(checked, 10);
        if (!c.Resized.isEmpty())
            continue; // the items get what is left
        auto* items = editor->findChild<QAbstractItemView*>();
        ASSERT_NE(items, nullptr);
        EXPECT_GE(items->height(), editor->height() / 2)
            << "items " << items->height() << " of " << editor->height();
    }
}

namespace {

// Runs a command of the main window's menu bar as the user does: a click on the menu's title,
// then on the command in the menu that opens.
void ClickMenuCommand(TfrmSemioSheets& window, QAction* command)
{
    QMenu* menu = nullptr;
    for (QObject* owner : command->associatedObjects())
        if (auto* found = qobject_cast<QMenu*>(owner))
            menu = found;
    ASSERT_NE(menu, nullptr) << command->objectName().toStdString();
    QMenuBar* bar = window.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(command).center());
    ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
}

// Runs the queued events a number of rounds: what they set off happens however slowly the
// machine works.
void RunQueuedEvents()
{
    for (int round = 0; round < 10; ++round) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// The sheet editors' idle moment, which their idle timer brings: each takes the user's level
// and the windows follow.
void RunEditorsIdleStep(TfrmSemioSheets& window)
{
    for (QMdiSubWindow* child : window.MdiArea()->subWindowList())
        if (auto* editor = qobject_cast<TfrmSemioSheet*>(child->widget()))
            editor->IdleStep();
    RunQueuedEvents();
}

// A new sheet's editor opened with Ctrl+N beside the stored sheet's; the main window's children.
QList<QMdiSubWindow*> OpenASecondEditor(TfrmSemioSheets& window)
{
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    QApplication::processEvents();
    return window.MdiArea()->subWindowList();
}

} // namespace

// Two sheet editors in the main window at 1366 x 768, the second where the area places it (at
// the area's right edge), opened while the user is no advanced user: Settings > Advanced User
// shows more controls in both. Each child window that grows for them stays whole within the
// area, moved left only as far as it grew past the edge, and what shows of its items is drawn
// again where it grew.
TEST(MainWindowLayoutTest, EditorsWidenedForAnAdvancedUserStayWithinTheArea)
{
    TRunningProgram program(
        TMode { "beginner", {}, false, false }, [](TfrmSemioSheets& w) { w.resize(1366, 768); });
    TfrmSemioSheets& window = *program.Window;
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) { dialog.reject(); }));
    const QList<QMdiSubWindow*> children = OpenASecondEditor(window);
    ASSERT_EQ(children.size(), 2);
    // The editors as a beginner has them.
    RunEditorsIdleStep(window);
    ASSERT_TRUE([&] {
        for (QMdiSubWindow* child : children)
            if (child->widget()->findChild<QWidget*>(u"btnColumnAdd"_s)->isVisibleTo(child))
                return false;
        return true;
    }());
    QApplication::processEvents();
    QWidget* area = window.MdiArea()->viewport();
    const QRect room = area->rect();
    QList<QRect> before;
    QList<int> minimum;
    for (QMdiSubWindow* child : children) {
        ASSERT_TRUE(room.contains(child->geometry()));
        before.append(child->geometry());
        minimum.append(child->minimumWidth());
    }
    ASSERT_EQ(before[1].right(), room.right()) << "the second editor is not at the right edge";

    ClickMenuCommand(window, window.Action(C::SettingsAdvancedUser));
    ASSERT_TRUE(window.Action(C::SettingsAdvancedUser)->isChecked());
    // The editors take the user's level at their next idle moment, and their windows follow.
    RunEditorsIdleStep(window);
    EXPECT_TRUE([&] {
        for (qsizetype i = 0; i < children.size(); ++i)
            if (children[i]->minimumWidth() <= minimum[i])
                return false;
        return true;
    }());
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
    const QList<QMdiSubWindow*> stacked = window.MdiArea()->subWindowList(QMdiArea::StackingOrder);
    for (int i = 0; i < children.size(); ++i) {
        QMdiSubWindow* child = children[i];
        SCOPED_TRACE(child->windowTitle().toStdString());
        const QRect g = child->geometry();
        EXPECT_TRUE(room.contains(g))
            << g.x() << "," << g.y() << " " << g.width() << "x" << g.height() << " in "
            << room.width() << "x" << room.height();
        EXPECT_EQ(
            g.topLeft(), QPoint(std::min(before[i].x(), room.width() - g.width()), before[i].y()));
        QWidget* editor = child->widget();
        EXPECT_TRUE(
            child->rect().contains(QRect(editor->mapTo(child, QPoint(0, 0)), editor->size())))
            << "the editor is cut by its window";
        // The items' view as shown, where no window above it covers it, against the view
        // drawn now.
        auto* items = editor->findChild<QAbstractItemView*>();
        ASSERT_NE(items, nullptr);
        QWidget* view = items->viewport();
        const QPoint origin = view->mapTo(&window, QPoint(0, 0));
        QRegion visible = QRegion(QRect(origin, view->size()))
            & QRect(area->mapTo(&window, QPoint(0, 0)), area->size());
        for (qsizetype above = stacked.indexOf(child) + 1; above < stacked.size(); ++above)
            visible -= QRect(stacked[above]->mapTo(&window, QPoint(0, 0)), stacked[above]->size());
        const QImage drawn = view->grab().toImage();
        int stale = 0;
        for (const QRect& part : visible)
            for (int y = part.top(); y <= part.bottom(); ++y)
                for (int x = part.left(); x <= part.right(); ++x)
                    if (shown.pixel(x, y) != drawn.pixel(x - origin.x(), y - origin.y()))
                        ++stale;
        EXPECT_EQ(stale, 0) << "pixels of the items' view not drawn again";
    }
}

namespace {

// The part of the child windows' coordinates that the area shows or can scroll to.
QRect ReachOf(QMdiArea& area)
{
    QRect reach = area.viewport()->rect();
    if (const QScrollBar* bar = area.horizontalScrollBar(); bar->isVisible()) {
        reach.setLeft(bar->minimum() - bar->value());
        reach.setRight(reach.right() + bar->maximum() - bar->value());
    }
    if (const QScrollBar* bar = area.verticalScrollBar(); bar->isVisible()) {
        reach.setTop(bar->minimum() - bar->value());
        reach.setBottom(reach.bottom() + bar->maximum() - bar->value());
    }
    return reach;
}

// Every child window lies inside the main window's area or the area can scroll to it, and
// shows its editor whole: inside the window and at least as large as the editor needs.
void ExpectEveryChildReachableAndWhole(TfrmSemioSheets& window)
{
    QApplication::processEvents();
    QMdiArea& area = *window.MdiArea();
    const QRect reach = ReachOf(area);
    for (QMdiSubWindow* child : area.subWindowList()) {
        SCOPED_TRACE(child->windowTitle().toStdString());
        EXPECT_TRUE(reach.contains(child->geometry()))
            << Text(child->geometry()) << " beyond " << Text(reach);
        QWidget* editor = child->widget();
        const QRect inside(editor->mapTo(child, QPoint(0, 0)), editor->size());
        EXPECT_TRUE(child->rect().contains(inside))
            << "the editor " << Text(inside) << " is cut by its window " << Text(child->rect());
        const QSize needs = editor->minimumSizeHint();
        EXPECT_GE(editor->width(), needs.width());
        EXPECT_GE(editor->height(), needs.height());
    }
}

// Two sheet editors in the main window of the given size, as an advanced user has them:
// Settings > Advanced User chosen in the menu after the second one opened.
void OpenTwoEditorsForAnAdvancedUser(TfrmSemioSheets& window)
{
    const QList<QMdiSubWindow*> children = OpenASecondEditor(window);
    ASSERT_EQ(children.size(), 2);
    const auto advanced = [&children] {
        for (QMdiSubWindow* child : children)
            if (!child->widget()->findChild<QWidget*>(u"btnColumnAdd"_s)->isVisibleTo(child))
                return false;
        return true;
    };
    RunEditorsIdleStep(window);
    ASSERT_TRUE(!advanced());
    ClickMenuCommand(window, window.Action(C::SettingsAdvancedUser));
    ASSERT_TRUE(window.Action(C::SettingsAdvancedUser)->isChecked());
    // The editors take the user's level at their next idle moment, and their windows follow.
    RunEditorsIdleStep(window);
    ASSERT_TRUE(advanced());
}

} // namespace

// The main window at the size of its first start (910 x 600) and at its smallest (800 x 600),
// with two sheet editors widened for an advanced user and a third opened by them; then
// maximised on a 1366 x 768 screen
// (the window gets that size: the test screen is smaller), arranged with the Windows menu and
// made smaller again. At every step each child window can be reached, in the area or by
// scrolling it, and shows its editor whole; tiled windows do not cover each other.
TEST(MainWindowAreaTest, EveryChildCanBeReachedAndShowsItsEditorWhole)
{
    const QSize sizes[] = { { 910, 600 }, { 800, 600 } };
    for (const QSize& size : sizes) {
        SCOPED_TRACE(Text(QRect(QPoint(), size)));
        TRunningProgram program(
            TMode { "beginner", {}, false, false }, [size](TfrmSemioSheets& w) { w.resize(size); });
        TfrmSemioSheets& window = *program.Window;
        TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) { dialog.reject(); }));
        ASSERT_EQ(window.size(), size);
        OpenTwoEditorsForAnAdvancedUser(window);
        {
            SCOPED_TRACE("Advanced User");
            ExpectEveryChildReachableAndWhole(window);
        }
        // One more, opened now as the advanced user has it.
        ClickMenuCommand(window, window.Action(C::FileNew));
        RunEditorsIdleStep(window);
        ASSERT_EQ(window.MdiArea()->subWindowList().size(), 3);
        {
            SCOPED_TRACE("a new editor");
            ExpectEveryChildReachableAndWhole(window);
        }
        window.MdiArea()->subWindowList().last()->close();
        QApplication::processEvents();
        window.resize(1366, 768);
        {
            SCOPED_TRACE("maximised");
            ExpectEveryChildReachableAndWhole(window);
        }
        struct Arrangement
        {
            const char* Name;
            TMainCommand Command;
            bool Tiled;
        };
        const Arrangement arrangements[] = {
            { "Tile Vertically", C::WindowsTileVertical, true },
            { "Tile Horizontally", C::WindowsTileHorizontal, true },
            { "Cascade", C::WindowsCascade, false },
        };
        for (const Arrangement& a : arrangements) {
            SCOPED_TRACE(a.Name);
            window.resize(1366, 768);
            QApplication::processEvents();
            ClickMenuCommand(window, window.Action(a.Command));
            ExpectEveryChildReachableAndWhole(window);
            const QList<QMdiSubWindow*> children = window.MdiArea()->subWindowList();
            if (a.Tiled) {
                EXPECT_FALSE(children[0]->geometry().intersects(children[1]->geometry()))
                    << Text(children[0]->geometry()) << " and " << Text(children[1]->geometry());
            }
            window.resize(size);
            SCOPED_TRACE("made smaller again");
            ExpectEveryChildReachableAndWhole(window);
        }
    }
}

// A portable run warns each user once (also over later starts), and leaves the version check
// out while the symbol set the warning asks for is still to be installed.
TEST(MainWindowStartTest, APortableRunWarnsOnceAndChecksTheVersionOnlyWithTheSymbolSet)
{
    // The program's own first start warns (its window runs the start's duties when it shows).
    QStringList warned;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        const auto* message = dialog.findChild<QLabel*>(u"Message"_s);
        if (message && message->text().contains(u"portable version"_s))
            warned << u"warning"_s;
        dialog.reject();
    }));
    TRunningProgram program(TMode { "portable", { u"-portable"_s }, false, false });
    QApplication::processEvents();
    EXPECT_EQ(warned, QStringList { u"warning"_s });
    ASSERT_TRUE(SettingsInstance().IsPortable());
    const QString probe
        = QDir(SemioStartupPathsFromSettings().SemioDir).filePath(u"ARASAAC Symbol Set/2239.png"_s);
    QStringList log;
    // The start's duties as the program wires them, with what they show recorded.
    const auto start = [&] {
        const TFormShowHooks& wired = program.Window->Controller()->Environment().FormShow;
        TFormShowHooks hooks;
        hooks.PortableMode = wired.PortableMode;
        hooks.DeveloperMode = wired.DeveloperMode;
        hooks.PortableWarningShown = wired.PortableWarningShown;
        hooks.SetPortableWarningShown = wired.SetPortableWarningShown;
        hooks.IsDownloadPortableArasaacNeeded = wired.IsDownloadPortableArasaacNeeded;
        hooks.ShowMessage = [&](const QString& text) {
            log << (text.startsWith(PortableWarningText(false).left(30)) ? u"warning"_s : text);
        };
        hooks.CheckLastVersion = [&] { log << u"version check"_s; };
        return BuildFormShowDuties(std::move(hooks));
    };

    struct Case
    {
        const char* Name;
        bool SymbolSet;
        QStringList Shown;
    };
    const Case cases[] = {
        { "next start, no symbol set", false, {} },
        { "symbol set installed", true, { u"version check"_s } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.SymbolSet) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(probe).path()));
            QFile file(probe);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        log.clear();
        TFormShowDuties duties = start();
        duties.Run();
        EXPECT_EQ(log, c.Shown);
        log.clear();
        duties.Run();
        EXPECT_EQ(log, c.SymbolSet ? QStringList { u"version check"_s } : QStringList {});
    }
}

// User Settings tells that a new language of the program's texts comes with the next start:
// only when the language was changed and the dialog closed with OK.
TEST(MainWindowSettingsTest, AChangedLanguageTellsThatItComesWithTheNextStart)
{
    // Two languages with a catalogue of the program's texts.
    QTemporaryDir locale;
    ASSERT_TRUE(locale.isValid());
    for (const char* language : { "en", "nl" }) {
        const QString file
            = locale.filePath(QString::fromLatin1(language) + u"/LC_MESSAGES/default.mo"_s);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile mo(file);
        ASSERT_TRUE(mo.open(QIODevice::WriteOnly));
    }
    const QString before = GetLocaleDirectory();
    SetLocaleDirectory(locale.path());
    const auto restore = qScopeGuard([&] { SetLocaleDirectory(before); });

    struct Case
    {
        const char* Name;
        bool OtherLanguage;
        bool Accept;
        QStringList Told;
    };
    const Case cases[] = {
        { "another language, OK", true, true,
            { u"After restarting the new settings will be used."_s } },
        { "the same language, OK", false, true, {} },
        { "another language, Cancel", true, false, {} },
    };
    TRunningProgram program(TMode { "beginner", {}, false, false });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SettingsUserInstance().SetLanguage(u"en"_s);
        QStringList told;
        int settingsDialogs = 0;
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            if (auto* language = dialog.findChild<QComboBox*>(u"cmbLanguage"_s)) {
                ++settingsDialogs;
                EXPECT_EQ(language->count(), 2);
                if (c.OtherLanguage)
                    language->setCurrentIndex(language->currentIndex() == 0 ? 1 : 0);
                if (c.Accept)
                    dialog.accept();
                else
                    dialog.reject();
                return;
            }
            AnswerQuestion(dialog,
                { { u"After restarting the new settings will be used."_s, u"OK"_s } }, told);
        }));
        program.Window->Action(C::SettingsUser)->trigger();
        QApplication::processEvents();
        EXPECT_EQ(settingsDialogs, 1);
        EXPECT_EQ(told.count(u"After restarting the new settings will be used."_s), c.Told.size());
    }
}

namespace {

// What Print, Save As PDF, Save As Graphic File and the exports acted on, by their dialogs.
class TPrintSheetWitness
{
public:
    explicit TPrintSheetWitness(TfrmSemioSheets& window)
        : FSaved(SheetServices())
    {
        TSheetServices& services = SheetServices();
        services.ShowPrintPreview = [this](TSheetBase& s) { Acted << u"print "_s + s.Title(); };
        services.SaveSheetAsPDF = [this](TSheetBase& s) { Acted << u"pdf "_s + s.Title(); };
        services.SaveSheetAsFile = [this](TSheetBase& s) { Acted << u"picture "_s + s.Title(); };
        TSemioSheetsGUIEnvironment& env = window.Controller()->Environment();
        env.ChooseExportDocument = [this](const TExportDocumentDialog& dialog) {
            Acted << dialog.Extension + u' ' + dialog.ProposedName;
            return QString();
        };
        env.EditRibbonOptions = [](QString&) { return true; };
        env.ShowMessage = [this](const QString& text) { Acted << text; };
    }
    ~TPrintSheetWitness() { SheetServices() = FSaved; }
    TPrintSheetWitness(const TPrintSheetWitness&) = delete;
    TPrintSheetWitness& operator=(const TPrintSheetWitness&) = delete;

    QStringList Acted;

private:
    TSheetServices FSaved;
};

// Runs a command of the File menu as a user does with the mouse: the menu opens, then the item
// is clicked. False when the item is disabled.
bool RunFromFileMenu(TfrmSemioSheets& window, TMainCommand command)
{
    auto* file = window.findChild<QMenu*>(u"mniFile"_s);
    if (!file)
        return false;
    file->popup(window.mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    QAction* action = window.Action(command);
    const bool enabled = action->isEnabled() && action->isVisible();
    if (enabled)
        QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(action).center());
    file->hide();
    QApplication::processEvents();
    return enabled;
}

} // namespace

// The sheet Print, Save As PDF, Save As Graphic File and the exports act on: the active
// editor's sheet wherever the focus is (the editor, another window), whatever the sheet list
// selects and whether the editor is maximised; the list's single selected sheet only while the
// list has the focus.
TEST(MainWindowPrintSheetTest, CommandsActOnTheActiveEditorUnlessTheListHasTheFocus)
{
    TRunningProgram program(TMode { "expert", {}, false, true });
    TfrmSemioSheets& window = *program.Window;
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) { dialog.reject(); }));
    TPrintSheetWitness witness(window);
    TSemioSheetsGUIHelper& controller = *window.Controller();
    TSemioSheet* other = controller.CreateNewSemioSheetForm();
    ASSERT_NE(other, nullptr);
    other->Save(false);
    const TGuoidString otherID = other->ID();
    TSheetBase* edited = controller.List().FindSheet(program.SheetID);
    ASSERT_NE(edited, nullptr);
    ASSERT_NE(edited->Title(), other->Title());
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    TfrmSemioSheet* editor = window.CurrentSheetEditor();
    ASSERT_NE(editor, nullptr);
    auto* editorList = editor->findChild<QAbstractItemView*>();
    ASSERT_NE(editorList, nullptr);

    const auto actedOn = [](const QString& title) {
        return QStringList { u"print "_s + title, u"pdf "_s + title, u"picture "_s + title,
            u"rtf "_s + title + u".rtf"_s, u"docx "_s + title + u".docx"_s };
    };
    struct TCase
    {
        const char* Name;
        bool SelectOther;
        bool Maximised;
        bool FocusInBrowser;
        bool FocusInList;
    };
    const TCase cases[] = {
        { "another sheet selected", true, false, false, false },
        { "nothing selected", false, false, false, false },
        { "editor maximised", true, true, false, false },
        { "focus in the semio browser", true, false, true, false },
        { "focus in the sheet list", true, false, false, true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        window.SheetList()->SelectionModel().clearSelection();
        if (c.SelectOther)
            controller.List().SelectSheet(otherID);
        if (QMdiSubWindow* frame = window.MdiArea()->subWindowList().value(0))
            c.Maximised ? frame->showMaximized() : frame->showNormal();
        QApplication::setActiveWindow(&window);
        window.MdiArea()->setActiveSubWindow(window.MdiArea()->subWindowList().value(0));
        (c.FocusInList ? static_cast<QWidget*>(window.SheetList()->Tree()) : editorList)
            ->setFocus();
        QWidget* focus = QApplication::focusWidget();
        if (c.FocusInBrowser) {
            TfrmSemioList* browser = TfrmSemioList::ShowList();
            QApplication::setActiveWindow(browser);
        }
        QApplication::processEvents();
        const QString expected = c.FocusInList ? other->Title() : edited->Title();

        witness.Acted.clear();
        if (!c.FocusInBrowser) {
            // The key of the File menu's Print, pressed where the focus is.
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, Qt::Key_P, Qt::ControlModifier);
            EXPECT_EQ(witness.Acted.join(u" | "_s).toStdString(),
                QString(u"print "_s + expected).toStdString());
        }
        witness.Acted.clear();
        for (const TMainCommand command : { C::FilePrint, C::FileSaveAsPDF, C::FileSaveAsGraphic,
                 C::FileExportRTF, C::FileExportWord })
            EXPECT_TRUE(RunFromFileMenu(window, command)) << MainCommandName(command);
        EXPECT_EQ(witness.Acted.join(u" | "_s).toStdString(),
            actedOn(expected).join(u" | "_s).toStdString());
        witness.Acted.clear();
        EXPECT_TRUE(RunFromFileMenu(window, C::FileExportRibbon));
        EXPECT_EQ(witness.Acted.size(), 1) << witness.Acted.join(u" | "_s).toStdString();
        (void)CloseSemioBrowsers();
    }
    if (QMdiSubWindow* frame = window.MdiArea()->subWindowList().value(0))
        frame->showNormal();
}

namespace {

// The title the desktop shows for a window: Qt adds the program's name to a title that does not
// end with it.
QString ShownTitle(const QWidget& window)
{
    const QString title = window.windowTitle();
    const QString program = QGuiApplication::applicationDisplayName();
    if (title.endsWith(program))
        return title;
    return title.isEmpty() ? program : title + u" \u2014 "_s + program;
}

QImage IconPicture(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// The sheet editor's window carries the program's own icon, and the main window's title names
// the program once, with the editor normal and maximised.
TEST(MainWindowTitleTest, ChildWindowsCarryTheProgramIconAndTheProgramIsNamedOnce)
{
    const QString previousName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(u"Ordanix"_s);
    SetGlyphFolder(QStringLiteral(ORDANIX_SOURCE_DIR "/resources/glyphs"));
    const auto restore = qScopeGuard([&] {
        QGuiApplication::setApplicationDisplayName(previousName);
        SetGlyphFolder(QString());
    });
    TRunningProgram program(TMode { "beginner", {}, false, false });
    TfrmSemioSheets& window = *program.Window;
    QMdiSubWindow* frame = window.MdiArea()->subWindowList().value(0);
    ASSERT_NE(frame, nullptr);
    const QString logo = FindGlyphFile(u"OXPNG_LOGO"_s);
    ASSERT_FALSE(logo.isEmpty());
    EXPECT_EQ(IconPicture(frame->windowIcon()), IconPicture(QIcon(logo)));
    EXPECT_EQ(IconPicture(window.windowIcon()), IconPicture(QIcon(logo)));

    const QString editorTitle = frame->windowTitle();
    ASSERT_FALSE(editorTitle.isEmpty());
    frame->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(ShownTitle(window), u"Ordanix"_s);
    frame->showMaximized();
    QApplication::processEvents();
    const QString maximised = ShownTitle(window);
    EXPECT_TRUE(maximised.contains(editorTitle)) << maximised.toStdString();
    EXPECT_EQ(maximised.count(u"Ordanix"_s), 1) << maximised.toStdString();
    frame->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(ShownTitle(window), u"Ordanix"_s);
}

namespace {

// The visible windows the window system is told to keep above the others.
QList<QWidget*> StayOnTopWindows()
{
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowHandle()
            && widget->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint))
            windows.append(widget);
    return windows;
}

} // namespace

// With the semio browser pinned on top, the modal dialogs of the main window (a question, a
// file dialog) show above it: while one is open the browser stays behind it, so that no button
// of the dialog is covered; once it is closed the browser is on top again.
TEST(MainWindowModalTest, AModalDialogShowsAboveThePinnedSemioBrowser)
{
    TRunningProgram program(TMode { "beginner", {}, false, false });
    TfrmSemioSheets& window = *program.Window;
    TfrmSemioList* browser = TfrmSemioList::ShowList();
    ASSERT_NE(browser, nullptr);
    browser->btnStayOnTop->click();
    QApplication::processEvents();
    ASSERT_EQ(StayOnTopWindows(), QList<QWidget*> { browser });

    int checked = 0;
    TScopedDialogRunner runner([&](QDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&] {
            ++checked;
            EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
            // The browser lies over the dialog: were it still on top, it would hide the buttons.
            browser->setGeometry(dialog.frameGeometry().adjusted(-40, -40, 40, 40));
            QApplication::processEvents();
            const QList<QAbstractButton*> buttons = dialog.findChildren<QAbstractButton*>();
            EXPECT_FALSE(buttons.isEmpty());
            for (QWidget* above : StayOnTopWindows()) {
                if (above == &dialog)
                    continue;
                for (QAbstractButton* button : buttons) {
                    if (!button->isVisible())
                        continue;
                    const QRect place(button->mapToGlobal(QPoint(0, 0)), button->size());
                    EXPECT_FALSE(above->frameGeometry().intersects(place))
                        << above->objectName().toStdString() << " covers "
                        << button->text().toStdString();
                }
            }
            dialog.reject();
        });
        return dialog.exec();
    });
    (void)AskYesNo(u"Replace the file?"_s);
    {
        QFileDialog files(&window, u"Save"_s);
        files.setOption(QFileDialog::DontUseNativeDialog, true);
        files.setAcceptMode(QFileDialog::AcceptSave);
        (void)ExecDialog(files);
    }
    EXPECT_EQ(checked, 2);
    QApplication::processEvents();
    EXPECT_TRUE(browser->btnStayOnTop->isChecked());
    EXPECT_EQ(StayOnTopWindows(), QList<QWidget*> { browser }) << "the browser is on top again";

    // The next browser window opens as the user left the last one, pinned or not.
    delete browser;
    TfrmSemioList* next = TfrmSemioList::ShowList();
    EXPECT_TRUE(next->btnStayOnTop->isChecked());
    EXPECT_TRUE(next->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    next->btnStayOnTop->click();
    delete next;
    EXPECT_FALSE(TfrmSemioList::ShowList()->btnStayOnTop->isChecked());
}

// The semio browser, opened with the main window's "Show Semios" in a new run, is shown at
// the place where the user left it, from its first showing on: pressing its pin, closing it
// and opening it again leave it there.
TEST(MainWindowBrowserTest, TheSemioBrowserShowsWhereItWasLeftFromItsFirstShowing)
{
    TRunningProgram program(TMode { "beginner", {}, false, false });
    TfrmSemioSheets& window = *program.Window;
    InstallWindowStates();
    const auto forget = qScopeGuard([] { SetWindowStateFactory({}); });
    const QRect area = window.screen()->availableGeometry();
    const QRect left(area.left() + 70, area.top() + 50, 460, 420);
    {
        // Where the browser was at the end of the last run.
        QWidget last;
        TDBWdwState state(&last);
        state.SetSection(u"TfrmSemioList"_s);
        state.SaveState(
            left.left(), left.top(), left.width(), left.height(), TDBWdwState::wsNormal);
    }
    const auto browser = [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* list = qobject_cast<TfrmSemioList*>(widget); list && list->isVisible())
                return list;
        return static_cast<TfrmSemioList*>(nullptr);
    };
    // The places the browser is painted at.
    QList<QRect> shown;
    struct TShowWatch : QObject
    {
        QList<QRect>* Places = nullptr;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && qobject_cast<TfrmSemioList*>(watched))
                Places->append(static_cast<QWidget*>(watched)->geometry());
            return false;
        }
    } watch;
    watch.Places = &shown;
    qApp->installEventFilter(&watch);
    const auto unwatch = qScopeGuard([&watch] { qApp->removeEventFilter(&watch); });

    window.Action(C::WindowsShowSemios)->trigger();
    QApplication::processEvents();
    TfrmSemioList* list = browser();
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), left);
    EXPECT_EQ(list->geometry(), left);
    QTest::mouseClick(list->btnStayOnTop, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(list->geometry(), left) << "the pin moved the browser";
    QTest::mouseClick(list->btnStayOnTop, Qt::LeftButton);
    list->close();
    QApplication::processEvents();
    window.Action(C::WindowsShowSemios)->trigger();
    QApplication::processEvents();
    ASSERT_NE(browser(), nullptr);
    EXPECT_EQ(browser()->geometry(), left);
}

// With no web browser to start, the address the user asked for (here the version information)
// is shown in a message sized to it, with the standard OK button, where the address can be
// selected.
TEST(MainWindowBrowserTest, AnAddressNoBrowserCouldOpenIsShownInAMessageSizedToIt)
{
    TRunningProgram program(TMode { "beginner", {}, false, false });
    TfrmSemioSheets& window = *program.Window;
    (void)SetAddressOpener([](const QString&) { return false; });
    QStringList shown;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        shown.append(QString::fromLatin1(dialog.metaObject()->className()));
        ASSERT_NE(qobject_cast<TMessageForm*>(&dialog), nullptr);
        const auto* message = dialog.findChild<QLabel*>(u"Message"_s);
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(static_cast<TMessageForm&>(dialog).WholeMessage().endsWith(
            ProgramAddresses().VersionInformation));
        EXPECT_TRUE(message->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        const auto* ok = dialog.findChild<QPushButton*>(u"OK"_s);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), u"OK"_s);
        EXPECT_EQ(dialog.findChildren<QPushButton*>().size(), 1);
        // The text and the button, with margins: no empty box around them.
        EXPECT_LE(dialog.height(), message->height() + 4 * ok->height()) << dialog.height();
        EXPECT_LE(dialog.width(), std::max(message->width(), ok->width()) + 100) << dialog.width();
        dialog.accept();
    }));
    window.UpdateCommands();
    window.Action(C::HelpVersionInformation)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(shown.size(), 1) << shown.join(u' ').toStdString();
}

namespace {

// A new page's creator window, made with File > New Page in the main window (its
// initial-layout dialog answered with Cancel).
TfrmSemioCreatorWorkSpace* NewPageCreator(TfrmSemioSheets& window)
{
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    return OpenNewPage(window, [&window] { window.Action(C::FilePageNew)->trigger(); });
}

// Closes the creator window without asking to store its page.
void CloseCreator(TfrmSemioCreatorWorkSpace* creator)
{
    if (TSemioPage* page = creator->SemioPage())
        page->SetChanged(false);
    creator->close();
    QApplication::processEvents();
}

// The main window as the program's first start shows it on a 1366 x 768 screen: maximised,
// the screen less the window's title bar and the desktop's panel, with a child area beside the
// sheet list about 1020 pixels wide.
void ShowAsAtTheFirstStartOnA1366By768Screen(TfrmSemioSheets& window)
{
    constexpr int ChildAreaWidth = 1020;
    window.resize(1366, 710);
    QApplication::processEvents();
    // There the sheet list is wider than here: the window gives up what its area has beyond
    // the area's width there.
    window.resize(
        window.width() - (window.MdiArea()->viewport()->width() - ChildAreaWidth), window.height());
    QApplication::processEvents();
    ASSERT_EQ(window.MdiArea()->viewport()->width(), ChildAreaWidth);
}

// The controls of the creator's tool rows: their own and those of the panel of semio kinds.
QList<QWidget*> ToolRowControls(QWidget* rows)
{
    auto* kinds = rows->findChild<QWidget*>(u"pnlSemioKinds"_s);
    if (!kinds)
        return {};
    QList<QWidget*> controls = rows->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    controls.removeOne(kinds);
    controls += kinds->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return controls;
}

// The caption of a button that shows one, else nothing.
std::optional<QString> ShownCaption(QWidget* control)
{
    auto* button = qobject_cast<QAbstractButton*>(control);
    auto* tool = qobject_cast<QToolButton*>(control);
    if (!button
        || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()))
        return std::nullopt;
    return button->text().remove(u'&');
}

} // namespace

// A new page's creator window as it opens in the main window at 1366 x 768, too narrow for its
// whole tool row: typing the page name and leaving the edit with the keyboard keeps the row's
// first buttons in sight, and so does going on past the row's last control.
TEST(MainWindowCreatorTest, TypingAPageNameKeepsTheFirstToolButtonsInSight)
{
    TRunningProgram program(
        TMode { "expert", {}, false, true }, [](TfrmSemioSheets& w) { w.resize(1366, 768); });
    TfrmSemioSheets& window = *program.Window;
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) { dialog.reject(); }));
    TfrmSemioCreatorWorkSpace* creator = NewPageCreator(window);
    ASSERT_NE(creator, nullptr);
    const auto forget = qScopeGuard([creator] { CloseCreator(creator); });
    auto* area = creator->findChild<QScrollArea*>(u"pnlToolbarArea"_s);
    ASSERT_NE(area, nullptr);
    auto* name = creator->findChild<QLineEdit*>(u"edtSemioName"_s);
    ASSERT_NE(name, nullptr);
    QWidget* first = creator->findChild<QWidget*>(u"btnactAddRect"_s);
    ASSERT_NE(first, nullptr);
    ASSERT_GT(area->horizontalScrollBar()->maximum(), 0) << "the whole row fits";
    const auto firstInSight = [&] {
        const QRect shown(first->mapTo(area->viewport(), QPoint(0, 0)), first->size());
        return area->viewport()->rect().contains(shown);
    };
    ASSERT_TRUE(firstInSight());
    // The scroll bar below the rows takes room of its own: no control is cut at the bottom.
    QApplication::processEvents();
    for (const QWidget* control : area->widget()->findChildren<QWidget*>()) {
        if (!control->isVisible() || control->parentWidget() != area->widget())
            continue;
        const int bottom = control->mapTo(area->viewport(), QPoint(0, control->height())).y();
        EXPECT_LE(bottom, area->viewport()->height())
            << control->objectName().toStdString() << " " << control->metaObject()->className();
    }

    struct Case
    {
        const char* Name;
        std::vector<Qt::Key> Keys;
    };
    const Case cases[] = {
        { "Tab", { Qt::Key_Tab } },
        { "Return", { Qt::Key_Return } },
        { "Return, then Tab", { Qt::Key_Return, Qt::Key_Tab } },
        { "Tab past the row's last control", { Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QTest::mouseClick(name, Qt::LeftButton);
        name->selectAll();
        QTest::keyClicks(name, u"A morning walk to the farm"_s);
        for (const Qt::Key key : c.Keys) {
            ASSERT_NE(creator->focusWidget(), nullptr);
            QTest::keyClick(creator->focusWidget(), key);
        }
        QApplication::processEvents();
        EXPECT_TRUE(firstInSight()) << "scrolled by " << area->horizontalScrollBar()->value();
    }
    EXPECT_EQ(creator->SemioName(), u"A morning walk to the farm"_s);
}

// A new page's creator window in the main window at 1366 x 768, named and saved with its Save
// button: the tool rows stay at their start, with the first add buttons in sight, though the
// button that had the focus is disabled by the save.
TEST(MainWindowCreatorTest, SavingWithTheSaveButtonKeepsTheFirstToolButtonsInSight)
{
    TRunningProgram program(
        TMode { "expert", {}, false, true }, [](TfrmSemioSheets& w) { w.resize(1366, 768); });
    TfrmSemioSheets& window = *program.Window;
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) { dialog.reject(); }));
    TfrmSemioCreatorWorkSpace* creator = NewPageCreator(window);
    ASSERT_NE(creator, nullptr);
    const auto forget = qScopeGuard([creator] { CloseCreator(creator); });
    auto* area = creator->findChild<QScrollArea*>(u"pnlToolbarArea"_s);
    ASSERT_NE(area, nullptr);
    auto* name = creator->findChild<QLineEdit*>(u"edtSemioName"_s);
    auto* save = creator->findChild<QPushButton*>(u"btnSave"_s);
    QWidget* first = creator->findChild<QWidget*>(u"btnactAddRect"_s);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(save, nullptr);
    ASSERT_NE(first, nullptr);
    const auto inSight = [&](const QWidget* control) {
        const QRect shown(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
        return area->viewport()->rect().contains(shown);
    };
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClicks(name, u"Breakfast"_s);
    QApplication::processEvents();
    ASSERT_TRUE(save->isEnabled());
    ASSERT_TRUE(inSight(save)) << "the Save button is out of sight";
    ASSERT_TRUE(inSight(first));
    QTest::mouseClick(save, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(save->isEnabled()) << "nothing was saved";
    EXPECT_EQ(area->horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(inSight(first));
}

// A new page's creator window in the main window on a 1366 x 768 screen: at the main window's
// first start (maximised, the child area beside the sheet list about 1020 pixels wide) with the
// creator maximised in it, both tool rows show whole without scrolling, every control inside the
// visible part of the rows; there and with the creator as it opens (not maximised), also in a
// main window of 1366 x 768, every button that shows its caption is wide enough for all of it.
TEST(MainWindowCreatorTest, TheToolRowsShowTheirCaptionsWholeOnA1366By768Screen)
{
    const struct
    {
        const char* Name;
        bool FirstStart;
        bool Maximised;
    } cases[] = {
        { "first start, the creator maximised", true, true },
        { "first start, the creator as it opens", true, false },
        { "1366 x 768, the creator as it opens", false, false },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        TRunningProgram program(
            TMode { "expert", {}, false, true }, [](TfrmSemioSheets& w) { w.resize(1366, 768); });
        TfrmSemioSheets& window = *program.Window;
        if (k.FirstStart)
            ShowAsAtTheFirstStartOnA1366By768Screen(window);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) { dialog.reject(); }));
        TfrmSemioCreatorWorkSpace* creator = NewPageCreator(window);
        ASSERT_NE(creator, nullptr);
        const auto forget = qScopeGuard([creator] { CloseCreator(creator); });
        auto* frame = qobject_cast<QMdiSubWindow*>(creator->parentWidget());
        ASSERT_NE(frame, nullptr);
        // The creator opens at its own size, which the area has room for; the user may
        // maximise it.
        ASSERT_FALSE(frame->isMaximized());
        if (k.Maximised)
            frame->showMaximized();
        RunQueuedEvents();
        auto* area = creator->findChild<QScrollArea*>(u"pnlToolbarArea"_s);
        ASSERT_NE(area, nullptr);
        QWidget* rows = area->widget();
        ASSERT_NE(rows, nullptr);
        if (k.Maximised) {
            EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0)
                << "rows " << rows->width() << " wide in " << area->viewport()->width();
        }

        const QList<QWidget*> controls = ToolRowControls(rows);
        ASSERT_FALSE(controls.isEmpty());
        const QRect shown = area->viewport()->rect();
        int checked = 0;
        int captions = 0;
        for (QWidget* control : controls) {
            if (!control->isVisibleTo(rows))
                continue;
            const std::optional<QString> caption = ShownCaption(control);
            SCOPED_TRACE(control->objectName().toStdString() + " "
                + control->metaObject()->className() + " "
                + caption.value_or(QString()).toStdString());
            ++checked;
            const QRect place(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
            if (k.Maximised) {
                EXPECT_TRUE(shown.contains(place))
                    << place.x() << "," << place.y() << " " << place.width() << "x"
                    << place.height() << " in " << shown.width() << "x" << shown.height();
            }
            if (caption) {
                ++captions;
                EXPECT_LE(control->fontMetrics().horizontalAdvance(*caption),
                    control->contentsRect().width());
                // The style draws the caption within margins of its own: the button is as
                // wide as the style asks for.
                EXPECT_GE(control->width(), control->sizeHint().width());
            }
        }
        EXPECT_GE(checked, 30);
        EXPECT_GE(captions, 1);
    }
}

// A page's creator window as it opens, not maximised, in the main window at 1366 x 768: a
// change made with the focus in the name, on the drawing page or on the side panel is saved by
// Ctrl+S pressed right there; the creator's own keys act on the drawing page while it has the
// focus, each change they make saved by Ctrl+S as well; and the main window's other File keys
// reach their commands from the drawing page.
TEST(MainWindowCreatorTest, TheKeysActWhereverTheFocusIsInTheCreator)
{
    const auto forgetServices = qScopeGuard([] {
        LayoutTemplateServices().ReadPageInfo = {};
        SemioSheetOutputServices().PrintPageTemplate = {};
    });
    RegisterAllDrawObjClasses();
    TRunningProgram program(
        TMode { "expert", {}, false, true }, [](TfrmSemioSheets& w) { w.resize(1366, 768); });
    TfrmSemioSheets& window = *program.Window;
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) { dialog.reject(); }));
    TfrmSemioCreatorWorkSpace* creator = NewPageCreator(window);
    ASSERT_NE(creator, nullptr);
    const auto forget = qScopeGuard([creator] { CloseCreator(creator); });
    auto* frame = qobject_cast<QMdiSubWindow*>(creator->parentWidget());
    ASSERT_NE(frame, nullptr);
    ASSERT_FALSE(frame->isMaximized());
    TSemioPage* page = creator->SemioPage();
    ASSERT_NE(page, nullptr);
    auto* name = creator->findChild<QLineEdit*>(u"edtSemioName"_s);
    auto* copyright = creator->findChild<QLineEdit*>(u"edtCustomCopyright"_s);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(copyright, nullptr);
    TLayerView& view = creator->View();
    for (const QRectF& r : { QRectF(40, 40, 80, 60), QRectF(200, 40, 80, 60) })
        creator->AddFrame(r);
    QApplication::processEvents();
    const auto objects = [creator] { return int(DrawObjectsOf(creator->Layers()).size()); };
    const auto selected = [creator] { return int(creator->SelectedObjects().size()); };
    const auto saved = [&] { return !page->Changed() && !creator->windowTitle().contains(u'*'); };
    // As a user presses keys and clicks: the program handles what is queued before the next.
    const auto press = [](QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(target, key, modifiers);
        QApplication::processEvents();
    };
    const auto type = [](QWidget* target, const QString& text) {
        QTest::keyClicks(target, text);
        QApplication::processEvents();
    };
    const auto click = [](QWidget* target, QPoint at) {
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    };
    const auto onPage = [&view](double x, double y) {
        return view.Layers().LayerToViewport(QPointF(x, y)).toPoint();
    };
    const auto save = [&](QWidget* target) {
        ASSERT_FALSE(saved()) << "nothing to save";
        press(target, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(saved()) << "Ctrl+S did not save";
    };

    // The name first: a page is stored with one.
    click(name, QPoint(5, 5));
    name->selectAll();
    type(name, u"Week"_s);
    save(name);
    EXPECT_EQ(page->Title(), u"Week"_s);

    // An object clicked on the drawing page and deleted.
    click(&view, onPage(80, 70));
    ASSERT_EQ(selected(), 1);
    press(&view, Qt::Key_Delete, Qt::NoModifier);
    ASSERT_EQ(objects(), 1);
    save(&view);

    // The custom copyright on the side panel.
    ASSERT_TRUE(copyright->isVisible());
    click(copyright, QPoint(5, 5));
    type(copyright, u"(c) us"_s);
    save(copyright);

    // The creator's own keys on the drawing page, each change saved where it was made.
    click(&view, onPage(400, 400));
    ASSERT_EQ(selected(), 0);
    const struct
    {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int Objects;
        int Selected;
        bool Changes;
    } keys[] = {
        { "Ctrl+A", Qt::Key_A, Qt::ControlModifier, 1, 1, false },
        { "Ctrl+C", Qt::Key_C, Qt::ControlModifier, 1, 1, false },
        { "Ctrl+V", Qt::Key_V, Qt::ControlModifier, 2, 1, true },
        { "Ctrl+D", Qt::Key_D, Qt::ControlModifier, 3, 1, true },
        { "Delete", Qt::Key_Delete, Qt::NoModifier, 2, 0, true },
        { "Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, 3, -1, true },
        { "Ctrl+R", Qt::Key_R, Qt::ControlModifier, 2, -1, true },
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.Name);
        press(&view, k.Key, k.Modifiers);
        EXPECT_EQ(objects(), k.Objects);
        if (k.Selected >= 0) {
            EXPECT_EQ(selected(), k.Selected);
        }
        EXPECT_EQ(view.hasFocus(), true);
        if (k.Changes)
            save(&view);
    }

    // The main window's other File keys reach their commands from the drawing page.
    const struct
    {
        const char* Name;
        C Command;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    } fileKeys[] = {
        { "Ctrl+N", C::FileNew, Qt::Key_N, Qt::ControlModifier },
        { "Ctrl+P", C::FilePrint, Qt::Key_P, Qt::ControlModifier },
        { "Ctrl+I", C::FileImport, Qt::Key_I, Qt::ControlModifier },
        { "F5", C::FileRefresh, Qt::Key_F5, Qt::NoModifier },
    };
    QList<C> reached;
    for (const auto& k : fileKeys)
        window.InstallHandler(
            k.Command, [&reached, command = k.Command] { reached.append(command); });
    QApplication::processEvents();
    for (const auto& k : fileKeys) {
        SCOPED_TRACE(k.Name);
        press(&view, k.Key, k.Modifiers);
        EXPECT_TRUE(reached.contains(k.Command));
    }
}

// The current sheet's settings, opened from the main window's menu: the sharing part of a
// sheet never shared says "never" and its Clipboard buttons are disabled, for there is no
// link to copy; a shared sheet's says on which day it was shared, and each button copies its
// link.
TEST(MainWindowSheetSettingsTest, TheSharingPartTellsWhenTheSheetWasSharedAndCopiesItsLinks)
{
    TRunningProgram program(TMode { "beginner", {}, false, false });
    TfrmSemioSheets& window = *program.Window;
    // The links name the sharing site; nothing is sent to it.
    TProgramAddresses addresses;
    addresses.SharingSite = u"https://127.0.0.1:9"_s;
    SetProgramAddresses(addresses);
    const auto forget = qScopeGuard([] { SetProgramAddresses({}); });
    const TSharingServicesRun sharing;
    TfrmSemioSheet* editor = window.CurrentSheetEditor();
    ASSERT_NE(editor, nullptr);

    struct Case
    {
        const char* Name;
        int Day;
        QString Shared;
    };
    const Case cases[] = {
        { "never shared", 0, u"never"_s },
        { "shared", 45000,
            u"on "_s + QLocale().toString(QDate(2023, 3, 15), QLocale::ShortFormat) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        editor->SemioSheet()->SetOXWUploadDate(c.Day);
        const bool shared = c.Day != 0;
        QApplication::clipboard()->setText(u"before"_s);
        int shown = 0;
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            ++shown;
            auto* when = dialog.findChild<QLabel*>(u"lblShared"_s);
            ASSERT_NE(when, nullptr);
            EXPECT_EQ(when->text(), c.Shared);
            const std::pair<const char*, const char*> links[]
                = { { "edtSlideshow", "btnCopySlideshow" },
                      { "edtExportFile", "btnCopyExportFile" } };
            for (const auto& [editName, buttonName] : links) {
                SCOPED_TRACE(buttonName);
                auto* link = dialog.findChild<QLineEdit*>(QString::fromLatin1(editName));
                auto* copy = dialog.findChild<QPushButton*>(QString::fromLatin1(buttonName));
                ASSERT_NE(link, nullptr);
                ASSERT_NE(copy, nullptr);
                EXPECT_EQ(link->text().isEmpty(), !shared) << link->text().toStdString();
                EXPECT_EQ(copy->isEnabled(), shared);
                QTest::mouseClick(copy, Qt::LeftButton);
                EXPECT_EQ(QApplication::clipboard()->text(), shared ? link->text() : u"before"_s);
            }
            dialog.reject();
        }));
        window.Action(C::SettingsSemiosheet)->trigger();
        EXPECT_EQ(shown, 1);
    }
}

// A sheet of six semios on the board, opened with the main window's "Open Semio Board...": the
// board's view shows the sheet's page colour everywhere, also below the last row, where the
// sheet ends before the view does.
TEST(MainWindowBoardTest, TheBoardShowsThePageColourBelowTheLastRow)
{
    TRunningProgram program(TMode { "expert", {}, false, true });
    TfrmSemioSheets& window = *program.Window;
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) { dialog.reject(); }));
    TfrmSemioSheet* editor = window.CurrentSheetEditor();
    ASSERT_NE(editor, nullptr);
    while (editor->SemioCount() < 6)
        editor->InsertItem(SEMIONR_SPACE);
    const QColor page(255, 240, 200);
    editor->SemioSheet()->SetPageColor32(TColor32 { page.rgba() });
    window.Action(C::FileSemioBoard)->trigger();
    QApplication::processEvents();
    TfrmSemioBoard* board = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* shown = qobject_cast<TfrmSemioBoard*>(widget); shown && shown->isVisible())
            board = shown;
    ASSERT_NE(board, nullptr);
    const auto close = qScopeGuard([board] {
        board->close();
        QApplication::processEvents();
    });
    auto* view = board->findChild<QScrollArea*>(u"sbView"_s);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(editor->SemioSheet()->SemioSheetItemCount(), 6);
    // Below the rows, down to the end of the view.
    const int rowsEnd = view->widget()->geometry().bottom() + 1;
    ASSERT_LT(rowsEnd + 10, view->viewport()->height()) << "the rows fill the view";
    const QImage shot = view->viewport()->grab().toImage();
    int other = 0;
    for (int y = rowsEnd; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            other += QColor(shot.pixel(x, y)) != page ? 1 : 0;
    EXPECT_EQ(other, 0) << "of " << shot.width() * (shot.height() - rowsEnd)
                        << " pixels below the rows";
}

// The board's tool row at every width the window allows, also when the user drags its grip
// far in: every button shown stands whole inside the row and none covers another, and the
// narrowest board still fits a 1366 x 768 screen.
TEST(MainWindowBoardTest, TheToolRowShowsEveryButtonWholeAtEveryWidth)
{
    TRunningProgram program(TMode { "expert", {}, false, true });
    TfrmSemioSheets& window = *program.Window;
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) { dialog.reject(); }));
    window.Action(C::FileSemioBoard)->trigger();
    QApplication::processEvents();
    TfrmSemioBoard* board = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* shown = qobject_cast<TfrmSemioBoard*>(widget); shown && shown->isVisible())
            board = shown;
    ASSERT_NE(board, nullptr);
    const auto close = qScopeGuard([board] {
        board->close();
        QApplication::processEvents();
    });
    auto* header = board->findChild<QWidget*>(u"pnlHeader"_s);
    ASSERT_NE(header, nullptr);
    auto* grip = board->findChild<QLabel*>(u"imgSizeGripRight"_s);
    ASSERT_NE(grip, nullptr);
    const auto checkRow = [&](const std::string& how) {
        SCOPED_TRACE(how + ", board " + std::to_string(board->width()) + " wide");
        EXPECT_LE(board->width(), 1366);
        QList<QToolButton*> shown;
        for (QToolButton* button : header->findChildren<QToolButton*>())
            if (button->isVisibleTo(header))
                shown.append(button);
        ASSERT_GE(shown.size(), 8);
        for (QToolButton* button : shown) {
            EXPECT_TRUE(header->rect().contains(button->geometry()))
                << button->objectName().toStdString() << " is cut off at "
                << Text(button->geometry()) << " in " << Text(header->rect());
            for (QToolButton* other : shown) {
                if (other == button)
                    continue;
                EXPECT_FALSE(button->geometry().intersects(other->geometry()))
                    << button->objectName().toStdString() << " covers "
                    << other->objectName().toStdString();
            }
        }
    };
    for (const int width : { 120, 250, 330, 360, 400, 700 }) {
        board->resize(width, 500);
        QApplication::processEvents();
        checkRow("resized to " + std::to_string(width));
    }
    // The grip dragged 600 pixels to the left.
    board->resize(700, 500);
    QApplication::processEvents();
    const QPoint start = grip->rect().center();
    QTest::mousePress(grip, Qt::LeftButton, {}, start);
    QTest::mouseMove(grip, start - QPoint(600, 0));
    QTest::mouseRelease(grip, Qt::LeftButton, {}, start - QPoint(600, 0));
    QApplication::processEvents();
    checkRow("the grip dragged in");
}

// "Reward Cards" from the main window's Tools menu: its card-kind box shows every kind whole,
// and the window still fits a 1366 x 768 screen.
TEST(MainWindowRewardCardsTest, TheCardKindBoxShowsEveryKindWhole)
{
    TRunningProgram program(
        TMode { "expert", {}, false, true }, [](TfrmSemioSheets& w) { w.resize(1366, 768); });
    int shown = 0;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        auto* kinds = dialog.findChild<QComboBox*>(u"cmbCarts"_s);
        if (!kinds)
            return;
        ++shown;
        EXPECT_LE(dialog.frameGeometry().width(), 1366);
        EXPECT_LE(dialog.frameGeometry().height(), 768);
        ASSERT_GT(kinds->count(), 1);
        for (int i = 0; i < kinds->count(); ++i) {
            const QString text = kinds->itemText(i);
            SCOPED_TRACE(text.toStdString());
            // The room the closed box gives the text of an entry.
            QStyleOptionComboBox option;
            option.initFrom(kinds);
            option.currentText = text;
            option.currentIcon = kinds->itemIcon(i);
            option.iconSize = kinds->iconSize();
            const QRect field = kinds->style()->subControlRect(
                QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, kinds);
            EXPECT_GE(field.width(), kinds->fontMetrics().horizontalAdvance(text))
                << "the box is " << kinds->width() << " pixels wide";
        }
    }));
    program.Window->Action(C::ToolsRewardCards)->trigger();
    EXPECT_EQ(shown, 1);
}

// Escape in the semio browser closes it, as it closes the other tool windows: the first browser
// window is kept for the next Windows > Show Semios, another window goes.
TEST(MainWindowBrowserTest, EscapeClosesTheSemioBrowserAsOtherToolWindows)
{
    TRunningProgram program(TMode { "expert", {}, false, true });
    TfrmSemioSheets& window = *program.Window;
    const auto shownBrowsers = [] {
        QList<TfrmSemioList*> shown;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* list = qobject_cast<TfrmSemioList*>(widget); list && list->isVisible())
                shown.append(list);
        return shown;
    };
    const auto press = [](QWidget* target) {
        target->window()->activateWindow();
        QApplication::setActiveWindow(target->window());
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    window.Action(C::WindowsShowSemios)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(shownBrowsers().size(), 1);
    TfrmSemioList* first = shownBrowsers().first();
    // Typed into the search, then left with Escape.
    QTest::keyClicks(first->edtSemioName, u"ca"_s);
    press(first->edtSemioName);
    EXPECT_TRUE(shownBrowsers().isEmpty());
    window.Action(C::WindowsShowSemios)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(shownBrowsers(), QList<TfrmSemioList*> { first });

    // A second window goes; the first stays.
    window.Action(C::WindowsShowSemiosNew)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(shownBrowsers().size(), 2);
    QPointer<TfrmSemioList> second
        = shownBrowsers().first() == first ? shownBrowsers().last() : shownBrowsers().first();
    press(second->lvSemios);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(shownBrowsers(), QList<TfrmSemioList*> { first });
}

// The new-sheet wizard of File > New fits the main window it opens over, on every page, with
// every control whole, in a small main window and in one of a 1366 x 768 screen.
TEST(MainWindowWizardTest, TheNewSheetWizardFitsTheMainWindowOnEveryPage)
{
    for (const QSize size : { QSize(910, 600), QSize(1366, 768) }) {
        SCOPED_TRACE(size.width());
        TRunningProgram program(
            TMode { "expert", {}, false, true }, [size](TfrmSemioSheets& w) { w.resize(size); });
        TfrmSemioSheets& window = *program.Window;
        // As the program: File > New asks the wizard when the user has it on.
        window.Controller()->Environment().Wizard = [](TSemioSheet& sheet, bool onlyWhenEnabled) {
            return ExecuteSemioSheetWizard(sheet, onlyWhenEnabled);
        };
        SettingsUserInstance().SetShowSemiosheetWizard(true);
        QApplication::processEvents();
        int pages = 0;
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            if (dialog.objectName() != u"frmSemioSheetWizard"_s)
                return;
            QApplication::processEvents();
            const QRect main = window.frameGeometry();
            EXPECT_TRUE(main.contains(dialog.frameGeometry()))
                << Text(dialog.frameGeometry()) << " over the main window " << Text(main);
            auto* next = dialog.findChild<QPushButton*>(u"btnNext"_s);
            auto* stack = dialog.findChild<QStackedWidget*>();
            ASSERT_TRUE(next && stack);
            for (;;) {
                ++pages;
                QWidget* page = stack->currentWidget();
                SCOPED_TRACE(page->objectName().toStdString());
                for (QWidget* control : dialog.findChildren<QWidget*>()) {
                    const bool button = qobject_cast<QAbstractButton*>(control) != nullptr;
                    const bool label = qobject_cast<QLabel*>(control) != nullptr;
                    if (!control->isVisibleTo(&dialog) || !(button || label))
                        continue;
                    const QString text = button ? qobject_cast<QAbstractButton*>(control)->text()
                                                : qobject_cast<QLabel*>(control)->text();
                    SCOPED_TRACE(control->objectName().toStdString() + " " + text.toStdString());
                    const QSize wanted = control->minimumSizeHint();
                    EXPECT_GE(control->width(), wanted.width());
                    EXPECT_GE(control->height(), wanted.height());
                    const QRect place(control->mapTo(&dialog, QPoint(0, 0)), control->size());
                    EXPECT_TRUE(dialog.rect().contains(place))
                        << Text(place) << " in " << Text(dialog.rect());
                }
                if (!next->isEnabled())
                    break;
                QTest::mouseClick(next, Qt::LeftButton);
                QApplication::processEvents();
            }
        }));
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_GE(pages, 5);
    }
}

namespace {

// The login dialog answered as the user does: the initials and the password typed, Login
// pressed; any other dialog is left (cancelled). logins counts the login dialogs.
TDialogRunner LoginAs(const QString& initials, const QString& password, int& logins)
{
    return ScriptedDialogRunner([initials, password, &logins](QDialog& dialog) {
        auto* login = qobject_cast<TfrmUserLogin*>(&dialog);
        if (!login)
            return;
        ++logins;
        login->SetUserInitials(initials);
        login->SetPassword(password);
        login->findChild<QPushButton*>(u"btnLogin"_s)->click();
    });
}

// File > Switch User to the user with these initials.
void SwitchUser(TfrmSemioSheets& window, const QString& initials, const QString& password = {})
{
    int logins = 0;
    TScopedDialogRunner runner(LoginAs(initials, password, logins));
    window.Action(C::FileSwitchUser)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(logins, 1);
    ASSERT_TRUE(IsLoggedinUserAssigned());
    EXPECT_EQ(GetLoggedinUser().Initials(), initials);
}

// The login of a new start, with nobody logged in yet.
void LoginAtStart(const QString& initials)
{
    SetLoggedinUser(nullptr);
    int logins = 0;
    TScopedDialogRunner runner(LoginAs(initials, {}, logins));
    ASSERT_TRUE(LoginUser(true));
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(GetLoggedinUser().Initials(), initials);
}

// The end of the program, and a new start on the same database: nothing of the run is left in
// memory; the user with the initials logs in.
void StartAgainAs(TRunningProgram& program, const QString& initials)
{
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog&) {}));
        program.Window->close();
        QApplication::processEvents();
    }
    ASSERT_FALSE(program.Window->isVisible()) << "the program did not end";
    SetSettingsUserInstance(nullptr);
    SetSettingsAdminInstance(nullptr);
    LoginAtStart(initials);
    program.Restart();
}

// A user in the database, with no password and no rights.
void AddStoredUser(const QString& initials)
{
    TOXUserInfo user(initials, initials, QString(), 0, 0, TUserRights {});
    ASSERT_TRUE(GetDB_Interface().UsersAdd(user));
}

} // namespace

// Office Application mode, chosen where it is set (Settings > Administrator Settings, started
// with -largenetwork): the note beside the choice names what else it needs, the page names the
// folder the program really keeps the user's pictures in, and once the Administrator has a
// password, a user without the right to save gets File > Load... at the next Switch User.
TEST(MainWindowLogonKindTest, OfficeApplicationModeNamesItsStepsAndActsAtTheNextLogin)
{
    // The logon kind chosen here is the program's for the rest of the run.
    ResetWindowsLoginUserInstance();
    const auto forget = qScopeGuard([] { ResetWindowsLoginUserInstance(); });
    TRunningProgram program(TMode { "administrator", { u"-largenetwork"_s }, true, true });
    TfrmSemioSheets& window = *program.Window;
    TDB_Interface& db = GetDB_Interface();
    {
        std::unique_ptr<TOXUserInfo> root;
        ASSERT_TRUE(db.UsersGetById(RootGuoid, root));
        root->SetPlainPassword(u"admin-pw"_s);
        ASSERT_TRUE(db.UsersUpdate(*root));
        db.ResetPasswordedLogin();
    }
    AddStoredUser(u"CD"_s);
    const QString photos
        = QDir::toNativeSeparators(QDir::cleanPath(SettingsInstance().GetSemioPhotoDir()));

    int shown = 0;
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            if (dialog.objectName() != u"frmSettingsAdmin"_s)
                return;
            ++shown;
            auto* kinds = dialog.findChild<QComboBox*>(u"cmbWindowsLogin"_s);
            auto* note = dialog.findChild<QLabel*>(u"lblOfficeApplicationNote"_s);
            auto* emptyPhotos = dialog.findChild<QCheckBox*>(u"cbxEmptyPhotoDir"_s);
            ASSERT_TRUE(kinds && note && emptyPhotos);
            EXPECT_EQ(note->parentWidget(), kinds->parentWidget()) << "the note is beside it";
            for (const QString& step : { u"-largenetwork"_s, u"password"_s,
                     u"\"Allow saving to database\""_s, u"User Manager"_s, u"File > Load..."_s })
                EXPECT_TRUE(note->text().contains(step)) << step.toStdString();
            EXPECT_TRUE(emptyPhotos->text().contains(photos))
                << emptyPhotos->text().toStdString() << " should name " << photos.toStdString();
            kinds->setCurrentIndex(kinds->findData(int(wlOfficeApplication)));
            dialog.findChild<QPushButton*>(u"btnOk"_s)->click();
        }));
        window.Action(C::SettingsAdministrator)->trigger();
    }
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(SettingsAdminInstance().GetWindowsLoginUserType(), wlOfficeApplication);
    // The Administrator may save: no File > Load... for him.
    QApplication::processEvents();
    EXPECT_FALSE(Reachable(window.Action(C::FileLoad)));

    SwitchUser(window, u"CD"_s);
    window.UpdateCommands();
    EXPECT_TRUE(Reachable(window.Action(C::FileLoad)));
}

// Settings > Advanced User turned on by the Administrator stays on: after a Switch User to
// another user, the end of the program and a new start with the same database, the
// Administrator logs in as an advanced user, and the other user keeps his own level. Logged in
// after another user, the Administrator first sees his own level, not the other user's.
TEST(MainWindowAdvancedUserTest, TheAdministratorsAdvancedUserOutlastsASwitchAndANewStart)
{
    struct Case
    {
        const char* Name;
        // The other user's stored level; empty: the user never logged in before.
        std::optional<TExpertMode> Stored;
        // The other user logs in first, the Administrator after him.
        bool OtherFirst;
    };
    const Case cases[] = {
        { "then a new user", std::nullopt, false },
        { "then a beginner", emBeginner, false },
        { "then an advanced user", emAdvanced, false },
        { "after an advanced user", emAdvanced, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TRunningProgram program(TMode { "administrator", {}, true, false });
        TDB_Interface& db = GetDB_Interface();
        AddStoredUser(u"CD"_s);
        if (c.Stored) {
            ASSERT_TRUE(SettingsSetInteger(
                db, u"ExpertMode"_s, db.UsersFind(u"CD"_s), EmptyGuoid, int(*c.Stored)));
        }
        const auto advanced = [&program] {
            program.Window->UpdateCommands();
            return program.Window->Action(C::SettingsAdvancedUser)->isChecked();
        };
        if (c.OtherFirst) {
            SwitchUser(*program.Window, u"CD"_s);
            SwitchUser(*program.Window, u"Administrator"_s);
        }
        // Turned on, unless it shows on already.
        EXPECT_FALSE(advanced()) << "the Administrator's own level";
        if (!advanced())
            ClickMenuCommand(*program.Window, program.Window->Action(C::SettingsAdvancedUser));
        ASSERT_TRUE(advanced());

        SwitchUser(*program.Window, u"CD"_s);
        EXPECT_EQ(advanced(), c.Stored == emAdvanced) << "the other user's own level";
        ASSERT_NO_FATAL_FAILURE(StartAgainAs(program, u"Administrator"_s));
        EXPECT_TRUE(advanced()) << "the Administrator's level after the new start";
    }
}

namespace {

// One setting of Settings > User Settings as the user sees and changes it: the control's text,
// its tick ("1"/"0"), its number or the index of its choice, set with the keyboard after a
// click on the header of the control's page.
struct TUserSettingControl
{
    const char* Name;
    const char* Control;
    QString Default;
    QString Chosen;
};

QString ShownValue(QWidget& control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(&control))
        return edit->text();
    if (auto* box = qobject_cast<QCheckBox*>(&control))
        return box->isChecked() ? u"1"_s : u"0"_s;
    if (auto* spin = qobject_cast<QSpinBox*>(&control))
        return QString::number(spin->value());
    if (auto* combo = qobject_cast<QComboBox*>(&control))
        return QString::number(combo->currentIndex());
    ADD_FAILURE() << "no kind of setting: " << control.objectName().toStdString();
    return {};
}

void EnterValue(QWidget& control, const QString& value)
{
    for (QWidget* w = control.parentWidget(); w; w = w->parentWidget())
        if (auto* panel = qobject_cast<TCategoryPanel*>(w); panel && panel->Collapsed()) {
            QTest::mouseClick(panel->Header(), Qt::LeftButton);
            QApplication::processEvents();
        }
    ASSERT_TRUE(control.isVisible()) << control.objectName().toStdString();
    control.setFocus();
    if (qobject_cast<QLineEdit*>(&control) || qobject_cast<QSpinBox*>(&control)) {
        QTest::keyClick(&control, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&control, value);
    } else if (qobject_cast<QCheckBox*>(&control)) {
        if (ShownValue(control) != value)
            QTest::keyClick(&control, Qt::Key_Space);
    } else if (auto* combo = qobject_cast<QComboBox*>(&control)) {
        for (int tries = combo->count(); tries > 0 && combo->currentIndex() != value.toInt();
             --tries)
            QTest::keyClick(
                combo, combo->currentIndex() < value.toInt() ? Qt::Key_Down : Qt::Key_Up);
    }
    EXPECT_EQ(ShownValue(control), value) << control.objectName().toStdString();
}

// Settings > User Settings from the menu: what each control shows; with values, they are
// entered and the dialog is left with OK, else with Cancel. A start-up tip that shows on the
// way is closed.
QStringList UseUserSettings(TfrmSemioSheets& window, std::span<const TUserSettingControl> settings,
    const QStringList& enter = {})
{
    QStringList shown;
    int dialogs = 0;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        if (dialog.objectName() != u"frmSettingsUser"_s)
            return;
        ++dialogs;
        for (std::size_t i = 0; i < settings.size(); ++i) {
            auto* control = dialog.findChild<QWidget*>(QString::fromLatin1(settings[i].Control));
            ASSERT_NE(control, nullptr) << settings[i].Control;
            shown.append(ShownValue(*control));
            if (!enter.isEmpty())
                EnterValue(*control, enter[qsizetype(i)]);
        }
        QTest::mouseClick(
            dialog.findChild<QPushButton*>(enter.isEmpty() ? u"btnCancel"_s : u"btnOk"_s),
            Qt::LeftButton);
    }));
    ClickMenuCommand(window, window.Action(C::SettingsUser));
    QApplication::processEvents();
    EXPECT_EQ(dialogs, 1);
    return shown;
}

} // namespace

// File > Switch User leaves nothing of one user's settings to the next. A user who never
// stored a setting sees its default in Settings > User Settings, not the value of the user
// logged in before; what he chooses there is stored as his own, also where it equals the other
// user's; after the end of the program and a new start on the same database each user has his
// own settings.
TEST(MainWindowUserSettingsTest, EachUserHasHisOwnSettingsAcrossSwitchUserAndANewStart)
{
    const TUserSettingControl settings[] = {
        { "the cloud access key (text)", "edtAccessKey", {}, u"admin-key"_s },
        { "show the new-sheet wizard (on/off)", "cbxShowSemiosheetWizard", u"1"_s, u"0"_s },
        { "show the sheet preview (on/off)", "cbxShowPreview", u"1"_s, u"0"_s },
        { "border on new items (on/off)", "cbxBorderOnOff", u"1"_s, u"0"_s },
        { "border width (number)", "edtBorderWidth", u"2"_s, u"7"_s },
        { "units (choice)", "cmbUnits", u"0"_s, u"1"_s },
    };
    // Printed readably when they differ.
    const auto printed = [](const QStringList& values) { return values.join(u'|').toStdString(); };
    QStringList defaults;
    QStringList chosen;
    for (const TUserSettingControl& setting : settings) {
        defaults.append(setting.Default);
        chosen.append(setting.Chosen);
    }
    TRunningProgram program(TMode { "administrator", {}, true, false });
    AddStoredUser(u"CD"_s);
    TfrmSemioSheets& window = *program.Window;

    EXPECT_EQ(printed(UseUserSettings(window, settings)), printed(defaults)) << "a new database";
    UseUserSettings(window, settings, chosen);
    EXPECT_EQ(printed(UseUserSettings(window, settings)), printed(chosen)) << "the Administrator's";

    SwitchUser(window, u"CD"_s);
    EXPECT_EQ(printed(UseUserSettings(window, settings)), printed(defaults))
        << "CD never chose any";
    UseUserSettings(window, settings, chosen);
    SwitchUser(window, u"Administrator"_s);
    EXPECT_EQ(printed(UseUserSettings(window, settings)), printed(chosen))
        << "the Administrator's own";

    // A new start: CD logs in, then the Administrator.
    ASSERT_NO_FATAL_FAILURE(StartAgainAs(program, u"CD"_s));
    EXPECT_EQ(printed(UseUserSettings(*program.Window, settings)), printed(chosen))
        << "CD's own, stored";
    SwitchUser(*program.Window, u"Administrator"_s);
    EXPECT_EQ(printed(UseUserSettings(*program.Window, settings)), printed(chosen))
        << "the Administrator's own";
}

namespace {

// A message box as the user sees it: its caption, whether it shows its icon, and its text.
QString MessageBoxSeen(QDialog& dialog)
{
    const auto* text = dialog.findChild<QLabel*>(u"Message"_s);
    return dialog.windowTitle() + u'|'
        + (dialog.findChild<QLabel*>(u"Image"_s) ? u"icon"_s : u"no icon"_s) + u'|'
        + (text ? text->text() : QString());
}

// What the user does with the dialogs that come up: a file dialog is answered with the file
// name in folder; every other dialog is noted in seen as it looked (MessageBoxSeen) and closed.
std::function<void(QDialog&)> AnswerFileDialog(
    const QString& folder, const QString& fileName, QStringList& seen)
{
    return [folder, fileName, &seen](QDialog& dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            files->setDirectory(folder);
            files->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(fileName);
            dialog.done(QDialog::Accepted);
            return;
        }
        seen.append(MessageBoxSeen(dialog));
        dialog.reject();
    };
}

} // namespace

// A user who keeps his sheets in files switches the user, and while the login is open a second
// start hands a package over. As at the first login the package waits for the login and comes
// to the user who logs in; it is not imported for the user who is leaving and then dropped.
TEST(MainWindowSwitchUserTest, APackageHandedOverDuringTheLoginGoesToTheUserWhoLogsIn)
{
    TRunningProgram program(TMode { "beginner", {}, false, false });
    TfrmSemioSheets& window = *program.Window;
    // The open sheet is stored first: switching then asks for no file.
    window.UpdateCommands();
    window.Action(C::FileSave)->trigger();
    ASSERT_FALSE(window.Controller()->AreSheetsChanged());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString walk = folder.filePath(u"walk.oxzip"_s);
    {
        TSemioExportImport package(folder.path());
        TSemioSheet sheet;
        sheet.SetTitle(u"Walk"_s);
        package.Add(sheet);
        package.Save(walk, false);
    }
    TOXUserInfo next(u"CD"_s, u"Cora Dahl"_s, QString(), 0, 0, TUserRights {});
    ASSERT_TRUE(GetDB_Interface().UsersAdd(next));
    // The logon kind of an office application: neither user keeps sheets in the database.
    WindowsLoginUserInstance().SetWindowsLoginUserType(wlOfficeApplication);
    const auto logon = qScopeGuard([] { ResetWindowsLoginUserInstance(); });
    ASSERT_FALSE(WindowsLoginUserInstance().AllowDatabaseSave());

    // No symbol library is installed here: reading it again for the new user is left out.
    window.Controller()->Environment().UserSwitched = {};

    THandOverQueue handOver;
    TSemioImportChooser chooser(&window);
    const std::unique_ptr<TParamImports> imports = StartParamImports(
        window, handOver, ProgramParamImportHooks([&] { return &chooser; }, nullptr));
    QStringList seen;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        if (auto* login = dynamic_cast<TfrmUserLogin*>(&dialog)) {
            seen.append(u"login"_s);
            EXPECT_TRUE(handOver.AddParam(walk));
            QApplication::processEvents();
            login->SetUserInitials(u"CD"_s);
            login->SetPassword(QString());
            login->findChild<QPushButton*>(u"btnLogin"_s)->click();
            return;
        }
        if (auto* import = dynamic_cast<TfrmSemioImport*>(&dialog)) {
            seen.append(u"import for "_s + GetLoggedinUser().Initials());
            import->findChild<QPushButton*>(u"btnImport"_s)->click();
            return;
        }
        seen.append(MessageBoxSeen(dialog));
        dialog.reject();
    }));
    window.UpdateCommands();
    ASSERT_TRUE(Reachable(window.Action(C::FileSwitchUser)));
    window.Action(C::FileSwitchUser)->trigger();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();

    EXPECT_EQ(seen, (QStringList { u"login"_s, u"import for CD"_s }))
        << seen.join(u" | "_s).toStdString();
    EXPECT_EQ(GetLoggedinUser().Initials(), u"CD"_s);
    QList<TSheetBase*> own;
    window.SheetList()->FillSheetList(own, false, true);
    QStringList titles;
    for (TSheetBase* sheet : own)
        titles.append(sheet->Title());
    EXPECT_EQ(titles, QStringList { u"Walk"_s })
        << "the handed-over sheet is the new user's: " << titles.join(u" | "_s).toStdString();
    EXPECT_TRUE(handOver.PendingFiles().isEmpty());
}

// A second start hands a package over while a semio board is open in front of the main
// window. The program comes to the front and the import chooser shows; once the user cancels
// it, the board is in front again and active, not left behind the main window.
TEST(MainWindowHandOverTest, TheBoardStaysInFrontWhenTheHandedOverImportIsCancelled)
{
    TRunningProgram program(TMode { "beginner", {}, false, false });
    TfrmSemioSheets& window = *program.Window;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString walk = folder.filePath(u"walk.oxzip"_s);
    {
        TSemioExportImport package(folder.path());
        TSemioSheet sheet;
        sheet.SetTitle(u"Walk"_s);
        package.Add(sheet);
        package.Save(walk, false);
    }
    window.Action(C::FileSemioBoard)->trigger();
    QApplication::processEvents();
    TfrmSemioBoard* board = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* shown = qobject_cast<TfrmSemioBoard*>(widget); shown && shown->isVisible())
            board = shown;
    ASSERT_NE(board, nullptr);
    const auto close = qScopeGuard([board] {
        board->close();
        QApplication::processEvents();
    });
    board->raise();
    board->activateWindow();
    QApplication::setActiveWindow(board);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), board);

    // The window last raised is the one in front.
    QWidget* lastRaised = board;
    struct TRaiseWitness : QObject
    {
        QWidget*& Last;
        explicit TRaiseWitness(QWidget*& last)
            : Last(last)
        { }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::ZOrderChange && watched->isWidgetType())
                Last = static_cast<QWidget*>(watched);
            return false;
        }
    } witness(lastRaised);
    window.installEventFilter(&witness);
    board->installEventFilter(&witness);

    // As the program wires a second start: it brings the program to the front, and its files
    // go through the import chooser.
    THandOverQueue handOver;
    QObject::connect(
        &handOver, &THandOverQueue::RestoreRequested, &window, &TfrmSemioSheets::BringToFront);
    TSemioImportChooser chooser(&window);
    const std::unique_ptr<TParamImports> imports = StartParamImports(
        window, handOver, ProgramParamImportHooks([&] { return &chooser; }, nullptr));
    QStringList seen;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        if (dynamic_cast<TfrmSemioImport*>(&dialog)) {
            seen.append(u"chooser"_s);
            dialog.findChild<QPushButton*>(u"btnCancel"_s)->click();
            return;
        }
        seen.append(MessageBoxSeen(dialog));
        dialog.reject();
    }));
    handOver.RequestRestore();
    EXPECT_TRUE(handOver.AddParam(walk));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    window.removeEventFilter(&witness);
    board->removeEventFilter(&witness);

    EXPECT_EQ(seen, QStringList { u"chooser"_s }) << seen.join(u" | "_s).toStdString();
    EXPECT_EQ(lastRaised, board) << "in front: "
                                 << (lastRaised ? lastRaised->objectName().toStdString() : "");
    EXPECT_EQ(QApplication::activeWindow(), board)
        << "active: "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString()
                                         : std::string("none"));
}

// A damaged package is told in one and the same box whichever way it comes: File > Import,
// File > Load (sheets kept in files) and a second start's hand-over each show the error box
// with its icon, naming what is wrong.
TEST(MainWindowPackageTest, ADamagedPackageIsToldInTheErrorBoxWhicheverWayItComes)
{
    TRunningProgram program(TMode { "beginner", {}, false, false });
    TfrmSemioSheets& window = *program.Window;
    window.UpdateCommands();
    window.Action(C::FileSave)->trigger();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString cut = folder.filePath(u"cut.oxzip"_s);
    WriteFileAtomically(cut, QByteArray("PK\x03\x04 a download cut short"));
    const QString expected = TParamImports::WhyNotOpened(cut);
    ASSERT_TRUE(expected.contains(u"is damaged"_s)) << expected.toStdString();
    const auto logon = qScopeGuard([] { ResetWindowsLoginUserInstance(); });

    THandOverQueue handOver;
    TSemioImportChooser chooser(&window);
    const std::unique_ptr<TParamImports> imports = StartParamImports(
        window, handOver, ProgramParamImportHooks([&] { return &chooser; }, nullptr));
    struct Road
    {
        const char* Name;
        bool Files;
        std::function<void()> Go;
    };
    const Road roads[] = {
        { "File > Import", false, [&] { window.Action(C::FileImport)->trigger(); } },
        { "File > Load", true, [&] { window.Action(C::FileLoad)->trigger(); } },
        { "a second start", false, [&] { EXPECT_TRUE(handOver.AddParam(cut)); } },
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.Name);
        WindowsLoginUserInstance().SetWindowsLoginUserType(road.Files ? wlOfficeApplication : wlNo);
        window.UpdateCommands();
        QStringList seen;
        TScopedDialogRunner runner(
            ScriptedDialogRunner(AnswerFileDialog(folder.path(), u"cut.oxzip"_s, seen)));
        road.Go();
        QApplication::processEvents();
        EXPECT_EQ(seen, QStringList { u"Error|icon|"_s + expected })
            << seen.join(u" | "_s).toStdString();
    }
}

namespace {

// Opens the sheet list's online search, looks for every shared sheet and downloads the one the
// site lists under siteTitle, as the user does in the search window. False when it is not found.
bool DownloadThroughTheSearch(QAction& search, const std::string& siteTitle)
{
    // The search window is modal: the user acts in it once it is up.
    bool downloaded = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto* window = dynamic_cast<TfrmOXWSearch*>(QApplication::activeModalWidget());
        if (!window)
            return;
        poll.stop();
        window->Search();
        for (int row = 0; row < window->Model()->rowCount(); ++row)
            if (window->Model()->Sheet(row)->Title.toStdString() == siteTitle) {
                window->Results()->selectRow(row);
                window->DownloadButton()->click();
                downloaded = true;
            }
        window->reject();
    });
    poll.start(50);
    search.trigger();
    QApplication::processEvents();
    return downloaded;
}

} // namespace

// A sheet shared without a title, downloaded through the list's online search into the running
// program, comes in under the title the sharing site lists it with, or, when the site lists
// none either, as "Unnamed n" with the first free n as File > New names a sheet: never under the
// name of the temporary file the download went into.
TEST(MainWindowSharingTest, ASheetSharedWithoutATitleComesInUnderTheSitesTitleOrAsUnnamed)
{
    TRunningProgram program(TMode { "beginner", {}, false, false });
    LocalHttpServer server(LocalHttpServer::TTls::TestCa);
    FakeSharingSite site(server, TProgramAddresses().SharingSignature.toStdString());
    TSemioSheet untitled;
    untitled.AddSemio(1, u"cat"_s, QString(), QString(), true, false);
    TSemioExportImport package;
    package.Add(untitled);
    const std::string packageBytes = package.SaveToBytes(false).toStdString();
    struct Case
    {
        std::string SiteTitle;
        QString Title; // the program already lists "Unnamed 1"
    };
    const Case cases[] = { { "Farm animals", u"Farm animals"_s }, { "", u"Unnamed 2"_s } };
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        FakeSharingSite::TSheet shared;
        shared.Id = id;
        shared.DatabaseId = "Othercdefghijklmnopqrs";
        shared.SheetId = "Sheet" + std::to_string(id) + std::string(16, 'q');
        shared.Title = c.SiteTitle;
        shared.UploadDate = 45000 + id;
        shared.PreviewImage = FakeSharingSite::PreviewPng(id);
        shared.Package = packageBytes;
        site.AddSheet(shared);
    }
    server.Start();
    sharingtest::UseSharingSite(server);
    const auto reset = qScopeGuard([] { sharingtest::ForgetSharingSite(); });
    TSharingServicesRun sharing;
    sharing.InstallController(*program.Window);
    QAction* search = program.Window->SheetList()->findChild<QAction*>(u"mniOXWSearch"_s);
    ASSERT_NE(search, nullptr);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.SiteTitle);
        QList<TSheetBase*> before;
        program.Window->SheetList()->FillSheetList(before, false, false);
        QStringList offered;
        TScopedDialogRunner runner(ScriptedDialogRunner([&offered](QDialog& dialog) {
            auto* import = dynamic_cast<TfrmSemioImport*>(&dialog);
            ASSERT_NE(import, nullptr) << dialog.objectName().toStdString();
            for (QAbstractItemView* view : import->findChildren<QAbstractItemView*>())
                for (int row = 0; row < view->model()->rowCount(); ++row)
                    offered.append(view->model()->index(row, 0).data().toString());
            import->findChild<QPushButton*>(u"btnImport"_s)->click();
        }));
        ASSERT_TRUE(DownloadThroughTheSearch(*search, c.SiteTitle));

        EXPECT_EQ(offered, QStringList { c.Title })
            << "the import chooser offered " << offered.join(u" | "_s).toStdString();
        QList<TSheetBase*> after;
        program.Window->SheetList()->FillSheetList(after, false, false);
        QStringList added;
        for (TSheetBase* sheet : after)
            if (!before.contains(sheet))
                added.append(sheet->Title());
        EXPECT_EQ(added, QStringList { c.Title }) << added.join(u" | "_s).toStdString();
    }
}

// A user who keeps sheets in files downloads a shared sheet: it comes in unsaved and kept in no
// file, and the first save asks where, as for a new sheet. It is never kept in the temporary
// file the download went into, where a save would go to a folder the user never sees and that
// is cleared away; that file is gone once the sheet is listed.
TEST(MainWindowSharingTest, ADownloadedSheetIsSavedWhereTheUserChoosesNeverInTheDownloadsFile)
{
    TRunningProgram program(TMode { "beginner", {}, false, false });
    TfrmSemioSheets& window = *program.Window;
    QTemporaryDir folder;
    QTemporaryDir temporary; // the program's temporary files while the test downloads
    ASSERT_TRUE(folder.isValid() && temporary.isValid());
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporary.path().toLocal8Bit());
    const auto restoreTmp = qScopeGuard([&tmpdir] {
        if (tmpdir.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpdir);
    });
    WindowsLoginUserInstance().SetWindowsLoginUserType(wlOfficeApplication);
    const auto logon = qScopeGuard([] { ResetWindowsLoginUserInstance(); });
    ASSERT_FALSE(WindowsLoginUserInstance().AllowDatabaseSave());
    window.UpdateCommands();

    LocalHttpServer server(LocalHttpServer::TTls::TestCa);
    FakeSharingSite site(server, TProgramAddresses().SharingSignature.toStdString());
    TSemioSheet farm;
    farm.SetTitle(u"Farm animals"_s);
    farm.AddSemio(1, u"cat"_s, QString(), QString(), true, false);
    TSemioExportImport package;
    package.Add(farm);
    FakeSharingSite::TSheet shared;
    shared.Id = 1;
    shared.DatabaseId = "Othercdefghijklmnopqrs";
    shared.SheetId = "Sheet1" + std::string(16, 'q');
    shared.Title = "Farm animals";
    shared.UploadDate = 45001;
    shared.PreviewImage = FakeSharingSite::PreviewPng(1);
    shared.Package = package.SaveToBytes(false).toStdString();
    site.AddSheet(shared);
    server.Start();
    sharingtest::UseSharingSite(server);
    const auto reset = qScopeGuard([] { sharingtest::ForgetSharingSite(); });
    TSharingServicesRun sharing;
    sharing.InstallController(window);
    QAction* search = window.SheetList()->findChild<QAction*>(u"mniOXWSearch"_s);
    ASSERT_NE(search, nullptr);

    const auto findFarm = [&window]() -> TSheetBase* {
        QList<TSheetBase*> sheets;
        window.SheetList()->FillSheetList(sheets, false, false);
        for (TSheetBase* sheet : sheets)
            if (sheet->Title() == u"Farm animals"_s)
                return sheet;
        return nullptr;
    };
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
            auto* import = dynamic_cast<TfrmSemioImport*>(&dialog);
            ASSERT_NE(import, nullptr) << dialog.objectName().toStdString();
            import->findChild<QPushButton*>(u"btnImport"_s)->click();
        }));
        ASSERT_TRUE(DownloadThroughTheSearch(*search, "Farm animals"));
    }
    TSheetBase* sheet = findFarm();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->FileSystemLocation(), QString())
        << "the downloaded sheet is kept in " << sheet->FileSystemLocation().toStdString();
    EXPECT_TRUE(sheet->Changed()) << "the downloaded sheet is listed as saved";
    QStringList left;
    for (QDirIterator it(
             temporary.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        left.append(it.next());
    EXPECT_EQ(left, QStringList()) << "the download left " << left.join(u" | "_s).toStdString();

    const QString chosen = folder.filePath(u"farm.oxzip"_s);
    QStringList asked;
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
                asked.append(files->windowTitle());
                files->setDirectory(folder.path());
                files->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(u"farm.oxzip"_s);
                dialog.done(QDialog::Accepted);
                return;
            }
            asked.append(MessageBoxSeen(dialog));
            dialog.reject();
        }));
        window.UpdateCommands();
        window.Action(C::FileSave)->trigger();
        QApplication::processEvents();
    }
    EXPECT_EQ(asked.size(), 1) << "asked: " << asked.join(u" | "_s).toStdString();
    sheet = findFarm();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->FileSystemLocation(), chosen);
    EXPECT_FALSE(sheet->Changed());
    ASSERT_TRUE(TSemioExportImport::IsFileExportImportFile(chosen));
    TSemioExportImport saved;
    saved.Load(chosen, false);
    ASSERT_EQ(saved.GetSheetCount(), 1);
    EXPECT_EQ(saved.GetSheet(0).Title(), u"Farm animals"_s);
}

// File > Save As Graphic File... saves a page as a picture, as it does a sheet: the page
// selected in the list and the page open in its editor, as PNG and as JPEG; a file kind that
// is no picture is refused with a message.
TEST(MainWindowPrintSheetTest, SaveAsGraphicFileSavesAPageAsAPicture)
{
    // As the program registers them at its start: stored pages are read back.
    RegisterAllDrawObjClasses();
    TRunningProgram program(TMode { "expert", {}, false, true });
    TfrmSemioSheets& window = *program.Window;
    TfrmSemioCreatorWorkSpace* creator
        = OpenNewPage(window, [&window] { window.Action(C::FilePageNew)->trigger(); });
    ASSERT_NE(creator, nullptr);
    TSemioPage* page = creator->SemioPage();
    ASSERT_NE(page, nullptr);
    const QSize workspace(
        creator->SemioPageHelper().WorkspaceSizeX(), creator->SemioPageHelper().WorkspaceSizeY());
    // A black rectangle in the top left quarter, and an empty place.
    TDrawObjLayerBase& frame = creator->AddFrame(QRectF(50, 50, 300, 200));
    frame.SetFillStyle(TFillStyle::fsPlain);
    frame.SetFillColor(clBlack32);
    frame.RePaint();
    auto& slot = creator->Layers().Add<TDrawObjectsSemioEmpty>();
    slot.Position(QRectF(400, 400, 200, 200), 0);
    creator->TakeSnapshot();
    creator->Save();
    const TGuoidString pageID = page->ID();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    struct TCase
    {
        const char* Name;
        bool EditorOpen;
        QString File;
        const char* Format;
    };
    const TCase cases[] = {
        { "open in its editor", true, u"open.png"_s, "PNG" },
        { "selected in the list", false, u"listed.png"_s, "PNG" },
        { "as JPEG", false, u"listed.jpg"_s, "JPEG" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.EditorOpen && window.CurrentCreator()) {
            window.CurrentCreator()->close();
            QApplication::processEvents();
        }
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        if (!c.EditorOpen) {
            window.SheetList()->SelectionModel().clearSelection();
            window.Controller()->List().SelectSheet(pageID);
            window.SheetList()->Tree()->setFocus();
        }
        QApplication::processEvents();
        QStringList seen;
        TScopedDialogRunner runner(
            ScriptedDialogRunner(AnswerFileDialog(folder.path(), c.File, seen)));
        EXPECT_TRUE(RunFromFileMenu(window, C::FileSaveAsGraphic));
        EXPECT_TRUE(seen.isEmpty()) << seen.join(u" | "_s).toStdString();
        QImage picture;
        ASSERT_TRUE(picture.load(folder.filePath(c.File), c.Format));
        EXPECT_EQ(picture.size(), workspace);
        // The rectangle is there; the empty place's red look is not.
        const QColor inside = picture.pixelColor(200, 150);
        EXPECT_LT(inside.lightness(), 80) << inside.name().toStdString();
        EXPECT_GT(picture.pixelColor(700, 1000).lightness(), 200);
        int red = 0;
        for (int y = 400; y < 600; ++y)
            for (int x = 400; x < 600; ++x) {
                const QColor p = picture.pixelColor(x, y);
                red += p.red() > 190 && p.green() < 80 && p.blue() < 80 ? 1 : 0;
            }
        EXPECT_EQ(red, 0);
    }

    // A kind that is no picture is refused with a message, and nothing is written.
    QStringList seen;
    TScopedDialogRunner runner(
        ScriptedDialogRunner(AnswerFileDialog(folder.path(), u"page.gif"_s, seen)));
    EXPECT_TRUE(RunFromFileMenu(window, C::FileSaveAsGraphic));
    ASSERT_EQ(seen.size(), 1) << seen.join(u" | "_s).toStdString();
    EXPECT_TRUE(seen.front().contains(u"PNG, JPEG or BMP"_s)) << seen.front().toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"page.gif"_s)));
}

// File > Save As PDF from the main window for a sheet on "Go Talk 32 Express", a template wider
// than the A4 paper chosen: before the file is asked for, the user is told what the print
// preview says above its pages, that the template prints at its own size on A3; the PDF has
// A3 pages. On A3 nothing is said.
TEST(MainWindowPrintSheetTest, SaveAsPdfTellsWhichPaperALargerTemplateTakes)
{
    TRunningProgram program(TMode { "expert", {}, false, true });
    TfrmSemioSheets& window = *program.Window;
    TSemioSheetsGUIHelper& controller = *window.Controller();
    TSemioSheet* sheet = controller.CreateNewSemioSheetForm();
    ASSERT_NE(sheet, nullptr);
    sheet->SetLayoutTemplate(u"7288DA51-128A-4084-919E-D8FD9B97CCBC"_s);
    sheet->SetPrintSemioNames(pnBelowSymbol);
    for (int i = 0; i < 8; ++i)
        sheet->AddSemio(1, u"cat %1"_s.arg(i), QString(), QString(), true, false);
    sheet->Save(false);
    const TGuoidString sheetID = sheet->ID();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const TPaperType saved = PrinterSettingsInstance().PaperType();
    for (const TPaperType chosen : { pA4, pA3 }) {
        SCOPED_TRACE(PaperTypeName(chosen).toStdString());
        PrinterSettingsInstance().SetPaperType(chosen);
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        window.SheetList()->SelectionModel().clearSelection();
        controller.List().SelectSheet(sheetID);
        window.SheetList()->Tree()->setFocus();
        QApplication::processEvents();
        const QString file = PaperTypeName(chosen) + u".pdf"_s;
        QStringList seen;
        QStringList order;
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            order.append(qobject_cast<QFileDialog*>(&dialog) ? u"file"_s : u"message"_s);
            AnswerFileDialog(folder.path(), file, seen)(dialog);
        }));
        EXPECT_TRUE(RunFromFileMenu(window, C::FileSaveAsPDF));
        QFile pdf(folder.filePath(file));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        const QString content = QString::fromLatin1(pdf.readAll());
        // A3 landscape: 420 x 297 mm, 1190.55 x 841.89 points.
        const QRegularExpressionMatch box
            = QRegularExpression(u"/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"_s).match(content);
        ASSERT_TRUE(box.hasMatch());
        EXPECT_NEAR(box.captured(1).toDouble(), 1190.55, 1);
        EXPECT_NEAR(box.captured(2).toDouble(), 841.89, 1);
        if (chosen == pA4) {
            ASSERT_EQ(seen.size(), 1) << seen.join(u" | "_s).toStdString();
            EXPECT_TRUE(seen[0].contains(u"Go Talk 32 Express"_s)) << seen[0].toStdString();
            EXPECT_TRUE(seen[0].contains(u"A3"_s)) << seen[0].toStdString();
            EXPECT_EQ(order, (QStringList { u"message"_s, u"file"_s }));
        } else {
            EXPECT_TRUE(seen.isEmpty()) << seen.join(u" | "_s).toStdString();
        }
    }
    PrinterSettingsInstance().SetPaperType(saved);
}

namespace {

// The size of a PDF file's first page in points (an empty size without one).
QSizeF PdfPageSize(const QString& path)
{
    QFile pdf(path);
    if (!pdf.open(QIODevice::ReadOnly))
        return {};
    const QRegularExpressionMatch box
        = QRegularExpression(u"/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"_s)
              .match(QString::fromLatin1(pdf.readAll()));
    return box.hasMatch() ? QSizeF(box.captured(1).toDouble(), box.captured(2).toDouble())
                          : QSizeF();
}

// The paper, upright or turned.
bool IsPaper(const QSizeF& points, TPaperType paper)
{
    // Tenths of a millimetre to points.
    const QSizeF expected = QSizeF(PaperSize(paper)) * (72.0 / 254.0);
    const auto near = [](const QSizeF& a, const QSizeF& b) {
        return std::abs(a.width() - b.width()) < 1 && std::abs(a.height() - b.height()) < 1;
    };
    return near(points, expected) || near(points, expected.transposed());
}

} // namespace

// A page converted from a sheet the user printed on Letter prints on Letter on every road:
// File > Print (its preview, printing into a PDF file, and the preview's Page Setup, which
// offers the page's paper), Save As PDF, Save As Graphic File and Send by Email as PDF. None
// of them changes the paper and orientation the user has chosen since (A4, portrait): after
// each, the next sheet, on Agenda stickers, still prints on A4.
TEST(MainWindowPrintSheetTest, PrintingAPageOnItsOwnPaperLeavesTheUsersPaperAsItWas)
{
    RegisterAllDrawObjClasses();
    TRunningProgram program(TMode { "expert", {}, false, true });
    TfrmSemioSheets& window = *program.Window;
    TSemioSheetsGUIHelper& controller = *window.Controller();
    const TPrinterSettings saved = PrinterSettingsInstance();
    const auto restore = qScopeGuard([saved] { PrinterSettingsInstance() = saved; });
    PrinterSettingsInstance().SetPrinterName(PdfFilePrinterName());
    PrinterSettingsInstance().SetOrientation(poPortrait);

    // A sheet printed on Letter, converted to a page.
    PrinterSettingsInstance().SetPaperType(pLetter);
    TSemioSheet* letterSheet = controller.CreateNewSemioSheetForm();
    ASSERT_NE(letterSheet, nullptr);
    letterSheet->SetPrintSemioNames(pnBelowSymbol);
    for (int i = 0; i < 6; ++i)
        letterSheet->AddSemio(1, u"cat %1"_s.arg(i), QString(), QString(), true, false);
    letterSheet->Save(false);
    window.SheetList()->SelectionModel().clearSelection();
    controller.List().SelectSheet(letterSheet->ID());
    controller.DoConvertToFlexibleSheet();
    QList<TSheetBase*> selected;
    controller.List().FillSheetList(selected, true, false);
    ASSERT_EQ(selected.size(), 1);
    auto* page = dynamic_cast<TSemioPage*>(selected.front());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->PaperType(), int(pLetter));
    const TGuoidString pageID = page->ID();

    // The user chooses A4 from now on; the next sheet is on Agenda stickers.
    PrinterSettingsInstance().SetPaperType(pA4);
    TSemioSheet* stickers = controller.CreateNewSemioSheetForm();
    ASSERT_NE(stickers, nullptr);
    stickers->SetLayoutTemplate(u"F22BBE9D-FEBC-4D9F-9214-16610F0FCE0E"_s);
    stickers->SetPrintSemioNames(pnBelowSymbol);
    for (int i = 0; i < 10; ++i)
        stickers->AddSemio(1, u"dog %1"_s.arg(i), QString(), QString(), true, false);
    stickers->Save(false);
    const TGuoidString stickersID = stickers->ID();

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto listFocusOn = [&](const TGuoidString& id) {
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        window.SheetList()->SelectionModel().clearSelection();
        controller.List().SelectSheet(id);
        window.SheetList()->Tree()->setFocus();
        QApplication::processEvents();
    };
    TSemioSheetsGUIEnvironment& env = controller.Environment();
    QSizeF mailed;
    env.MailDialog = [](const QString&, TMailMessage&) { return true; };
    env.SendMail = [&mailed](const TMailMessage& message) {
        if (!message.Attachments.isEmpty())
            mailed = PdfPageSize(message.Attachments.front());
        return false;
    };

    struct TRoad
    {
        const char* Name;
        TMainCommand Command;
        QString File;
    };
    const TRoad roads[] = {
        { "print from its preview", C::FilePrint, u"printed.pdf"_s },
        { "Save As PDF", C::FileSaveAsPDF, u"saved.pdf"_s },
        { "Save As Graphic File", C::FileSaveAsGraphic, u"saved.png"_s },
        { "Send by Email as PDF", C::FileSendEmailPDF, QString() },
    };
    int number = 0;
    for (const TRoad& road : roads) {
        SCOPED_TRACE(road.Name);
        listFocusOn(pageID);
        QStringList seen;
        QSize previewPaper;
        std::optional<TPaperType> setupOffers;
        const auto answerFile = AnswerFileDialog(folder.path(), road.File, seen);
        std::function<void(QDialog&)> answer;
        answer = [&](QDialog& dialog) {
            if (auto* preview = qobject_cast<TfrmPrintPreview*>(&dialog)) {
                previewPaper = preview->PrintPreview()->Document().PagePaperSize(0);
                {
                    TScopedDialogRunner setup(ScriptedDialogRunner([&](QDialog& inner) {
                        if (auto* paper = qobject_cast<TfrmPaperSetup*>(&inner))
                            setupOffers = paper->PaperType();
                        inner.reject();
                    }));
                    preview->PrinterSetup();
                }
                preview->Print();
                dialog.reject();
                return;
            }
            answerFile(dialog);
        };
        {
            TScopedDialogRunner runner(ScriptedDialogRunner(answer));
            EXPECT_TRUE(RunFromFileMenu(window, road.Command));
        }
        EXPECT_TRUE(seen.isEmpty()) << seen.join(u" | "_s).toStdString();
        if (road.Command == C::FilePrint) {
            EXPECT_EQ(previewPaper, PaperSize(pLetter));
            EXPECT_EQ(setupOffers, std::optional<TPaperType>(pLetter));
        }
        if (road.Command == C::FileSendEmailPDF) {
            EXPECT_TRUE(IsPaper(mailed, pLetter)) << mailed.width() << " x " << mailed.height();
        } else if (road.File.endsWith(u".pdf"_s)) {
            const QSizeF printed = PdfPageSize(folder.filePath(road.File));
            EXPECT_TRUE(IsPaper(printed, pLetter)) << printed.width() << " x " << printed.height();
        } else {
            QImage picture;
            ASSERT_TRUE(picture.load(folder.filePath(road.File)));
            EXPECT_NEAR(double(picture.width()) / picture.height(), 2159.0 / 2794.0, 0.005);
        }
        // The user's paper and orientation are as they were, and the page keeps its own.
        EXPECT_EQ(PrinterSettingsInstance().PaperType(), pA4);
        EXPECT_EQ(PrinterSettingsInstance().Orientation(), poPortrait);
        TSheetBase* stored = controller.List().FindSheet(pageID);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(static_cast<TSemioPage*>(stored)->PaperType(), int(pLetter));

        // The next sheet prints on A4.
        listFocusOn(stickersID);
        const QString next = u"next%1.pdf"_s.arg(++number);
        QStringList told;
        {
            TScopedDialogRunner runner(
                ScriptedDialogRunner(AnswerFileDialog(folder.path(), next, told)));
            EXPECT_TRUE(RunFromFileMenu(window, C::FileSaveAsPDF));
        }
        const QSizeF printed = PdfPageSize(folder.filePath(next));
        EXPECT_TRUE(IsPaper(printed, pA4)) << printed.width() << " x " << printed.height();
        EXPECT_TRUE(told.isEmpty()) << told.join(u" | "_s).toStdString();
    }
}

// The sheet editor's "A" button makes a text item in its "Text Semio" dialog. Words typed
// there and made white, cream, yellow or black in the dialog's colour box can be seen while it
// is open and when the item is opened again with Properties; OK there without a change leaves
// the item as it was.
TEST(MainWindowTextItemTest, WordsOfEveryColourCanBeSeenInTheTextItemsDialog)
{
    TRunningProgram program(TMode { "expert", {}, false, true });
    TfrmSemioSheets& window = *program.Window;
    TfrmSemioSheet* editor = window.CurrentSheetEditor();
    ASSERT_NE(editor, nullptr);
    TSemioSheet& sheet = *editor->SemioSheet();
    QToolButton* textButton = nullptr;
    for (QToolButton* button : editor->findChildren<QToolButton*>())
        if (button->defaultAction() == editor->actNewTextSemio && button->isVisible())
            textButton = button;
    ASSERT_NE(textButton, nullptr);

    const std::pair<const char*, TColor32> colours[]
        = { { "white", Color32(0xFF, 0xFF, 0xFF) }, { "cream", Color32(0xFF, 0xFB, 0xF0) },
              { "yellow", Color32(0xFF, 0xFF, 0) }, { "black", Color32(0, 0, 0) } };
    for (const auto& [name, colour] : colours) {
        SCOPED_TRACE(name);
        const int before = sheet.SemioSheetItemCount();
        int seen = -1;
        {
            TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
                auto* text = d.findChild<QTextEdit*>(u"Editor"_s);
                auto* box = d.findChild<QComboBox*>(u"cmbColor"_s);
                if (d.objectName() != u"frmSemioInfoHtml"_s || !text || !box) {
                    ADD_FAILURE() << "unexpected dialog " << d.objectName().toStdString();
                    d.reject();
                    return;
                }
                text->setFocus();
                QTest::keyClicks(text, u"Snow day"_s);
                text->selectAll();
                box->setCurrentIndex(TColorBoxColors::IndexOfColor(*box, colour));
                Q_EMIT box->activated(box->currentIndex());
                QTextCursor end = text->textCursor();
                end.clearSelection();
                text->setTextCursor(end);
                seen = VisibleInk(*text);
                d.findChild<QPushButton*>(u"btnOk"_s)->click();
            }));
            QTest::mouseClick(textButton, Qt::LeftButton);
        }
        EXPECT_GT(seen, 20) << "the words vanished as they were coloured";
        ASSERT_EQ(sheet.SemioSheetItemCount(), before + 1);
        int row = -1;
        for (int i = 0; i < sheet.SemioSheetItemCount(); ++i)
            if (sheet.GetSemioSheetItem(i)->nr == SEMIONR_HTML
                && sheet.GetSemioSheetItem(i)->GetExtraInfo().contains(u"Snow day"_s)
                && sheet.GetSemioSheetItem(i)->GetExtraInfo().contains(
                    QColor(ToQColor(colour)).name(), Qt::CaseInsensitive))
                row = i;
        ASSERT_GE(row, 0) << "no item holds the words in their colour";
        const std::unique_ptr<TSemioSheetItem> made = sheet.GetSemioSheetItem(row);

        // Opened again: the words are there to be seen; OK changes nothing.
        editor->SelectRows({ row });
        auto* properties = editor->findChild<QPushButton*>(u"btnSemioProperties"_s);
        ASSERT_NE(properties, nullptr);
        ASSERT_TRUE(properties->isEnabled());
        int reopened = -1;
        {
            TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
                if (auto* text = d.findChild<QTextEdit*>(u"Editor"_s))
                    reopened = VisibleInk(*text);
                d.findChild<QPushButton*>(u"btnOk"_s)->click();
            }));
            QTest::mouseClick(properties, Qt::LeftButton);
        }
        EXPECT_GT(reopened, 20) << "the editor looks empty";
        const std::unique_ptr<TSemioSheetItem> kept = sheet.GetSemioSheetItem(row);
        EXPECT_EQ(kept->GetExtraInfo().toStdString(), made->GetExtraInfo().toStdString());
        EXPECT_EQ(kept->ExtraInfoEx().toStdString(), made->ExtraInfoEx().toStdString());
        EXPECT_EQ(kept->Name.toStdString(), made->Name.toStdString());
    }
    sheet.SetChanged(false);
}

// File > New Semio Page offers "Empty Page" and "Use Semiosheet Wizard"; Escape there cancels:
// no page is listed, opened or stored.
TEST(MainWindowNewPageTest, EscapeInTheNewPageChooserMakesNoPage)
{
    TRunningProgram program(TMode { "expert", {}, false, true });
    TfrmSemioSheets& window = *program.Window;
    const auto listed = [&window] {
        QList<TSheetBase*> sheets;
        window.SheetList()->FillSheetList(sheets, false, false);
        QStringList titles;
        for (TSheetBase* sheet : sheets)
            titles << sheet->Title();
        return titles;
    };
    const QStringList before = listed();
    const int children = int(window.MdiArea()->subWindowList().size());
    bool offered = false;
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([&offered](QDialog& dialog) {
            if (!dialog.findChild<QFrame*>(u"pnlEmptyPage"_s)) {
                dialog.reject();
                return;
            }
            offered = true;
            QTest::keyClick(&dialog, Qt::Key_Escape);
        }));
        window.Action(C::FilePageNew)->trigger();
        for (int round = 0; round < 10 && !offered; ++round) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
        }
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
    }
    ASSERT_TRUE(offered) << "the new page offered no choice";
    EXPECT_EQ(window.CurrentCreator(), nullptr);
    EXPECT_EQ(int(window.MdiArea()->subWindowList().size()), children);
    EXPECT_EQ(listed().join(u" | "_s).toStdString(), before.join(u" | "_s).toStdString());
    // The program holds nothing to store at its end.
    QList<TSheetBase*> sheets;
    window.SheetList()->FillSheetList(sheets, false, false);
    for (TSheetBase* sheet : sheets)
        EXPECT_FALSE(dynamic_cast<TSemioPage*>(sheet) && sheet->Changed())
            << sheet->Title().toStdString();
}

// ---- the sheet editor shows what the sheet prints ------------------------------------------

namespace {

// Pale pictures in the catalogue for the editor's look: frames and names stand out on them.
class TPaleSemios
{
public:
    static constexpr int Nr = 5;

    TPaleSemios()
        : FSaved(SemioCatalogueContext())
    {
        QImage picture(283, 283, QImage::Format_ARGB32);
        picture.fill(QColor(232, 232, 232));
        EXPECT_TRUE(picture.save(FDir.filePath(u"pale.png"_s)));
        SemioCatalogueContext().SemioDir = FDir.path();
        GlobalSemios()->AddSemio(Nr, u"pale"_s, u"pale.png"_s, false, 0);
    }
    ~TPaleSemios() { SemioCatalogueContext() = FSaved; }

private:
    QTemporaryDir FDir;
    TSemioCatalogueContext FSaved;
};

// The colour a frame shows in.
enum TFrameInk
{
    fiNone,
    fiRed,
    fiBlue,
    fiOther
};

const char* FrameInkName(TFrameInk ink)
{
    static const char* const names[] = { "no frame", "a red frame", "a blue frame", "a frame" };
    return names[int(ink)];
}

// The frame along the edges of a picture drawn into box of image: the middle halves of its four
// sides, a twentieth of its side deep, tell its colour.
TFrameInk FrameOf(const QImage& image, const QRect& box)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int depth = std::max(2, box.width() / 20);
    int red = 0;
    int blue = 0;
    int dark = 0;
    int all = 0;
    auto look = [&](int x, int y) {
        if (!rgb.rect().contains(x, y))
            return;
        const QColor c = rgb.pixelColor(x, y);
        ++all;
        if (c.red() > 170 && c.green() < 90 && c.blue() < 90)
            ++red;
        else if (c.blue() > 170 && c.red() < 90 && c.green() < 90)
            ++blue;
        else if (qGray(c.rgb()) < 160)
            ++dark;
    };
    for (int d = 0; d < depth; ++d)
        for (int t = box.width() / 4; t < box.width() * 3 / 4; ++t) {
            look(box.left() + t, box.top() + d);
            look(box.left() + t, box.bottom() - d);
            look(box.left() + d, box.top() + t);
            look(box.right() - d, box.top() + t);
        }
    if (all == 0)
        return fiNone;
    if (red * 4 > all)
        return fiRed;
    if (blue * 4 > all)
        return fiBlue;
    if ((red + blue + dark) * 10 > all)
        return fiOther;
    return fiNone;
}

// The sheet printed as the program prints it, the first page as a picture at dotsPerInch.
struct TPrintedSheet
{
    std::vector<TPageMark> Marks;
    // The pictures with their names (the names PrintSheet was given).
    std::vector<pagemarks::TPrintedPair> Pairs;
    QImage Picture;
    double Scale = 1; // picture pixels per page unit
    // The boxes of the item pictures, in the order they were drawn, in picture pixels.
    std::vector<QRect> Pictures() const
    {
        std::vector<QRect> boxes;
        for (const TPageMark& mark : Marks)
            if (mark.Kind == TPageMark::mkPicture)
                boxes.push_back(
                    QRectF(mark.Box.topLeft() * Scale, mark.Box.size() * Scale).toAlignedRect());
        return boxes;
    }
};

TPrintedSheet PrintSheet(TSemioSheet& sheet, const QStringList& names = {}, int dotsPerInch = 100)
{
    TPageDocument document;
    document.SetOrientation(sheet.GetOrientation());
    TSemioSheetOutput(sheet, false).Print(document);
    TPrintedSheet printed;
    if (document.PageCount() < 1)
        return printed;
    const TPageRecording& page = document.Page(0);
    printed.Marks = page.Marks();
    printed.Pairs = pagemarks::PrintedPairs(page, names);
    printed.Scale = double(dotsPerInch) / page.UnitsPerInch();
    const QSize size = (page.Size() * printed.Scale).toSize();
    printed.Picture = QImage(size, QImage::Format_RGB32);
    printed.Picture.fill(Qt::white);
    QPainter painter(&printed.Picture);
    page.Replay(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return printed;
}

// The editor's list as the user sees it, every thumbnail drawn.
QImage EditorPicture(TfrmSemioSheet& editor)
{
    QApplication::processEvents();
    EXPECT_TRUE(editor.Model().WaitForThumbnails(30000));
    QApplication::processEvents();
    auto* list = qobject_cast<TSemioSheetListView*>(&editor.ListView());
    list->clearSelection();
    return list->viewport()->grab().toImage();
}

// Where the editor draws the picture of the item at row, in its list's picture.
QRect EditorPictureBox(TfrmSemioSheet& editor, int row)
{
    auto* list = qobject_cast<TSemioSheetListView*>(&editor.ListView());
    return list->Delegate().PictureRect(list->visualRect(list->model()->index(row, 0)));
}

// One item of the pale semio.
struct TPaleItem
{
    QString Name;
    QString ExtraInfo;
    QString ExtraInfoEx;
    int Nr = TPaleSemios::Nr;
};

// Replaces the editor's items by the given ones, as the user's inserts would.
void PutItems(TfrmSemioSheet& editor, const std::vector<TPaleItem>& items)
{
    editor.ClearList();
    for (const TPaleItem& item : items)
        editor.AddSemio(
            item.Nr, item.Name, item.ExtraInfo, item.ExtraInfoEx, editor.SemioCount(), false);
    QApplication::processEvents();
}

// Settings > Current Semiosheet Settings from the menu, its Border page set as given and OK.
bool SetSheetBorder(TfrmSemioSheets& window, bool on, int width, TColor32 colour)
{
    int shown = 0;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        ++shown;
        auto* border = dialog.findChild<TFrameSettingsUserBorder*>();
        auto* use = dialog.findChild<QCheckBox*>(u"cbxBorderOnOff"_s);
        auto* widthBox = dialog.findChild<QSpinBox*>(u"edtBorderWidth"_s);
        if (!border || !use || !widthBox) {
            dialog.reject();
            return;
        }
        if (use->isChecked() != on)
            use->click();
        widthBox->setValue(width);
        border->SetBorderColor32(colour);
        border->SetBorderRound(0);
        dialog.accept();
    }));
    window.Action(C::SettingsSemiosheet)->trigger();
    QApplication::processEvents();
    return shown == 1;
}

} // namespace

// Settings > Current Semiosheet Settings > Border changes, in the open sheet editor at once, the
// frames the print changes: the items that follow the sheet's border take its colour, or lose
// their frame with Use Border off; an item with a border of its own keeps it in the editor as in
// print; a layout template that prints no item frames leaves every item of the editor without
// one. Each thumbnail shows the frame its printed picture shows, for pictures and text items.
TEST(MainWindowSheetEditorTest, TheEditorFramesEveryItemAsThePrintDoes)
{
    TRunningProgram program(TMode { "expert", {}, false, true });
    TfrmSemioSheets& window = *program.Window;
    const TPaleSemios semios;
    TfrmSemioSheet* editor = window.CurrentSheetEditor();
    ASSERT_NE(editor, nullptr);
    TSemioSheet& sheet = *editor->SemioSheet();
    sheet.SetColumnCount(3);
    sheet.SetRowCount(2);
    sheet.SetPrintSemioNames(pnNone);
    editor->SemioSheetToForm();

    // Each item's code: its border switch first; an own border in blue, 24 wide.
    QString own = SemioCodeDefault;
    QString ownEx;
    TSemioSheetItem::SemioSetBorderInfo(own, ownEx, 24, 0, psSolid, Color32FromRaw(0xFF0000FFu));
    QString ownOff = own;
    TSemioSheetItem::SemioTextSetBorder(ownOff, false);
    // Text items, which their own renderer frames, the same two ways.
    QString textFollows = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetText(textFollows, u"."_s);
    QString textOwn = own;
    TSemioSheetItem::SemioTextSetText(textOwn, u"."_s);
    const TColor32 red = Color32FromRaw(0xFFFF0000u);
    const TColor32 green = Color32FromRaw(0xFF00A000u);

    // A fixed template that prints no item frames.
    QString frameless;
    for (const auto& [name, layoutTemplate] : GetLayoutTemplates().TemplateList())
        if (layoutTemplate->IgnoreBorder() && frameless.isEmpty())
            frameless = layoutTemplate->Guid();
    ASSERT_FALSE(frameless.isEmpty());

    struct TCase
    {
        const char* Name;
        bool UseBorder;
        TColor32 Colour;
        QString Template;
        // What the print shows: for the item that follows the sheet, the one with its own
        // border, the one with its own border switched off.
        TFrameInk Follows, Own, OwnOff;
    };
    const TCase cases[] = {
        { "Use Border on, red", true, red, QString(), fiRed, fiBlue, fiNone },
        { "Use Border off", false, red, QString(), fiNone, fiBlue, fiNone },
        { "Use Border on again, green", true, green, QString(), fiOther, fiBlue, fiNone },
        { "a template without item frames", true, red, frameless, fiNone, fiNone, fiNone },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        sheet.SetLayoutTemplate(c.Template);
        PutItems(*editor,
            { { u"follows"_s, SemioCodeDefault, QString() }, { u"own"_s, own, ownEx },
                { u"own off"_s, ownOff, ownEx },
                { u"text follows"_s, textFollows, QString(), SEMIONR_TEXT },
                { u"text own"_s, textOwn, ownEx, SEMIONR_TEXT } });
        // The template as the editor's layout controls set it.
        editor->SemioSheetToForm();
        // The sheet's border first the other way, so that the dialog changes it.
        ASSERT_TRUE(SetSheetBorder(window, !c.UseBorder, 6, Color32FromRaw(0xFF808080u)));
        (void)EditorPicture(*editor);
        ASSERT_TRUE(SetSheetBorder(window, c.UseBorder, 16, c.Colour));
        const QImage shown = EditorPicture(*editor);
        const TPrintedSheet printed = PrintSheet(sheet);
        const std::vector<QRect> boxes = printed.Pictures();
        ASSERT_EQ(int(boxes.size()), 5);
        const TFrameInk expected[] = { c.Follows, c.Own, c.OwnOff, c.Follows, c.Own };
        const char* const names[] = { "follows", "own", "own off", "text follows", "text own" };
        for (int row = 0; row < 5; ++row) {
            SCOPED_TRACE(names[row]);
            const TFrameInk inPrint = FrameOf(printed.Picture, boxes[std::size_t(row)]);
            const TFrameInk inEditor = FrameOf(shown, EditorPictureBox(*editor, row));
            EXPECT_EQ(FrameInkName(inPrint), std::string(FrameInkName(expected[row])))
                << "in print";
            EXPECT_EQ(FrameInkName(inEditor), std::string(FrameInkName(inPrint)))
                << "the editor shows what the print does not";
        }
    }
    sheet.SetLayoutTemplate(QString());
}

namespace {

// Where a name stands by its picture.
enum TNamePlace
{
    npNone,
    npAbove,
    npBelow,
    npInside
};

const char* NamePlaceName(TNamePlace place)
{
    static const char* const names[] = { "no name", "above", "below", "inside" };
    return names[int(place)];
}

// Where the printed name of a picture stands.
TNamePlace PrintedNamePlace(const pagemarks::TPrintedPair& pair)
{
    if (pair.Lines == 0)
        return npNone;
    if (pair.Name.bottom() <= pair.Picture.top() + 1)
        return npAbove;
    if (pair.Name.top() >= pair.Picture.bottom() - 1)
        return npBelow;
    return pair.Picture.contains(pair.Name.center()) ? npInside : npNone;
}

// The rows of dark ink (letters) in a part of a picture.
int InkRows(const QImage& image, const QRect& part)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRect inside = part.intersected(rgb.rect());
    int rows = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(rgb.pixel(x, y)) < 110) {
                ++rows;
                break;
            }
    return rows;
}

// Where the editor draws the caption of the item at row: the side of its picture that holds
// letters.
TNamePlace EditorNamePlace(const QImage& shown, TfrmSemioSheet& editor, int row)
{
    auto* list = qobject_cast<TSemioSheetListView*>(&editor.ListView());
    const QRect cell = list->visualRect(list->model()->index(row, 0));
    const QRect picture = EditorPictureBox(editor, row);
    const int above
        = InkRows(shown, QRect(cell.left(), cell.top(), cell.width(), picture.top() - cell.top()));
    const int below = InkRows(shown,
        QRect(cell.left(), picture.bottom() + 1, cell.width(), cell.bottom() - picture.bottom()));
    const int inside = InkRows(shown, picture.adjusted(2, 2, -2, -2));
    if (above > 0 && below == 0 && inside == 0)
        return npAbove;
    if (below > 0 && above == 0 && inside == 0)
        return npBelow;
    if (inside > 0 && above == 0 && below == 0)
        return npInside;
    if (above == 0 && below == 0 && inside == 0)
        return npNone;
    ADD_FAILURE() << "letters above, below and inside the picture: " << above << ", " << below
                  << ", " << inside;
    return npNone;
}

} // namespace

// The names' place chosen in the open sheet editor moves its captions at once where the print
// puts the names: above or below the pictures, inside them at their top or bottom, or nowhere,
// on a grid of 4 x 3 and of 1 x 1, with names of one and of several words. Each caption stands
// on the side of its picture the printed name does.
TEST(MainWindowSheetEditorTest, TheEditorShowsTheNamesWhereThePrintPutsThem)
{
    TRunningProgram program(TMode { "expert", {}, false, true });
    TfrmSemioSheets& window = *program.Window;
    const TPaleSemios semios;
    TfrmSemioSheet* editor = window.CurrentSheetEditor();
    ASSERT_NE(editor, nullptr);
    TSemioSheet& sheet = *editor->SemioSheet();
    auto* names = editor->findChild<QComboBox*>(u"cmbPrintSemioNames"_s);
    ASSERT_NE(names, nullptr);
    // Without frames, so that letters are the only dark ink.
    const QString unframed = SemioCodeUserPicture;
    const QStringList itemNames
        = { u"apple"_s, u"book and pencil case"_s, u"dog"_s, u"Wednesday swimming"_s };

    const std::pair<int, int> grids[] = { { 4, 3 }, { 1, 1 } };
    const std::pair<TPrintSemioNames, TNamePlace> places[] = {
        { pnBelowSymbol, npBelow },
        { pnAboveSymbol, npAbove },
        { pnNone, npNone },
        { pnInSymbolTop, npInside },
        { pnInSymbolBottom, npInside },
        { pnInBorderTop, npInside },
        { pnInBorderBottom, npInside },
        { pnBelowSymbol, npBelow },
    };
    for (const auto& [columns, rows] : grids) {
        SCOPED_TRACE(testing::Message() << columns << " x " << rows);
        sheet.SetColumnCount(columns);
        sheet.SetRowCount(rows);
        editor->SemioSheetToForm();
        std::vector<TPaleItem> items;
        for (const QString& name : itemNames)
            items.push_back({ name, unframed, QString() });
        PutItems(*editor, items);
        const int onFirstPage = std::min(int(itemNames.size()), columns * rows);
        for (const auto& [place, expected] : places) {
            SCOPED_TRACE(
                testing::Message() << "names " << names->itemText(int(place)).toStdString());
            // Chosen in the editor's names box, as the user does.
            names->setCurrentIndex(int(place));
            Q_EMIT names->activated(int(place));
            ASSERT_EQ(sheet.PrintSemioNames(), place);
            const QImage shown = EditorPicture(*editor);
            const TPrintedSheet printed = PrintSheet(sheet, itemNames);
            const std::vector<pagemarks::TPrintedPair>& pairs = printed.Pairs;
            ASSERT_GE(int(pairs.size()), onFirstPage);
            for (int row = 0; row < onFirstPage; ++row) {
                SCOPED_TRACE(itemNames[row].toStdString());
                const TNamePlace inPrint = PrintedNamePlace(pairs[std::size_t(row)]);
                EXPECT_EQ(std::string(NamePlaceName(inPrint)), NamePlaceName(expected))
                    << "in print";
                EXPECT_EQ(std::string(NamePlaceName(EditorNamePlace(shown, *editor, row))),
                    NamePlaceName(inPrint))
                    << "the editor's caption is not where the print puts the name";
            }
        }
    }
}

namespace {

// The pixels of a part of a picture near a colour (each channel within 60).
int PixelsNear(const QImage& image, const QRect& part, const QColor& colour)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRect inside = part.intersected(rgb.rect());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = rgb.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 60 && std::abs(c.green() - colour.green()) < 60
                && std::abs(c.blue() - colour.blue()) < 60)
                ++count;
        }
    return count;
}

// The pixels of a part of a picture in the hue of a pure ink (red, green or blue): its channel
// stands clearly above the other two, as it does also where letters blend into the page.
int PixelsOfHue(const QImage& image, const QRect& part, const QColor& ink)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRect inside = part.intersected(rgb.rect());
    auto channels = [](const QColor& c) {
        return std::array<int, 3> { c.red(), c.green(), c.blue() };
    };
    const std::array<int, 3> wanted = channels(ink);
    const auto strongest
        = std::size_t(std::max_element(wanted.begin(), wanted.end()) - wanted.begin());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const std::array<int, 3> c = channels(rgb.pixelColor(x, y));
            bool clear = true;
            for (std::size_t k = 0; k < 3; ++k)
                if (k != strongest && c[strongest] - c[k] < 50)
                    clear = false;
            count += clear;
        }
    return count;
}

// Settings > Current Semiosheet Settings from the menu with the names' font and the page colour
// set on its Fonts and Common pages, and OK.
bool SetSheetNameFontAndPage(TfrmSemioSheets& window, const TFontData& font, TColor32 page)
{
    int shown = 0;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        ++shown;
        auto* fonts = dialog.findChild<TFrameSettingsUserFonts*>();
        auto* common = dialog.findChild<TFrameSettingsSemiosheetCommon*>();
        if (!fonts || !common) {
            dialog.reject();
            return;
        }
        fonts->SetFont(TFrameSettingsUserFonts::fkSemioName, font);
        common->SetPageColor(page);
        dialog.accept();
    }));
    window.Action(C::SettingsSemiosheet)->trigger();
    QApplication::processEvents();
    return shown == 1;
}

} // namespace

// The names' font and the page colour set in Settings > Current Semiosheet Settings show in the
// open sheet editor at once, as the print shows them: the captions in the names' colour, larger
// for a larger name size, on the page's colour.
TEST(MainWindowSheetEditorTest, TheEditorShowsTheNamesFontAndThePageColourAtOnce)
{
    TRunningProgram program(TMode { "expert", {}, false, true });
    TfrmSemioSheets& window = *program.Window;
    const TPaleSemios semios;
    TfrmSemioSheet* editor = window.CurrentSheetEditor();
    ASSERT_NE(editor, nullptr);
    TSemioSheet& sheet = *editor->SemioSheet();
    sheet.SetColumnCount(4);
    sheet.SetRowCount(3);
    sheet.SetPrintSemioNames(pnBelowSymbol);
    editor->SemioSheetToForm();
    PutItems(*editor, { { u"apple"_s, SemioCodeUserPicture, QString() } });
    auto* list = qobject_cast<TSemioSheetListView*>(&editor->ListView());
    const QRect cell = list->visualRect(list->model()->index(0, 0));

    struct TCase
    {
        const char* Name;
        int Colour; // the font's TColor, $00BBGGRR
        QColor Ink;
        int Size;
        TColor32 Page;
        QColor PageInk;
    };
    const TCase cases[] = {
        { "red names at 12 pt on yellow", 0x0000FF, QColor(255, 0, 0), 12,
            Color32FromRaw(0xFFFFFF80u), QColor(255, 255, 128) },
        { "blue names at 28 pt on green", 0xFF0000, QColor(0, 0, 255), 28,
            Color32FromRaw(0xFF80FF80u), QColor(128, 255, 128) },
    };
    int smallHeight = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFontData font = sheet.PrintSemioNameFont();
        font.Color = c.Colour;
        font.Size = c.Size;
        ASSERT_TRUE(SetSheetNameFontAndPage(window, font, c.Page));
        ASSERT_EQ(sheet.PrintSemioNameFont().Color, c.Colour);
        const QImage shown = EditorPicture(*editor);
        const QRect picture = EditorPictureBox(*editor, 0);
        const QRect caption(
            cell.left(), picture.bottom() + 1, cell.width(), cell.bottom() - picture.bottom());
        EXPECT_GT(PixelsOfHue(shown, caption, c.Ink), 10)
            << "the caption is not in the names' colour";
        // The page's colour round the picture, as on paper.
        const QRect gap(cell.left(), cell.top(), std::max(1, picture.left() - cell.left() - 1),
            picture.height());
        EXPECT_GT(PixelsNear(shown, gap, c.PageInk), gap.width() * gap.height() / 2)
            << "the list does not show the page's colour";
        const int height = pagepixels::InkHeight(shown, caption);
        if (smallHeight == 0)
            smallHeight = height;
        else
            EXPECT_GT(height, smallHeight) << "a larger name size shows no larger caption";

        // The print, for the same sheet: the name in its colour on the page's.
        const TPrintedSheet printed = PrintSheet(sheet, { u"apple"_s });
        ASSERT_EQ(int(printed.Pairs.size()), 1);
        const QRect name = QRectF(printed.Pairs[0].Name.topLeft() * printed.Scale,
            printed.Pairs[0].Name.size() * printed.Scale)
                               .toAlignedRect();
        EXPECT_GT(PixelsOfHue(printed.Picture, name, c.Ink), 10);
        EXPECT_GT(PixelsNear(printed.Picture, QRect(0, 0, 20, 20), c.PageInk), 300);
    }
}

namespace {

// Every sheet row of the main window's list, with its groups expanded.
QModelIndexList SheetRows(QTreeView& tree)
{
    QModelIndexList rows;
    tree.expandAll();
    QApplication::processEvents();
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < tree.model()->rowCount(parent); ++row) {
            const QModelIndex index = tree.model()->index(row, 0, parent);
            if (tree.model()->rowCount(index) == 0)
                rows.append(index);
            walk(index);
        }
    };
    walk(QModelIndex());
    return rows;
}

} // namespace

// On a server database the server stops while the user works: a click on each sheet of the
// list, a double click that opens one, Save, the arrow keys in the list and Exit. The user hears
// of it once, in one message that says what still works; the status line shows it; Exit offers
// to keep the unsaved changes, which stay in their editor. The server comes back: the next Save
// stores the changes at once, and the status line shows the database again.
TEST(MainWindowConnectionTest, ALostServerIsToldOnceAndSavingWorksAgainWhenItAnswers)
{
    std::optional<dbtest::TRestartableServer> server = dbtest::TRestartableServer::Find();
    if (!server) {
        if (dbtest::ServerRequired())
            FAIL() << "the restartable Firebird test server is not running ("
                   << dbtest::ServerEnvFile().toStdString() << ")";
        GTEST_SKIP() << "no Firebird test server; run scripts/test-services/firebird-start.sh";
    }
    bool stopped = false;
    const auto startAgain = qScopeGuard([&] {
        if (stopped)
            server->Start();
    });
    TRunningProgram program(TMode { "beginner", {}, false, false }, {}, nullptr,
        server->NewDatabase(u"lost-connection.fdb"_s));
    TfrmSemioSheets& window = *program.Window;
    // The back-off runs on this clock: no attempt comes due unless the test moves it on.
    auto now = std::chrono::steady_clock::now();
    GetDB_Interface().ConnectionState().SetClock([&now] { return now; });

    // A second stored sheet, closed.
    TSemioSheet* second = window.Controller()->CreateNewSemioSheetForm();
    ASSERT_NE(second, nullptr);
    second->Save(false);
    const TGuoidString secondID = second->ID();
    window.CurrentChild()->close();
    QApplication::processEvents();
    program.OpenEditor();
    TSheetBase* edited = window.Controller()->List().FindSheet(program.SheetID);
    ASSERT_NE(edited, nullptr);
    ASSERT_TRUE(edited->Changed());
    const int items = window.CurrentSheetEditor()->SemioCount();

    QStringList seen;
    const QMap<QString, QString> answers {
        { u"Ordanix cannot reach the database, so the changed semiosheet(s) cannot be saved now. "
          "Do you want to keep Ordanix open with your changes, to save them when the database "
          "answers again?"_s,
            u"Yes"_s },
    };
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        seen.append(MessageBoxSeen(dialog));
        QStringList asked;
        AnswerQuestion(dialog, answers, asked);
        if (dialog.isVisible())
            dialog.reject();
    }));

    server->Stop();
    stopped = true;

    auto* tree = window.SheetList()->findChild<QTreeView*>(u"vtSheets"_s);
    ASSERT_NE(tree, nullptr);
    const QModelIndexList rows = SheetRows(*tree);
    ASSERT_GE(rows.size(), 2);
    for (int round = 0; round < 3; ++round)
        for (const QModelIndex& row : rows) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(row).center());
            QTest::keyClick(tree, Qt::Key_Down);
            QTest::keyClick(tree, Qt::Key_Up);
            RunQueuedEvents();
        }
    for (const QModelIndex& row : rows) {
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(row).center());
        RunQueuedEvents();
    }
    program.OpenEditor();
    ClickMenuCommand(window, window.Action(C::FileSave));
    RunQueuedEvents();
    window.CheckConnection();
    EXPECT_TRUE(window.StatusPanel(1)->text().contains(
        u"The database cannot be reached; Ordanix tries again."_s))
        << window.StatusPanel(1)->text().toStdString();
    ClickMenuCommand(window, window.Action(C::FileExit));
    RunQueuedEvents();

    ASSERT_EQ(seen.size(), 2) << seen.join(u"\n"_s).toStdString();
    EXPECT_TRUE(seen[0].contains(u"Connection with the database was lost!"_s))
        << seen[0].toStdString();
    EXPECT_TRUE(seen[0].contains(LostConnectionAdvice())) << seen[0].toStdString();
    EXPECT_TRUE(seen[1].contains(answers.firstKey())) << seen[1].toStdString();
    // Nothing is lost: the program runs on with the change in its editor.
    EXPECT_TRUE(window.isVisible());
    edited = window.Controller()->List().FindSheet(program.SheetID);
    ASSERT_NE(edited, nullptr);
    EXPECT_TRUE(edited->Changed());

    server->Start();
    stopped = false;
    // The user saves as soon as the server is back: it works at once, with no box.
    program.OpenEditor();
    ASSERT_NE(window.CurrentSheetEditor(), nullptr);
    ASSERT_EQ(window.CurrentSheetEditor()->SemioSheet(), edited);
    ClickMenuCommand(window, window.Action(C::FileSave));
    RunQueuedEvents();
    EXPECT_FALSE(edited->Changed());
    EXPECT_EQ(seen.size(), 2) << seen.join(u"\n"_s).toStdString();
    window.CheckConnection();
    EXPECT_FALSE(window.StatusPanel(1)->text().contains(u"cannot be reached"_s))
        << window.StatusPanel(1)->text().toStdString();

    // What was saved is in the database, as another program reads it.
    TDB_Interface other(GetDB_Interface().ConnectionInfo());
    const std::unique_ptr<TSemioSheet> stored = TSemioSheetDBStore(other).GetById(program.SheetID);
    ASSERT_NE(stored, nullptr);
    auto* editedSheet = dynamic_cast<TSemioSheet*>(edited);
    ASSERT_NE(editedSheet, nullptr);
    EXPECT_EQ(stored->SemioSheetItemCount(), editedSheet->SemioSheetItemCount());
    EXPECT_EQ(editedSheet->SemioSheetItemCount(), items);
    EXPECT_NE(window.Controller()->List().FindSheet(secondID), nullptr);
}
