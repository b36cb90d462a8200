/*
 * Checks that rich text written as RTF by TextDocumentToRtf comes back from ReadRtf as it went in.
 * The tests build a QTextDocument, or read one from a literal, write it to bytes and read those
 * into a second document. What came back is compared as plain text, by font family, or through
 * Describe, which turns text and formats into comparable lines. Where repeated saving matters, the
 * second document is written again and its bytes are compared with the save before.
 */
#include "source/editforms/URichTextWriter.h"

#include "platform/richtext/RtfReader.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <cstring>
#include <string_view>

namespace {

// The document as one line per run: text and what the program keeps of its format.
QStringList Describe(const QTextDocument& document)
{
    QStringList lines;
    // An empty paragraph has no fragments, so it gives its "paragraph" line and no run lines.
    // Empty lines therefore count when two documents are compared.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The mask drops the vertical flags. A block with no alignment set reports AlignLeft, so
        // unset and left both give "paragraph 1".
        const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        lines << QStringLiteral("paragraph %1").arg(int(alignment));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // Neighbouring characters of one format form one fragment, so the result does not
            // depend on how many insert calls made the text.
            const QTextCharFormat f = it.fragment().charFormat();
            const QStringList families = f.fontFamilies().toStringList();
            // The first call fills %1 and %2 together and each later one fills the lowest marker
            // left, so the calls must stay in the order of the numbers. An unset brush leaves its
            // place empty, which differs from an explicit black. "Hello " in black 12 point DejaVu
            // Sans gives "Hello |DejaVu Sans|12|b0i0u0s0|v0|fg#000000|bg".
            lines << QStringLiteral("%1|%2|%3|b%4i%5u%6s%7|v%8|fg%9|bg%10")
                         .arg(it.fragment().text(), families.value(0))
                         .arg(f.fontPointSize())
                         .arg(int(f.fontWeight() >= QFont::DemiBold))
                         .arg(int(f.fontItalic()))
                         .arg(int(f.fontUnderline()))
                         .arg(int(f.fontStrikeOut()))
                         .arg(int(f.verticalAlignment()))
                         .arg(f.foreground().style() == Qt::NoBrush ? QString()
                                                                    : f.foreground().color().name())
                         .arg(f.background().style() == Qt::NoBrush
                                 ? QString()
                                 : f.background().color().name());
        }
    }
    return lines;
}

// The foreground is set explicitly, so a reading has to bring back fg#000000 and not an unset
// colour. The family passes through Latin-1; tests of other names pass "" and set the families
// themselves.
QTextCharFormat Format(const char* family, double points)
{
    QTextCharFormat format;
    format.setFontFamilies({ QString::fromLatin1(family) });
    format.setFontPointSize(points);
    format.setForeground(QColor(Qt::black));
    return format;
}

TEST(RichTextWriter, TheSupportedFormatsSurviveARoundTrip)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat plain = Format("DejaVu Sans", 12);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(Qt::red));
    QTextCharFormat mixed = Format("DejaVu Serif", 24);
    mixed.setFontItalic(true);
    mixed.setFontUnderline(true);
    mixed.setFontStrikeOut(true);
    mixed.setBackground(QColor(Qt::yellow));
    QTextCharFormat superscript = plain;
    superscript.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    QTextCharFormat subscript = plain;
    subscript.setVerticalAlignment(QTextCharFormat::AlignSubScript);

    cursor.insertText(QStringLiteral("Hello "), plain);
    cursor.insertText(QStringLiteral("red"), bold);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centred);
    // Braces and the backslash are RTF's own syntax, so this text survives only if the writer
    // escapes them and the reader undoes that.
    cursor.insertText(QStringLiteral("{braces} \\ and tabs\t"), mixed);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.insertBlock(right);
    // Switching between plain, raised and lowered text makes five runs in one paragraph. If a
    // raised or lowered state leaked past its run, the next plain one would come back with v1 or
    // v2 instead of v0.
    cursor.insertText(QStringLiteral("x"), plain);
    cursor.insertText(QStringLiteral("2"), superscript);
    cursor.insertText(QStringLiteral("H"), plain);
    cursor.insertText(QStringLiteral("2"), subscript);
    cursor.insertText(QStringLiteral("O \u00e9\u05d0\u20ac"), plain);

    const QByteArray rtf = TextDocumentToRtf(document);
    ASSERT_TRUE(IsRtf(rtf));
    QTextDocument read;
    ReadRtf(rtf, read);
    EXPECT_EQ(Describe(read), Describe(document)) << rtf.toStdString();
}

