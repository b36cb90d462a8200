/*
 * Shows one semio (a symbol, an emoji, a QR code, a text) on a page by way of a bitmap rendered
 * beforehand. A setter that alters the picture only marks it as out of date through Changed;
 * PrepareToPaint, GetSemioBitmap or AfterProperties later runs DrawSemio, which renders the
 * picture, adds the name and fits the box. The const paint methods do not render: they put the
 * last bitmap into the object's box, turned by its angle, and then draw the name's lines if these
 * are kept apart. The inspector's methods read and write parts of the encoded extra info, and only
 * while a designer is attached.
 */
#include "source/creator/UDrawObjectsSemio.h"

#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UPagePainter.h"

#include "source/foundation/UDelphi.h"
#include "source/foundation/graphics/UBitmap32Ops.h"
#include "source/foundation/graphics/URenderedPictureCache.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "source/sheets/output/UUtilsWordAutomation.h"

#include "platform/graphics/Resampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// Shown background ordinal of each stored colour code 0..4 (the codes above 4 show as
// themselves), and back.
constexpr std::array<int, 5> BackgroundOfCode { 0, 3, 4, 2, 1 };
// The two tables undo each other and have to change together: code 1 shows as ordinal 3, pibRed,
// and ordinal 3 is stored as code 1 again.
constexpr std::array<int, 5> CodeOfBackground { 0, 4, 3, 1, 2 };
// Indexed by TSemioBorderRoundValues: pbr48 is member 4 and entry 4 is 48. The inspector searches
// the table by value when it reads and takes an entry by index when it writes.
constexpr std::array<int, 10> BorderRoundPixels { 0, 8, 16, 32, 48, 64, 80, 96, 112, 128 };

// From ordinal 5 on, this list runs parallel to that of ColorizeType, whose ordinals are the
// stored background codes; that is why only codes 0 to 4 need a table. Among those, code 3 is
// pcGood as a colouring but shows as pibBlack, and code 4, pcWrong, shows as pibWhite.
const TTypeInfo& BackgroundType()
{
    static const TTypeInfo info(u"TSemioItemBackground"_s,
        { u"pibNone"_s, u"pibWhite"_s, u"pibBlack"_s, u"pibRed"_s, u"pibGreen"_s, u"pibPurple"_s,
            u"pibMaroon"_s, u"pibOlive"_s, u"pibNavy"_s, u"pibTeal"_s, u"pibGray"_s, u"pibSilver"_s,
            u"pibLime"_s, u"pibYellow"_s, u"pibBlue"_s, u"pibFuchsia"_s, u"pibAqua"_s,
            u"pibLtGray"_s, u"pibDkGray"_s, u"pibOrange"_s, u"piSelectedColor"_s, u"pibPink"_s });
    return info;
}

const TTypeInfo& ColorizeType()
{
    static const TTypeInfo info(u"TSemioItemColorize"_s,
        { u"pcNone"_s, u"pcRed"_s, u"pcGreen"_s, u"pcGood"_s, u"pcWrong"_s, u"pcPurple"_s,
            u"pcMaroon"_s, u"pcOlive"_s, u"pcNavy"_s, u"pcTeal"_s, u"pcGray"_s, u"pcSilver"_s,
            u"pcLime"_s, u"pcYellow"_s, u"pcBlue"_s, u"pcFuchsia"_s, u"pcAqua"_s, u"pcLtGray"_s,
            u"pcDkGray"_s, u"pcOrange"_s, u"pcSelectedColor"_s, u"pcPink"_s });
    return info;
}

const TTypeInfo& FadeType()
{
    static const TTypeInfo info(u"TSemioItemFade"_s,
        { u"pfNone"_s, u"pf1"_s, u"pf2"_s, u"pf3"_s, u"pf4"_s, u"pf5"_s, u"pf6"_s, u"pf7"_s,
            u"pf8"_s, u"pf9"_s });
    return info;
}

const TTypeInfo& BeforeColorizeType()
{
    static const TTypeInfo info(u"TSemioItemBeforeColorize"_s,
        { u"piNone"_s, u"piNegative"_s, u"piGreyScale"_s, u"piReplaceColors"_s, u"piFlipHorz"_s,
            u"piFlipVert"_s, u"piRotate90"_s, u"piRotate180"_s, u"piRotate270"_s });
    return info;
}

const TTypeInfo& BorderRoundType()
{
    static const TTypeInfo info(u"TSemioBorderRoundValues"_s,
        { u"pbr0"_s, u"pbr8"_s, u"pbr16"_s, u"pbr32"_s, u"pbr48"_s, u"pbr64"_s, u"pbr80"_s,
            u"pbr96"_s, u"pbr112"_s, u"pbr128"_s });
    return info;
}

// Whether an ordinal names a member of an enumeration with count members.
bool InRange(int ordinal, int count)
{
    // Ordinals are read from texts that may hold any number, so callers test them here before they
    // index a table or show them as a member.
    return ordinal >= 0 && ordinal < count;
}

bool UseFlexSize()
{
    TWordApplicationInsertInfo options;
    // Without the service the defaults of the options count. The text is read afresh at each call,
    // so a changed option reaches the next title that is drawn, and its cache key too.
    if (SemioRenderServices().CreatorInsertInfoText)
        options.SetAsString(SemioRenderServices().CreatorInsertInfoText());
    return options.UseFlexSize;
}

// One workspace unit of a page is 0.2 mm of its paper; the outline font draws a point as 96/72
// pixels of the picture.
constexpr double MillimetresPerUnit = 0.2;
constexpr double MillimetresPerPoint = 25.4 / 72;
constexpr double FontPixelsPerPoint = 96.0 / 72;
// A name is drawn again when the size it prints at would change by more than this share.
constexpr double NameScaleTolerance = 0.01;

// Whether the layers make a page of paper. A semio's own workspace has no paper: there a
// point is one of the semio picture's.
bool OnPaper(const TCustomLayer& layer)
{
    // The first meta data object found decides, and a collection without one counts as no paper.
    const TLayerCollection& layers = layer.LayerCollection();
    for (int i = 0; i < layers.Count(); ++i)
        if (const auto* meta = dynamic_cast<const TDrawObjectMetaData*>(&layers.Items(i)))
            return meta->PaperType() != pCustom;
    return false;
}

TRenderedPictureKey& AddFont(TRenderedPictureKey& key, const TFontData& font)
{
    // A font field that changes the drawing has to be part of the key, or the cache would hand out
    // a picture made with another font.
    return key.Add(font.Name).Add(font.Charset).Add(font.Color).Add(font.Size).Add(font.Style);
}

// The picture of a semio not rendered yet: see-through, of the renderer's size. Objects share
// its pixels until they render: a page of hundreds of semios is read without a picture to
// clear for each.
const TBitmap32& NotRenderedPicture()
{
    static const TBitmap32 picture(SemioBitmapSize, SemioBitmapSize, clTransparent32);
    return picture;
}

