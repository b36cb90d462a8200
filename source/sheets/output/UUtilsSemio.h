#pragma once

// The pictures of the special sheet items (text, rich text, HTML text, photo, clock, countdown
// timer, composed semio, emoji, QR code, text bar, empty space) and a few helpers used with
// them. Every item picture is 283 x 283 pixels (text items 283 wide, a text bar 283 high);
// each helper returns a new bitmap that the caller owns. The sheet editor's thumbnails, the
// page output, the exports and the item dialogs all draw special items through these helpers,
// so an item looks the same everywhere.
//
// The emoji catalogue and the composed-semio sets belong to later parts of the program; they
// are reached through SemioRenderServices(). While a seam is unset, an emoji item draws an
// empty square on its background and a composed semio stays plain.

#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/USheetList.h"
#include "platform/base/UException.h"
#include "platform/graphics/Bitmap32.h"
#include "platform/graphics/Color32.h"
#include "platform/print/Units.h"
#include "source/foundation/UUtils.h"

#include <QByteArray>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TCorvaleSemioSets;
class TOXBitmapInfos;
class TTextPictureCache;

// A QR text that does not fit into a QR symbol.
class EQRCodeError : public Exception
{
public:
    using Exception::Exception;
};

struct TSemioRenderServices
{
    // The SVG of the emoji with this short name; the catalogue's first emoji for a name it
    // lacks; empty when there is no catalogue.
    std::function<QByteArray(const QString& shortName)> EmojiSvg;
    // Draws the composed semio described by the composition text of the part-image set into
    // the bitmap; false (bitmap untouched) when the set cannot be found.
    std::function<bool(const QString& setName, const QString& composition, TBitmap32& bitmap)>
        DrawCorvale;
    // The part-image sets DrawCorvale draws from; the composed-semio dialog takes a semio of
    // its own from them (TCorvaleSemioSets::EditSemio). nullptr: none.
    std::shared_ptr<TCorvaleSemioSets> CorvaleSemioSets;
    // The user's good and wrong marks (283 x 283); nullptr: no mark is blended.
    std::function<const TBitmap32*()> GoodMark;
    std::function<const TBitmap32*()> WrongMark;
    // The user's insert options as text (UUtilsWordAutomation): of the semio creator and of
    // the word processor; unset: the default options.
    std::function<QString()> CreatorInsertInfoText;
    std::function<QString()> WordInsertInfoText;
    // Whether text items are drawn as plain text (the simple-text mode); unset: the program's
    // setting.
    std::function<bool()> SimpleTextMode;
};
[[nodiscard]] TSemioRenderServices& SemioRenderServices();

// Plain text into a rectangle: no prefix characters, tabs expanded, word breaks, the
// horizontal alignment; singleLineCentred draws one line centred vertically.
void DrawTextInRect(QPainter& canvas, const QRect& rect, TAlignment alignment, const QString& text,
    bool singleLineCentred);

// The rectangle a text item's text goes into on its canvas of that size at the scale: inside
// the border (the width and once more the larger of width and scale) and 9 units more.
[[nodiscard]] QRect TextItemTextRect(
    QSize canvas, TSemioItemBorder border, int borderWidth, int scale);
// A text item (RTF, or plain text in simple-text mode): 283 x Round(heightFactor * 283).
// Drawn four times larger and resampled down unless quick.
[[nodiscard]] std::unique_ptr<TBitmap32> CreateTextSemioBitmap(const QString& extraInfo,
    const QString& extraInfoEx, bool quick, double heightFactor, bool noBorder, int borderWidth,
    const TFontData& font);
// The style sheet of HTML items.
[[nodiscard]] QString GetHtmlSemioCss(const TFontData& font, int margin, TColor32 color);
[[nodiscard]] QString GetEmptyHtmlText();
// The pictures written into the text come from pictures when given (the item's cache, kept
// between its paints) and are decoded into it otherwise.
[[nodiscard]] std::unique_ptr<TBitmap32> CreateHtmlTextSemioBitmap(const QString& extraInfo,
    const QString& extraInfoEx, bool quick, double heightFactor, bool noBorder, int borderWidth,
    const TFontData& font, TTextPictureCache* pictures = nullptr);

// Makes a photo part of the photo folder; fileName becomes the bare name there. True; raises
// EFileError naming the photo folder and the reason when the folder cannot take the picture
// (a full disk).
bool CopyPhotoToPhotoDir(QString& fileName);
// The photo folder with a trailing '/'.
[[nodiscard]] QString SemioPhotoDir();
// The target rectangle of a photo selection of that size in the 283 square (right and bottom
// exclusive).
[[nodiscard]] QRect PhotoTargetRect(int selectionWidth, int selectionHeight, bool keepAspect);
// The largest photo file a photo item reads.
inline constexpr qint64 MaxPhotoFileBytes = qint64(128) << 20;
// A photo item. With bitmapInfos, a kept picture is used unless reload, and a newly rendered
// picture is kept there (extraInfo then names it). The photo is read only from a regular file
// of at most MaxPhotoFileBytes; a pipe, a device or a larger file counts as missing.
[[nodiscard]] std::unique_ptr<TBitmap32> CreatePhotoSemioBitmap(
    QString& extraInfo, TOXBitmapInfos* bitmapInfos, bool reload);

