#pragma once

// The preview window of everything the program prints. Its owner clears it, draws the pages
// into PrintPreview() and shows it modally; the user zooms, pages through the tabs, prints
// (all pages, the current page or several copies, several pages per sheet), deletes pages and
// saves the current page as a picture or all pages as PDF. Owners also use it hidden to write
// a PDF or a picture (DoSaveAsPDF, DoSaveAsFile).
//
//     TfrmPrintPreview preview;
//     preview.SetOnReprintNeeded([&](TPrintPreview& p) { sheet.Render(p); });
//     preview.Clear();
//     preview.SetTitle(sheet.Title());
//     sheet.Render(*preview.PrintPreview());
//     ExecDialog(preview);

#include "platform/net/Facebook.h"
#include "platform/print/PaperTypes.h"
#include "platform/print/ui/PrintPreview.h"
#include "source/foundation/UTempActions.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabBar;
class QAction;
class QPrinter;
class IClock;

struct TZoomOption
{
    QString Caption;
    TZoomState ZoomState = zsZoomOther;
    int Zoom = 100;
};
using TZoomOptions = std::vector<TZoomOption>;

// The printer setup (the paper setup when no printer is installed): on OK the program-wide
// printer settings take the chosen printer, paper and orientation and true is returned;
// chosenPaper (when given) receives the paper, pCustom for one the paper table lacks (the
// settings then keep theirs). The dialog shows the settings' paper and orientation, or the
// given start (what the print shown beside it is on).
struct TPaperSetupStart
{
    TPaperType Paper = pA4;
    TPrinterOrientation Orientation = poPortrait;
};
bool ExecPrinterSetupDialog(QWidget* parent, TPaperType* chosenPaper = nullptr,
    const std::optional<TPaperSetupStart>& start = std::nullopt);
using TReprintEvent = std::function<void(TPrintPreview& preview)>;

// What "Post on Facebook" needs of the program: where the service is and the application's id
// (without an id the button is hidden), where the tokens are kept between runs (sealed, never
// in clear text) and how the sign-in page is opened in the user's browser.
struct TPrintPreviewFacebook
{
    ox::net::FacebookSettings Settings;
    std::function<QString()> LoadTokens;
    std::function<void(const QString& tokens)> SaveTokens;
    ox::net::FacebookClient::BrowserOpener OpenBrowser;
};
void SetPrintPreviewFacebook(TPrintPreviewFacebook facebook);
[[nodiscard]] const TPrintPreviewFacebook& PrintPreviewFacebook();

// Where the save dialogs of a print preview (printing into a file, PDF, pictures) start: the
// folder the user last saved one in, as the program keeps it (unset: only while the window is
// open), else the user's documents folder, else the home folder; never the folder the program
// was started from.
struct TPrintPreviewFolders
{
    std::function<QString()> Load;
    std::function<void(const QString& folder)> Save;
};
void SetPrintPreviewFolders(TPrintPreviewFolders folders);

class TfrmPrintPreview : public QDialog
{
    Q_OBJECT

public:
    // Most copies "Print Multiple Times" prints in one go.
    static constexpr int MaxCopies = 100;

    explicit TfrmPrintPreview(QWidget* parent = nullptr);
    ~TfrmPrintPreview() override;

    [[nodiscard]] TPrintPreview* PrintPreview() const { return FPrintPreview; }
    [[nodiscard]] const TReprintEvent& OnReprintNeeded() const { return FOnReprintNeeded; }
    void SetOnReprintNeeded(TReprintEvent event) { FOnReprintNeeded = std::move(event); }
    [[nodiscard]] const QString& Title() const { return FTitle; }
    void SetTitle(const QString& title);
    // The folder the save dialogs start in (see TPrintPreviewFolders); a save moves it.
    [[nodiscard]] const QString& SaveFolder() const { return FSaveFolder; }
    void SetSaveFolder(const QString& folder) { FSaveFolder = folder; }
    // The paper and orientation the page setup shows first: what the shown print started
    // from (a page's own paper), else the printer settings'.
    void SetPaperSetupStart(std::optional<TPaperSetupStart> start) { FSetupStart = start; }

