/*
 * Builds an RTF file as text from a tree of blocks. The document, cells, headers, footers and
 * footnotes are block lists whose permissions decide which blocks they take, and Render walks the
 * tree from the document down. Fonts and colours sit in tables of the document while formats hold
 * only indexes into them, so they are registered there before rendering, which writes the tables
 * first. Rendering also changes the tree: it fills unset formats, settles merged borders and
 * rewrites the heads and tails of blocks in cells and footnotes. Lengths come in points and go out
 * in twips, 20 to the point.
 */
#include "source/sheets/rtf/URTFDocument.h"

#include "source/foundation/UUtils.h"
#include "platform/base/UCodePage1252.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// A line break in RTF source is not text and ends a control word, so it can follow markup freely
// where a blank might show up in the document.
const QString CRLF = QStringLiteral("\r\n");

QString Num(int value)
{
    return QString::number(value);
}

QString Twip(double pt)
{
    return Num(TRtfUtility::pt2Twip(pt));
}

// The spacing words of a block's margins, in the order they are written.
constexpr std::array<std::pair<TRtfDirection, const char*>, 4> MarginWords { {
    { TRtfDirection::drTop, "\\sb" },
    { TRtfDirection::drBottom, "\\sa" },
    { TRtfDirection::drLeft, "\\li" },
    { TRtfDirection::drRight, "\\ri" },
} };

QString AlignWord(TRtfAlign align)
{
    switch (align) {
    case TRtfAlign::alLeft:
        return QStringLiteral("\\ql");
    case TRtfAlign::alRight:
        return QStringLiteral("\\qr");
    case TRtfAlign::alCenter:
        return QStringLiteral("\\qc");
    case TRtfAlign::alFullyJustified:
        return QStringLiteral("\\qj");
    case TRtfAlign::alNone:
    case TRtfAlign::alDistributed:
        // Both values leave the switch for the \qd below, so a paragraph with alNone is written as
        // distributed.
        break;
    }
    return QStringLiteral("\\qd");
}

// The cell's word: like the paragraph's, but nothing for alNone.
QString CellAlignWord(TRtfAlign align)
{
    // Without this test alNone would reach AlignWord and come back as \qd, spreading the cell's
    // text over its width.
    return align == TRtfAlign::alNone ? QString() : AlignWord(align);
}

} // namespace

// ---- utility ---------------------------------------------------------------------------------

int TRtfUtility::pt2Twip(double pt)
{
    // Converting an infinite or NaN value to int is undefined in C++, so such a length becomes 0
    // first.
    if (!std::isfinite(pt))
        return 0;
    // The fraction is cut off, not rounded: 12.34 pt is 246.8 twips and gives 246.
    return int(std::trunc(pt * 20));
}

int TRtfUtility::pt2HalfPt(double pt)
{
    return WordFontHalfPoints(pt);
}

// The two sides of a sheet in twips. Some pairs name the longer side first, so callers must not
// take the first number for the width; the functions below sort the pair with min and max.
std::array<int, 2> TRtfUtility::paperDimensions(TRtfPaperSize size)
{
    switch (size) {
    case TRtfPaperSize::psA5:
        return { 8391, 11906 };
    case TRtfPaperSize::psA4:
        return { 11906, 16838 };
    case TRtfPaperSize::psA3:
        return { 16838, 23811 };
    case TRtfPaperSize::psLetter:
        return { 15840, 12240 };
    case TRtfPaperSize::psLegal:
        return { 20212, 12240 };
    }
    return { 11906, 16838 };
}

int TRtfUtility::paperWidthInTwip(TRtfPaperSize size, TRtfPaperOrientation o)
{
    const auto d = paperDimensions(size);
    // In portrait the shorter side is the width. Letter is listed as 15840 by 12240 and so gives
    // 12240 in portrait and 15840 in landscape, with the height taking the other side.
    return o == TRtfPaperOrientation::poPortrait ? std::min(d[0], d[1]) : std::max(d[0], d[1]);
}

int TRtfUtility::paperHeightInTwip(TRtfPaperSize size, TRtfPaperOrientation o)
{
    const auto d = paperDimensions(size);
    return o == TRtfPaperOrientation::poPortrait ? std::max(d[0], d[1]) : std::min(d[0], d[1]);
}

double TRtfUtility::paperWidthInPt(TRtfPaperSize size, TRtfPaperOrientation o)
{
    return paperWidthInTwip(size, o) / 20.0;
}

double TRtfUtility::paperHeightInPt(TRtfPaperSize size, TRtfPaperOrientation o)
{
    return paperHeightInTwip(size, o) / 20.0;
}

// Turns plain text into RTF body text, one UTF-16 unit at a time. The result is pure ASCII, which
// lets ToBytes later write one byte per character without losing anything of it.
QString TRtfUtility::unicodeEncode(const QString& text)
{
    QString result;
    result.reserve(text.size() + text.size() / 4);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'\n') {
            result += QStringLiteral("\\line") + CRLF;
        } else if (c == u'\r') {
            // Dropping the carriage return makes a CR LF pair a single \line, as the line feed
            // already wrote it.
            continue;
        } else if (c == u'\t') {
            // The blank ends the word: the letters or digits of the text after a tab would
            // otherwise run into it ("\tabswimming", "\tab9").
            result += QStringLiteral("\\tab ");
        } else if (c >= 32 && c <= 127 && c != u'\\' && c != u'{' && c != u'}') {
            result += ch;
        } else if (c <= 255) {
            // Backslash and braces would be read as markup, so they go out as hex codes together
            // with the remaining control characters and the codes 128 to 255: an opening brace
            // becomes \'7B and U+00FC becomes \'FC.
            result += QStringLiteral("\\'")
                + QStringLiteral("%1").arg(int(c), 2, 16, QLatin1Char('0')).toUpper();
        } else {
            result += QStringLiteral("\\uc1\\u") + Num(int(std::int16_t(c))) + u'*';
        }
    }
    return result;
}

// ---- margins, styles, colours ----------------------------------------------------------------

TRtfMargins::TRtfMargins(double top, double right, double bottom, double left)
    : FValues { top, right, bottom, left }
{ }

// Margins are computed as floating point, so sides that differ by no more than a millionth of a
// point count as equal.
bool TRtfMargins::Equals(const TRtfMargins& other) const
{
    for (int i = 0; i < 4; ++i)
        if (std::abs(FValues[i] - other.FValues[i]) > 1e-6)
            return false;
    return true;
}

// A flag sits in at most one of the two sets, and the later call wins. In neither set it counts as
// unset, and FormatWords writes no word for it.
void TRtfFontStyle::AddStyle(TRtfFontStyleFlag flag)
{
    FAdd |= Bit(flag);
    FRemove &= ~Bit(flag);
}

void TRtfFontStyle::RemoveStyle(TRtfFontStyleFlag flag)
{
    FRemove |= Bit(flag);
    FAdd &= ~Bit(flag);
}

TRtfColor::TRtfColor(int red, int green, int blue)
    : FValue((std::uint32_t(red & 0xFF) << 16) | (std::uint32_t(green & 0xFF) << 8)
        | std::uint32_t(blue & 0xFF))
{ }

TRtfColor TRtfColor::FromHex(const QString& hex)
{
    TRtfColor color;
    // Expects exactly six hex digits with no leading sign: "FF8000" gives red 255, green 128 and
    // blue 0. Text of another length, or text that does not parse, leaves the default colour
    // without an error.
    if (hex.size() != 6)
        return color;
    bool ok = false;
    const uint value = hex.toUInt(&ok, 16);
    if (ok)
        color.FValue = value;
    return color;
}

TRtfColor TRtfColor::FromColor(TColor color)
{
    const QColor c = ToQColor(ColorToRGB(color));
    return TRtfColor(c.red(), c.green(), c.blue());
}

// ---- character formats -----------------------------------------------------------------------

TRtfCharFormat::TRtfCharFormat(int scopeBegin, int scopeEnd, int textLength)
{
    // The pair -1, -1 stands for the whole text and skips the checks, so the text length does not
    // matter for it. A real range includes its end: in a text of 5 characters (0,4) is the widest
    // one, (0,5) throws, and an empty text accepts no range at all.
    const bool whole = scopeBegin == -1 && scopeEnd == -1;
    if (!whole) {
        if (scopeEnd < scopeBegin || scopeBegin < 0 || scopeEnd < 0)
            throw ERtfError(QStringLiteral("Invalid range: (%1,%2)").arg(scopeBegin).arg(scopeEnd));
        if (scopeEnd >= textLength)
            throw ERtfError(QStringLiteral("Range ending out of range: %1").arg(scopeEnd));
    }
    ScopeBegin = scopeBegin;
    ScopeEnd = scopeEnd;
}

void TRtfCharFormat::SetFont(TRtfDocument& document, const TFontData& font)
{
    // The indexes are valid only in this document, so the format must belong to a block rendered
    // by it. Styles are only added: a font that is not bold leaves a bold flag set earlier in
    // place.
    Font = document.CreateFont(font.Name);
    FGColor = document.CreateColor(TColor { font.Color });
    FontSize = font.Size;
    if (font.Style & fsBold)
        FontStyle.AddStyle(TRtfFontStyleFlag::fsBold);
    if (font.Style & fsItalic)
        FontStyle.AddStyle(TRtfFontStyleFlag::fsItalic);
    if (font.Style & fsUnderline)
        FontStyle.AddStyle(TRtfFontStyleFlag::fsUnderline);
    if (font.Style & fsStrikeOut)
        FontStyle.AddStyle(TRtfFontStyleFlag::fsStrike);
}

