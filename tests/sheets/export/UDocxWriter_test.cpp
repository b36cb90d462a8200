/*
 * Tests the writing of Word packages from the single document up to whole sheets. The first tests
 * build a package through TDocxDocument or append pictures to an existing one, then reopen it as a
 * zip and compare the XML text and entry names. A second group makes saving fail (full disk,
 * oversized part, changed byte) and compares the old file byte for byte. The tests on the
 * WordSheetTest fixture export sheets to Word and RTF with items drawn by the TRendererScope
 * member, so pictures can be counted and recognised by colour. Where LibreOffice is installed, two
 * of them also convert the exports to PDF and look for the words there.
 */
#include "source/sheets/export/UDocxWriter.h"

#include "source/sheets/export/USemioSheetRTF.h"
#include "source/sheets/export/USemioSheetWord.h"
#include "tests/sheets/SheetTestSupport.h"
#include "tests/sheets/export/ExportTestSupport.h"
#include "tests/platform/print/PdfTools.h"
#include "source/sheets/UExtraInfoEx.h"
#include "tests/support/FileWatch.h"
#include "tests/support/SmallDisk.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray Png(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Well-formed XML; returns the error text, empty when fine.
QString XmlError(const QByteArray& xml)
{
    // The reader also counts as being at its end after an error, so the loop stops at the first
    // malformed token as well as at the end of the input.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? reader.errorString() : QString();
}

// The package's parts are well-formed and every picture relationship names a stored part.
void ExpectSoundPackage(const QString& file)
{
    // An ASSERT that fails here returns from this helper only; the calling test goes on with its
    // own checks.
    const QStringList names = exporttest::ZipEntryNames(file);
    ASSERT_TRUE(names.contains(u"[Content_Types].xml"_s));
    ASSERT_TRUE(names.contains(u"word/document.xml"_s));
    for (const QString& name : names) {
        // Pictures are skipped because PNG bytes are not XML.
        if (name.endsWith(u".xml"_s) || name.endsWith(u".rels"_s)) {
            EXPECT_EQ(XmlError(exporttest::ZipEntry(file, name)), QString()) << name.toStdString();
        }
    }
    // A package without relationships gives empty bytes here: the first loop below then has
    // nothing to check, but a picture used in the body still fails in the second.
    const QString rels
        = QString::fromUtf8(exporttest::ZipEntry(file, u"word/_rels/document.xml.rels"_s));
    static const QRegularExpression target(u"Target=\"(media/[^\"]+)\""_s);
    // Targets are relative to the word folder, so media/image1.png has to be stored as
    // word/media/image1.png.
    for (auto it = target.globalMatch(rels); it.hasNext();)
        EXPECT_TRUE(names.contains(u"word/"_s + it.next().captured(1)));
    const QString document = QString::fromUtf8(exporttest::ZipEntry(file, u"word/document.xml"_s));
    static const QRegularExpression embed(u"r:embed=\"([^\"]+)\""_s);
    // The closing quote belongs to the search text; without it, an id such as rId1 would also be
    // found inside rId10.
    for (auto it = embed.globalMatch(document); it.hasNext();)
        EXPECT_TRUE(rels.contains(u"Id=\""_s + it.next().captured(1) + u'"'));
}

