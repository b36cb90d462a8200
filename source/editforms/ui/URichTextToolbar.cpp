/*
 * Builds a two-row formatting bar and keeps it in step with a QTextEdit in both directions. A
 * user's choice becomes a small format that Apply, SetAlignment or SetList writes to the editor,
 * after which ShowCaretFormat reads the editor back into the controls and OnFormatChanged is told.
 * Caret and format signals of the editor lead to ShowCaretFormat as well. Setting the controls
 * there makes some of them send their own change signals, and the shared flag FUpdating stops
 * these from being written back into the text.
 */
#include "source/editforms/ui/URichTextToolbar.h"

#include "platform/base/UException.h"
#include "platform/graphics/Color32.h"
#include "platform/i18n/Gettext.h"
#include "source/foundation/graphics/UUtilsDPI.h"
#include "source/sheets/ui/controls/UColorBoxColors.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

QIcon ToolbarGlyph(const char* resName)
{
    try {
        const QImage image
            = LoadResourcePng(QPoint(16, 16), QString::fromLatin1(resName), clTransparent32);
        if (!image.isNull())
            return QIcon(QPixmap::fromImage(image));
    } catch (const Exception&) {
        // A missing glyph leaves the button with its hint only.
    }
    return {};
}

namespace {

// Alpha is not compared, as just red, green and blue are passed on. An invalid colour gives index
// -1, which leaves the box without a current entry.
void SelectColor(QComboBox& box, const QColor& color)
{
    const int index = color.isValid()
        ? TColorBoxColors::IndexOfColor(box, Color32(color.red(), color.green(), color.blue()))
        : -1;
    box.setCurrentIndex(index);
}

} // namespace

