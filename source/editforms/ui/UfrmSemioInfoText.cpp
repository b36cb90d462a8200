/*
 * Lets the user edit a text item's title, text, font, alignment, border and colours, and draws the
 * item as it will look after each change. SetSemioTexts fills the controls and FAppearance from
 * the item's two texts, and BuildTexts makes the two texts from them again, for the preview, the
 * Actions button and the getters alike. Changes made with the controls redraw at once through
 * UpdatePreview, while typing waits in FPreviewTimer until a pause. While FLoading is set or the
 * dialog is hidden nothing is drawn, so showEvent makes the first picture. ReplaceTextEditor can
 * put another editor in the memo's place; reading, loading and colouring the text then go through
 * EditorText, LoadEditorText and EditorWidget.
 */
#include "source/editforms/ui/UfrmSemioInfoText.h"

#include "source/editforms/ui/UItemDialogControls.h"
#include "source/editforms/ui/URichTextToolbar.h"

#include "platform/i18n/Gettext.h"
#include "platform/richtext/OutsideTextDocument.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/ui/controls/UHtmlDropdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The editor's full width in pixels, used where no border takes room from the text.
constexpr int MemoWidth = 292;

// The relative luminance of a colour (0 black .. 1 white), as contrast rules define it.
double Luminance(const QColor& color)
{
    // Undoes the gamma curve of one channel, given as 0 to 1: very dark values lie on a straight
    // line, the rest on a power curve. Mid grey 0x80 is 0.502 and comes out as about 0.216.
    const auto linear
        = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    // The three weights add up to 1, so white gives exactly 1 and black 0.
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF())
        + 0.0722 * linear(color.blueF());
}

// 1 (none) .. 21 (black on white).
double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05
    // keeps the divisor above zero for black: black and white give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Text of this contrast with its background reads (that of large text in contrast rules).
constexpr double ReadableContrast = 3;

// The first background on which every colour reads: the preferred one, white, dark grey,
// black, or mid grey (pale and dark text together); where none does, the one on which the
// faintest colour stands out most.
QColor ReadableBackground(const QColor& preferred, const std::vector<QColor>& colors)
{
    // The order is the order of preference, as the first candidate that passes wins. With black
    // and white text and a white preferred colour, white and black each hide one text (contrast
    // 1), dark grey gives black only about 2.0, and mid grey passes with about 3.9 for white and
    // 5.3 for black.
    const QColor candidates[] = { preferred, QColor(Qt::white), QColor(0x40, 0x40, 0x40),
        QColor(Qt::black), QColor(0x80, 0x80, 0x80) };
    QColor best = preferred;
    // Lies below every possible contrast, so the first candidate that fails still becomes the best
    // so far.
    double bestContrast = -1;
    for (const QColor& candidate : candidates) {
        // Starts at the highest possible contrast; with no colours to weigh the preferred
        // background is returned at once.
        double faintest = 21;
        for (const QColor& color : colors)
            faintest = std::min(faintest, Contrast(color, candidate));
        if (faintest >= ReadableContrast)
            return candidate;
        // Strictly greater, so of equally poor candidates the earlier one stays.
        if (faintest > bestContrast) {
            bestContrast = faintest;
            best = candidate;
        }
    }
    return best;
}

// At most this many different text colours are weighed.
constexpr std::size_t MaxWeighedColors = 16;

// The colours an editor's text shows in: the colour text without its own shows in, and the
// text's own colours.
std::vector<QColor> TextColors(const QTextEdit& editor)
{
    // The palette's text colour is always in the list, even if every piece of text has a colour of
    // its own, and it counts towards MaxWeighedColors.
    std::vector<QColor> colors { editor.palette().color(QPalette::Text) };
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // A fragment without a foreground brush shows in the palette's text colour, which is
            // already in the list.
            if (format.foreground().style() == Qt::NoBrush)
                continue;
            const QColor color = format.foreground().color();
            if (std::find(colors.begin(), colors.end(), color) != colors.end())
                continue;
            colors.push_back(color);
            // Ends the walk through the document early; colours that first appear later do not
            // influence the background.
            if (colors.size() >= MaxWeighedColors)
                return colors;
        }
    return colors;
}