// One document carries text with characters that need escaping, a table built by a callback per
// cell, an inline and a floating picture, and a footer. The expected numbers are the point sizes
// converted to the units of each XML attribute.
TEST(DocxWriter, DocumentWithTextTableAndPictures)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(u"doc.docx"_s);
    TDocxDocument document(595.3, 841.9, false, 50);
    TFontData font;
    font.Name = u"Arial & <Co>"_s;
    font.Size = 14;
    font.Style = fsBold;
    // The text mixes quotes, angle brackets, a control character that XML 1.0 does not allow even
    // when escaped, and a Hebrew letter that must come through unchanged.
    document.Body().AddParagraph(u"Title \"1\" <b>\u0001\u05e9"_s, &font, true);
    document.Body().AddTable(1, { 100, 150 }, [&](int, int c, TDocxBody& cell) {
        if (c == 0)
            cell.AddPicture(TDocxPicture { Png(4, 4), 30, 40, false }, true);
        else
            cell.AddParagraph(u"name"_s);
    });
    document.Body().AddPicture(TDocxPicture { Png(2, 2), 10, 10, true });
    document.SetFooterText(u"sets"_s);
    document.SaveToFile(file);
    ExpectSoundPackage(file);

    const QString xml = QString::fromUtf8(exporttest::ZipEntry(file, u"word/document.xml"_s));
    // The control character is dropped rather than replaced: the Hebrew letter follows directly on
    // the escaped bracket.
    EXPECT_TRUE(xml.contains(u"Title &quot;1&quot; &lt;b&gt;\u05e9"_s));
    EXPECT_TRUE(xml.contains(u"w:ascii=\"Arial &amp; &lt;Co&gt;\""_s));
    // Font sizes are stored in half-points: 14 pt become 28.
    EXPECT_TRUE(xml.contains(u"<w:sz w:val=\"28\"/>"_s));
    // Column widths are stored in twentieths of a point: 100 and 150 pt become 2000 and 3000.
    EXPECT_TRUE(xml.contains(u"<w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"3000\"/>"_s));
    // Drawing extents are in EMU, 12,700 to the point: 30 x 40 pt become 381000 x 508000.
    EXPECT_TRUE(xml.contains(u"<wp:extent cx=\"381000\" cy=\"508000\"/>"_s));
    // The last field of TDocxPicture decides the form: false in the table cell gives an inline
    // drawing, true in the body gives an anchored one.
    EXPECT_EQ(xml.count(u"<wp:inline"_s), 1);
    EXPECT_EQ(xml.count(u"<wp:anchor"_s), 1);
    // Page sizes are in twentieths of a point too: 595.3 x 20 = 11906 and 841.9 x 20 = 16838.
    EXPECT_TRUE(xml.contains(u"<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"_s));
    EXPECT_TRUE(xml.contains(u"<w:footerReference"_s));
    const QStringList names = exporttest::ZipEntryNames(file);
    EXPECT_EQ(names.first(), u"[Content_Types].xml");
    EXPECT_TRUE(names.contains(u"word/media/image1.png"_s));
    EXPECT_TRUE(names.contains(u"word/media/image2.png"_s));
    EXPECT_TRUE(names.contains(u"word/footer1.xml"_s));
}

TEST(DocxWriter, PicturesAreAppendedToAnExistingDocument)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(u"chosen.docx"_s);
    TWordApplicationInsertInfo options;
    // Nothing exists under this name yet, so the first call has to create the document; the second
    // call below appends to it.
    InsertPicturesIntoWordDocument(file, { Png(96, 48) }, options);
    ExpectSoundPackage(file);
    options.SizeType = wstCentimeters;
    options.Width = 2.54;
    options.Height = 5.08;
    options.FloatAboveText = true;
    InsertPicturesIntoWordDocument(file, { Png(10, 10), Png(10, 10) }, options);
    ExpectSoundPackage(file);
    const QString xml = QString::fromUtf8(exporttest::ZipEntry(file, u"word/document.xml"_s));
    // Original size: 96 x 48 pixels at 96 dpi are 72 x 36 points.
    EXPECT_TRUE(xml.contains(u"<wp:extent cx=\"914400\" cy=\"457200\"/>"_s));
    // Centimetres: 2.54 x 5.08 cm are 1 x 2 inches.
    EXPECT_EQ(xml.count(u"<wp:extent cx=\"914400\" cy=\"1828800\"/>"_s), 2);
    // FloatAboveText was set only for the second call, so its two pictures are anchored and the
    // first one is not.
    EXPECT_EQ(xml.count(u"<wp:anchor"_s), 2);
    // New pictures stand before the section properties, which stay last in the body.
    EXPECT_GT(xml.indexOf(u"<w:sectPr"_s), xml.lastIndexOf(u"<w:drawing"_s));
    // The two 10 x 10 pictures have identical bytes and are still stored as separate entries: 1 +
    // 2 = 3.
    EXPECT_EQ(exporttest::ZipEntryNames(file).filter(u"media/"_s).size(), 3);
    // Drawing ids stay unique.
    static const QRegularExpression ids(u"<wp:docPr id=\"(\\d+)\""_s);
    QStringList found;
    for (auto it = ids.globalMatch(xml); it.hasNext();)
        found << it.next().captured(1);
    // Pins the count first, since the comparison below would also hold for an empty list.
    EXPECT_EQ(found.size(), 3);
    EXPECT_EQ(QSet<QString>(found.begin(), found.end()).size(), found.size());
}

TEST(DocxWriter, RefusesFilesThatAreNoWordDocument)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(u"other.docx"_s);
    {
        // The package is a valid zip that lacks the parts of a Word document, so the refusal has
        // to come from its contents and not from a failure to unzip it.
        ox::archive::ZipWriter zip(file);
        zip.Add(u"hello.txt"_s, "hi");
        zip.Close();
    }
    EXPECT_THROW(InsertPicturesIntoWordDocument(file, { Png(2, 2) }, TWordApplicationInsertInfo()),
        EDocxError);
    // The refused file still holds its single entry, so nothing was added before the exception.
    EXPECT_EQ(exporttest::ZipEntryNames(file), QStringList { u"hello.txt"_s });
}