TRichTextToolbar::TRichTextToolbar(QTextEdit& editor, QWidget* parent)
    : QWidget(parent)
    , FEditor(editor)
{
    setObjectName(QStringLiteral("tbRichText"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    // FRow must exist before the first NewButton call, which appends to it.
    FRow = new QHBoxLayout;
    rows->addLayout(FRow);
    auto* second = new QHBoxLayout;
    rows->addLayout(second);

    btnEditCut = NewButton("btnEditCut", "OXPNG_ICON_EDIT_CUT", _("Delete selected item"), false);
    btnEditCopy = NewButton(
        "btnEditCopy", "OXPNG_ICON_EDIT_COPY", _("Copy selected item to clipboard"), false);
    btnEditPaste = NewButton(
        "btnEditPaste", "OXPNG_ICON_EDIT_PASTE", _("Paste contents of clipboard"), false);
    btnEditUndo
        = NewButton("btnEditUndo", "OXPNG_ICON_EDIT_UNDO", _("Undo the last action"), false);
    btnFontBold = NewButton("btnFontBold", "OXPNG_ICON_TEXT_BOLD", _("Bold"), true);
    btnFontItalic = NewButton("btnFontItalic", "OXPNG_ICON_TEXT_ITALIC", _("Italic"), true);
    btnFontUnderline
        = NewButton("btnFontUnderline", "OXPNG_ICON_TEXT_UNDERLINE", _("Underline"), true);
    btnFontStrike
        = NewButton("btnFontStrike", "OXPNG_ICON_TEXT_STRIKETHROUGH", _("Strikeout"), true);
    btnAlignLeft = NewButton("btnAlignLeft", "OXPNG_ICON_ALIGN_LEFT", _("Left alignment"), true);
    btnAlignCenter
        = NewButton("btnAlignCenter", "OXPNG_ICON_ALIGN_CENTER", _("Center alignment"), true);
    btnAlignRight
        = NewButton("btnAlignRight", "OXPNG_ICON_ALIGN_RIGHT", _("Right alignment"), true);
    btnFormatListUnordered = NewButton(
        "btnFormatListUnordered", "OXPNG_ICON_LIST_UNORDERED", _("Unordered list"), true);
    btnFormatListOrdered
        = NewButton("btnFormatListOrdered", "OXPNG_ICON_LIST_ORDERED", _("Ordered list"), true);
    btnFormatSuperScript
        = NewButton("btnFormatSuperScript", "OXPNG_ICON_TEXT_SUPERSCRIPT", _("Superscript"), true);
    btnFormatSubscript
        = NewButton("btnFormatSubscript", "OXPNG_ICON_TEXT_SUBSCRIPT", _("Subscript"), true);
    FRow->addStretch(1);

    FontName = new QFontComboBox(this);
    FontName->setObjectName(QStringLiteral("FontName"));
    FontName->setToolTip(_("Font Name"));
    FontName->setMaxVisibleItems(10);
    second->addWidget(FontName, 1);
    FontSize = new QSpinBox(this);
    FontSize->setObjectName(QStringLiteral("FontSize"));
    FontSize->setToolTip(_("Font Size"));
    FontSize->setRange(1, 1638);
    second->addWidget(FontSize);
    cmbColor = new QComboBox(this);
    cmbColor->setObjectName(QStringLiteral("cmbColor"));
    cmbColor->setToolTip(_("Color of text"));
    ColorBoxColorsInstance().HandleControl(*cmbColor);
    second->addWidget(cmbColor);
    cmbBackColor = new QComboBox(this);
    cmbBackColor->setObjectName(QStringLiteral("cmbBackColor"));
    cmbBackColor->setToolTip(_("Color behind text"));
    // The entry for no colour has to come first in the list, because ShowCaretFormat selects index
    // 0 for text without a background.
    ColorBoxColorsInstance().HandleControl(*cmbBackColor, TColorBoxColors::cbIncludeNone);
    second->addWidget(cmbBackColor);

    connect(btnEditCut, &QToolButton::clicked, &FEditor, &QTextEdit::cut);
    connect(btnEditCopy, &QToolButton::clicked, &FEditor, &QTextEdit::copy);
    connect(btnEditPaste, &QToolButton::clicked, &FEditor, &QTextEdit::paste);
    connect(btnEditUndo, &QToolButton::clicked, &FEditor, &QTextEdit::undo);
    // Each handler sets one property on an otherwise empty format, so merging it leaves the rest
    // of the text's look alone: making a mixed selection bold keeps its fonts and colours. The
    // function is captured by value because it is called after the constructor has returned.
    const auto style
        = [this](QToolButton* button, const std::function<void(QTextCharFormat&, bool)>& set) {
              connect(button, &QToolButton::clicked, this, [this, set](bool down) {
                  QTextCharFormat format;
                  set(format, down);
                  Apply(format);
              });
          };
    style(btnFontBold,
        [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    style(btnFontItalic, [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
    style(btnFontUnderline, [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
    style(btnFontStrike, [](QTextCharFormat& f, bool on) { f.setFontStrikeOut(on); });
    // Superscript and subscript are two values of one property, so switching one on replaces the
    // other, and ShowCaretFormat then releases the other button.
    style(btnFormatSuperScript, [](QTextCharFormat& f, bool on) {
        f.setVerticalAlignment(
            on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal);
    });
    style(btnFormatSubscript, [](QTextCharFormat& f, bool on) {
        f.setVerticalAlignment(on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal);
    });
    // The three alignment buttons form no exclusive group. Clicking the one already down releases
    // it, and ShowCaretFormat, called by SetAlignment, presses it again.
    connect(btnAlignLeft, &QToolButton::clicked, this, [this] { SetAlignment(Qt::AlignLeft); });
    connect(
        btnAlignCenter, &QToolButton::clicked, this, [this] { SetAlignment(Qt::AlignHCenter); });
    connect(btnAlignRight, &QToolButton::clicked, this, [this] { SetAlignment(Qt::AlignRight); });
    connect(btnFormatListUnordered, &QToolButton::clicked, this,
        [this] { SetList(btnFormatListUnordered, QTextListFormat::ListDisc); });
    connect(btnFormatListOrdered, &QToolButton::clicked, this,
        [this] { SetList(btnFormatListOrdered, QTextListFormat::ListDecimal); });
    // This signal and the spin box's valueChanged also fire when ShowCaretFormat sets the
    // controls, so these two handlers depend on the FUpdating test in Apply.
    connect(FontName, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        QTextCharFormat format;
        format.setFontFamilies({ font.family() });
        Apply(format);
    });
    connect(FontSize, &QSpinBox::valueChanged, this, [this](int size) {
        QTextCharFormat format;
        format.setFontPointSize(size);
        Apply(format);
    });
    connect(cmbColor, &QComboBox::activated, this, [this] {
        if (FEditor.isVisible())
            FEditor.setFocus();
        QTextCharFormat format;
        format.setForeground(ToQColor(Color32FromRaw(cmbColor->currentData().toUInt())));
        Apply(format);
    });
    connect(cmbBackColor, &QComboBox::activated, this, [this] {
        if (FEditor.isVisible())
            FEditor.setFocus();
        QTextCharFormat format;
        // The entry without data stands for no background. An explicit NoBrush is needed, as a
        // property left out of a merged format would keep the old background.
        if (cmbBackColor->currentData().isValid())
            format.setBackground(ToQColor(Color32FromRaw(cmbBackColor->currentData().toUInt())));
        else
            format.setBackground(Qt::NoBrush);
        Apply(format);
    });
    // Both signals are needed: the caret can move between paragraphs of equal character format but
    // different alignment or list, and the format can change while the caret stays put.
    connect(&FEditor, &QTextEdit::cursorPositionChanged, this, [this] { ShowCaretFormat(); });
    connect(&FEditor, &QTextEdit::currentCharFormatChanged, this, [this] { ShowCaretFormat(); });
    connect(&FEditor, &QTextEdit::copyAvailable, this, [this] { UpdateEnabling(); });
    connect(&FEditor, &QTextEdit::undoAvailable, this, [this] { UpdateEnabling(); });
    ShowCaretFormat();
}

QToolButton* TRichTextToolbar::NewButton(
    const char* name, const char* glyph, const QString& hint, bool checkable)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setCheckable(checkable);
    button->setToolTip(hint);
    const QIcon icon = ToolbarGlyph(glyph);
    // Without a glyph the button shows the first letter of its hint, so "Bold" becomes "B".
    if (icon.isNull())
        button->setText(hint.left(1));
    else
        button->setIcon(icon);
    FRow->addWidget(button);
    return button;
}

QToolButton* TRichTextToolbar::AddButton(
    const char* name, const char* glyph, const QString& hint, int position)
{
    QToolButton* button = NewButton(name, glyph, hint, false);
    // NewButton has already appended the button to the end of the row; inserting it again moves
    // it. Positions count from the row's start, so calls with 0 and then 1 put two buttons in that
    // order before Cut.
    FRow->insertWidget(position, button);
    return button;
}

void TRichTextToolbar::Apply(const QTextCharFormat& format)
{
    // Without this test, moving the caret into 12-point text would set the spin box, whose signal
    // would then write that size back over the whole selection.
    if (FUpdating)
        return;
    // With a selection the selection changes, else the format of the text typed next.
    FEditor.mergeCurrentCharFormat(format);
    ShowCaretFormat();
    if (OnFormatChanged)
        OnFormatChanged();
}

void TRichTextToolbar::SetAlignment(Qt::Alignment alignment)
{
    if (FUpdating)
        return;
    // Alignment belongs to paragraphs, so whole paragraphs touched by the selection change, not
    // just the selected characters.
    FEditor.setAlignment(alignment);
    ShowCaretFormat();
    if (OnFormatChanged)
        OnFormatChanged();
}

void TRichTextToolbar::SetList(QToolButton* button, int style)
{
    if (FUpdating)
        return;
    QTextCursor cursor = FEditor.textCursor();
    // The edit block makes leaving the old list and starting the new one a single undo step.
    cursor.beginEditBlock();
    // Every item leaves the list, not just the caret's paragraph. Counting down reads the count
    // once and keeps the remaining indexes valid while items drop out.
    if (QTextList* list = cursor.currentList()) {
        // Out of the list first; a different kind of list is made anew.
        for (int i = list->count() - 1; i >= 0; --i)
            list->removeItem(i);
        QTextBlockFormat block = cursor.blockFormat();
        block.setIndent(0);
        cursor.setBlockFormat(block);
    }
    // The click has already toggled the button. In a bullet list, clicking bullets releases that
    // button and no list is made, while clicking numbers presses the other one and creates a
    // decimal list.
    if (button->isChecked())
        cursor.createList(QTextListFormat::Style(style));
    cursor.endEditBlock();
    ShowCaretFormat();
    if (OnFormatChanged)
        OnFormatChanged();
}

void TRichTextToolbar::ShowCaretFormat()
{
    // The earlier value is put back at the end, not false, so a dialog that has set FUpdating
    // while loading text keeps it set through the calls its signals cause.
    const bool updating = FUpdating;
    FUpdating = true;
    const QTextCharFormat format = FEditor.currentCharFormat();
    const QFont font = format.font();
    btnFontBold->setChecked(font.bold());
    btnFontItalic->setChecked(font.italic());
    btnFontUnderline->setChecked(font.underline());
    btnFontStrike->setChecked(font.strikeOut());
    btnFormatSuperScript->setChecked(
        format.verticalAlignment() == QTextCharFormat::AlignSuperScript);
    btnFormatSubscript->setChecked(format.verticalAlignment() == QTextCharFormat::AlignSubScript);
    const QTextList* list = FEditor.textCursor().currentList();
    // No list gives 0, which is not ListDecimal. A list of another style, such as circles or
    // letters, lights the bullet button.
    const int listStyle = list ? int(list->format().style()) : 0;
    btnFormatListUnordered->setChecked(list && listStyle != QTextListFormat::ListDecimal);
    btnFormatListOrdered->setChecked(listStyle == QTextListFormat::ListDecimal);
    const Qt::Alignment alignment = FEditor.alignment() & Qt::AlignHorizontal_Mask;
    // Left is the fallback, so justified text shows it as well.
    btnAlignLeft->setChecked(!(alignment & (Qt::AlignHCenter | Qt::AlignRight)));
    btnAlignCenter->setChecked(bool(alignment & Qt::AlignHCenter));
    btnAlignRight->setChecked(bool(alignment & Qt::AlignRight));
    FontName->setCurrentFont(font);
    // A font sized in pixels reports no positive point size, and the editor's own size is shown
    // instead. Fractions are rounded for display, so 10.5 shows 11 while the text keeps 10.5.
    FontSize->setValue(
        qRound(font.pointSizeF() > 0 ? font.pointSizeF() : FEditor.font().pointSizeF()));
    SelectColor(*cmbColor,
        format.foreground().style() == Qt::NoBrush ? QColor(Qt::black)
                                                   : format.foreground().color());
    if (format.background().style() == Qt::NoBrush)
        cmbBackColor->setCurrentIndex(0);
    else
        SelectColor(*cmbBackColor, format.background().color());
    UpdateEnabling();
    FUpdating = updating;
}

void TRichTextToolbar::UpdateEnabling()
{
    const bool selected = FEditor.textCursor().hasSelection();
    // Cut removes text and so also needs a writable editor; copying works in a read-only one.
    btnEditCut->setEnabled(selected && !FEditor.isReadOnly());
    btnEditCopy->setEnabled(selected);
    btnEditUndo->setEnabled(FEditor.document()->isUndoAvailable());
    btnEditPaste->setEnabled(FEditor.canPaste());
}
