#include "source/foundation/ui/print/UfrmPrintPreview.h"

#include "platform/base/UException.h"
#include "platform/files/SafeFile.h"
#include "platform/i18n/Gettext.h"
#include "platform/print/PrinterSettings.h"
#include "platform/print/ui/Printers.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/print/UfrmPaperSetup.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

QString CannotWriteText(const QString& fileName)
{
    QString text = _("Unable to write to file %s. Is the file opened by another application?");
    return text.replace(QStringLiteral("%s"), fileName);
}

// The extension of the first pattern of a filter: "JPEG Image File (*.jpg)" gives "jpg".
QString FilterExtension(const QString& filter)
{
    const auto m = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

QStringList Filters(const QString& delphiFilter)
{
    // "Caption|pattern|Caption|pattern" as the dialogs show them: "Caption".
    const QStringList parts = delphiFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i];
    return filters;
}

// A save dialog in the folder; returns the chosen file with the chosen filter's extension
// when it has none, or an empty text when cancelled.
QString AskSaveFile(QWidget* parent, const QString& caption, const QStringList& filters,
    const QString& folder, const QString& defaultName)
{
    QFileDialog dialog(parent, caption);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    // A title is a proposal for the name only: separators in it must not pick another folder.
    QString name = defaultName;
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (!name.trimmed().isEmpty())
        dialog.selectFile(name);
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString fileName = dialog.selectedFiles().constFirst();
    // A folder is no file name: nothing was typed.
    if (fileName.isEmpty() || QFileInfo(fileName).isDir())
        return {};
    if (QFileInfo(fileName).suffix().isEmpty()) {
        const QString extension = FilterExtension(dialog.selectedNameFilter());
        if (!extension.isEmpty())
            fileName += QLatin1Char('.') + extension;
    }
    return fileName;
}

} // namespace

TfrmPrintPreview::TfrmPrintPreview(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    FSaveFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    setWindowTitle(_("Print Preview"));
    resize(900, 700);
    BuildControls();
    FillZoomList();
    FillPrintFineList();
    btnSaveAsPDF->setVisible(FPrintPreview->CanSaveAsPDF());
    connect(FPrintPreview, &TPrintPreview::Changed, this, &TfrmPrintPreview::UpdatePageTabs);
    UpdatePageTabs();
}

TfrmPrintPreview::~TfrmPrintPreview() = default;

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
    options->addStretch();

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
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addWidget(tabPages);
    layout->addWidget(FPrintPreview, 1);
    layout->addLayout(buttons);

    connect(cbxZoom, &QComboBox::activated, this, &TfrmPrintPreview::ZoomSelected);
    connect(cbxPrintFine, &QComboBox::activated, this, [this](int index) {
        FPrintPreview->SetPrintFine(TPrintFine(cbxPrintFine->itemData(index).toInt()));
    });
    connect(tabPages, &QTabBar::currentChanged, this, [this](int index) {
        if (!FDeletingPage && index >= 0)
            FPrintPreview->SetCurrentPage(index + 1);
    });
    connect(FPrintPreview, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        actDeletePage->setEnabled(FPrintPreview->TotalPages() > 1);
        pmnPreview->popup(FPrintPreview->mapToGlobal(pos));
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnPrint, &QPushButton::clicked, this, [this] { Guarded([this] { Print(); }); });
    connect(btnPrinterSetup, &QPushButton::clicked, this,
        [this] { Guarded([this] { PrinterSetup(); }); });
    connect(btnSaveAsFile, &QPushButton::clicked, this,
        [this] { Guarded([this] { DoSaveAsFile(); }); });
    connect(
        btnSaveAsPDF, &QPushButton::clicked, this, [this] { Guarded([this] { DoSaveAsPDF(); }); });
    connect(actPrintCurrentPage, &QAction::triggered, this,
        [this] { Guarded([this] { PrintCurrentPage(); }); });
    connect(actDeletePage, &QAction::triggered, this,
        [this] { Guarded([this] { DeleteCurrentPage(); }); });
    connect(actPrintMultipleTimes, &QAction::triggered, this,
        [this] { Guarded([this] { PrintMultipleTimes(); }); });
}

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
    FLastZoomIndex = index;
    const TZoomOption& zoom = FZoomOptions[std::size_t(option)];
    FPrintPreview->SetZoomState(zoom.ZoomState);
    if (zoom.ZoomState == zsZoomOther)
        FPrintPreview->SetZoom(zoom.Zoom);
}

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
}

void TfrmPrintPreview::UpdatePageTabs()
{
    if (FDeletingPage)
        return;
    const int pages = FPrintPreview->TotalPages();
    const QSignalBlocker block(tabPages);
    while (tabPages->count() < pages)
        tabPages->addTab(QString::number(tabPages->count() + 1));
    while (tabPages->count() > pages)
        tabPages->removeTab(tabPages->count() - 1);
    tabPages->setCurrentIndex(FPrintPreview->CurrentPage() - 1);
    UpdateCommands();
    update();
}

void TfrmPrintPreview::UpdateCommands()
{
    const int pages = FPrintPreview->TotalPages();
    btnPrint->setEnabled(pages > 0 && PrinterInstalled());
    tabPages->setVisible(pages > 1);
    actDeletePage->setEnabled(pages > 1);
}