// Stores each value as the item's data; SetSemioTexts finds the entry by it and BuildTexts reads
// it back, so the position in the list carries no meaning.
void FillChoices(QComboBox& box, const TItemChoices& choices)
{
    for (const auto& [caption, value] : choices)
        box.addItem(caption, value);
}

} // namespace

TfrmSemioInfoText::TfrmSemioInfoText(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSemioInfoText"));
    setWindowTitle(_("Text Semio"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left);
    // Kept so that AddFormattedTextEditor can insert its toolbar above the form.
    FEditorColumn = left;

    auto* form = new QFormLayout;
    // Kept so that ReplaceTextEditor can hide rows and swap the memo.
    FForm = form;
    left->addLayout(form);
    edtTitle = AddTitleRow(*this, *form);
    mmoText = new QPlainTextEdit(this);
    mmoText->setObjectName(QStringLiteral("mmoText"));
    mmoText->setFixedWidth(MemoWidth);
    form->addRow(_("Semio Text"), mmoText);
    btnFonts = new QPushButton(_("Fonts..."), this);
    btnFonts->setObjectName(QStringLiteral("btnFonts"));
    form->addRow(QString(), btnFonts);
    cbxAlignment = new QComboBox(this);
    cbxAlignment->setObjectName(QStringLiteral("cbxAlignment"));
    FillChoices(*cbxAlignment, TextAlignmentChoices());
    form->addRow(_("Alignment"), cbxAlignment);
    chkBorder = AddBorderRow(*this, *form);
    cbxColorize = new QComboBox(this);
    cbxColorize->setObjectName(QStringLiteral("cbxColorize"));
    FillChoices(*cbxColorize, GoodWrongChoices());
    form->addRow(_("Colorize"), cbxColorize);
    hddBeforeColorize = CreateBeforeColorizeList(this, "hddBeforeColorize", false);
    form->addRow(_("Before colorize"), hddBeforeColorize);
    hddBackground = CreateColorDropdown(this, "hddBackground", 0);
    form->addRow(_("Background"), hddBackground);

    const TItemDialogColumn column = AddItemDialogColumn(*this, *layout);
    imgPreview = column.Preview;
    btnActions = column.Actions;
    // The actions work on the texts as the controls stand now, and a result comes back through
    // SetSemioTexts, which also makes it the new baseline for detecting changes.
    ConnectActionsButton(
        *btnActions, *this,
        [this](QString& extraInfo, QString& extraInfoEx) { BuildTexts(extraInfo, extraInfoEx); },
        [this](const QString& extraInfo, const QString& extraInfoEx) {
            SetSemioTexts(extraInfo, extraInfoEx);
        });

    FPreviewTimer = new QTimer(this);
    // Single shot, and started anew by each edit: a run of quick keystrokes costs one drawing,
    // after the last of them.
    FPreviewTimer->setSingleShot(true);
    FPreviewTimer->setInterval(PreviewPause);
    connect(FPreviewTimer, &QTimer::timeout, this, [this] { DrawPendingPreview(); });

    connect(mmoText, &QPlainTextEdit::textChanged, this, [this] { TextChanged(); });
    connect(btnFonts, &QPushButton::clicked, this, [this] { ChooseFont(); });
    // The signal activated comes only from the user's choice, not from setCurrentIndex, so loading
    // an item does not pass through here or move the focus.
    connect(cbxAlignment, &QComboBox::activated, this, [this] {
        if (isVisible())
            mmoText->setFocus();
        UpdatePreview();
    });
    connect(chkBorder, &QCheckBox::clicked, this, [this] { UpdatePreview(); });
    connect(cbxColorize, &QComboBox::activated, this, [this] { UpdatePreview(); });
    hddBeforeColorize->FOnIdSelected = [this](const QString& id) {
        // The choice goes straight into FAppearance, because BuildTexts does not read this list.
        FAppearance.BeforeColorize = BeforeColorizeFromName(id);
        UpdatePreview();
    };
    hddBackground->FOnDropdownElementClick
        = [this](THtElement& element, bool&) { BackgroundClicked(element); };
}

bool TfrmSemioInfoText::Execute()
{
    return ExecDialog(*this) == QDialog::Accepted;
}

void TfrmSemioInfoText::SetFont(const TFontData& font)
{
    // FFont is the font the preview is rendered with; the memo only shows it.
    FFont = font;
    mmoText->setFont(font.ToQFont());
}

TFontData TfrmSemioInfoText::GetFont()
{
    return FFont;
}

QString TfrmSemioInfoText::GetSemioTitle()
{
    return edtTitle->text();
}

void TfrmSemioInfoText::SetSemioTitle(const QString& title)
{
    edtTitle->setText(title);
}

void TfrmSemioInfoText::SetSemioTexts(const QString& extraInfo, const QString& extraInfoEx)
{
    // Filling the editor emits textChanged; the flag keeps that from scheduling a preview of a
    // half-loaded item.
    FLoading = true;
    FAppearance.Load(extraInfo, extraInfoEx);
    chkBorder->setChecked(FAppearance.Border);
    const int colorize = cbxColorize->findData(int(FAppearance.Colorize));
    // findData gives -1 for a value the list does not offer; the first choice is shown then.
    cbxColorize->setCurrentIndex(colorize < 0 ? 0 : colorize);
    hddBeforeColorize->SelectId(BeforeColorizeName(FAppearance.BeforeColorize));
    // No background shows as such, not as the code of the colour that stands for none.
    if (FAppearance.BackgroundColorize == pcNone)
        hddBackground->SelectNone();
    else
        hddBackground->SetSelectedColor(FAppearance.BackgroundColor32);
    // The baseline for BuildTexts, which writes the text only when the editor's differs from it.
    FLoadedText = TSemioSheetItem::SemioTextGetText(extraInfo);
    LoadEditorText(FLoadedText);
    FLoadedAlignment = TSemioSheetItem::SemioTextGetAlignment(extraInfo);
    const int alignment = cbxAlignment->findData(int(FLoadedAlignment));
    cbxAlignment->setCurrentIndex(alignment < 0 ? 0 : alignment);
    // Must be cleared before UpdatePreview, which does nothing while it is set.
    FLoading = false;
    UpdatePreview();
}

void TfrmSemioInfoText::BuildTexts(QString& extraInfo, QString& extraInfoEx)
{
    // Only the border and the colourise choice are fetched here; background and before-colourise
    // were stored by their handlers when they were picked.
    FAppearance.Border = chkBorder->isChecked();
    FAppearance.Colorize = TSemioItemColorize(cbxColorize->currentData().toInt());
    FAppearance.Build(extraInfo, extraInfoEx);
    // Text and alignment go in after FAppearance.Build has filled the strings, and only if they
    // differ from what was loaded; otherwise what Build produced stands.
    const QString text = EditorText();
    if (text != FLoadedText)
        TSemioSheetItem::SemioTextSetText(extraInfo, text);
    const auto alignment = TAlignment(cbxAlignment->currentData().toInt());
    if (EditsAlignment() && alignment != FLoadedAlignment)
        TSemioSheetItem::SemioTextSetAlignment(extraInfo, alignment);
}

// Builds both texts and returns one; GetSemioTextEx does the same for the other, so both reflect
// the controls at the time of the call.
QString TfrmSemioInfoText::GetSemioText()
{
    QString extraInfo;
    QString extraInfoEx;
    BuildTexts(extraInfo, extraInfoEx);
    return extraInfo;
}

QString TfrmSemioInfoText::GetSemioTextEx()
{
    QString extraInfo;
    QString extraInfoEx;
    BuildTexts(extraInfo, extraInfoEx);
    return extraInfoEx;
}

void TfrmSemioInfoText::BackgroundClicked(THtElement& element)
{
    // Only a colour element or the one with the id "other" changes the background; clicks on
    // anything else in the list are ignored.
    if (!element.HasAttribute(QStringLiteral("color")) && element.Id() != u"other")
        return;
    const TColorizeChoice choice = ColorizeColor(hddBackground->SelectedColor());
    // Colour and kind come from the same choice and must be stored together, since
    // EditorBackground looks at the kind before it uses the colour.
    FAppearance.BackgroundColor32 = choice.Color;
    FAppearance.BackgroundColorize = choice.Colorize;
    UpdatePreview();
}

void TfrmSemioInfoText::ChooseFont()
{
    QFontDialog dialog(mmoText->font(), this);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return;
    FFont.AssignQFont(dialog.selectedFont());
    // The memo takes the font back from FFont, not from the dialog, so it shows what was actually
    // kept.
    mmoText->setFont(FFont.ToQFont());
    UpdatePreview();
}

bool TfrmSemioInfoText::PreviewPending() const
{
    // True from an edit of the text until its preview is drawn or another redraw makes it
    // needless.
    return FPreviewDue;
}

void TfrmSemioInfoText::SetPreviewPause(int milliseconds)
{
    // A negative pause counts as 0, which draws as soon as control returns to the event loop.
    FPreviewTimer->setInterval(std::max(0, milliseconds));
}

void TfrmSemioInfoText::TextChanged()
{
    if (FLoading || !isVisible())
        return;
    FPreviewDue = true;
    // Starting a running timer begins its interval again, which is what puts the drawing off while
    // typing goes on.
    FPreviewTimer->start();
}

void TfrmSemioInfoText::DrawPendingPreview()
{
    if (!FPreviewDue)
        return;
    FPreviewDue = false;
    // Called before the timer has run out, this would otherwise leave a timeout behind.
    FPreviewTimer->stop();
    if (FLoading || !isVisible())
        return;
    QString extraInfo;
    QString extraInfoEx;
    // UpdateEditorLook is left out here, as typing changes neither background, border nor
    // alignment.
    BuildTexts(extraInfo, extraInfoEx);
    AppearanceChanged(extraInfo, extraInfoEx);
    DrawPreview(extraInfo, extraInfoEx);
}

void TfrmSemioInfoText::UpdatePreview()
{
    if (FLoading || !isVisible())
        return;
    // This drawing includes any typed text still waiting, so the pending one is dropped.
    FPreviewDue = false;
    FPreviewTimer->stop();
    QString extraInfo;
    QString extraInfoEx;
    BuildTexts(extraInfo, extraInfoEx);
    // BuildTexts comes first because it also brings FAppearance up to date; AppearanceChanged
    // follows UpdateEditorLook so that a background it sets on the editor is not overwritten.
    UpdateEditorLook(extraInfo, extraInfoEx);
    AppearanceChanged(extraInfo, extraInfoEx);
    DrawPreview(extraInfo, extraInfoEx);
}

void TfrmSemioInfoText::UpdateEditorLook(const QString& extraInfo, const QString& extraInfoEx)
{
    // The memo shows the item's background and its width inside the border.
    const QColor background = ToQColor(EditorBackground(extraInfo, extraInfoEx));
    QWidget& editor = EditorWidget();
    QPalette palette = editor.palette();
    palette.setColor(QPalette::Base, background);
    editor.setPalette(palette);
    const TSemioItemBorder border = TSemioSheetItem::SemioTextGetBorder(extraInfo);
    // A visible border narrows the text: with a BorderWidth of 5 the editor is 288 - 20 = 268
    // wide.
    editor.setFixedWidth(border != pbNone && border != pbWhiteBackground
            ? 288 - 4 * FAppearance.BorderWidth
            : MemoWidth);
    const TAlignment alignment = TSemioSheetItem::SemioTextGetAlignment(extraInfo);
    QTextOption option = mmoText->document()->defaultTextOption();
    const Qt::Alignment wanted = alignment == taCenter ? Qt::AlignHCenter
        : alignment == taRightJustify                  ? Qt::AlignRight
                                                       : Qt::AlignLeft;
    // Setting the same option again would lay the whole text out anew.
    if (option.alignment() != wanted) {
        option.setAlignment(wanted);
        mmoText->document()->setDefaultTextOption(option);
    }
}

void TfrmSemioInfoText::DrawPreview(const QString& extraInfo, const QString& extraInfoEx)
{
    QImage picture;
    // Without a renderer the picture stays null and is passed on as such.
    if (ItemDialogServices().RenderItem)
        picture = ItemDialogServices().RenderItem(ItemNr(), extraInfo, extraInfoEx, FFont);
    ShowItemPreview(*imgPreview, picture);
}

TColor32 TfrmSemioInfoText::EditorBackground(const QString& extraInfo, const QString& extraInfoEx)
{
    switch (TSemioSheetItem::SemioTextGetBackground(extraInfo)) {
    case pcNone:
    case pcWrong:
        return clWhite32;
    case pcGood:
        return clBlack32;
    default:
        // Forces the top byte, the opacity, to FF, so a partly transparent fill shows solid in the
        // editor: 0x40FFCC00 becomes 0xFFFFCC00.
        return Color32FromRaw(
            Raw(TSemioSheetItem::SemioTextGetBackgroundColor32(extraInfo, extraInfoEx))
            | 0xFF000000u);
    }
}

QString TfrmSemioInfoText::EditorText()
{
    // Must return the text in the same form LoadEditorText takes it, or BuildTexts would see a
    // change where there was none.
    return mmoText->toPlainText();
}

void TfrmSemioInfoText::LoadEditorText(const QString& text)
{
    mmoText->setPlainText(text);
}

QWidget& TfrmSemioInfoText::EditorWidget()
{
    return *mmoText;
}

// Does nothing here; it is called before each preview with the texts about to be drawn.
void TfrmSemioInfoText::AppearanceChanged(const QString&, const QString&)
{ }

void TfrmSemioInfoText::ShowReadably(
    QTextEdit& editor, const QString& extraInfo, const QString& extraInfoEx)
{
    // Pale text (white, cream, light yellow) on the item's white would look like an empty
    // page: the editor shows it on a background it reads on, the item's own fill where it
    // does. Only the editor's look changes, never the text written.
    const QColor background = ReadableBackground(
        ToQColor(EditorBackground(extraInfo, extraInfoEx)), TextColors(editor));
    QPalette palette = editor.palette();
    // Skips setting the palette again when the background already fits.
    if (palette.color(QPalette::Base) == background)
        return;
    palette.setColor(QPalette::Base, background);
    editor.setPalette(palette);
}

void TfrmSemioInfoText::ReplaceTextEditor(QWidget* editor)
{
    FForm->setRowVisible(btnFonts, false);
    FForm->setRowVisible(cbxAlignment, false);
    // replaceWidget hands back the memo's layout item, which the caller owns; deleting it does not
    // delete the memo.
    delete FForm->replaceWidget(mmoText, editor);
    // The memo lives on as a hidden child of the dialog, because UpdateEditorLook still sets the
    // alignment on its document.
    mmoText->hide();
    editor->setFixedWidth(MemoWidth);
}

QTextEdit* TfrmSemioInfoText::AddFormattedTextEditor(int height, TRichTextToolbar*& toolbar)
{
    auto* editor = new QTextEdit(this);
    // An item's text may come from a shared sheet: the editor shows nothing it names outside.
    editor->setDocument(new TOutsideTextDocument(editor));
    editor->setObjectName(QStringLiteral("Editor"));
    editor->setAcceptRichText(true);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setFixedHeight(height);
    ReplaceTextEditor(editor);
    toolbar = new TRichTextToolbar(*editor, this);
    FEditorColumn->insertWidget(0, toolbar);
    toolbar->OnFormatChanged = [this] {
        // Format changes redraw at once, unlike typing, which goes through TextChanged and its
        // pause.
        FTextChanged = true;
        UpdatePreview();
    };
    connect(editor, &QTextEdit::textChanged, this, [this] {
        // Text set by the program while FEditorLoading is on does not count as the user's change.
        if (FEditorLoading)
            return;
        FTextChanged = true;
        TextChanged();
    });
    return editor;
}

void TfrmSemioInfoText::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Anything loaded before the dialog was shown has not been drawn yet, since UpdatePreview
    // returns early while it is hidden.
    UpdatePreview();
}