[[nodiscard]] std::unique_ptr<TBitmap32> CreateClockSemioBitmap(
    const QString& extraInfo, const QString& extraInfoEx);
[[nodiscard]] std::unique_ptr<TBitmap32> CreateTimeTimerSemioBitmap(
    const QString& extraInfo, const QString& extraInfoEx);
[[nodiscard]] std::unique_ptr<TBitmap32> CreateCorvaleSemioBitmap(
    const QString& extraInfo, TColor32 fillColor);
[[nodiscard]] std::unique_ptr<TBitmap32> CreateEmojiSemioBitmap(
    const QString& extraInfo, TColor32 fillColor);
// The placeholder of an empty-space item.
[[nodiscard]] std::unique_ptr<TBitmap32> CreateEmptySemioBitmap(TColor32 fillColor);
// Raises EQRCodeError "Too much data in the QR-Code" when the text does not fit.
[[nodiscard]] std::unique_ptr<TBitmap32> CreateQRCodeSemioBitmap(const QString& extraInfo);
[[nodiscard]] std::unique_ptr<TBitmap32> CreateTextBarSemioBitmap(
    const QString& extraInfo, const QString& extraInfoEx, int width);
// What a text bar shows: its text, in its font (size and colour), aligned and on its band's
// colour. The print and the document exports take a bar's look from here.
struct TTextBarLook
{
    QString Text;
    TFontData Font;
    TAlignment Alignment = taLeftJustify;
    TColor32 Background = clWhite32;
};
[[nodiscard]] TTextBarLook TextBarLook(const QString& extraInfo, const QString& extraInfoEx);
// How a text bar's words stand in its band on a canvas when they are too wide for it or the
// user broke them into lines: fitted as names are, each of the user's lines starting a line,
// broken between words into the lines the band's height holds and made smaller (to tenths of
// a point, never larger than the bar's own font) where they still do not fit, never cut. The lines
// stand one under the other, together in the middle of the band's height, each flush left, centred
// or flush right by the bar's alignment.
struct TFittedTextBar
{
    struct TLine
    {
        QString Text;
        // Across: the line's advance; down: a line of the font, its baseline at Box.top() plus
        // the font's ascent.
        QRect Box;
    };
    // Empty where the words are set as they are: on one line, without line breaks, that fits
    // the band.
    std::vector<TLine> Lines;
    // The font the lines are set in.
    QFont Font;
    // The size the words are set at on the canvas, in points: the font's size at the canvas's
    // whole pixels, which the font is drawn at (a little larger or smaller than its points).
    double Points = 0;
};
// The print's fitting of the bar (extraInfo, extraInfoEx) into band on the canvas; every road
// that shows a bar as printed takes its lines from here. The canvas keeps its font.
[[nodiscard]] TFittedTextBar FitTextBar(
    QPainter& canvas, const QString& extraInfo, const QString& extraInfoEx, const QRect& band);
// A text bar straight onto a canvas (page output), a text too wide for the band as FitTextBar
// sets it.
void DrawTextBarSemio(const QString& extraInfo, const QString& extraInfoEx, QPainter& canvas,
    TSaveInks saveInks, int height, int width, QPoint topLeft);
// The cell after the last one a text bar covers, the bar standing in the cell at position of a
// row of count cells whose item kinds kindAt gives: as many cells as its columns setting (in its
// extended extra info) asks for, over the empty places after it, ending before the next item of
// the row that draws something (which would cover it) and at the row's last cell. The print
// and the editor both take a bar's cells from here.
[[nodiscard]] int TextBarEnd(const QString& extraInfoEx, int position, int count,
    const std::function<int(int position)>& kindAt);

// Stored layout lengths (5 per millimetre) as whole millimetres (mmLoMetric) or tenths of an
// inch (mmLoEnglish) and back.
[[nodiscard]] QString LayoutValueToText(int value, TUnits units);
[[nodiscard]] int TextToLayoutValue(const QString& text, TUnits units);

// Opaque black for library symbols drawn on black, else opaque white. Symbol sets missing
// from the library count as empty.
[[nodiscard]] TColor32 GetSymbolBackgroundColor32(int id);
// Forgets the cached black-background ids (the library changed; tests).
void ResetSymbolBackgroundCache();
