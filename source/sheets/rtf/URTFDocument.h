#pragma once

// An RTF document built as a tree of objects and written as RTF text: the document with its
// paper, margins, font and colour tables, header and footer; paragraphs with character
// formats; tables with merged cells, borders and shading; embedded pictures; bulleted and
// numbered lists; field words inside paragraphs.
//
// Lengths in the model are points; the text holds twips (points x 20, truncated) and
// half-points (points x 2, truncated). Every line of the text ends with CR LF. The text is
// pure ASCII: characters from 128 on are written as \'XX (up to 255) or \uN* escapes.
//
// Objects returned by the Add... operations belong to their container. Rendering creates
// missing default character formats, fills their unset parts from the enclosing list and, in
// tables, rewrites the heads of the cells' blocks; it raises ERtfError with a fixed English
// text for every misuse and never writes a partial text.

#include "platform/base/UException.h"
#include "platform/graphics/Color32.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct TFontData;
class TRtfDocument;
class TRtfParagraph;
class TRtfTable;
class TRtfImage;
class TRtfList;
class TRtfListItems;

class ERtfError : public Exception
{
public:
    using Exception::Exception;
};

enum class TRtfPaperSize
{
    psA5,
    psA4,
    psA3,
    psLetter,
    psLegal
};

enum class TRtfPaperOrientation
{
    poPortrait,
    poLandscape
};

enum class TRtfAlign
{
    alNone,
    alLeft,
    alRight,
    alCenter,
    alFullyJustified,
    alDistributed
};

enum class TRtfAlignVertical
{
    avTop,
    avMiddle,
    avBottom
};

enum class TRtfTwoInOneStyle
{
    toNotEnabled,
    toNone,
    toParentheses,
    toSquareBrackets,
    toAngledBrackets,
    toBraces
};

enum class TRtfDirection
{
    drTop,
    drRight,
    drBottom,
    drLeft
};

enum class TRtfFontStyleFlag
{
    fsBold,
    fsItalic,
    fsUnderline,
    fsSuper,
    fsSub,
    fsScaps,
    fsStrike
};

enum class TRtfBorderStyle
{
    bsNone,
    bsSingle,
    bsDotted,
    bsDashed,
    bsDouble
};

enum class TRtfImageFileType
{
    itJpg,
    itGif,
    itPng,
    itBmp
};

enum class TRtfListType
{
    ltBullet,
    ltArrow,
    ltCircle,
    ltSquare,
    ltDiamond,
    ltAlphaUpper,
    ltAlphaLower,
    ltRomanUpper,
    ltRomanLower,
    ltArabicNum
};

enum class TRtfFieldType
{
    ftNone,
    ftPage,
    ftNumPages,
    ftDate,
    ftTime
};

// The module's defaults (points and the font name).
namespace TRtfDefaultValue {
inline constexpr int FontSize = 12;
inline constexpr const char* Font = "Times New Roman";
inline constexpr double MarginLarge = 50;
inline constexpr double MarginSmall = 50;
} // namespace TRtfDefaultValue

// Units, paper and text encoding.
struct TRtfUtility
{
    // 0 for a value that is not a number.
    [[nodiscard]] static int pt2Twip(double pt);
    // Within the font sizes Word holds (WordFontHalfPoints).
    [[nodiscard]] static int pt2HalfPt(double pt);
    // Twips, as listed (Letter and Legal are listed landscape).
    [[nodiscard]] static std::array<int, 2> paperDimensions(TRtfPaperSize size);
    [[nodiscard]] static int paperWidthInTwip(TRtfPaperSize size, TRtfPaperOrientation o);
    [[nodiscard]] static int paperHeightInTwip(TRtfPaperSize size, TRtfPaperOrientation o);
    [[nodiscard]] static double paperWidthInPt(TRtfPaperSize size, TRtfPaperOrientation o);
    [[nodiscard]] static double paperHeightInPt(TRtfPaperSize size, TRtfPaperOrientation o);
    // Plain text as RTF: braces, backslash, controls and characters beyond ASCII escaped; LF
    // becomes \line, CR is dropped, TAB becomes \tab.
    [[nodiscard]] static QString unicodeEncode(const QString& text);
};

