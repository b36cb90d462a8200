/*
 * Builds Word packages as XML strings and stores them as zip parts, either as a new document or by
 * adding pictures to an existing one. A body gathers paragraphs, tables and pictures as text in
 * the order of the calls; table cells are bodies of their own whose XML is copied into the
 * parent's. Pictures go to the owning document, which hands out relationship ids and drawing
 * numbers, so cells and main body share one numbering. Saving derives the same ids again from the
 * order of the pictures. Appending instead edits three parts of the old package as text and copies
 * the rest across.
 */
#include "source/sheets/export/UDocxWriter.h"

#include "platform/archive/ZipArchive.h"
#include "platform/files/SafeFile.h"
#include "platform/graphics/Color32.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <memory>
#include <set>

using ox::archive::ZipReader;
using ox::archive::ZipWriter;

namespace {

const QString W_NS = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
// Stands before REL_IMAGE and REL_FOOTER because constants of one source file are initialised from
// top to bottom, and both are built from it.
const QString R_NS
    = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString WP_NS
    = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
const QString A_NS = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString PIC_NS = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture");
const QString REL_IMAGE = R_NS + QStringLiteral("/image");
const QString REL_FOOTER = R_NS + QStringLiteral("/footer");

// Points to twentieths of a point, rounded to the nearest: 595.3 pt gives 11906. Infinity and NaN
// give 0, as rounding them to an integer has no defined result.
int Twips(double pt)
{
    return std::isfinite(pt) ? int(std::lround(pt * 20)) : 0;
}

// Points to English Metric Units, 12700 to the point, so 72 pt (one inch) gives 914400. Negative
// sizes become 0 because a drawing's extent may not be below zero; the 64-bit result leaves room
// for large sizes.
qint64 Emu(double pt)
{
    return std::isfinite(pt) && pt > 0 ? qint64(std::llround(pt * 12700)) : 0;
}

// The elements stand in the order the WordprocessingML schema lays down for run properties: fonts,
// bold, italic, strike, colour, size, underline. A new property has to go in at its schema place,
// not simply at the end.
QString RunProperties(const TFontData& font)
{
    // Escaped because the name lands in attribute values, where a quote or an ampersand would
    // break the XML.
    const QString name = DocxXmlText(font.Name);
    QString s
        = QStringLiteral("<w:rPr><w:rFonts w:ascii=\"%1\" w:hAnsi=\"%1\" w:cs=\"%1\"/>").arg(name);
    if (font.Style & fsBold)
        s += QStringLiteral("<w:b/><w:bCs/>");
    if (font.Style & fsItalic)
        s += QStringLiteral("<w:i/><w:iCs/>");
    if (font.Style & fsStrikeOut)
        s += QStringLiteral("<w:strike/>");
    // Word wants six hex digits without the hash: "#ff8000" is written as "FF8000".
    const QColor color = ToQColor(ColorToRGB(TColor { font.Color }));
    s += QStringLiteral("<w:color w:val=\"%1\"/>").arg(color.name(QColor::HexRgb).mid(1).toUpper());
    // A size of 0 or less writes no size element, which leaves the run at the document's default
    // size. Word counts font sizes in half points.
    if (font.Size > 0)
        s += QStringLiteral("<w:sz w:val=\"%1\"/><w:szCs w:val=\"%1\"/>")
                 .arg(WordFontHalfPoints(font.Size));
    if (font.Style & fsUnderline)
        s += QStringLiteral("<w:u w:val=\"single\"/>");
    return s + QStringLiteral("</w:rPr>");
}

// The runs of a text: line feeds become breaks, tabs tab characters.
QString TextRuns(const QString& text, const QString& runProperties)
{
    QString s;
    // An empty text splits into one empty line, so the paragraph still gets a run with its
    // properties. "a\n\tb" gives two runs: the first holds "a", the second a break, a tab and "b".
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        s += QStringLiteral("<w:r>") + runProperties;
        // The break opens each line after the first instead of closing the one before, so the last
        // line leaves no break behind it.
        if (i > 0)
            s += QStringLiteral("<w:br/>");
        const QStringList parts = lines[i].split(u'\t');
        for (int j = 0; j < parts.size(); ++j) {
            if (j > 0)
                s += QStringLiteral("<w:tab/>");
            // Empty pieces come from neighbouring, leading or trailing tabs; "a\t\tb" gives two
            // tab elements and no empty text element between them. The preserve attribute keeps
            // blanks at the ends of a piece, which Word would otherwise drop.
            if (!parts[j].isEmpty())
                s += QStringLiteral("<w:t xml:space=\"preserve\">") + DocxXmlText(parts[j])
                    + QStringLiteral("</w:t>");
        }
        s += QStringLiteral("</w:r>");
    }
    return s;
}

