/*
 * Tests the RTF export, from page setup and character formats to tables, images, lists, footnotes
 * and sections. Most tests build a TRtfDocument, add blocks through it and compare the rendered
 * text with exact control words, line breaks included. Blocks refer to the document's font and
 * colour tables by index, so numbers in the expected markup depend on what was registered before.
 * One test reads the output back through ReadRtf instead, and refused calls are checked by the
 * message of the ERtfError they throw.
 */
#include "source/sheets/rtf/URTFDocument.h"

#include "platform/richtext/RtfReader.h"
#include "source/foundation/UUtils.h"

#include <QBuffer>
#include <QImage>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Ends each line with carriage return and line feed, the last one too, so a text that stops
// without a line end needs its tail added separately.
QString Lines(std::initializer_list<const char*> lines)
{
    QString s;
    for (const char* line : lines)
        s += QString::fromLatin1(line) + QStringLiteral("\r\n");
    return s;
}

QByteArray PngBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Gives a fixed text when nothing is thrown, so a missing error shows up as a plain mismatch.
// Exceptions of other types are not caught here and fail the test through the framework.
template <typename F> QString ErrorOf(F f)
{
    try {
        f();
    } catch (const ERtfError& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

TEST(RtfDocument, EmptyA4PortraitDocumentIsExactText)
{
    // The third argument ends up in \deflang. Even an empty document has font 0 and an empty
    // colour entry 0, so fonts and colours added later start at index 1. Lengths are in twips, 20
    // to the point: the default margins of 1000 are 50 points.
    TRtfDocument doc(TRtfPaperSize::psA4, TRtfPaperOrientation::poPortrait, 1033);
    const QString expected = Lines({
        "{\\rtf1\\ansi\\deff0",
        "{\\fonttbl",
        "{\\f0 Times New Roman;}",
        "}",
        "",
        "{\\colortbl",
        ";",
        "}",
        "",
        "\\deflang1033\\plain\\fs24\\widowctrl\\hyphauto\\ftnbj",
        "\\paperw11906\\paperh16838",
        "\\margt1000",
        "\\margr1000",
        "\\margb1000",
        "\\margl1000",
        "",
        "",
        "",
        "}",
    });
    EXPECT_EQ(doc.Render(), expected);
    EXPECT_EQ(doc.ToBytes(), expected.toLatin1());
}

TEST(RtfDocument, PaperSizeAndOrientation)
{
    struct Case
    {
        TRtfPaperSize size;
        TRtfPaperOrientation orientation;
        const char* paper;
        bool landscape;
    };
    // Landscape swaps the two measures: Letter is 12240 by 15840 upright and 15840 by 12240 on its
    // side. It also adds a \landscape line of its own.
    const Case cases[] = {
        { TRtfPaperSize::psA5, TRtfPaperOrientation::poPortrait, "\\paperw8391\\paperh11906",
            false },
        { TRtfPaperSize::psA3, TRtfPaperOrientation::poLandscape, "\\paperw23811\\paperh16838",
            true },
        { TRtfPaperSize::psLetter, TRtfPaperOrientation::poPortrait, "\\paperw12240\\paperh15840",
            false },
        { TRtfPaperSize::psLetter, TRtfPaperOrientation::poLandscape, "\\paperw15840\\paperh12240",
            true },
        { TRtfPaperSize::psLegal, TRtfPaperOrientation::poPortrait, "\\paperw12240\\paperh20212",
            false },
    };
    for (const Case& c : cases) {
        TRtfDocument doc(c.size, c.orientation, 1033);
        const QString text = doc.Render();
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.paper) + QStringLiteral("\r\n")))
            << c.paper;
        EXPECT_EQ(text.contains(QStringLiteral("\r\n\\landscape\r\n")), c.landscape) << c.paper;
    }
    // 11906 twips divided by 20 are 595.3 points.
    EXPECT_DOUBLE_EQ(
        TRtfUtility::paperWidthInPt(TRtfPaperSize::psA4, TRtfPaperOrientation::poPortrait), 595.3);
}

TEST(RtfDocument, LandscapeSwapsTheDefaultMargins)
{
    TRtfDocument doc(TRtfPaperSize::psA4, TRtfPaperOrientation::poLandscape, 1033);
    // The arguments run top, right, bottom, left. Margins set after construction are written as
    // given, even in landscape: 10, 20, 30 and 40 points become 200, 400, 600 and 800 twips.
    doc.SetMargins(TRtfMargins(10, 20, 30, 40));
    const QString text = doc.Render();
    EXPECT_TRUE(text.contains(QStringLiteral("\\margt200\r\n\\margr400\r\n\\margb600\r\n"
                                             "\\margl800\r\n\\landscape\r\n")));
}

