#pragma once

// "Text Semio" for HTML text items: a formatted-text editor whose document is the item's HTML,
// shown with the style sheet the renderer draws it with (the item-text font, the border width
// as margin when "Border" is ticked), on the item's background colour where every colour of the
// text reads on it, else on another (as the rich-text dialog shows its text). The appearance
// choices and the preview are those of the plain text dialog; the item's alignment code is kept
// as it was (the paragraphs carry their own alignment).

#include "source/editforms/ui/UfrmSemioInfoText.h"

#include <memory>

class QTextEdit;
class TRichTextToolbar;

class TfrmSemioInfoHtml : public TfrmSemioInfoText
{
public:
    explicit TfrmSemioInfoHtml(QWidget* parent = nullptr);

    void SetFont(const TFontData& font) override;
    void SetSemioTexts(const QString& extraInfo, const QString& extraInfoEx) override;
    // The style sheet the editor shows the text with.
    [[nodiscard]] const QString& StyleSheet() const { return FStyleSheet; }

protected:
    [[nodiscard]] QString EditorText() override;
    void LoadEditorText(const QString& text) override;
    [[nodiscard]] QWidget& EditorWidget() override;
    [[nodiscard]] int ItemNr() const override { return SEMIONR_HTML; }
    [[nodiscard]] bool EditsAlignment() const override { return false; }
    void AppearanceChanged(const QString& extraInfo, const QString& extraInfoEx) override;

private:
    void SetHtml(const QString& html);

    QString FStyleSheet;

    QTextEdit* Editor;
    TRichTextToolbar* FToolbar;
};

// The inner HTML of a document's body (what HTML items store).
[[nodiscard]] QString BodyInnerHtml(const QString& html);

// The HTML text dialog as the sheet editor drives it (ITextEditor); the caller owns it.
[[nodiscard]] std::unique_ptr<TfrmSemioInfoHtml> CreateHtmlTextItemDialog(QWidget* owner);