// Gives an empty string when there is nothing to set, so plain paragraphs carry no property
// element. The page break precedes the alignment because the schema fixes that order.
QString ParagraphProperties(bool centred, bool pageBreakBefore)
{
    if (!centred && !pageBreakBefore)
        return {};
    QString s = QStringLiteral("<w:pPr>");
    if (pageBreakBefore)
        s += QStringLiteral("<w:pageBreakBefore/>");
    if (centred)
        s += QStringLiteral("<w:jc w:val=\"center\"/>");
    return s + QStringLiteral("</w:pPr>");
}

// One picture run; relId names the picture part, id is unique in the document.
QString DrawingRun(const TDocxPicture& picture, const QString& relId, int id)
{
    // Both sizes are used twice, in the outer extent and in the picture's own transform, and have
    // to agree.
    const qint64 cx = Emu(picture.WidthPt);
    const qint64 cy = Emu(picture.HeightPt);
    const QString extent = QStringLiteral("<wp:extent cx=\"%1\" cy=\"%2\"/>").arg(cx).arg(cy);
    const QString docPr = QStringLiteral("<wp:docPr id=\"%1\" name=\"Picture %1\"/>").arg(id);
    // The drawing namespaces are declared inside the run itself, so it can also be inserted into a
    // document whose root does not declare them; only the "w" prefix is taken from around it. Each
    // arg call fills the lowest placeholders still open, so the calls must keep this order: 1 and
    // 2 the namespaces, 3 the id, 4 and 5 the relationship, 6 and 7 the size.
    const QString graphic
        = QStringLiteral("<wp:cNvGraphicFramePr><a:graphicFrameLocks xmlns:a=\"%1\" "
                         "noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>"
                         "<a:graphic xmlns:a=\"%1\"><a:graphicData uri=\"%2\">"
                         "<pic:pic xmlns:pic=\"%2\"><pic:nvPicPr><pic:cNvPr id=\"%3\" "
                         "name=\"image%3.png\"/><pic:cNvPicPr/></pic:nvPicPr>"
                         "<pic:blipFill><a:blip xmlns:r=\"%4\" r:embed=\"%5\"/><a:stretch>"
                         "<a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm>"
                         "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"%6\" cy=\"%7\"/></a:xfrm>"
                         "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
                         "</a:graphicData></a:graphic>")
              .arg(A_NS, PIC_NS)
              .arg(id)
              .arg(R_NS, relId)
              .arg(cx)
              .arg(cy);
    QString s = QStringLiteral("<w:r><w:drawing xmlns:wp=\"%1\">").arg(WP_NS);
    // A floating picture sits at the top left of its paragraph and column and, with wrapNone, text
    // does not make way for it. Its id doubles as the stacking height, so of two overlapping
    // pictures the later one lies on top. The child elements follow the schema's order: extent,
    // effect extent, wrapping, properties, graphic.
    if (picture.FloatAboveText) {
        s += QStringLiteral("<wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" "
                            "simplePos=\"0\" relativeHeight=\"%1\" behindDoc=\"0\" locked=\"0\" "
                            "layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/>"
                            "<wp:positionH relativeFrom=\"column\"><wp:posOffset>0</wp:posOffset>"
                            "</wp:positionH><wp:positionV relativeFrom=\"paragraph\">"
                            "<wp:posOffset>0</wp:posOffset></wp:positionV>")
                 .arg(id)
            + extent
            + QStringLiteral("<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapNone/>")
            + docPr + graphic + QStringLiteral("</wp:anchor>");
    } else {
        s += QStringLiteral("<wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">") + extent
            + docPr + graphic + QStringLiteral("</wp:inline>");
    }
    return s + QStringLiteral("</w:drawing></w:r>");
}

// The document and footer parts need an override, since the default for "xml" would class them as
// plain XML. The footer's entry is written only when the part is, so the list names no part that
// is absent.
QByteArray ContentTypes(bool withFooter)
{
    QString s = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"png\" ContentType=\"image/png\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>");
    if (withFooter)
        s += QStringLiteral("<Override PartName=\"/word/footer1.xml\" ContentType=\"application/"
                            "vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/>");
    return (s + QStringLiteral("</Types>")).toUtf8();
}