// A picture of noise, which does not compress.
QByteArray NoisePng(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    // The pixels are calculated, not random, so each run gets the same picture and the same file
    // size.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 251, (x * y) % 253, (x ^ y) % 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The disk fills up while a Word document is written or pictures are appended to it: the
// message gives the user's file and the reason, never a temporary name, and the document that
// was there stays as it was.
TEST(DocxWriter, AFullDiskKeepsTheOldDocumentAndSaysWhy)
{
    TSmallDisk disk(1024 * 1024);
    ORDANIX_REQUIRE_SMALL_DISK(disk);
    const QString file = disk.FilePath(u"letter.docx"_s);
    {
        // This small document is saved before the disk is filled, because it has to succeed: it is
        // the old file that both failing writes must leave alone.
        TDocxDocument document(595.3, 841.9, false, 50);
        document.Body().AddParagraph(u"Dear all"_s);
        document.SaveToFile(file);
    }
    QFile oldFile(file);
    ASSERT_TRUE(oldFile.open(QIODevice::ReadOnly));
    const QByteArray old = oldFile.readAll();
    oldFile.close();
    disk.Fill(16 * 1024);
    const QByteArray picture = NoisePng(300);

    // Runs one write that must fail with EFileError, checks the message, then compares the file
    // with the bytes saved earlier. Another exception type is not caught here and fails the test.
    const auto expectReason = [&](const std::function<void()>& write) {
        try {
            write();
            ADD_FAILURE() << "a document that did not fit was reported saved";
        } catch (const EFileError& e) {
            const QString message = e.Message();
            EXPECT_TRUE(message.contains(file)) << message.toStdString();
            // The reason is compared with the system's own text for ENOSPC, so the check does not
            // depend on the wording of one platform or language.
            EXPECT_TRUE(message.contains(qt_error_string(ENOSPC))) << message.toStdString();
            EXPECT_FALSE(message.contains(u".part"_s)) << message.toStdString();
        }
        // The file is opened again by its name, so if a write had put another file in its place,
        // that one would be read and compared.
        ASSERT_TRUE(oldFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(oldFile.readAll(), old);
        oldFile.close();
    };
    // First way to fail: a new document is saved over the old name.
    expectReason([&] {
        TDocxDocument document(595.3, 841.9, false, 50);
        document.Body().AddPicture(TDocxPicture { picture, 100, 100, false });
        document.SaveToFile(file);
    });
    // Second way to fail: the old document is read and extended, so it must survive although it is
    // both source and target.
    expectReason([&] {
        AppendPicturesToDocx(file, { TDocxPicture { picture, 100, 100, false } });
    });
    disk.Empty();
    // Hidden files are listed too, so a temporary file left behind under a dotted name would be
    // noticed.
    EXPECT_EQ(
        QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"letter.docx"_s });
}

// Writing a document over an old one never leaves its name without a file.
TEST(DocxWriter, ReplacingADocumentNeverLeavesItsNameWithoutAFile)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(u"again.docx"_s);
    TDocxDocument document(595.3, 841.9, false, 50);
    document.Body().AddParagraph(u"Again"_s);
    // The name must have a file before the watch starts, otherwise looks made before the first
    // save would count as missing. The same document object is then saved 60 more times, so saving
    // must not use up its contents.
    document.SaveToFile(file);
    TMissingFileWatch watch(file);
    for (int i = 0; i < 60; ++i)
        document.SaveToFile(file);
    EXPECT_EQ(watch.Stop(), 0) << "of " << watch.Looks() << " looks";
}

TEST(DocxWriter, ADocumentWhoseBodyUnpacksBeyondTheCapIsRefusedAndKept)
{
    // A small package whose body unpacks to more text than may be read: refused with a
    // message naming the file, before the body is read whole; the file stays as it was.
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(u"huge.docx"_s);
    QByteArray body = "<?xml version=\"1.0\"?><w:document><w:body>";
    // The spaces alone fill the cap; the tags around them add 63 bytes, which puts the part just
    // above it.
    body += QByteArray(DocxAppendMaxPartBytes, ' ');
    body += "</w:body></w:document>";
    {
        ox::archive::ZipWriter zip(file);
        zip.Add(u"[Content_Types].xml"_s, "<Types></Types>");
        zip.Add(u"word/document.xml"_s, body);
        zip.Close();
    }
    // Frees the large buffer, which is already stored in the package.
    body.clear();
    const qint64 packed = QFileInfo(file).size();
    // Shows that the packed size gives no hint of the problem: the long run of spaces compresses
    // to a fraction of the cap, so only the unpacked size can trigger the refusal.
    EXPECT_LT(packed, 100 * 1024);
    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    try {
        AppendPicturesToDocx(file, { TDocxPicture { Png(2, 2), 10, 10, false } });
        ADD_FAILURE() << "appended";
    } catch (const EDocxError& e) {
        EXPECT_TRUE(e.Message().contains(file)) << e.Message().toStdString();
        // The limit is a literal here while the body above is sized from DocxAppendMaxPartBytes,
        // so look at both when that constant changes.
        EXPECT_TRUE(e.Message().contains(u"16 MB"_s)) << e.Message().toStdString();
    }
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), before);
    // The directory holds the one document and no working file from the refused append.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { u"huge.docx"_s });
}

