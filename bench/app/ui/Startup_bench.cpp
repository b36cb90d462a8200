// The start to the main window with a symbol library of 60,000 semios named in nine languages:
// the database opened to ready, the library started (its list and the nine name catalogues,
// the categories, the title order, the custom semios) and the main window shown. Beside it
// the floor: a bare attach of the same Firebird database and a plain Qt main window shown.
// Both are measured in processes of their own (this program started again with --run=), as a
// start is the first time a process reads those files and touches that memory.
//
// After the start, the semio browser's first opening (target under 100 ms): from the command to
// its first page of results shown, once the work the start leaves to a worker has been handed
// over, and without it (the browser opened before that work is done). Beside it the browser
// opened a second time in the same process, and the first search for a name with and without
// the worker's search texts.

#include "platform/db/FbDatabase.h"
#include "platform/i18n/Gettext.h"
#include "source/app/ui/UfrmSemioSheets.h"
#include "source/db/UDBConnectionFile.h"
#include "source/db/UDatabase.h"
#include "source/db/ULocalSettings.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/USettings.h"
#include "source/foundation/threads/USyncQueue.h"
#include "source/foundation/UTextFiles.h"
#include "source/symbols/USemioCatalogueStartup.h"
#include "source/symbols/USemios.h"
#include "source/symbols/ui/UfrmSemioList.h"
#include "bench/support/BenchTimes.h"
#include "tests/symbols/SemioFixtures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace {

constexpr int CatalogueSize = 60000;
const char* const Languages[] = { "en", "nl", "de", "fr", "es", "he", "ar", "pt", "it" };

// The program folders of the runs, below one folder the parent makes.
struct TFolders
{
    QString Root;
    [[nodiscard]] QString Library() const { return Root + QStringLiteral("/library"); }
    [[nodiscard]] QString Database() const { return Root + QStringLiteral("/store/ordanix.fdb"); }
    // The program's own folders (its connection file among them), the same for every start.
    [[nodiscard]] TProgramEnvironment Environment() const
    {
        TProgramEnvironment env;
        env.ProgramDir = Root + QStringLiteral("/prog/");
        env.AppDataDir = Root + QStringLiteral("/appdata/");
        env.DocumentsDir = Root + QStringLiteral("/docs/");
        env.ExeBaseName = QStringLiteral("ordanix");
        return env;
    }
};

TFolders& Folders()
{
    static TFolders folders;
    return folders;
}

// A catalogue of CatalogueSize semios in folders of 500 with names in the nine languages.
void WriteLibrary(const TFolders& folders)
{
    QStringList lines { QStringLiteral("[HEADER]"), QStringLiteral("version=1.0.0.0"),
        QStringLiteral("[SEMIOS]") };
    std::map<QByteArray, QByteArray> names[9];
    for (int i = 0; i < CatalogueSize; ++i) {
        const QString file = QStringLiteral("group%1\\semio%2.png").arg(i / 500).arg(i);
        lines << QStringLiteral("0000ABCD=%1=%2").arg(i).arg(file);
        for (int l = 0; l < 9; ++l)
            names[l][file.toUtf8()]
                = QByteArray(Languages[l]) + " name of semio " + QByteArray::number(i);
    }
    QDir().mkpath(folders.Library());
    for (int l = 0; l < 9; ++l)
        fixtures::WriteCatalogue(folders.Library() + QStringLiteral("/locale"),
            QString::fromLatin1(Languages[l]), names[l]);
    WriteTextFileLines(folders.Library() + QStringLiteral("/SemioList.txt"), lines);
}

// Opens the database of the program folder to ready, as the start does (the first time it
// makes it).
void OpenDatabase(const TFolders& folders)
{
    TDatabaseStartupUI ui;
    ui.ShowMessage
        = [](const QString& text) { std::fprintf(stderr, "message: %s\n", qUtf8Printable(text)); };
    const QString file = folders.Database();
    ui.ShowWelcomeWizard = [file](TOXConnectionInfo& c) {
        c.ConnectionType = ctEmbeddedCustom;
        c.DatabaseName = file;
        return true;
    };
    SetDatabaseStartupUI(ui);
    const TProgramEnvironment env = folders.Environment();
    QDir().mkpath(env.ProgramDir);
    SetSettingsInstance(std::make_unique<TSettings>(env));
    ResetConnectionIniFileName();
    TLocalSettings::ResetCache();
    OpenStartupDatabase();
}