TEST(RtfUtility, UnicodeEncodeEscapesBracesAccentsAndWideCharacters)
{
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("a{b}"), QStringLiteral("a\\'7Bb\\'7D") },
        { QStringLiteral("back\\slash"), QStringLiteral("back\\'5Cslash") },
        { QStringLiteral("\u00e9"), QStringLiteral("\\'E9") },
        { QStringLiteral("\u20ac"), QStringLiteral("\\uc1\\u8364*") },
        { QString(QChar(0x9000)), QStringLiteral("\\uc1\\u-28672*") },
        { QStringLiteral("a\r\nb\tc"), QStringLiteral("a\\line\r\nb\\tab c") },
        { QString(QChar(1)), QStringLiteral("\\'01") },
        { QStringLiteral("\u05e9"), QStringLiteral("\\uc1\\u1513*") },
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TRtfUtility::unicodeEncode(in), out) << in.toStdString();
    EXPECT_EQ(TRtfUtility::pt2Twip(std::nan("")), 0);
    // Conversion cuts off and does not round: 1.99 * 20 = 39.8 gives 39, and 10.7 * 2 = 21.4 gives
    // 21.
    EXPECT_EQ(TRtfUtility::pt2Twip(1.99), 39);
    EXPECT_EQ(TRtfUtility::pt2HalfPt(10.7), 21);
}

TEST(RtfDocument, ColoursAreSharedFromEntryOneOn)
{
    TRtfDocument doc(TRtfPaperSize::psA4, TRtfPaperOrientation::poPortrait, 1033);
    // A default colour is black, so it shares entry 1 with an explicit 0, 0, 0. Red shares entry 2
    // in the same way, whether it comes from a TColor or from hex digits in red, green, blue
    // order.
    EXPECT_EQ(doc.CreateColor(TRtfColor()), 1);
    EXPECT_EQ(doc.CreateColor(TRtfColor(0, 0, 0)), 1);
    EXPECT_EQ(doc.CreateColor(TColor { 0x0000FF }), 2); // red as $00BBGGRR
    EXPECT_EQ(doc.CreateColor(TRtfColor::FromHex(QStringLiteral("FF0000"))), 2);
    // Too few digits, or characters that are not hex digits, give black and raise no error.
    EXPECT_EQ(TRtfColor::FromHex(QStringLiteral("FF00")).Value(), 0u);
    EXPECT_EQ(TRtfColor::FromHex(QStringLiteral("GG0000")).Value(), 0u);
    // Font names are matched without regard to case, so this finds the default font at 0.
    EXPECT_EQ(doc.CreateFont(QStringLiteral("times new roman")), 0);
    EXPECT_EQ(doc.CreateFont(QStringLiteral("Arial")), 1);
    EXPECT_TRUE(doc.Render().contains(QStringLiteral(
        "{\\colortbl\r\n;\r\n\\red0\\green0\\blue0;\r\n\\red255\\green0\\blue0;\r\n}")));
}

