#pragma once

// The objects that show text or a single glyph: the plain text box, the icon-font glyph, free
// text in a chosen font, and a page's copyright and title lines. The icon object draws its
// glyph (or its text) as outlines scaled into its box, so that it stretches, mirrors and turns
// like a picture while the box itself stays upright.
//
// Icon texts name glyphs of the icon-font registry ("fa-bicycle"); a text the registry does
// not know is drawn as text in FontName. The glyph outlines are laid out once at a large size
// and cached until the text or the font changes. Painting never changes a stored value.

#include "platform/graphics/OutlineText.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/sheets/USemioSheetItem.h"

#include <optional>

enum class TDrawObjIconType
{
    itIcon, // Text names an icon-font glyph
    itText, // Text is drawn in FontName
    itCopyright // the page's copyright line
};

[[nodiscard]] const TTypeInfo& DrawObjIconTypeTypeInfo();

// Padding of the icon object (pixels).
inline constexpr int MaxIconPadding = 1000;

// A rectangle that shows only its text: no fill, no border.
class TDrawObjText : public TDrawObjRectangle
{
public:
    explicit TDrawObjText(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;
};

class TDrawObjIcon : public TDrawObjLayerBase
{
public:
    explicit TDrawObjIcon(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    // ---- published
    // The glyph's turn inside the box, brought into -179..180; the box does not turn.
    [[nodiscard]] int Angle() const noexcept { return FAngle; }
    void SetAngle(int value);
    [[nodiscard]] TDrawObjIconType IconType() const noexcept { return FIconType; }
    void SetIconType(TDrawObjIconType value); // an ordinal outside the type is ignored
    // The inset of the glyph from the box, clamped to -MaxIconPadding..MaxIconPadding.
    [[nodiscard]] int Padding() const noexcept { return FPadding; }
    void SetPadding(int value);
    // Width and height are scaled apart (the glyph fills the box).
    [[nodiscard]] bool Stretch() const noexcept { return FStretch; }
    void SetStretch(bool value);

    // ---- public
    // The font of texts that name no glyph; empty: the object's Font. Stored by the text,
    // title and copyright objects.
    [[nodiscard]] const QString& FontName() const noexcept { return FFontName; }
    void SetFontName(const QString& value);
    void SetText(const QString& value) override;

    // The rotation point at the centre of rect, the corners at its top-left and bottom-right;
    // the glyph turned by angleDegrees.
    void Position(const QRectF& rect, int angleDegrees);
    // Lays the glyph out again (after a change of the font) and repaints.
    void ForceReCalcAndPaint();

    // The cached outlines around the origin (laid out first when needed).
    [[nodiscard]] const TArrayOfArrayOfFloatPoint& GlyphOutlines() const;
    // Lays the glyph out afresh, bypassing the cache (what a change of text or font costs).
    [[nodiscard]] TArrayOfArrayOfFloatPoint BuildGlyphOutlines() const;
    // The size of a box (its padding included) in which the text shows with letters of em
    // pixels: on one line when that is no wider than maxWidth, else (a line that breaks
    // between words) in as many lines as keep it within maxWidth. Empty for nothing to show.
    [[nodiscard]] QSizeF BoxForLetters(double em, double maxWidth) const;
    // The lines the text is drawn in: one, unless it breaks for its box.
    [[nodiscard]] QStringList Lines() const;

    [[nodiscard]] bool IsValidControlBtnCount(int count) const override;
    // The four corners of the bounds of the control points: the box never turns.
    [[nodiscard]] TArrayOfFloatPoint GetOutline() const override;
    [[nodiscard]] TArrayOfFloatPoint GetUnrotatedOutline() const override;
    void DrawTo(TBitmap32& bitmap, const QPointF& offset, double scalingFactor) const override;
    void DrawDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const override;

protected:
    // A copyright-type line that breaks at its blanks into the lines that show its letters
    // largest in its box (never inside a word or an address); otherwise it stays one line.
    [[nodiscard]] virtual bool BreaksBetweenWords() const { return false; }
    // The lines (joined by line breaks) a line that breaks between words draws text in, kept
    // from where the text was set, while they still hold its words; nothing: it breaks the text
    // for its box. An empty string: it draws nothing.
    [[nodiscard]] virtual std::optional<QString> KeptLines(const QString& text) const
    {
        (void)text;
        return std::nullopt;
    }
    // How kept lines stand against each other (a TAlignment: flush left, right or centred).
    [[nodiscard]] virtual int KeptLinesAlignment() const { return taCenter; }

private:
    // What is laid out: the string (with its line breaks) and the font family.
    struct TGlyphSource
    {
        QString Text;
        QString FontName;
        // How the lines stand against each other.
        TTextAlignH Align = TTextAlignH::aCenter;
        friend bool operator==(const TGlyphSource&, const TGlyphSource&) = default;
    };
    // The text as one line.
    [[nodiscard]] TGlyphSource LineSource() const;
    // The text broken for the box.
    [[nodiscard]] TGlyphSource GlyphSource() const;
    // The font the glyphs are laid out in.
    [[nodiscard]] QFont LayoutFont(const QString& family) const;
    [[nodiscard]] TArrayOfArrayOfFloatPoint OutlinesOf(const TGlyphSource& source) const;
    void RecalcNeeded();

    // The last line broken for a box, kept while text, font and the box's shape stay.
    struct TBrokenText
    {
        QString Text;
        QFont Font;
        double Aspect = 0;
        QString Broken;
    };

    int FAngle = 0;
    bool FStretch = false;
    int FPadding = 20;
    QString FFontName;
    TDrawObjIconType FIconType = TDrawObjIconType::itIcon;
    mutable TArrayOfArrayOfFloatPoint Fpts;
    mutable bool FRecalcNeeded = true;
    mutable TGlyphSource FLaidOut;
    mutable QFont FLaidOutFont;
    mutable TBrokenText FBroken;
};

// Free text in FontName.
class TDrawObjTextEx : public TDrawObjIcon
{
public:
    explicit TDrawObjTextEx(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;
};

// The page's copyright line: the copyright of the meta data and of the symbol sets its semios
// come from, and the program's credit. It stores the face chosen for it (FontName); one read
// without it is drawn in its Font. In a box narrower than the line it breaks between words.
class TDrawObjTextCopyright : public TDrawObjIcon
{
public:
    explicit TDrawObjTextCopyright(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;
    [[nodiscard]] QString GetText() const override;

    // The lines the credit was printed in where the page was made from a printed sheet. A
    // credit the print set in several blocks is one credit line a block, each keeping its own
    // lines: deleting, moving or changing one leaves the others as they are. A block shows its
    // lines while they are words of the credit it was printed from (PrintedCredit); without
    // lines, or once the credit says something else, the first block breaks the credit for its
    // box and the others draw nothing.
    [[nodiscard]] const QString& PrintedLines() const noexcept { return FLines; }
    void SetPrintedLines(const QString& value);
    // How many of the credit's words the blocks before this one hold (0: the first block).
    [[nodiscard]] int PrintedWordsBefore() const noexcept { return FWordsBefore; }
    void SetPrintedWordsBefore(int value);
    // How the printed lines stood against each other (a TAlignment; centred unless told).
    [[nodiscard]] int PrintedAlignment() const noexcept { return FLinesAlignment; }
    void SetPrintedAlignment(int value);
    // What the credit's words added up to when printed (empty on pages stored before it was
    // kept: the lines then hold while their words are the credit's).
    [[nodiscard]] const QString& PrintedCredit() const noexcept { return FCredit; }
    void SetPrintedCredit(const QString& value);
    // Records the credit the lines were printed from.
    void SetPrintedFrom(const QString& credit);
    // What the print told the user of the credit's words it left out (empty: none), told again
    // whenever the page prints.
    [[nodiscard]] const QString& PrintedNotice() const noexcept { return FNotice; }
    void SetPrintedNotice(const QString& value);

protected:
    [[nodiscard]] bool BreaksBetweenWords() const override;
    [[nodiscard]] std::optional<QString> KeptLines(const QString& text) const override;
    [[nodiscard]] int KeptLinesAlignment() const override { return FLinesAlignment; }

private:
    QString FLines;
    int FLinesAlignment = taCenter;
    int FWordsBefore = 0;
    QString FCredit;
    QString FNotice;
};

// The page's title: the meta data's display name; empty without meta data. It stores its face
// as the copyright line does, and stays one line.
class TDrawObjTextTitle : public TDrawObjTextCopyright
{
public:
    explicit TDrawObjTextTitle(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;
    [[nodiscard]] QString GetText() const override;

protected:
    [[nodiscard]] bool BreaksBetweenWords() const override;
};

// The credit at the end of every copyright line.
[[nodiscard]] QString PrintedByText();
