#include "source/app/ui/UStartupUI.h"

#include "source/app/UHandOverQueue.h"
#include "source/app/UParamImports.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/package/USemioExportImport.h"
#include "source/sheets/package/USheetImport.h"
#include "source/db/UDB_Interface.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/ui/UDatabaseStartupUI.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "platform/base/UException.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "tests/db/SettingsTestSupport.h"
#include "tests/db/DBTestSupport.h"
#include "source/app/ui/USettingsCommands.h"
#include "source/db/UDBConnectionFile.h"
#include "source/db/UDatabase.h"
#include "source/db/USettings.h"
#include "tests/sheets/SheetTestSupport.h"
#include "source/creator/USemioPage.h"
#include "source/db/UDB_Storage.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/sheets/USemioSheetDBStore.h"
#include "source/sheets/USheetList.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/ULayoutTemplates.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

const QString Sender = QStringLiteral(ORDANIX_BINARY_DIR "/tests/ordanix_single_instance_sender");

// The texts and buttons of the message dialogs shown while it lives.
class TShownMessages
{
public:
    struct Message
    {
        QString Text;
        QStringList Buttons;
    };
    QList<Message> Shown;

    TShownMessages()
        : FRunner(ScriptedDialogRunner([this](QDialog& dialog) {
            Message m;
            if (auto* form = qobject_cast<TMessageForm*>(&dialog))
                m.Text = form->CopyText();
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                m.Buttons.append(button->objectName());
            Shown.append(m);
        }))
    { }

private:
    TScopedDialogRunner FRunner;
};

} // namespace

TEST(StartupMessengerTest, APrinterNoticeIsDismissedWithOK)
{
    InstallDatabaseStartupUI();
    TShownMessages messages;
    TStartupMessenger messenger;
    messenger.ShowNotice(QStringLiteral("There is currently no printer installed."));
    ASSERT_EQ(messages.Shown.size(), 1);
    EXPECT_TRUE(messages.Shown[0].Text.contains(
        QStringLiteral("There is currently no printer installed.")));
    EXPECT_EQ(messages.Shown[0].Buttons, QStringList { QStringLiteral("OK") });

    messenger.ShowInstallationError(
        QStringLiteral("Error in installation, no \"/x/png\" folder found."));
    ASSERT_EQ(messages.Shown.size(), 2);
    EXPECT_TRUE(messages.Shown[1].Text.contains(QStringLiteral("no \"/x/png\" folder found.")));

    messenger.ShowDatabaseError(QStringLiteral("Unable to connect with the database. Error:"),
        Exception(QStringLiteral("locked")));
    ASSERT_GE(messages.Shown.size(), 3);
    EXPECT_TRUE(messages.Shown[2].Text.contains(
        QStringLiteral("Unable to connect with the database. Error:")));
}

// A runtime folder of this test's own, inherited by the processes it starts.
class TRuntimeFolder
{
public:
    TRuntimeFolder()
        : FOld(qgetenv("XDG_RUNTIME_DIR"))
    {
        QFile::setPermissions(FDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(FDir.path()));
    }
    ~TRuntimeFolder() { qputenv("XDG_RUNTIME_DIR", FOld); }
    TRuntimeFolder(const TRuntimeFolder&) = delete;
    TRuntimeFolder& operator=(const TRuntimeFolder&) = delete;

    [[nodiscard]] bool IsValid() const { return FDir.isValid(); }
    [[nodiscard]] QString Path() const { return FDir.path(); }
    [[nodiscard]] QString FilePath(const QString& name) const { return FDir.filePath(name); }

private:
    QTemporaryDir FDir;
    QByteArray FOld;
};

// Keeps this thread's event loop going until Done holds or 30 seconds have passed.
template <typename TDone> void RunEventsUntil(TDone done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
}

