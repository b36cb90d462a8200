#include "source/board/ui/UfrmRewardCard.h"

#include "platform/i18n/Gettext.h"
#include "platform/print/PageDocument.h"
#include "platform/print/PrinterSettings.h"
#include "platform/print/ui/PrintPreview.h"
#include "platform/print/ui/Printers.h"
#include "source/board/URewardCardPages.h"
#include "source/board/URewardCardSettings.h"
#include "source/board/ui/UfrmCustomRewardCard.h"
#include "source/board/ui/UfrmRewardCardSettings.h"
#include "source/db/USettingsDBUser.h"
#include "source/foundation/UTempActions.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/foundation/ui/print/UfrmPrintPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

enum TPrintWhat
{
    pwForeAndBack,
    pwFore,
    pwBack
};

void SaveSettings()
{
    try {
        RewardCardSettingsInstance().Save(SettingsUserInstance());
    } catch (const Exception&) {
        // The choice still holds for this window.
    }
}

} // namespace

TfrmRewardCard::TfrmRewardCard(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"frmRewardCard"_s);
    ApplyBiDiMode(*this);
    setWindowTitle(QApplication::applicationDisplayName().isEmpty()
            ? _("Reward Cards")
            : QApplication::applicationDisplayName());
    resize(900, 650);

    auto* outer = new QVBoxLayout(this);
    auto* previews = new QWidget(this);
    previews->setObjectName(u"pnlPreviews"_s);
    outer->addWidget(previews, 1);
    lblFront = new QLabel(_("Frontpage"), previews);
    lblBack = new QLabel(_("Backpage"), previews);
    const auto preview = [previews](const QString& name) {
        auto* p = new TPrintPreview(previews);
        p->setObjectName(name);
        p->SetPixelsPerInch(ScreenPixelsPerInch());
        p->SetZoomState(zsZoomToFit);
        return p;
    };
    FrontPreview = preview(u"FrontPreview"_s);
    BackPreview = preview(u"BackPreview"_s);

    auto* controls = new QHBoxLayout;
    cmbCarts = new QComboBox(this);
    cmbCarts->setObjectName(u"cmbCarts"_s);
    controls->addWidget(cmbCarts, 1);
    const auto button = [this, controls](const QString& caption, const QString& name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        controls->addWidget(b);
        return b;
    };
    btnPrintForeAndBack = button(_("Print Fore and Backpage"), u"btnPrintForeAndBack"_s);
    btnPrintForeAndBack->setDefault(true);
    btnPrintFore = button(_("Print Forepage"), u"btnPrintFore"_s);
    btnPrintBack = button(_("Print Backpage"), u"btnPrintBack"_s);
    btnSettings = button(_("Settings..."), u"btnSettings"_s);
    btnPrintSetup = button(_("Print Setup..."), u"btnPrintSetup"_s);
    btnClose = button(_("Close"), u"btnClose"_s);
    outer->addLayout(controls);

    // The layouts: the stored choice, or the default one.
    TRewardCardSettings& settings = RewardCardSettingsInstance();
    try {
        settings.Load(SettingsUserInstance());
    } catch (const Exception&) {
        // Settings that cannot be read leave the ones in memory.
    }
    const TRewardCartInfos& cards = PredefinedRewardCards();
    const int index = ValidRewardCardIndex(settings.CardIndex);
    FCard = cards[std::size_t(index)];
    FFilling = true;
    for (const TRewardCartInfo& card : cards)
        cmbCarts->addItem(DescribeRewardCard(card));
    cmbCarts->addItem(_("Custom..."));
    cmbCarts->setCurrentIndex(index);
    FFilling = false;

    connect(cmbCarts, &QComboBox::activated, this, [this](int i) { ChooseLayout(i); });
    connect(btnPrintForeAndBack, &QPushButton::clicked, this, [this] { Print(pwForeAndBack); });
    connect(btnPrintFore, &QPushButton::clicked, this, [this] { Print(pwFore); });
    connect(btnPrintBack, &QPushButton::clicked, this, [this] { Print(pwBack); });
    connect(btnSettings, &QPushButton::clicked, this, [this] { EditSettings(); });
    connect(btnPrintSetup, &QPushButton::clicked, this, [this] { PrinterSetup(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    FitButtonFonts(*this);
    RenderPages();
}

TfrmRewardCard::~TfrmRewardCard() = default;

void TfrmRewardCard::Execute(QWidget* owner)
{
    TfrmRewardCard window(owner);
    (void)ExecDialog(window);
}

void TfrmRewardCard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RenderPages();
}

void TfrmRewardCard::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    PlacePreviews();
}

void TfrmRewardCard::PlacePreviews()
{
    QWidget* area = FrontPreview->parentWidget();
    const int width = std::max((area->width() - 20) / 2, 10);
    const int labelHeight = lblFront->sizeHint().height();
    const int height = std::max(area->height() - labelHeight - 4, 10);
    lblFront->setGeometry(5, 0, width, labelHeight);
    FrontPreview->setGeometry(5, labelHeight + 2, width, height);
    lblBack->setGeometry(width + 15, 0, width, labelHeight);
    BackPreview->setGeometry(width + 15, labelHeight + 2, width, height);
}