QString TRtfCharFormat::GetOpeningMarkup() const
{
    // Without a link this leaves one group open. With a link it leaves four: the format's own, the
    // field, the field result and an inner one. GetClosingMarkup has to write just as many braces,
    // so the two must be changed together.
    QString s = QStringLiteral("{");
    if (!LocalHyperlink.isEmpty()) {
        // Inside a field instruction a backslash is itself escaped, so the file holds two of them
        // before the l and the reader sees the switch \l, a link within the document.
        s += QStringLiteral("{\\field{\\*\\fldinst HYPERLINK \\\\l \"") + LocalHyperlink + u'"';
        if (!LocalHyperlinkTip.isEmpty())
            s += QStringLiteral(" \\\\o \"") + LocalHyperlinkTip + u'"';
        s += QStringLiteral("}{\\fldrslt{");
    }
    s += FormatWords();
    if (!Bookmark.isEmpty())
        s += QStringLiteral("{\\*\\bkmkstart ") + Bookmark + u'}';
    return s;
}

QString TRtfCharFormat::FormatWords() const
{
    QString s;
    // With both fonts set, the low and high single-byte characters use AnsiFont and the
    // double-byte ones use Font. With one set, a plain \f is enough. Index 0 is a real font here,
    // so only a negative value means unset.
    if (Font >= 0 && AnsiFont >= 0)
        s += QStringLiteral("\\loch\\af%1\\hich\\af%1\\dbch\\af%2").arg(AnsiFont).arg(Font);
    else if (Font >= 0)
        s += QStringLiteral("\\f") + Num(Font);
    else if (AnsiFont >= 0)
        s += QStringLiteral("\\f") + Num(AnsiFont);
    if (FontSize > 0)
        s += QStringLiteral("\\fs") + Num(TRtfUtility::pt2HalfPt(FontSize));
    // Colour 0 is the empty first entry of the colour table, the automatic colour, and so is left
    // out just like an unset one.
    if (FGColor > 0)
        s += QStringLiteral("\\cf") + Num(FGColor);
    if (BGColor > 0)
        s += QStringLiteral("\\chshdng0\\chcbpat%1\\cb%1").arg(BGColor);
    static const std::array<std::pair<TRtfFontStyleFlag, const char*>, 7> words { {
        { TRtfFontStyleFlag::fsBold, "b" },
        { TRtfFontStyleFlag::fsItalic, "i" },
        { TRtfFontStyleFlag::fsUnderline, "ul" },
        { TRtfFontStyleFlag::fsSuper, "super" },
        { TRtfFontStyleFlag::fsSub, "sub" },
        { TRtfFontStyleFlag::fsScaps, "scaps" },
        { TRtfFontStyleFlag::fsStrike, "strike" },
    } };
    // A removed style is written with a 0, such as \b0, which switches off what an enclosing group
    // has switched on. An unset style writes nothing and so inherits.
    for (const auto& [flag, word] : words) {
        if (FontStyle.InAdd(flag))
            s += u'\\' + QLatin1String(word);
        else if (FontStyle.InRemove(flag))
            s += u'\\' + QLatin1String(word) + u'0';
    }
    if (TwoInOneStyle != TRtfTwoInOneStyle::toNotEnabled)
        s += QStringLiteral("\\twoinone") + Num(int(TwoInOneStyle) - 1);
    // The blank ends the last word; without words it would be text of its own (after the
    // hyperlink's "{\fldrslt{" above all).
    if (!s.isEmpty())
        s += u' ';
    return s;
}

QString TRtfCharFormat::GetClosingMarkup() const
{
    // The bookmark ends before the braces close, so it lies in the same group as its start.
    QString s;
    if (!Bookmark.isEmpty())
        s += QStringLiteral("{\\*\\bkmkend ") + Bookmark + u'}';
    if (!LocalHyperlink.isEmpty())
        s += QStringLiteral("}}}");
    return s + u'}';
}

// Takes over from the enclosing format what is unset here, a negative number meaning unset. The
// scope is replaced in any case. Links, bookmarks and the two-in-one style are not inherited.
void TRtfCharFormat::FillUnsetFrom(const TRtfCharFormat& other)
{
    ScopeBegin = other.ScopeBegin;
    ScopeEnd = other.ScopeEnd;
    if (Font < 0)
        Font = other.Font;
    if (AnsiFont < 0)
        AnsiFont = other.AnsiFont;
    if (FontSize < 0)
        FontSize = other.FontSize;
    if (BGColor < 0)
        BGColor = other.BGColor;
    if (FGColor < 0)
        FGColor = other.FGColor;
    // Styles are inherited as one whole: a format that sets only italic does not also receive bold
    // from the other one.
    if (FontStyle.IsEmpty() && !other.FontStyle.IsEmpty())
        FontStyle = other.FontStyle;
}

// ---- block lists -----------------------------------------------------------------------------

TRtfSpecialInsert::TRtfSpecialInsert()
{
    BlockHead = QStringLiteral("{\\pard");
    BlockTail = QStringLiteral("\\par}");
}

QString TRtfSpecialInsert::Render()
{
    // Only head, content and tail are joined, so margins, alignment and a page break set on such a
    // block have no effect unless Content writes them.
    return BlockHead + Content() + BlockTail;
}

TRtfBlocklist::TRtfBlocklist(TRtfDocument* document, const TRtfPermissions& permissions)
    : FDocument(document)
    , FPermissions(permissions)
{ }

TRtfBlocklist::~TRtfBlocklist() = default;

TRtfBlock& TRtfBlocklist::Append(std::unique_ptr<TRtfBlock> block)
{
    // The list owns the block from here on. The returned reference stays valid while the vector
    // grows, since only the pointers move.
    FBlocks.push_back(std::move(block));
    return *FBlocks.back();
}

TRtfParagraph& TRtfBlocklist::AddParagraph()
{
    if (!FPermissions.Paragraph)
        throw ERtfError(QStringLiteral("Paragraph is not allowed."));
    // The paragraph takes the list's footnote and field permissions with it, because it adds those
    // itself, outside the list's checks.
    return static_cast<TRtfParagraph&>(Append(std::make_unique<TRtfParagraph>(
        FPermissions.Footnote, FPermissions.ControlWord, FDocument)));
}

namespace {

TRtfImageFileType TypeOfBytes(const QByteArray& bytes, QString& className)
{
    className.clear();
    // The test for " EMF" below reads bytes 40 to 43, so at least 44 bytes must be there; shorter
    // data is rejected whatever it holds.
    if (bytes.size() < 44)
        throw ERtfError(QStringLiteral("File format not supported."));
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    if (b[0] == 'B' && b[1] == 'M')
        return TRtfImageFileType::itBmp;
    if (b[0] == 0xFF && b[1] == 0xD8)
        return TRtfImageFileType::itJpg;
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return TRtfImageFileType::itPng;
    if (bytes.startsWith("GIF"))
        return TRtfImageFileType::itGif;
    if (qFromLittleEndian<quint32>(b) == 0x9AC6CDD7u
        || (qFromLittleEndian<quint32>(b) == 1 && bytes.mid(40, 4) == " EMF"))
        className = QStringLiteral("TMetafile");
    else if (qFromLittleEndian<quint16>(b + 2) == 1)
        className = QStringLiteral("TIcon");
    else
        throw ERtfError(QStringLiteral("File format not supported."));
    // Reached only for kinds that are recognised but cannot be embedded, so the message can name
    // them. The function returns normally for the four supported types alone.
    throw ERtfError(QStringLiteral("File format not supported: ") + className);
}

std::unique_ptr<TRtfImage> MakeImage(TRtfImageFileType type, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // The size comes from the reader without decoding the pixels. When the reader cannot tell it,
    // the result is -1 by -1, which TRtfImage raises to 0, and Render then writes no goal size.
    const QSize size = reader.size();
    if (type == TRtfImageFileType::itGif) {
        // RTF readers take no GIF data: the picture is embedded as PNG.
        const QImage image = reader.read();
        // A single read takes the first picture of an animated GIF. Its pixel size comes from the
        // decoded image and not from the reader.
        QByteArray png;
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        if (image.isNull() || !image.save(&out, "PNG"))
            throw ERtfError(QStringLiteral("File format not supported: TGIFImage"));
        return std::make_unique<TRtfImage>(
            TRtfImageFileType::itPng, png, image.width(), image.height());
    }
    if (type == TRtfImageFileType::itBmp) {
        // Device-independent bitmap: the file without its 14-byte file header.
        return std::make_unique<TRtfImage>(type, bytes.mid(14), size.width(), size.height());
    }
    return std::make_unique<TRtfImage>(type, std::move(bytes), size.width(), size.height());
}

} // namespace