// The channel between two starts: the second process asks the first to come to the front and
// hands over its file, which waits in the queue; the second process then ends.
TEST(SingleInstanceGuardTest, ASecondStartHandsItsFilesToTheFirst)
{
    TRuntimeFolder runtime;
    ASSERT_TRUE(runtime.IsValid());
    const QString file = runtime.FilePath(QStringLiteral("sheets.oxzip"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    const QString name = QStringLiteral("OrdanixStartupTest");
    TSingleInstanceGuard guard;
    THandOverQueue queue;
    int restores = 0;
    QObject::connect(&queue, &THandOverQueue::RestoreRequested, [&] { ++restores; });
    ASSERT_EQ(guard.TakeLock(name), TInstanceLock::Taken);
    guard.Listen(name, queue);

    QProcess second;
    second.start(Sender, { name, file, QStringLiteral("-multi") });
    ASSERT_TRUE(second.waitForStarted(10000));
    RunEventsUntil([&] { return second.waitForFinished(5) && !queue.PendingFiles().isEmpty(); });
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(queue.PendingFiles(), QStringList { file });
}

// A package of one sheet, "Morning", to hand over, and the titles of the sheets an import adds
// to the list.
struct THandedOverImport
{
    THandedOverImport()
    {
        sheettest::ResetServices();
        SemioSheetServices().PhotoDir = [this]() -> QString { return Runtime.Path() + u'/'; };
        SheetServices().AddSheet
            = [this](std::unique_ptr<TSheetBase> sheet) { Added.append(sheet->Title()); };
        if (!Runtime.IsValid())
            return;
        TSemioExportImport writer(Runtime.Path());
        TSemioSheet sheet;
        sheet.SetTitle(QStringLiteral("Morning"));
        writer.Add(sheet);
        writer.Save(Package, false);
    }
    ~THandedOverImport() { sheettest::ResetServices(); }
    THandedOverImport(const THandedOverImport&) = delete;
    THandedOverImport& operator=(const THandedOverImport&) = delete;

    TRuntimeFolder Runtime;
    QString Package = Runtime.FilePath(QStringLiteral("Morning.oxzip"));
    QStringList Added;
};

// The running program shows the import dialog for a handed-over package while the second
// start has long ended: the second start was answered at once, and the package is imported
// once the user presses OK.
TEST(SingleInstanceGuardTest, AHandedOverPackageIsImportedAfterTheImportDialog)
{
    THandedOverImport import;
    ASSERT_TRUE(import.Runtime.IsValid());
    const QString& file = import.Package;
    const QStringList& added = import.Added;

    const QString name = QStringLiteral("OrdanixImportDialog");
    TSingleInstanceGuard guard;
    THandOverQueue queue;
    ASSERT_EQ(guard.TakeLock(name), TInstanceLock::Taken);
    guard.Listen(name, queue);
    QProcess second;
    TSheetImportChooser chooser(
        [&](const QList<TSheetBase*>& sheets, QList<TSheetBase*>& checked, bool&) {
            QDialog dialog;
            dialog.setWindowTitle(QStringLiteral("Semio Import"));
            QObject::connect(&second, &QProcess::finished, &dialog, &QDialog::accept);
            // The user presses OK once the second start has ended.
            if (second.state() != QProcess::NotRunning && dialog.exec() != QDialog::Accepted)
                return false;
            checked = sheets;
            return true;
        });
    TParamImportHooks hooks;
    hooks.Chooser = [&] { return &chooser; };
    const TParamImports imports(queue, std::move(hooks));

    second.start(Sender, { name, file });
    ASSERT_TRUE(second.waitForStarted(10000));
    RunEventsUntil([&] { return !added.isEmpty(); });
    // Whatever the closed connection left for the event loop runs now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(second.state(), QProcess::NotRunning);
    EXPECT_EQ(second.exitCode(), 0) << "the second start was left without an answer";
    EXPECT_EQ(added, QStringList { QStringLiteral("Morning") });
}

// A second start hands over files the program does not open: the running program names each in
// a message box with the reason, and still imports the package among them.
TEST(SingleInstanceGuardTest, AHandedOverFileThatCannotBeOpenedIsNamedInAMessage)
{
    InstallDatabaseStartupUI();
    THandedOverImport import;
    TRuntimeFolder& runtime = import.Runtime;
    ASSERT_TRUE(runtime.IsValid());
    const QString& package = import.Package;
    const QStringList& added = import.Added;
    const QString text = runtime.FilePath(QStringLiteral("notes.txt"));
    const QString picture = runtime.FilePath(QStringLiteral("cat.png"));
    for (const QString& file : { text, picture }) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not for Ordanix");
    }
    const QString missing = runtime.FilePath(QStringLiteral("gone.oxzip"));

    const QString name = QStringLiteral("OrdanixCannotOpen");
    TSingleInstanceGuard guard;
    THandOverQueue queue;
    ASSERT_EQ(guard.TakeLock(name), TInstanceLock::Taken);
    guard.Listen(name, queue);
    TSheetImportChooser chooser(
        [](const QList<TSheetBase*>& sheets, QList<TSheetBase*>& checked, bool&) {
            checked = sheets;
            return true;
        });
    const TParamImports imports(queue, ProgramParamImportHooks([&] { return &chooser; }, nullptr));
    TShownMessages messages;

    QProcess second;
    second.start(Sender, { name, text, picture, missing, package });
    ASSERT_TRUE(second.waitForStarted(10000));
    RunEventsUntil([&] { return second.waitForFinished(5) && !added.isEmpty(); });
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    // The three come one after the other: one message names them all, with their reasons.
    ASSERT_EQ(messages.Shown.size(), 1);
    const QString& shown = messages.Shown[0].Text;
    EXPECT_TRUE(shown.contains(QStringLiteral("cannot open 3 of the files")))
        << shown.toStdString();
    for (const QString& file : { text, picture, missing })
        EXPECT_TRUE(shown.contains(u'"' + file + u'"')) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("no such file")));
    EXPECT_EQ(messages.Shown[0].Buttons, QStringList { QStringLiteral("OK") });
    EXPECT_EQ(added, QStringList { QStringLiteral("Morning") });
}