class TRtfMargins
{
public:
    TRtfMargins() = default;
    TRtfMargins(double top, double right, double bottom, double left);

    [[nodiscard]] double Margins(TRtfDirection d) const { return FValues[int(d)]; }
    void SetMargins(TRtfDirection d, double value) { FValues[int(d)] = value; }
    [[nodiscard]] bool Equals(const TRtfMargins& other) const;

private:
    std::array<double, 4> FValues {};
};

class TRtfFontStyle
{
public:
    void AddStyle(TRtfFontStyleFlag flag);
    void RemoveStyle(TRtfFontStyleFlag flag);
    [[nodiscard]] bool InAdd(TRtfFontStyleFlag flag) const { return FAdd & Bit(flag); }
    [[nodiscard]] bool InRemove(TRtfFontStyleFlag flag) const { return FRemove & Bit(flag); }
    [[nodiscard]] bool IsEmpty() const { return FAdd == 0 && FRemove == 0; }

private:
    [[nodiscard]] static unsigned Bit(TRtfFontStyleFlag flag) { return 1u << unsigned(flag); }
    unsigned FAdd = 0;
    unsigned FRemove = 0;
};

// One colour as 24 bits, red in the high byte.
class TRtfColor
{
public:
    TRtfColor() = default; // black
    TRtfColor(int red, int green, int blue);
    // Exactly six hexadecimal digits, red first; anything else gives black.
    [[nodiscard]] static TRtfColor FromHex(const QString& hex);
    // A stored colour value; system colours are resolved.
    [[nodiscard]] static TRtfColor FromColor(TColor color);

    [[nodiscard]] int Red() const { return int(FValue >> 16) & 0xFF; }
    [[nodiscard]] int Green() const { return int(FValue >> 8) & 0xFF; }
    [[nodiscard]] int Blue() const { return int(FValue) & 0xFF; }
    [[nodiscard]] std::uint32_t Value() const { return FValue; }
    friend bool operator==(const TRtfColor&, const TRtfColor&) = default;

private:
    std::uint32_t FValue = 0;
};

class TRtfCharFormat
{
public:
    // Both -1: the whole text. Otherwise 0 <= begin <= end < textLength (characters counted
    // from 0, end included).
    TRtfCharFormat(int scopeBegin, int scopeEnd, int textLength);

    int ScopeBegin = -1;
    int ScopeEnd = -1;
    int Font = -1;
    int AnsiFont = -1;
    int FontSize = -1;
    TRtfFontStyle FontStyle;
    int BGColor = -1;
    int FGColor = -1;
    TRtfTwoInOneStyle TwoInOneStyle = TRtfTwoInOneStyle::toNotEnabled;
    QString Bookmark;
    QString LocalHyperlink;
    QString LocalHyperlinkTip;

    // Font name, colour, size and bold/italic/underline/strike-out of a stored font; the name
    // and the colour are entered into the document's tables.
    void SetFont(TRtfDocument& document, const TFontData& font);
    [[nodiscard]] QString GetOpeningMarkup() const;
    [[nodiscard]] QString GetClosingMarkup() const;
    // Takes other's scope, and its font, sizes, colours and style where this one has none.
    void FillUnsetFrom(const TRtfCharFormat& other);

private:
    // The control words of the font, size, colours and styles, ended by a blank; empty when
    // there are none.
    [[nodiscard]] QString FormatWords() const;
};

class TRtfRenderable
{
public:
    TRtfRenderable() = default;
    virtual ~TRtfRenderable() = default;
    TRtfRenderable(const TRtfRenderable&) = delete;
    TRtfRenderable& operator=(const TRtfRenderable&) = delete;
    [[nodiscard]] virtual QString Render() = 0;
};