TMainWindowServices WindowServices()
{
    TMainWindowServices services;
    services.CommandContext = [] { return TMainCommandContext(); };
    services.StatusTexts = [] { return TStatusTexts(); };
    return services;
}

// The program started in this process: database, library and main window.
class TStartedProgram
{
public:
    explicit TStartedProgram(const TFolders& folders)
    {
        QElapsedTimer timer;
        timer.start();
        OpenDatabase(folders);
        SetLocaleDirectory(folders.Library() + QStringLiteral("/locale"));
        TSemioStartupPaths paths;
        paths.SemioListFile = folders.Library() + QStringLiteral("/SemioList.txt");
        paths.SemioDir = folders.Library();
        paths.SymbolLanguages = QStringLiteral("he,nl,en");
        paths.SearchLanguages = QStringLiteral("en,nl,de,fr,es,he,ar,pt,it");
        QString message;
        if (!StartSemioCatalogue(paths, nullptr, message))
            std::fprintf(stderr, "library: %s\n", qUtf8Printable(message));
        FWindow = std::make_unique<TfrmSemioSheets>(WindowServices());
        FWindow->show();
        QCoreApplication::processEvents();
        Milliseconds = double(timer.nsecsElapsed()) / 1e6;
        if (GlobalSemios()->Count() != CatalogueSize)
            std::fprintf(stderr, "library: %d semios\n", GlobalSemios()->Count());
    }
    ~TStartedProgram()
    {
        (void)CloseSemioBrowsers();
        FWindow->close();
        FWindow.reset();
        StopSemioCatalogue();
        CloseStartupDatabase();
        ResetOrdanixGlobals();
    }
    TStartedProgram(const TStartedProgram&) = delete;
    TStartedProgram& operator=(const TStartedProgram&) = delete;

    // What the program hands to a worker once its main window shows, until it is handed back.
    static void PrepareSearch()
    {
        GlobalSemios()->PrepareSearchInBackground();
        if (!TSyncQueue::Instance().ProcessUntil(
                [] { return !GlobalSemios()->PreparingSearch(); }, 600000))
            std::fprintf(stderr, "the search was not prepared\n");
    }

    double Milliseconds = 0;

private:
    static int CloseSemioBrowsers()
    {
        const QList<TfrmSemioList*> lists = TfrmSemioList::GetSemioLists();
        qDeleteAll(lists);
        return int(lists.size());
    }
    std::unique_ptr<TfrmSemioSheets> FWindow;
};

// Runs the event loop until the browser has shown the result of one more search; returns the
// milliseconds since the timer started.
double UntilSearchShown(TfrmSemioList& browser, int searchesBefore, const QElapsedTimer& timer)
{
    while (browser.SearchCount() <= searchesBefore && timer.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return double(timer.nsecsElapsed()) / 1e6;
}

double OpenBrowser()
{
    QElapsedTimer timer;
    timer.start();
    TfrmSemioList* browser = TfrmSemioList::ShowList();
    return UntilSearchShown(*browser, 0, timer);
}

// One case in this process; returns its milliseconds.
double RunCase(const TFolders& folders, const std::string& what)
{
    TStartedProgram program(folders);
    if (what == "start")
        return program.Milliseconds;
    const bool prepared = what.find("unprepared") == std::string::npos;
    if (prepared)
        TStartedProgram::PrepareSearch();
    if (what == "browser" || what == "browser-unprepared")
        return OpenBrowser();
    if (what == "browser-again") {
        (void)OpenBrowser();
        qDeleteAll(TfrmSemioList::GetSemioLists());
        return OpenBrowser();
    }
    // The first search for a name, typed into the opened browser.
    (void)OpenBrowser();
    TfrmSemioList& browser = *TfrmSemioList::GetSemioLists().first();
    const int searches = browser.SearchCount();
    QElapsedTimer timer;
    timer.start();
    browser.edtSemioName->setText(QStringLiteral("semio 4711"));
    return UntilSearchShown(browser, searches, timer);
}

// The floor in this process; returns its milliseconds.
double RunFloor(const TFolders& folders)
{
    QElapsedTimer timer;
    timer.start();
    TFbConnectParams params;
    params.DatabaseName = folders.Database();
    params.UserName = QStringLiteral("SYSDBA");
    TFbDatabase db(params);
    db.Connect();
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Ordanix")));
    window.show();
    QCoreApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    db.Disconnect();
    return ms;
}

// One run of a case in a process of its own: its milliseconds, or -1 when it failed.
double RunInChild(const char* what)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--run=%1").arg(QLatin1String(what)), Folders().Root });
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", what, child.readAllStandardError().constData());
        return -1;
    }
    bool ok = false;
    const double ms = child.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? ms : -1;
}