// A second start during the login hands its files to a program that has no import yet: they
// wait, and come, in the order they came, as soon as the import exists after the login, without
// waiting for another file to arrive.
TEST(SingleInstanceGuardTest, FilesHandedOverDuringTheLoginAreImportedAfterIt)
{
    InstallDatabaseStartupUI();
    THandedOverImport import;
    TRuntimeFolder& runtime = import.Runtime;
    ASSERT_TRUE(runtime.IsValid());
    const QString text = runtime.FilePath(QStringLiteral("notes.txt"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString name = QStringLiteral("OrdanixDuringLogin");
    TSingleInstanceGuard guard;
    THandOverQueue queue;
    ASSERT_EQ(guard.TakeLock(name), TInstanceLock::Taken);
    guard.Listen(name, queue);

    // The login is open: a second start hands over a package and a text file.
    QProcess second;
    second.start(Sender, { name, import.Package, text });
    ASSERT_TRUE(second.waitForStarted(10000));
    RunEventsUntil([&] { return second.waitForFinished(5) && queue.PendingFiles().size() == 2; });
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    // After the login: the import is made, and the main window shows.
    QStringList seen;
    TSheetImportChooser chooser(
        [&](const QList<TSheetBase*>& sheets, QList<TSheetBase*>& checked, bool&) {
            seen.append(QStringLiteral("chooser"));
            checked = sheets;
            return true;
        });
    TShownMessages messages;
    const TParamImports imports(queue, ProgramParamImportHooks([&] { return &chooser; }, nullptr));
    EXPECT_TRUE(seen.isEmpty()) << "nothing comes before the window has shown";
    RunEventsUntil([&] { return !messages.Shown.isEmpty(); });
    EXPECT_EQ(seen, QStringList { QStringLiteral("chooser") });
    EXPECT_EQ(import.Added, QStringList { QStringLiteral("Morning") });
    ASSERT_EQ(messages.Shown.size(), 1);
    EXPECT_TRUE(messages.Shown[0].Text.contains(u'"' + text + u'"'))
        << messages.Shown[0].Text.toStdString();
    EXPECT_TRUE(queue.PendingFiles().isEmpty());
}

// The status bar and the command rules read the logged-in user, the database and the settings.
TEST(ProgramViewTest, StatusAndRulesComeFromTheRunningProgram)
{
    settingstest::TSettingsDatabase database;
    TDB_Interface::SetConnectionInfoTypeNames();
    TOXUserInfo& user = database.AddUser(QStringLiteral("AB"));
    user.SetRights(TUserRights { urOrdanixComShare });
    database.Login(user);

    const TStatusTexts status = ProgramStatusTexts();
    EXPECT_EQ(status.User, QStringLiteral("User: AB"));
    EXPECT_TRUE(status.Database.endsWith(
        QStringLiteral(" (") + database.DB().ConnectionInfo().DatabaseName + u')'))
        << status.Database.toStdString();
    // No version check has run yet: no mark.
    EXPECT_FALSE(status.Version.contains(u'*')) << status.Version.toStdString();

    const TMainCommandContext context = ProgramCommandContext();
    EXPECT_FALSE(context.Administrator);
    EXPECT_TRUE(context.Handled.none()) << "the window adds what has a handler";
    EXPECT_TRUE(context.Rights.Contains(urOrdanixComShare));
    EXPECT_FALSE(context.Rights.Contains(urOrdanixComDelete));
    database.Logout();
}

// The status bar names the database the connection opens, not the text stored beside its kind
// (an embedded connection in the documents or program folder ignores that text).
TEST(ProgramViewTest, TheStatusBarNamesTheDatabaseInUse)
{
    TDB_Interface::SetConnectionInfoTypeNames();
    struct TCase
    {
        TOXConnectionType Type;
        QString Stored;
        QString Shown;
    };
    const QString stale = QStringLiteral("data/OrdanixDatabase.fdb");
    const TCase cases[] = {
        { ctEmbeddedMyDocuments, stale, TDB_Interface::GetEmbeddedMyDocumentsLocation() },
        { ctEmbeddedProgramDir, stale, TDB_Interface::GetEmbeddedProgramDirDataLocation() },
        { ctEmbeddedCustom, QStringLiteral("/srv/school.fdb"), QStringLiteral("/srv/school.fdb") },
        { ctNetwork, QStringLiteral("Ordanix"), QStringLiteral("server:Ordanix") },
    };
    for (const TCase& c : cases) {
        TOXConnectionInfo info;
        info.ConnectionType = c.Type;
        info.HostName = QStringLiteral("server");
        info.PortNumber = 3050;
        info.DatabaseName = c.Stored;
        const QString text = DatabaseStatusText(info);
        EXPECT_TRUE(text.endsWith(QStringLiteral(" (") + c.Shown + u')')) << text.toStdString();
    }
}

// Configure Database writes the chosen connection into the connection file, readable by its
// owner only, for the next start; the running connection stays as it is.
TEST(ConfigureDatabaseTest, TheChoiceGoesIntoTheConnectionFileForTheNextStart)
{
    using namespace Qt::StringLiterals;
    settingstest::TSettingsDatabase database;
    TDB_Interface::SetConnectionInfoTypeNames();
    dbtest::TTempDatabase other;
    const TOXConnectionInfo running = GetDB_Interface().ConnectionInfo();
    ResetConnectionIniFileName();
    const QString file = GetConnectionIniFileName();
    QFile::remove(file);

    int messages = 0;
    bool cancel = true;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        if (auto* name = dialog.findChild<QLineEdit*>(u"edtDatabaseName"_s)) {
            if (cancel) {
                dialog.findChild<QPushButton*>(u"btnCancel"_s)->click();
                return;
            }
            name->setText(other.ConnectionInfo().DatabaseName);
            dialog.findChild<QPushButton*>(u"btnOK"_s)->click();
            return;
        }
        ++messages;
        dialog.findChild<QPushButton*>(u"OK"_s)->click();
    }));
    ConfigureDatabase();
    EXPECT_EQ(messages, 1) << "the warning only";
    EXPECT_FALSE(QFileInfo::exists(file)) << "cancelled: nothing written";

    cancel = false;
    ConfigureDatabase();
    EXPECT_EQ(messages, 3) << "the warning and that a restart is needed";
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const TOXConnectionInfo stored = ReadConnectionInfoIni(file, running);
    EXPECT_EQ(stored.DatabaseName, other.ConnectionInfo().DatabaseName);
    EXPECT_EQ(GetDB_Interface().ConnectionInfo(), running) << "the running connection stays";
}