class TRtfBlock : public TRtfRenderable
{
public:
    TRtfAlign Alignment = TRtfAlign::alNone;
    TRtfMargins Margins;
    QString BlockHead;
    QString BlockTail;
    bool StartNewPage = false;

    // The block's default format; paragraphs and tables create it on first access, other
    // blocks return nullptr unless one was set.
    [[nodiscard]] virtual TRtfCharFormat* DefaultCharFormat() { return FDefaultCharFormat.get(); }
    // The format when it exists, without creating it.
    [[nodiscard]] TRtfCharFormat* ExistingDefaultCharFormat() const
    {
        return FDefaultCharFormat.get();
    }

protected:
    std::unique_ptr<TRtfCharFormat> FDefaultCharFormat;
};

// What a block list accepts.
struct TRtfPermissions
{
    bool Paragraph = true;
    bool Footnote = true;
    bool ControlWord = true;
    bool Image = true;
    bool Table = true;
    bool SpecialInsert = true;
    bool List = true;
};

class TRtfSpecialInsert : public TRtfBlock
{
public:
    TRtfSpecialInsert();
    [[nodiscard]] virtual QString Content() const { return {}; }
    [[nodiscard]] QString Render() override;
};

class TRtfSection;
enum class TRtfSectionStartsEnd
{
    sseStart,
    sseEnd
};

class TRtfBlocklist : public TRtfRenderable
{
public:
    TRtfBlocklist(TRtfDocument* document, const TRtfPermissions& permissions);
    ~TRtfBlocklist() override;

    TRtfParagraph& AddParagraph();
    // A picture file (".bmp", ".png", ".jpg", ".jpeg"; ".gif" is turned into PNG).
    TRtfImage& AddImage(const QString& fileName);
    // Picture bytes recognised by their first bytes.
    TRtfImage& AddImageData(const QByteArray& bytes);
    TRtfTable& AddTable(int rowCount, int colCount, double fontSize, double horizontalWidth);
    TRtfList& AddList(TRtfListType type);
    // nullptr is ignored.
    void AddSpecialInsert(std::unique_ptr<TRtfSpecialInsert> insert);
    // The start or the end of a section; sections need no permission.
    TRtfSection& AddSection(TRtfSectionStartsEnd type);

    // Created on first access, for the whole text.
    [[nodiscard]] TRtfCharFormat& DefaultCharFormat();
    [[nodiscard]] TRtfCharFormat* ExistingDefaultCharFormat() const
    {
        return FDefaultCharFormat.get();
    }
    [[nodiscard]] const std::vector<std::unique_ptr<TRtfBlock>>& Blocks() const { return FBlocks; }
    [[nodiscard]] TRtfDocument* Document() const { return FDocument; }
    [[nodiscard]] const TRtfPermissions& Permissions() const { return FPermissions; }

    [[nodiscard]] QString Render() override;

protected:
    // Each block's text with a line break; fillOnlyExisting fills a block's format only when
    // the block already has one.
    [[nodiscard]] QString RenderBlocks(bool fillOnlyExisting);
    TRtfBlock& Append(std::unique_ptr<TRtfBlock> block);

    TRtfDocument* FDocument;
    TRtfPermissions FPermissions;
    std::vector<std::unique_ptr<TRtfBlock>> FBlocks;
    std::unique_ptr<TRtfCharFormat> FDefaultCharFormat;

    friend class TRtfTableCell;
    friend class TRtfTable;
};

enum class TRtfHeaderFooterType
{
    hfHeader,
    hfFooter
};

class TRtfHeaderFooter : public TRtfBlocklist
{
public:
    TRtfHeaderFooter(TRtfDocument* document, TRtfHeaderFooterType type);
    [[nodiscard]] QString Render() override;

private:
    TRtfHeaderFooterType FType;
};

// A page-number, date or time field inside a paragraph.
struct TRtfFieldControlWord
{
    int Position = 0;
    TRtfFieldType Type = TRtfFieldType::ftNone;
    [[nodiscard]] QString Render() const;
};

