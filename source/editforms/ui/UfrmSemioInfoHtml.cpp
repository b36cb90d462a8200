#include "source/editforms/ui/UfrmSemioInfoHtml.h"

#include "source/editforms/ui/URichTextToolbar.h"

#include "source/sheets/output/UUtilsSemio.h"

#include <QRegularExpression>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int EditorSize = 283;

// The style sheet the editor shows the text with: the item's, without a background of its own,
// so that the editor's page shows through (a background the text reads on).
QString EditorStyleSheet(const TFontData& font, int margin)
{
    return GetHtmlSemioCss(font, margin, clTransparentWhite32);
}

} // namespace

QString BodyInnerHtml(const QString& html)
{
    static const QRegularExpression bodyStart(
        QStringLiteral("<body[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch start = bodyStart.match(html);
    if (!start.hasMatch())
        return html.trimmed();
    const qsizetype from = start.capturedEnd();
    const qsizetype to = html.lastIndexOf(QStringLiteral("</body>"), -1, Qt::CaseInsensitive);
    return html.mid(from, to < from ? -1 : to - from).trimmed();
}

TfrmSemioInfoHtml::TfrmSemioInfoHtml(QWidget* parent)
    : TfrmSemioInfoText(parent)
{
    setObjectName(QStringLiteral("frmSemioInfoHtml"));
    Editor = AddFormattedTextEditor(EditorSize, FToolbar);
    // Text without a colour of its own prints black, whatever the desktop's colours are.
    QPalette palette = Editor->palette();
    palette.setColor(QPalette::Text, Qt::black);
    Editor->setPalette(palette);
}

void TfrmSemioInfoHtml::SetFont(const TFontData& font)
{
    FFont = font;
    Editor->document()->setDefaultFont(font.ToQFont());
    UpdatePreview();
}

void TfrmSemioInfoHtml::SetSemioTexts(const QString& extraInfo, const QString& extraInfoEx)
{
    FEditorLoading = true;
    FStyleSheet = EditorStyleSheet(FFont, 0);
    TfrmSemioInfoText::SetSemioTexts(extraInfo, extraInfoEx);
    FEditorLoading = false;
    FTextChanged = false;
    UpdatePreview();
}

void TfrmSemioInfoHtml::SetHtml(const QString& html)
{
    const bool updating = FEditorLoading;
    FEditorLoading = true;
    Editor->document()->setDefaultStyleSheet(FStyleSheet);
    // A new item's text is empty: it opens with one empty paragraph.
    Editor->setHtml(html.trimmed().isEmpty() ? GetEmptyHtmlText() : html);
    FEditorLoading = updating;
}

void TfrmSemioInfoHtml::LoadEditorText(const QString& text)
{
    SetHtml(text);
}

QString TfrmSemioInfoHtml::EditorText()
{
    if (!FTextChanged)
        return LoadedText();
    return BodyInnerHtml(Editor->toHtml());
}

QWidget& TfrmSemioInfoHtml::EditorWidget()
{
    return *Editor;
}

void TfrmSemioInfoHtml::AppearanceChanged(const QString& extraInfo, const QString& extraInfoEx)
{
    const int margin = Appearance().Border ? Appearance().BorderWidth : 0;
    const QString styleSheet = EditorStyleSheet(FFont, margin);
    if (styleSheet != FStyleSheet) {
        // The editor shows the text as the item will: reloaded with the new style sheet.
        FStyleSheet = styleSheet;
        SetHtml(Editor->toHtml());
    }
    ShowReadably(*Editor, extraInfo, extraInfoEx);
}

std::unique_ptr<TfrmSemioInfoHtml> CreateHtmlTextItemDialog(QWidget* owner)
{
    return std::make_unique<TfrmSemioInfoHtml>(owner);
}
