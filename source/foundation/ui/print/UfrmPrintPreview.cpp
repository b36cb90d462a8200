/*
 * Shows the pages of a print document and lets the user print them, save them as a picture or PDF,
 * delete one, or post one on Facebook. TPrintPreview holds the pages; its Changed signal brings
 * the page tabs and buttons up to date. Button and menu commands run through Guarded, which turns
 * exceptions into messages. Printing gathers in SendToPrinter and saving in AskFileToSave, which
 * remembers the folder. Facebook transfers run one at a time on a worker thread, and their results
 * return through TSyncQueue.
 */
#include "source/foundation/ui/print/UfrmPrintPreview.h"

#include "platform/base/UException.h"
#include "platform/files/SafeFile.h"
#include "platform/i18n/Gettext.h"
#include "platform/print/PrinterSettings.h"
#include "platform/print/ui/Printers.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsFeedback.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/foundation/ui/print/UfrmPaperSetup.h"
#include "source/foundation/graphics/UUtilsDPI.h"
#include "source/foundation/threads/USyncQueue.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The extension of the first pattern of a filter: "JPEG Image File (*.jpg)" gives "jpg".
QString FilterExtension(const QString& filter)
{
    // "*.*" has no word character after the dot, so it does not match and no extension is added to
    // the name.
    const auto m = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

QStringList Filters(const QString& delphiFilter)
{
    // "Caption|pattern|Caption|pattern" as the dialogs show them: "Caption".
    const QStringList parts = delphiFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Steps over caption and pattern together: "PDF Files (*.pdf)|*.pdf" gives the one filter "PDF
    // Files (*.pdf)". The pattern part can go because Qt reads the one in parentheses; a last
    // caption without a pattern is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i];
    return filters;
}

// A save dialog in the folder; returns the chosen file with the chosen filter's extension
// when it has none, or an empty text when cancelled. An existing file is replaced only after
// the user agreed: the extension is added after the dialog, so the dialog's own check does not
// see the file that is written.
QString AskSaveFile(QWidget* parent, const QString& caption, const QStringList& filters,
    const QString& folder, const QString& defaultName)
{
    QFileDialog dialog(parent, caption);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    // Qt wants options set before the other properties, since this one decides which kind of
    // dialog is built.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    // A title is a proposal for the name only: it must not pick another folder, nor be read
    // as a list of names.
    const QString name = MakeSheetFileName(defaultName);
    if (!name.isEmpty())
        dialog.selectFile(name);
    for (;;) {
        if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        QString fileName = dialog.selectedFiles().constFirst();
        // A folder is no file name: nothing was typed.
        if (fileName.isEmpty() || QFileInfo(fileName).isDir())
            return {};
        // A typed "sheet" with the PNG filter becomes "sheet.png"; a name that already has a
        // suffix keeps it, whatever the filter.
        if (QFileInfo(fileName).suffix().isEmpty()) {
            const QString extension = FilterExtension(dialog.selectedNameFilter());
            if (!extension.isEmpty())
                fileName += QLatin1Char('.') + extension;
        }
        // A new name is returned straight away. For an existing one the question decides, and it
        // is asked about the final name, extension included.
        if (!QFileInfo::exists(fileName)
            || AskYesNo(Delphi::Format(_("%s already exists.\nDo you want to replace it?"),
                { QDir::toNativeSeparators(fileName) })))
            return fileName;
        // No: the dialog comes again for another name.
        dialog.selectFile(QFileInfo(fileName).fileName());
    }
}

// A local static is made on first use, so the hooks can be set at any time during start-up without
// depending on the order in which files initialise their globals.
TPrintPreviewFacebook& FacebookHooks()
{
    static TPrintPreviewFacebook facebook;
    return facebook;
}

TPrintPreviewFolders& FolderHooks()
{
    static TPrintPreviewFolders folders;
    return folders;
}

// Tries the remembered folder, then the documents folder, and takes the first that still exists; a
// folder deleted since the last run is passed over. The home folder is the last resort.
QString InitialSaveFolder()
{
    const TPrintPreviewFolders& hooks = FolderHooks();
    for (const QString& folder : { hooks.Load ? hooks.Load() : QString(),
             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) })
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return QDir::homePath();
}

} // namespace