// A package whose parts do not read back whole (a byte changed in a stored part: its checksum
// no longer fits) is refused with a message naming the file, which stays as it was.
TEST(DocxWriter, ADamagedDocumentIsRefusedAndKept)
{
    // In the first case the body is intact and only an old picture is damaged, so checking the
    // body alone would not be enough to refuse the file.
    const struct
    {
        const char* What;
        QByteArray Damaged; // stored bytes of which the first is changed
    } cases[] = {
        { "a damaged picture", "PICTURE-BYTES" },
        { "a damaged body", "BODY-TEXT" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(u"damaged.docx"_s);
        {
            ox::archive::ZipWriter zip(file);
            // Level 0 stores the parts uncompressed; otherwise the texts to be damaged could not
            // be found in the raw bytes of the package.
            zip.Add(u"[Content_Types].xml"_s, "<Types></Types>", 0);
            zip.Add(u"word/document.xml"_s,
                "<?xml version=\"1.0\"?><w:document><w:body><w:p>BODY-TEXT</w:p></w:body>"
                "</w:document>",
                0);
            zip.Add(u"word/media/image1.png"_s, "PICTURE-BYTES", 0);
            zip.Close();
        }
        QFile package(file);
        ASSERT_TRUE(package.open(QIODevice::ReadWrite));
        QByteArray bytes = package.readAll();
        const qsizetype at = bytes.indexOf(c.Damaged);
        ASSERT_GE(at, 0);
        // Replacing one byte keeps all lengths and offsets valid, so the zip directory still reads
        // normally and only the checksum of that part disagrees.
        bytes[at] = 'X';
        // Reading moved the position to the end; without going back, the changed bytes would be
        // appended behind the old package.
        ASSERT_TRUE(package.seek(0));
        ASSERT_EQ(package.write(bytes), bytes.size());
        package.close();
        try {
            AppendPicturesToDocx(file, { TDocxPicture { Png(2, 2), 10, 10, false } });
            ADD_FAILURE() << "appended";
        } catch (const EDocxError& e) {
            EXPECT_EQ(e.Message(), u"\"%1\" cannot be read: it is damaged."_s.arg(file));
        }
        ASSERT_TRUE(package.open(QIODevice::ReadOnly));
        // The comparison is with the damaged bytes: a refused file is neither repaired nor
        // rewritten.
        EXPECT_EQ(package.readAll(), bytes);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { u"damaged.docx"_s });
    }
}

TEST(WordInsertSize, SizeTypes)
{
    struct Case
    {
        TWordSizeType type;
        double w, h;
        double expectedW, expectedH;
    };
    // The original size ignores the given 3 x 3 and takes the picture's pixels at 96 dpi: 100 x 72
    // / 96 = 75 pt. Sizes given in pixels are taken one to one as points, 30 to 30, without that
    // conversion. For the others, 2.54 cm and 1 inch are both 72 pt.
    const Case cases[] = {
        { wstOriginal, 3, 3, 75, 37.5 }, // the picture's own 100 x 50 pixels
        { wstPixels, 30, 20, 30, 20 },
        { wstCentimeters, 2.54, 1.27, 72, 36 },
        { wstInches, 1, 0.5, 72, 36 },
    };
    for (const Case& c : cases) {
        const TWordPictureSize size = WordInsertSize(c.type, c.w, c.h, 100, 50);
        EXPECT_NEAR(size.WidthPt, c.expectedW, 1e-9) << c.type;
        EXPECT_NEAR(size.HeightPt, c.expectedH, 1e-9) << c.type;
    }
}

