/*
 * Edits a text item as formatted text in a QTextEdit and turns it back into RTF when the item's
 * text is asked for. Stored text arrives through LoadEditorText and files through LoadFile; RTF
 * from either is read with the defaults ReadingDefaults prepares. FEditorLoading keeps caret
 * signals raised by loading from changing the dialog's font. FTextChanged decides whether the item
 * gets newly written RTF or its loaded text, while the document's modified flag decides whether
 * the user is asked to save. SetUpdating starts a quiet phase that showEvent ends.
 */
#include "source/editforms/ui/UfrmRichEditor.h"

#include "source/editforms/URichTextWriter.h"
#include "source/editforms/ui/URichTextToolbar.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "platform/richtext/RtfReader.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int EditorHeight = 284;

QString FileFilter()
{
    return _("Rich Text Files (*.RTF *.rtf)") + QStringLiteral(";;")
        + _("Text Files (*.TXT *.txt)");
}

QString DocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

// The translated "Untitled" is also the mark for text without a file: AskToSave compares FFileName
// with it to choose between asking for a name and saving directly.
TfrmRichEditor::TfrmRichEditor(QWidget* parent)
    : TfrmSemioInfoText(parent)
    , FFileName(_("Untitled"))
{
    setObjectName(QStringLiteral("frmRichEditor"));
    setAcceptDrops(false);
    Editor = AddFormattedTextEditor(EditorHeight, FToolbar);
    Editor->setTabChangesFocus(false);
    // With drops refused by the editor, a dragged file reaches the dialog's own handlers instead
    // of being inserted as text. The dialog itself takes drops from showEvent on.
    Editor->setAcceptDrops(false);
    auto* fileNew
        = FToolbar->AddButton("btnFileNew", "OXPNG_ICON_DOCUMENT_NEW", _("Clear text"), 0);
    auto* fileOpen = FToolbar->AddButton(
        "btnFileOpen", "OXPNG_ICON_DOCUMENT_OPEN", _("Open an existing file"), 1);
    auto* fileSave = FToolbar->AddButton(
        "btnFileSaveAs", "OXPNG_ICON_DOCUMENT_SAVE_AS", _("Save current file under a new name"), 2);
    connect(fileNew, &QToolButton::clicked, this, [this] { FileNew(); });
    connect(fileOpen, &QToolButton::clicked, this, [this] { FileOpen(); });
    connect(fileSave, &QToolButton::clicked, this, [this] { FileSaveAs(); });
    connect(Editor, &QTextEdit::cursorPositionChanged, this, [this] { CaretMoved(); });
    // Choosing another font or colour changes the format without moving the caret, so the cursor
    // signal alone would leave FFont behind.
    connect(Editor, &QTextEdit::currentCharFormatChanged, this, [this] { CaretMoved(); });
}

// Independent of FTextChanged: after LoadFile the item's text has changed, but there is nothing to
// save, so this gives false.
bool TfrmRichEditor::Modified() const
{
    return Editor->document()->isModified();
}

// Both flags stay set until showEvent clears them, so what the caller sets up before showing the
// dialog does not come back through CaretMoved as a font choice.
void TfrmRichEditor::SetUpdating()
{
    FEditorLoading = true;
    FToolbar->FUpdating = true;
}

void TfrmRichEditor::SetFont(const TFontData& font)
{
    FFont = font;
    const QFont qfont = font.ToQFont();
    Editor->document()->setDefaultFont(qfont);
    Editor->setFont(qfont);
    QTextCharFormat format;
    format.setFont(qfont);
    // Without a colour the format carries no foreground, and the merge leaves the text's present
    // colour alone.
    if (TColor { font.Color } != clNone)
        format.setForeground(ToQColor(TColor { font.Color }));
    // The toolbar's flag is lowered for the merge and then put back as it was, so a SetUpdating
    // still in force survives this call.
    const bool updating = FToolbar->FUpdating;
    FToolbar->FUpdating = false;
    Editor->mergeCurrentCharFormat(format);
    FToolbar->FUpdating = updating;
    FToolbar->ShowCaretFormat();
}

void TfrmRichEditor::SetSemioTexts(const QString& extraInfo, const QString& extraInfoEx)
{
    const bool updating = FEditorLoading;
    FEditorLoading = true;
    TfrmSemioInfoText::SetSemioTexts(extraInfo, extraInfoEx);
    FEditorLoading = updating;
    // Filling the editor counts as a change, so both change flags are cleared after the base has
    // loaded the text. Cleared earlier, an untouched item would be rewritten as new RTF.
    FTextChanged = false;
    Editor->document()->setModified(false);
    FToolbar->ShowCaretFormat();
    UpdatePreview();
}