TRtfImage& TRtfBlocklist::AddImage(const QString& fileName)
{
    if (!FPermissions.Image)
        throw ERtfError(QStringLiteral("Image is not allowed."));
    // The type follows from the file name here, whereas AddImageData looks at the bytes. It is
    // settled before the file is opened, so an unsupported extension throws ERtfError even if no
    // such file exists, while a file that cannot be opened throws EFileError.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    TRtfImageFileType type;
    if (ext == u"bmp")
        type = TRtfImageFileType::itBmp;
    else if (ext == u"png")
        type = TRtfImageFileType::itPng;
    else if (ext == u"jpg" || ext == u"jpeg")
        type = TRtfImageFileType::itJpg;
    else if (ext == u"gif")
        type = TRtfImageFileType::itGif;
    else if (ext == u"wmf" || ext == u"emf")
        throw ERtfError(QStringLiteral("File format not supported: TMetafile"));
    else
        throw ERtfError(QStringLiteral("File format not supported: ") + fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\".").arg(fileName));
    return static_cast<TRtfImage&>(Append(MakeImage(type, file.readAll())));
}

TRtfImage& TRtfBlocklist::AddImageData(const QByteArray& bytes)
{
    if (!FPermissions.Image)
        throw ERtfError(QStringLiteral("Image is not allowed."));
    QString className;
    const TRtfImageFileType type = TypeOfBytes(bytes, className);
    return static_cast<TRtfImage&>(Append(MakeImage(type, bytes)));
}

TRtfTable& TRtfBlocklist::AddTable(
    int rowCount, int colCount, double fontSize, double horizontalWidth)
{
    if (!FPermissions.Table)
        throw ERtfError(QStringLiteral("Table is not allowed."));
    return static_cast<TRtfTable&>(Append(
        std::make_unique<TRtfTable>(FDocument, rowCount, colCount, horizontalWidth, fontSize)));
}

TRtfList& TRtfBlocklist::AddList(TRtfListType type)
{
    if (!FPermissions.List)
        throw ERtfError(QStringLiteral("List is not allowed."));
    return static_cast<TRtfList&>(Append(std::make_unique<TRtfList>(FDocument, type)));
}

void TRtfBlocklist::AddSpecialInsert(std::unique_ptr<TRtfSpecialInsert> insert)
{
    // The permission is checked before the pointer, so a list that takes no special inserts throws
    // even for a null one. Elsewhere a null insert is ignored.
    if (!FPermissions.SpecialInsert)
        throw ERtfError(QStringLiteral("Special Insert is not allowed."));
    if (insert)
        Append(std::move(insert));
}

TRtfSection& TRtfBlocklist::AddSection(TRtfSectionStartsEnd type)
{
    return static_cast<TRtfSection&>(Append(std::make_unique<TRtfSection>(type, FDocument)));
}

TRtfCharFormat& TRtfBlocklist::DefaultCharFormat()
{
    // Asking for the format creates it, and its mere existence matters: RenderBlocks hands
    // defaults down to the blocks only when this object is there.
    if (!FDefaultCharFormat)
        FDefaultCharFormat = std::make_unique<TRtfCharFormat>(-1, -1, 0);
    return *FDefaultCharFormat;
}

// Renders the blocks in order after handing down the list's default format. With fillOnlyExisting
// only blocks that already have a default format are completed; without it, asking a block for its
// format may create one. What is filled in stays in the block, so a default changed after a first
// rendering does not reach the fields already filled.
QString TRtfBlocklist::RenderBlocks(bool fillOnlyExisting)
{
    QStringList parts;
    for (const auto& block : FBlocks) {
        if (FDefaultCharFormat) {
            TRtfCharFormat* format = fillOnlyExisting ? block->ExistingDefaultCharFormat()
                                                      : block->DefaultCharFormat();
            if (format)
                format->FillUnsetFrom(*FDefaultCharFormat);
        }
        parts << block->Render() << CRLF;
    }
    return parts.join(QString());
}

QString TRtfBlocklist::Render()
{
    return CRLF + RenderBlocks(false);
}

TRtfHeaderFooter::TRtfHeaderFooter(TRtfDocument* document, TRtfHeaderFooterType type)
    : TRtfBlocklist(document,
        TRtfPermissions { .Paragraph = true,
            .Footnote = false,
            .ControlWord = true,
            .Image = true,
            .Table = false,
            .SpecialInsert = true,
            .List = false })
    , FType(type)
{ }

QString TRtfHeaderFooter::Render()
{
    const QString head = FType == TRtfHeaderFooterType::hfHeader ? QStringLiteral("{\\header")
                                                                 : QStringLiteral("{\\footer");
    // The blocks are rendered with true, so a paragraph without a default format of its own stays
    // without one, even if the header or footer has one.
    return head + CRLF + CRLF + RenderBlocks(true) + u'}' + CRLF;
}

// ---- paragraphs ------------------------------------------------------------------------------

QString TRtfFieldControlWord::Render() const
{
    // Each field holds only its instruction and no stored result, so the reader works out the page
    // number, date or time. ftNone yields no text but still occupies its position in
    // AddControlWord.
    switch (Type) {
    case TRtfFieldType::ftNone:
        return {};
    case TRtfFieldType::ftPage:
        return QStringLiteral("{\\field{\\*\\fldinst PAGE }}");
    case TRtfFieldType::ftNumPages:
        return QStringLiteral("{\\field{\\*\\fldinst NUMPAGES }}");
    case TRtfFieldType::ftDate:
        return QStringLiteral("{\\field{\\*\\fldinst DATE }}");
    case TRtfFieldType::ftTime:
        return QStringLiteral("{\\field{\\*\\fldinst TIME }}");
    }
    return {};
}

TRtfParagraph::TRtfParagraph(bool allowFootnote, bool allowControlWord, TRtfDocument* document)
    : FAllowFootnote(allowFootnote)
    , FAllowControlWord(allowControlWord)
    , FDocument(document)
{
    Alignment = TRtfAlign::alLeft;
    BlockHead = QStringLiteral("{\\pard");
    BlockTail = QStringLiteral("\\par}");
}

TRtfCharFormat& TRtfParagraph::AddCharFormat(int scopeBegin, int scopeEnd)
{
    // The range is checked against the text as it is now, so the text has to be set before formats
    // for parts of it are added.
    FCharFormats.push_back(
        std::make_unique<TRtfCharFormat>(scopeBegin, scopeEnd, int(FText.size())));
    return *FCharFormats.back();
}

TRtfCharFormat& TRtfParagraph::AddCharFormat()
{
    return AddCharFormat(-1, -1);
}

void TRtfParagraph::AddControlWord(int position, TRtfFieldType type)
{
    if (!FAllowControlWord)
        throw ERtfError(QStringLiteral("ControlWord is not allowed."));
    // One position holds one field: a second call for the same place changes its type. The
    // position is not checked here; TokensToText passes over those outside the text.
    for (auto& word : FControlWords)
        if (word.Position == position) {
            word.Type = type;
            return;
        }
    FControlWords.push_back({ position, type });
}

TRtfCharFormat* TRtfParagraph::DefaultCharFormat()
{
    if (!FDefaultCharFormat)
        FDefaultCharFormat = std::make_unique<TRtfCharFormat>(-1, -1, int(FText.size()));
    return FDefaultCharFormat.get();
}

TRtfParagraph::~TRtfParagraph() = default;

TRtfFootNote& TRtfParagraph::AddFootnote(int position)
{
    if (!FAllowFootnote)
        throw ERtfError(QStringLiteral("Footnote is not allowed."));
    // The position counts the characters before the mark, so in "abc" a footnote at 3 stands after
    // the c, and 0 is refused.
    if (position < 1 || position > FText.size())
        throw ERtfError(QStringLiteral("Invalid footnote position: %1 (text length=%2)")
                            .arg(position)
                            .arg(FText.size()));
    FFootnotes.push_back(std::make_unique<TRtfFootNote>(FDocument, position));
    return *FFootnotes.back();
}

QString TRtfParagraph::TokensToText() const
{
    // Each character belongs to the last format whose range holds it: later formats take
    // precedence, and the runs of one format become one group each.
    const int n = int(FText.size());
    // For each character the index of its format, with -1 for none.
    std::vector<int> owner(size_t(n), -1);
    for (int f = 0; f < int(FCharFormats.size()); ++f) {
        const TRtfCharFormat& cf = *FCharFormats[f];
        int begin = 0;
        int end = n - 1;
        // -1, -1 keeps the whole text set above. Other ranges are cut to the current length, so a
        // text that has become shorter is not overrun.
        if (!(cf.ScopeBegin == -1 && cf.ScopeEnd == -1)) {
            begin = cf.ScopeBegin;
            end = std::min(cf.ScopeEnd, n - 1);
        }
        // Later formats overwrite earlier ones: in five characters with the formats (0,4) and then
        // (1,2) the owners are 0 1 1 0 0, which gives three groups, the first format being opened
        // twice.
        for (int i = std::max(begin, 0); i <= end; ++i)
            owner[size_t(i)] = f;
    }
    // Footnotes, then fields, after `position` characters.
    std::map<int, QString> fields;
    // Render is called once per footnote and appended to the map entry, so several marks at one
    // position keep the order in which they were added.
    for (const auto& footnote : FFootnotes)
        if (footnote->Position() <= n)
            fields[footnote->Position()] += footnote->Render();
    for (const auto& word : FControlWords)
        if (word.Position >= 0 && word.Position <= n)
            fields[word.Position] += word.Render();

    QString s;
    int current = -1;
    QString run;
    // Writes the gathered run in the format it was gathered under, so it has to be called before
    // current changes. An empty run writes nothing, which avoids empty groups.
    auto flush = [&] {
        if (run.isEmpty())
            return;
        if (current >= 0)
            s += FCharFormats[current]->GetOpeningMarkup();
        s += TRtfUtility::unicodeEncode(run);
        if (current >= 0)
            s += FCharFormats[current]->GetClosingMarkup();
        run.clear();
    };
    // The loop runs one step past the last character so that a footnote or field at the very end
    // is still written; the break then comes before the text is read there.
    for (int i = 0; i <= n; ++i) {
        if (const auto it = fields.find(i); it != fields.end()) {
            // The text before the insert must come out first. The format stays current, so the
            // rest of its range opens a new group after the insert.
            flush();
            s += it->second;
        }
        if (i == n)
            break;
        if (owner[size_t(i)] != current) {
            flush();
            current = owner[size_t(i)];
        }
        run += FText[i];
    }
    flush();
    return s;
}

