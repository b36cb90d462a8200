#pragma once

// Turns a sheet item (number, extra info, extended extra info) into its finished 283 x 283
// picture: the semio's picture file or the special item's renderer, then the image operation,
// the ink saving, the colouring, the room for a name, the fade and the border. The editor's
// thumbnails, the page output and the exports all draw items through here.
//
// Two forms of CreateSemio: one with every setting given (the page output, the semio creator)
// and one that takes the settings from a sheet (the exports). They differ in small ways: the
// sheet form also colours text bars and QR codes (so greyscale ink applies), keeps photo
// pictures in the sheet, draws no picture for an empty space and never leaves transparency.

#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/USheetList.h"
#include "platform/graphics/Bitmap32.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/graphics/UPrintSemioNames.h"
#include "source/foundation/graphics/USemioItemBorderStyle.h"
#include "source/foundation/graphics/USymbolFilesAhead.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <memory>
#include <optional>

class TOXBitmapInfos;
class TSemioSheet;
class TTextPictureCache;

// The sheet-wide settings an item is drawn with.
struct TSemioRenderSettings
{
    TFontData TextFont;
    TSaveInks SaveInks;
    int BorderWidth = 2;
    int BorderRound = 2;
    TSemioItemBorderStyle BorderStyle = psSolid;
    TColor32 BorderColor32 = clBlack32;
    TColor32 PageColor32 = clWhite32;
};

class TSemioSheetRender
{
public:
    // A new picture, or nullptr for a semio number the catalogue does not hold. Errors of the
    // special renderers (a QR text too long) pass on. An HTML item takes the pictures in its
    // text from textPictures when given (see CreateHtmlTextSemioBitmap).
    [[nodiscard]] static std::unique_ptr<TBitmap32> CreateSemio(int nr, QString extraInfo,
        const QString& extraInfoEx, const TSemioRenderSettings& settings, int shrinkSymbol,
        bool transparent, TTextPictureCache* textPictures = nullptr);
    // With the settings of the sheet; nullptr also for an empty space.
    [[nodiscard]] static std::unique_ptr<TBitmap32> CreateSemio(TSemioSheet& sheet, int nr,
        QString extraInfo, const QString& extraInfoEx, int shrinkSymbol);

    // The symbol file that CreateSemio (the first form; quick for CreatePageSemio's quick
    // pictures) reads for a library item, with the options it reads it with: a run that
    // decodes its pictures ahead asks for these (DecodeSymbolFilesAhead). nullopt for every
    // other item and for a library item without its file.
    [[nodiscard]] static std::optional<TSymbolFileRequest> SymbolFileOf(
        int nr, const QString& extraInfo, const QString& extraInfoEx, bool quick, bool transparent);

    // The page output's form: the border flag given, quick (small) pictures for a preview,
    // photos kept in bitmapInfos, and the extra info completed by the photo renderer.
    [[nodiscard]] static std::unique_ptr<TBitmap32> CreatePageSemio(int nr, QString& extraInfo,
        const QString& extraInfoEx, const TSemioRenderSettings& settings, int shrinkSymbol,
        bool ignoreBorder, bool quick, TOXBitmapInfos* bitmapInfos,
        TTextPictureCache* textPictures = nullptr);

    // The item's image operation, ink saving, colouring, shrink, fade and border, in place.
    // QR codes and text bars only get the greyscale ink.
    static void ColorizeBitmap(int nr, const QString& extraInfo, const QString& extraInfoEx,
        TBitmap32& bitmap, TSaveInks saveInks, const TSemioRenderSettings& settings,
        int shrinkSymbol, bool ignoreBorder);
    // Flood-fills the semio's background with the item's background colour; false when the
    // item has none.
    static bool ColorBackgroundBitmap(int nr, const QString& extraInfo, const QString& extraInfoEx,
        TBitmap32& bitmap, bool transparent);
    // Fades towards background with percent (100 = unchanged).
    static void FadeSemio(TBitmap32& bitmap, int percent, TColor32 background);

    // The picture of a dragged or copied semio (one line of the semio drag format) with its name
    // drawn as the user's semio-creator insert options say; nullptr when the line cannot be
    // read or nothing is drawn. The room for the name follows the sheet's names mode.
    [[nodiscard]] static std::unique_ptr<TBitmap32> LoadBitmapSemioFromString(
        TSemioSheet& sheet, const QString& rawSemioInfo);
    // The same picture as PNG bytes (empty when there is none).
    [[nodiscard]] static QByteArray LoadStreamSemioFromString(
        TSemioSheet& sheet, const QString& rawSemioInfo);
    // For the semio creator: the given settings, the room for the name from the user's word
    // processor insert options, no transparency.
    [[nodiscard]] static QByteArray LoadStreamSemioFromString(
        const QString& rawSemioInfo, const TSemioRenderSettings& settings);

    // The sheet's settings (its border, ink saving, page colour and text font).
    [[nodiscard]] static TSemioRenderSettings SheetSettings(TSemioSheet& sheet);

    // The room a picture leaves for names printed in its border (the shrink value of
    // ColorizeBitmap): 20 at the top, -20 at the bottom, 0 for names elsewhere.
    [[nodiscard]] static int NameRoom(TPrintSemioNames names);

    // The colours the print puts on paper: a font's words (grey with the greyscale ink) and the
    // page. The editor shows the sheet in them too.
    [[nodiscard]] static QColor FontInk(const TFontData& font, TSaveInks inks);
    [[nodiscard]] static QColor PageInk(TColor32 pageColor32);

    // How one item is framed. The print and the editor both ask here, so that the editor shows
    // the frames the print draws.
    // The settings an item is drawn with: the sheet's border replaced by the item's own where
    // it has border values of its own (whatever the sheet's border says later).
    [[nodiscard]] static TSemioRenderSettings ItemSettings(
        TSemioRenderSettings sheetSettings, const QString& extraInfo, const QString& extraInfoEx);
    // Whether the item's frame is drawn: its border switch ("Use Border" switches it for the
    // items that follow the sheet), unless the sheet's print draws no item frames at all.
    [[nodiscard]] static bool DrawsFrame(const QString& extraInfo, bool ignoreBorder);
    // Whether the sheet's print draws no item frames: its layout template prints none.
    [[nodiscard]] static bool IgnoresItemBorders(TSemioSheet& sheet);
};