// Gives each sheet test its own renderer and resets the services before and after it. The renderer
// is a member, so its hook is installed before SetUp runs and removed after TearDown;
// ResetServices has to leave that hook alone for the tests to get their pictures.
class WordSheetTest : public ::testing::Test
{
protected:
    void SetUp() override { sheettest::ResetServices(); }
    void TearDown() override { sheettest::ResetServices(); }
    exporttest::TRendererScope renderer;
};

TEST_F(WordSheetTest, SheetBecomesPagesOfPictureTables)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(u"sheet.docx"_s);
    TSemioSheet sheet;
    sheet.SetTitle(u"Morning & evening"_s);
    sheet.SetColumnCount(2);
    sheet.SetRowCount(2);
    sheet.SetPrintSemioNames(pnBelowSymbol);
    // Two columns by two rows give four places a page, so five items and a space need two pages:
    // two tables with one page break between them.
    exporttest::AddItems(sheet, 5);
    sheet.AddSemio(SEMIONR_SPACE, u"gap"_s, QString(), QString(), true, false);
    SaveSheetAsDocx(sheet, file);
    ExpectSoundPackage(file);
    const QString xml = QString::fromUtf8(exporttest::ZipEntry(file, u"word/document.xml"_s));
    EXPECT_EQ(xml.count(u"<w:tbl>"_s), 2);
    EXPECT_EQ(xml.count(u"<w:drawing"_s), 5);
    // The title is escaped and stands once in the document, not once per page.
    EXPECT_EQ(xml.count(u"Morning &amp; evening"_s), 1);
    EXPECT_EQ(xml.count(u"<w:br w:type=\"page\"/>"_s), 1);
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(xml.contains(u">item%1<"_s.arg(i)));
    // A space keeps its place without a picture, and its name is not printed even though names are
    // switched on.
    EXPECT_FALSE(xml.contains(u"gap"_s));
}