QString TRtfParagraph::Render()
{
    QString s = BlockHead;
    if (StartNewPage)
        s += QStringLiteral("\\pagebb");
    // A negative \sl asks for exactly this line height instead of a minimum: 12 pt gives \sl-240,
    // and \slmult0 says the number is a height and not a multiple of single spacing.
    if (LineSpacing >= 0)
        s += QStringLiteral("\\sl-") + Twip(LineSpacing) + QStringLiteral("\\slmult0");
    // \pard has just reset the paragraph, so a margin of zero needs no word and is skipped like an
    // unset one.
    for (const auto& [dir, word] : MarginWords)
        if (Margins.Margins(dir) > 0)
            s += QLatin1String(word) + Twip(Margins.Margins(dir));
    if (FirstLineindent >= 0)
        s += QStringLiteral("\\fi") + Twip(FirstLineindent);
    s += AlignWord(Alignment) + CRLF;
    // The default format's group encloses the whole text, so the groups for single ranges nest
    // inside it and override it. It is closed again before the tail ends the paragraph.
    if (FDefaultCharFormat)
        s += FDefaultCharFormat->GetOpeningMarkup() + CRLF;
    s += TokensToText() + CRLF;
    if (FDefaultCharFormat)
        s += FDefaultCharFormat->GetClosingMarkup();
    return s + BlockTail + CRLF;
}

// ---- tables ----------------------------------------------------------------------------------

bool TRtfBorder::Equals(const TRtfBorder& other) const
{
    return Style == other.Style && ColorIndex == other.ColorIndex
        && std::abs(Width - other.Width) < 1e-6;
}

TRtfTableCell::TRtfTableCell(
    TRtfDocument* document, TRtfTable* table, int row, int col, double width)
    : TRtfBlocklist(document,
        TRtfPermissions { .Paragraph = true,
            .Footnote = true,
            .ControlWord = true,
            .Image = true,
            .Table = false,
            .SpecialInsert = true,
            .List = true })
    , Width(width)
    , FTable(table)
    , FRowIndex(row)
    , FColIndex(col)
{ }

void TRtfTableCell::SetBorderColor(int colorIndex)
{
    for (auto& border : Borders)
        border.ColorIndex = colorIndex;
}

QString TRtfTableCell::Render()
{
    // Content in a cell is not wrapped in a group per block. The first block starts with
    // \pard\intbl, a later one with \par, which ends the paragraph before it, and \cell ends the
    // last. The alignment of the cell is repeated in each head.
    const QString align = CellAlignWord(HAlign);
    QString s = align;
    if (FBlocks.empty()) {
        // A cell without blocks still needs a paragraph marked as table text for \cell to end.
        s += QStringLiteral("\\pard\\intbl") + CRLF;
    } else {
        bool first = true;
        for (const auto& block : FBlocks) {
            // Second step of the handing down: the table has already filled the cell's format, and
            // the cell now fills those of its blocks.
            if (FDefaultCharFormat)
                if (TRtfCharFormat* format = block->DefaultCharFormat())
                    format->FillUnsetFrom(*FDefaultCharFormat);
            // Unset margins become an explicit zero, and the change stays in the block after
            // rendering.
            for (int d = 0; d < 4; ++d)
                if (block->Margins.Margins(TRtfDirection(d)) < 0)
                    block->Margins.SetMargins(TRtfDirection(d), 0);
            block->BlockHead
                = (first ? QStringLiteral("\\pard\\intbl") : QStringLiteral("\\par")) + align;
            // The usual tail would close a group that the replaced head no longer opens.
            block->BlockTail.clear();
            first = false;
            s += block->Render() + CRLF;
        }
    }
    return s + QStringLiteral("\\cell") + CRLF;
}

TRtfTable::TRtfTable(
    TRtfDocument* document, int rowCount, int colCount, double horizontalWidth, double fontSize)
    : FRowCount(rowCount)
    , FColCount(colCount)
    , FFontSize(fontSize)
{
    if (rowCount < 1 || colCount < 1)
        throw ERtfError(QStringLiteral("The number of rows or columns is less than 1."));
    // The width is shared equally: 450 pt over three columns makes each 150 pt. SetColWidth can
    // change this later.
    const double cellWidth = horizontalWidth / colCount;
    // The cells lie row by row, and each is given its own position, from which merging and borders
    // work later.
    FCells.reserve(size_t(rowCount) * size_t(colCount));
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < colCount; ++c)
            FCells.push_back(std::make_unique<TRtfTableCell>(document, this, r, c, cellWidth));
    FRowHeights.assign(size_t(rowCount), 0);
    FRowKeep.assign(size_t(rowCount), false);
    FRowPadding.assign(size_t(rowCount), TRtfMargins());
}

TRtfTable::~TRtfTable() = default;

void TRtfTable::CheckRow(int row) const
{
    if (row < 0 || row >= FRowCount)
        throw ERtfError(QStringLiteral("Row index out of range"));
}

void TRtfTable::CheckCol(int col) const
{
    if (col < 0 || col >= FColCount)
        throw ERtfError(QStringLiteral("Column index out of range"));
}

// For a merged area this returns its top left cell, whichever of its cells is asked for, so
// content and formats set through any of them reach the one that is written. Code that needs the
// cell at the position itself uses Cell instead.
TRtfTableCell& TRtfTable::GetCell(int row, int col)
{
    if (row < 0 || row >= FRowCount || col < 0 || col >= FColCount)
        throw ERtfError(QStringLiteral("Cell does not exist (%1-%2). ").arg(row).arg(col));
    TRtfTableCell& cell = Cell(row, col);
    return cell.FMergeInfo ? *cell.FMergeInfo->Representative : cell;
}

TRtfMargins* TRtfTable::GetCellPadding(int row)
{
    // A bad row gives null here instead of the exception the other row functions throw, so callers
    // have to check the pointer.
    if (row < 0 || row >= FRowCount)
        return nullptr;
    return &FRowPadding[size_t(row)];
}

void TRtfTable::SetColWidth(int col, double width)
{
    CheckCol(col);
    // All rows are checked before the first width is changed, so a refusal leaves the column as it
    // was. Merging adds up the widths, which is why they have to be set before it.
    for (int r = 0; r < FRowCount; ++r)
        if (Cell(r, col).IsMerged())
            throw ERtfError(QStringLiteral(
                "Column width cannot be set because some cell in this column has been merged."));
    for (int r = 0; r < FRowCount; ++r)
        Cell(r, col).Width = width;
}

void TRtfTable::SetRowHeight(int row, double height)
{
    CheckRow(row);
    // As with widths, heights are to be set before cells of the row are merged.
    for (int c = 0; c < FColCount; ++c)
        if (Cell(row, c).IsMerged())
            throw ERtfError(QStringLiteral(
                "Row height cannot be set because some cell in this row has been merged."));
    FRowHeights[size_t(row)] = height;
}

void TRtfTable::SetRowKeepInSamePage(int row, bool allow)
{
    CheckRow(row);
    FRowKeep[size_t(row)] = allow;
}

void TRtfTable::SetOuterBorder(TRtfBorderStyle style, int colorIndex, double width)
{
    // Replaces style, width and colour of the side together. In a table with one row or column the
    // same cell receives both opposite sides.
    auto set = [&](TRtfTableCell& cell, TRtfDirection d) {
        cell.Border(d) = TRtfBorder { style, width, colorIndex };
    };
    for (int c = 0; c < FColCount; ++c) {
        set(Cell(0, c), TRtfDirection::drTop);
        set(Cell(FRowCount - 1, c), TRtfDirection::drBottom);
    }
    for (int r = 0; r < FRowCount; ++r) {
        set(Cell(r, 0), TRtfDirection::drLeft);
        set(Cell(r, FColCount - 1), TRtfDirection::drRight);
    }
}

void TRtfTable::SetInnerBorder(TRtfBorderStyle style, int colorIndex, double width)
{
    const TRtfBorder border { style, width, colorIndex };
    for (int r = 0; r < FRowCount; ++r)
        for (int c = 0; c < FColCount; ++c) {
            TRtfTableCell& cell = Cell(r, c);
            // An edge between two rows is set on both of its cells: with three rows, the first
            // gets its bottom, the middle one its top and bottom, and the last its top. The
            // columns below follow the same pattern.
            if (r > 0 && r < FRowCount - 1) {
                cell.Border(TRtfDirection::drTop) = border;
                cell.Border(TRtfDirection::drBottom) = border;
            } else if (r == 0) {
                cell.Border(TRtfDirection::drBottom) = border;
            } else {
                cell.Border(TRtfDirection::drTop) = border;
            }
            if (c == 0) {
                cell.Border(TRtfDirection::drRight) = border;
            } else {
                cell.Border(TRtfDirection::drLeft) = border;
                if (c < FColCount - 1)
                    cell.Border(TRtfDirection::drRight) = border;
            }
        }
}

