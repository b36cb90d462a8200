/*
 * Keeps one chosen layout in FCard and draws it, with the shared reward card settings and the
 * current paper type, into two on-screen previews or into the document of a print window. Choosing
 * a layout, editing the settings and setting up the printer change one of these inputs and then
 * call RenderPages, which starts both previews afresh. Printing does not reuse the preview pages:
 * DrawPages draws them anew from the same inputs. The settings object is shared by the whole
 * program, so changes made here outlive the window.
 */
#include "source/board/ui/UfrmRewardCard.h"

#include "platform/i18n/Gettext.h"
#include "platform/print/PageDocument.h"
#include "platform/print/PrinterSettings.h"
#include "platform/print/ui/PrintPreview.h"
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

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A failed write is swallowed here, so ChooseLayout and EditSettings still go on to draw their
// pages with the new values.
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
    setWindowTitle(_("Reward Cards"));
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
        // The page is scaled to the preview's size, so PlacePreviews only has to set the geometry
        // and need not compute a zoom.
        p->SetZoomState(zsZoomToFit);
        return p;
    };
    FrontPreview = preview(u"FrontPreview"_s);
    BackPreview = preview(u"BackPreview"_s);

    auto* controls = new QHBoxLayout;
    cmbCarts = new QComboBox(this);
    cmbCarts->setObjectName(u"cmbCarts"_s);
    // As wide as its longest entry: no kind of card is cut.
    cmbCarts->setSizeAdjustPolicy(QComboBox::AdjustToContents);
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
    // The stored number passes through ValidRewardCardIndex before use, as it serves unchecked
    // both as an index into the layouts and as the current entry of the list.
    const int index = ValidRewardCardIndex(settings.CardIndex);
    FCard = cards[std::size_t(index)];
    FFilling = true;
    for (const TRewardCartInfo& card : cards)
        cmbCarts->addItem(DescribeRewardCard(card));
    // "Custom..." comes right after the predefined layouts, so its index equals their count: with
    // ten layouts they are 0 to 9 and this is 10. ChooseLayout tells it apart by that, so entries
    // must not be added before it or after it without changing the test there.
    cmbCarts->addItem(_("Custom..."));
    cmbCarts->setCurrentIndex(index);
    FFilling = false;

    // The activated signal comes from a choice by the user, not from setCurrentIndex, and it also
    // comes when the same entry is picked again. Picking "Custom..." twice therefore opens its
    // dialog twice.
    connect(cmbCarts, &QComboBox::activated, this, [this](int i) { ChooseLayout(i); });
    connect(btnPrintForeAndBack, &QPushButton::clicked, this, [this] { Print(pwForeAndBack); });
    connect(btnPrintFore, &QPushButton::clicked, this, [this] { Print(pwFore); });
    connect(btnPrintBack, &QPushButton::clicked, this, [this] { Print(pwBack); });
    connect(btnSettings, &QPushButton::clicked, this, [this] { EditSettings(); });
    connect(btnPrintSetup, &QPushButton::clicked, this, [this] { PrinterSetup(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // The buttons keep the window's font: the layout gives each the width of its caption.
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

// Splits the area into two equal columns with 5 pixels at the sides and 10 between them. An area
// 820 wide gives columns of (820 - 20) / 2 = 400: the front spans 5 to 405 and the back 415 to
// 815. With labels 16 high in an area 500 high, the previews start at 18 and are 480 high. The
// lower bound of 10 keeps the sizes positive while the area is still tiny.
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
        // The dialog calls this as soon as it is shown with a valid layout and again after clicks,
        // so the pages behind it follow at once. It has no cancel that brings the former card
        // back: FCard keeps the last layout reported, while CardIndex stays at the last predefined
        // one.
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
        // The old pages go first, and paper and units are set before drawing, as the page
        // functions draw into the document as they find it.
        preview->Clear();
        preview->Document().SetPaperType(PrinterSettingsInstance().PaperType());
        preview->Document().SetUnits(mmLoMetric);
    }
    PrintRewardCardFront(FrontPreview->Document(), FCard, settings);
    PrintRewardCardBack(BackPreview->Document(), FCard, settings);
    for (TPrintPreview* preview : { FrontPreview, BackPreview }) {
        // Pages count from 1, and 0 stands for no page, which happens when the layout has no back.
        preview->SetCurrentPage(preview->TotalPages() > 0 ? 1 : 0);
        preview->viewport()->update();
    }
    UpdateButtons();
}

void TfrmRewardCard::UpdateButtons()
{
    // Reads the page count of the back preview, so it has to run after the back was drawn;
    // RenderPages calls it last.
    btnPrintBack->setEnabled(BackPreview->TotalPages() > 0);
}

// Each test excludes the one opposite choice, so pwForeAndBack passes both and the front is drawn
// before the back. The document is not cleared here; a caller that reuses one must do that first.
void TfrmRewardCard::DrawPages(TPageDocument& document, TPrintWhat what) const
{
    document.SetPaperType(PrinterSettingsInstance().PaperType());
    document.SetUnits(mmLoMetric);
    const TRewardCardSettings& settings = RewardCardSettingsInstance();
    if (what != pwBack)
        PrintRewardCardFront(document, FCard, settings);
    if (what != pwFore)
        PrintRewardCardBack(document, FCard, settings);
}

void TfrmRewardCard::Print(TPrintWhat what)
{
    try {
        TfrmPrintPreview preview(this);
        preview.Clear();
        preview.SetTitle(windowTitle());
        TPrintPreview& pages = *preview.PrintPreview();
        pages.Document().SetTitle(u"Ordanix - "_s + windowTitle());
        {
            const auto wait = CreateWaitCursor();
            DrawPages(pages.Document(), what);
        }
        // A change of printer or paper in the preview draws the pages afresh.
        preview.SetOnReprintNeeded([this, what](TPrintPreview& target) {
            target.Clear();
            DrawPages(target.Document(), what);
            target.SetCurrentPage(1);
        });
        pages.SetCurrentPage(pages.TotalPages() > 0 ? 1 : 0);
        (void)ExecDialog(preview);
        // The handler holds this window and the chosen pages; it is taken off once the preview has
        // closed, so that it is not called while the preview is torn down.
        preview.SetOnReprintNeeded({});
    } catch (const Exception& e) {
        ShowMessageDlg(e.Message(), mtError, { mbOK }, 0);
    }
}

void TfrmRewardCard::PrinterSetup()
{
    try {
        // An accepted setup may have changed the paper type, which RenderPages reads afresh from
        // the printer settings.
        if (ExecPrinterSetupDialog(this))
            RenderPages();
    } catch (const Exception& e) {
        ShowMessageDlg(e.Message(), mtError, { mbOK }, 0);
    }
}

void TfrmRewardCard::EditSettings()
{
    // This is a reference to the shared settings, not a copy: an accepted dialog has already
    // changed them when SaveSettings runs, and a cancelled one returns before anything is stored
    // or drawn.
    TRewardCardSettings& settings = RewardCardSettingsInstance();
    if (!TfrmRewardCardSettings::Execute(this, settings))
        return;
    SaveSettings();
    RenderPages();
}