TEST(RichTextWriter, FontNamesBeyondAsciiSurviveARoundTrip)
{
    // The names differ, so each piece of text stays a fragment of its own and the families can be
    // compared one to one. U+1D509 takes two UTF-16 units, D835 and DD09, which must come back as
    // that pair.
    const QString names[] = {
        QStringLiteral("Caf\u00e9 Sans"),
        QStringLiteral("\u5fae\u8f6f\u96c5\u9ed1"), // a Chinese font name
        QStringLiteral("\U0001D509raktur \u00c9"), // beyond 16 bits, then an accent
        QStringLiteral("Plain"),
    };
    QTextDocument document;
    QTextCursor cursor(&document);
    for (const QString& name : names) {
        QTextCharFormat format = Format("", 12);
        format.setFontFamilies({ name });
        cursor.insertText(name + u' ', format);
    }
    const QByteArray rtf = TextDocumentToRtf(document);
    QTextDocument read;
    ReadRtf(rtf, read);
    // One entry per fragment: runs that merged or split in reading change the number of entries
    // and fail the comparison too.
    QStringList families;
    for (QTextBlock block = read.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            families << it.fragment().charFormat().fontFamilies().toStringList().value(0);
    EXPECT_EQ(families, QStringList(std::begin(names), std::end(names))) << rtf.toStdString();
    EXPECT_EQ(read.toPlainText(), document.toPlainText());
}

// Font names holding a tab or a line break: what the first save writes reads back with the same
// names and saves the same; an ordinary name is written as it always was.
TEST(RichTextWriter, FontNamesWithTabsOrLineBreaksSaveTheSameFromTheFirstSaveOn)
{
    struct Case
    {
        const char* Rtf;
        const char16_t* Family; // as read from the first save
    };
    const Case cases[] = {
        { "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil DejaVu Sans;}}\\f0 x}", u"DejaVu Sans" },
        { "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Tab\tFont;}}\\f0 x}", u"Tab\tFont" },
        { "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Tab\\'09Font;}}\\f0 x}", u"Tab\tFont" },
        { "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Line\\'0aFont;}}\\f0 x}", u"Line\nFont" },
        { "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Line\\'0d\\'0aFont;}}\\f0 x}", u"Line\nFont" },
        { "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Line\\u8232?Font;}}\\f0 x}", u"Line\u2028Font" },
    };
    // Looks at the first run of the first paragraph, which is enough because each input holds a
    // single "x".
    const auto family = [](const QTextDocument& document) {
        return document.begin().begin().fragment().charFormat().fontFamilies().toStringList().value(
            0);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Rtf);
        QTextDocument loaded;
        ReadRtf(c.Rtf, loaded);
        // This save is not compared with the input, whose spelling of the name may differ from the
        // writer's. It is the yardstick for the second save.
        const QByteArray first = TextDocumentToRtf(loaded);
        QTextDocument again;
        ReadRtf(first, again);
        EXPECT_EQ(family(again), QString::fromUtf16(c.Family));
        EXPECT_EQ(TextDocumentToRtf(again), first);
    }
    QTextDocument plain;
    ReadRtf(cases[0].Rtf, plain);
    EXPECT_TRUE(TextDocumentToRtf(plain).contains("{\\fonttbl{\\f0\\fnil DejaVu Sans;}}"));
}

// Font names with blanks at their ends, or of nothing but a NUL, in a document: the first save
// writes what the reader gives back, so the second save writes the same.
TEST(RichTextWriter, FontNamesWithBlanksAtTheirEndsOrANulSaveTheSameFromTheFirstSaveOn)
{
    using namespace std::string_view_literals;
    // The views carry their length, which names holding a NUL need: read as a plain pointer,
    // "\0Nul\0Inside" would end before its first letter, while the sv suffix keeps its 11 units.
    struct Case
    {
        std::u16string_view Family;
        std::u16string_view Read; // after the first save; empty: the document's font
    };
    const Case cases[] = {
        { u" Lead"sv, u"Lead"sv },
        { u"Trail  "sv, u"Trail"sv },
        { u" Both Ends "sv, u"Both Ends"sv },
        { u"\0"sv, u""sv },
        { u"\0Nul\0Inside"sv, u"NulInside"sv },
        { u"   "sv, u""sv },
    };
    const auto family = [](const QTextDocument& document) {
        return document.begin().begin().fragment().charFormat().fontFamilies().toStringList().value(
            0);
    };
    for (const Case& c : cases) {
        // The size is passed because fromUtf16 without one stops at the first NUL.
        const QString name = QString::fromUtf16(c.Family.data(), qsizetype(c.Family.size()));
        SCOPED_TRACE(name.toStdString());
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextCharFormat format = Format("", 12);
        format.setFontFamilies({ name });
        cursor.insertText(QStringLiteral("x"), format);
        const QByteArray first = TextDocumentToRtf(document);
        QTextDocument again;
        ReadRtf(first, again);
        const QString read = QString::fromUtf16(c.Read.data(), qsizetype(c.Read.size()));
        // A name of which nothing is left, such as three blanks, must read as the default font's
        // family; "Trail  " must read as "Trail".
        EXPECT_EQ(family(again), read.isEmpty() ? document.defaultFont().family() : read)
            << first.toStdString();
        EXPECT_EQ(TextDocumentToRtf(again), first);
    }
}