// Recolours the borders of the first row and leaves their style and width alone. SetOuterBorder
// and SetInnerBorder replace whole borders, colour included, so this has to come after them.
void TRtfTable::SetHeaderBorderColors(int colorOuter, int colorInner)
{
    for (int c = 0; c < FColCount; ++c) {
        TRtfTableCell& cell = Cell(0, c);
        cell.Border(TRtfDirection::drTop).ColorIndex = colorOuter;
        cell.Border(TRtfDirection::drBottom).ColorIndex = colorInner;
        cell.Border(TRtfDirection::drLeft).ColorIndex = c == 0 ? colorOuter : colorInner;
        cell.Border(TRtfDirection::drRight).ColorIndex
            = (c == FColCount - 1 && c != 0) ? colorOuter : colorInner;
    }
}

TRtfTableCell& TRtfTable::Merge(int topRow, int leftCol, int rowSpan, int colSpan)
{
    CheckRow(topRow);
    CheckCol(leftCol);
    if (rowSpan < 1 || topRow + rowSpan > FRowCount)
        throw ERtfError(QStringLiteral("Row span out of range."));
    if (colSpan < 1 || leftCol + colSpan > FColCount)
        throw ERtfError(QStringLiteral("Column span out of range."));
    TRtfTableCell& rep = Cell(topRow, leftCol);
    // A span of one cell is no merge: no merge data is stored, and the cell can still become part
    // of a later merge.
    if (rowSpan == 1 && colSpan == 1)
        return rep;
    // The whole area is checked before anything is altered, so a failed merge leaves the table
    // unchanged. Areas cannot overlap or be enlarged by a second merge.
    for (int r = topRow; r < topRow + rowSpan; ++r)
        for (int c = leftCol; c < leftCol + colSpan; ++c)
            if (Cell(r, c).IsMerged())
                throw ERtfError(QStringLiteral(
                    "Cannot merge cells because some of the cells has been merged."));
    // The widths of the top row decide: two columns of 100 pt give a merged cell of 200 pt.
    double width = 0;
    for (int c = leftCol; c < leftCol + colSpan; ++c)
        width += Cell(topRow, c).Width;
    for (int r = topRow; r < topRow + rowSpan; ++r)
        for (int c = leftCol; c < leftCol + colSpan; ++c) {
            TRtfTableCell& cell = Cell(r, c);
            // Every cell of the area, the representative included, records the span and its own
            // offset from the top left. Render tells from the offsets which cells to skip and
            // which only continue the area downwards.
            cell.FMergeInfo = std::make_unique<TRtfCellMergeInfo>(
                TRtfCellMergeInfo { rowSpan, colSpan, r - topRow, c - leftCol, &rep });
            if (&cell != &rep) {
                // Content of the other cells is not lost but moves to the representative, left to
                // right and top to bottom. The clear then removes the emptied pointers, which
                // later loops over the blocks would otherwise follow.
                for (auto& block : cell.FBlocks)
                    rep.FBlocks.push_back(std::move(block));
                cell.FBlocks.clear();
            }
        }
    rep.Width = width;
    FRepresentatives.push_back(&rep);
    return rep;
}

// A merged area is written with the borders of its representative, so each side of that cell takes
// the border most common among the cells along that side of the area.
void TRtfTable::ResolveMergedBorders()
{
    for (TRtfTableCell* rep : FRepresentatives) {
        if (!rep->FMergeInfo)
            throw ERtfError(QStringLiteral("Invalid representative (cell is not merged)."));
        const int top = rep->FRowIndex;
        const int left = rep->FColIndex;
        const int bottom = top + rep->FMergeInfo->RowSpan - 1;
        const int right = left + rep->FMergeInfo->ColSpan - 1;
        auto pick = [&](TRtfDirection d, const std::vector<TRtfTableCell*>& cells) {
            std::vector<std::pair<TRtfBorder, int>> counts;
            for (TRtfTableCell* cell : cells) {
                const TRtfBorder& b = cell->Border(d);
                auto it = std::find_if(counts.begin(), counts.end(),
                    [&](const auto& entry) { return entry.first.Equals(b); });
                if (it == counts.end())
                    counts.emplace_back(b, 1);
                else
                    ++it->second;
            }
            auto best = counts.begin();
            // With single, single and none along the top, single wins by two to one. On a tie the
            // border met first stays, counted from the left or from the top, because only a higher
            // count replaces it.
            for (auto it = counts.begin(); it != counts.end(); ++it)
                if (it->second > best->second)
                    best = it;
            rep->Border(d) = best->first;
        };
        std::vector<TRtfTableCell*> topCells, bottomCells, leftCells, rightCells;
        for (int c = left; c <= right; ++c) {
            topCells.push_back(&Cell(top, c));
            bottomCells.push_back(&Cell(bottom, c));
        }
        for (int r = top; r <= bottom; ++r) {
            leftCells.push_back(&Cell(r, left));
            rightCells.push_back(&Cell(r, right));
        }
        pick(TRtfDirection::drTop, topCells);
        pick(TRtfDirection::drBottom, bottomCells);
        pick(TRtfDirection::drLeft, leftCells);
        pick(TRtfDirection::drRight, rightCells);
    }
}

TRtfCharFormat* TRtfTable::DefaultCharFormat()
{
    if (!FDefaultCharFormat)
        FDefaultCharFormat = std::make_unique<TRtfCharFormat>(-1, -1, 1);
    return FDefaultCharFormat.get();
}