// The package's entry point: readers find the main document through this relationship, not by its
// file name.
QByteArray PackageRels()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                          "relationships\"><Relationship Id=\"rId1\" Type=\"%1/officeDocument\" "
                          "Target=\"word/document.xml\"/></Relationships>")
        .arg(R_NS)
        .toUtf8();
}

// The values go in unescaped, so callers pass only ids, types and targets that hold no XML special
// characters. A target is relative to the folder of the part the relationships belong to:
// "media/image1.png" for word/document.xml means word/media/image1.png.
QString Relationship(const QString& id, const QString& type, const QString& target)
{
    return QStringLiteral("<Relationship Id=\"%1\" Type=\"%2\" Target=\"%3\"/>")
        .arg(id, type, target);
}

} // namespace

QString DocxXmlText(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        // A character beyond the 16-bit range takes two units, copied together here; the length
        // test keeps a high surrogate at the very end from reading past the text.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            s += c;
            s += text[++i];
            continue;
        }
        // Whatever surrogate gets this far has no partner. U+FFFE and U+FFFF are not allowed in
        // XML 1.0, even as character references.
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        // Carriage returns go too: of "a\r\nb" TextRuns makes the lines "a\r" and "b", and the
        // "\r" is lost here, leaving one clean break.
        if (u < 0x20 && u != u'\t' && u != u'\n')
            continue;
        switch (u) {
        case u'&':
            s += QStringLiteral("&amp;");
            break;
        case u'<':
            s += QStringLiteral("&lt;");
            break;
        case u'>':
            s += QStringLiteral("&gt;");
            break;
        // Needed for attribute values. The apostrophe can stay as it is because the attributes
        // here are put in double quotes.
        case u'"':
            s += QStringLiteral("&quot;");
            break;
        default:
            s += c;
        }
    }
    return s;
}

// ---- body ------------------------------------------------------------------------------------

void TDocxBody::AddParagraph(
    const QString& text, const TFontData* font, bool centred, bool pageBreakBefore)
{
    // Without a font the runs get no properties at all, and the document's defaults apply.
    FXml += QStringLiteral("<w:p>") + ParagraphProperties(centred, pageBreakBefore)
        + TextRuns(text, font ? RunProperties(*font) : QString()) + QStringLiteral("</w:p>");
}

void TDocxBody::AddAlignedParagraph(
    const QString& text, const TFontData& font, Qt::Alignment alignment)
{
    // Right wins over centred when both flags are set; justified or no horizontal flag falls back
    // to left.
    const char* value = alignment.testFlag(Qt::AlignRight) ? "right"
        : alignment.testFlag(Qt::AlignHCenter)             ? "center"
                                                           : "left";
    // The placeholder is filled before the text is joined on, so a "%1" in the user's text stays
    // as typed.
    FXml += QStringLiteral("<w:p><w:pPr><w:jc w:val=\"%1\"/></w:pPr>").arg(QLatin1String(value))
        + TextRuns(text, RunProperties(font)) + QStringLiteral("</w:p>");
}