// A picture with a two-line name must not sit higher than its neighbours: the Word cells keep
// their content at the top, as the RTF export's cells do.
TEST_F(WordSheetTest, CellsAreTopAlignedLikeTheRtfExport)
{
    QTemporaryDir dir;
    TSemioSheet sheet;
    sheet.SetColumnCount(3);
    sheet.SetRowCount(1);
    sheet.SetPrintSemioNames(pnBelowSymbol);
    exporttest::AddItems(sheet, 2);
    sheet.AddSemio(1, u"a long name that needs a second line below its picture"_s, QString(),
        QString(), true, false);
    const QString docx = QDir(dir.path()).filePath(u"sheet.docx"_s);
    const QString rtf = QDir(dir.path()).filePath(u"sheet.rtf"_s);
    SaveSheetAsDocx(sheet, docx);
    SaveSheetAsRTF(sheet, rtf);
    const QString xml = QString::fromUtf8(exporttest::ZipEntry(docx, u"word/document.xml"_s));
    const int cells = int(xml.count(u"<w:tc>"_s));
    // Guards the next comparison, which would also hold for a table without cells (0 and 0).
    ASSERT_GE(cells, 3);
    EXPECT_EQ(xml.count(u"<w:vAlign w:val=\"top\"/>"_s), cells);
    QFile file(rtf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    EXPECT_GE(text.count(u"\\clvertalt"_s), 3);
    // In RTF the last letter of the cell's alignment word gives the position: t is top, c is
    // centre and b is bottom. The latter two must not occur at all.
    EXPECT_EQ(text.count(u"\\clvertalc"_s) + text.count(u"\\clvertalb"_s), 0);
}

// With LibreOffice installed, the RTF and Word files convert to PDF holding the item names.
TEST_F(WordSheetTest, LibreOfficeOpensTheExports)
{
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (soffice.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
    QTemporaryDir dir;
    TSemioSheet sheet;
    sheet.SetTitle(u"Plan"_s);
    sheet.SetPrintSemioNames(pnBelowSymbol);
    sheet.AddSemio(1, u"apple"_s, QString(), QString(), true, false);
    // Braces delimit groups in RTF and the accented letter is not ASCII, so both must be escaped
    // in the export to come out as text.
    sheet.AddSemio(2, u"b\u00e9ar {x}"_s, QString(), QString(), true, false);
    const QString rtf = QDir(dir.path()).filePath(u"plan.rtf"_s);
    // The base names differ on purpose: the PDF takes the base name of its source, so two files
    // called plan would both become plan.pdf and the second check could read the first result.
    const QString docx = QDir(dir.path()).filePath(u"plan2.docx"_s);
    SaveSheetAsRTF(sheet, rtf);
    SaveSheetAsDocx(sheet, docx);
    for (const QString& file : { rtf, docx }) {
        QProcess convert;
        convert.setWorkingDirectory(dir.path());
        // A profile inside the temporary directory keeps the conversion apart from the user's
        // settings and from a LibreOffice that is already running.
        convert.start(soffice,
            { u"-env:UserInstallation=file://"_s + dir.path() + u"/lo"_s, u"--headless"_s,
                u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, dir.path(), file });
        ASSERT_TRUE(convert.waitForFinished(180000));
        const QString pdf = file.left(file.lastIndexOf(u'.')) + u".pdf"_s;
        // waitForFinished also returns true when the program ended with an error, so the PDF
        // itself is the proof of the conversion.
        ASSERT_TRUE(QFile::exists(pdf)) << file.toStdString();
        QProcess text;
        text.start(pdftotext, { pdf, u"-"_s });
        ASSERT_TRUE(text.waitForFinished(60000));
        const QString content = QString::fromUtf8(text.readAllStandardOutput());
        EXPECT_TRUE(content.contains(u"apple"_s)) << file.toStdString();
        EXPECT_TRUE(content.contains(u"b\u00e9ar {x}"_s)) << file.toStdString();
        EXPECT_TRUE(content.contains(u"Plan"_s)) << file.toStdString();
    }
}

// A text bar exports as the band it prints, in Word and in RTF: one cell across the places it
// spans (the empty places after it), its text at its own size, and no name repeated below it.
// Opened in LibreOffice, the bar's words stand once, at 12 pt, centred over the three columns
// the band spans (over the second column's name in the next row).
TEST_F(WordSheetTest, ATextBarExportsAsOneBandOfItsTextAcrossTheCellsItSpans)
{
    QTemporaryDir dir;
    TSemioSheet sheet;
    sheet.SetTitle(u"Plan"_s);
    sheet.SetColumnCount(4);
    sheet.SetRowCount(2);
    sheet.SetPrintSemioNames(pnBelowSymbol);
    QString bar = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetText(bar, u"Week plan"_s);
    TExtraInfoEx barEx;
    // Asks for far more columns than the sheet has. The band still ends after three, because apple
    // occupies the fourth place of the row.
    barEx.SetTextbarColumns(9999);
    barEx.SetTextbarAlignment(int(taCenter));
    barEx.SetTextbarFont(FontToString({ u"Arial"_s, 1, 0, 12, 0 }));
    barEx.SetBackgroundColor32(Color32FromRaw(0xFFFFE080));
    sheet.AddSemio(SEMIONR_TEXTBAR, u"Week plan"_s, bar, barEx.GetAsString(), true, false);
    sheet.AddSemio(SEMIONR_SPACE, QString(), QString(), QString(), true, false);
    sheet.AddSemio(SEMIONR_SPACE, QString(), QString(), QString(), true, false);
    sheet.AddSemio(1, u"apple"_s, QString(), QString(), true, false);
    // These four fill the second row, one per column; dog, in the second column, later marks the
    // middle of the band.
    for (const QString& name : { u"bed"_s, u"dog"_s, u"cup"_s, u"sun"_s })
        sheet.AddSemio(2, name, QString(), QString(), true, false);
    const QString rtf = QDir(dir.path()).filePath(u"plan.rtf"_s);
    const QString docx = QDir(dir.path()).filePath(u"plan2.docx"_s);
    SaveSheetAsRTF(sheet, rtf);
    SaveSheetAsDocx(sheet, docx);

    // As written: the Word cell spans three columns, its run is 12 pt (24 half points).
    const QString xml = QString::fromUtf8(exporttest::ZipEntry(docx, u"word/document.xml"_s));
    EXPECT_EQ(xml.count(u"<w:gridSpan w:val=\"3\"/>"_s), 1);
    // The item's name equals the bar's text, so a name printed below the band would raise the
    // count to two.
    EXPECT_EQ(xml.count(u"Week plan"_s), 1);
    EXPECT_EQ(xml.count(u"<w:drawing"_s), 5) << "a picture for each semio, none for the bar";
    const qsizetype at = xml.indexOf(u"Week plan"_s);
    // The last run properties before the words are those of their own run, so a size set elsewhere
    // in the document cannot satisfy the check.
    const qsizetype run = xml.lastIndexOf(u"<w:rPr>"_s, at);
    ASSERT_GE(run, 0);
    EXPECT_TRUE(xml.mid(run, at - run).contains(u"<w:sz w:val=\"24\"/>"_s));
    QFile rtfFile(rtf);
    ASSERT_TRUE(rtfFile.open(QIODevice::ReadOnly));
    const QString rtfText = QString::fromLatin1(rtfFile.readAll());
    EXPECT_EQ(rtfText.count(u"Week plan"_s), 1);
    EXPECT_EQ(rtfText.count(u"\\pict"_s), 5);

    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    // Skipping here loses only the layout checks; the ones on the written files have already run.
    if (soffice.isEmpty() || !pdftools::Available())
        GTEST_SKIP() << "LibreOffice or the poppler tools are not installed";
    for (const QString& file : { rtf, docx }) {
        SCOPED_TRACE(file.toStdString());
        QProcess convert;
        convert.setWorkingDirectory(dir.path());
        convert.start(soffice,
            { u"-env:UserInstallation=file://"_s + dir.path() + u"/lo"_s, u"--headless"_s,
                u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, dir.path(), file });
        ASSERT_TRUE(convert.waitForFinished(180000));
        const QString pdf = file.left(file.lastIndexOf(u'.')) + u".pdf"_s;
        ASSERT_TRUE(QFile::exists(pdf));
        const QList<pdftools::TWord> words = pdftools::Words(pdf, 1);
        QList<pdftools::TWord> week;
        QList<pdftools::TWord> plan;
        std::optional<QRectF> dog;
        // The comparison is case-sensitive, so the title Plan is not taken for the bar's word
        // plan.
        for (const pdftools::TWord& word : words) {
            if (word.Text == u"Week")
                week.append(word);
            else if (word.Text == u"plan")
                plan.append(word);
            else if (word.Text == u"dog")
                dog = word.Box;
        }
        ASSERT_EQ(week.size(), 1) << "the bar's text once, no name below it";
        ASSERT_EQ(plan.size(), 1);
        ASSERT_TRUE(dog.has_value());
        // At its size: a 12 pt line is about 12 to 14 points high.
        EXPECT_GT(week[0].Box.height(), 10);
        EXPECT_LT(week[0].Box.height(), 16);
        // Centred over the band of the first three columns: over the second column.
        const double centre = (week[0].Box.left() + plan[0].Box.right()) / 2;
        // The middle of three equal columns is the middle of the second, so the centre of dog
        // gives the expected position without knowing margins or column widths.
        EXPECT_NEAR(centre, dog->center().x(), 6) << "the bar's text centred at " << centre
                                                  << ", the second column at " << dog->center().x();
    }
}

// A text bar's stored font may ask for any size: Word and RTF exports write it within the sizes
// Word holds (1 to 1,638 pt: 2 to 3,276 half-points); a size of none or below (a pixel size)
// gives the bar no size of its own: it takes the size of the text around it.
TEST_F(WordSheetTest, ATextBarsFontSizeIsWrittenWithinWhatWordHolds)
{
    struct TCase
    {
        int Points;
        int HalfPoints; // 0: no size of its own
    };
    // Up to 1638 the size is doubled; 1639 would give 3278 and is held at 3276. The largest int
    // cannot be doubled within an int, so the limit has to apply before the multiplication. Zero
    // and -16 expect no size at all.
    const TCase cases[] = { { 12, 24 }, { 1638, 3276 }, { 1639, 3276 }, { 100000, 3276 },
        { 2147483647, 3276 }, { 0, 0 }, { -16, 0 } };
    // Both patterns accept a minus sign, so a negative size written by mistake is captured and
    // compared instead of passing as no size.
    static const QRegularExpression docxSize(u"<w:sz w:val=\"(-?\\d+)\"/>"_s);
    static const QRegularExpression rtfSize(u"\\\\fs(-?\\d+)"_s);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Points);
        QTemporaryDir dir;
        TSemioSheet sheet;
        sheet.SetColumnCount(2);
        sheet.SetRowCount(1);
        QString bar = SemioCodeDefault;
        TSemioSheetItem::SemioTextSetText(bar, u"Week plan"_s);
        TExtraInfoEx barEx;
        barEx.SetTextbarColumns(2);
        // The font is written as its stored text, with the size as the fourth field, so values no
        // font dialog would offer reach the exports.
        barEx.SetTextbarFont(u"Arial,1,0,%1,0"_s.arg(c.Points));
        sheet.AddSemio(SEMIONR_TEXTBAR, u"Week plan"_s, bar, barEx.GetAsString(), true, false);
        const QString rtf = QDir(dir.path()).filePath(u"plan.rtf"_s);
        const QString docx = QDir(dir.path()).filePath(u"plan.docx"_s);
        SaveSheetAsRTF(sheet, rtf);
        SaveSheetAsDocx(sheet, docx);

        // The run properties just before the bar's words.
        const QString xml = QString::fromUtf8(exporttest::ZipEntry(docx, u"word/document.xml"_s));
        const qsizetype at = xml.indexOf(u"Week plan"_s);
        const qsizetype run = xml.lastIndexOf(u"<w:rPr>"_s, at);
        ASSERT_GE(run, 0);
        const QRegularExpressionMatch written = docxSize.match(xml.mid(run, at - run));
        // A run without a size element counts as 0, which is what the cases of 0 and -16 expect.
        EXPECT_EQ(written.hasMatch() ? written.captured(1).toInt() : 0, c.HalfPoints);

        // The character format the bar's words open with.
        QFile rtfFile(rtf);
        ASSERT_TRUE(rtfFile.open(QIODevice::ReadOnly));
        const QString rtfText = QString::fromLatin1(rtfFile.readAll());
        const qsizetype words = rtfText.indexOf(u"Week plan"_s);
        // The nearest opening brace before the words starts the text whose first size word is
        // checked; sizes in earlier groups do not count.
        const qsizetype group = rtfText.lastIndexOf(u'{', words);
        ASSERT_GE(group, 0);
        const QRegularExpressionMatch fs = rtfSize.match(rtfText.mid(group, words - group));
        if (c.HalfPoints > 0) {
            ASSERT_TRUE(fs.hasMatch());
            EXPECT_EQ(fs.captured(1).toInt(), c.HalfPoints);
        } else if (fs.hasMatch()) {
            // The size of the text around it.
            EXPECT_GE(fs.captured(1).toInt(), WordHalfPointsMin);
            // Without a size of its own the bar may inherit one, which only has to be plausible:
            // at most 72 pt, or 144 half-points.
            EXPECT_LE(fs.captured(1).toInt(), 2 * 72);
        }
    }
}

