/*
 * Draws one sheet item as a bitmap and, for dragged items, adds the name and encodes PNG. The
 * public creation forms only fill a TRenderMode and hand over to RenderItem, which merges the
 * item's own border into the settings, then picks a renderer by number or loads the library
 * picture. Most results then pass through ColorizeBitmap, where the order of the steps decides
 * what gets coloured, shrunk, faded and framed. No state is kept here between calls; the
 * catalogue, the border drawer and the user's options come from global accessors. A null bitmap
 * means there is nothing to draw and is passed upwards until PngBytes turns it into empty bytes.
 */
#include "source/sheets/output/USemioSheetRender.h"

#include "source/sheets/USemioSheet.h"
#include "source/sheets/UBorderLines.h"
#include "source/sheets/layout/ULayoutTemplate.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/sheets/output/USemioBackgroundFill.h"
#include "source/sheets/output/USemioReplaceColor.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "source/sheets/output/UUtilsWordAutomation.h"
#include "source/foundation/graphics/UBitmap32Ops.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/graphics/UBitmapUtils.h"
#include "source/symbols/USemioDragDrop.h"
#include "source/symbols/USemios.h"
#include "source/symbols/USymbolSets.h"
#include "source/symbols/UUnOchaSymbols.h"

namespace {

// How the forms of CreateSemio differ.
struct TRenderMode
{
    // Reaches both the HTML and text renderers and DrawsFrame, so text layout and the drawn frame
    // agree.
    bool IgnoreBorder = false;
    // For library items this becomes the Small flag of the file request; the HTML and text
    // renderers get it directly.
    bool Quick = false;
    // Text bars and QR codes are coloured too (only the greyscale ink applies to them).
    bool ColouriseAll = false;
    // When false, an empty space yields nullptr instead of a picture of its background.
    bool SpacePicture = true;
    // The sheet form keeps the negative ink for items with a background, the others for items
    // without one.
    bool SheetInkRule = false;
    // Only library items look at this: it makes transparent white, not the item's background, the
    // colour the file is loaded with.
    bool Transparent = false;
    // Handed to the photo renderer only; stays null in the class-level form.
    TOXBitmapInfos* BitmapInfos = nullptr;
    TTextPictureCache* TextPictures = nullptr;
};

// Tells which kinds ColorizeBitmap may tint: library items (0 and up) and the listed special ones.
// Text, HTML and the empty space are left out, so a colour choice does not change them, though a
// good or wrong mark is still blended over them.
bool IsColouredKind(int nr)
{
    return nr >= 0 || nr == SEMIONR_EMOJI || nr == SEMIONR_CORVALE || nr == SEMIONR_TIMETIMER
        || nr == SEMIONR_CLOCK || nr == SEMIONR_PHOTO;
}

// Stands in for a catalogue item whose picture file is absent or cannot be loaded. RenderItem
// returns it as it is, without colouring, fade or frame.
std::unique_ptr<TBitmap32> PlainSquare(TColor32 color)
{
    auto bitmap = CreateBitmap32();
    bitmap->SetSize(SymbolSize, SymbolSize);
    bitmap->Clear(color);
    return bitmap;
}

// Changes the bitmap in place. The rules text matters only for piReplaceColors; an operation not
// listed leaves the picture as it is.
void ApplyImageOperation(
    TBitmap32& bitmap, TSemioItemBeforeColorize operation, const QString& rules)
{
    switch (operation) {
    case piNegative:
        InvertBitmap32(bitmap);
        break;
    case piGreyScale:
        GrayscaleBitmap32(bitmap);
        break;
    case piReplaceColors:
        ApplyReplaceColorInfo(bitmap, rules);
        break;
    case piFlipHorz:
        bitmap.AssignImage(bitmap.Image().mirrored(true, false));
        break;
    case piFlipVert:
        bitmap.AssignImage(bitmap.Image().mirrored(false, true));
        break;
    case piRotate90:
        bitmap = bitmap.Rotated90Clockwise();
        break;
    case piRotate180:
        bitmap = bitmap.Rotated180();
        break;
    case piRotate270:
        bitmap = bitmap.Rotated90CounterClockwise();
        break;
    default:
        break;
    }
}

// The common path of the three creation forms. extraInfo is a reference because the photo renderer
// may write to it; whether the caller sees that depends on whether the public form took its own
// copy.
std::unique_ptr<TBitmap32> RenderItem(int nr, QString& extraInfo, const QString& extraInfoEx,
    TSemioRenderSettings settings, int shrinkSymbol, const TRenderMode& mode)
{
    // Done first, since the text renderers below need the item's own border width. A border is
    // therefore read from the extra info as it was before a photo completes it.
    settings = TSemioSheetRender::ItemSettings(std::move(settings), extraInfo, extraInfoEx);
    const bool ignoreBorder = mode.IgnoreBorder;
    const TColor32 background
        = TSemioSheetItem::SemioTextGetBackgroundColor32(extraInfo, extraInfoEx);
    // Captures extraInfo by reference. The bitmap argument is built before the body runs, so
    // ColorizeBitmap sees the text a photo renderer has completed. A null bitmap passes through
    // untouched.
    auto colourise = [&](std::unique_ptr<TBitmap32> bitmap, TSaveInks inks) {
        if (bitmap)
            TSemioSheetRender::ColorizeBitmap(
                nr, extraInfo, extraInfoEx, *bitmap, inks, settings, shrinkSymbol, ignoreBorder);
        return bitmap;
    };
    const TSaveInks inks = settings.SaveInks;
    switch (nr) {
    case SEMIONR_EMOJI:
        return colourise(CreateEmojiSemioBitmap(extraInfo, background), inks);
    case SEMIONR_HTML:
        return colourise(
            CreateHtmlTextSemioBitmap(extraInfo, extraInfoEx, mode.Quick, 1.0, ignoreBorder,
                settings.BorderWidth, settings.TextFont, mode.TextPictures),
            inks);
    case SEMIONR_TEXT:
        return colourise(CreateTextSemioBitmap(extraInfo, extraInfoEx, mode.Quick, 1.0,
                             ignoreBorder, settings.BorderWidth, settings.TextFont),
            inks);
    case SEMIONR_TEXTBAR: {
        auto bitmap = CreateTextBarSemioBitmap(extraInfo, extraInfoEx, SymbolSize);
        return mode.ColouriseAll ? colourise(std::move(bitmap), inks) : std::move(bitmap);
    }
    case SEMIONR_QRCODE: {
        auto bitmap = CreateQRCodeSemioBitmap(extraInfo);
        return mode.ColouriseAll ? colourise(std::move(bitmap), inks) : std::move(bitmap);
    }
    case SEMIONR_CORVALE:
        return colourise(CreateCorvaleSemioBitmap(extraInfo, background), inks);
    case SEMIONR_TIMETIMER:
        return colourise(CreateTimeTimerSemioBitmap(extraInfo, extraInfoEx), inks);
    case SEMIONR_CLOCK:
        return colourise(CreateClockSemioBitmap(extraInfo, extraInfoEx), inks);
    case SEMIONR_PHOTO:
        // The photo renderer may complete the extra info; the rest uses the completed text.
        return colourise(CreatePhotoSemioBitmap(extraInfo, mode.BitmapInfos, false), inks);
    case SEMIONR_SPACE:
        if (!mode.SpacePicture)
            return nullptr;
        return colourise(CreateEmptySemioBitmap(background), inks);
    default:
        break;
    }
    // Special numbers without a case above end here, as do library numbers that the catalogue does
    // not hold.
    if (nr < 0 || TSemios::IndexOfId(GlobalSemios(), nr) < 0)
        return nullptr;
    const bool hasBackground = TSemioSheetItem::SemioTextGetBackground(extraInfo) != pcNone;
    std::unique_ptr<TBitmap32> bitmap;
    bool hadTransparent = false;
    if (const std::optional<TSymbolFileRequest> file
        = TSemioSheetRender::SymbolFileOf(nr, extraInfo, extraInfoEx, mode.Quick, mode.Transparent))
        bitmap = LoadSymbolFileBitmap32(
            file->FileName, file->Small, file->TransparentColor, file->Black, true, hadTransparent);
    if (!bitmap)
        return PlainSquare(background);
    // The loader already received the background as its transparent colour, so the flood fill is
    // left to pictures for which it reported no transparency.
    if (!hadTransparent)
        TSemioSheetRender::ColorBackgroundBitmap(
            nr, extraInfo, extraInfoEx, *bitmap, mode.Transparent);
    // A separate copy, because the background rule below concerns library items only; the special
    // kinds above pass the ink settings on unchanged.
    TSaveInks semioInks = inks;
    // The class-level form keeps the negative ink only for items without a background; the
    // sheet form the other way round.
    if (hasBackground != mode.SheetInkRule)
        semioInks.Exclude(siBlackWhiteNegative);
    return colourise(std::move(bitmap), semioInks);
}

} // namespace

