#include "source/creator/ui/UfrmSemioPageInitialLayout.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "platform/print/PageDocument.h"
#include "platform/print/PrinterSettings.h"
#include "source/creator/UDrawObjIcon.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjectsSemio.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/creator/USemioPage.h"
#include "source/creator/USemioPageHelper.h"
#include "source/creator/ui/USemioCreatorEditingUI.h"
#include "source/creator/ui/UfrmSemioCreatorWorkSpace.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/UDelphi.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/export/USemioSheetOutputSemioPage.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/symbols/USemioItemColorize.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

QFrame* PanelButton(const QString& caption, QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setAutoFillBackground(true);
    panel->setMinimumSize(220, 160);
    panel->setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(panel);
    auto* label = new QLabel(caption, panel);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    label->setFont(font);
    layout->addWidget(label);
    return panel;
}

void PaintPanel(QFrame& panel, bool hot)
{
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window,
        hot ? QColor(Qt::white) : QApplication::palette().color(QPalette::Button));
    panel.setPalette(palette);
}

// A recorded rectangle (half-size units of a page orgWidth x orgHeight) in workspace pixels.
QRectF ToWorkspace(const TFloatRect& rect, const TOPSemioPage& page, QSize workspace)
{
    if (page.OrgPageWidth <= 0 || page.OrgPageHeight <= 0)
        return {};
    const double sx = page.LocationDivisor * workspace.width() / page.OrgPageWidth;
    const double sy = page.LocationDivisor * workspace.height() / page.OrgPageHeight;
    return QRectF(
        QPointF(rect.Left * sx, rect.Top * sy), QPointF(rect.Right * sx, rect.Bottom * sy))
        .normalized();
}

// A title that stands at the top of the page stays above the places: where it reaches into
// them it moves up, and where the room above them is too low for it, it becomes as low as the
// room.
template <typename F>
void KeepAbovePlaces(TDrawObjTextCopyright& title, const TOPSemioPage& page, const F& place)
{
    double top = std::numeric_limits<double>::max();
    for (const TOPSemioInfo& item : page.SemioInfos)
        top = std::min(top, place(item.location).top());
    const QRectF box = title.Location();
    if (title.Angle() != 0 || top == std::numeric_limits<double>::max() || box.bottom() <= top
        || box.top() >= top)
        return;
    const double height = std::min(box.height(), top);
    if (height <= 0)
        return;
    title.Position(QRectF(box.left(), top - height, box.width(), height), 0);
    title.RePaint();
}

// The places of the first page of the sheet's layout template; 0 for a sheet without one and
// for a page template, which brings its own page.
int LayoutTemplatePlaces(TSemioSheet& sheet)
{
    const QString guid = sheet.LayoutTemplate();
    if (guid.isEmpty())
        return 0;
    const TLayoutTemplate* found = GetLayoutTemplates().Find(guid);
    if (!found)
        found = GetDynamicLayoutTemplates().Find(guid);
    if (!found || dynamic_cast<const TLayoutTemplatePage*>(found))
        return 0;
    try {
        const std::unique_ptr<TLayoutTemplate> prepared = found->Prepare(sheet, 0, QSize());
        return prepared ? prepared->SymbolCount() : 0;
    } catch (const Exception&) {
        return 0;
    }
}

// The list's preview while an example is shown and laid out in it: shown for that time, and
// its state written back afterwards, so that the list shows its own sheet there again.
class TListPreviewInUse
{
public:
    TListPreviewInUse()
        : FPreview(InitialLayoutPrintPreview())
        , FShown(FPreview.Shown && FPreview.Shown())
    {
        if (!FShown && FPreview.SetShown)
            FPreview.SetShown(true);
    }
    ~TListPreviewInUse()
    {
        if (FPreview.SetShown)
            FPreview.SetShown(FShown);
    }
    TListPreviewInUse(const TListPreviewInUse&) = delete;
    TListPreviewInUse& operator=(const TListPreviewInUse&) = delete;

private:
    const TInitialLayoutPrintPreview& FPreview;
    bool FShown = false;
};

TPageDocument* ListPreview()
{
    const TInitialLayoutPrintPreview& preview = InitialLayoutPrintPreview();
    return preview.Document ? preview.Document() : nullptr;
}

} // namespace

TInitialLayoutWizard& InitialLayoutWizard()
{
    static TInitialLayoutWizard wizard;
    return wizard;
}

TInitialLayoutPrintPreview& InitialLayoutPrintPreview()
{
    static TInitialLayoutPrintPreview preview;
    return preview;
}