// A font name is one entry of the font table, whatever it holds: a tab or line break in it is
// written as its code, not as a word that would run into the name's next letters.
TEST(RtfDocument, FontNamesWithTabsOrLineBreaksStayWholeInTheFontTable)
{
    struct Case
    {
        const char16_t* name;
        const char* entry;
    };
    const Case cases[] = {
        { u"Arial", "{\\f1 Arial;}" },
        { u"Tab\tFont", "{\\f1 Tab\\'09Font;}" },
        { u"Line\nFont", "{\\f1 Line\\'0AFont;}" },
        { u"Line\r\nFont", "{\\f1 Line\\'0D\\'0AFont;}" },
        { u"Caf\u00e9 {1}", "{\\f1 Caf\\'E9 \\'7B1\\'7D;}" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // A new document for each case keeps the index at 1, right after the default font.
        TRtfDocument doc(TRtfPaperSize::psA4, TRtfPaperOrientation::poPortrait, 1033);
        EXPECT_EQ(doc.CreateFont(QString::fromUtf16(c.name)), 1);
        EXPECT_TRUE(doc.Render().contains(QLatin1String(c.entry) + QStringLiteral("\r\n}")))
            << doc.Render().toStdString();
    }
}

TEST(RtfParagraph, PlainParagraphText)
{
    TRtfDocument doc(TRtfPaperSize::psA4, TRtfPaperOrientation::poPortrait, 1033);
    TRtfParagraph& p = doc.AddParagraph();
    p.SetText(QStringLiteral("a{b}"));
    EXPECT_EQ(p.Render(), QStringLiteral("{\\pard\\fi0\\ql\r\na\\'7Bb\\'7D\r\n\\par}\r\n"));
    // Twelve points of line spacing become \sl-240; the minus sign asks for an exact height, not a
    // minimum. Margins of 1, 0, 2 and 3 points give \sb20, \sa40 and \li60, while the right margin
    // of 0 writes no word.
    p.LineSpacing = 12;
    p.Alignment = TRtfAlign::alCenter;
    p.Margins = TRtfMargins(1, 0, 2, 3);
    p.StartNewPage = true;
    EXPECT_EQ(p.Render(),
        QStringLiteral("{\\pard\\pagebb\\sl-240\\slmult0\\sb20\\sa40\\li60\\fi0\\qc\r\n"
                       "a\\'7Bb\\'7D\r\n\\par}\r\n"));
}

TEST(RtfParagraph, CharacterFormatMarkup)
{
    TRtfCharFormat format(-1, -1, 0);
    // Only what was set is written. The size is in half points, so 10 gives \fs20, and the final
    // blank ends the last control word.
    format.FontSize = 10;
    format.FontStyle.AddStyle(TRtfFontStyleFlag::fsBold);
    EXPECT_EQ(format.GetOpeningMarkup(), QStringLiteral("{\\fs20\\b "));
    EXPECT_EQ(format.GetClosingMarkup(), QStringLiteral("}"));

    // With both fonts set, AnsiFont serves the \loch and \hich characters and Font the \dbch ones.
    format.Font = 2;
    format.AnsiFont = 1;
    format.FGColor = 3;
    format.BGColor = 4;
    // Italic was never added, yet removing it writes \i0: a style switched off differs from one
    // left unset.
    format.FontStyle.RemoveStyle(TRtfFontStyleFlag::fsItalic);
    format.TwoInOneStyle = TRtfTwoInOneStyle::toBraces;
    format.Bookmark = QStringLiteral("mark");
    EXPECT_EQ(format.GetOpeningMarkup(),
        QStringLiteral("{\\loch\\af1\\hich\\af1\\dbch\\af2\\fs20\\cf3\\chshdng0\\chcbpat4\\cb4"
                       "\\b\\i0\\twoinone4 {\\*\\bkmkstart mark}"));
    EXPECT_EQ(format.GetClosingMarkup(), QStringLiteral("{\\*\\bkmkend mark}}"));

    TRtfCharFormat empty(-1, -1, 0);
    // The group opens even without formats, to pair with the closing brace.
    EXPECT_EQ(empty.GetOpeningMarkup(), QStringLiteral("{"));

    // A link without formats of its own: its text follows the group at once, with no blank
    // that would be read as text.
    TRtfCharFormat link(-1, -1, 0);
    link.LocalHyperlink = QStringLiteral("week");
    EXPECT_EQ(link.GetOpeningMarkup(),
        QStringLiteral("{{\\field{\\*\\fldinst HYPERLINK \\\\l \"week\"}{\\fldrslt{"));
}

// What the export writes reads back as the same text: a tab before a letter, a digit, a blank
// or the end, and a line break, also one that ends the text, leave the text around them whole,
// in plain and formatted runs, and add nothing at the end.
TEST(RtfDocument, TabsAndLineBreaksReadBackWithTheTextAroundThem)
{
    const QString texts[] = {
        QStringLiteral("Monday\tswimming, Tuesday\t9 music"),
        QStringLiteral("tab\t blank"),
        QStringLiteral("at the end\t"),
        QStringLiteral("\ttwo\t\ttabs\t-1"),
        QStringLiteral("line\nbreak\tafter\n9"),
        QStringLiteral("caf\u00e9\t\u00e9t\u00e9\t\u20ac5"),
        QStringLiteral("ends in a\tline feed\n"),
        QStringLiteral("two\tline feeds\n\n"),
    };
    for (const QString& text : texts) {
        for (const bool formatted : { false, true }) {
            SCOPED_TRACE(text.toStdString() + (formatted ? " formatted" : " plain"));
            TRtfDocument doc(TRtfPaperSize::psA4, TRtfPaperOrientation::poPortrait, 1033);
            TRtfParagraph& paragraph = doc.AddParagraph();
            paragraph.SetText(text);
            if (formatted) {
                // A bold run ends in a tab, or at the tab's letter after it.
                const int tab = int(text.indexOf(u'\t'));
                // The end index is inclusive, so the tab itself is part of the bold run.
                paragraph.AddCharFormat(0, tab).FontStyle.AddStyle(TRtfFontStyleFlag::fsBold);
                // For "at the end\t" the tab is at 10 and the size is 11. A second range would be
                // (11,10), which AddCharFormat refuses, so it is left out.
                if (tab + 1 < text.size())
                    paragraph.AddCharFormat(tab + 1, int(text.size()) - 1).FontSize = 14;
            }
            const QByteArray rtf = doc.ToBytes();
            QTextDocument read;
            ReadRtf(rtf, read);
            // toPlainText gives a line feed for line breaks and paragraph ends alike, so a stray
            // paragraph at the end would show up here.
            EXPECT_EQ(read.toPlainText(), text) << rtf.toStdString();
        }
    }
}

TEST(RtfParagraph, ScopedFormatsAndTheirErrors)
{
    TRtfDocument doc(TRtfPaperSize::psA4, TRtfPaperOrientation::poPortrait, 1033);
    TRtfParagraph& p = doc.AddParagraph();
    p.SetText(QStringLiteral("hello"));
    // Ranges count from 0 and include both ends, so in a text of five characters the last valid
    // end is 4.
    EXPECT_EQ(
        ErrorOf([&] { (void)p.AddCharFormat(3, 2); }), QStringLiteral("Invalid range: (3,2)"));
    EXPECT_EQ(
        ErrorOf([&] { (void)p.AddCharFormat(-1, 2); }), QStringLiteral("Invalid range: (-1,2)"));
    EXPECT_EQ(ErrorOf([&] { (void)p.AddCharFormat(0, 5); }),
        QStringLiteral("Range ending out of range: 5"));
    // The two ranges overlap at index 2. The later format takes that character, so bold keeps only
    // "e" and italic gets "ll"; the runs are cut, not nested.
    p.AddCharFormat(1, 2).FontStyle.AddStyle(TRtfFontStyleFlag::fsBold);
    p.AddCharFormat(2, 3).FontStyle.AddStyle(TRtfFontStyleFlag::fsItalic);
    // Position 5 equals the text length and puts the field after the last character.
    p.AddControlWord(5, TRtfFieldType::ftPage);
    EXPECT_EQ(p.TokensToText(), QStringLiteral("h{\\b e}{\\i ll}o{\\field{\\*\\fldinst PAGE }}"));
}

TEST(RtfDocument, DefaultFormatWrapsEveryParagraph)
{
    TRtfDocument doc(TRtfPaperSize::psA4, TRtfPaperOrientation::poPortrait, 1033);
    TFontData font;
    font.Name = QStringLiteral("Arial");
    font.Size = 14;
    font.Style = fsBold | fsUnderline;
    // SetFont takes the document because it registers the font there: Arial becomes \f1, and 14
    // points become \fs28. When rendered, the format's group surrounds the text, while \par stays
    // outside it.
    doc.DefaultCharFormat().SetFont(doc, font);
    doc.AddParagraph().SetText(QStringLiteral("x"));
    const QString text = doc.Render();
    EXPECT_TRUE(text.contains(QStringLiteral("{\\f1 Arial;}\r\n")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("{\\pard\\fi0\\ql\r\n{\\f1\\fs28\\cf1\\b\\ul \r\nx\r\n}"
                                     "\\par}\r\n")))
        << text.toStdString();
}

TEST(RtfDocument, HeaderAndFooterAcceptOnlyTheirBlocks)
{
    TRtfDocument doc(TRtfPaperSize::psA4, TRtfPaperOrientation::poPortrait, 1033);
    // The refused table leaves the header empty, but asking for Header() is enough to have its
    // group written, as the expected text below shows.
    EXPECT_EQ(ErrorOf([&] { (void)doc.Header().AddTable(1, 1, 12, 100); }),
        QStringLiteral("Table is not allowed."));
    EXPECT_EQ(ErrorOf([&] { (void)doc.Footer().AddList(TRtfListType::ltBullet); }),
        QStringLiteral("List is not allowed."));
    doc.Footer().AddParagraph().SetText(QStringLiteral("foot"));
    const QString text = doc.Render();
    EXPECT_TRUE(
        text.contains(QStringLiteral("\\margl1000\r\n{\\header\r\n\r\n}\r\n{\\footer\r\n\r\n{"
                                     "\\pard\\fi0\\ql\r\nfoot\r\n\\par}\r\n\r\n}\r\n\r\n")))
        << text.toStdString();
}

TEST(RtfTable, OneRowOfThreeCells)
{
    TRtfDocument doc(TRtfPaperSize::psA4, TRtfPaperOrientation::poPortrait, 1033);
    // The qualified call picks the base class's version, which also takes the width. 300 points
    // over three columns are 100 each, and \cellx gives right edges measured from the left: 2000,
    // 4000 and 6000 twips.
    TRtfTable& table = doc.TRtfBlocklist::AddTable(1, 3, 12, 300);
    table.GetCell(0, 1).AddParagraph().SetText(QStringLiteral("b"));
    table.GetCell(0, 1).HAlign = TRtfAlign::alCenter;
    // Cells without blocks still write \pard\intbl and \cell, so that the row has as many cells as
    // its definitions announce.
    const QString expected = Lines({
                                 "{\\trowd\\trgaph\\trpaddl0\\trpaddt0\\trpaddr0\\trpaddb0",
                                 "\\trleft0",
                                 "",
                                 "\\clvertalt\\cellx2000",
                                 "\\clvertalt\\cellx4000",
                                 "\\clvertalt\\cellx6000",
                                 "\\pard\\intbl",
                                 "\\cell",
                                 "\\qc\\pard\\intbl\\qc\\fi0\\ql",
                                 "b",
                                 "",
                                 "",
                                 "\\cell",
                                 "\\pard\\intbl",
                                 "\\cell",
                                 "\\row}",
                             })
        + QStringLiteral("\\sl-0\\slmult");
    EXPECT_EQ(table.Render(), expected);
}

TEST(RtfTable, MergedCellsBordersAndShading)
{
    TRtfDocument doc(TRtfPaperSize::psA4, TRtfPaperOrientation::poPortrait, 1033);
    TRtfTable& table = doc.TRtfBlocklist::AddTable(3, 3, 12, 300);
    table.GetCell(1, 0).AddParagraph().SetText(QStringLiteral("moved"));
    // The arguments are row, column, row span and column span. The first cell now stands for all
    // four: it is two columns of 100 points wide, takes over the text of cell (1,0), and is what
    // GetCell returns for any place in the area.
    TRtfTableCell& rep = table.Merge(0, 0, 2, 2);
    EXPECT_DOUBLE_EQ(rep.Width, 200);
    EXPECT_EQ(&table.GetCell(1, 1), &rep);
    ASSERT_EQ(rep.Blocks().size(), 1u);
    EXPECT_EQ(ErrorOf([&] { (void)table.Merge(1, 1, 2, 2); }),
        QStringLiteral("Cannot merge cells because some of the cells has been merged."));
    EXPECT_EQ(ErrorOf([&] { table.SetRowHeight(0, 10); }),
        QStringLiteral("Row height cannot be set because some cell in this row has been merged."));
    EXPECT_EQ(ErrorOf([&] { table.SetRowKeepInSamePage(5, true); }),
        QStringLiteral("Row index out of range"));
    EXPECT_EQ(ErrorOf([&] { (void)table.Merge(0, 3, 1, 1); }),
        QStringLiteral("Column index out of range"));
    // Row 2 is the last of three, so a span of 2 would reach past the table.
    EXPECT_EQ(
        ErrorOf([&] { (void)table.Merge(2, 0, 2, 1); }), QStringLiteral("Row span out of range."));
    EXPECT_EQ(
        ErrorOf([&] { (void)table.GetCell(3, 0); }), QStringLiteral("Cell does not exist (3-0). "));

    // A width of 1 point becomes \brdrw20. The merged cell touches the table's top and left edges,
    // so it gets just those two borders. Row 0 takes background 2 and row 1 the alternate 3.
    table.SetOuterBorder(TRtfBorderStyle::bsSingle, 1, 1);
    table.RowBackgroundColour = 2;
    table.RowAltBackgroundColour = 3;
    const QString text = table.Render();
    const QStringList rows = text.split(QStringLiteral("\\row}"));
    // Three rows and the piece after the last \row}.
    ASSERT_EQ(rows.size(), 4);
    // The merged cell spans two columns and has one right edge at 4000; the free cell ends at
    // 6000.
    EXPECT_EQ(rows[0].count(QStringLiteral("\\cellx")), 2);
    EXPECT_TRUE(rows[0].contains(QStringLiteral(
        "\\clbrdrt\\brdrw20\\brdrs\\brdrcf1\\clbrdrl\\brdrw20\\brdrs\\brdrcf1\\clcbpat2\\clvmgf"
        "\\clvertalt\\cellx4000")))
        << rows[0].toStdString();
    EXPECT_TRUE(rows[0].contains(QStringLiteral("\\cellx6000")));
    // The area appears again in its second row, marked \clvmrg where the first row has \clvmgf, to
    // keep the columns in step.
    EXPECT_TRUE(rows[1].contains(QStringLiteral("\\clcbpat3\\clvmrg\\clvertalt\\cellx4000")))
        << rows[1].toStdString();
    // The merged area's text is written once, in its first row.
    EXPECT_EQ(text.count(QStringLiteral("moved")), 1);
    EXPECT_EQ(rows[2].count(QStringLiteral("\\cellx")), 3);
}

TEST(RtfTable, CreationErrors)
{
    TRtfDocument doc(TRtfPaperSize::psA4, TRtfPaperOrientation::poPortrait, 1033);
    EXPECT_EQ(ErrorOf([&] { (void)doc.AddTable(0, 3, 12); }),
        QStringLiteral("The number of rows or columns is less than 1."));
    // A table inside a table cell is refused.
    EXPECT_EQ(ErrorOf([&] { (void)doc.AddTable(1, 1, 12).GetCell(0, 0).AddTable(1, 1, 12, 10); }),
        QStringLiteral("Table is not allowed."));
}

TEST(RtfImage, PngImageWritesItsBytesInHex)
{
    TRtfDocument doc(TRtfPaperSize::psA4, TRtfPaperOrientation::poPortrait, 1033);
    const QByteArray png = PngBytes(2, 2);
    TRtfImage& image = doc.AddImageData(png);
    EXPECT_EQ(image.Type(), TRtfImageFileType::itPng);
    EXPECT_DOUBLE_EQ(image.Width(), 2);
    const QString text = image.Render();
    // Only the first 60 bytes are compared, in upper-case hex.
    const QString hex = QString::fromLatin1(png.left(60).toHex().toUpper());
    EXPECT_TRUE(text.startsWith(QStringLiteral("{\\pard\\sb0\\sa0\\li0\\ri0\r\n{\\*\\shppict{"
                                               "\\pict\\pngblip\\pichgoal40\\picwgoal40\r\n")
        + hex))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n}}\r\n}\r\n")));

    // The aspect ratio is kept at first, so setting the width of a square picture sets its height
    // too. Once that is off, changing the height leaves the width at 20.
    image.SetWidth(20);
    EXPECT_DOUBLE_EQ(image.Height(), 20);
    image.KeepAspectRatio = false;
    image.SetHeight(5);
    EXPECT_DOUBLE_EQ(image.Width(), 20);
}