QString TRtfTable::Render()
{
    // Must come before any row is written, since the rows read their borders from the
    // representatives.
    ResolveMergedBorders();
    // Cells hidden in a merged area are left out, as their formats are never written. The others
    // get a default format created if they have none.
    if (FDefaultCharFormat)
        for (const auto& cell : FCells)
            if (!cell->IsMerged() || cell->FMergeInfo->Representative == cell.get())
                cell->DefaultCharFormat().FillUnsetFrom(*FDefaultCharFormat);

    QString s;
    const double top = Margins.Margins(TRtfDirection::drTop);
    // The space above the table is made by an empty paragraph of exact height, less the font size:
    // a top margin of 20 pt with a font size of 12 leaves 8 pt, written as \sl-160.
    const double space = top - FFontSize;
    if (StartNewPage || space > 0) {
        s += QStringLiteral("{\\pard");
        if (StartNewPage)
            s += QStringLiteral("\\pagebb");
        s += top < 0 ? QStringLiteral("\\sl-1") : QStringLiteral("\\sl-") + Twip(space);
        s += QStringLiteral("\\slmult0\\par}") + CRLF;
    }

    QString tableAlign;
    switch (Alignment) {
    case TRtfAlign::alLeft:
        tableAlign = QStringLiteral("\\trql");
        break;
    case TRtfAlign::alRight:
        tableAlign = QStringLiteral("\\trqr");
        break;
    case TRtfAlign::alCenter:
        tableAlign = QStringLiteral("\\trqc");
        break;
    case TRtfAlign::alFullyJustified:
        tableAlign = QStringLiteral("\\trqj");
        break;
    default:
        break;
    }

    static const std::array<std::pair<TRtfDirection, char>, 4> sides { {
        { TRtfDirection::drTop, 't' },
        { TRtfDirection::drRight, 'r' },
        { TRtfDirection::drBottom, 'b' },
        { TRtfDirection::drLeft, 'l' },
    } };

    // Rows are joined once at the end: appending each to one growing text copies it again.
    QStringList rows;
    for (int r = 0; r < FRowCount; ++r) {
        // A row first describes itself and all its cells, each description ending in \cellx, and
        // only then gives the cell contents and \row.
        QString row;
        const TRtfMargins& pad = FRowPadding[size_t(r)];
        row += QStringLiteral("{\\trowd\\trgaph")
            + QStringLiteral("\\trpaddl%1\\trpaddt%2\\trpaddr%3\\trpaddb%4")
                  .arg(TRtfUtility::pt2Twip(pad.Margins(TRtfDirection::drLeft)))
                  .arg(TRtfUtility::pt2Twip(pad.Margins(TRtfDirection::drTop)))
                  .arg(TRtfUtility::pt2Twip(pad.Margins(TRtfDirection::drRight)))
                  .arg(TRtfUtility::pt2Twip(pad.Margins(TRtfDirection::drBottom)))
            + tableAlign + CRLF;
        // \cellx takes the position of a cell's right edge and not its width, so x adds up: a left
        // margin of 10 pt and widths of 50 and 60 pt give the edges 1200 and 2400.
        int x = 0;
        const double left = Margins.Margins(TRtfDirection::drLeft);
        // A negative margin means unset: no \trleft is written and the edges count from 0.
        if (left >= 0) {
            row += QStringLiteral("\\trleft") + Twip(left) + CRLF;
            x = TRtfUtility::pt2Twip(left);
        }
        if (FRowHeights[size_t(r)] > 0)
            row += QStringLiteral("\\trrh") + Twip(FRowHeights[size_t(r)]);
        if (FRowKeep[size_t(r)])
            row += QStringLiteral("\\trkeep");
        if (r < TitleRowCount)
            row += QStringLiteral("\\trhdr");
        row += CRLF;

        std::vector<int> shown;
        for (int c = 0; c < FColCount; ++c) {
            TRtfTableCell& own = Cell(r, c);
            // Further columns of a merged area are not written, because the width of the
            // representative already covers them. The first column of the area is kept in each row
            // it spans, since vertical merging needs a cell there.
            if (own.IsMerged() && own.FMergeInfo->ColOffset != 0)
                continue;
            shown.push_back(c);
            // Width, borders and colours come from the representative, while own keeps the offsets
            // of this row.
            TRtfTableCell& cell = GetCell(r, c);
            x += TRtfUtility::pt2Twip(cell.Width);
            int edge = x;
            // A negative clearance on the right neighbour pulls only this edge to the left. x
            // keeps the full sum, so the edges after it do not move.
            if (c + 1 < FColCount && Cell(r, c + 1).OuterLeftBorderClearance < 0) {
                edge = x + TRtfUtility::pt2Twip(Cell(r, c + 1).OuterLeftBorderClearance);
                if (edge == 0)
                    edge = 1;
            }
            for (const auto& [dir, letter] : sides) {
                const TRtfBorder& b = cell.Border(dir);
                if (b.Style == TRtfBorderStyle::bsNone)
                    continue;
                row += QStringLiteral("\\clbrdr") + QChar(letter) + QStringLiteral("\\brdrw")
                    + Twip(b.Width) + QStringLiteral("\\brdr");
                switch (b.Style) {
                case TRtfBorderStyle::bsSingle:
                    row += u's';
                    break;
                case TRtfBorderStyle::bsDotted:
                    row += QStringLiteral("dot");
                    break;
                case TRtfBorderStyle::bsDashed:
                    row += QStringLiteral("dash");
                    break;
                // Styles without a case of their own are written as a double line.
                default:
                    row += QStringLiteral("db");
                    break;
                }
                row += QStringLiteral("\\brdrcf") + Num(b.ColorIndex);
            }
            // The cell's own colour comes first, then the header colour in row 0, then the row
            // colour. The alternate colour applies to rows 1, 3, 5 and so on, and only if a row
            // colour is set as well. -1 means no shading, whereas 0 is written.
            int shading = -1;
            if (cell.BackgroundColorIndex >= 0)
                shading = cell.BackgroundColorIndex;
            else if (r == 0 && HeaderBackgroundColour >= 0)
                shading = HeaderBackgroundColour;
            else if (RowBackgroundColour >= 0)
                shading = (r % 2 == 1 && RowAltBackgroundColour >= 0) ? RowAltBackgroundColour
                                                                      : RowBackgroundColour;
            if (shading >= 0)
                row += QStringLiteral("\\clcbpat") + Num(shading);
            // The first row of an area begins the vertical merge with \clvmgf, and the rows below
            // continue it with \clvmrg. An area that spans only columns needs neither.
            if (own.IsMerged() && own.FMergeInfo->RowSpan > 1)
                row += own.FMergeInfo->RowOffset == 0 ? QStringLiteral("\\clvmgf")
                                                      : QStringLiteral("\\clvmrg");
            switch (cell.VAlign) {
            case TRtfAlignVertical::avTop:
                row += QStringLiteral("\\clvertalt");
                break;
            case TRtfAlignVertical::avMiddle:
                row += QStringLiteral("\\clvertalc");
                break;
            case TRtfAlignVertical::avBottom:
                row += QStringLiteral("\\clvertalb");
                break;
            }
            row += QStringLiteral("\\cellx") + Num(edge) + CRLF;
        }
        // The contents follow the same list of columns as the descriptions above, because a reader
        // pairs the nth \cell with the nth \cellx.
        for (int c : shown) {
            TRtfTableCell& own = Cell(r, c);
            // The rows below the first of a merged area hold no text of their own.
            if (own.IsMerged() && own.FMergeInfo->RowOffset != 0)
                row += QStringLiteral("\\pard\\intbl") + CRLF + QStringLiteral("\\cell") + CRLF;
            else
                row += GetCell(r, c).Render();
        }
        row += QStringLiteral("\\row}") + CRLF;
        rows << row;
    }
    s += rows.join(QString());
    const double bottom = Margins.Margins(TRtfDirection::drBottom);
    if (bottom >= 0)
        s += QStringLiteral("\\sl-") + Twip(bottom) + QStringLiteral("\\slmult");
    return s;
}

// ---- images ----------------------------------------------------------------------------------

TRtfImage::TRtfImage(TRtfImageFileType type, QByteArray bytes, int pixelWidth, int pixelHeight)
    : FType(type)
    , FBytes(std::move(bytes))
    , FPixelWidth(std::max(pixelWidth, 0))
    , FPixelHeight(std::max(pixelHeight, 0))
    , FWidth(FPixelWidth)
    , FHeight(FPixelHeight)
{
    // The size to show starts out as the pixel count taken as points, so a picture 100 pixels wide
    // is 100 pt wide until SetWidth or SetHeight changes it. The pixel size itself is kept apart
    // and does not change.
    BlockHead = QStringLiteral("{\\pard");
    BlockTail = QStringLiteral("}");
}

void TRtfImage::SetWidth(double value)
{
    // The height is scaled before the width is replaced, since it needs the old one: 200 by 100
    // set to a width of 50 becomes 50 by 25. A width of 0 gives no ratio, and the height is then
    // left alone.
    if (KeepAspectRatio && FWidth > 0)
        FHeight = FHeight * value / FWidth;
    FWidth = value;
}

void TRtfImage::SetHeight(double value)
{
    // With the ratio kept, SetWidth and SetHeight each undo the other's exact value, so the last
    // call decides: 50 by 25 set to a height of 50 becomes 100 by 50.
    if (KeepAspectRatio && FHeight > 0)
        FWidth = FWidth * value / FHeight;
    FHeight = value;
}

QString TRtfImage::Render()
{
    QString s = BlockHead;
    if (StartNewPage)
        s += QStringLiteral("\\pagebb");
    // Unlike in a paragraph, a margin of zero is written too; only negative ones count as unset.
    for (const auto& [dir, word] : MarginWords)
        if (Margins.Margins(dir) >= 0)
            s += QLatin1String(word) + Twip(Margins.Margins(dir));
    if (Alignment == TRtfAlign::alLeft || Alignment == TRtfAlign::alRight
        || Alignment == TRtfAlign::alCenter)
        s += AlignWord(Alignment);
    s += CRLF;
    // PNG and JPEG data goes into a \shppict group, whose leading \* lets readers that do not know
    // it skip the group. It needs a closing brace of its own, which is added further down under
    // the same condition.
    const bool shp = FType != TRtfImageFileType::itBmp;
    if (shp)
        s += QStringLiteral("{\\*\\shppict");
    s += QStringLiteral("{\\pict");
    switch (FType) {
    case TRtfImageFileType::itJpg:
        s += QStringLiteral("\\jpegblip");
        break;
    case TRtfImageFileType::itPng:
    case TRtfImageFileType::itGif:
        s += QStringLiteral("\\pngblip");
        break;
    case TRtfImageFileType::itBmp:
        // The bitmap's pixel size is stated here and stays the original one, while the goal sizes
        // below carry the size to show.
        s += QStringLiteral("\\picw%1\\pich%2\\dibitmap0").arg(FPixelWidth).arg(FPixelHeight);
        break;
    }
    if (FHeight > 0)
        s += QStringLiteral("\\pichgoal") + Twip(FHeight);
    if (FWidth > 0)
        s += QStringLiteral("\\picwgoal") + Twip(FWidth);
    s += CRLF;
    static const char hex[] = "0123456789ABCDEF";
    QString data;
    // Two digits for each byte, plus a line break of two characters for every 60 bytes, which is
    // one thirtieth of the byte count.
    data.reserve(FBytes.size() * 2 + FBytes.size() / 30 + 2);
    for (qsizetype i = 0; i < FBytes.size(); ++i) {
        // 60 bytes make a line of 120 digits. Line breaks within the data are ignored by readers.
        if (i > 0 && i % 60 == 0)
            data += CRLF;
        const auto b = static_cast<unsigned char>(FBytes[i]);
        data += QLatin1Char(hex[b >> 4]);
        data += QLatin1Char(hex[b & 15]);
    }
    s += data + CRLF;
    if (shp)
        s += u'}';
    s += u'}' + CRLF;
    if (StartNewPara)
        s += QStringLiteral("\\par");
    return s + BlockTail + CRLF;
}

// ---- lists -----------------------------------------------------------------------------------

TRtfParagraph& TRtfListItem::Paragraph()
{
    if (!FParagraph) {
        // RenderEntries writes the group and paragraph words around an item, so the paragraph has
        // no head or tail. The negative first line indent keeps it from writing \fi, which would
        // cancel the hanging indent of the list.
        FParagraph = std::make_unique<TRtfParagraph>(true, true);
        FParagraph->BlockHead.clear();
        FParagraph->BlockTail.clear();
        FParagraph->FirstLineindent = -1;
    }
    return *FParagraph;
}

QString TRtfListItem::Render()
{
    return Paragraph().Render();
}

TRtfListItems::TRtfListItems(TRtfDocument* document, TRtfListItems* parent, TRtfListType type)
    : FDocument(document)
    , FParent(parent)
{
    SetListType(type);
}