// The pictures added to a Word document carry the name where the insert options put it.
TEST_F(WordSheetTest, InsertedPicturesCarryTheNameWhereTheOptionsSay)
{
    struct Case
    {
        TPrintSemioNames names;
        int expectedHeight; // of a 283 x 283 semio picture
        bool edgeKept; // the picture still reaches the left edge (not drawn smaller)
    };
    // A name above or below adds a strip of 70 pixels (283 + 70 = 353) and leaves the picture at
    // full size. A name in the border keeps the height at 283, so the picture has to shrink to
    // make room.
    const Case cases[] = {
        { pnNone, 283, true },
        { pnBelowSymbol, 353, true },
        { pnAboveSymbol, 353, true },
        { pnInBorderTop, 283, false },
        { pnInBorderBottom, 283, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.names));
        TWordApplicationInsertInfo options;
        options.PrintSemioNames = c.names;
        TBitmap32 picture(283, 283, Color32(10, 20, 30));
        QImage png;
        ASSERT_TRUE(png.loadFromData(WordInsertPng(picture, u"apple"_s, options), "PNG"));
        EXPECT_EQ(png.width(), 283);
        EXPECT_EQ(png.height(), c.expectedHeight);
        // Row 141 crosses the picture in each layout, whether it starts at the top or below a
        // strip of 70. An opaque pixel near the left edge means it was not drawn smaller.
        EXPECT_EQ(qAlpha(png.pixel(2, 141)) == 255, c.edgeKept);
    }
}