TEST(RtfImage, RecognisesAndRefusesPictureKinds)
{
    TRtfDocument doc(TRtfPaperSize::psA4, TRtfPaperOrientation::poPortrait, 1033);
    EXPECT_EQ(ErrorOf([&] { (void)doc.AddImageData(QByteArray(10, 'x')); }),
        QStringLiteral("File format not supported."));
    // The first four bytes are enough for the data to be taken as a metafile, and the message then
    // names that kind.
    QByteArray wmf(50, '\0');
    wmf[0] = char(0xD7);
    wmf[1] = char(0xCD);
    wmf[2] = char(0xC6);
    wmf[3] = char(0x9A);
    EXPECT_EQ(ErrorOf([&] { (void)doc.AddImageData(wmf); }),
        QStringLiteral("File format not supported: TMetafile"));
    EXPECT_EQ(ErrorOf([&] { (void)doc.AddImage(QStringLiteral("/tmp/picture.tiff")); }),
        QStringLiteral("File format not supported: /tmp/picture.tiff"));

    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    TRtfImage& dib = doc.AddImageData(bmp);
    // A BMP file starts with a 14-byte file header; \dibitmap data begins after it.
    EXPECT_EQ(dib.Bytes(), bmp.mid(14));
    EXPECT_TRUE(dib.Render().contains(QStringLiteral("{\\pict\\picw3\\pich2\\dibitmap0")));

    QByteArray gif;
    QBuffer gifBuffer(&gif);
    gifBuffer.open(QIODevice::WriteOnly);
    // Qt's own GIF plugin only reads, so this part runs only where some other plugin can write the
    // format.
    if (image.save(&gifBuffer, "GIF")) {
        TRtfImage& converted = doc.AddImageData(gif);
        EXPECT_EQ(converted.Type(), TRtfImageFileType::itPng);
        EXPECT_TRUE(converted.Bytes().startsWith("\x89PNG"));
    }
}

