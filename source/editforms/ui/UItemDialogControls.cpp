/*
 * Supplies the parts that item dialogs share: replaceable services for rendering and editing,
 * dropdown lists, the preview column and the controls for an item's appearance. The services live
 * in one table whose missing renderer and colour editor are filled with defaults, while a missing
 * actions editor stays empty and hides its button. TItemAppearanceControls moves data both ways:
 * Show puts FAppearance into the dropdowns, and the click handlers write a choice back to it
 * before they call OnChanged.
 */
#include "source/editforms/ui/UItemDialogControls.h"

#include "source/editforms/UItemAppearance.h"
#include "source/editforms/ui/UfrmSemioReplaceColorPicker.h"
#include "source/sheets/output/USemioSheetRender.h"
#include "source/sheets/USemioSheet.h"
#include "source/foundation/graphics/UUtilsDPI.h"
#include "platform/base/UAssert.h"
#include "source/sheets/ui/controls/UHtmlDropdown.h"

#include "source/sheets/ui/controls/UfrmColor32Picker.h"

#include "platform/i18n/Gettext.h"

#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The default for RenderItem. A failed rendering and a missing bitmap both come back as a null
// image, which callers have to expect.
QImage RenderWithSheetRenderer(
    int nr, const QString& extraInfo, const QString& extraInfoEx, const TFontData& font)
{
    TSemioRenderSettings settings;
    settings.TextFont = font;
    try {
        const auto bitmap
            = TSemioSheetRender::CreateSemio(nr, extraInfo, extraInfoEx, settings, 0, false);
        return bitmap ? bitmap->Image() : QImage();
    } catch (const Exception&) {
        return {}; // the preview stays empty; the item itself reports on output
    }
}

bool EditWithItemPicture(QWidget* owner, int nr, QString& extraInfo, QString& extraInfoEx,
    bool showTransparency, const QString& title)
{
    // The rules are placed on the picture as it is before the image operation and colouring.
    QString plain = extraInfo;
    QString plainEx = extraInfoEx;
    TSemioSheetItem::SemioSetBeforeColorize(plain, plainEx, piNone, QString());
    TSemioSheetItem::SemioSetColorize(plain, plainEx, pcNone, Color32FromRaw(0x00FFFEFF));
    // The border is taken off as well. Only the copies are stripped; the editor gets the caller's
    // texts with all their settings.
    TSemioSheetItem::SemioTextSetBorder(plain, pbNone);
    const QImage picture = RenderWithSheetRenderer(nr, plain, plainEx, TFontData());
    // Without a picture there is nothing to place rules on, so the texts stay as they are and the
    // caller is told that nothing was edited.
    if (picture.isNull())
        return false;
    return EditReplaceColorInfo(
        owner, picture, extraInfo, extraInfoEx, showTransparency, title, QString());
}

TItemDialogServices WithDefaults(TItemDialogServices services)
{
    if (!services.RenderItem)
        services.RenderItem = RenderWithSheetRenderer;
    if (!services.EditReplaceColors)
        services.EditReplaceColors = EditWithItemPicture;
    return services;
}

TItemDialogServices& Services()
{
    // Created on first use, so the table is ready even for a call made during static
    // initialisation.
    static TItemDialogServices services = WithDefaults({});
    return services;
}

} // namespace

void SetItemDialogServices(TItemDialogServices services)
{
    // The whole table is replaced, not merged: a renderer set earlier and left out now falls back
    // to the default, and a left-out EditActions becomes empty.
    Services() = WithDefaults(std::move(services));
}

const TItemDialogServices& ItemDialogServices()
{
    return Services();
}

const TPngImageList& BeforeColorizeImages()
{
    // Built once and kept until the program ends, because the dropdown lists are given the address
    // of this one list.
    static const auto images = [] {
        auto list = std::make_unique<TPngImageList>();
        list->SetSize(16, 16);
        for (const QString& glyph : BeforeColorizeGlyphs()) {
            QImage image;
            try {
                image = LoadResourcePng(QPoint(16, 16), glyph, clTransparent32);
            } catch (const Exception&) {
                // Every glyph of the list is installed (the glyph table resolves the names);
                // a missing one is a packaging fault. The entry still works without it.
                OX_ASSERT(false, {});
            }
            if (image.isNull()) {
                // A transparent image fills the gap so that later images keep the place of their
                // glyph: if the third of five is missing, the fourth is still at index 3.
                image = QImage(16, 16, QImage::Format_ARGB32);
                image.fill(Qt::transparent);
            }
            list->Add(image);
        }
        return list;
    }();
    return *images;
}