TEST(RichTextWriter, ListsArePrintedWithTheirMarkers)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("one"), Format("DejaVu Sans", 10));
    cursor.createList(QTextListFormat::ListDecimal);
    // Without an argument insertBlock keeps the block format, so "two" becomes the second item of
    // the same list. The markers are no part of this document's text, but after reading they are
    // characters in the paragraphs.
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("two"));
    QTextDocument read;
    ReadRtf(TextDocumentToRtf(document), read);
    EXPECT_EQ(read.toPlainText(), QStringLiteral("1.\tone\n2.\ttwo"));
}

// What the rich-text dialog writes reads back as it was, time after time: empty lines at the
// start, in the middle and at the end, tabs, lists and every alignment, also of an empty last
// line. Each text is written and read three times; from the first reading on nothing changes.
TEST(RichTextWriter, TextsReadBackUnchangedOverRepeatedSaves)
{
    struct TCase
    {
        const char* Name;
        const char16_t* Text; // paragraphs split at '\n'
        const char* Alignments = ""; // per paragraph: l, c, r or j; left where none is given
        QTextListFormat::Style List = QTextListFormat::ListStyleUndefined;
        const char16_t* ReadText = nullptr; // what the first reading gives, when not Text
    };
    const TCase cases[] = {
        { "nothing", u"" },
        { "a", u"a" },
        { "a, an empty line", u"a\n" },
        { "a, two empty lines", u"a\n\n" },
        { "one empty line", u"\n" },
        { "an empty line, a", u"\na" },
        { "an empty line between", u"a\n\nb" },
        { "tabs", u"\ta\tb\t" },
        { "a tab on a line of its own at the end", u"a\n\t" },
        { "each alignment", u"left\ncentre\nright\njustified", "lcrj" },
        { "an empty centred last line", u"a\n", "lc" },
        { "empty lines of each alignment", u"\n\n\n", "lcrj" },
        { "a list", u"one\ntwo", "", QTextListFormat::ListDisc, u"\u2022\tone\n\u2022\ttwo" },
        { "a numbered list ending in an empty item", u"one\n", "", QTextListFormat::ListDecimal,
            u"1.\tone\n2.\t" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTextDocument document;
        QTextCursor cursor(&document);
        // An empty text still splits into one empty paragraph, and "a\n\n" into three.
        const QStringList paragraphs = QString::fromUtf16(c.Text).split(u'\n');
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            // The paragraph before's format: a list goes on into the new paragraph.
            QTextBlockFormat block = cursor.blockFormat();
            // Paragraphs beyond the end of Alignments get 'l'. The alignment has to be set each
            // time, since the copied block format brings along that of the paragraph before.
            const char letter = i < qsizetype(std::strlen(c.Alignments)) ? c.Alignments[i] : 'l';
            block.setAlignment(letter == 'c' ? Qt::AlignHCenter
                    : letter == 'r'          ? Qt::AlignRight
                    : letter == 'j'          ? Qt::AlignJustify
                                             : Qt::AlignLeft);
            // A new document already has one paragraph, so the first is formatted in place;
            // inserting a block there would leave an extra empty line on top.
            if (i == 0)
                cursor.setBlockFormat(block);
            else
                cursor.insertBlock(block);
            if (c.List != QTextListFormat::ListStyleUndefined && i == 0)
                cursor.createList(c.List);
            cursor.insertText(paragraphs[i], Format("DejaVu Sans", 12));
        }
        ASSERT_EQ(document.toPlainText(), QString::fromUtf16(c.Text));

        const QString expected = QString::fromUtf16(c.ReadText ? c.ReadText : c.Text);
        // Without a list the source document is the yardstick from the first round on. With one it
        // cannot be, as the markers turn into text, so this stays empty until the first reading
        // fills it.
        QStringList described
            = c.List == QTextListFormat::ListStyleUndefined ? Describe(document) : QStringList();
        QByteArray written = TextDocumentToRtf(document);
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round);
            QTextDocument read;
            ReadRtf(written, read);
            EXPECT_EQ(read.toPlainText().toStdString(), expected.toStdString())
                << written.toStdString();
            if (described.isEmpty())
                described = Describe(read); // a list comes back as its text
            EXPECT_EQ(Describe(read).join(u'\n').toStdString(), described.join(u'\n').toStdString())
                << written.toStdString();
            const QByteArray again = TextDocumentToRtf(read);
            // For a list, round 1 would compare bytes written from the list with bytes written
            // from its text, and those may differ. From round 2 on both sides come from text.
            if (round > 1 || c.List == QTextListFormat::ListStyleUndefined) {
                EXPECT_EQ(again.toStdString(), written.toStdString())
                    << "saved differently the next time";
            }
            // The next round reads this save, so a change that creeps in with repeated saving is
            // caught as well.
            written = again;
        }
    }
}

TEST(RichTextWriter, AnEmptyDocumentIsValidRtf)
{
    QTextDocument document;
    const QByteArray rtf = TextDocumentToRtf(document);
    EXPECT_TRUE(IsRtf(rtf));
    QTextDocument read;
    // The old text makes the last check mean something: a reader that added to the document or
    // left it alone would not end up with an empty one.
    read.setPlainText(QStringLiteral("old"));
    ReadRtf(rtf, read);
    EXPECT_TRUE(read.toPlainText().isEmpty());
}

} // namespace