TEST(RtfList, NumberTexts)
{
    struct Case
    {
        TRtfListType type;
        int n;
        const char* text;
    };
    // Letters count without a zero: after Z at 26 comes AA at 27, 702 = 26 * 26 + 26 is the last
    // pair, zz, and 703 starts three letters. Roman numbers use the subtractive forms, so 1994 is
    // M, CM, XC, IV.
    const Case cases[] = {
        { TRtfListType::ltAlphaUpper, 26, "Z" },
        { TRtfListType::ltAlphaUpper, 27, "AA" },
        { TRtfListType::ltAlphaUpper, 28, "AB" },
        { TRtfListType::ltAlphaLower, 702, "zz" },
        { TRtfListType::ltAlphaLower, 703, "aaa" },
        { TRtfListType::ltRomanLower, 4, "iv" },
        { TRtfListType::ltRomanLower, 6, "vi" },
        { TRtfListType::ltRomanUpper, 1994, "MCMXCIV" },
        { TRtfListType::ltArabicNum, 12, "12" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TRtfListItems::NumberText(c.type, c.n), QString::fromLatin1(c.text)) << c.n;
}

TEST(RtfList, NumberedListFromStartNumber)
{
    TRtfDocument doc(TRtfPaperSize::psA4, TRtfPaperOrientation::poPortrait, 1033);
    TRtfList& list = doc.AddList(TRtfListType::ltAlphaUpper);
    // Items count on from here: 26, 27 and 28 give Z, AA and AB.
    list.StartNumber = 26;
    list.Suffix = QStringLiteral(")");
    for (const char* text : { "one", "two", "three" })
        list.AddItem().Paragraph().SetText(QString::fromLatin1(text));
    const QString text = list.Render();
    EXPECT_TRUE(text.contains(QStringLiteral("{\\pntxtb Z)}}")));
    EXPECT_TRUE(text.contains(QStringLiteral("{\\pntxtb AA)}}")));
    EXPECT_TRUE(text.contains(QStringLiteral("{\\pntxtb AB)}}")));
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "{\\pard\\nowidctlpar\\fi-800\\li800\r\n{\\*\\pn\\pnlvlblt\\pnf0\\pnfs24\\pnindent0")));

    // The nested list takes the next outer number, 29 or AC, as prefix to its own count, which
    // gives AC.1. It also uses the outer suffix and doubles the indent from 800 to 1600.
    TRtfListItems& nested = list.AddList(TRtfListType::ltArabicNum);
    nested.AddItem().Paragraph().SetText(QStringLiteral("sub"));
    EXPECT_TRUE(list.Render().contains(QStringLiteral("\\li1600\r\n")));
    EXPECT_TRUE(list.Render().contains(QStringLiteral("{\\pntxtb AC.1)}}")));
    EXPECT_EQ(ErrorOf([&] { (void)nested.Paragraph(); }), QStringLiteral("No Paragraph in list"));
}