THtDropdownList* CreateBeforeColorizeList(QWidget* parent, const char* name, bool withAdjustSemio)
{
    auto* list = new THtDropdownList(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->SetImages(&BeforeColorizeImages());
    list->SetDropdownWidth(ItemDropdownWidth);
    list->SetHtml(HTMLContentInstance().ListCombo_Combo(0, 12,
        withAdjustSemio ? QStringLiteral("<i class=\"fa fa-cogs dropdown\"></i>") : QString(),
        QString()));
    TColorSections sections;
    CreateBeforeColorizeSections(sections, withAdjustSemio);
    list->SetDropdownHTML(HTMLContentInstance().ColorCombo_HTML(sections));
    return list;
}

THtDropdownColor* CreateColorDropdown(
    QWidget* parent, const char* name, TIncludeColorSections includes)
{
    auto* color = new THtDropdownColor(parent);
    color->setObjectName(QString::fromLatin1(name));
    color->SetDropdownWidth(ItemDropdownWidth);
    color->SetHtml(HTMLContentInstance().ColorCombo_Combo(-1, true, 12));
    color->SetDropdownHTML(HTMLContentInstance().ColorCombo_HTML(includes));
    return color;
}

void ShowItemPreview(QLabel& preview, const QImage& picture)
{
    QImage shown(ItemPreviewSize, ItemPreviewSize, QImage::Format_ARGB32);
    shown.fill(Qt::white);
    if (!picture.isNull()) {
        QPainter painter(&shown);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture is scaled up or down to touch the square on its longer side and is centred
        // on the other. One twice as wide as high fills the full width and half the height, with a
        // quarter of the square left white above and below.
        const QSize size = picture.size().scaled(shown.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(QPoint((ItemPreviewSize - size.width()) / 2,
                                    (ItemPreviewSize - size.height()) / 2),
                              size),
            picture);
    }
    // A null picture still sets a white square, which also replaces a text the label showed
    // before.
    preview.setPixmap(QPixmap::fromImage(shown));
}

TItemDialogColumn AddItemDialogColumn(QDialog& dialog, QBoxLayout& layout)
{
    auto* column = new QVBoxLayout;
    layout.addLayout(column);
    auto* preview = new QLabel(&dialog);
    preview->setObjectName(QStringLiteral("imgPreview"));
    preview->setFixedSize(ItemPreviewSize, ItemPreviewSize);
    column->addWidget(preview);
    column->addStretch(1);
    auto* actions = new QPushButton(_("Actions"), &dialog);
    actions->setObjectName(QStringLiteral("btnActions"));
    // Stays hidden until ConnectActionsButton decides whether it is offered.
    actions->hide();
    column->addWidget(actions);
    AddOkCancelButtons(dialog, *column);
    return { preview, actions };
}

void ConnectActionsButton(QPushButton& button, QWidget& dialog,
    std::function<void(QString& extraInfo, QString& extraInfoEx)> texts,
    std::function<void(const QString& extraInfo, const QString& extraInfoEx)> setTexts)
{
    const TSemioSheetServices& sheets = SemioSheetServices();
    // Without a Defaults service the expert mode counts as advanced. Visibility is decided once,
    // when the button is connected.
    const bool advanced = sheets.Defaults ? sheets.Defaults().ExpertModeAdvanced : true;
    button.setVisible(ItemDialogServices().EditActions != nullptr && advanced);
    // The dialog is the context object, so the connection ends with it and the stored callbacks
    // are not run on a destroyed dialog.
    QObject::connect(&button, &QPushButton::clicked, &dialog,
        [&dialog, texts = std::move(texts), setTexts = std::move(setTexts)] {
            // Looked up again at each click, since the services may have been replaced after the
            // button was connected.
            const auto& edit = ItemDialogServices().EditActions;
            if (!edit)
                return;
            QString extraInfo;
            QString extraInfoEx;
            texts(extraInfo, extraInfoEx);
            // The editor changes extraInfoEx only; extraInfo goes back just as texts delivered it.
            // If the editor returns false, setTexts is not called.
            if (edit(&dialog, extraInfoEx))
                setTexts(extraInfo, extraInfoEx);
        });
}

// ---- TItemAppearanceControls -------------------------------------------------------------------

namespace {

// Only an element with a colour, or one of the named choices, is a choice.
bool CountsAsColorChoice(const THtElement& element, bool goodWrong)
{
    // The colouring list passes goodWrong as true, the background list as false because it offers
    // neither choice. Clicks on other elements are ignored by the callers.
    const QString id = element.Id();
    return element.HasAttribute(QStringLiteral("color")) || id == u"other" || id == u"none"
        || (goodWrong && (id == u"good" || id == u"wrong"));
}

} // namespace

TItemAppearanceControls::TItemAppearanceControls(
    QDialog& dialog, QFormLayout& form, TItemAppearance& appearance, TOptions options)
    : FAppearance(appearance)
{
    hddColorize
        = CreateColorDropdown(&dialog, "hddColorize", Include(icsNone) | Include(icsGoodWrong));
    form.addRow(_("Colorize"), hddColorize);
    hddBeforeColorize = CreateBeforeColorizeList(&dialog, "hddBeforeColorize", options.AdjustSemio);
    form.addRow(_("Before colorize"), hddBeforeColorize);
    // Without this option no background dropdown is created, and Show then stops before the
    // background part.
    if (options.Background) {
        hddBackground = CreateColorDropdown(&dialog, "hddBackground", Include(icsNone));
        form.addRow(_("Background"), hddBackground);
        hddBackground->FOnDropdownElementClick
            = [this](THtElement& element, bool&) { BackgroundClicked(element); };
    }
    // The handlers capture this, so the object must stay at its address for as long as the
    // dropdowns can report clicks.
    hddColorize->FOnDropdownElementClick
        = [this](THtElement& element, bool&) { ColorizeClicked(element); };
    hddBeforeColorize->FOnIdSelected = [this](const QString& id) { OperationSelected(id); };
    hddBeforeColorize->FOnFaceElementClick = [this](THtElement& element) {
        if (element.Id() == u"button1" && OnAdjustSemio)
            OnAdjustSemio();
    };
}

void TItemAppearanceControls::Show()
{
    switch (FAppearance.Colorize) {
    case pcNone:
        hddColorize->SelectNone();
        break;
    case pcGood:
        hddColorize->SelectGood();
        break;
    case pcWrong:
        hddColorize->SelectWrong();
        break;
    default:
        // Only pcSelectedColor uses the stored colour; the remaining fixed colours are converted
        // to a colour value first, so that the dropdown can show them in the same way.
        hddColorize->SetSelectedColor(FAppearance.Colorize == pcSelectedColor
                ? FAppearance.ColorizeColor32
                : TSemioSheetItem::ColorizeColorToColor32(FAppearance.Colorize));
        break;
    }
    hddBeforeColorize->SelectId(BeforeColorizeName(FAppearance.BeforeColorize));
    if (!hddBackground)
        return;
    if (FAppearance.BackgroundColorize == pcNone)
        hddBackground->SelectNone();
    else
        hddBackground->SetSelectedColor(FAppearance.BackgroundColor32);
}

void TItemAppearanceControls::ColorizeClicked(THtElement& element)
{
    if (!CountsAsColorChoice(element, true))
        return;
    const QString id = element.Id();
    // For a colour or "other", the value comes from the dropdown and not from the clicked element,
    // so this relies on SelectedColor already being the new one. Mode and colour are then written
    // as a pair.
    const TColorizeChoice choice = id == u"none" ? ColorizeNone()
        : id == u"good"                          ? ColorizeGood()
        : id == u"wrong"                         ? ColorizeWrong()
                                                 : ColorizeColor(hddColorize->SelectedColor());
    FAppearance.Colorize = choice.Colorize;
    FAppearance.ColorizeColor32 = choice.Color;
    if (OnChanged)
        OnChanged();
}

void TItemAppearanceControls::BackgroundClicked(THtElement& element)
{
    if (!CountsAsColorChoice(element, false))
        return;
    const TColorizeChoice choice
        = element.Id() == u"none" ? ColorizeNone() : ColorizeColor(hddBackground->SelectedColor());
    FAppearance.BackgroundColorize = choice.Colorize;
    FAppearance.BackgroundColor32 = choice.Color;
    if (OnChanged)
        OnChanged();
}

void TItemAppearanceControls::OperationSelected(const QString& id)
{
    FAppearance.BeforeColorize = BeforeColorizeFromName(id);
    // The operation is stored first, so the OnAdjustSemio handler already finds piReplaceColors in
    // FAppearance. OnChanged follows after it returns, so the owner redraws with the adjusted
    // rules; it is also called when the adjustment changed nothing.
    if (FAppearance.BeforeColorize == piReplaceColors && OnAdjustSemio)
        OnAdjustSemio();
    if (OnChanged)
        OnChanged();
}

// ---- rows and columns ----------------------------------------------------------------------

QLineEdit* AddTitleRow(QDialog& dialog, QFormLayout& form)
{
    auto* title = new QLineEdit(&dialog);
    title->setObjectName(QStringLiteral("edtTitle"));
    form.addRow(_("Title"), title);
    return title;
}

QCheckBox* AddBorderRow(QDialog& dialog, QFormLayout& form)
{
    auto* border = new QCheckBox(_("Border"), &dialog);
    border->setObjectName(QStringLiteral("chkBorder"));
    // Checked is the starting state. It is set before the caller gets the box, so handlers
    // connected later do not see this change.
    border->setChecked(true);
    form.addRow(QString(), border);
    return border;
}
