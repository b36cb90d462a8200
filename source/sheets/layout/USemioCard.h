#pragma once

// Symbol cards: every item of a card sheet gets a card of its own, a frame with one symbol,
// optional glyphs in the four margins and an optional name. TSemioCardOptions holds the
// card's measures and glyphs (stored as the sheet's SemioCardOptions text);
// TSemioCardCalculations lays cards into a usable page area and gives the frame, symbol and
// glyph places of each card. Measures are integers in units of 0.2 mm (five per millimetre).
//
// Options texts come from stored sheets: a text with a measure outside 0..CardMeasureMax or
// an overlong glyph reads as the default options, card counts are held in 1..CardCountMax and a
// page holds at most CardsPerPageMax cards (the rows are cut), so a hostile text can never make
// a page of thousands of cards, each with its own frame, glyphs and symbol place.

#include "source/sheets/layout/ULayoutTemplate.h"
#include "source/sheets/layout/USemioSheetLayout.h"

#include <QImage>
#include <QString>

#include <functional>

inline constexpr int CardMeasureMax = 5000; // 1 m
inline constexpr int CardGlyphMaxLength = 64;
// A card is never narrower or lower than this (1 mm), whatever its options say.
inline constexpr int CardMinSize = 5;
inline constexpr int CardCountMax = 200;
// 21 x 29 cards of a centimetre fill an A4 page; smaller cards are cut to this many.
inline constexpr int CardsPerPageMax = 1000;

struct TSemioCardServices
{
    // The icon font and character of a glyph name ("fa-circle-thin"); false when the name is
    // no glyph of a registered icon font (the text's first character is drawn instead).
    std::function<bool(const QString& name, QString& fontName, char32_t& character)> GlyphOfName;
};

[[nodiscard]] TSemioCardServices& SemioCardServices();

class TSemioCardOptions
{
public:
    // Top glyph "fa-circle-thin", symbol size 200, top margin 75, other margins 0.
    TSemioCardOptions() = default;
    explicit TSemioCardOptions(const QString& text);

    int MarginBottom = 0;
    int MarginTop = 75;
    int MarginLeft = 0;
    int MarginRight = 0;
    QString SymbolCharTop = QStringLiteral("fa-circle-thin");
    QString SymbolCharLeft;
    QString SymbolCharRight;
    QString SymbolCharBottom;
    int SemioSize = 200;

    // Nine fields joined by TAB: the four margins (bottom, top, left, right), the four glyphs
    // (top, left, right, bottom) and the symbol size.
    [[nodiscard]] QString AsString() const;
    // Fewer than nine fields: nothing changes. A number that does not read is 0; a hostile
    // text (measure out of range, overlong glyph) gives the defaults.
    void SetAsString(const QString& value);

    friend bool operator==(const TSemioCardOptions&, const TSemioCardOptions&) = default;
};

class TSemioCardCalculations
{
public:
    TSemioCardCalculations();

    // The options as text; writing a different text sets them and recomputes the boxes.
    [[nodiscard]] QString SemioCardOptions() const { return FSemioCardOptions.AsString(); }
    void SetSemioCardOptions(const QString& value);
    [[nodiscard]] const TSemioCardOptions& Options() const { return FSemioCardOptions; }

    [[nodiscard]] const TLayoutFloatRect& BoundingBox() const { return FBoundingBox; }
    void SetBoundingBox(const TLayoutFloatRect& value) { FBoundingBox = value; }
    [[nodiscard]] const TLayoutFloatRect& BoundingBoxSemio() const { return FBoundingBoxSemio; }
    [[nodiscard]] const TLayoutFloatRect& BoundingBoxFrame() const { return FBoundingBoxFrame; }
    [[nodiscard]] bool SemioTextExternal() const { return FSemioTextExternal; }
    void SetSemioTextExternal(bool value);

    void CalcBoundingBoxSemio();
    [[nodiscard]] int GetColumnCount() const;
    // The rows that fit, cut so that rows x columns stay within CardsPerPageMax.
    [[nodiscard]] int GetRowCount() const;
    [[nodiscard]] TLayoutFloatRect GetFrameLocation(int row, int column) const;
    [[nodiscard]] TLayoutFloatRect GetSemioLocation(int row, int column) const;
    // Position 0 top, 1 bottom, 2 left, 3 right; other positions leave the record's places.
    void GetTextLocation(int row, int column, TLTText& text, int position) const;
    // The card grid; one pixel per card unit.
    void DrawPreviewTo(QImage& bmp32) const;

private:
    TSemioCardOptions FSemioCardOptions;
    TLayoutFloatRect FBoundingBox;
    TLayoutFloatRect FBoundingBoxSemio;
    TLayoutFloatRect FBoundingBoxFrame;
    bool FSemioTextExternal = false;
};