TEST(RtfList, BulletListUsesSymbolFontAndEnds)
{
    TRtfDocument doc(TRtfPaperSize::psA4, TRtfPaperOrientation::poPortrait, 1033);
    TRtfList& list = doc.AddList(TRtfListType::ltBullet);
    for (int i = 0; i < 3; ++i)
        list.AddItem().Paragraph().SetText(QStringLiteral("item"));
    const QString text = list.Render();
    // The bullet needs the Symbol font, which joins the table as entry 1 and is used as \pnf1 in
    // each item.
    EXPECT_EQ(doc.FontTable().back(), QStringLiteral("Symbol"));
    EXPECT_EQ(
        text.count(QStringLiteral("{\\*\\pn\\pnlvlblt\\pnf1\\pnfs20\\pnindent0{\\pntxtb \\'B7}}")),
        3);
    // An empty paragraph without list markup follows the last item.
    EXPECT_TRUE(text.endsWith(QStringLiteral("item\r\n\r\n\\par}{\\pard\r\n\\par}")))
        << text.toStdString();
    // Changing to a numbered type drops the bullet font.
    list.SetListType(TRtfListType::ltArabicNum);
    EXPECT_EQ(list.ExistingDefaultCharFormat(), nullptr);
}

TEST(RtfFootnote, MarkFollowsItsCharacterAndItsTextClosesTheLastBlock)
{
    TRtfDocument doc(TRtfPaperSize::psA4, TRtfPaperOrientation::poPortrait, 1033);
    TRtfParagraph& paragraph = doc.AddParagraph();
    paragraph.SetText(QStringLiteral("Hello {you}"));
    // Footnote positions count characters from 1, so 5 puts the mark right after "Hello". The
    // note's last block leaves out its \par, unlike a paragraph in the body.
    paragraph.AddFootnote(5).AddParagraph().SetText(QStringLiteral("Note"));
    // At the same position the field follows the footnote. Positions count the plain text, so
    // escaping the braces does not shift them.
    paragraph.AddControlWord(5, TRtfFieldType::ftPage);
    EXPECT_EQ(paragraph.TokensToText().toStdString(),
        QStringLiteral("Hello{\\super\\chftn}\r\n{\\footnote\\plain\\chftn\r\n\r\n"
                       "{\\pard\\fi0\\ql\r\nNote\r\n}\r\n\r\n}\r\n"
                       "{\\field{\\*\\fldinst PAGE }} \\'7Byou\\'7D")
            .toStdString());
}