bool TRtfListItems::IsBullet(TRtfListType type)
{
    // Relies on the order of the enumeration, where ltDiamond is the last of the bullet kinds. A
    // new kind has to be placed on the right side of it.
    return int(type) <= int(TRtfListType::ltDiamond);
}

void TRtfListItems::SetListType(TRtfListType type)
{
    // This looks at the kind being left. The symbol font belonging to a bullet is dropped, whereas
    // a format on a numbered list survives a change to another numbered kind.
    if (IsBullet(FListType))
        FDefaultCharFormat.reset();
    FListType = type;
    // Without a document there is no font table to register the symbol font in, so a bullet list
    // then has no marker format of its own.
    if (!IsBullet(type) || !FDocument)
        return;
    QString font = QStringLiteral("Wingdings");
    if (type == TRtfListType::ltBullet)
        font = QStringLiteral("Symbol");
    else if (type == TRtfListType::ltCircle)
        font = QStringLiteral("Courier New");
    // The marker is a character code that shows the intended sign only in this font, so the font
    // here and the code in Marker belong together.
    FDefaultCharFormat = std::make_unique<TRtfCharFormat>(-1, -1, 0);
    FDefaultCharFormat->Font = FDocument->CreateFont(font);
    FDefaultCharFormat->FontSize = 10;
}

TRtfListItem& TRtfListItems::AddItem()
{
    FEntries.push_back(std::make_unique<TRtfListItem>());
    return *FEntries.back();
}

TRtfListItems& TRtfListItems::AddList(TRtfListType type)
{
    // The nested list stands among the items in order and knows its parent, from which it takes
    // indents and, where needed, the marker format.
    FEntries.push_back(std::make_unique<TRtfListItems>(FDocument, this, type));
    return static_cast<TRtfListItems&>(*FEntries.back());
}

double TRtfListItems::GetTotalTextIndent() const
{
    double total = 0;
    // Indents add up over the levels: 18 pt in the outer list and 18 in the nested one put the
    // text at 36 pt.
    for (const TRtfListItems* list = this; list; list = list->FParent)
        total += list->Textindent;
    return total;
}

TRtfParagraph& TRtfListItems::Paragraph()
{
    throw ERtfError(QStringLiteral("No Paragraph in list"));
}

QString TRtfListItems::NumberText(TRtfListType type, int n)
{
    switch (type) {
    case TRtfListType::ltAlphaUpper:
    case TRtfListType::ltAlphaLower: {
        QString letters;
        // Letters count without a zero, hence the v - 1: 26 gives Z, 27 gives AA and 52 gives AZ.
        // A number below 1 yields no letters.
        for (int v = n; v > 0; v = (v - 1) / 26)
            letters.prepend(QChar(u'A' + (v - 1) % 26));
        return type == TRtfListType::ltAlphaLower ? letters.toLower() : letters;
    }
    case TRtfListType::ltRomanUpper:
    case TRtfListType::ltRomanLower: {
        static const std::array<std::pair<int, const char*>, 13> numerals { {
            { 1000, "M" },
            { 900, "CM" },
            { 500, "D" },
            { 400, "CD" },
            { 100, "C" },
            { 90, "XC" },
            { 50, "L" },
            { 40, "XL" },
            { 10, "X" },
            { 9, "IX" },
            { 5, "V" },
            { 4, "IV" },
            { 1, "I" },
        } };
        QString roman;
        int v = n;
        // Takes the largest value that still fits, again and again, with the subtractive pairs
        // listed as values of their own: 1994 becomes M, CM, XC, IV. A number below 1 yields an
        // empty text.
        for (const auto& [value, text] : numerals)
            while (v >= value) {
                roman += QLatin1String(text);
                v -= value;
            }
        return type == TRtfListType::ltRomanLower ? roman.toLower() : roman;
    }
    default:
        return Num(n);
    }
}

QString TRtfListItems::Marker(int n) const
{
    switch (FListType) {
    case TRtfListType::ltBullet:
        return QStringLiteral("\\'B7");
    case TRtfListType::ltArrow:
        return QStringLiteral("\\'d8");
    case TRtfListType::ltCircle:
        return QStringLiteral(" o");
    case TRtfListType::ltSquare:
        return QStringLiteral(" v");
    case TRtfListType::ltDiamond:
        return QStringLiteral("\\'a7");
    default:
        // Prefix and suffix may hold any character, so the assembled number is encoded. The bullet
        // codes above are markup already and must not be encoded again.
        return TRtfUtility::unicodeEncode(Prefix + NumberText(FListType, n) + Suffix);
    }
}

QString TRtfListItems::RenderEntries()
{
    QString s;
    int n = StartNumber;
    TRtfCharFormat* docFormat = FDocument ? FDocument->ExistingDefaultCharFormat() : nullptr;
    for (const auto& entry : FEntries) {
        if (auto* nested = dynamic_cast<TRtfListItems*>(entry.get())) {
            // A nested numbered list gets a prefix built from this level and the same suffix,
            // overwriting what it had. A nested bullet list shows no number and keeps its own.
            if (!IsBullet(nested->FListType)) {
                nested->Prefix = Prefix + NumberText(FListType, n) + NumberSeparator;
                nested->Suffix = Suffix;
            }
            s += nested->RenderEntries();
            continue;
        }
        // The marker format is looked for in the list itself, then, for a numbered list, in its
        // parent, and at last in the document. Font and size fall back one by one after that, to
        // font 0 and 12 pt.
        const TRtfCharFormat* format = FDefaultCharFormat.get();
        if (!format && !IsBullet(FListType) && FParent)
            format = FParent->FDefaultCharFormat.get();
        if (!format)
            format = docFormat;
        int font = 0;
        if (format && format->Font >= 0)
            font = format->Font;
        else if (docFormat && docFormat->Font >= 0)
            font = docFormat->Font;
        int size = 12;
        if (format && format->FontSize >= 1)
            size = format->FontSize;
        else if (docFormat && docFormat->FontSize >= 1)
            size = docFormat->FontSize;
        // The left indent moves the whole item to the text position, and the negative first line
        // indent pulls the marker back from there by ListIndent.
        s += QStringLiteral("\\nowidctlpar\\fi-%1\\li%2")
                 .arg(TRtfUtility::pt2Twip(ListIndent))
                 .arg(TRtfUtility::pt2Twip(GetTotalTextIndent()))
            + CRLF;
        // Numbers are written as bullet text as well, with the finished marker as a literal. The
        // reader therefore does no counting of its own, and the numbering is exactly what Marker
        // returns.
        s += QStringLiteral("{\\*\\pn\\pnlvlblt\\pnf%1\\pnfs%2")
                 .arg(font)
                 .arg(TRtfUtility::pt2HalfPt(size));
        if (format && format->FGColor >= 0)
            s += QStringLiteral("\\pncf") + Num(format->FGColor);
        s += QStringLiteral("\\pnindent0{\\pntxtb %1}}").arg(Marker(n));
        ++n;
        s += entry->Render();
        // Ends the item and opens the group for the next one, so one group is still open after the
        // last item. The caller's opening and closing markup relies on this.
        s += QStringLiteral("\\par}{\\pard") + CRLF;
    }
    return s;
}

QString TRtfListItems::Render()
{
    return RenderEntries();
}

TRtfList::TRtfList(TRtfDocument* document, TRtfListType type)
    : TRtfListItems(document, nullptr, type)
{ }

QString TRtfList::Render()
{
    // The opening group serves the first item, and the closing one ends the group that
    // RenderEntries left open after the last.
    return QStringLiteral("{\\pard") + RenderEntries() + QStringLiteral("\\par}");
}

// ---- the document ----------------------------------------------------------------------------

TRtfDocument::TRtfDocument(TRtfPaperSize paperSize, TRtfPaperOrientation orientation, int lcid)
    : TRtfBlocklist(this, TRtfPermissions {})
    , FPaperSize(paperSize)
    , FOrientation(orientation)
    , FLcid(lcid)
{
    using namespace TRtfDefaultValue;
    // The arguments run top, right, bottom, left: portrait gets the small margin above and below
    // and the large one at the sides, and landscape the reverse.
    if (orientation == TRtfPaperOrientation::poPortrait)
        FMargins = TRtfMargins(MarginSmall, MarginLarge, MarginSmall, MarginLarge);
    else
        FMargins = TRtfMargins(MarginLarge, MarginSmall, MarginLarge, MarginSmall);
    // Entry 0 of both tables is reserved: the default font, which \deff0 refers to, and the
    // automatic colour. They must be in place before anything else is registered.
    FFonts.push_back(QString::fromLatin1(TRtfDefaultValue::Font));
    FColors.emplace_back();
}

TRtfDocument::~TRtfDocument() = default;

int TRtfDocument::CreateFont(const QString& fontName)
{
    // Font names are compared without regard to case, so "Arial" and "ARIAL" share one entry.
    // Entries are only appended, which keeps indexes handed out earlier valid.
    for (size_t i = 0; i < FFonts.size(); ++i)
        if (FFonts[i].compare(fontName, Qt::CaseInsensitive) == 0)
            return int(i);
    FFonts.push_back(fontName);
    return int(FFonts.size() - 1);
}