void TfrmPrintPreview::Guarded(const std::function<void()>& command)
{
    try {
        command();
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        ShowMessageDlg(e.Message(), mtError, { mbOK }, 0);
    }
}

void TfrmPrintPreview::Print()
{
    const std::unique_ptr<QPrinter> printer = CreatePrinter();
    printer->setDocName(FPrintPreview->Document().Title());
    QPrintDialog dialog(printer.get(), this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (ExecDialog(dialog) != QDialog::Accepted)
        return;
    int from = 1;
    int to = 0;
    if (printer->printRange() == QPrinter::PageRange) {
        from = printer->fromPage();
        to = printer->toPage();
    }
    FPrintPreview->Print(*printer, from, to, 1);
}

bool ExecPrinterSetupDialog(QWidget* parent, TPaperType* chosenPaper)
{
    TPrinterSettings& settings = PrinterSettingsInstance();
    if (!PrinterInstalled()) {
        // Without a printer the paper and orientation still decide the pages and PDF files.
        TfrmPaperSetup dialog(parent);
        dialog.SetPaperType(settings.PaperType());
        dialog.SetOrientation(settings.Orientation());
        if (ExecDialog(dialog) != QDialog::Accepted)
            return false;
        settings.SetPaperType(dialog.PaperType());
        settings.SetOrientation(dialog.Orientation());
        if (chosenPaper)
            *chosenPaper = dialog.PaperType();
        return true;
    }
    const std::unique_ptr<QPrinter> printer = CreatePrinter();
    QPageSetupDialog dialog(printer.get(), parent);
    dialog.setObjectName(QStringLiteral("PageSetupDialog"));
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    const QPageLayout layout = printer->pageLayout();
    const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
    const TPaperType paper
        = PaperTypeOfSize(QSize(qRound(mm.width() * 10), qRound(mm.height() * 10)));
    settings.SetPrinterName(printer->printerName());
    settings.SetOrientation(
        layout.orientation() == QPageLayout::Landscape ? poLandscape : poPortrait);
    if (paper != pCustom)
        settings.SetPaperType(paper);
    if (chosenPaper)
        *chosenPaper = paper;
    return true;
}

void TfrmPrintPreview::PrinterSetup()
{
    TPaperType paper = pCustom;
    if (!ExecPrinterSetupDialog(this, &paper))
        return;
    FPrintPreview->Document().SetOrientation(PrinterSettingsInstance().Orientation());
    // A paper the table does not know keeps the document's.
    if (paper != pCustom)
        FPrintPreview->Document().SetPaperType(paper);
    if (FOnReprintNeeded)
        FOnReprintNeeded(*FPrintPreview);
}

void TfrmPrintPreview::PrintCurrentPage()
{
    const int page = FPrintPreview->CurrentPage();
    if (page < 1)
        return;
    PrintPages(page, page, 1);
}

void TfrmPrintPreview::PrintPages(int fromPage, int toPage, int copies)
{
    const std::unique_ptr<QPrinter> printer = CreatePrinter();
    printer->setDocName(FPrintPreview->Document().Title());
    FPrintPreview->Print(*printer, fromPage, toPage, copies);
}

void TfrmPrintPreview::PrintMultipleTimes()
{
    int copies = 0;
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
    if (copies <= 0)
        return;
    // A mistyped count must not send thousands of sheets to the printer.
    PrintPages(1, 0, std::min(copies, MaxCopies));
}

void TfrmPrintPreview::DeleteCurrentPage()
{
    const int page = FPrintPreview->CurrentPage();
    if (FPrintPreview->TotalPages() <= 1 || page < 1)
        return;
    FDeletingPage = true;
    FPrintPreview->DeletePage(page);
    {
        const QSignalBlocker block(tabPages);
        tabPages->removeTab(page - 1);
        tabPages->setCurrentIndex(FPrintPreview->CurrentPage() - 1);
    }
    FDeletingPage = false;
    UpdateCommands();
    FPrintPreview->viewport()->update();
}

void TfrmPrintPreview::DoSaveAsFile()
{
    if (FPrintPreview->TotalPages() == 0)
        return;
    const QString fileName = AskSaveFile(this, _("Save As File..."),
        Filters(_("Portable Network Graphics (*.png)|*.png|JPEG Image File (*.jpg)|*.jpg|JPEG "
                  "Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp")),
        FSaveFolder, FTitle);
    if (!fileName.isEmpty())
        SaveCurrentPageAs(fileName);
}

void TfrmPrintPreview::DoSaveAsPDF()
{
    const QString fileName = AskSaveFile(
        this, _("Save As PDF..."), Filters(_("PDF Files (*.pdf)|*.pdf")), FSaveFolder, FTitle);
    if (!fileName.isEmpty())
        FPrintPreview->SaveAsPDF(fileName);
}

void TfrmPrintPreview::SaveCurrentPageAs(const QString& fileName)
{
    if (QFileInfo::exists(fileName) && !CanWriteFile(fileName))
        throw EFileError(CannotWriteText(fileName));
    const QImage image = FPrintPreview->CurrentPageImage();
    if (image.isNull())
        return;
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