// The kinds the sheet renderer draws for a semio object as for a sheet item.
bool RenderedAlike(int nr)
{
    // Numbers from 0 on are rendered without exception, a negative number only when the switch
    // names it. For any other kind CreateSemioBitmap leaves the bitmap as it is.
    switch (nr) {
    case SEMIONR_EMOJI:
    case SEMIONR_HTML:
    case SEMIONR_TEXTBAR:
    case SEMIONR_QRCODE:
    case SEMIONR_CORVALE:
    case SEMIONR_TEXT:
    case SEMIONR_SPACE:
        return true;
    default:
        return nr >= 0;
    }
}

} // namespace

// One set of callbacks for all semio objects. A callback may be unset, so the methods here test
// each one before they call it.
TDrawObjectsSemioServices& DrawObjectsSemioServices()
{
    static TDrawObjectsSemioServices services;
    return services;
}

std::shared_ptr<ISubject> PropertyInspectorRefreshSubject()
{
    // All objects share this one subject: AfterProperties notifies it, and an observer needs to
    // know no single object to hear of a change.
    static const std::shared_ptr<ISubject> subject = std::make_shared<TSubject>();
    return subject;
}

// The class publishes no properties of its own; its info is there so that a semio object can show
// it as the object property "Properties".
const TClassInfo& TSemioProperties::StaticClassInfo()
{
    static const TClassInfo info
        = TClassInfoBuilder<TSemioProperties>(u"TSemioProperties"_s, nullptr).Build();
    return info;
}

const TClassInfo& TSemioProperties::ClassInfo() const
{
    return StaticClassInfo();
}

TSemioProperties& SemioPropertiesInstance()
{
    // Every semio object hands out this same instance, so nothing that belongs to one object may
    // be kept in it.
    static TSemioProperties properties;
    return properties;
}

const TTypeInfo& PrintSemioNamesTypeInfo()
{
    static const TTypeInfo info(u"TPrintSemioNames"_s,
        { u"pnNone"_s, u"pnBelowSymbol"_s, u"pnAboveSymbol"_s, u"pnInSymbolTop"_s,
            u"pnInSymbolBottom"_s, u"pnInBorderTop"_s, u"pnInBorderBottom"_s });
    return info;
}

// ---- TDrawObjectsSemio
// ----------------------------------------------------------------------------

TDrawObjectsSemio::TDrawObjectsSemio(TLayerCollection& collection)
    : TDrawObjLayerBase(collection)
    , FSemioBitmap(std::make_unique<TBitmap32>(NotRenderedPicture().SharedCopy()))
{
    FSemioBitmap->SetDrawMode(TDrawMode::dmBlend);
    SetBorderWidth(0);
    // The box starts as a square of 70.75 units, which is 14.15 mm on paper at 0.2 mm a unit.
    SetControlBtnsFromFloat(std::vector<QPointF> { { 0, 0 }, { 70.75, 70.75 } });
    // Not rendered yet: the first pass before painting renders it.
    SetSemioChanged(true);
}

TDrawObjectsSemio::~TDrawObjectsSemio() = default;

const TClassInfo& TDrawObjectsSemio::StaticClassInfo()
{
    using T = TDrawObjectsSemio;
    static const TClassInfo info = [] {
        TClassInfoBuilder<T> b(u"TDrawObjectsSemio"_s, &TDrawObjLayerBase::StaticClassInfo());
        // None of the first eleven has a declared default: all are written.
        b.Integer(u"SemioNr"_s, &T::SemioNr, &T::SetSemioNr);
        b.Enumeration(u"PrintSemioNames"_s, PrintSemioNamesTypeInfo(), &T::PrintSemioNames,
            &T::SetPrintSemioNames);
        b.String(u"StoreSemioExtraInfo"_s, &T::StoreSemioExtraInfo, &T::SetStoreSemioExtraInfo);
        // Without a designer the Inspector_ properties read as neutral values and ignore what is
        // set. Lines of these names then change nothing when a page is loaded; the extra info
        // itself travels in StoreSemioExtraInfo.
        b.Boolean(u"Inspector_Border"_s, &T::InspectorBorder, &T::SetInspectorBorder);
        b.Enumeration(u"Inspector_Background"_s, BackgroundType(), &T::InspectorBackground,
            &T::SetInspectorBackground);
        b.Enumeration(u"Inspector_Colorize"_s, ColorizeType(), &T::InspectorColorize,
            &T::SetInspectorColorize);
        b.Enumeration(
            u"Inspector_FadeOut"_s, FadeType(), &T::InspectorFadeOut, &T::SetInspectorFadeOut);
        b.Enumeration(u"Inspector_Inverse"_s, BeforeColorizeType(), &T::InspectorInverse,
            &T::SetInspectorInverse);
        b.Integer(u"Inspector_BorderInfo_Width"_s, &T::InspectorBorderInfoWidth,
            &T::SetInspectorBorderInfoWidth);
        b.Enumeration(u"Inspector_BorderInfo_Round"_s, BorderRoundType(),
            &T::InspectorBorderInfoRound, &T::SetInspectorBorderInfoRound);
        b.Color32(u"Inspector_BorderInfo_Color"_s, &T::InspectorBorderInfoColor,
            &T::SetInspectorBorderInfoColor);
        // The getter ignores the object it is asked for, since the instance is shared, and the
        // property is kept out of the store.
        b.Object(u"Properties"_s, TSemioProperties::StaticClassInfo(),
             [](auto&) -> TSemioProperties& { return SemioPropertiesInstance(); })
            .NotStored();
        b.Boolean(u"ProportionalSizing"_s, &T::ProportionalSizing, &T::SetProportionalSizing, true);
        b.Integer(u"Angle"_s, &T::Angle, &T::SetAngle, 0);
        // The defaults 1000 and 250 are the classic band, the same numbers ShapedNameBand tests
        // for; the two places have to agree.
        b.Integer(u"NameBandWidth"_s, &T::NameBandWidth, &T::SetNameBandWidth, 1000);
        b.Integer(u"NameBandHeight"_s, &T::NameBandHeight, &T::SetNameBandHeight, 250);
        b.String(u"NameLines"_s, &T::NameLines, &T::SetNameLines);
        b.Integer(u"NameSize"_s, &T::NameSize, &T::SetNameSize, 0);
        return b.Build();
    }();
    return info;
}

const TClassInfo& TDrawObjectsSemio::ClassInfo() const
{
    return StaticClassInfo();
}

void TDrawObjectsSemio::Changed()
{
    // Nothing is rendered here. A block read from the store sets many properties in a row, and one
    // rendering before the next painting serves them all.
    SetSemioChanged(true);
    Invalidate();
    // Views hear of it and run the rendering pass before they paint again.
    TCustomLayer::Changed();
}

// The font goes to the renderer as well as into the name, so a new one makes both out of date.
void TDrawObjectsSemio::FontChanged()
{
    Changed();
}

void TDrawObjectsSemio::SetSemioNr(int value)
{
    // Setting the value already held does nothing, here and in the setters below, because each
    // change costs a rendering.
    if (value == FSemioNr)
        return;
    FSemioNr = value;
    Changed();
}

void TDrawObjectsSemio::SetPrintSemioNames(TPrintSemioNames value)
{
    // The range test relies on pnInBorderBottom being the last member; an ordinal outside it
    // leaves the old position.
    if (!InRange(value, pnInBorderBottom + 1) || value == FPrintSemioNames)
        return;
    FPrintSemioNames = value;
    Changed();
}