// RenderItem loads through this same request, so pictures decoded ahead match what is drawn later.
// A change to the options here therefore affects both.
std::optional<TSymbolFileRequest> TSemioSheetRender::SymbolFileOf(
    int nr, const QString& extraInfo, const QString& extraInfoEx, bool quick, bool transparent)
{
    if (nr < 0)
        return std::nullopt;
    TSemios* semios = GlobalSemios();
    const int index = TSemios::IndexOfId(semios, nr);
    if (index < 0)
        return std::nullopt;
    TSemio& semio = semios->GetSemio(index);
    if (!semio.FileExists())
        return std::nullopt;
    const TColor32 background
        = TSemioSheetItem::SemioTextGetBackgroundColor32(extraInfo, extraInfoEx);
    return TSymbolFileRequest { semio.FullFileName(), quick,
        transparent ? clTransparentWhite32 : background, IsUnOchaSymbol(nr) };
}

// extraInfo is taken by value, so text completed by a photo renderer is lost to the caller. An
// item with empty extra info is drawn with IgnoreBorder set and so gets no frame.
std::unique_ptr<TBitmap32> TSemioSheetRender::CreateSemio(int nr, QString extraInfo,
    const QString& extraInfoEx, const TSemioRenderSettings& settings, int shrinkSymbol,
    bool transparent, TTextPictureCache* textPictures)
{
    TRenderMode mode;
    mode.IgnoreBorder = extraInfo.isEmpty();
    mode.Transparent = transparent;
    mode.TextPictures = textPictures;
    return RenderItem(nr, extraInfo, extraInfoEx, settings, shrinkSymbol, mode);
}

