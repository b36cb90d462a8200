#pragma once

// A small writer of Word documents (Office Open XML, ".docx"): paragraphs with a font, tables
// of fixed column widths whose cells hold paragraphs, PNG pictures in line with the text or
// floating above it, one footer, and the page size, orientation and margins. The package is
// written with the program's zip writer; its parts are [Content_Types].xml, _rels/.rels,
// word/document.xml with its relationships, word/footer1.xml and word/media/imageN.png.
//
// AppendPicturesToDocx adds pictures at the end of the body of an existing package (one the
// program wrote or another program's), keeping every other part as it is.
//
// Lengths are points. Texts are escaped for XML; characters XML cannot hold (controls other
// than tab and line feed, lone surrogates) are left out.

#include "source/foundation/UUtils.h"
#include "platform/base/UException.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <algorithm>
#include <vector>

class EDocxError : public Exception
{
public:
    using Exception::Exception;
};

// One picture of a document: PNG bytes and the size it is shown at.
struct TDocxPicture
{
    QByteArray Png;
    double WidthPt = 0;
    double HeightPt = 0;
    // Floats above the text (anchored at its paragraph) instead of standing in line.
    bool FloatAboveText = false;
};

// The body of a document or of a table cell: paragraphs and tables as XML, in order.
class TDocxBody
{
public:
    explicit TDocxBody(class TDocxDocument& document)
        : FDocument(document)
    { }

    // A paragraph of text; font nullptr keeps the document's default.
    void AddParagraph(const QString& text, const TFontData* font = nullptr, bool centred = false,
        bool pageBreakBefore = false);
    // A paragraph of text aligned left, right or centred (Qt::AlignLeft, AlignRight, AlignHCenter).
    void AddAlignedParagraph(const QString& text, const TFontData& font, Qt::Alignment alignment);
    // A paragraph holding one picture.
    void AddPicture(const TDocxPicture& picture, bool centred = false);
    // A table cell's body: the cell runs over span columns of its row (from its own on; the
    // table leaves out the cells it covers) and is filled with the colour (none: invalid).
    void SetCellSpan(int span) { FSpan = std::max(1, span); }
    void SetCellShading(const QColor& colour) { FShading = colour; }
    // An empty paragraph that starts a new page.
    void AddPageBreak();
    // A table of rows x columns cells of the given widths (points); cells are filled by the
    // callback (row, column, cell body), which may make a cell span the cells after it.
    template <typename Fill>
    void AddTable(int rows, const std::vector<double>& columnWidths, Fill fill);

    [[nodiscard]] const QString& Xml() const { return FXml; }
    [[nodiscard]] bool IsEmpty() const { return FXml.isEmpty(); }

private:
    void BeginTable(const std::vector<double>& columnWidths);
    void EndTable();
    void BeginRow();
    void EndRow();
    void AddCell(double width, const TDocxBody& cell);

    TDocxDocument& FDocument;
    QString FXml;
    int FSpan = 1;
    QColor FShading;
};

class TDocxDocument
{
public:
    TDocxDocument(double pageWidthPt, double pageHeightPt, bool landscape, double marginPt);

    [[nodiscard]] TDocxBody& Body() { return FBody; }
    void SetFooterText(const QString& text) { FFooterText = text; }
    // The width between the left and right margins.
    [[nodiscard]] double TextWidthPt() const { return FPageWidthPt - 2 * FMarginPt; }

    // The package's bytes are written to fileName (a file of that name is replaced).
    void SaveToFile(const QString& fileName) const;

    // The XML of word/document.xml.
    [[nodiscard]] QString DocumentXml() const;

private:
    friend class TDocxBody;
    // Stores the picture; returns the relationship id.
    QString AddMedia(const QByteArray& png);
    [[nodiscard]] int NextDrawingId() { return ++FDrawingId; }

    double FPageWidthPt;
    double FPageHeightPt;
    bool FLandscape;
    double FMarginPt;
    TDocxBody FBody;
    QString FFooterText;
    std::vector<QByteArray> FMedia;
    int FDrawingId = 0;
};

template <typename Fill>
void TDocxBody::AddTable(int rows, const std::vector<double>& columnWidths, Fill fill)
{
    BeginTable(columnWidths);
    for (int r = 0; r < rows; ++r) {
        BeginRow();
        const int columns = int(columnWidths.size());
        for (int c = 0; c < columns;) {
            TDocxBody cell(FDocument);
            fill(r, c, cell);
            const int span = std::min(cell.FSpan, columns - c);
            double width = 0;
            for (int k = c; k < c + span; ++k)
                width += columnWidths[size_t(k)];
            cell.FSpan = span;
            AddCell(width, cell);
            c += span;
        }
        EndRow();
    }
    EndTable();
}

// Text made safe for XML character data and attribute values.
[[nodiscard]] QString DocxXmlText(const QString& text);

// The most text one part of a document (its body, relationships or content types) may hold
// for pictures to be added to it: the parts are read whole, and a small package can unpack to
// gigabytes.
inline constexpr qint64 DocxAppendMaxPartBytes = qint64(16) << 20;

// Appends the pictures, one paragraph each, at the end of the body of the package docxFile,
// which is rewritten. A file that does not exist becomes a new A4 document. Raises EDocxError
// when the file is not a Word package, is damaged (a part that does not read back whole) or a
// part is larger than DocxAppendMaxPartBytes; the file is then left as it was.
void AppendPicturesToDocx(const QString& docxFile, const std::vector<TDocxPicture>& pictures);