// The page templates the program stores (the installed page layouts) are found by the layout
// lists, so that sheets, the converter and the bingo cards can use them.
TEST(LayoutTemplateStorageTest, StoredPageTemplatesJoinTheDynamicList)
{
    dbtest::TTempDatabase temp;
    TSemioSheetDBStore store(temp.DB(), SemioPageFactory());
    TSemioPage page;
    page.SetID(TGuoidFactory::NewGuoidString());
    page.SetTitle(QStringLiteral("Bingo 3 x 3"));
    page.SetUSERID(RootGuoid);
    page.SetTemplateVersion(1);
    page.SetFullLoad(true);
    ASSERT_TRUE(store.Add(page));
    // The listed pages read the rest of themselves from this store, whatever ran before.
    SheetServices().Store = &store;
    const auto noStore = qScopeGuard([] { SheetServices().Store = nullptr; });

    const std::shared_ptr<TDB_Storage> storage = LayoutTemplateStorage(temp.DB());
    TLayoutTemplates list;
    list.FillDynamic(GetLayoutTemplates(), storage.get());
    const int index = list.IndexOf(page.ID());
    ASSERT_GE(index, 0);
    auto* layout = dynamic_cast<TLayoutTemplatePage*>(&list.GetTemplate(index));
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(layout->SemioPage(), nullptr);
    EXPECT_EQ(layout->SemioPage()->Sheet().Title(), QStringLiteral("Bingo 3 x 3"));
    FreeLayoutTemplateLists();
}