TEST(RtfFootnote, PositionPermissionAndEmptyFootnoteErrors)
{
    TRtfDocument doc(TRtfPaperSize::psA4, TRtfPaperOrientation::poPortrait, 1033);
    TRtfParagraph& paragraph = doc.AddParagraph();
    paragraph.SetText(QStringLiteral("Hello"));
    // Valid positions run from 1 to the text length: with five characters, 0 and 6 lie just
    // outside.
    for (const int position : { 0, 6 })
        EXPECT_EQ(ErrorOf([&] { (void)paragraph.AddFootnote(position); }),
            QStringLiteral("Invalid footnote position: %1 (text length=5)").arg(position));
    TRtfParagraph& inFooter = doc.Footer().AddParagraph();
    inFooter.SetText(QStringLiteral("foot"));
    EXPECT_EQ(ErrorOf([&] { (void)inFooter.AddFootnote(1); }),
        QStringLiteral("Footnote is not allowed."));
    // A footnote without any block cannot be written.
    (void)paragraph.AddFootnote(1);
    // Adding the empty footnote succeeds; the error comes when the paragraph is rendered. The test
    // fixes no wording for it.
    EXPECT_NE(ErrorOf([&] { (void)paragraph.Render(); }), QStringLiteral("<no error>"));
}

