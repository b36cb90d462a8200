#pragma once

// "Text Semio": the plain-text dialog of text items (simple-text mode). The text in a memo in
// the item-text font, its alignment, and the appearance choices every item dialog offers; a
// live preview of the item as it will print.
//
// Drawing the preview takes far longer than a keystroke, so typing never waits for it: a
// change of the text only restarts a short pause (PreviewPause), after which the preview is
// drawn once for everything typed. Other choices redraw it at once.

#include "source/editforms/ITextEditor.h"
#include "source/editforms/UItemAppearance.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QTimer;
class TRichTextToolbar;
class QPushButton;
class THtDropdownColor;
class THtDropdownList;

class TfrmSemioInfoText : public QDialog, public ITextEditor
{
public:
    // The pause after the last keystroke before the preview is drawn.
    static constexpr int PreviewPause = 250;

    explicit TfrmSemioInfoText(QWidget* parent = nullptr);

    // Whether a preview waits for the typing to pause; DrawPendingPreview draws it now.
    [[nodiscard]] bool PreviewPending() const;
    void DrawPendingPreview();
    // The pause in milliseconds (tests shorten it).
    void SetPreviewPause(int milliseconds);

    bool Execute() override;
    [[nodiscard]] QString GetSemioText() override;
    [[nodiscard]] QString GetSemioTextEx() override;
    [[nodiscard]] TFontData GetFont() override;
    [[nodiscard]] QString GetSemioTitle() override;
    void SetFont(const TFontData& font) override;
    void SetSemioTexts(const QString& extraInfo, const QString& extraInfoEx) override;
    void SetSemioTitle(const QString& title) override;
    void SetUpdating() override { }

protected:
    void showEvent(QShowEvent* event) override;

    // The text editing: by default the plain memo. The rich-text and HTML dialogs put their own
    // editor in its place (ReplaceTextEditor) and give its text as the item's text.
    [[nodiscard]] virtual QString EditorText();
    virtual void LoadEditorText(const QString& text);
    [[nodiscard]] virtual QWidget& EditorWidget();
    [[nodiscard]] virtual int ItemNr() const { return SEMIONR_TEXT; }
    // Whether the alignment code is edited here (rich and HTML text keep their alignment in
    // the text, and the code as it was).
    [[nodiscard]] virtual bool EditsAlignment() const { return true; }
    // Called with the built texts before the preview is drawn, so an editor can take the
    // item's look.
    virtual void AppearanceChanged(const QString& extraInfo, const QString& extraInfoEx);
    // Shows a formatted-text editor's text on a background every colour of it reads on (the
    // colour text without its own shows in, the editor's Text, and the text's own colours):
    // the item's own background where they read there, else white, dark grey, black or mid
    // grey. The one rule of every text dialog; only the editor's look changes.
    static void ShowReadably(
        QTextEdit& editor, const QString& extraInfo, const QString& extraInfoEx);
    // Puts the widget in place of the memo and drops the font button and the alignment row.
    void ReplaceTextEditor(QWidget* editor);
    // Puts a formatted-text editor ("Editor") of that height with its toolbar in place of the
    // memo. A change of its text or of the format marks the text as changed (unless
    // FEditorLoading is set) and redraws the preview.
    [[nodiscard]] QTextEdit* AddFormattedTextEditor(int height, TRichTextToolbar*& toolbar);
    void BuildTexts(QString& extraInfo, QString& extraInfoEx);
    // Redraws the editor's look and the preview at once.
    void UpdatePreview();
    // After a change of the text: the preview is drawn when the typing pauses.
    void TextChanged();
    // The colour the editor shows behind the text: white for none and wrong, black for good,
    // else the item's background colour (opaque).
    [[nodiscard]] static TColor32 EditorBackground(
        const QString& extraInfo, const QString& extraInfoEx);
    [[nodiscard]] const QString& LoadedText() const { return FLoadedText; }
    [[nodiscard]] const TItemAppearance& Appearance() const { return FAppearance; }

    TFontData FFont;
    QVBoxLayout* FEditorColumn;
    // Set while the dialog itself fills the formatted-text editor.
    bool FEditorLoading = false;
    // The formatted text differs from the loaded one (typed, formatted, cleared or replaced).
    bool FTextChanged = false;

private:
    void ChooseFont();
    void BackgroundClicked(class THtElement& element);

    void UpdateEditorLook(const QString& extraInfo, const QString& extraInfoEx);
    void DrawPreview(const QString& extraInfo, const QString& extraInfoEx);

    QTimer* FPreviewTimer;
    bool FPreviewDue = false;
    TItemAppearance FAppearance;
    QString FLoadedText;
    TAlignment FLoadedAlignment = taLeftJustify;
    bool FLoading = false;
    QFormLayout* FForm;

    QLineEdit* edtTitle;
    QPlainTextEdit* mmoText;
    QPushButton* btnFonts;
    QComboBox* cbxAlignment;
    QCheckBox* chkBorder;
    QComboBox* cbxColorize;
    THtDropdownList* hddBeforeColorize;
    THtDropdownColor* hddBackground;
    QPushButton* btnActions;
    QLabel* imgPreview;
};