void TfrmRewardCard::ChooseLayout(int index)
{
    if (FFilling)
        return;
    const TRewardCartInfos& cards = PredefinedRewardCards();
    if (index >= int(cards.size())) {
        // The custom layout is used while the window is open and not stored.
        TfrmCustomRewardCard custom(this);
        custom.OnChangeCardInfo = [this](const TRewardCartInfo& card) {
            FCard = card;
            RenderPages();
        };
        (void)ExecDialog(custom);
    } else if (index >= 0) {
        FCard = cards[std::size_t(index)];
        RewardCardSettingsInstance().CardIndex = index;
        SaveSettings();
    }
    RenderPages();
}

void TfrmRewardCard::RenderPages()
{
    const TRewardCardSettings& settings = RewardCardSettingsInstance();
    for (TPrintPreview* preview : { FrontPreview, BackPreview }) {
        preview->Clear();
        preview->Document().SetPaperType(PrinterSettingsInstance().PaperType());
        preview->Document().SetUnits(mmLoMetric);
    }
    PrintRewardCardFront(FrontPreview->Document(), FCard, settings);
    PrintRewardCardBack(BackPreview->Document(), FCard, settings);
    for (TPrintPreview* preview : { FrontPreview, BackPreview }) {
        preview->SetCurrentPage(preview->TotalPages() > 0 ? 1 : 0);
        preview->viewport()->update();
    }
    UpdateButtons();
}

void TfrmRewardCard::UpdateButtons()
{
    btnPrintBack->setEnabled(BackPreview->TotalPages() > 0);
}

std::unique_ptr<TPageDocument> TfrmRewardCard::ForeAndBackDocument(int copies, bool collate) const
{
    auto document = std::make_unique<TPageDocument>();
    document->SetPaperType(PrinterSettingsInstance().PaperType());
    document->SetUnits(mmLoMetric);
    document->SetTitle(windowTitle());
    const TRewardCardSettings& settings = RewardCardSettingsInstance();
    const auto front = [&] { PrintRewardCardFront(*document, FCard, settings); };
    const auto back = [&] { PrintRewardCardBack(*document, FCard, settings); };
    if (collate) {
        for (int i = 0; i < copies; ++i)
            front();
        for (int i = 0; i < copies; ++i)
            back();
    } else {
        for (int i = 0; i < copies; ++i) {
            front();
            back();
        }
    }
    return document;
}

void TfrmRewardCard::PrintForeAndBack(QPrinter& printer, int copies, bool collate)
{
    printer.setCopyCount(1);
    printer.setCollateCopies(false);
    const std::unique_ptr<TPageDocument> document
        = ForeAndBackDocument(std::clamp(copies, 1, TfrmPrintPreview::MaxCopies), collate);
    (void)PrintDocument(*document, printer);
}

void TfrmRewardCard::PrintPreviewPages(QPrinter& printer, const TPrintPreview& preview, int copies)
{
    printer.setCopyCount(1);
    printer.setCollateCopies(false);
    TPageOutputOptions options;
    options.Copies = std::clamp(copies, 1, TfrmPrintPreview::MaxCopies);
    (void)PrintDocument(preview.Document(), printer, options);
}

bool TfrmRewardCard::AskPrinter(QPrinter& printer, int& copies, bool& collate)
{
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(u"PrintDialog"_s);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    copies = std::max(printer.copyCount(), 1);
    collate = printer.collateCopies();
    return true;
}

void TfrmRewardCard::Print(int what)
{
    try {
        const std::unique_ptr<QPrinter> printer = CreatePrinter();
        int copies = 1;
        bool collate = false;
        if (what == pwForeAndBack)
            printer->setCopyCount(1);
        if (!AskPrinter(*printer, copies, collate))
            return;
        const auto wait = CreateWaitCursor();
        if (what == pwForeAndBack)
            PrintForeAndBack(*printer, copies, collate);
        else
            PrintPreviewPages(*printer, what == pwFore ? *FrontPreview : *BackPreview, copies);
    } catch (const Exception& e) {
        ShowMessageDlg(e.Message(), mtError, { mbOK }, 0);
    }
}

void TfrmRewardCard::PrinterSetup()
{
    try {
        if (ExecPrinterSetupDialog(this))
            RenderPages();
    } catch (const Exception& e) {
        ShowMessageDlg(e.Message(), mtError, { mbOK }, 0);
    }
}

void TfrmRewardCard::EditSettings()
{
    TRewardCardSettings& settings = RewardCardSettingsInstance();
    if (!TfrmRewardCardSettings::Execute(this, settings))
        return;
    SaveSettings();
    RenderPages();
}