TEST_F(WordSheetTest, SheetItemsForWordLeaveOutSpacesAndItemsWithoutPicture)
{
    TSemioSheet sheet;
    const std::vector<TWordInsertItem> items = {
        { 1, u"one"_s, QString(), QString() },
        { SEMIONR_SPACE, QString(), u"0000000000"_s, QString() },
        { exporttest::MissingNr, u"missing"_s, QString(), QString() },
        { 2, u"two"_s, QString(), QString() },
    };
    const std::vector<QByteArray> pngs
        = SheetItemsWordPngs(sheet, items, TWordApplicationInsertInfo());
    // Of the four items, the space and the one the renderer returns no picture for drop out. This
    // must stop the test on failure, since the second element is read next.
    ASSERT_EQ(pngs.size(), 2u);
    QImage second;
    ASSERT_TRUE(second.loadFromData(pngs[1], "PNG"));
    // The test renderer uses the item's number as the red value, so 2 shows that the second
    // picture belongs to item 2 and that the order is kept.
    EXPECT_EQ(qRed(second.pixel(1, 1)), 2);

    // Added twice to one document: the pictures of both runs are in it.
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(u"chosen.docx"_s);
    InsertPicturesIntoWordDocument(file, pngs, TWordApplicationInsertInfo());
    // The second run adds the same bytes again and they are stored again, giving 2 + 2 = 4 media
    // entries.
    InsertPicturesIntoWordDocument(file, pngs, TWordApplicationInsertInfo());
    EXPECT_EQ(exporttest::ZipEntryNames(file).filter(u"media/"_s).size(), 4);
}

} // namespace