void TfrmRichEditor::LoadEditorText(const QString& text)
{
    // A text far beyond what an item holds is kept as it is, not laid out in the editor.
    FTooLarge = text.size() > MaxRichTextFileSize;
    // The limit is 1024 * 1024 = 1048576 characters: a text of exactly that length is still
    // edited, one character more locks the editor and the toolbar. The emptied editor does not
    // replace the item's text, since SetSemioTexts clears FTextChanged afterwards and EditorText
    // then returns the loaded text.
    Editor->setReadOnly(FTooLarge);
    FToolbar->setEnabled(!FTooLarge);
    if (FTooLarge) {
        Editor->clear();
        return;
    }
    const bool updating = FEditorLoading;
    FEditorLoading = true;
    ReadRtf(text.toUtf8(), *Editor->document(), ReadingDefaults());
    // A new cursor stands at position 0, so the text opens at its beginning. It is set while
    // FEditorLoading holds, otherwise the first character's font would become the dialog's font.
    QTextCursor start(Editor->document());
    Editor->setTextCursor(start);
    FEditorLoading = updating;
}

TRtfDefaults TfrmRichEditor::ReadingDefaults()
{
    // Text without a colour of its own prints in the item's text colour (the pen the item is
    // drawn with): it is read and shown in that colour, not in black. Text typed where no
    // colour was set (into an empty item) shows in it too; both are written in the colour
    // shown, so that the text prints as the dialog showed it whatever the item's text colour
    // becomes (it follows the caret).
    TRtfDefaults defaults;
    defaults.Font = FFont.ToQFont();
    defaults.Color = ToQColor(TColor { FFont.Color });
    // Calling this also recolours the editor: the palette keeps the reading colour for
    // ShownTextColor. If the text is read in red and the caret then enters a blue word,
    // FFont.Color turns blue, but text without a colour is still shown and written in red.
    QPalette palette = Editor->palette();
    palette.setColor(QPalette::Text, defaults.Color);
    Editor->setPalette(palette);
    return defaults;
}

QColor TfrmRichEditor::ShownTextColor() const
{
    return Editor->palette().color(QPalette::Text);
}

void TfrmRichEditor::AppearanceChanged(const QString& extraInfo, const QString& extraInfoEx)
{
    ShowReadably(*Editor, extraInfo, extraInfoEx);
}

QString TfrmRichEditor::EditorText()
{
    // An untouched text is given back as it came.
    if (!FTextChanged)
        return LoadedText();
    // Latin-1 maps each byte of the RTF to one character, so the text holds exactly what the
    // writer produced.
    return QString::fromLatin1(TextDocumentToRtf(*Editor->document(), ShownTextColor()));
}

QWidget& TfrmRichEditor::EditorWidget()
{
    return *Editor;
}

void TfrmRichEditor::CaretMoved()
{
    if (FEditorLoading)
        return;
    // The font at the caret is the dialog's font.
    const QTextCharFormat format = Editor->currentCharFormat();
    FFont.AssignQFont(format.font());
    // Text without a foreground of its own has no brush; FFont then keeps the colour it had, while
    // font name, size and style still follow the caret.
    if (format.foreground().style() != Qt::NoBrush) {
        const QColor color = format.foreground().color();
        FFont.Color = Raw(ColorFromRGB(color.red(), color.green(), color.blue()));
    }
}

// Also lifts the lock of a text that was too large. FTextChanged makes EditorText return the
// emptied document rather than the loaded text, and the cleared modified flag keeps a following
// FileOpen from asking to save it.
void TfrmRichEditor::FileNew()
{
    FTooLarge = false;
    Editor->setReadOnly(false);
    FToolbar->setEnabled(true);
    FFileName = _("Untitled");
    Editor->clear();
    FTextChanged = true;
    Editor->document()->setModified(false);
    UpdatePreview();
}

bool TfrmRichEditor::AskToSave()
{
    if (!Modified())
        return true;
    // An answer of 0 cancels and 2 saves; the remaining one goes on without saving. When SaveTo
    // fails, its exception leaves this method too, so FileOpen does not go on to replace the text.
    const int answer = AskYesNoCancel(Delphi::Format(_("Save changes to %s?"), { FFileName }));
    if (answer == 0)
        return false;
    if (answer == 2) {
        if (FFileName == _("Untitled"))
            FileSaveAs();
        else
            SaveTo(FFileName);
    }
    return true;
}