void TDocxBody::AddPicture(const TDocxPicture& picture, bool centred)
{
    // Media and drawing numbers come from the document, not from this body, so a picture in a
    // table cell cannot clash with one outside it. Each call stores a part of its own, even for
    // the same picture.
    const QString relId = FDocument.AddMedia(picture.Png);
    FXml += QStringLiteral("<w:p>") + ParagraphProperties(centred, false)
        + DrawingRun(picture, relId, FDocument.NextDrawingId()) + QStringLiteral("</w:p>");
}

void TDocxBody::AddPageBreak()
{
    FXml += QStringLiteral("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>");
}

void TDocxBody::BeginTable(const std::vector<double>& columnWidths)
{
    // The total is rounded on its own, not added up from rounded columns, so the two may differ by
    // a few units: three columns of 33.33 pt give 667 each, 2001 together, beside a table width of
    // 2000.
    double total = 0;
    for (double w : columnWidths)
        total += w;
    // The fixed layout makes Word keep the given widths instead of fitting columns to their
    // contents. Zero side margins leave the full column width to the contents.
    FXml += QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"%1\" w:type=\"dxa\"/>"
                           "<w:jc w:val=\"center\"/><w:tblLayout w:type=\"fixed\"/>"
                           "<w:tblCellMar><w:left w:w=\"0\" w:type=\"dxa\"/>"
                           "<w:right w:w=\"0\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr>"
                           "<w:tblGrid>")
                .arg(Twips(total));
    for (double w : columnWidths)
        FXml += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(Twips(w));
    FXml += QStringLiteral("</w:tblGrid>");
}

void TDocxBody::EndTable()
{
    FXml += QStringLiteral("</w:tbl>");
}

void TDocxBody::BeginRow()
{
    // cantSplit keeps a row whole, moving it to the next page instead of dividing it.
    FXml += QStringLiteral("<w:tr><w:trPr><w:cantSplit/></w:trPr>");
}

void TDocxBody::EndRow()
{
    FXml += QStringLiteral("</w:tr>");
}

// Copies a finished cell body into the row. AddTable has by then limited the span to the columns
// left and summed their widths: in a row of three, a cell at column 1 asking for 5 gets 2 and the
// width of both.
void TDocxBody::AddCell(double width, const TDocxBody& cell)
{
    FXml += QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/>").arg(Twips(width));
    if (cell.FSpan > 1)
        FXml += QStringLiteral("<w:gridSpan w:val=\"%1\"/>").arg(cell.FSpan);
    // An invalid colour means no shading, and the element is left out.
    if (cell.FShading.isValid())
        FXml += QStringLiteral("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"%1\"/>")
                    .arg(cell.FShading.name(QColor::HexRgb).mid(1).toUpper());
    FXml += QStringLiteral("<w:vAlign w:val=\"top\"/></w:tcPr>");
    // A cell must end with a paragraph.
    FXml += cell.IsEmpty() || !cell.Xml().endsWith(QStringLiteral("</w:p>"))
        ? cell.Xml() + QStringLiteral("<w:p/>")
        : cell.Xml();
    FXml += QStringLiteral("</w:tc>");
}

// ---- document --------------------------------------------------------------------------------

TDocxDocument::TDocxDocument(
    double pageWidthPt, double pageHeightPt, bool landscape, double marginPt)
    : FPageWidthPt(pageWidthPt)
    , FPageHeightPt(pageHeightPt)
    , FLandscape(landscape)
    , FMarginPt(marginPt)
    , FBody(*this)
{ }

// The id is taken after the picture is stored, so numbering starts at 1. SaveToFile builds ids and
// file names from the same positions; a change to the pattern here has to be made there as well.
QString TDocxDocument::AddMedia(const QByteArray& png)
{
    FMedia.push_back(png);
    return QStringLiteral("rIdImg%1").arg(FMedia.size());
}