// Load is asked when a preview window is built, so a window already open keeps its folder. Save is
// looked up at each save and changes at once.
void SetPrintPreviewFolders(TPrintPreviewFolders folders)
{
    FolderHooks() = std::move(folders);
}

// Call this before a preview window is built: the window decides then whether its Facebook button
// is visible.
void SetPrintPreviewFacebook(TPrintPreviewFacebook facebook)
{
    FacebookHooks() = std::move(facebook);
}

const TPrintPreviewFacebook& PrintPreviewFacebook()
{
    return FacebookHooks();
}

TfrmPrintPreview::TfrmPrintPreview(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    FSaveFolder = InitialSaveFolder();
    setWindowTitle(_("Print Preview"));
    resize(900, 700);
    // Has to come first, because the list fillers and the signal connection below use the controls
    // and the preview made here.
    BuildControls();
    FillZoomList();
    FillPrintFineList();
    btnSaveAsPDF->setVisible(FPrintPreview->CanSaveAsPDF());
    connect(FPrintPreview, &TPrintPreview::Changed, this, &TfrmPrintPreview::UpdatePageTabs);
    // The signal was connected only now, so changes made while filling the lists were not seen and
    // the first update is made by hand.
    UpdatePageTabs();
}

TfrmPrintPreview::~TfrmPrintPreview()
{
    // A transfer still running stops; its result is not delivered.
    FFacebookCancel = true;
    // The job reads FFacebookCancel through this window, so the thread must end before the members
    // go. Destroying a std::thread that is still joinable would also terminate the program.
    if (FFacebookWorker.joinable())
        FFacebookWorker.join();
}