void MeasureInChildren(benchmark::State& state, const char* what)
{
    for (auto _ : state) {
        const double ms = RunInChild(what);
        if (ms < 0) {
            state.SkipWithError("the run failed");
            break;
        }
        state.SetIterationTime(ms / 1e3);
    }
}

// The cases, each measured five times in processes of its own: name, what the child runs.
const std::pair<const char*, const char*> ChildCases[] = {
    { "BM_FloorBareAttachAndQtWindow", "floor" },
    { "BM_StartToMainWindow60000SemiosNineLanguages", "start" },
    { "BM_BrowserFirstOpening", "browser" },
    { "BM_BrowserFirstOpeningBeforeThePreparation", "browser-unprepared" },
    { "BM_BrowserSecondOpening", "browser-again" },
    { "BM_FirstNameSearch", "name" },
    { "BM_FirstNameSearchBeforeThePreparation", "name-unprepared" },
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("ORDANIX_RESOURCES"))
        qputenv("ORDANIX_RESOURCES", ORDANIX_RESOURCES_DIR);
    QApplication app(argc, argv);
    if (argc == 3 && std::strncmp(argv[1], "--run=", 6) == 0) {
        Folders().Root = QString::fromLocal8Bit(argv[2]);
        const std::string what = argv[1] + 6;
        const double ms = what == "floor" ? RunFloor(Folders()) : RunCase(Folders(), what);
        std::printf("%.1f\n", ms);
        return 0;
    }
    const QTemporaryDir root;
    Folders().Root = root.path();
    WriteLibrary(Folders());
    // The database is made once; every start then opens the existing one.
    OpenDatabase(Folders());
    CloseStartupDatabase();
    ResetOrdanixGlobals();
    for (const auto& [name, what] : ChildCases)
        benchmark::RegisterBenchmark(
            name, [what = what](benchmark::State& state) { MeasureInChildren(state, what); })
            ->UseManualTime()
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    TBenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double floor = times.Nanoseconds("BM_FloorBareAttachAndQtWindow") / 1e6;
    const double start = times.Nanoseconds("BM_StartToMainWindow60000SemiosNineLanguages") / 1e6;
    if (floor > 0 && start > 0)
        std::printf("\nstart to the main window with %d semios in 9 languages: %.0f ms (target "
                    "under 1000 ms), floor (bare Firebird attach + a Qt main window) %.0f ms, "
                    "ratio %.2f (target 2.5x)\n",
            CatalogueSize, start, floor, start / floor);
    static const TBenchComparison browser[] = {
        { "the browser's first opening after the start", "BM_BrowserFirstOpening",
            "BM_BrowserSecondOpening", "under 100 ms", "its second opening" },
        { "the browser's first opening before the start's background work is done",
            "BM_BrowserFirstOpeningBeforeThePreparation", "BM_BrowserSecondOpening", "under 100 ms",
            "its second opening" },
        { "the first search for a name after the start", "BM_FirstNameSearch",
            "BM_FirstNameSearchBeforeThePreparation", "-",
            "the same before the start's background work is done" },
    };
    PrintComparisons(times, browser);
    benchmark::Shutdown();
    return 0;
}