TfrmSemioPageInitialLayout::TfrmSemioPageInitialLayout(
    TfrmSemioCreatorWorkSpace& window, TSemioPage& page)
    : QDialog(&window)
    , FWindow(window)
    , FPage(page)
    , FSheet(std::make_unique<TSemioSheet>())
{
    setObjectName(u"frmSemioPageInitialLayout"_s);
    setWindowTitle(_("New Semio Page"));
    setLayoutDirection(QApplication::layoutDirection());
    auto* layout = new QHBoxLayout(this);
    pnlEmptyPage = PanelButton(_("Empty Page"), this);
    pnlEmptyPage->setObjectName(u"pnlEmptyPage"_s);
    pnlWizard = PanelButton(_("Use Semiosheet Wizard"), this);
    pnlWizard->setObjectName(u"pnlWizard"_s);
    // Without the wizard (a program that has none installed) only the empty page is offered.
    pnlWizard->setVisible(bool(InitialLayoutWizard()));
    pnlLayoutTemplate = PanelButton(_("Select Layout Template"), this);
    pnlLayoutTemplate->setObjectName(u"pnlLayoutTemplate"_s);
    pnlLayoutTemplate->setVisible(false);
    for (QFrame* panel : { pnlEmptyPage, pnlWizard, pnlLayoutTemplate }) {
        layout->addWidget(panel);
        panel->installEventFilter(this);
        PaintPanel(*panel, false);
    }
}

TfrmSemioPageInitialLayout::~TfrmSemioPageInitialLayout() = default;

void TfrmSemioPageInitialLayout::SetPreviewType(TPreviewType value)
{
    if (value != FPreviewType)
        FPreviewType = value;
}

void TfrmSemioPageInitialLayout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FSheet->SetTitle(FPage.Title());
}