QString TDrawObjectsSemio::StoreSemioExtraInfo() const
{
    return EncodeSixBitUserText(FSemioExtraInfo);
}

void TDrawObjectsSemio::SetStoreSemioExtraInfo(const QString& value)
{
    // The property carries the coded text, the field the plain one. The comparison happens after
    // decoding, so a text that decodes to the same extra info does not render again.
    SetSemioExtraInfo(DecodeSixBitUserText(value));
}

void TDrawObjectsSemio::SetSemioExtraInfo(const QString& value)
{
    if (value == FSemioExtraInfo)
        return;
    FSemioExtraInfo = value;
    Changed();
}

void TDrawObjectsSemio::SetSaveInks(TSaveInks value)
{
    if (value == FSaveInks)
        return;
    FSaveInks = value;
    Changed();
}

void TDrawObjectsSemio::SetProportionalSizing(bool value)
{
    if (value == FProportionalSizing)
        return;
    FProportionalSizing = value;
    Changed();
}

void TDrawObjectsSemio::SetAngle(int value)
{
    // The semio bitmap stays upright; the angle is applied to it while the object is painted.
    TurnAngle(FAngle, value);
}

void TDrawObjectsSemio::SetNameBandWidth(int value)
{
    // The width counts in thousandths of the picture's width, so the least value, 10, is one
    // hundredth of it.
    value = std::clamp(value, 10, MaxNameBandShare);
    if (value == FNameBandWidth)
        return;
    FNameBandWidth = value;
    Changed();
}

void TDrawObjectsSemio::SetNameBandHeight(int value)
{
    // A height of 0 is allowed; as it differs from 250, it counts as a shaped band and not as the
    // classic one.
    value = std::clamp(value, 0, MaxNameBandShare);
    if (value == FNameBandHeight)
        return;
    FNameBandHeight = value;
    Changed();
}

void TDrawObjectsSemio::SetNameLines(const QString& value)
{
    // A crafted page may hold any text: a name keeps a few lines of a line's length.
    QStringList lines = QString(value).remove(u'\r').split(u'\n');
    if (lines.size() > MaxNameLines)
        lines.resize(MaxNameLines);
    for (QString& line : lines)
        line.truncate(MaxNameLineLength);
    QString kept = lines.join(u'\n');
    // Lines of nothing but blanks count as no lines, so the tests for an empty FNameLines need not
    // look at blanks. The comparison below uses the cut text, so a value that is cut to the same
    // lines changes nothing.
    if (kept.trimmed().isEmpty())
        kept.clear();
    if (kept == FNameLines)
        return;
    FNameLines = kept;
    Changed();
}

void TDrawObjectsSemio::SetNameSize(int value)
{
    // The size counts in hundredths of a point: 1050 is 10.5 points. At 0 the font's own size
    // applies.
    value = std::clamp(value, 0, MaxFontSize * 100);
    if (value == FNameSize)
        return;
    FNameSize = value;
    Changed();
}

// Refines the font's whole points by the exact size. With a font of 11 points and a name size of
// 1050 the share is 10.5 / 11, about 0.95. If the font is then set to 14 points, 10.5 is more than
// half a point away and the result is 1, so an outdated exact size does not override the new font.
double TDrawObjectsSemio::NameSizeShare() const
{
    const int points = Font().Size();
    const double exact = FNameSize / 100.0;
    if (FNameSize <= 0 || points <= 0 || std::abs(exact - points) > 0.5)
        return 1;
    return exact / points;
}