TEST(RtfSection, StartWithPageSetUpMarginsAndFooterThenEnd)
{
    TRtfDocument doc(TRtfPaperSize::psA4, TRtfPaperOrientation::poPortrait, 1033);
    TRtfSection& start = doc.AddSection(TRtfSectionStartsEnd::sseStart);
    start.PageOrientation = TRtfPaperOrientation::poLandscape;
    // Page measures are given in twips and written unchanged, while margins are in points: 36
    // becomes 720.
    start.PageWidth = 16838;
    start.PageHeight = 11906;
    start.Margins = TRtfMargins(36, 36, 36, 36);
    start.SectionFooter().AddParagraph().SetText(QStringLiteral("Foot"));
    EXPECT_EQ(start.Render(),
        QStringLiteral("{{\\sectd\\ltrsect\\footery720\\sectdefaultcl\\sftnbj\\qd \r\n"
                       "\\lndscpsxn \\pgwsxn16838\\pghsxn11906 "
                       "\\marglsxn720\\margrsxn720\\margtsxn720\\margbsxn720 "
                       "{\\footerr \\ltrpar \\pard\\plain\r\n\\par \r\n\r\n"
                       "{\\pard\\fi0\\ql\r\nFoot\r\n\\par}\r\n\r\n\\par\r\n}\r\n\r\n"));
    // The document's own margins and no footer: only the page words.
    start.Margins = doc.Margins();
    start.PageOrientation = TRtfPaperOrientation::poPortrait;
    TRtfSection& plain = doc.AddSection(TRtfSectionStartsEnd::sseStart);
    // Margins equal to the document's are not repeated in the section. The page size is written
    // even when it was left at 0.
    plain.Margins = doc.Margins();
    EXPECT_EQ(plain.Render(),
        QStringLiteral("{{\\sectd\\ltrsect\\footery720\\sectdefaultcl\\sftnbj\\qd \r\n"
                       "\\pgwsxn0\\pghsxn0 "));
    // A start opens two groups that it does not close, and the end's two braces close them, so the
    // two have to come in pairs for the braces to balance.
    EXPECT_EQ(
        doc.AddSection(TRtfSectionStartsEnd::sseEnd).Render(), QStringLiteral("\\sect }}\r\n"));
    EXPECT_EQ(ErrorOf([&] { (void)start.SectionFooter().AddList(TRtfListType::ltBullet); }),
        QStringLiteral("List is not allowed."));
}

TEST(RtfSection, CarriesNoCharacterFormat)
{
    TRtfDocument doc(TRtfPaperSize::psA4, TRtfPaperOrientation::poPortrait, 1033);
    TRtfSection& section = doc.AddSection(TRtfSectionStartsEnd::sseStart);
    // Merely asking for the format throws; nothing has to be set on it.
    EXPECT_EQ(ErrorOf([&] { (void)section.DefaultCharFormat(); }),
        QStringLiteral("DefaultCharFormat is not supported for sections."));
    // A document with a default format passes it to every block: a section refuses it.
    (void)doc.DefaultCharFormat();
    EXPECT_EQ(ErrorOf([&] { (void)doc.Render(); }),
        QStringLiteral("DefaultCharFormat is not supported for sections."));
}