// IgnoreBorder stays false here, so the item's border switch alone decides about the frame. Photos
// get the sheet's own picture store.
std::unique_ptr<TBitmap32> TSemioSheetRender::CreateSemio(
    TSemioSheet& sheet, int nr, QString extraInfo, const QString& extraInfoEx, int shrinkSymbol)
{
    TRenderMode mode;
    mode.ColouriseAll = true;
    mode.SpacePicture = false;
    mode.SheetInkRule = true;
    mode.BitmapInfos = &sheet.OXBitmapInfos();
    return RenderItem(nr, extraInfo, extraInfoEx, SheetSettings(sheet), shrinkSymbol, mode);
}

// Leaves SheetInkRule false, so the negative ink follows the class-level rule even though text
// bars and QR codes are coloured as in the sheet form.
std::unique_ptr<TBitmap32> TSemioSheetRender::CreatePageSemio(int nr, QString& extraInfo,
    const QString& extraInfoEx, const TSemioRenderSettings& settings, int shrinkSymbol,
    bool ignoreBorder, bool quick, TOXBitmapInfos* bitmapInfos, TTextPictureCache* textPictures)
{
    TRenderMode mode;
    mode.TextPictures = textPictures;
    mode.IgnoreBorder = ignoreBorder;
    mode.Quick = quick;
    mode.ColouriseAll = true;
    mode.BitmapInfos = bitmapInfos;
    return RenderItem(nr, extraInfo, extraInfoEx, settings, shrinkSymbol, mode);
}

// Fills every field of TSemioRenderSettings; a field added there needs a line here too, or it
// silently keeps its default.
TSemioRenderSettings TSemioSheetRender::SheetSettings(TSemioSheet& sheet)
{
    TSemioRenderSettings settings;
    settings.TextFont = sheet.PrintSemioTextFont();
    settings.SaveInks = sheet.SaveInks();
    settings.BorderWidth = sheet.BorderWidth();
    settings.BorderRound = sheet.BorderRound();
    settings.BorderStyle = sheet.BorderStyle();
    settings.BorderColor32 = sheet.BorderColor32();
    settings.PageColor32 = sheet.PageColor32();
    return settings;
}

// The greyscale ink replaces the colour by the grey of the same intensity; otherwise the font
// colour is used as it is.
QColor TSemioSheetRender::FontInk(const TFontData& font, TSaveInks inks)
{
    TColor color { font.Color };
    if (inks.Contains(siGreyscale))
        color = GrayLevelToColor(GetColorIntensity(color));
    return ToQColor(ColorToColor32(color));
}