// A start that imports the older version's data stores the layout templates of its
// LayoutTemplates.txt in the database beside the built-in ones; any other start leaves the
// file alone.
TEST(LayoutTemplateStorageTest, AnOlderVersionImportStoresTheTemplatesOfItsFile)
{
    // One template of two places, as the older version wrote its file.
    const QByteArray file = R"([{"Guid":"1D2E3F40-0000-4000-8000-0000000000E1",
        "DisplayName":"Our two cards","Description":"","MoreInfo":"","Original":false,
        "Units":"tuMM","Columns":2,"Rows":1,"Orientation":"poLandscape","MargeX":10,"MargeY":10,
        "SemioNamesInSymbolSpace":false,"IgnoreBorder":false,
        "CopyrightText":{"Left":"0","Top":"180","Height":"3","Alignment":"taLeftJustify","Angle":0},
        "TitleText":{"Left":"0","Top":"0","Height":"8","Alignment":"taLeftJustify","Angle":0},
        "Symbols":[
          {"symbolRect":{"Left":"10","Top":"10","Width":"50","Height":"50"},
           "textRect":{"Left":"10","Top":"62","Width":"50","Height":"6"}},
          {"symbolRect":{"Left":"70","Top":"10","Width":"50","Height":"50"},
           "textRect":{"Left":"70","Top":"62","Width":"50","Height":"6"}}],
        "Frames":[]}])";
    const QString id = QStringLiteral("1D2E3F40-0000-4000-8000-0000000000E1");
    for (const bool importing : { true, false }) {
        SCOPED_TRACE(importing ? "importing" : "a later start");
        settingstest::TSettingsDatabase database;
        const QString path = SettingsInstance().GetLayoutTemplatesFile();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        SetMustImportOlderVersion(importing);
        const auto reset = qScopeGuard([] {
            SetMustImportOlderVersion(false);
            FreeLayoutTemplateLists();
            LayoutTemplateListServices() = {};
            sheettest::ResetServices();
        });
        InstallProgramSheetServices();

        const std::shared_ptr<TDB_Storage> storage = LayoutTemplateStorage(GetDB_Interface());
        TLayoutTemplates stored;
        stored.Load(*storage);
        const int index = stored.IndexOf(id);
        EXPECT_EQ(index >= 0, importing);
        if (index >= 0) {
            EXPECT_EQ(stored.GetTemplate(index).DisplayName(), QStringLiteral("Our two cards"));
        }
        EXPECT_EQ(GetLayoutTemplates().IndexOf(id) >= 0, importing);
    }
}
