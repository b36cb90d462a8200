#pragma once

// "Text Semio" for formatted text: the text item's dialog whenever the program is not in
// simple-text mode. A rich-text editor with a formatting toolbar takes the place of the plain
// memo; the appearance choices and the preview are those of the plain text dialog. The item's
// text is stored as RTF. Files can be opened (RTF or plain text, also dropped on the dialog) and
// saved. The dialog's font follows the caret, so the font at the caret when the dialog closes
// becomes the sheet's item-text font.

#include "source/editforms/ui/UfrmSemioInfoText.h"

#include <QColor>

#include <memory>

class QTextEdit;
class QToolButton;
class TRichTextToolbar;
struct TRtfDefaults;

class TfrmRichEditor : public TfrmSemioInfoText
{
public:
    explicit TfrmRichEditor(QWidget* parent = nullptr);

    void SetFont(const TFontData& font) override;
    void SetSemioTexts(const QString& extraInfo, const QString& extraInfoEx) override;
    void SetUpdating() override;

    // Changed since loading, opening or saving (the question before another file is opened).
    [[nodiscard]] bool Modified() const;
    [[nodiscard]] const QString& FileName() const { return FFileName; }

    // The file commands of the toolbar.
    void FileNew();
    void FileOpen();
    void FileSaveAs();
    // Loads a file into the editor (RTF or plain text); raises EFileError when it cannot be read
    // or is larger than MaxRichTextFileSize.
    void LoadFile(const QString& fileName);

protected:
    [[nodiscard]] QString EditorText() override;
    void LoadEditorText(const QString& text) override;
    [[nodiscard]] QWidget& EditorWidget() override;
    [[nodiscard]] bool EditsAlignment() const override { return false; }
    // The editor shows the text on a background it reads on.
    void AppearanceChanged(const QString& extraInfo, const QString& extraInfoEx) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Asks to save a modified text; false when the user cancelled.
    bool AskToSave();
    void SaveTo(const QString& fileName);
    void CaretMoved();
    // How stored text is read into the editor: the dialog's font and the item's text colour
    // for text without its own (the editor shows text without a colour in it too).
    [[nodiscard]] TRtfDefaults ReadingDefaults();
    // The colour the editor shows text without a colour of its own in.
    [[nodiscard]] QColor ShownTextColor() const;

    // The item's text is too large to edit: it is kept unchanged unless replaced.
    bool FTooLarge = false;
    QString FFileName;

    QTextEdit* Editor;
    TRichTextToolbar* FToolbar;
};

// Files larger than this are refused (an item's text is a few kilobytes).
inline constexpr qint64 MaxRichTextFileSize = 1024 * 1024;

// The rich-text dialog as the sheet editor drives it (ITextEditor); the caller owns it.
[[nodiscard]] std::unique_ptr<TfrmRichEditor> CreateRichTextItemDialog(QWidget* owner);