// Unlike FontInk this takes no ink settings, so the greyscale ink does not change the page colour.
QColor TSemioSheetRender::PageInk(TColor32 pageColor32)
{
    return ToQColor(ColorToColor32(Color32ToColor(pageColor32)));
}

// The result is passed on as shrinkSymbol, where 0 skips the shrink step altogether.
int TSemioSheetRender::NameRoom(TPrintSemioNames names)
{
    return names == pnInBorderTop ? 20 : (names == pnInBorderBottom ? -20 : 0);
}

// Only the four border fields are offered for replacement; the font, the ink settings and the page
// colour come back as given.
TSemioRenderSettings TSemioSheetRender::ItemSettings(
    TSemioRenderSettings sheetSettings, const QString& extraInfo, const QString& extraInfoEx)
{
    TSemioSheetItem::SemioGetBorderInfo(extraInfo, extraInfoEx, sheetSettings.BorderWidth,
        sheetSettings.BorderRound, sheetSettings.BorderStyle, sheetSettings.BorderColor32);
    return sheetSettings;
}

// ignoreBorder wins over the item. Otherwise two border values draw a frame, the plain one and the
// one with a white background; other values draw none.
bool TSemioSheetRender::DrawsFrame(const QString& extraInfo, bool ignoreBorder)
{
    if (ignoreBorder)
        return false;
    const TSemioItemBorder border = TSemioSheetItem::SemioTextGetBorder(extraInfo);
    return border == pbBorder || border == pbWhiteBackgroundBorder;
}

// A sheet without a template, or with an id that is not found, keeps its item frames.
bool TSemioSheetRender::IgnoresItemBorders(TSemioSheet& sheet)
{
    const QString id = sheet.LayoutTemplate().trimmed();
    if (id.isEmpty())
        return false;
    const TLayoutTemplate* layoutTemplate = FindLayoutTemplate(id);
    return layoutTemplate && layoutTemplate->IgnoreBorder();
}

// The order matters: the frame comes after shrink and fade, so it keeps its full size and
// strength, and the greyscale step comes last, so it also greys the tint, the marks and the frame.
void TSemioSheetRender::ColorizeBitmap(int nr, const QString& extraInfo, const QString& extraInfoEx,
    TBitmap32& bitmap, TSaveInks saveInks, const TSemioRenderSettings& settings, int shrinkSymbol,
    bool ignoreBorder)
{
    if (nr != SEMIONR_QRCODE && nr != SEMIONR_TEXTBAR) {
        QString rules;
        ApplyImageOperation(
            bitmap, TSemioSheetItem::SemioGetBeforeColorize(extraInfo, extraInfoEx, rules), rules);
        // Only symbols with a black background are inverted. This precedes the tint, so the chosen
        // colour itself is not inverted.
        if (saveInks.Contains(siBlackWhiteNegative) && GetSymbolBackgroundColor32(nr) == clBlack32)
            InvertBitmap32(bitmap);
        TColor32 selected = clWhite32;
        const TSemioItemColorize colorize
            = TSemioSheetItem::SemioGetColorize(extraInfo, extraInfoEx, selected);
        // Good and wrong are overlays rather than tints, and apply to all kinds that get this far.
        // Without a hook, or when the hook returns null, the picture stays unmarked.
        if (colorize == pcGood || colorize == pcWrong) {
            const auto& hook = colorize == pcGood ? SemioRenderServices().GoodMark
                                                  : SemioRenderServices().WrongMark;
            if (const TBitmap32* mark = hook ? hook() : nullptr)
                BlendBitmap32(bitmap, *mark, 200);
        } else if (colorize != pcNone && IsColouredKind(nr)) {
            ColorizeBitmap32(bitmap,
                colorize == pcSelectedColor ? selected : SemioItemColorizeToColor32(colorize),
                false);
        }
        const bool framed = DrawsFrame(extraInfo, ignoreBorder);
        if (shrinkSymbol != 0) {
            // The strip freed by shrinking takes the item's background. The result of the call is
            // not checked, because fill already starts as transparent white.
            TColor32 fill = clTransparentWhite32;
            TSemioSheetItem::Color32Background(extraInfo, extraInfoEx, true, fill);
            ShrinkBitmap32(bitmap, shrinkSymbol, fill);
        }
        if (const TSemioItemFade fade = TSemioSheetItem::SemioTextGetFade(extraInfo);
            fade != pfNone)
            FadeSemio(bitmap, FadeOpacityPercent(fade), clWhite32);
        if (framed)
            GlobalBorderLines().Draw(bitmap, settings.BorderRound, settings.BorderWidth,
                settings.BorderStyle, settings.BorderColor32, settings.PageColor32);
    }
    // Outside the block above, so that QR codes and text bars are greyed as well.
    if (saveInks.Contains(siGreyscale))
        GrayscaleBitmap32(bitmap);
}

