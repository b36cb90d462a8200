#include "source/editforms/URichTextWriter.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <vector>

namespace {

class TRtfWriter
{
public:
    TRtfWriter(const QTextDocument& document, const QColor& shownColor)
        : FDocument(document)
        , FShownColor(shownColor)
    { }

    QByteArray Write()
    {
        QByteArray body;
        bool first = true;
        // A mark goes between paragraphs, none after the last, and every paragraph begins with
        // \pard: that is how the reader tells an empty last line written here from the mark
        // with which other programs close their last paragraph. Texts have been stored in this
        // form all along, so it stays.
        for (QTextBlock block = FDocument.begin(); block.isValid(); block = block.next()) {
            if (!first)
                body += "\\par\n";
            first = false;
            body += "\\pard" + AlignmentWord(block.blockFormat().alignment());
            if (const QTextList* list = block.textList())
                body += ListPrefix(*list, block);
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.isValid())
                    body += Run(fragment.charFormat(), fragment.text());
            }
        }
        QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
        for (std::size_t i = 0; i < FFonts.size(); ++i)
            rtf += "{\\f" + QByteArray::number(qulonglong(i)) + "\\fnil " + Escape(FFonts[i], true)
                + ";}";
        rtf += "}\n{\\colortbl ;";
        for (const QColor& color : FColors)
            rtf += "\\red" + QByteArray::number(color.red()) + "\\green"
                + QByteArray::number(color.green()) + "\\blue" + QByteArray::number(color.blue())
                + ';';
        rtf += "}\n" + body + "}";
        return rtf;
    }

private:
    static QByteArray AlignmentWord(Qt::Alignment alignment)
    {
        if (alignment & Qt::AlignHCenter)
            return "\\qc ";
        if (alignment & Qt::AlignRight)
            return "\\qr ";
        if (alignment & Qt::AlignJustify)
            return "\\qj ";
        return "\\ql ";
    }

    QByteArray ListPrefix(const QTextList& list, const QTextBlock& block)
    {
        const QTextCharFormat format = block.charFormat();
        QString marker = list.format().style() == QTextListFormat::ListDecimal
            ? QString::number(list.itemNumber(block) + 1) + u'.'
            : QString(QChar(0x2022));
        return Run(format, marker + u'\t');
    }

    // The family as the reader gives it back: without blanks at its ends (the reader trims
    // them) and without control characters other than a tab or a line break (the font table
    // keeps no others); with nothing left, the document's font. Written so, the first save
    // writes what every later save writes.
    static QString SavedFamily(const QString& family, const QFont& fallback)
    {
        QString kept;
        kept.reserve(family.size());
        for (const QChar c : family)
            if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n')
                kept += c;
        kept = kept.trimmed();
        return kept.isEmpty() && family != fallback.family()
            ? SavedFamily(fallback.family(), fallback)
            : kept;
    }

    int FontIndex(const QString& family)
    {
        for (std::size_t i = 0; i < FFonts.size(); ++i)
            if (FFonts[i].compare(family, Qt::CaseInsensitive) == 0)
                return int(i);
        FFonts.push_back(family);
        return int(FFonts.size()) - 1;
    }

    int ColorIndex(const QColor& color)
    {
        for (std::size_t i = 0; i < FColors.size(); ++i)
            if (FColors[i].rgb() == color.rgb())
                return int(i) + 1; // entry 0 is the automatic colour
        FColors.push_back(color);
        return int(FColors.size());
    }

    QByteArray Run(const QTextCharFormat& format, const QString& text)
    {
        const QFont fallback = FDocument.defaultFont();
        const QStringList families = format.fontFamilies().toStringList();
        const QString family
            = SavedFamily(families.isEmpty() ? fallback.family() : families.first(), fallback);
        const double points
            = format.fontPointSize() > 0 ? format.fontPointSize() : fallback.pointSizeF();
        QByteArray run = "{\\f" + QByteArray::number(FontIndex(family));
        if (points > 0)
            run += "\\fs" + QByteArray::number(qRound(points * 2));
        if (format.fontWeight() >= QFont::DemiBold)
            run += "\\b";
        if (format.fontItalic())
            run += "\\i";
        if (format.fontUnderline())
            run += "\\ul";
        if (format.fontStrikeOut())
            run += "\\strike";
        if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            run += "\\super";
        else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
            run += "\\sub";
        if (format.foreground().style() != Qt::NoBrush)
            run += "\\cf" + QByteArray::number(ColorIndex(format.foreground().color()));
        else if (FShownColor.isValid())
            run += "\\cf" + QByteArray::number(ColorIndex(FShownColor));
        if (format.background().style() != Qt::NoBrush)
            run += "\\highlight" + QByteArray::number(ColorIndex(format.background().color()));
        run += ' ' + Escape(text) + '}';
        return run;
    }

    // fontName: the text is a font table entry, where \tab and \line are no part of the name;
    // a tab or line break in it is written as its code, which reads back into the name.
    static QByteArray Escape(const QString& text, bool fontName = false)
    {
        QByteArray out;
        out.reserve(text.size());
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u == u'\\' || u == u'{' || u == u'}') {
                out += '\\';
                out += char(u);
            } else if (fontName && u == u'\t') {
                out += "\\'09";
            } else if (fontName && u == u'\n') {
                out += "\\'0a";
            } else if (fontName && u == 0x2028) {
                out += "\\u8232?";
            } else if (u == u'\t') {
                out += "\\tab ";
            } else if (u == 0x2028 || u == u'\n') {
                out += "\\line ";
            } else if (u >= 0x20 && u < 0x80) {
                out += char(u);
            } else if (u < 0x20) {
                // Other control characters are not text.
            } else {
                out += "\\u" + QByteArray::number(qint16(u)) + '?';
            }
        }
        return out;
    }

    const QTextDocument& FDocument;
    QColor FShownColor;
    std::vector<QString> FFonts;
    std::vector<QColor> FColors;
};

} // namespace

QByteArray TextDocumentToRtf(const QTextDocument& document, const QColor& shownColor)
{
    return TRtfWriter(document, shownColor).Write();
}