class TRtfFootNote;

class TRtfParagraph : public TRtfBlock
{
public:
    // The document is needed for footnotes (their blocks use its tables).
    TRtfParagraph(bool allowFootnote, bool allowControlWord, TRtfDocument* document = nullptr);
    ~TRtfParagraph() override;

    void SetText(const QString& text) { FText = text; }
    [[nodiscard]] const QString& Text() const { return FText; }
    double LineSpacing = -1;
    double FirstLineindent = 0;

    // A format for characters begin..end (counted from 0).
    TRtfCharFormat& AddCharFormat(int scopeBegin, int scopeEnd);
    // A format for the whole text.
    TRtfCharFormat& AddCharFormat();
    // A field after `position` characters; one already at that position is replaced.
    void AddControlWord(int position, TRtfFieldType type);
    // A footnote whose mark follows character `position` (1 to the text's length now).
    TRtfFootNote& AddFootnote(int position);

    [[nodiscard]] TRtfCharFormat* DefaultCharFormat() override;
    [[nodiscard]] QString Render() override;
    // The text with the character formats and fields, without the paragraph's words.
    [[nodiscard]] QString TokensToText() const;

private:
    QString FText;
    bool FAllowFootnote;
    bool FAllowControlWord;
    TRtfDocument* FDocument;
    std::vector<std::unique_ptr<TRtfCharFormat>> FCharFormats;
    std::vector<TRtfFieldControlWord> FControlWords;
    std::vector<std::unique_ptr<TRtfFootNote>> FFootnotes;
};

// A footnote: its mark in the paragraph, its text at the foot of the page. Holds any block.
class TRtfFootNote : public TRtfBlocklist
{
public:
    TRtfFootNote(TRtfDocument* document, int position);
    [[nodiscard]] int Position() const { return FPosition; }
    // Raises ERtfError when it holds no block.
    [[nodiscard]] QString Render() override;

private:
    int FPosition;
};

// The footer of one section: paragraphs, special inserts, tables, images, fields and
// footnotes, no lists.
class TRtfSectionFooter : public TRtfBlocklist
{
public:
    explicit TRtfSectionFooter(TRtfDocument* document);
    [[nodiscard]] QString Render() override;
};

// The start of a section with its own page set-up and footer, or its end.
class TRtfSection : public TRtfBlock
{
public:
    TRtfSection(TRtfSectionStartsEnd type, TRtfDocument* document);
    ~TRtfSection() override;

    TRtfSectionStartsEnd StartEnd;
    TRtfPaperOrientation PageOrientation = TRtfPaperOrientation::poPortrait;
    int FooterPosition = 720; // twips from the page bottom
    int PageWidth = 0; // twips
    int PageHeight = 0; // twips

    // Created on first access.
    [[nodiscard]] TRtfSectionFooter& SectionFooter();
    // Sections carry no character format: raises ERtfError.
    [[nodiscard]] TRtfCharFormat* DefaultCharFormat() override;
    [[nodiscard]] QString Render() override;

private:
    TRtfDocument* FDocument;
    std::unique_ptr<TRtfSectionFooter> FSectionFooter;
};

struct TRtfBorder
{
    TRtfBorderStyle Style = TRtfBorderStyle::bsNone;
    double Width = 0.5;
    int ColorIndex = 0;
    [[nodiscard]] bool Equals(const TRtfBorder& other) const;
};

struct TRtfCellMergeInfo
{
    int RowSpan = 1;
    int ColSpan = 1;
    int RowOffset = 0;
    int ColOffset = 0;
    class TRtfTableCell* Representative = nullptr;
};

class TRtfTableCell : public TRtfBlocklist
{
public:
    TRtfTableCell(TRtfDocument* document, TRtfTable* table, int row, int col, double width);