void TfrmPrintPreview::BuildControls()
{
    auto* options = new QHBoxLayout;
    auto* lblZoom = new QLabel(_("Zoom"), this);
    cbxZoom = new QComboBox(this);
    cbxZoom->setObjectName(QStringLiteral("cbxZoom"));
    lblZoom->setBuddy(cbxZoom);
    btnPrinterSetup = new QPushButton(_("Printer Setup..."), this);
    btnPrinterSetup->setObjectName(QStringLiteral("btnPrinterSetup"));
    cbxPrintFine = new QComboBox(this);
    cbxPrintFine->setObjectName(QStringLiteral("cbxPrintFine"));
    cbxPrintFine->setToolTip(_("When printing put multiple pages on 1 sheet."));
    options->addWidget(lblZoom);
    options->addSpacing(5);
    options->addWidget(cbxZoom);
    options->addSpacing(10);
    options->addWidget(btnPrinterSetup);
    options->addSpacing(10);
    options->addWidget(cbxPrintFine);
    options->addSpacing(10);
    btnFacebook = new QPushButton(this);
    btnFacebook->setObjectName(QStringLiteral("btnFacebook"));
    btnFacebook->setToolTip(_("Post on Facebook"));
    btnFacebook->setAccessibleName(_("Post on Facebook"));
    const QString facebookLogo = FindGlyphFile(QStringLiteral("OXPNG_FACEBOOK_LOGO"));
    // Without the logo file the button would be blank, so it shows its caption instead.
    if (!facebookLogo.isEmpty())
        btnFacebook->setIcon(QIcon(facebookLogo));
    else
        btnFacebook->setText(_("Post on Facebook"));
    btnFacebook->setAutoDefault(false);
    // Only an installation configured with the application's id can post.
    btnFacebook->setVisible(PrintPreviewFacebook().Settings.CanPost());
    options->addWidget(btnFacebook);
    options->addStretch();

    lblNotices = new QLabel(this);
    lblNotices->setObjectName(QStringLiteral("lblNotices"));
    lblNotices->setWordWrap(true);
    // Plain text keeps a notice that contains "<" or "&" from being read as markup.
    lblNotices->setTextFormat(Qt::PlainText);
    lblNotices->setFrameShape(QFrame::StyledPanel);
    lblNotices->setVisible(false);

    tabPages = new QTabBar(this);
    tabPages->setObjectName(QStringLiteral("tabPages"));
    tabPages->setExpanding(false);

    FPrintPreview = new TPrintPreview(this);
    FPrintPreview->setObjectName(QStringLiteral("PrintPreview"));
    FPrintPreview->setContextMenuPolicy(Qt::CustomContextMenu);

    pmnPreview = new QMenu(this);
    actPrintCurrentPage = pmnPreview->addAction(_("Print Current Page"));
    actPrintCurrentPage->setObjectName(QStringLiteral("actPrintCurrentPage"));
    actDeletePage = pmnPreview->addAction(_("Delete Page from Preview"));
    actDeletePage->setObjectName(QStringLiteral("actDeletePage"));
    actPrintMultipleTimes = pmnPreview->addAction(_("Print Multiple Times"));
    actPrintMultipleTimes->setObjectName(QStringLiteral("actPrintMultipleTimes"));

    auto* buttons = new QHBoxLayout;
    btnClose = new QPushButton(_("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnPrint = new QPushButton(_("Print"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnSaveAsFile = new QPushButton(_("Save As File..."), this);
    btnSaveAsFile->setObjectName(QStringLiteral("btnSaveAsFile"));
    btnSaveAsFile->setToolTip(_("Only the currently visible page will be saved as file"));
    btnSaveAsPDF = new QPushButton(_("Save As PDF..."), this);
    btnSaveAsPDF->setObjectName(QStringLiteral("btnSaveAsPDF"));
    btnSaveAsPDF->setToolTip(_("PDF is created with normal page layout"));
    for (QPushButton* b : { btnClose, btnPrint, btnSaveAsFile, btnSaveAsPDF }) {
        // Keeps these buttons from acting as the dialog's default, so Enter elsewhere in the
        // window neither closes it nor prints.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addWidget(lblNotices);
    layout->addWidget(tabPages);
    layout->addWidget(FPrintPreview, 1);
    layout->addLayout(buttons);

    // activated fires for the user's choices and not for setCurrentIndex. FillZoomList therefore
    // calls ZoomSelected itself, and ZoomSelected can put the old row back without calling itself
    // again.
    connect(cbxZoom, &QComboBox::activated, this, &TfrmPrintPreview::ZoomSelected);
    connect(cbxPrintFine, &QComboBox::activated, this, [this](int index) {
        FPrintPreview->SetPrintFine(TPrintFine(cbxPrintFine->itemData(index).toInt()));
    });
    // Tabs count from 0 and pages from 1, so tab 2 shows page 3. The index is -1 when no tab is
    // left, and changes during a deletion are left to DeleteCurrentPage.
    connect(tabPages, &QTabBar::currentChanged, this, [this](int index) {
        if (!FDeletingPage && index >= 0)
            FPrintPreview->SetCurrentPage(index + 1);
    });
    connect(FPrintPreview, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        actDeletePage->setEnabled(FPrintPreview->TotalPages() > 1);
        pmnPreview->popup(FPrintPreview->mapToGlobal(pos));
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Exceptions must not travel through Qt's event loop, so this and the other commands that can
    // fail are wrapped in Guarded.
    connect(btnPrint, &QPushButton::clicked, this, [this] { Guarded([this] { Print(); }); });
    connect(btnPrinterSetup, &QPushButton::clicked, this,
        [this] { Guarded([this] { PrinterSetup(); }); });
    connect(btnSaveAsFile, &QPushButton::clicked, this,
        [this] { Guarded([this] { (void)DoSaveAsFile(); }); });
    connect(
        btnSaveAsPDF, &QPushButton::clicked, this, [this] { Guarded([this] { DoSaveAsPDF(); }); });
    connect(btnFacebook, &QPushButton::clicked, this,
        [this] { Guarded([this] { PostOnFacebook(); }); });
    connect(actPrintCurrentPage, &QAction::triggered, this,
        [this] { Guarded([this] { PrintCurrentPage(); }); });
    connect(actDeletePage, &QAction::triggered, this,
        [this] { Guarded([this] { DeleteCurrentPage(); }); });
    connect(actPrintMultipleTimes, &QAction::triggered, this,
        [this] { Guarded([this] { PrintMultipleTimes(); }); });
}

// Fills the box from FZoomOptions and gives each row its option's index as item data, or -1 for
// the separator. ZoomSelected relies on that index, so the two lists must be filled together.
void TfrmPrintPreview::FillZoomList()
{
    FZoomOptions = {
        { _("25%"), zsZoomOther, 25 },
        { _("50%"), zsZoomOther, 50 },
        { _("100%"), zsZoomOther, 100 },
        { _("150%"), zsZoomOther, 150 },
        { _("200%"), zsZoomOther, 200 },
        { QStringLiteral("-"), zsZoomOther, 0 },
        { _("Page Width"), zsZoomToWidth, 0 },
        { _("Page Height"), zsZoomToHeight, 0 },
        { _("Whole Width"), zsZoomToFit, 0 },
    };
    cbxZoom->clear();
    for (int i = 0; i < int(FZoomOptions.size()); ++i) {
        const bool separator = FZoomOptions[std::size_t(i)].Caption == u"-";
        cbxZoom->addItem(FZoomOptions[std::size_t(i)].Caption, separator ? -1 : i);
    }
    // The last row is the starting zoom, here row 8, "Whole Width". Adding an option at the end
    // would change what the window opens with.
    const int whole = cbxZoom->count() - 1;
    cbxZoom->setCurrentIndex(whole);
    ZoomSelected(whole);
}

void TfrmPrintPreview::FillPrintFineList()
{
    cbxPrintFine->clear();
    cbxPrintFine->addItem(_("Normal"), int(pfNormal));
    cbxPrintFine->addItem(_("2 on 1"), int(pf2On1));
    cbxPrintFine->addItem(_("4 on 1"), int(pf4On1));
    cbxPrintFine->addItem(_("8 on 1"), int(pf8On1));
    cbxPrintFine->setCurrentIndex(0);
    // Setting the row above does not fire activated, so the preview is told separately.
    FPrintPreview->SetPrintFine(pfNormal);
}

void TfrmPrintPreview::ZoomSelected(int index)
{
    const int option = cbxZoom->itemData(index).toInt();
    if (option < 0 || option >= int(FZoomOptions.size())) {
        // The separator: back to the last valid choice.
        cbxZoom->setCurrentIndex(FLastZoomIndex);
        return;
    }
    // Recorded only for a real option, so choosing the separator can return to it.
    FLastZoomIndex = index;
    const TZoomOption& zoom = FZoomOptions[std::size_t(option)];
    // The percentage is applied just for the fixed zooms; the fitting states carry 0, which is no
    // zoom value.
    FPrintPreview->SetZoomState(zoom.ZoomState);
    if (zoom.ZoomState == zsZoomOther)
        FPrintPreview->SetZoom(zoom.Zoom);
}

// The title is kept twice: in the document, where it names the print job, and in FTitle, which
// proposes the file name and appears in the Facebook prompt.
void TfrmPrintPreview::SetTitle(const QString& title)
{
    FTitle = title;
    FPrintPreview->Document().SetTitle(title);
}

void TfrmPrintPreview::Clear()
{
    FPrintPreview->Clear();
}

void TfrmPrintPreview::showEvent(QShowEvent* event)
{
    UpdateCommands();
    QDialog::showEvent(event);
    // Centred on its owner the window may reach past the screen, and until the window manager
    // frames it, it has no title bar to be kept in view: it gets one like its owner's.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    KeepInsideScreen(*this, owner ? WindowDecoration(*owner) : QMargins());
}

// Matches the number of tabs to the pages by adding or removing at the end, then selects the
// current page's tab. While a page is being deleted it does nothing, since DeleteCurrentPage
// removes that page's own tab.
void TfrmPrintPreview::UpdatePageTabs()
{
    if (FDeletingPage)
        return;
    const int pages = FPrintPreview->TotalPages();
    // Without the blocker, adding and removing tabs would fire currentChanged and turn the preview
    // to another page halfway through.
    const QSignalBlocker block(tabPages);
    while (tabPages->count() < pages)
        tabPages->addTab(QString::number(tabPages->count() + 1));
    while (tabPages->count() > pages)
        tabPages->removeTab(tabPages->count() - 1);
    tabPages->setCurrentIndex(FPrintPreview->CurrentPage() - 1);
    UpdateCommands();
    update();
}

// Refreshes what depends on the page count and the document's notices. Printing needs one page;
// tabs and deletion need two, so the last page cannot be deleted.
void TfrmPrintPreview::UpdateCommands()
{
    const int pages = FPrintPreview->TotalPages();
    btnPrint->setEnabled(pages > 0);
    tabPages->setVisible(pages > 1);
    actDeletePage->setEnabled(pages > 1);
    // Shown before anything is printed: the pages may need a paper other than the one chosen.
    const QStringList& notices = FPrintPreview->Document().Notices();
    lblNotices->setText(notices.join(u'\n'));
    lblNotices->setVisible(!notices.isEmpty());
}

// Runs a command and shows the message of an Exception. EAbort ends the command without a word,
// for cases where there is nothing to tell the user.
void TfrmPrintPreview::Guarded(const std::function<void()>& command)
{
    try {
        command();
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        ShowMessageDlg(e.Message(), mtError, { mbOK }, 0);
    }
}

QString TfrmPrintPreview::AskFileToSave(const QString& caption, const QStringList& filters)
{
    const QString fileName = AskSaveFile(this, caption, filters, FSaveFolder, FTitle);
    if (!fileName.isEmpty()) {
        // Saving "/docs/a.pdf" makes "/docs" the folder for the next dialog and passes it to the
        // Save hook. A cancelled dialog leaves the folder as it was.
        FSaveFolder = QFileInfo(fileName).absolutePath();
        if (const auto& save = FolderHooks().Save)
            save(FSaveFolder);
    }
    return fileName;
}

// False means that the user cancelled and nothing may be printed. A printer other than the PDF
// file printer needs no file and passes at once.
bool TfrmPrintPreview::ChoosePdfFile(QPrinter& printer)
{
    if (!IsPdfFilePrinter(printer))
        return true;
    const QString fileName = AskFileToSave(_("Print..."), Filters(_("PDF Files (*.pdf)|*.pdf")));
    if (fileName.isEmpty())
        return false;
    // Checked before the printer gets the name, so a refused file never becomes its output.
    RefuseUnwritableFile(fileName);
    printer.setOutputFileName(fileName);
    return true;
}

// Common last step of the printing commands. Pages count from 1, and the range 1 to 0 stands for
// the whole document.
void TfrmPrintPreview::SendToPrinter(QPrinter& printer, int fromPage, int toPage, int copies)
{
    // The dialog that chose the printer or the file has closed: what it covered is drawn
    // again before the print holds the window.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A PDF file is written under a temporary name beside it and takes its name only when the
    // print is done and every byte is on disk: until then (and after a failure) the old file
    // stays as it was (PrintDocument).
    std::unique_ptr<TDelayedFeedback> progress;
    (void)FPrintPreview->Print(printer, fromPage, toPage, copies, [&](int done, int total) {
        // The total is first known in the first report, so the progress window is made there. It
        // is local to this call and goes away with it, also when printing throws.
        if (!progress)
            progress = std::make_unique<TDelayedFeedback>(
                this, _("Printing"), total, false, FProgressClock);
        (void)progress->Step(done);
    });
}

void TfrmPrintPreview::Print()
{
    const std::unique_ptr<QPrinter> printer = CreatePrinter();
    printer->setDocName(FPrintPreview->Document().Title());
    if (IsPdfFilePrinter(*printer)) {
        // The PDF file printer needs no print dialog: all pages go into the file.
        if (ChoosePdfFile(*printer))
            SendToPrinter(*printer, 1, 0, 1);
        return;
    }
    QPrintDialog dialog(printer.get(), this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (ExecDialog(dialog) != QDialog::Accepted)
        return;
    // All pages, unless the user chose a page range in the dialog.
    int from = 1;
    int to = 0;
    if (printer->printRange() == QPrinter::PageRange) {
        from = printer->fromPage();
        to = printer->toPage();
    }
    SendToPrinter(*printer, from, to, 1);
}

bool ExecPrinterSetupDialog(
    QWidget* parent, TPaperType* chosenPaper, const std::optional<TPaperSetupStart>& start)
{
    // The printer (the system's or the PDF file printer), the paper and the orientation of the
    // pages drawn next.
    TPrinterSettings& settings = PrinterSettingsInstance();
    TfrmPaperSetup dialog(parent);
    dialog.SetPrinters(PrinterChoices(), ChosenPrinterName());
    // A given start takes the place of the saved paper and orientation for this opening only;
    // nothing is written to the settings unless the dialog is accepted.
    dialog.SetPaperType(start ? start->Paper : settings.PaperType());
    dialog.SetOrientation(start ? start->Orientation : settings.Orientation());
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    settings.SetPrinterName(dialog.PrinterName());
    settings.SetPaperType(dialog.PaperType());
    settings.SetOrientation(dialog.Orientation());
    // Callers that do not need the paper may pass null. After a cancel the variable keeps its old
    // value.
    if (chosenPaper)
        *chosenPaper = dialog.PaperType();
    return true;
}

void TfrmPrintPreview::PrinterSetup()
{
    // Just a starting value: it is overwritten when the dialog is accepted and not used otherwise.
    TPaperType paper = pCustom;
    if (!ExecPrinterSetupDialog(this, &paper, FSetupStart))
        return;
    // From now on the dialog opens with the settings just stored, not with the start this preview
    // was given.
    FSetupStart.reset();
    FPrintPreview->Document().SetPaperType(paper);
    FPrintPreview->Document().SetOrientation(PrinterSettingsInstance().Orientation());
    // Called last, so that the handler draws the pages again with the new paper and orientation
    // already in the document.
    if (FOnReprintNeeded)
        FOnReprintNeeded(*FPrintPreview);
}

void TfrmPrintPreview::PrintCurrentPage()
{
    const int page = FPrintPreview->CurrentPage();
    // No page is current in an empty preview, so there is nothing to print.
    if (page < 1)
        return;
    PrintPages(page, page, 1);
}

// Prints without the print dialog, on the printer chosen in the setup; the PDF file printer still
// asks for a file, and a cancel there ends the command.
void TfrmPrintPreview::PrintPages(int fromPage, int toPage, int copies)
{
    const std::unique_ptr<QPrinter> printer = CreatePrinter();
    printer->setDocName(FPrintPreview->Document().Title());
    if (!ChoosePdfFile(*printer))
        return;
    SendToPrinter(*printer, fromPage, toPage, copies);
}

void TfrmPrintPreview::PrintMultipleTimes()
{
    int copies = 0;
    // Each round builds a new dialog that starts at "1" again. "abc" and "2.5" bring it back, " 3
    // " is accepted as 3, and Cancel leaves the method.
    for (;;) {
        QInputDialog dialog(this);
        dialog.setObjectName(QStringLiteral("CopiesDialog"));
        dialog.setWindowTitle(_("Print"));
        dialog.setLabelText(_("Number of copies"));
        dialog.setInputMode(QInputDialog::TextInput);
        dialog.setTextValue(QStringLiteral("1"));
        if (ExecDialog(dialog) != QDialog::Accepted)
            return;
        bool ok = false;
        copies = dialog.textValue().trimmed().toInt(&ok);
        // "-1" counts as not a number, as every other text that is not a whole number.
        if (ok && copies != -1)
            break;
    }
    // Zero and negative counts other than -1 get this far and end the command without printing.
    if (copies <= 0)
        return;
    // A mistyped count must not send thousands of sheets to the printer.
    PrintPages(1, 0, std::min(copies, MaxCopies));
}

// Removes the page and its own tab together, so the other tabs keep their labels: deleting page 2
// of 3 leaves the tabs "1" and "3". A tab's position, not its label, gives the page.
void TfrmPrintPreview::DeleteCurrentPage()
{
    const int page = FPrintPreview->CurrentPage();
    if (FPrintPreview->TotalPages() <= 1 || page < 1)
        return;
    // While this is set, UpdatePageTabs ignores Changed; otherwise it would already drop the last
    // tab and the removal below would take a second one.
    FDeletingPage = true;
    FPrintPreview->DeletePage(page);
    {
        const QSignalBlocker block(tabPages);
        tabPages->removeTab(page - 1);
        // The current page is read after the deletion, when the preview has settled on one that
        // still exists.
        tabPages->setCurrentIndex(FPrintPreview->CurrentPage() - 1);
    }
    FDeletingPage = false;
    UpdateCommands();
    FPrintPreview->viewport()->update();
}

// True means that the picture was handled, false that there was no page or the user cancelled.
// Failures leave as exceptions.
bool TfrmPrintPreview::DoSaveAsFile()
{
    if (FPrintPreview->TotalPages() == 0)
        return false;
    const QString fileName = AskFileToSave(_("Save As File..."),
        Filters(_("Portable Network Graphics (*.png)|*.png|JPEG Image File (*.jpg)|*.jpg|JPEG "
                  "Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp")));
    if (fileName.isEmpty())
        return false;
    SaveCurrentPageAs(fileName);
    // The user learns that the other pages are not in the picture, and where they can all be
    // kept.
    if (FPrintPreview->TotalPages() > 1)
        (void)ShowMessageDlg(
            Delphi::Format(_("Only page %d of %d was saved as a picture. Save As PDF... keeps "
                             "every page."),
                { FPrintPreview->CurrentPage(), FPrintPreview->TotalPages() }),
            mtInformation, { mbOK }, 0);
    return true;
}

void TfrmPrintPreview::DoSaveAsPDF()
{
    const QString fileName
        = AskFileToSave(_("Save As PDF..."), Filters(_("PDF Files (*.pdf)|*.pdf")));
    if (fileName.isEmpty())
        return;
    // The new file would take the old one's place even where the old one may not be written:
    // a file the user made read-only stays as it is, as when it is printed into.
    RefuseUnwritableFile(fileName);
    FPrintPreview->SaveAsPDF(fileName);
}

// Also used for the temporary picture of a Facebook post, not just for the user's own files.
void TfrmPrintPreview::SaveCurrentPageAs(const QString& fileName)
{
    RefuseUnwritableFile(fileName);
    const QImage image = FPrintPreview->CurrentPageImage();
    if (image.isNull())
        return;
    // The suffix alone decides the format: "A.JPG" is written as JPEG, and any suffix other than
    // bmp, jpg or jpeg gets PNG data.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    const char* format = suffix == u"bmp"         ? "BMP"
        : (suffix == u"jpg" || suffix == u"jpeg") ? "JPG"
                                                  : "PNG";
    // A full disk names the file and the reason; the old picture stays.
    WriteFileSafely(fileName, [&](QIODevice& file) {
        if (!image.save(&file, format))
            throw EFileError(CannotWriteFileText(fileName, file.errorString()));
    });
}

// ---- Facebook ------------------------------------------------------------------------------

ox::net::FacebookClient& TfrmPrintPreview::FacebookClient()
{
    // The client is made on first use and kept, so its signals are connected once. It takes the
    // settings in force at that moment.
    if (!FFacebook) {
        FFacebook = std::make_unique<ox::net::FacebookClient>(PrintPreviewFacebook().Settings);
        connect(FFacebook.get(), &ox::net::FacebookClient::TokensReceived, this, [this] {
            // Set before the tokens are saved: if saving fails, the user sees the message but can
            // still post in this window.
            FFacebookConnected = true;
            Guarded([this] {
                if (const auto& save = PrintPreviewFacebook().SaveTokens)
                    save(FFacebook->TokensText());
            });
        });
        connect(FFacebook.get(), &ox::net::FacebookClient::AuthorizationFailed, this,
            [](const QString& message) { ShowMessageDlg(message, mtError, { mbOK }, 0); });
    }
    return *FFacebook;
}

// Asks for a description, then follows the state of the sign-in: connected posts at once, a
// sign-in under way asks for patience, stored tokens are tested first, and without them the
// browser sign-in starts. A description typed before a sign-in is not kept; the user chooses the
// command again afterwards.
void TfrmPrintPreview::PostOnFacebook()
{
    // One transfer at a time: a click during a running one is ignored, as is one with no page to
    // post.
    if (FFacebookBusy || FPrintPreview->TotalPages() == 0
        || !PrintPreviewFacebook().Settings.CanPost())
        return;
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("PostOnFacebook"));
    dialog.setWindowTitle(_("Post on Facebook"));
    QString prompt = _("Please enter a photo description for \"%s\"");
    dialog.setLabelText(prompt.replace(QStringLiteral("%s"), FTitle));
    dialog.setTextValue(QString());
    if (ExecDialog(dialog) != QDialog::Accepted)
        return;
    const QString description = dialog.textValue();
    ox::net::FacebookClient& facebook = FacebookClient();
    if (FFacebookConnected) {
        PostPage(description);
        return;
    }
    if (facebook.Authorizing()) {
        ShowMessageDlg(_("Please sign in to Facebook in your web browser, then choose "
                         "\"Post on Facebook\" again."),
            mtInformation, { mbOK }, 0);
        return;
    }
    // The tokens kept from an earlier run; a text that cannot be read counts as none.
    QString stored;
    try {
        if (const auto& load = PrintPreviewFacebook().LoadTokens)
            stored = load();
    } catch (const Exception&) { }
    // False means that the stored text holds no usable tokens, which is also the case on a first
    // run.
    if (!facebook.SetTokensText(stored)) {
        StartFacebookSignIn();
        return;
    }
    // The worker gets copies of settings and token, so it does not touch the client, which belongs
    // to the window's thread.
    const ox::net::FacebookSettings settings = facebook.Settings();
    const QString token = facebook.Token();
    RunFacebookJob(
        [settings, token, this] {
            QString name;
            // A job returns text, so "1" stands for an accepted token and an empty text for a
            // refused one.
            return ox::net::TestFacebookToken(settings, token, name, &FFacebookCancel)
                ? QStringLiteral("1")
                : QString();
        },
        [this, description](const QString& accepted, const QString& error) {
            // An error, such as a failed connection, is not a refusal: it is shown and no new
            // sign-in begins. An empty result without an error leads to the sign-in.
            if (!error.isEmpty()) {
                ShowMessageDlg(error, mtError, { mbOK }, 0);
                return;
            }
            if (accepted.isEmpty()) {
                StartFacebookSignIn();
                return;
            }
            FFacebookConnected = true;
            PostPage(description);
        });
}

void TfrmPrintPreview::StartFacebookSignIn()
{
    // Returns once the browser is open. The sign-in itself ends later, in TokensReceived or
    // AuthorizationFailed.
    if (!FacebookClient().StartAuthorization(PrintPreviewFacebook().OpenBrowser)) {
        ShowMessageDlg(
            _("No web browser could be opened to sign in to Facebook."), mtError, { mbOK }, 0);
        return;
    }
    ShowMessageDlg(_("Please sign in to Facebook in your web browser, then choose "
                     "\"Post on Facebook\" again."),
        mtInformation, { mbOK }, 0);
}

// Expects a connected client. The page goes into a temporary picture here, on the window's thread,
// because the preview must not be used by the worker.
void TfrmPrintPreview::PostPage(const QString& description)
{
    const QString file = GetTempFileNameWithExt(QStringLiteral(".jpg"));
    try {
        SaveCurrentPageAs(file);
    } catch (...) {
        // No job exists yet to remove the file, so it is deleted here before the error goes on to
        // Guarded.
        QFile::remove(file);
        throw;
    }
    const ox::net::FacebookSettings settings = FacebookClient().Settings();
    const QString token = FacebookClient().Token();
    RunFacebookJob(
        [settings, token, file, description, this] {
            // The picture is only for the post: it goes whatever becomes of it.
            const auto remove = qScopeGuard([&] { QFile::remove(file); });
            return ox::net::PostFacebookImage(settings, token, file, description, &FFacebookCancel);
        },
        [](const QString&, const QString& error) {
            if (!error.isEmpty())
                ShowMessageDlg(error, mtError, { mbOK }, 0);
            else
                ShowMessageDlg(_("Posted to Facebook"), mtInformation, { mbOK }, 0);
        });
}

// Runs job on the worker thread and done later on the window's thread, with the result or an error
// text. The job must keep away from the widgets; done may use them, and may start another job, as
// the token test does with PostPage.
void TfrmPrintPreview::RunFacebookJob(std::function<QString()> job,
    std::function<void(const QString& result, const QString& error)> done)
{
    // Assigning to a joinable std::thread would terminate the program. The wait is short, as
    // queueing its result was the earlier thread's last step.
    if (FFacebookWorker.joinable())
        FFacebookWorker.join();
    FFacebookBusy = true;
    // The wait cursor lasts as long as this object, which is released when the result arrives.
    FFacebookWait = CreateWaitCursor();
    const QPointer<TfrmPrintPreview> self(this);
    FFacebookWorker = std::thread([self, job = std::move(job), done = std::move(done)] {
        const ox::net::FacebookOutcome outcome = ox::net::RunFacebookTransfer(job);
        // The window joins this thread before it goes, so self is still valid to copy here.
        TSyncQueue::Instance().Queue([self, done, outcome] {
            // The queued call can run after the window was destroyed; the QPointer is null then
            // and the result is dropped.
            if (!self)
                return;
            // Cleared before done runs, so that a follow-up job started there can set it again and
            // is not marked idle afterwards.
            self->FFacebookBusy = false;
            self->FFacebookWait.reset();
            if (self->FFacebookCancel)
                return;
            // An exception from done, such as a page that cannot be saved, is shown as a message
            // instead of reaching the queue.
            self->Guarded([&] { done(outcome.Value, outcome.Error); });
        });
    });
}