void TfrmRichEditor::FileOpen()
{
    if (!AskToSave())
        return;
    QFileDialog dialog(this, QString(), DocumentsFolder());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(FileFilter());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    LoadFile(dialog.selectedFiles().constFirst());
    if (isVisible())
        Editor->setFocus();
}

// The file is opened, measured and read before the editor is touched, so a refused file leaves the
// text, the file name and the flags as they were.
void TfrmRichEditor::LoadFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(Delphi::Format(_("The file %s could not be read."), { fileName }));
    if (file.size() > MaxRichTextFileSize)
        throw EFileError(
            Delphi::Format(_("The file %s is too large."), { QFileInfo(fileName).fileName() }));
    // The read has its own bound because the size was taken beforehand and a file can deliver more
    // than it reported.
    const QByteArray content = file.read(MaxRichTextFileSize + 1);
    const bool updating = FEditorLoading;
    FEditorLoading = true;
    const TRtfDefaults defaults = ReadingDefaults();
    // The content decides here, not the suffix: a .txt file holding RTF is read as formatted text.
    // Other content is taken as UTF-8. SaveTo, in contrast, goes by the suffix.
    if (IsRtf(content))
        ReadRtf(content, *Editor->document(), defaults);
    else
        Editor->setPlainText(QString::fromUtf8(content));
    FEditorLoading = updating;
    FTooLarge = false;
    Editor->setReadOnly(false);
    FToolbar->setEnabled(true);
    FFileName = fileName;
    // The loaded text replaces the item's text; the file itself is unchanged.
    FTextChanged = true;
    Editor->document()->setModified(false);
    UpdatePreview();
}

void TfrmRichEditor::FileSaveAs()
{
    QFileDialog dialog(this, QString(), DocumentsFolder());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(FileFilter());
    // A name typed without a suffix gets this one: "letter" becomes "letter.rtf", which SaveTo
    // writes as RTF.
    dialog.setDefaultSuffix(QStringLiteral("rtf"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The question below replaces the dialog's own.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().constFirst();
    // Anything but Yes leaves without saving, so No and Cancel have the same effect here.
    if (QFileInfo::exists(fileName)
        && ShowMessageDlg(Delphi::Format(_("OK to overwrite %s"), { fileName }), mtConfirmation,
               { mbYes, mbNo, mbCancel }, 0)
            != mrYes)
        return;
    SaveTo(fileName);
}

void TfrmRichEditor::SaveTo(const QString& fileName)
{
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an existing file of that name intact. A name such as NOTES.TXT gets plain UTF-8 text
    // without formatting; any other suffix gets RTF.
    QSaveFile file(fileName);
    const QByteArray content = fileName.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)
        ? Editor->toPlainText().toUtf8()
        : TextDocumentToRtf(*Editor->document(), ShownTextColor());
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw EFileError(Delphi::Format(_("The file %s could not be saved."), { fileName }));
    // Reached only after a successful commit. FTextChanged is left alone, since saving to a file
    // does not change what the item will receive.
    FFileName = fileName;
    Editor->document()->setModified(false);
}

void TfrmRichEditor::showEvent(QShowEvent* event)
{
    setAcceptDrops(true);
    // Ends the phase SetUpdating began, before the base handles the event; from here on, caret
    // moves change the dialog's font.
    FEditorLoading = false;
    FToolbar->FUpdating = false;
    TfrmSemioInfoText::showEvent(event);
    Editor->setFocus();
    if (FTooLarge)
        ShowMessageDlg(
            _("The text of this item is too large to be edited here."), mtWarning, { mbOK }, 0);
}

void TfrmRichEditor::dragEnterEvent(QDragEnterEvent* event)
{
    // Any URL is accepted while dragging; whether it is a local file is checked on the drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfrmRichEditor::dropEvent(QDropEvent* event)
{
    // Of several dropped files the first is loaded and the others are ignored. A first entry that
    // is not a local file ends the drop without loading anything.
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    LoadFile(urls.first().toLocalFile());
}

std::unique_ptr<TfrmRichEditor> CreateRichTextItemDialog(QWidget* owner)
{
    return std::make_unique<TfrmRichEditor>(owner);
}