    double Width;
    TRtfAlign HAlign = TRtfAlign::alNone;
    TRtfAlignVertical VAlign = TRtfAlignVertical::avTop;
    std::array<TRtfBorder, 4> Borders;
    int BackgroundColorIndex = -1;
    double OuterLeftBorderClearance = 0;

    [[nodiscard]] TRtfBorder& Border(TRtfDirection d) { return Borders[int(d)]; }
    [[nodiscard]] bool IsMerged() const { return FMergeInfo != nullptr; }
    [[nodiscard]] const TRtfCellMergeInfo* MergeInfo() const { return FMergeInfo.get(); }
    [[nodiscard]] int RowIndex() const { return FRowIndex; }
    [[nodiscard]] int ColIndex() const { return FColIndex; }
    [[nodiscard]] TRtfTable* ParentTable() const { return FTable; }
    void SetBorderColor(int colorIndex);

    [[nodiscard]] QString Render() override;

private:
    TRtfTable* FTable;
    int FRowIndex;
    int FColIndex;
    std::unique_ptr<TRtfCellMergeInfo> FMergeInfo;
    friend class TRtfTable;
};

class TRtfTable : public TRtfBlock
{
public:
    TRtfTable(TRtfDocument* document, int rowCount, int colCount, double horizontalWidth,
        double fontSize);
    ~TRtfTable() override;

    [[nodiscard]] int RowCount() const { return FRowCount; }
    [[nodiscard]] int ColCount() const { return FColCount; }
    // The cell, or for a merged cell its area's top-left cell.
    [[nodiscard]] TRtfTableCell& GetCell(int row, int col);
    // nullptr outside the rows.
    [[nodiscard]] TRtfMargins* GetCellPadding(int row);

    void SetColWidth(int col, double width);
    void SetRowHeight(int row, double height);
    void SetRowKeepInSamePage(int row, bool allow);
    void SetOuterBorder(TRtfBorderStyle style, int colorIndex, double width);
    void SetInnerBorder(TRtfBorderStyle style, int colorIndex, double width);
    void SetHeaderBorderColors(int colorOuter, int colorInner);
    // Returns the representative (the area's top-left cell).
    TRtfTableCell& Merge(int topRow, int leftCol, int rowSpan, int colSpan);

    int TitleRowCount = 0;
    int HeaderBackgroundColour = -1;
    int RowBackgroundColour = -1;
    int RowAltBackgroundColour = -1;

    [[nodiscard]] TRtfCharFormat* DefaultCharFormat() override;
    [[nodiscard]] QString Render() override;

private:
    [[nodiscard]] TRtfTableCell& Cell(int row, int col) { return *FCells[row * FColCount + col]; }
    void CheckRow(int row) const;
    void CheckCol(int col) const;
    void ResolveMergedBorders();

    int FRowCount;
    int FColCount;
    double FFontSize;
    std::vector<std::unique_ptr<TRtfTableCell>> FCells;
    std::vector<TRtfTableCell*> FRepresentatives;
    std::vector<double> FRowHeights;
    std::vector<bool> FRowKeep;
    std::vector<TRtfMargins> FRowPadding;
};

class TRtfImage : public TRtfBlock
{
public:
    // Picture bytes of a known kind; the pixel size is read from them.
    TRtfImage(TRtfImageFileType type, QByteArray bytes, int pixelWidth, int pixelHeight);

    [[nodiscard]] TRtfImageFileType Type() const { return FType; }
    [[nodiscard]] const QByteArray& Bytes() const { return FBytes; }
    [[nodiscard]] double Width() const { return FWidth; }
    [[nodiscard]] double Height() const { return FHeight; }
    // With KeepAspectRatio and a width above 0 the other side is scaled along first.
    void SetWidth(double value);
    void SetHeight(double value);
    bool KeepAspectRatio = true;
    bool StartNewPara = false;

    [[nodiscard]] QString Render() override;

private:
    TRtfImageFileType FType;
    QByteArray FBytes;
    int FPixelWidth;
    int FPixelHeight;
    double FWidth;
    double FHeight;
};