// When there is no background colour the bitmap is left untouched.
bool TSemioSheetRender::ColorBackgroundBitmap(int nr, const QString& extraInfo,
    const QString& extraInfoEx, TBitmap32& bitmap, bool transparent)
{
    TColor32 color = clTransparentWhite32;
    if (!TSemioSheetItem::Color32Background(extraInfo, extraInfoEx, transparent, color))
        return false;
    FillSemioBackground(nr, bitmap, color);
    return true;
}

void TSemioSheetRender::FadeSemio(TBitmap32& bitmap, int percent, TColor32 background)
{
    // Turns percent into a 0 to 255 weight with integer division: 100 gives 255, 50 gives 127 and
    // 0 gives 0.
    FadeBitmap32(bitmap, background, percent * 255 / 100);
}

namespace {

// Without a hook the default options are returned, so callers need not test for one.
TWordApplicationInsertInfo InsertInfo(const std::function<QString()>& text)
{
    TWordApplicationInsertInfo info;
    if (text)
        info.SetAsString(text());
    return info;
}

// Font, back colour and name position come from the creator options; the caller must already have
// left the room through shrinkSymbol.
void AddName(TBitmap32& bitmap, const QString& name)
{
    const TWordApplicationInsertInfo options
        = InsertInfo(SemioRenderServices().CreatorInsertInfoText);
    // Forces the alpha byte to full, so the name's back colour is opaque: 0x00C0C0C0 becomes
    // 0xFFC0C0C0.
    AddTitleToBitmap32(bitmap, name, options.SemioNamesFont,
        Color32FromRaw(Raw(ColorToColor32(options.SemioNamesBackColor)) | 0xFF000000u),
        options.PrintSemioNames, options.UseFlexSize, false);
}

// Empty bytes stand both for no bitmap and for a failed encoding; callers cannot tell these apart.
QByteArray PngBytes(const TBitmap32* bitmap)
{
    if (!bitmap)
        return {};
    return Bitmap32ToPngImage(*bitmap, false, true, 0, 6, clTransparentWhite32)
        .value_or(QByteArray());
}

} // namespace

std::unique_ptr<TBitmap32> TSemioSheetRender::LoadBitmapSemioFromString(
    TSemioSheet& sheet, const QString& rawSemioInfo)
{
    int nr = -1;
    QString name;
    QString extraInfo;
    QString extraInfoEx;
    if (!DecodeSemioDragItem(rawSemioInfo, nr, name, extraInfo, extraInfoEx))
        return nullptr;
    auto bitmap = CreateSemio(
        sheet, nr, extraInfo, extraInfoEx, TSemioSheetRender::NameRoom(sheet.PrintSemioNames()));
    // An empty space has no picture in the sheet form, so its name is not drawn either.
    if (bitmap)
        AddName(*bitmap, name);
    return bitmap;
}

QByteArray TSemioSheetRender::LoadStreamSemioFromString(
    TSemioSheet& sheet, const QString& rawSemioInfo)
{
    return PngBytes(LoadBitmapSemioFromString(sheet, rawSemioInfo).get());
}

QByteArray TSemioSheetRender::LoadStreamSemioFromString(
    const QString& rawSemioInfo, const TSemioRenderSettings& settings)
{
    int nr = -1;
    QString name;
    QString extraInfo;
    QString extraInfoEx;
    if (!DecodeSemioDragItem(rawSemioInfo, nr, name, extraInfo, extraInfoEx))
        return {};
    // Works on a copy, because the creator's name font replaces the font given by the caller; the
    // other settings are kept.
    TSemioRenderSettings own = settings;
    own.TextFont = InsertInfo(SemioRenderServices().CreatorInsertInfoText).SemioNamesFont;
    // Two option sets are in play: this room follows the word processor options, while AddName
    // places the name by the creator options.
    const int room = TSemioSheetRender::NameRoom(
        InsertInfo(SemioRenderServices().WordInsertInfoText).PrintSemioNames);
    auto bitmap = CreateSemio(nr, extraInfo, extraInfoEx, own, room, false);
    if (bitmap)
        AddName(*bitmap, name);
    return PngBytes(bitmap.get());
}