bool TfrmSemioPageInitialLayout::eventFilter(QObject* watched, QEvent* event)
{
    auto* panel = qobject_cast<QFrame*>(watched);
    if (!panel || (panel != pnlEmptyPage && panel != pnlWizard))
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        PaintPanel(*panel, true);
        break;
    case QEvent::Leave:
        PaintPanel(*panel, false);
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (panel == pnlEmptyPage)
                ChooseEmptyPage();
            else
                ChooseWizard();
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSemioPageInitialLayout::ChooseEmptyPage()
{
    SetPreviewType(ptBlank);
    accept();
}

void TfrmSemioPageInitialLayout::ChooseWizard()
{
    SetPreviewType(ptWizard);
    FSheet->SetTitle(FPage.Title());
    const TInitialLayoutWizard& wizard = InitialLayoutWizard();
    const bool ok = wizard && wizard(this, *FSheet);
    // A cancelled wizard leaves both choices open.
    if (!ok)
        return;
    const TListPreviewInUse preview;
    if (!BuildExampleSheet())
        return;
    ApplyExampleToPage();
    accept();
}

bool TfrmSemioPageInitialLayout::BuildExampleSheet()
{
    if (FPreviewType != ptWizard)
        return false;
    TSemioSheet& sheet = *FSheet;
    // An example item for every place: of the layout template when the sheet has one.
    const int places = LayoutTemplatePlaces(sheet);
    const int n = places > 0 ? places : sheet.ColumnCount() * sheet.RowCount();
    while (sheet.SemioSheetItemCount() > n)
        sheet.DeleteSemio(sheet.SemioSheetItemCount() - 1);
    while (sheet.SemioSheetItemCount() < n) {
        const int position = sheet.SemioSheetItemCount() + 1;
        QString extraInfo = u"1000000200"_s;
        TSemioSheetItem::SemioTextSetText(
            extraInfo, u"\r\r"_s + Delphi::Format(u"Semio %d"_s, { position }));
        TSemioSheetItem::SemioTextSetAlignment(extraInfo, taCenter);
        TSemioSheetItem::SemioTextSetBackground(extraInfo, pcYellow);
        sheet.AddSemio(SEMIONR_TEXT, Delphi::Format(_("Example Semio %d"), { position }), extraInfo,
            QString(), true, false);
    }
    PrinterSettingsInstance().SetOrientation(sheet.GetOrientation());
    if (TPageDocument* preview = ListPreview())
        sheet.Print(*preview, true);
    return true;
}

void TfrmSemioPageInitialLayout::ApplyExampleToPage()
{
    TSemioSheet& sheet = *FSheet;
    const TGuoidString id = FPage.ID();
    auto* pageTemplate = dynamic_cast<TLayoutTemplatePage*>(
        GetDynamicLayoutTemplates().Find(sheet.LayoutTemplate()));
    if (auto* layout
        = pageTemplate ? dynamic_cast<TSemioPage*>(pageTemplate->SemioPage()) : nullptr) {
        // A page template: its page becomes the drawing, with the sheet's title and copyright.
        layout->CheckFullLoad();
        FWindow.ClearImage();
        TSemioPageHelper& helper = FWindow.SemioPageHelper();
        (void)helper.LoadSemioPageIntoImage(*layout);
        TDrawObjectMetaData& meta = helper.GetDrawObjectMetaData();
        meta.SetDisplayName(sheet.Title());
        meta.SetCustomCopyright(sheet.GetCustomCopyright());
        helper.UpdateCopyrightObject(&sheet);
        helper.UpdateTitleObject(&sheet);
        FPage.SetOrientation(layout->GetOrientation());
        FPage.SetPaperType(layout->PaperType());
        FWindow.SetPrinterOrientation(layout->GetOrientation());
        FWindow.SetPaperType(TPaperType(layout->PaperType()));
        FWindow.MarkNextEmptySemio(false);
        FinishPage(id);
        return;
    }
    QString notice;
    {
        // Laid out in the sheet list's print preview, on its paper; without one in a document of
        // its own.
        TPageDocument own;
        TPageDocument& preview = ListPreview() ? *ListPreview() : own;
        TSemioSheetOutputSemioPage output(sheet, true);
        output.SemioPage(&preview);
        const TOPSemioPages& pages = output.OPSemioPages();
        if (pages.Count() > 0) {
            FPage.SetTitle(sheet.Title());
            FPage.SetCustomCopyright(sheet.GetCustomCopyright());
            // The page takes the paper and orientation the sheet's print puts it on.
            const TOPSemioPage& first = pages[0];
            FWindow.SetPrinterOrientation(first.Orientation);
            FWindow.SetPaperType(first.Paper);
            FPage.SetOrientation(first.Orientation);
            FPage.SetPaperType(int(first.Paper));
            const QSize workspace(FWindow.SemioPageHelper().WorkspaceSizeX(),
                FWindow.SemioPageHelper().WorkspaceSizeY());
            const auto place
                = [&](const TFloatRect& rect) { return ToWorkspace(rect, first, workspace); };
            FWindow.BeginUpdate();
            for (const TOPFrameInfo& frame : first.FrameInfos)
                (void)FWindow.AddFrame(place(frame.location));
            const TFontData nameFont = sheet.PrintSemioNameFont();
            for (const TOPSemioInfo& item : first.SemioInfos) {
                auto& slot = FWindow.Layers().Add<TDrawObjectsSemioEmpty>();
                slot.SetSemioNr(SEMIONR_SPACE);
                slot.SetText(QString());
                slot.Font().AssignFontData(nameFont);
                // The name's place the print gives the item (a template's name place decides).
                slot.SetPrintSemioNames(item.NamePlace);
                slot.Position(place(item.location), 0);
                slot.RePaint();
            }
            // The title and the credit stand where the sheet prints them, as the page's own title
            // and credit objects.
            TSemioPageHelper& helper = FWindow.SemioPageHelper();
            TDrawObjectMetaData& meta = helper.GetDrawObjectMetaData();
            meta.SetDisplayName(sheet.Title());
            meta.SetCustomCopyright(sheet.GetCustomCopyright());
            // The lines' fonts were measured in the units of the laid-out page.
            const double units
                = first.OrgPageWidth > 0 ? workspace.width() / first.OrgPageWidth : 0;
            if (!first.TitleText.trimmed().isEmpty()) {
                TDrawObjTextCopyright& title
                    = helper.AddPageLineAtLocation(TPageLine::plTitle, first.TitleText,
                        RecordedLineBox(place(first.TitleLocation), first.TitleFont, units),
                        first.TitleAngle, first.TitleFont);
                FWindow.SetObjectEvents(title);
                KeepAbovePlaces(title, first, place);
            }
            // The print's notice where it left words of the credit out.
            notice = first.CopyrightNotice;
            for (TDrawObjTextCopyright* credit : helper.AddPrintedCredit(first, place, units))
                FWindow.SetObjectEvents(*credit);
            FWindow.EndUpdate();
            FWindow.MarkNextEmptySemio(false);
        }
    }
    FinishPage(id);
    // Where the print leaves words of the credit out, the page says so as it is made, as the
    // print does (the layout's pointers are gone: the message runs an event loop).
    if (const auto& show = SemioCreatorWindowServices().ShowMessage; show && !notice.isEmpty())
        show(notice);
}

void TfrmSemioPageInitialLayout::FinishPage(const TGuoidString& id)
{
    // In every case a new record with the sheet's title and copyright, no tags, no template.
    FPage.SetTitle(FSheet->Title());
    FPage.SetCustomCopyright(FSheet->GetCustomCopyright());
    FPage.SetID(id);
    FPage.SetTags(QString());
    FPage.SetTemplateVersion(0);
    FPage.SetVersion(DBVersionNew);
    // The window shows and stores the new title.
    if (auto* name = FWindow.findChild<QLineEdit*>(u"edtSemioName"_s))
        name->setText(FPage.Title());
    FWindow.SemioPageHelper().GetDrawObjectMetaData().SetDisplayName(FPage.Title());
    FWindow.SetCaption();
}

bool ShowInitialLayout(TfrmSemioCreatorWorkSpace& window)
{
    TSemioPage* page = window.SemioPage();
    if (!page)
        return false;
    TfrmSemioPageInitialLayout dialog(window, *page);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    window.SetPaperType(TPaperType(page->PaperType()));
    window.SetPrinterOrientation(page->GetOrientation());
    // The side panel's lists show the page's paper and orientation.
    InstallCreatorEditing(window).SidePanel().ShowSettings();
    window.update();
    // The undo step first: it marks the page changed, the storing after it leaves it saved.
    window.TakeSnapshot();
    // Stored as the window stores it (a database error is shown, the page stays changed).
    window.Save();
    page->CreatePreviewBitmap();
    return true;
}