void TRtfDocument::SetDefaultFont(const QString& fontName)
{
    // Replaces the name and keeps the index, so formats that already refer to font 0 change to the
    // new font as well.
    FFonts[0] = fontName;
}

int TRtfDocument::CreateColor(TColor color)
{
    return CreateColor(TRtfColor::FromColor(color));
}

int TRtfDocument::CreateColor(const TRtfColor& color)
{
    // The search starts at 1, because entry 0 is written without a value and means automatic. A
    // colour equal to it, such as an explicit black, gets an entry of its own, and the result is
    // at least 1, which FormatWords needs in order to write it.
    for (size_t i = 1; i < FColors.size(); ++i)
        if (FColors[i] == color)
            return int(i);
    FColors.push_back(color);
    return int(FColors.size() - 1);
}

TRtfTable& TRtfDocument::AddTable(int rowCount, int colCount, double fontSize)
{
    // The table fills the space between the side margins as they are now; margins changed later do
    // not resize it. A4 in portrait is 595.3 pt wide, so side margins of 50 pt each would leave
    // 495.3 pt.
    const double width = TRtfUtility::paperWidthInPt(FPaperSize, FOrientation)
        - FMargins.Margins(TRtfDirection::drLeft) - FMargins.Margins(TRtfDirection::drRight);
    return TRtfBlocklist::AddTable(rowCount, colCount, fontSize, width);
}

TRtfHeaderFooter& TRtfDocument::Header()
{
    // Created on first use, and Render writes a header as soon as the object exists, even if it
    // was never given a block.
    if (!FHeader)
        FHeader = std::make_unique<TRtfHeaderFooter>(this, TRtfHeaderFooterType::hfHeader);
    return *FHeader;
}

TRtfHeaderFooter& TRtfDocument::Footer()
{
    if (!FFooter)
        FFooter = std::make_unique<TRtfHeaderFooter>(this, TRtfHeaderFooterType::hfFooter);
    return *FFooter;
}

namespace {

// A font name as one entry of the font table: its control characters are written as their
// codes (a \tab or \line would be no part of the name and run into its next letters).
QString FontTableName(const QString& name)
{
    QString result;
    for (const QChar ch : name) {
        if (ch.unicode() < 32)
            result += QStringLiteral("\\'")
                + QStringLiteral("%1").arg(int(ch.unicode()), 2, 16, QLatin1Char('0')).toUpper();
        else
            result += TRtfUtility::unicodeEncode(QString(ch));
    }
    return result;
}

} // namespace

QString TRtfDocument::Render()
{
    QString s = QStringLiteral("{\\rtf1\\ansi\\deff0") + CRLF;
    s += QStringLiteral("{\\fonttbl") + CRLF;
    for (size_t i = 0; i < FFonts.size(); ++i)
        s += QStringLiteral("{\\f%1 %2;}").arg(i).arg(FontTableName(FFonts[i])) + CRLF;
    s += u'}' + CRLF + CRLF;
    // The lone semicolon is entry 0, the automatic colour. The loop starts at 1 so that the
    // position in the table matches the indexes handed out by CreateColor.
    s += QStringLiteral("{\\colortbl") + CRLF + u';' + CRLF;
    for (size_t i = 1; i < FColors.size(); ++i)
        s += QStringLiteral("\\red%1\\green%2\\blue%3;")
                 .arg(FColors[i].Red())
                 .arg(FColors[i].Green())
                 .arg(FColors[i].Blue())
            + CRLF;
    s += u'}' + CRLF + CRLF;
    s += QStringLiteral("\\deflang") + Num(FLcid) + QStringLiteral("\\plain\\fs")
        + Num(TRtfUtility::pt2HalfPt(TRtfDefaultValue::FontSize))
        + QStringLiteral("\\widowctrl\\hyphauto\\ftnbj") + CRLF;
    // Width and height are already exchanged for landscape here; the \landscape word below is
    // written in addition and swaps nothing.
    s += QStringLiteral("\\paperw") + Num(TRtfUtility::paperWidthInTwip(FPaperSize, FOrientation))
        + QStringLiteral("\\paperh") + Num(TRtfUtility::paperHeightInTwip(FPaperSize, FOrientation))
        + CRLF;
    s += QStringLiteral("\\margt") + Twip(FMargins.Margins(TRtfDirection::drTop)) + CRLF;
    s += QStringLiteral("\\margr") + Twip(FMargins.Margins(TRtfDirection::drRight)) + CRLF;
    s += QStringLiteral("\\margb") + Twip(FMargins.Margins(TRtfDirection::drBottom)) + CRLF;
    s += QStringLiteral("\\margl") + Twip(FMargins.Margins(TRtfDirection::drLeft)) + CRLF;
    if (FOrientation == TRtfPaperOrientation::poLandscape)
        s += QStringLiteral("\\landscape") + CRLF;
    if (FHeader)
        s += FHeader->Render();
    if (FFooter)
        s += FFooter->Render();
    s += CRLF;
    // The brace closes the group opened by \rtf1 at the top.
    s += TRtfBlocklist::Render() + CRLF + u'}' + CRLF;
    return s;
}

QByteArray TRtfDocument::ToBytes()
{
    // Encoded text is ASCII by now and passes unchanged. Parts written without encoding, such as
    // link targets and bookmark names, are converted to code page 1252 here, one byte per UTF-16
    // unit.
    const QString text = Render();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    const QChar* in = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = UnicodeToCp1252(in[i].unicode());
    return bytes;
}

// ---- footnotes and sections -------------------------------------------------------------------

TRtfFootNote::TRtfFootNote(TRtfDocument* document, int position)
    : TRtfBlocklist(document, TRtfPermissions())
    , FPosition(position)
{ }

QString TRtfFootNote::Render()
{
    // The last block is changed below, so an empty footnote cannot be rendered and throws.
    if (FBlocks.empty())
        throw ERtfError(QStringLiteral("List index out of bounds (0)"));
    // The footnote group closes where its last block would.
    FBlocks.back()->BlockTail = QStringLiteral("}");
    // \chftn stands twice, once as the raised mark in the running text and once at the start of
    // the note. The reader numbers both, so no number is kept here.
    return QStringLiteral("{\\super\\chftn}") + CRLF + QStringLiteral("{\\footnote\\plain\\chftn")
        + CRLF + TRtfBlocklist::Render() + u'}' + CRLF;
}

TRtfSectionFooter::TRtfSectionFooter(TRtfDocument* document)
    : TRtfBlocklist(document,
        TRtfPermissions { .Paragraph = true,
            .Footnote = true,
            .ControlWord = true,
            .Image = true,
            .Table = true,
            .SpecialInsert = true,
            .List = false })
{ }

QString TRtfSectionFooter::Render()
{
    return QStringLiteral("{\\footerr \\ltrpar \\pard\\plain") + CRLF + QStringLiteral("\\par ")
        + CRLF + TRtfBlocklist::Render() + QStringLiteral("\\par") + CRLF + u'}' + CRLF;
}

TRtfSection::TRtfSection(TRtfSectionStartsEnd type, TRtfDocument* document)
    : StartEnd(type)
    , FDocument(document)
{ }

TRtfSection::~TRtfSection() = default;

TRtfSectionFooter& TRtfSection::SectionFooter()
{
    // Created on first use, and its existence alone makes Render write a footer for the section.
    if (!FSectionFooter)
        FSectionFooter = std::make_unique<TRtfSectionFooter>(FDocument);
    return *FSectionFooter;
}

TRtfCharFormat* TRtfSection::DefaultCharFormat()
{
    // A list that has a default format asks its blocks for theirs while rendering, so a section
    // can stand only in a list without one.
    throw ERtfError(QStringLiteral("DefaultCharFormat is not supported for sections."));
}

QString TRtfSection::Render()
{
    // A section is two separate blocks: the start opens two groups and the end closes them, with
    // the content added to the list between them. A start without its end leaves the braces of the
    // file unbalanced.
    if (StartEnd == TRtfSectionStartsEnd::sseEnd)
        return QStringLiteral("\\sect }}") + CRLF;
    QString s = QStringLiteral("{{\\sectd\\ltrsect\\footery") + Num(FooterPosition)
        + QStringLiteral("\\sectdefaultcl\\sftnbj") + AlignWord(Alignment) + u' ' + CRLF;
    if (PageOrientation == TRtfPaperOrientation::poLandscape)
        s += QStringLiteral("\\lndscpsxn ");
    // Page width and height are written as they stand, with no conversion from points, so they
    // have to be given in twips. The same holds for the footer position above, while the margins
    // below are in points.
    s += QStringLiteral("\\pgwsxn") + Num(PageWidth) + QStringLiteral("\\pghsxn") + Num(PageHeight)
        + u' ';
    // Section margins are written only when they differ from the document's, which otherwise go on
    // applying.
    if (FDocument && !Margins.Equals(FDocument->Margins()))
        s += QStringLiteral("\\marglsxn") + Twip(Margins.Margins(TRtfDirection::drLeft))
            + QStringLiteral("\\margrsxn") + Twip(Margins.Margins(TRtfDirection::drRight))
            + QStringLiteral("\\margtsxn") + Twip(Margins.Margins(TRtfDirection::drTop))
            + QStringLiteral("\\margbsxn") + Twip(Margins.Margins(TRtfDirection::drBottom)) + u' ';
    if (FSectionFooter)
        s += FSectionFooter->Render() + CRLF;
    return s;
}
