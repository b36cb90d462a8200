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
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int MemoWidth = 292;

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
    FEditorColumn = left;

    auto* form = new QFormLayout;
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
    ConnectActionsButton(
        *btnActions, *this,
        [this](QString& extraInfo, QString& extraInfoEx) { BuildTexts(extraInfo, extraInfoEx); },
        [this](const QString& extraInfo, const QString& extraInfoEx) {
            SetSemioTexts(extraInfo, extraInfoEx);
        });

    FPreviewTimer = new QTimer(this);
    FPreviewTimer->setSingleShot(true);
    FPreviewTimer->setInterval(PreviewPause);
    connect(FPreviewTimer, &QTimer::timeout, this, [this] { DrawPendingPreview(); });

    connect(mmoText, &QPlainTextEdit::textChanged, this, [this] { TextChanged(); });
    connect(btnFonts, &QPushButton::clicked, this, [this] { ChooseFont(); });
    connect(cbxAlignment, &QComboBox::activated, this, [this] {
        if (isVisible())
            mmoText->setFocus();
        UpdatePreview();
    });
    connect(chkBorder, &QCheckBox::clicked, this, [this] { UpdatePreview(); });
    connect(cbxColorize, &QComboBox::activated, this, [this] { UpdatePreview(); });
    hddBeforeColorize->FOnIdSelected = [this](const QString& id) {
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
    FLoading = true;
    FAppearance.Load(extraInfo, extraInfoEx);
    chkBorder->setChecked(FAppearance.Border);
    const int colorize = cbxColorize->findData(int(FAppearance.Colorize));
    cbxColorize->setCurrentIndex(colorize < 0 ? 0 : colorize);
    hddBeforeColorize->SelectId(BeforeColorizeName(FAppearance.BeforeColorize));
    // No background shows as such, not as the code of the colour that stands for none.
    if (FAppearance.BackgroundColorize == pcNone)
        hddBackground->SelectNone();
    else
        hddBackground->SetSelectedColor(FAppearance.BackgroundColor32);
    FLoadedText = TSemioSheetItem::SemioTextGetText(extraInfo);
    LoadEditorText(FLoadedText);
    FLoadedAlignment = TSemioSheetItem::SemioTextGetAlignment(extraInfo);
    const int alignment = cbxAlignment->findData(int(FLoadedAlignment));
    cbxAlignment->setCurrentIndex(alignment < 0 ? 0 : alignment);
    FLoading = false;
    UpdatePreview();
}

void TfrmSemioInfoText::BuildTexts(QString& extraInfo, QString& extraInfoEx)
{
    FAppearance.Border = chkBorder->isChecked();
    FAppearance.Colorize = TSemioItemColorize(cbxColorize->currentData().toInt());
    FAppearance.Build(extraInfo, extraInfoEx);
    const QString text = EditorText();
    if (text != FLoadedText)
        TSemioSheetItem::SemioTextSetText(extraInfo, text);
    const auto alignment = TAlignment(cbxAlignment->currentData().toInt());
    if (EditsAlignment() && alignment != FLoadedAlignment)
        TSemioSheetItem::SemioTextSetAlignment(extraInfo, alignment);
}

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
    if (!element.HasAttribute(QStringLiteral("color")) && element.Id() != u"other")
        return;
    const TColorizeChoice choice = ColorizeColor(hddBackground->SelectedColor());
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
    mmoText->setFont(FFont.ToQFont());
    UpdatePreview();
}

bool TfrmSemioInfoText::PreviewPending() const
{
    return FPreviewDue;
}

void TfrmSemioInfoText::SetPreviewPause(int milliseconds)
{
    FPreviewTimer->setInterval(std::max(0, milliseconds));
}

void TfrmSemioInfoText::TextChanged()
{
    if (FLoading || !isVisible())
        return;
    FPreviewDue = true;
    FPreviewTimer->start();
}

void TfrmSemioInfoText::DrawPendingPreview()
{
    if (!FPreviewDue)
        return;
    FPreviewDue = false;
    FPreviewTimer->stop();
    if (FLoading || !isVisible())
        return;
    QString extraInfo;
    QString extraInfoEx;
    BuildTexts(extraInfo, extraInfoEx);
    AppearanceChanged(extraInfo, extraInfoEx);
    DrawPreview(extraInfo, extraInfoEx);
}

void TfrmSemioInfoText::UpdatePreview()
{
    if (FLoading || !isVisible())
        return;
    FPreviewDue = false;
    FPreviewTimer->stop();
    QString extraInfo;
    QString extraInfoEx;
    BuildTexts(extraInfo, extraInfoEx);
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
        return Color32FromRaw(
            Raw(TSemioSheetItem::SemioTextGetBackgroundColor32(extraInfo, extraInfoEx))
            | 0xFF000000u);
    }
}

QString TfrmSemioInfoText::EditorText()
{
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

void TfrmSemioInfoText::AppearanceChanged(const QString&, const QString&)
{ }

void TfrmSemioInfoText::ReplaceTextEditor(QWidget* editor)
{
    FForm->setRowVisible(btnFonts, false);
    FForm->setRowVisible(cbxAlignment, false);
    delete FForm->replaceWidget(mmoText, editor);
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
        FTextChanged = true;
        UpdatePreview();
    };
    connect(editor, &QTextEdit::textChanged, this, [this] {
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
    UpdatePreview();
}