std::optional<std::vector<QString>> TDrawObjectsSemio::LinesDrawnApart() const
{
    const bool named = FPrintSemioNames == pnBelowSymbol || FPrintSemioNames == pnAboveSymbol;
    if (!named || FNameLines.isEmpty() || !ShapedNameBand())
        return std::nullopt;
    // The lines hold the name when they have its letters in its order, whatever the blanks:
    // a name changed since it was broken into them is broken afresh.
    const auto letters = [](QString text) {
        text.removeIf([](QChar c) { return c.isSpace(); });
        return text;
    };
    // With the text "Red apple" the lines "Red" and "apple" match, as both sides become
    // "Redapple". After a change to "Green apple" they no longer do; the result is then no lines,
    // and DrawSemio passes the whole name on to be set in the band.
    if (letters(FNameLines) != letters(GetText()))
        return std::nullopt;
    std::vector<QString> lines;
    for (const QString& line : FNameLines.split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines.push_back(line.trimmed());
    if (lines.empty())
        return std::nullopt;
    return lines;
}

bool TDrawObjectsSemio::ShapedNameBand() const noexcept
{
    return FNameBandWidth != 1000 || FNameBandHeight != 250;
}

void TDrawObjectsSemio::SetFillColor(TColor32 value)
{
    // A list of several colours counts as different even when it starts with this one.
    if (FillColors().size() == 1 && FillColors().front() == value)
        return;
    TDrawObjLayerBase::SetFillColor(value);
    Changed();
}

void TDrawObjectsSemio::SetFillColors(const TArrayOfColor32& value)
{
    if (value == FillColors())
        return;
    TDrawObjLayerBase::SetFillColors(value);
    Changed();
}

void TDrawObjectsSemio::SetText(const QString& value)
{
    // The comparison leaves carriage returns out, so a text that differs only by them is not
    // rendered again.
    if (StripCR(value) == GetText())
        return;
    TDrawObjLayerBase::SetText(value);
    Changed();
}

// ---- the inspector's views ---------------------------------------------------------------------

bool TDrawObjectsSemio::InspectorMode() const noexcept
{
    // Every inspector getter and setter asks this first: when it is false, getters give a neutral
    // value and setters leave the extra info alone.
    return Designer() != nullptr && !FIgnoreInspectorMode;
}

// Takes both parts of the extra info in one step. The field is written directly because
// SetSemioExtraInfo would call Changed by itself, before the second part is in place.
void TDrawObjectsSemio::TakeInspectorChange(const QString& extraInfo, const QString& extraInfoEx)
{
    if (extraInfo == FSemioExtraInfo && extraInfoEx == SemioExtraInfoEx())
        return;
    FSemioExtraInfo = extraInfo;
    SetSemioExtraInfoEx(extraInfoEx);
    Changed();
}

bool TDrawObjectsSemio::InspectorBorder() const
{
    if (!InspectorMode())
        return false;
    const TSemioItemBorder border = TSemioSheetItem::SemioTextGetBorder(FSemioExtraInfo);
    return border == pbBorder || border == pbWhiteBackgroundBorder;
}

void TDrawObjectsSemio::SetInspectorBorder(bool value)
{
    if (!InspectorMode() || value == InspectorBorder())
        return;
    // The border part changes; the white background stays as it is.
    static constexpr TSemioItemBorder toggled[]
        = { pbBorder, pbNone, pbWhiteBackgroundBorder, pbWhiteBackground };
    QString extraInfo = FSemioExtraInfo;
    const TSemioItemBorder border = TSemioSheetItem::SemioTextGetBorder(extraInfo);
    // Extra info read from a page may name a border outside 0 to 3, which would read past the end
    // of the table.
    if (!InRange(border, 4))
        return;
    // The call gets here only when the wanted state differs from the present one, so swapping is
    // enough: pbWhiteBackground becomes pbWhiteBackgroundBorder, and the reverse. The table is
    // indexed by the present border and depends on the order of the enumeration.
    TSemioSheetItem::SemioTextSetBorder(extraInfo, toggled[border]);
    TakeInspectorChange(extraInfo, SemioExtraInfoEx());
}

TSemioItemBackground TDrawObjectsSemio::InspectorBackground() const
{
    if (!InspectorMode())
        return pibNone;
    const int code = TSemioSheetItem::SemioTextGetBackground(FSemioExtraInfo);
    if (!InRange(code, SemioItemColorizeCount))
        return pibNone;
    // Code 1 gives ordinal 3, pibRed, by the table; code 12 is beyond it and gives ordinal 12,
    // pibLime.
    return TSemioItemBackground(
        code < int(BackgroundOfCode.size()) ? BackgroundOfCode[std::size_t(code)] : code);
}

void TDrawObjectsSemio::SetInspectorBackground(TSemioItemBackground value)
{
    if (!InspectorMode() || !InRange(value, pibPink + 1))
        return;
    const int code
        = value < int(CodeOfBackground.size()) ? CodeOfBackground[std::size_t(value)] : int(value);
    QString extraInfo = FSemioExtraInfo;
    QString extraInfoEx = SemioExtraInfoEx();
    // A colour of one's own is asked for, starting with the one the extra info holds. Without the
    // service, or when the choice is cancelled, nothing changes.
    if (value == piSelectedColor) {
        TColor32 color = TSemioSheetItem::SemioTextGetBackgroundColor32(extraInfo, extraInfoEx);
        const auto& select = DrawObjectsSemioServices().SelectColor;
        if (!select || !select(color))
            return;
        TSemioSheetItem::SemioTextSetBackground(
            extraInfo, extraInfoEx, TSemioItemColorize(code), color);
    } else {
        TSemioSheetItem::SemioTextSetBackground(extraInfo, TSemioItemColorize(code));
    }
    TakeInspectorChange(extraInfo, extraInfoEx);
}

TSemioItemColorize TDrawObjectsSemio::InspectorColorize() const
{
    if (!InspectorMode())
        return pcNone;
    const TSemioItemColorize value
        = TSemioSheetItem::SemioGetColorize(FSemioExtraInfo, SemioExtraInfoEx(), FColorizeColor32);
    return InRange(value, SemioItemColorizeCount) ? value : pcNone;
}

void TDrawObjectsSemio::SetInspectorColorize(TSemioItemColorize value)
{
    if (!InspectorMode() || !InRange(value, SemioItemColorizeCount))
        return;
    // This comes before the colour is copied, because InspectorColorize hands FColorizeColor32 to
    // the routine that reads the extra info.
    const TSemioItemColorize current = InspectorColorize();
    TColor32 color = FColorizeColor32;
    if (value == pcSelectedColor) {
        const auto& select = DrawObjectsSemioServices().SelectColor;
        if (!select || !select(color))
            return;
    }
    // With pcSelectedColor the same member can come with another colour, so both have to match
    // before the call counts as no change.
    if (value == current && color == FColorizeColor32)
        return;
    QString extraInfo = FSemioExtraInfo;
    QString extraInfoEx = SemioExtraInfoEx();
    TSemioSheetItem::SemioSetColorize(extraInfo, extraInfoEx, value, color);
    FColorizeColor32 = color;
    TakeInspectorChange(extraInfo, extraInfoEx);
}

TSemioItemFade TDrawObjectsSemio::InspectorFadeOut() const
{
    if (!InspectorMode())
        return pfNone;
    const TSemioItemFade fade = TSemioSheetItem::SemioTextGetFade(FSemioExtraInfo);
    return InRange(fade, pf9 + 1) ? fade : pfNone;
}

void TDrawObjectsSemio::SetInspectorFadeOut(TSemioItemFade value)
{
    if (!InspectorMode() || !InRange(value, pf9 + 1))
        return;
    QString extraInfo = FSemioExtraInfo;
    TSemioSheetItem::SemioTextSetFade(extraInfo, value);
    TakeInspectorChange(extraInfo, SemioExtraInfoEx());
}

TSemioItemBeforeColorize TDrawObjectsSemio::InspectorInverse() const
{
    if (!InspectorMode())
        return piNone;
    // Reading also refreshes FReplaceColorInfo, although the method is const; SetInspectorInverse
    // calls it for that effect.
    const TSemioItemBeforeColorize value = TSemioSheetItem::SemioGetBeforeColorize(
        FSemioExtraInfo, SemioExtraInfoEx(), FReplaceColorInfo);
    return InRange(value, piRotate270 + 1) ? value : piNone;
}

void TDrawObjectsSemio::SetInspectorInverse(TSemioItemBeforeColorize value)
{
    if (!InspectorMode() || !InRange(value, piRotate270 + 1))
        return;
    // The colour rules are read afresh: they are written back with the new operation.
    (void)InspectorInverse();
    QString extraInfo = FSemioExtraInfo;
    QString extraInfoEx = SemioExtraInfoEx();
    TSemioSheetItem::SemioSetBeforeColorize(extraInfo, extraInfoEx, value, FReplaceColorInfo);
    TakeInspectorChange(extraInfo, extraInfoEx);
}

// Reads the four border values together. The inspector's setters read them all, change one and
// write them all back, so the other three keep their values.
TDrawObjectsSemio::TBorderInfo TDrawObjectsSemio::BorderInfo() const
{
    TBorderInfo info;
    TSemioSheetItem::SemioGetBorderInfo(
        FSemioExtraInfo, SemioExtraInfoEx(), info.Width, info.Round, info.Style, info.Color);
    return info;
}

void TDrawObjectsSemio::SetBorderInfo(const TBorderInfo& info)
{
    QString extraInfo = FSemioExtraInfo;
    QString extraInfoEx = SemioExtraInfoEx();
    TSemioSheetItem::SemioSetBorderInfo(
        extraInfo, extraInfoEx, info.Width, info.Round, info.Style, info.Color);
    TakeInspectorChange(extraInfo, extraInfoEx);
}

int TDrawObjectsSemio::InspectorBorderInfoWidth() const
{
    return InspectorMode() ? BorderInfo().Width : 0;
}

void TDrawObjectsSemio::SetInspectorBorderInfoWidth(int value)
{
    // A width outside 0 to 30 is ignored, not moved to the nearest bound.
    if (!InspectorMode() || value < 0 || value > 30)
        return;
    TBorderInfo info = BorderInfo();
    info.Width = value;
    SetBorderInfo(info);
}

TSemioBorderRoundValues TDrawObjectsSemio::InspectorBorderInfoRound() const
{
    if (!InspectorMode())
        return pbr0;
    const int round = BorderInfo().Round;
    // Extra info may hold a rounding that is not in the table, 20 for example. It shows as pbr0,
    // but the stored value stays until a new one is set.
    const auto found = std::find(BorderRoundPixels.begin(), BorderRoundPixels.end(), round);
    return found == BorderRoundPixels.end()
        ? pbr0
        : TSemioBorderRoundValues(found - BorderRoundPixels.begin());
}

void TDrawObjectsSemio::SetInspectorBorderInfoRound(TSemioBorderRoundValues value)
{
    if (!InspectorMode() || !InRange(value, int(BorderRoundPixels.size())))
        return;
    TBorderInfo info = BorderInfo();
    info.Round = BorderRoundPixels[std::size_t(value)];
    SetBorderInfo(info);
}

TColor32 TDrawObjectsSemio::InspectorBorderInfoColor() const
{
    return InspectorMode() ? BorderInfo().Color : clTransparent32;
}

void TDrawObjectsSemio::SetInspectorBorderInfoColor(TColor32 value)
{
    if (!InspectorMode())
        return;
    TBorderInfo info = BorderInfo();
    info.Color = value;
    SetBorderInfo(info);
}

// ---- rendering ----------------------------------------------------------------------------------

const TBitmap32& TDrawObjectsSemio::GetSemioBitmap()
{
    // For callers that need the picture at once: unlike PrepareToPaint this does not wait for a
    // running update to end. DrawSemio may change the object's box as well.
    if (SemioChanged() || NameScaleChanged())
        DrawSemio();
    return *FSemioBitmap;
}

// Before the name is added this is the size of the bare picture, afterwards that of the whole
// bitmap; FPictureSize keeps the former.
QSize TDrawObjectsSemio::ImageSize() const
{
    return QSize(FSemioBitmap->Width(), FSemioBitmap->Height());
}

TNamedPictureLayout TDrawObjectsSemio::NamedLayout() const
{
    const bool above = FPrintSemioNames == pnAboveSymbol;
    if (ShapedNameBand())
        return NamedPictureLayout(FPictureSize, above,
            TNameBandShape { FNameBandWidth / 1000.0, FNameBandHeight / 1000.0 });
    // The classic band: a quarter of the picture's height, as wide as the picture.
    const int w = FPictureSize.width();
    const int h = FPictureSize.height();
    const QRect band = TitleBandRect(w, h, FPrintSemioNames);
    // A picture of 400 by 400 with a band 100 high makes a whole of 400 by 500. The picture starts
    // at y 100 when the name is above it and at 0 when it is below.
    return { QSize(w, h + band.height()), QRect(0, above ? band.height() : 0, w, h), band };
}

QRectF TDrawObjectsSemio::BitmapPartInBox(const QRect& part, QSize whole) const
{
    const QRectF box = GetPointsBoundsFloatRect(UnrotatedOutline());
    // An empty whole would divide by zero below. Otherwise each direction has its own factor, as
    // the box need not keep the bitmap's proportions: a whole of 400 by 500 in a box of 80 by 100
    // has the factor 0.2, so a picture that starts at y 100 lies 20 units below the top of the
    // box. The result is for the upright object.
    if (whole.isEmpty() || part.isEmpty())
        return {};
    const double sx = box.width() / whole.width();
    const double sy = box.height() / whole.height();
    return QRectF(box.left() + part.left() * sx, box.top() + part.top() * sy, part.width() * sx,
        part.height() * sy);
}

QRectF TDrawObjectsSemio::PictureBox() const
{
    const bool named = FPrintSemioNames == pnBelowSymbol || FPrintSemioNames == pnAboveSymbol;
    // Only a name below or above the picture takes room beside it. For the other positions, and
    // while there is no picture size, the picture's box is the whole box.
    if (!named || FPictureSize.isEmpty())
        return GetPointsBoundsFloatRect(UnrotatedOutline());
    const TNamedPictureLayout layout = NamedLayout();
    return BitmapPartInBox(layout.Picture, layout.Size);
}

QRectF TDrawObjectsSemio::NameBandBox() const
{
    const bool named = FPrintSemioNames == pnBelowSymbol || FPrintSemioNames == pnAboveSymbol;
    // NameLinesPlace takes the empty result as a sign that there is no band to draw in.
    if (!named || FPictureSize.isEmpty())
        return {};
    const TNamedPictureLayout layout = NamedLayout();
    return BitmapPartInBox(layout.Band, layout.Size);
}

void TDrawObjectsSemio::ReplaceSemioBitmap(std::unique_ptr<TBitmap32> bitmap)
{
    // A null bitmap becomes an empty one, so FSemioBitmap can be used without a test for null. The
    // draw mode belongs to the bitmap replaced, so DrawSemio sets it again.
    FSemioBitmap = bitmap ? std::move(bitmap) : std::make_unique<TBitmap32>();
}

TSemioRenderSettings TDrawObjectsSemio::RenderSettings(const TFontData& font) const
{
    const auto& user = DrawObjectsSemioServices().UserRenderSettings;
    // The user's settings are the base; the font, the ink saving and the page colour are then set
    // for this object, whatever the service filled in.
    TSemioRenderSettings settings = user ? user() : TSemioRenderSettings();
    settings.TextFont = font;
    settings.SaveInks = FSaveInks;
    // No page colour: the item's own background decides.
    settings.PageColor32 = Color32FromRaw(0xFFFFFFFFu);
    return settings;
}

void TDrawObjectsSemio::RenderSemio(const TFontData& font, bool transparent)
{
    const TSemioRenderSettings settings = RenderSettings(font);
    TRenderedPictureCache* cache = TRenderedPictureCache::Current();
    if (!cache) {
        ReplaceSemioBitmap(TSemioSheetRender::CreateSemio(FSemioNr, FSemioExtraInfo,
            SemioExtraInfoEx(), settings, GetShrinkSymbol(), transparent));
        return;
    }
    // Every input of the renderer: items that show the same picture alike share its pixels.
    TRenderedPictureKey key(u"semio"_s);
    key.Add(FSemioNr).Add(FSemioExtraInfo).Add(SemioExtraInfoEx());
    AddFont(key, settings.TextFont);
    key.Add(SaveInksToStr(settings.SaveInks)).Add(settings.BorderWidth).Add(settings.BorderRound);
    key.Add(int(settings.BorderStyle)).Add(Raw(settings.BorderColor32));
    key.Add(Raw(settings.PageColor32)).Add(GetShrinkSymbol()).Add(transparent);
    std::optional<TBitmap32> kept = cache->Find(key);
    if (!kept) {
        const std::unique_ptr<TBitmap32> rendered = TSemioSheetRender::CreateSemio(FSemioNr,
            FSemioExtraInfo, SemioExtraInfoEx(), settings, GetShrinkSymbol(), transparent);
        // A renderer that returns no bitmap gives an empty one, and this too is passed to the
        // cache as the result for these inputs.
        kept = rendered ? std::move(*rendered) : TBitmap32();
        cache->Keep(key, *kept);
    }
    // Qt's cacheKey changes when the pixels do, so AddBandOnce can tell by it whether the bitmap
    // is still the one from the cache. 0 stands for no such picture.
    FKeptPictureKey = kept->Empty() ? 0 : kept->Image().cacheKey();
    ReplaceSemioBitmap(std::make_unique<TBitmap32>(std::move(*kept)));
}

// Leaves FSemioBitmap with its name on it, either by running add or by taking the finished bitmap
// kept for the same picture and name. The band key describes the name alone when it comes in.
void TDrawObjectsSemio::AddBandOnce(TRenderedPictureKey band, const std::function<void()>& add)
{
    TRenderedPictureCache* cache = TRenderedPictureCache::Current();
    // A picture changed after the renderer drew it (an empty slot's) is not the kept one.
    if (!cache || FKeptPictureKey == 0 || FSemioBitmap->Image().cacheKey() != FKeptPictureKey) {
        add();
        return;
    }
    // The picture's own key joins the name's, or one name on two different pictures would be taken
    // for the same bitmap.
    band.Add(std::int64_t(FKeptPictureKey));
    if (std::optional<TBitmap32> kept = cache->Find(band)) {
        // The assignment replaces the bitmap as a whole, so its draw mode is remembered and set
        // again.
        const TDrawMode mode = FSemioBitmap->DrawMode();
        *FSemioBitmap = std::move(*kept);
        FSemioBitmap->SetDrawMode(mode);
        return;
    }
    add();
    // This has to follow add: only now does the bitmap hold both the picture and the name.
    cache->Keep(band, *FSemioBitmap);
}

void TDrawObjectsSemio::CreateSemioBitmap()
{
    // For a kind not rendered here FKeptPictureKey stays 0, as DrawSemio set it, and AddBandOnce
    // then draws the name without the cache.
    if (RenderedAlike(FSemioNr))
        RenderSemio(Font().ToFontData(), false);
}

int TDrawObjectsSemio::GetShrinkSymbol() const
{
    // Only the names inside the border need room within the picture; the sign tells the renderer
    // top from bottom.
    return FPrintSemioNames == pnInBorderTop ? 20 : FPrintSemioNames == pnInBorderBottom ? -20 : 0;
}

double TDrawObjectsSemio::NameSizeScale() const
{
    // Without a bitmap or off paper there is no print size to go by, and the font keeps its pixel
    // size.
    if (FSemioBitmap->Empty() || !OnPaper(*this))
        return 1;
    const double width = GetPointsBoundsFloatRect(UnrotatedOutline()).width();
    if (width <= 0)
        return 1;
    // The picture's pixels per millimetre of paper, where the object prints it.
    const double pixelsPerMillimetre = FSemioBitmap->Width() / (width * MillimetresPerUnit);
    // A bitmap 400 pixels wide in a box of 80 units is printed 16 mm wide, so it has 25 pixels a
    // millimetre. A point is then about 8.82 pixels, and as the font draws it as 1.33, the scale
    // is about 6.61.
    return MillimetresPerPoint * pixelsPerMillimetre / FontPixelsPerPoint;
}

bool TDrawObjectsSemio::NameScaleChanged() const
{
    // Without a name the size of the box does not matter to the bitmap, and before the first
    // rendering there is no scale to compare with.
    if (FPrintSemioNames == pnNone || GetText().isEmpty() || !FRendered)
        return false;
    // A resized box changes the size the name would print at. The tolerance spares renderings
    // while it changes little: at a scale of 6.6 the difference has to pass 0.066.
    return std::abs(NameSizeScale() - FNameScale) > NameScaleTolerance * FNameScale;
}

// The steps depend on their order: the picture is rendered, made smaller if it would grow too
// large, measured, given its name, and only then is the box fitted to the finished bitmap.
void TDrawObjectsSemio::DrawSemio()
{
    const QRectF box = GetPointsBoundsFloatRect(UnrotatedOutline());
    // The store writes control points with two decimals, so the sides of a square may differ a
    // little when read back; 0.05 units allow for that.
    const bool square = std::abs(box.width() - box.height()) <= 0.05;
    // Lines and key are reset before anything can fail, so a refused item does not keep those of
    // its previous picture.
    FLinesApart.clear();
    FKeptPictureKey = 0;
    try {
        CreateSemioBitmap();
        const bool named = FPrintSemioNames == pnBelowSymbol || FPrintSemioNames == pnAboveSymbol;
        const bool above = FPrintSemioNames == pnAboveSymbol;
        const TNameBandShape shape { FNameBandWidth / 1000.0, FNameBandHeight / 1000.0 };
        if (!FSemioBitmap->Empty() && named && ShapedNameBand())
            KeepWithinBitmapLimit(NamedPictureLayout(ImageSize(), above, shape).Size);
        // Measured after any shrinking and before the name is added, since NamedLayout works out
        // the band from the bare picture.
        FPictureSize = ImageSize();
        if (!FSemioBitmap->Empty() && named && ShapedNameBand()) {
            // The band holds the name's lines at its font's size: the object's width tells the
            // size the name prints at, and the bitmap grows by the band before that is measured.
            const QSize grown = NamedPictureLayout(FPictureSize, above, shape).Size;
            // The bitmap does not have its band yet, but the box will hold the whole. If the band
            // widens a picture from 400 to 600 pixels, the scale is multiplied by 1.5.
            // NameSizeScale then gives the same number once the band is there, and
            // NameScaleChanged sees no difference.
            FNameScale = NameSizeScale() * grown.width() / std::max(1, FPictureSize.width());
            // A name in the lines it keeps is drawn where the object is drawn, as sharp as the
            // print: the band of the semio bitmap stays empty.
            const std::optional<std::vector<QString>> lines = LinesDrawnApart();
            if (lines)
                FLinesApart = *lines;
            const QString name = lines ? QString() : GetText();
            const TFontData font = Font().ToFontData();
            const double sizeScale = FNameScale * NameSizeShare();
            TRenderedPictureKey band(u"name band"_s);
            band.Add(Raw(GetFillColor())).Add(above).Add(shape.Width).Add(shape.Height).Add(name);
            // An empty band reads neither the font nor the size.
            if (!name.isEmpty())
                AddFont(band, font).Add(sizeScale);
            AddBandOnce(std::move(band), [&] {
                AddNameBandToBitmap32(
                    *FSemioBitmap, name, font, GetFillColor(), above, shape, sizeScale);
            });
        } else if (!FSemioBitmap->Empty()) {
            // On a page the name prints at its font's size whatever the object's size.
            FNameScale = NameSizeScale();
            const TFontData font = Font().ToFontData();
            // This branch is not limited to objects with a name: the position, pnNone included, is
            // part of the key and is passed on.
            TRenderedPictureKey title(u"title"_s);
            AddFont(title.Add(GetText()), font).Add(Raw(GetFillColor()));
            title.Add(int(FPrintSemioNames)).Add(UseFlexSize()).Add(FSemioNr == SEMIONR_SPACE);
            title.Add(FNameScale);
            AddBandOnce(std::move(title), [&] {
                AddTitleToBitmap32(*FSemioBitmap, GetText(), font, GetFillColor(), FPrintSemioNames,
                    UseFlexSize(), FSemioNr == SEMIONR_SPACE, FNameScale);
            });
        }
    } catch (const std::exception&) {
        // An item the renderer refuses (a QR text too long) shows nothing.
        ReplaceSemioBitmap(nullptr);
    }
    FSemioBitmap->SetDrawMode(TDrawMode::dmBlend);
    SetSemioChanged(false);
    // Set for a refused item as well: its empty bitmap is then the result of a rendering and no
    // longer the placeholder.
    FRendered = true;
    if (FProportionalSizing && !FSemioBitmap->Empty() && !box.isEmpty() && ShapedNameBand()) {
        // A band shaped to a name gives the bitmap a shape of its own: the box takes it, as
        // wide as before; a turned object keeps its angle.
        const double aspect = double(FSemioBitmap->Height()) / FSemioBitmap->Width();
        // A bitmap of 400 by 500 has the aspect 1.25, so a box of 80 by 80 should be 100 high. The
        // gap of 20 is above one hundredth of the height, and the box becomes 80 by 100; smaller
        // gaps are left alone.
        if (std::abs(box.height() - box.width() * aspect) > 0.01 * box.height()) {
            QRectF fitted = box;
            fitted.setHeight(box.width() * aspect);
            Position(fitted, FAngle);
        }
    } else if (FProportionalSizing && !FSemioBitmap->Empty() && !box.isEmpty()) {
        const bool bitmapSquare = FSemioBitmap->Width() == FSemioBitmap->Height();
        // Only a change between square and not square counts here, so a box that already suits the
        // bitmap stays. A square box of 80 gets the height 100 when a name joins the picture, and
        // 80 again when it goes.
        if (square != bitmapSquare) {
            // The box takes the bitmap's shape again; a turned object keeps its angle.
            QRectF fitted = box;
            fitted.setHeight(box.height() * (bitmapSquare ? 4.0 / 5 : 5.0 / 4));
            Position(fitted, FAngle);
        }
    }
    Invalidate();
}

void TDrawObjectsSemio::PrepareToPaint()
{
    // While an update is running the rendering waits. SemioChanged stays set, so a later pass
    // makes up for it.
    if ((SemioChanged() || NameScaleChanged()) && UpdateCount() == 0)
        DrawSemio();
    TDrawObjLayerBase::PrepareToPaint();
}

void TDrawObjectsSemio::Position(const QRectF& rect, int angleDegrees)
{
    const QPointF centre = rect.center();
    SetRotationPoint(centre);
    double w = rect.width();
    double h = rect.height();
    const double bw = FSemioBitmap->Width();
    const double bh = FSemioBitmap->Height();
    if (w > 0 && h > 0) {
        if (bw > 0 && bh > 0) {
            // FScale is a percentage of the bitmap's size, the largest at which it fits the
            // rectangle. A bitmap of 400 by 400 in a rectangle of 100 by 50 gives 12.5, and with
            // proportional sizing a box of 50 by 50 around the same centre.
            FScale = std::min(w * 100 / bw, h * 100 / bh);
            if (FProportionalSizing) {
                w = bw * FScale / 100;
                h = bh * FScale / 100;
            }
        } else {
            FScale = 100;
        }
    } else {
        FScale = 100;
        // An empty rectangle asks for the bitmap's own size; without a bitmap the box is 6 by 6,
        // so that it does not shrink to nothing.
        w = bw > 0 ? bw : 6;
        h = bh > 0 ? bh : 6;
    }
    const QRectF box(centre.x() - w / 2, centre.y() - h / 2, w, h);
    FAngle = angleDegrees;
    // The two control points are opposite corners of the upright box, turned about its centre.
    // They only describe the box together with FAngle, by which GetUnrotatedOutline turns them
    // back.
    TArrayOfFloatPoint corners { box.topLeft(), box.bottomRight() };
    if (angleDegrees != 0)
        corners = RotatePoints(corners, centre, angleDegrees * std::numbers::pi / 180);
    SetControlBtnsFromFloat(corners);
}

// ---- geometry and painting ----------------------------------------------------------------------

bool TDrawObjectsSemio::IsValidControlBtnCount(int count) const
{
    return count == 2;
}

TArrayOfFloatPoint TDrawObjectsSemio::GetUnrotatedOutline() const
{
    // An object without control points has no outline, and the paint methods test for that before
    // they draw.
    if (ControlBtnCount() == 0)
        return {};
    return MakeArrayOfFloatPointsFromRect(BoundsTurnedBack(FAngle));
}

TArrayOfFloatPoint TDrawObjectsSemio::GetOutline() const
{
    return RotatePoints(GetUnrotatedOutline(), RotationPoint(), FAngle * std::numbers::pi / 180);
}

bool TDrawObjectsSemio::CanMoveButton(int index, TFixedPoint& newPoint, bool& recentre)
{
    if (!TDrawObjLayerBase::CanMoveButton(index, newPoint, recentre))
        return false;
    // Without a bitmap there is no shape to keep, and its height of 0 would be the divisor below.
    // Otherwise newPoint may be altered so that the box keeps the bitmap's ratio, 0.8 for 400 by
    // 500.
    if (FSemioBitmap->Empty() || !FProportionalSizing)
        return true;
    return KeepBoxAspect(ControlBtnsAsFloat(), RotationPoint(), FAngle, index, newPoint,
        double(FSemioBitmap->Width()) / FSemioBitmap->Height());
}

bool TDrawObjectsSemio::HitTest(const QPointF& viewportPoint) const
{
    // A turned object is tested against the polygon of its turned frame, because an upright
    // rectangle around it would also take in empty corners.
    if (FAngle == 0)
        return TDrawObjLayerBase::HitTest(viewportPoint);
    return InHitPath(viewportPoint);
}

std::optional<QPainterPath> TDrawObjectsSemio::GetHitPath() const
{
    return PolygonPath(TurnedFrame(FAngle));
}

void TDrawObjectsSemio::DrawTo(TBitmap32& bitmap, const QPointF& offset, double scalingFactor) const
{
    // The semio bitmap as last rendered: rendering belongs to the pass before painting. Before
    // the first rendering there is nothing to draw (a page read from the store paints its
    // semio objects only after that pass).
    if (!FRendered || UnrotatedOutline().empty())
        return;
    DrawPictureInBox(
        bitmap, *FSemioBitmap, Location(), UnrotatedOutline(), FAngle, offset, scalingFactor);
    DrawNameLinesTo(bitmap, offset, scalingFactor);
}

std::optional<TDrawObjectsSemio::TNameLinesPlace> TDrawObjectsSemio::NameLinesPlace(
    const QPointF& offset, double scalingFactor) const
{
    if (FLinesApart.empty() || FSemioBitmap->Empty())
        return std::nullopt;
    const QRectF box = GetPointsBoundsFloatRect(UnrotatedOutline());
    const QRectF band = NameBandBox();
    if (box.width() <= 0 || band.isEmpty())
        return std::nullopt;
    // The name's size in pixels of the semio bitmap, in pixels of the bitmap drawn into.
    const double perBitmapPixel = box.width() * scalingFactor / FSemioBitmap->Width();
    QRectF target((band.topLeft() - offset) * scalingFactor, band.size() * scalingFactor);
    // Only the centre of the band is turned about the object's rotation point. The rectangle
    // itself stays upright, and the routines that draw the text get the angle separately.
    if (FAngle != 0)
        target.moveCenter(
            (RotatePoint(band.center(), RotationPoint(), FAngle * std::numbers::pi / 180) - offset)
            * scalingFactor);
    // The name's scale counts in pixels of the semio bitmap, so it is converted to the target. A
    // box of 80 units at a scaling of 2 shows 400 bitmap pixels on 160, a factor of 0.4, and a
    // name scale of 6.61 becomes about 2.65.
    return TNameLinesPlace { target, FNameScale * NameSizeShare() * perBitmapPixel };
}

void TDrawObjectsSemio::DrawNameLinesTo(
    TBitmap32& bitmap, const QPointF& offset, double scalingFactor) const
{
    if (bitmap.Empty())
        return;
    const std::optional<TNameLinesPlace> place = NameLinesPlace(offset, scalingFactor);
    if (!place)
        return;
    // A name above its picture starts where the print starts it; one below ends where the
    // print ends it.
    DrawNameBandLines(bitmap, place->Band, FLinesApart, Font().ToFontData(), place->SizeScale,
        FAngle, FPrintSemioNames == pnAboveSymbol);
}

void TDrawObjectsSemio::PlanPaintInto(TPagePainter& painter) const
{
    // The condition and the arguments have to match those of PaintInto, or the plan would be for a
    // picture that is not painted that way.
    if (FRendered && !UnrotatedOutline().empty())
        painter.PlanPictureInBox(*FSemioBitmap, Location(), UnrotatedOutline(), FAngle);
}

void TDrawObjectsSemio::PaintInto(TPagePainter& painter) const
{
    if (!FRendered || UnrotatedOutline().empty())
        return;
    painter.DrawPictureInBox(*FSemioBitmap, Location(), UnrotatedOutline(), FAngle);
    const std::optional<TNameLinesPlace> place = NameLinesPlace(QPointF(0, 0), painter.Scale());
    if (!place)
        return;
    // The name as text, as the sheet's print sets it: a PDF keeps it in a few bytes a letter.
    const TFontData font = Font().ToFontData();
    const QRectF band = place->Band;
    // The painter is told the upright rectangle that the turned text can touch: a band of 100 by
    // 20 turned by 90 degrees reaches over 20 by 100. The text itself is still set in the band,
    // with the angle.
    const QRectF reach = QTransform()
                             .translate(band.center().x(), band.center().y())
                             .rotate(FAngle)
                             .translate(-band.center().x(), -band.center().y())
                             .mapRect(band);
    painter.DrawText(reach, [&](QPainter& device) {
        DrawNameBandLinesText(device, band, FLinesApart, font, place->SizeScale, FAngle,
            FPrintSemioNames == pnAboveSymbol);
    });
}

void TDrawObjectsSemio::KeepWithinBitmapLimit(QSize grown)
{
    // Multiplied as doubles, since the product of two large sides can exceed an int.
    const double pixels = double(grown.width()) * grown.height();
    const int side = std::max(grown.width(), grown.height());
    if (pixels <= double(MaxLayerBitmapPixels) && side <= MaxSemioBitmapSide)
        return;
    // The picture is made smaller, and its band with it, rather than not drawn at all: the
    // object's box keeps its size.
    const double share = std::min(std::sqrt(double(MaxLayerBitmapPixels) / std::max(pixels, 1.0)),
        double(MaxSemioBitmapSide) / std::max(side, 1));
    // The share applies to both sides, hence the square root in it: a whole with four times the
    // pixels allowed has the share 0.5, which leaves a quarter of them. Rounding down keeps the
    // picture from passing the limit again, and no side falls below one pixel.
    const int w = std::max(1, int(std::floor(FSemioBitmap->Width() * share)));
    const int h = std::max(1, int(std::floor(FSemioBitmap->Height() * share)));
    TBitmap32 smaller
        = Resample(*FSemioBitmap, FSemioBitmap->BoundsRect(), w, h, TResamplerKind::rkLanczos);
    // The smaller bitmap no longer has the key in FKeptPictureKey, so AddBandOnce draws its name
    // without the cache.
    ReplaceSemioBitmap(std::make_unique<TBitmap32>(std::move(smaller)));
}

void TDrawObjectsSemio::PlanScaling(
    TScalingPlan& plan, const TBitmap32& bitmap, const QPointF& offset, double scalingFactor) const
{
    if (!FRendered || UnrotatedOutline().empty())
        return;
    // Bitmap, box, angle, offset and scale are those DrawTo uses, so that what is planned is the
    // scaling that is drawn.
    PlanPictureInBox(
        plan, bitmap, *FSemioBitmap, Location(), UnrotatedOutline(), FAngle, offset, scalingFactor);
}

void TDrawObjectsSemio::DrawDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const
{
    // The frame is drawn first so that the handles lie on top of it.
    DrawDesignerFrame(buffer, ToViewportPixels(TurnedFrame(FAngle)));
    DrawDesignerHandles(designer, buffer);
}

// ---- the dialog
// -----------------------------------------------------------------------------------

TDrawObjectsSemio::TItemEditResult TDrawObjectsSemio::EditItem(
    TSemioItemEdit& item, bool compareNr, bool compareFont)
{
    const auto& edit = DrawObjectsSemioServices().EditItem;
    // Copied before the dialog runs, because the dialog changes the item in place and the
    // comparison below needs the old font.
    const TFontData font = item.Font;
    if (!edit || !edit(item))
        return TItemEditResult::Cancelled;
    // The number and the font count only if the caller asks for them. A changed font makes the
    // result Changed but is not stored here; the item still holds it for the caller.
    const bool changed = item.ExtraInfo != FSemioExtraInfo || item.ExtraInfoEx != SemioExtraInfoEx()
        || item.Title != GetText() || (compareNr && item.Nr != FSemioNr)
        || (compareFont && FontToString(item.Font) != FontToString(font));
    if (!changed)
        return TItemEditResult::Unchanged;
    FSemioExtraInfo = item.ExtraInfo;
    SetSemioExtraInfoEx(item.ExtraInfoEx);
    // The base class's SetText is called directly so that the edit as a whole leads to one call of
    // Changed, at the end.
    TDrawObjLayerBase::SetText(item.Title);
    if (compareNr)
        FSemioNr = item.Nr;
    Changed();
    return TItemEditResult::Changed;
}

void TDrawObjectsSemio::AfterProperties()
{
    if (!SemioChanged())
        return;
    // The rendering comes before the notice because it may change the box, and observers are to
    // read the final values.
    DrawSemio();
    RePaint();
    PropertyInspectorRefreshSubject()->Notify();
}

void TDrawObjectsSemio::ShowProperties()
{
    // Other kinds with a negative number get no dialog here. The number is taken from the dialog
    // only for symbols, from 0 on; the special kinds keep theirs.
    if (FSemioNr >= 0 || FSemioNr == SEMIONR_CORVALE || FSemioNr == SEMIONR_EMOJI
        || FSemioNr == SEMIONR_QRCODE) {
        TSemioItemEdit item { FSemioNr, GetText(), FSemioExtraInfo, SemioExtraInfoEx(),
            Font().ToFontData(), std::nullopt };
        (void)EditItem(item, FSemioNr >= 0, false);
    }
    // Runs after a cancelled dialog too, and then does something only if an earlier change still
    // waits to be rendered.
    AfterProperties();
}