// One entry of a list: a paragraph without head and tail.
class TRtfListItem : public TRtfBlock
{
public:
    [[nodiscard]] virtual TRtfParagraph& Paragraph();
    [[nodiscard]] QString Render() override;

private:
    std::unique_ptr<TRtfParagraph> FParagraph;
};

class TRtfListItems : public TRtfListItem
{
public:
    TRtfListItems(TRtfDocument* document, TRtfListItems* parent, TRtfListType type);

    double Textindent = 40;
    double ListIndent = 40;
    QString NumberSeparator = QStringLiteral(".");
    QString Prefix;
    QString Suffix;
    int StartNumber = 1;

    TRtfListItem& AddItem();
    TRtfListItems& AddList(TRtfListType type);
    [[nodiscard]] double GetTotalTextIndent() const;
    [[nodiscard]] TRtfListType ListType() const { return FListType; }
    void SetListType(TRtfListType type);
    // Raises "No Paragraph in list".
    [[nodiscard]] TRtfParagraph& Paragraph() override;
    // The marker text of entry number n.
    [[nodiscard]] QString Marker(int n) const;
    // The entries' text.
    [[nodiscard]] QString RenderEntries();
    [[nodiscard]] QString Render() override;

    // Number text of n for the numbered types (letters, Roman numerals or digits).
    [[nodiscard]] static QString NumberText(TRtfListType type, int n);

private:
    [[nodiscard]] static bool IsBullet(TRtfListType type);
    TRtfDocument* FDocument;
    TRtfListItems* FParent;
    TRtfListType FListType = TRtfListType::ltBullet;
    std::vector<std::unique_ptr<TRtfListItem>> FEntries;
};

class TRtfList : public TRtfListItems
{
public:
    TRtfList(TRtfDocument* document, TRtfListType type);
    [[nodiscard]] QString Render() override;
};

class TRtfDocument : public TRtfBlocklist
{
public:
    TRtfDocument(TRtfPaperSize paperSize, TRtfPaperOrientation orientation, int lcid);
    ~TRtfDocument() override;

    [[nodiscard]] TRtfPaperSize PaperSize() const { return FPaperSize; }
    [[nodiscard]] TRtfPaperOrientation PaperOrientation() const { return FOrientation; }
    [[nodiscard]] int Lcid() const { return FLcid; }
    [[nodiscard]] const TRtfMargins& Margins() const { return FMargins; }
    void SetMargins(const TRtfMargins& value) { FMargins = value; }

    // Index of the name (compared without regard to case), added when absent.
    int CreateFont(const QString& fontName);
    void SetDefaultFont(const QString& fontName);
    [[nodiscard]] const std::vector<QString>& FontTable() const { return FFonts; }
    // Index of an equal colour from entry 1 on, added when there is none; entry 0 (the
    // automatic colour) is never matched.
    int CreateColor(TColor color);
    int CreateColor(const TRtfColor& color);
    [[nodiscard]] const std::vector<TRtfColor>& ColorTable() const { return FColors; }

    // A table as wide as the paper between the left and right margins.
    TRtfTable& AddTable(int rowCount, int colCount, double fontSize);
    using TRtfBlocklist::AddTable;

    [[nodiscard]] TRtfHeaderFooter& Header();
    [[nodiscard]] TRtfHeaderFooter& Footer();

    [[nodiscard]] QString Render() override;
    // The text as single-byte bytes (it is ASCII but for bookmark and hyperlink texts).
    [[nodiscard]] QByteArray ToBytes();

private:
    TRtfPaperSize FPaperSize;
    TRtfPaperOrientation FOrientation;
    int FLcid;
    TRtfMargins FMargins;
    std::vector<QString> FFonts;
    std::vector<TRtfColor> FColors;
    std::unique_ptr<TRtfHeaderFooter> FHeader;
    std::unique_ptr<TRtfHeaderFooter> FFooter;
};