QString TDocxDocument::DocumentXml() const
{
    QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                               "<w:document xmlns:w=\"%1\" xmlns:r=\"%2\"><w:body>")
                    .arg(W_NS, R_NS);
    s += FBody.Xml();
    // The section properties must be the last element of the body, hence after all blocks.
    s += QStringLiteral("<w:sectPr>");
    // The id has to match the footer relationship SaveToFile writes, which depends on the same
    // test for an empty text.
    if (!FFooterText.isEmpty())
        s += QStringLiteral("<w:footerReference w:type=\"default\" r:id=\"rIdFooter\"/>");
    // Landscape only adds the orientation mark; width and height are written as given and not
    // swapped, so the caller passes the page as it lies.
    s += QStringLiteral("<w:pgSz w:w=\"%1\" w:h=\"%2\"%3/>")
             .arg(Twips(FPageWidthPt))
             .arg(Twips(FPageHeightPt))
             .arg(FLandscape ? QStringLiteral(" w:orient=\"landscape\"") : QString());
    // Header and footer stand half a margin from the page edge: a margin of 50 pt gives 1000 and a
    // distance of 500.
    const int m = Twips(FMarginPt);
    s += QStringLiteral("<w:pgMar w:top=\"%1\" w:right=\"%1\" w:bottom=\"%1\" w:left=\"%1\" "
                        "w:header=\"%2\" w:footer=\"%2\" w:gutter=\"0\"/>")
             .arg(m)
             .arg(m / 2);
    return s + QStringLiteral("</w:sectPr></w:body></w:document>");
}

void TDocxDocument::SaveToFile(const QString& fileName) const
{
    // Decides on the content type, the relationship and the part itself together; one without the
    // others would leave the package inconsistent.
    const bool withFooter = !FFooterText.isEmpty();
    QString rels = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/"
                                  "package/2006/relationships\">");
    for (size_t i = 0; i < FMedia.size(); ++i)
        rels += Relationship(QStringLiteral("rIdImg%1").arg(i + 1), REL_IMAGE,
            QStringLiteral("media/image%1.png").arg(i + 1));
    if (withFooter)
        rels
            += Relationship(QStringLiteral("rIdFooter"), REL_FOOTER, QStringLiteral("footer1.xml"));
    rels += QStringLiteral("</Relationships>");

    // Written beside the target and renamed over it in one step, so that a failure (a full
    // disk, a crash) leaves the old file.
    WriteFileSafely(fileName, [&](QIODevice& file) {
        ZipWriter zip(file, fileName);
        zip.Add(QStringLiteral("[Content_Types].xml"), ContentTypes(withFooter));
        zip.Add(QStringLiteral("_rels/.rels"), PackageRels());
        zip.Add(QStringLiteral("word/document.xml"), DocumentXml().toUtf8());
        zip.Add(QStringLiteral("word/_rels/document.xml.rels"), rels.toUtf8());
        if (withFooter) {
            TFontData small;
            small.Name = QStringLiteral("Arial");
            small.Size = 7;
            zip.Add(QStringLiteral("word/footer1.xml"),
                (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                "<w:ftr xmlns:w=\"%1\" xmlns:r=\"%2\"><w:p>")
                        .arg(W_NS, R_NS)
                    + TextRuns(FFooterText, RunProperties(small))
                    + QStringLiteral("</w:p></w:ftr>"))
                    .toUtf8());
        }
        // PNG data is already compressed.
        for (size_t i = 0; i < FMedia.size(); ++i)
            zip.Add(QStringLiteral("word/media/image%1.png").arg(i + 1), FMedia[i], 0);
        zip.Close();
    });
}

// ---- appending to a package ------------------------------------------------------------------