    void Clear();
    // The picture save dialog, then the current page saved as a picture; true when it was. A
    // picture holds one page: of several, the user is told that only the page shown was saved.
    bool DoSaveAsFile();
    void DoSaveAsPDF();

    // Saves the current page as a picture; the extension picks PNG, JPEG or BMP. Raises
    // EFileError when an existing file cannot be written.
    void SaveCurrentPageAs(const QString& fileName);

    // "Post on Facebook": asks for a description of the current page, signs in when needed
    // (in the user's browser; nothing is posted then, the user posts again once signed in) and
    // posts the page as a photo on a worker thread. FacebookBusy while a transfer runs.
    void PostOnFacebook();
    [[nodiscard]] bool FacebookConnected() const { return FFacebookConnected; }
    [[nodiscard]] bool FacebookBusy() const { return FFacebookBusy; }
    [[nodiscard]] ox::net::FacebookClient* Facebook() const { return FFacebook.get(); }

    // The commands of the buttons and the pop-up menu.
    void Print();
    void PrinterSetup();
    void PrintCurrentPage();
    void PrintMultipleTimes();
    void DeleteCurrentPage();

    [[nodiscard]] const TZoomOptions& ZoomOptions() const { return FZoomOptions; }

    // The clock that decides when a print has taken long enough to show its progress; the
    // system's clock unless set.
    void SetProgressClock(std::shared_ptr<IClock> clock) { FProgressClock = std::move(clock); }

protected:
    void showEvent(QShowEvent* event) override;
    // Prints pages from..to (1-based, 0 = last) copies times on the printer of the settings.
    virtual void PrintPages(int fromPage, int toPage, int copies);

private:
    // Sends pages from..to copies times to the printer; a print that takes longer than a
    // moment shows its progress.
    void SendToPrinter(QPrinter& printer, int fromPage, int toPage, int copies);
    void BuildControls();
    void FillZoomList();
    void FillPrintFineList();
    void ZoomSelected(int index);
    void UpdatePageTabs();
    void UpdateCommands();
    // The save dialog in the save folder, proposing the title; the chosen file's folder
    // becomes the save folder. Empty when cancelled.
    QString AskFileToSave(const QString& caption, const QStringList& filters);
    // Runs a command; errors are shown in the program's message dialog.
    void Guarded(const std::function<void()>& command);
    // The PDF file printer asks for its file; false when cancelled. Other printers: true.
    bool ChoosePdfFile(QPrinter& printer);
    ox::net::FacebookClient& FacebookClient();
    void PostPage(const QString& description);
    void StartFacebookSignIn();
    // Runs job on a worker thread; done gets its result, or the error's message, in the GUI
    // thread (not at all when the window is gone).
    void RunFacebookJob(std::function<QString()> job,
        std::function<void(const QString& result, const QString& error)> done);

    TPrintPreview* FPrintPreview = nullptr;
    TReprintEvent FOnReprintNeeded;
    QString FTitle;
    QString FSaveFolder;
    std::optional<TPaperSetupStart> FSetupStart;
    std::shared_ptr<IClock> FProgressClock;
    TZoomOptions FZoomOptions;
    int FLastZoomIndex = -1;
    bool FDeletingPage = false;
    std::unique_ptr<ox::net::FacebookClient> FFacebook;
    bool FFacebookConnected = false;
    bool FFacebookBusy = false;
    TScopeGuardRef FFacebookWait;
    std::atomic<bool> FFacebookCancel { false };
    std::thread FFacebookWorker;

    QTabBar* tabPages = nullptr;
    // The document's notices (the paper its pages need), above the pages; hidden without any.
    QLabel* lblNotices = nullptr;
    QComboBox* cbxZoom = nullptr;
    QComboBox* cbxPrintFine = nullptr;
    QPushButton* btnPrinterSetup = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnSaveAsFile = nullptr;
    QPushButton* btnSaveAsPDF = nullptr;
    QPushButton* btnFacebook = nullptr;
    QMenu* pmnPreview = nullptr;
    QAction* actPrintCurrentPage = nullptr;
    QAction* actDeletePage = nullptr;
    QAction* actPrintMultipleTimes = nullptr;
};