namespace {

// A part of the package as text; refused beyond DocxAppendMaxPartBytes before it is all read.
QString ReadPartText(ZipReader& reader, int index, const QString& docxFile)
{
    const auto tooLarge = [&docxFile] {
        return EDocxError(QStringLiteral("Pictures cannot be added to \"%1\": its text is larger "
                                         "than %2 MB.")
                              .arg(docxFile)
                              .arg(DocxAppendMaxPartBytes >> 20));
    };
    // The size stated in the package's directory is tested first, so an oversized part is refused
    // before any of it is unpacked.
    if (qint64(reader.Entries()[std::size_t(index)].Size) > DocxAppendMaxPartBytes)
        throw tooLarge();
    QByteArray bytes;
    reader.Extract(index, [&](const char* data, qint64 size) {
        // Counted again as the data arrives, before it is appended, so the limit holds even where
        // the stated size is too low.
        if (bytes.size() + size > DocxAppendMaxPartBytes)
            throw tooLarge();
        bytes.append(data, qsizetype(size));
    });
    return QString::fromUtf8(bytes);
}

} // namespace

// All tests and text changes are done in memory before writing starts, so a refusal never touches
// the old file. With no pictures the package is still rewritten, its text unchanged.
void AppendPicturesToDocx(const QString& docxFile, const std::vector<TDocxPicture>& pictures)
{
    if (!QFile::exists(docxFile)) {
        // A4 upright in points, with margins of 50 pt.
        TDocxDocument document(595.3, 841.9, false, 50);
        for (const TDocxPicture& picture : pictures)
            document.Body().AddPicture(picture);
        document.SaveToFile(docxFile);
        return;
    }

    {
        // Declared outside the try block because the open package is needed again at the end, when
        // its other parts are copied.
        std::unique_ptr<ZipReader> package;
        int docIndex = -1;
        int relsIndex = -1;
        int typesIndex = -1;
        QString document;
        // Stands in for a package whose document has no relationships part; the new entries are
        // then put into this empty list.
        QString rels
            = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
                             "2006/relationships\"></Relationships>");
        QString types;
        try {
            package = std::make_unique<ZipReader>(docxFile);
            docIndex = package->IndexOf(QStringLiteral("word/document.xml"));
            relsIndex = package->IndexOf(QStringLiteral("word/_rels/document.xml.rels"));
            typesIndex = package->IndexOf(QStringLiteral("[Content_Types].xml"));
            // These two parts are required, the relationships are not. The error thrown here, like
            // those of ReadPartText, is no archive error, so it passes the handler below with its
            // own message.
            if (docIndex < 0 || typesIndex < 0)
                throw EDocxError(QStringLiteral("\"%1\" is not a Word document.").arg(docxFile));
            document = ReadPartText(*package, docIndex, docxFile);
            if (relsIndex >= 0)
                rels = ReadPartText(*package, relsIndex, docxFile);
            types = ReadPartText(*package, typesIndex, docxFile);
            // The other parts are copied as they are stored: each must read back whole, with
            // its checksum, so that a damaged package is refused instead of passed on.
            for (int i = 0; i < int(package->Entries().size()); ++i)
                if (i != docIndex && i != relsIndex && i != typesIndex)
                    package->Extract(i, [](const char*, qint64) {});
        } catch (const ox::archive::EArchiveError&) {
            throw EDocxError(QStringLiteral("\"%1\" cannot be read: it is damaged.").arg(docxFile));
        }
        ZipReader& reader = *package;

        std::set<QString> names;
        for (const auto& entry : reader.Entries())
            names.insert(entry.Name);
        static const QRegularExpression drawingIds(QStringLiteral("<wp:docPr id=\"(\\d+)\""));
        // Numbering goes on from the highest drawing id found in the document: after 3 and 7 the
        // first new picture gets 8, with none found it gets 1.
        int nextId = 0;
        for (auto it = drawingIds.globalMatch(document); it.hasNext();)
            nextId = std::max(nextId, it.next().captured(1).toInt());

        QString paragraphs;
        QString newRels;
        std::vector<std::pair<QString, QByteArray>> media;
        // Counts on across all pictures and is not reset, which keeps the new names apart from
        // each other although they are not added to the set. If number 1 is taken in the package,
        // two pictures get 2 and 3.
        int n = 0;
        for (const TDocxPicture& picture : pictures) {
            QString name;
            do
                name = QStringLiteral("media/ordanix%1.png").arg(++n);
            while (names.count(QStringLiteral("word/") + name));
            const QString relId = QStringLiteral("rIdOrdanix%1").arg(n);
            // An id that already stands in the relationships is refused, since two entries with
            // one id would leave the picture's reference ambiguous.
            if (rels.contains(QStringLiteral("Id=\"%1\"").arg(relId)))
                throw EDocxError(QStringLiteral("\"%1\" is not a Word document.").arg(docxFile));
            newRels += Relationship(relId, REL_IMAGE, name);
            media.emplace_back(QStringLiteral("word/") + name, picture.Png);
            paragraphs += QStringLiteral("<w:p>") + DrawingRun(picture, relId, ++nextId)
                + QStringLiteral("</w:p>");
        }

        // The pictures go after the body's last block, before its section properties.
        const qsizetype bodyEnd = document.lastIndexOf(QStringLiteral("</w:body>"));
        if (bodyEnd < 0)
            throw EDocxError(QStringLiteral("\"%1\" is not a Word document.").arg(docxFile));
        qsizetype insertAt = document.lastIndexOf(QStringLiteral("<w:sectPr"), bodyEnd);
        // In a document of several sections the last properties found may belong to a paragraph
        // that ends an earlier section. A paragraph or table closing after them gives that away,
        // and the pictures then go right before the end of the body, not inside that paragraph.
        if (insertAt < 0 || document.indexOf(QStringLiteral("</w:p>"), insertAt) >= 0
            || document.indexOf(QStringLiteral("</w:tbl>"), insertAt) >= 0)
            insertAt = bodyEnd;
        document.insert(insertAt, paragraphs);
        const qsizetype relsEnd = rels.lastIndexOf(QStringLiteral("</Relationships>"));
        if (relsEnd < 0)
            throw EDocxError(QStringLiteral("\"%1\" is not a Word document.").arg(docxFile));
        rels.insert(relsEnd, newRels);
        static const QRegularExpression pngDefault(QStringLiteral("<Default[^>]+Extension=\"png\""),
            QRegularExpression::CaseInsensitiveOption);
        // A package may declare an extension only once, so the PNG type is added only where it is
        // lacking. The pattern stays within one element and accepts the attributes in either order
        // and any letter case.
        if (!pngDefault.match(types).hasMatch()) {
            const qsizetype typesEnd = types.lastIndexOf(QStringLiteral("</Types>"));
            if (typesEnd < 0)
                throw EDocxError(QStringLiteral("\"%1\" is not a Word document.").arg(docxFile));
            types.insert(
                typesEnd, QStringLiteral("<Default Extension=\"png\" ContentType=\"image/png\"/>"));
        }

        // The old document is read while the new one is written beside it; the new one
        // takes its place in one step.
        WriteFileSafely(docxFile, [&](QIODevice& file) {
            ZipWriter zip(file, docxFile);
            zip.Add(QStringLiteral("[Content_Types].xml"), types.toUtf8());
            for (int i = 0; i < int(reader.Entries().size()); ++i) {
                // The three edited parts are skipped here and written from their new text, or
                // their names would appear twice in the package.
                if (i == docIndex || i == relsIndex || i == typesIndex)
                    continue;
                zip.AddRaw(reader, i);
            }
            zip.Add(QStringLiteral("word/document.xml"), document.toUtf8());
            zip.Add(QStringLiteral("word/_rels/document.xml.rels"), rels.toUtf8());
            // Stored without compression, as in SaveToFile.
            for (const auto& [name, bytes] : media)
                zip.Add(name, bytes, 0);
            zip.Close();
        });
    }
}
