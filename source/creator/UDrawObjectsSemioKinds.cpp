/*
 * Draws and edits the item kinds that go beyond the plain semio item (clock, timer, photo, text,
 * HTML, symbol set, empty slot) and paints toolbar pictures of items. Clock and timer keep their
 * colours twice: in a colour object and as an entry in the extended extra info text. A colour
 * change only marks the text as stale, and SyncColors writes it again before the item is drawn or
 * edited. Editing packs the item's state into a TSemioItemEdit, runs EditItem, takes over what
 * came back and ends with AfterProperties. The property tables are built on first use and, for the
 * item kinds, chain to the parent class's table.
 */
#include "source/creator/UDrawObjectsSemioKinds.h"

#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjShapes.h"

#include "source/foundation/graphics/UBitmap32Ops.h"
#include "source/sheets/UExtraInfoEx.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The composed semio of a new item: the default part-image set, nothing chosen yet.
const QString DefaultCorvaleSet = u"CorvaleSemio_human.v1.zip"_s;

// Publishes a colour as its raw integer. The getter and setter are member function pointers of the
// colour object, which std::invoke applies to o.Colors(); the lambdas hold them by value because
// they outlive this call.
template <typename T, typename G, typename S>
void ColorProperty(TClassInfoBuilder<T>& b, QString name, G get, S set, TColor def)
{
    b.Integer(
        std::move(name), [get](const T& o) { return Raw(std::invoke(get, o.Colors())); },
        [set](T& o, int v) { std::invoke(set, o.Colors(), ColorFromRaw(v)); }, Raw(def));
}

// While edited, a clock or a timer is see-through when its background code is none.
bool TransparentBackground(const TDrawObjectsSemio& semio)
{
    // InspectorMode is tested first, so outside the inspector the answer is false whatever the
    // background code is.
    return semio.InspectorMode()
        && TSemioSheetItem::SemioTextGetBackground(semio.SemioExtraInfo()) == pcNone;
}

// Changes a copy, so the caller's text stays as it was until the result is handed to
// TakeInspectorChange.
QString WithTransparentBackground(const QString& extraInfo, bool transparent)
{
    QString result = extraInfo;
    // Switching transparency off sets the colorize code for 1, not the code that was there before;
    // the earlier background is not remembered.
    TSemioSheetItem::SemioTextSetBackground(result, transparent ? pcNone : TSemioItemColorize(1));
    return result;
}

} // namespace

const TTypeInfo& ClockTypeTypeInfo()
{
    // The ClockType property passes plain ordinals alongside this table, so the names must stand
    // in the order of the TClockType values.
    static const TTypeInfo info(
        u"TClockType"_s, { u"ctAnalog"_s, u"ctLedClock"_s, u"ctDigitalClock"_s });
    return info;
}

const TTypeInfo& TimeTimerTypeTypeInfo()
{
    // Positions differ from the clock's list: ctLedClock is 1 there but 2 here, so an ordinal of
    // one type must not be used with the other. The clockwise variant stands last, apart from the
    // other analog names.
    static const TTypeInfo info(u"TTimeTimerType"_s,
        { u"ctAnalog60"_s, u"ctAnalog120"_s, u"ctLedClock"_s, u"ctDigitalClock"_s,
            u"ctAnalog60Clockwise"_s });
    return info;
}

// ---- the colour sets' properties
// ------------------------------------------------------------------

const TClassInfo& TSemioClockColorsProperties::StaticClassInfo()
{
    using T = TSemioClockColorsProperties;
    using C = TSemioClockColors;
    // A function-local static: the table is built once, on the first call, and the returned
    // reference stays valid for the rest of the program.
    static const TClassInfo info = [] {
        TClassInfoBuilder<T> b(u"TSemioClockColors"_s, nullptr);
        b.Enumeration(
            u"ClockType"_s, ClockTypeTypeInfo(),
            [](const T& o) { return int(o.Colors().ClockType()); },
            [](T& o, int v) {
                // An ordinal outside the enum, such as -1, is dropped and the current type stays;
                // without the test the cast would produce a value with no matching enumerator.
                if (v >= 0 && v <= ClockTypeMax)
                    o.Colors().SetClockType(TClockType(v));
            },
            int(ctAnalog));
        ColorProperty(b, u"ClockColorsBackground"_s, &C::ClockColorsBackground,
            &C::SetClockColorsBackground, clWhite);
        ColorProperty(
            b, u"ClockColorsFace"_s, &C::ClockColorsFace, &C::SetClockColorsFace, clWhite);
        ColorProperty(
            b, u"ClockColorsNumbers"_s, &C::ClockColorsNumbers, &C::SetClockColorsNumbers, clBlack);
        ColorProperty(b, u"ClockColorsHourTicks"_s, &C::ClockColorsHourTicks,
            &C::SetClockColorsHourTicks, clBlack);
        ColorProperty(b, u"ClockColorsMinuteTicks"_s, &C::ClockColorsMinuteTicks,
            &C::SetClockColorsMinuteTicks, clBlack);
        ColorProperty(b, u"ClockColorsHourHand"_s, &C::ClockColorsHourHand,
            &C::SetClockColorsHourHand, clBlack);
        ColorProperty(b, u"ClockColorsMinuteHand"_s, &C::ClockColorsMinuteHand,
            &C::SetClockColorsMinuteHand, clBlack);
        ColorProperty(b, u"ClockColorsDigitalBackground"_s, &C::ClockColorsDigitalBackground,
            &C::SetClockColorsDigitalBackground, clBlack);
        ColorProperty(b, u"ClockColorsDigitalNumbers"_s, &C::ClockColorsDigitalNumbers,
            &C::SetClockColorsDigitalNumbers, clWhite);
        return b.Build();
    }();
    return info;
}

const TClassInfo& TSemioClockColorsProperties::ClassInfo() const
{
    return StaticClassInfo();
}

const TClassInfo& TSemioTimeTimerColorsProperties::StaticClassInfo()
{
    using T = TSemioTimeTimerColorsProperties;
    using C = TSemioTimeTimerColors;
    static const TClassInfo info = [] {
        TClassInfoBuilder<T> b(u"TSemioTimeTimerColors"_s, nullptr);
        b.Enumeration(
            u"TimeTimerType"_s, TimeTimerTypeTypeInfo(),
            [](const T& o) { return int(o.Colors().TimeTimerType()); },
            [](T& o, int v) {
                // Same guard as for the clock type: an out-of-range ordinal leaves the timer type
                // unchanged.
                if (v >= 0 && v <= TimeTimerTypeMax)
                    o.Colors().SetTimeTimerType(TTimeTimerType(v));
            },
            int(ctAnalog60));
        ColorProperty(b, u"TimeTimerColorsBackground"_s, &C::TimeTimerColorsBackground,
            &C::SetTimeTimerColorsBackground, clWhite);
        ColorProperty(b, u"TimeTimerColorsFace"_s, &C::TimeTimerColorsFace,
            &C::SetTimeTimerColorsFace, clRed);
        ColorProperty(b, u"TimeTimerColorsFacePast"_s, &C::TimeTimerColorsFacePast,
            &C::SetTimeTimerColorsFacePast, clWhite);
        ColorProperty(b, u"TimeTimerColorsNumbers"_s, &C::TimeTimerColorsNumbers,
            &C::SetTimeTimerColorsNumbers, clBlack);
        ColorProperty(b, u"TimeTimerColorsFiveMinutesTicks"_s, &C::TimeTimerColorsFiveMinutesTicks,
            &C::SetTimeTimerColorsFiveMinutesTicks, clBlack);
        ColorProperty(b, u"TimeTimerColorsMinuteTicks"_s, &C::TimeTimerColorsMinuteTicks,
            &C::SetTimeTimerColorsMinuteTicks, clBlack);
        ColorProperty(b, u"TimeTimerColorsDigitalBackground"_s,
            &C::TimeTimerColorsDigitalBackground, &C::SetTimeTimerColorsDigitalBackground, clBlack);
        ColorProperty(b, u"TimeTimerColorsDigitalNumbers"_s, &C::TimeTimerColorsDigitalNumbers,
            &C::SetTimeTimerColorsDigitalNumbers, clWhite);
        return b.Build();
    }();
    return info;
}

const TClassInfo& TSemioTimeTimerColorsProperties::ClassInfo() const
{
    return StaticClassInfo();
}

// ---- clock --------------------------------------------------------------------------------------

TDrawObjectsSemioClock::TDrawObjectsSemioClock(TLayerCollection& collection)
    : TDrawObjectsSemio(collection)
    , FSemioClockColors(this)
{
    // The number is set before SyncColors. The sync puts the default colours into the extended
    // text, so a new item carries a full colour entry before anything is loaded or edited.
    FSemioNr = SEMIONR_CLOCK;
    SyncColors();
}

const TClassInfo& TDrawObjectsSemioClock::StaticClassInfo()
{
    using T = TDrawObjectsSemioClock;
    static const TClassInfo info = [] {
        TClassInfoBuilder<T> b(u"TDrawObjectsSemioClock"_s, &TDrawObjectsSemio::StaticClassInfo());
        // The constructor writes the colours into the extended extra info.
        b.StoreEmptyInherited(u"StoreSemioExtraInfoEx"_s);
        b.Boolean(
            u"Inspector_Transparent"_s, &T::InspectorTransparent, &T::SetInspectorTransparent);
        // Publishes the colour set as a nested object. The generic lambda serves const and
        // non-const items alike and returns a reference, so writing a sub-property reaches this
        // item's own colours.
        b.Object(
            u"SemioClockColors"_s, TSemioClockColorsProperties::StaticClassInfo(),
            [](auto& o) -> auto& { return o.SemioClockColorsProperties(); });
        return b.Build();
    }();
    return info;
}

const TClassInfo& TDrawObjectsSemioClock::ClassInfo() const
{
    return StaticClassInfo();
}

bool TDrawObjectsSemioClock::InspectorTransparent() const
{
    return TransparentBackground(*this);
}

void TDrawObjectsSemioClock::SetInspectorTransparent(bool value)
{
    // Outside the inspector the call does nothing, in line with the getter reading false there.
    // Only the plain extra info changes; the extended text is passed on as it is.
    if (InspectorMode())
        TakeInspectorChange(WithTransparentBackground(FSemioExtraInfo, value), SemioExtraInfoEx());
}

void TDrawObjectsSemioClock::SyncColors()
{
    // Parses the present text, replaces just the colour entry and writes the whole back, so that
    // the other settings in the extended extra info survive. Building the text from the colours
    // alone would lose them.
    const IExtraInfoExPtr extraInfoEx = CreateExtraInfoEx(SemioExtraInfoEx());
    extraInfoEx->SetClockColors(FSemioClockColors.AsString());
    SetSemioExtraInfoEx(extraInfoEx->GetAsString());
    FSemioClockColorsUpdated = false;
}

void TDrawObjectsSemioClock::SetSemioClockColors(const TSemioClockColors& value)
{
    // The sync follows at once rather than waiting for the stale flag, so the text matches the new
    // colours as soon as this returns.
    FSemioClockColors.Assign(value);
    SyncColors();
}

// Takes over a loaded text but makes sure it has a colour entry, using the current colours when
// there is none. FSemioClockColors itself is not changed here.
void TDrawObjectsSemioClock::SetStoreSemioExtraInfoEx(const QString& value)
{
    const IExtraInfoExPtr extraInfoEx = CreateExtraInfoEx(value);
    // A colour text that reads as empty (cut after its key, or outside the code) is not
    // written again; it is taken as missing now, as the text read back would be.
    const QString stored = extraInfoEx->GetClockColors(QString());
    extraInfoEx->SetClockColors(stored.isEmpty() ? FSemioClockColors.AsString() : stored);
    SetSemioExtraInfoEx(extraInfoEx->GetAsString());
}

void TDrawObjectsSemioClock::SemioClockChanged()
{
    // The flag goes up before Changed(), so a redraw that follows from it already finds the
    // colours marked. The text is not rewritten here; several colour changes in a row can then
    // share one sync.
    FSemioClockColorsUpdated = true;
    Changed();
}

void TDrawObjectsSemioClock::CreateSemioBitmap()
{
    // RenderSemio is not handed the colour object, so pending colours have to be in the extended
    // text before it runs.
    if (FSemioClockColorsUpdated)
        SyncColors();
    RenderSemio(Font().ToFontData(), false);
}

void TDrawObjectsSemioClock::ShowProperties()
{
    // The editor receives the text, not the colour object. Without this sync it would open with
    // the colours from before the last change, and accepting it would bring them back.
    if (FSemioClockColorsUpdated)
        SyncColors();
    TSemioItemEdit item { FSemioNr, GetText(), FSemioExtraInfo, SemioExtraInfoEx(),
        Font().ToFontData(), std::nullopt };
    // Every result except Cancelled leads to reading the colours again, unlike the text item,
    // which reacts to Changed alone.
    if (EditItem(item, false, false) != TItemEditResult::Cancelled) {
        const IExtraInfoExPtr extraInfoEx = CreateExtraInfoEx(item.ExtraInfoEx);
        // The current colours serve as the fallback, so an edited text without a colour entry
        // leaves them as they are.
        FSemioClockColors.SetAsString(extraInfoEx->GetClockColors(FSemioClockColors.AsString()));
        // The colours have just been read from the edited text, so there is nothing left to write
        // back, even if setting them raised the flag.
        FSemioClockColorsUpdated = false;
        // The service is an optional callback; when none is installed the colours are simply not
        // passed on.
        if (const auto& remember = DrawObjectsSemioServices().RememberClockColors)
            remember(FSemioClockColors.AsString());
    }
    // Runs after a cancelled edit as well.
    AfterProperties();
}

// ---- timer --------------------------------------------------------------------------------------

TDrawObjectsSemioTimeTimer::TDrawObjectsSemioTimeTimer(TLayerCollection& collection)
    : TDrawObjectsSemio(collection)
    , FSemioTimeTimerColors(this)
{
    // As in the clock's constructor, the sync gives a new timer its colour entry from the start.
    FSemioNr = SEMIONR_TIMETIMER;
    SyncColors();
}

const TClassInfo& TDrawObjectsSemioTimeTimer::StaticClassInfo()
{
    using T = TDrawObjectsSemioTimeTimer;
    static const TClassInfo info = [] {
        TClassInfoBuilder<T> b(
            u"TDrawObjectsSemioTimeTimer"_s, &TDrawObjectsSemio::StaticClassInfo());
        // A new timer already has colours in this text, so an empty value is not the same as the
        // state the constructor leaves.
        b.StoreEmptyInherited(u"StoreSemioExtraInfoEx"_s);
        b.Boolean(
            u"Inspector_Transparent"_s, &T::InspectorTransparent, &T::SetInspectorTransparent);
        b.Object(
            u"SemioTimeTimerColors"_s, TSemioTimeTimerColorsProperties::StaticClassInfo(),
            [](auto& o) -> auto& { return o.SemioTimeTimerColorsProperties(); });
        return b.Build();
    }();
    return info;
}

const TClassInfo& TDrawObjectsSemioTimeTimer::ClassInfo() const
{
    return StaticClassInfo();
}

bool TDrawObjectsSemioTimeTimer::InspectorTransparent() const
{
    return TransparentBackground(*this);
}

void TDrawObjectsSemioTimeTimer::SetInspectorTransparent(bool value)
{
    // Ignored outside the inspector, where the getter reads false too.
    if (InspectorMode())
        TakeInspectorChange(WithTransparentBackground(FSemioExtraInfo, value), SemioExtraInfoEx());
}

void TDrawObjectsSemioTimeTimer::SyncColors()
{
    // Works like the clock's sync but replaces the timer colour entry, leaving the remaining
    // settings in the text alone.
    const IExtraInfoExPtr extraInfoEx = CreateExtraInfoEx(SemioExtraInfoEx());
    extraInfoEx->SetTimeTimerColors(FSemioTimeTimerColors.AsString());
    SetSemioExtraInfoEx(extraInfoEx->GetAsString());
    FSemioTimeTimerColorsUpdated = false;
}

void TDrawObjectsSemioTimeTimer::SetSemioTimeTimerColors(const TSemioTimeTimerColors& value)
{
    FSemioTimeTimerColors.Assign(value);
    SyncColors();
}

void TDrawObjectsSemioTimeTimer::SetStoreSemioExtraInfoEx(const QString& value)
{
    const IExtraInfoExPtr extraInfoEx = CreateExtraInfoEx(value);
    // As the clock: a colour text that reads as empty is taken as missing.
    const QString stored = extraInfoEx->GetTimeTimerColors(QString());
    // When the loaded text has no usable colours, the timer's present ones are written in, so the
    // text never goes on without an entry from this step.
    extraInfoEx->SetTimeTimerColors(stored.isEmpty() ? FSemioTimeTimerColors.AsString() : stored);
    SetSemioExtraInfoEx(extraInfoEx->GetAsString());
}

void TDrawObjectsSemioTimeTimer::SemioTimeTimerChanged()
{
    // Set before Changed(), for the same reason as in the clock: a redraw has to see the mark.
    FSemioTimeTimerColorsUpdated = true;
    Changed();
}

void TDrawObjectsSemioTimeTimer::CreateSemioBitmap()
{
    if (FSemioTimeTimerColorsUpdated)
        SyncColors();
    RenderSemio(Font().ToFontData(), false);
}

void TDrawObjectsSemioTimeTimer::ShowProperties()
{
    // Pending colours must reach the text before it is copied into the edit item, or the editor
    // would show the old ones.
    if (FSemioTimeTimerColorsUpdated)
        SyncColors();
    TSemioItemEdit item { FSemioNr, GetText(), FSemioExtraInfo, SemioExtraInfoEx(),
        Font().ToFontData(), std::nullopt };
    if (EditItem(item, false, false) != TItemEditResult::Cancelled) {
        const IExtraInfoExPtr extraInfoEx = CreateExtraInfoEx(item.ExtraInfoEx);
        // The colour object follows the edited text; a missing entry falls back to the present
        // colours.
        FSemioTimeTimerColors.SetAsString(
            extraInfoEx->GetTimeTimerColors(FSemioTimeTimerColors.AsString()));
        FSemioTimeTimerColorsUpdated = false;
        if (const auto& remember = DrawObjectsSemioServices().RememberTimeTimerColors)
            remember(FSemioTimeTimerColors.AsString());
    }
    AfterProperties();
}

// ---- photo --------------------------------------------------------------------------------------

TDrawObjectsSemioPhoto::TDrawObjectsSemioPhoto(TLayerCollection& collection)
    : TDrawObjectsSemio(collection)
    , FPhoto(SemioBitmapSize, SemioBitmapSize, clBlack32)
{
    FSemioNr = SEMIONR_PHOTO;
    FUnpublishedProps.append(u"PictureData"_s);
}

const TClassInfo& TDrawObjectsSemioPhoto::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TDrawObjectsSemioPhoto>(
        u"TDrawObjectsSemioPhoto"_s, &TDrawObjectsSemio::StaticClassInfo())
                                       .Build();
    return info;
}

const TClassInfo& TDrawObjectsSemioPhoto::ClassInfo() const
{
    return StaticClassInfo();
}

void TDrawObjectsSemioPhoto::SetPhoto(TBitmap32 value)
{
    // A picture over either limit is refused silently: the old photo stays and Changed() is not
    // called. The sides and the pixel count are tested separately, as a picture can keep within
    // both side limits and still have too many pixels.
    if (value.Width() > MaxPictureSide || value.Height() > MaxPictureSide
        || value.PixelCount() > MaxPicturePixels)
        return;
    FPhoto = std::move(value);
    Changed();
}

void TDrawObjectsSemioPhoto::SetStorePicture(TBitmap32 picture)
{
    // Loading goes through SetPhoto, so a stored picture meets the same size limits as one chosen
    // by the user.
    SetPhoto(std::move(picture));
}

void TDrawObjectsSemioPhoto::CreateSemioBitmap()
{
    // Colouring and border are applied to a clone. Drawn into FPhoto itself, they would pile up
    // with each redraw and end up in the photo that is edited.
    std::unique_ptr<TBitmap32> bitmap = FPhoto.Clone();
    // The item's own border, not the user's.
    TSemioRenderSettings settings = RenderSettings(Font().ToFontData());
    TSemioSheetItem::SemioGetBorderInfo(FSemioExtraInfo, SemioExtraInfoEx(), settings.BorderWidth,
        settings.BorderRound, settings.BorderStyle, settings.BorderColor32);
    // An empty photo skips the colouring, yet still replaces the bitmap below, so no earlier
    // picture remains on show.
    if (!bitmap->Empty())
        TSemioSheetRender::ColorizeBitmap(FSemioNr, FSemioExtraInfo, SemioExtraInfoEx(), *bitmap,
            FSaveInks, settings, GetShrinkSymbol(), false);
    ReplaceSemioBitmap(std::move(bitmap));
}

void TDrawObjectsSemioPhoto::ShowProperties()
{
    TSemioItemEdit item { FSemioNr, GetText(), FSemioExtraInfo, SemioExtraInfoEx(),
        Font().ToFontData(), std::nullopt };
    // Fills the optional that the other kinds leave as nullopt, which is how the photo travels to
    // the editor and back.
    item.Photo.emplace();
    item.Photo->Assign(FPhoto);
    // item.Photo is tested again because the editor has had the item and the optional must hold a
    // value before it is dereferenced. Comparing the images keeps an accepted but unchanged photo
    // from causing a redraw.
    if (EditItem(item, false, false) != TItemEditResult::Cancelled && item.Photo
        && item.Photo->Image() != FPhoto.Image())
        SetPhoto(std::move(*item.Photo));
    AfterProperties();
}

// ---- text and HTML ------------------------------------------------------------------------------

TDrawObjectsSemioText::TDrawObjectsSemioText(TLayerCollection& collection)
    : TDrawObjectsSemio(collection)
{
    FSemioNr = SEMIONR_TEXT;
    // Without an installed print font service the text starts with a default-constructed
    // TFontData.
    const auto& printFont = DrawObjectsSemioServices().PrintTextFont;
    FSemioTextFont.AssignFontData(printFont ? printFont() : TFontData());
    // Connected only after the initial font is in place, so that filling it does not call
    // Changed() during construction. The lambda holds this, so it is tied to this very object.
    FSemioTextFont.OnChange = [this] { Changed(); };
}

const TClassInfo& TDrawObjectsSemioText::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TDrawObjectsSemioText>(
        u"TDrawObjectsSemioText"_s, &TDrawObjectsSemio::StaticClassInfo())
                                       .Build();
    return info;
}

const TClassInfo& TDrawObjectsSemioText::ClassInfo() const
{
    return StaticClassInfo();
}

void TDrawObjectsSemioText::CreateSemioBitmap()
{
    // Draws with the item's own text font, where the other kinds use Font().
    RenderSemio(FSemioTextFont.ToFontData(), false);
}

void TDrawObjectsSemioText::ShowProperties()
{
    TSemioItemEdit item { FSemioNr, GetText(), FSemioExtraInfo, SemioExtraInfoEx(),
        FSemioTextFont.ToFontData(), std::nullopt };
    // The font is taken over only for Changed; assigning it can then reach Changed() through the
    // OnChange handler.
    if (EditItem(item, false, true) == TItemEditResult::Changed)
        FSemioTextFont.AssignFontData(item.Font);
    AfterProperties();
}

TDrawObjectsSemioHtml::TDrawObjectsSemioHtml(TLayerCollection& collection)
    : TDrawObjectsSemioText(collection)
{
    // The text constructor has already run and set SEMIONR_TEXT, so the number must be replaced
    // here. Font set-up, drawing and editing are inherited from the text item.
    FSemioNr = SEMIONR_HTML;
}

const TClassInfo& TDrawObjectsSemioHtml::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TDrawObjectsSemioHtml>(
        u"TDrawObjectsSemioHtml"_s, &TDrawObjectsSemioText::StaticClassInfo())
                                       .Build();
    return info;
}

const TClassInfo& TDrawObjectsSemioHtml::ClassInfo() const
{
    return StaticClassInfo();
}

// ---- symbol set and empty slot
// --------------------------------------------------------------------

TDrawObjectsSemioSymbolset::TDrawObjectsSemioSymbolset(TLayerCollection& collection)
    : TDrawObjectsSemio(collection)
{ }

const TClassInfo& TDrawObjectsSemioSymbolset::StaticClassInfo()
{
    using T = TDrawObjectsSemioSymbolset;
    static const TClassInfo info = [] {
        TClassInfoBuilder<T> b(
            u"TDrawObjectsSemioSymbolset"_s, &TDrawObjectsSemio::StaticClassInfo());
        b.Boolean(
            u"Inspector_Transparent"_s, &T::InspectorTransparent, &T::SetInspectorTransparent);
        return b.Build();
    }();
    return info;
}

const TClassInfo& TDrawObjectsSemioSymbolset::ClassInfo() const
{
    return StaticClassInfo();
}

void TDrawObjectsSemioSymbolset::SetInspectorTransparent(bool value)
{
    // An equal value returns early, which avoids a needless redraw. Unlike the clock's property of
    // the same name, this one is a flag of its own and works outside the inspector too.
    if (value == FSymbolsetTransparent)
        return;
    FSymbolsetTransparent = value;
    Changed();
}

void TDrawObjectsSemioSymbolset::CreateSemioBitmap()
{
    // With a negative number nothing is rendered and the present bitmap is left as it is.
    if (FSemioNr >= 0)
        RenderSemio(Font().ToFontData(), FSymbolsetTransparent);
}

TDrawObjectsSemioEmpty::TDrawObjectsSemioEmpty(TLayerCollection& collection)
    : TDrawObjectsSemio(collection)
{
    FSemioNr = SEMIONR_SPACE;
}

const TClassInfo& TDrawObjectsSemioEmpty::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TDrawObjectsSemioEmpty>(
        u"TDrawObjectsSemioEmpty"_s, &TDrawObjectsSemio::StaticClassInfo())
                                       .Build();
    return info;
}

const TClassInfo& TDrawObjectsSemioEmpty::ClassInfo() const
{
    return StaticClassInfo();
}

void TDrawObjectsSemioEmpty::SetIsNextEmptySemio(bool value)
{
    // Only a real change of the mark calls for a redraw.
    if (value == FIsNextEmptySemio)
        return;
    FIsNextEmptySemio = value;
    Changed();
}

void TDrawObjectsSemioEmpty::CreateSemioBitmap()
{
    // The base class has to draw first, since the inversion works in place on its result.
    // Inverting a bitmap that is already inverted would bring back the normal look.
    TDrawObjectsSemio::CreateSemioBitmap();
    if (FIsNextEmptySemio && !FSemioBitmap->Empty())
        InvertBitmap32(*FSemioBitmap);
}

// ---- pictures of item kinds
// ------------------------------------------------------------------------

TSemioObjectClass SemioToolbarClass(int nr)
{
    // Clock and timer need their own classes because their constructors supply the colour entries;
    // the other numbers, photo and text among them, are drawn by the base class.
    switch (nr) {
    case SEMIONR_CLOCK:
        return SemioObjectClass<TDrawObjectsSemioClock>();
    case SEMIONR_TIMETIMER:
        return SemioObjectClass<TDrawObjectsSemioTimeTimer>();
    default:
        return SemioObjectClass<TDrawObjectsSemio>();
    }
}

namespace {

// The point size of a toolbar picture's text bar caption, at most.
constexpr int TextbarPicturePoints = 96;

// The largest point size up to TextbarPicturePoints at which caption takes at most nine tenths
// of width pixels (at the model's 96 DPI).
int FittingTextbarPoints(const QString& caption, int width)
{
    // Nothing is painted on this image; it only makes the font metrics refer to an image device.
    QImage device(1, 1, QImage::Format_ARGB32);
    TFontData data;
    data.Size = TextbarPicturePoints;
    const double advance = QFontMetricsF(data.ToQFont(), &device).horizontalAdvance(caption);
    // An empty caption has no advance, so this also prevents a division by zero.
    if (advance <= 0 || width <= 0)
        return TextbarPicturePoints;
    // Scales linearly from the measured size. With width 300 and an advance of 540 at 96 points,
    // 96 * 0.9 * 300 / 540 gives 48. The cast rounds down, keeping the caption within its share.
    const int fit = int(TextbarPicturePoints * 0.9 * width / advance);
    // Short captions do not grow past the cap: an advance of 100 at width 300 gives 259, cut to
    // 96. A very long caption still gets 1 point rather than 0.
    return std::clamp(fit, 1, TextbarPicturePoints);
}

} // namespace

// Builds a temporary item, draws it and returns its picture, side by side pixels large. A missing
// class, a side outside 1 to 4096 or a std::exception on the way gives a null image, so callers
// have to check for that.
QImage CreateSemioToolbarPicture(
    TSemioObjectClass semioClass, int nr, const QString& caption, int side)
{
    if (!semioClass || side <= 0 || side > 4096)
        return {};
    try {
        // The collection is local and the item is created in it, so the semio reference must not
        // be used beyond this block.
        TLayerCollection layers;
        TDrawObjectsSemio& semio = semioClass(layers);
        semio.BeginUpdate();
        semio.SetSemioNr(nr);
        // A fresh item: no border, no colouring, no background.
        QString extraInfo = SemioCodeDefault;
        // Starts from the text the item's constructor left, not from an empty one; this is what
        // keeps the default colours of a clock or timer.
        QString extraInfoEx = semio.SemioExtraInfoEx();
        TSemioSheetItem::SemioTextSetBorder(extraInfo, pbNone);
        TSemioSheetItem::SemioSetColorize(
            extraInfo, extraInfoEx, pcNone, Color32FromRaw(0xFFFFFFFFu));
        TSemioSheetItem::SemioTextSetBackground(extraInfo, pcNone);
        switch (nr) {
        case SEMIONR_EMOJI:
            TSemioSheetItem::SemioTextSetEmoji(extraInfo, u":slight_smile:"_s);
            break;
        case SEMIONR_TEXTBAR: {
            TSemioSheetItem::SemioTextSetText(extraInfo, caption);
            TExtraInfoEx textbar(extraInfoEx);
            // The first drawing uses the largest size. It is needed to learn the image width, from
            // which the fitting size is worked out further down.
            textbar.SetTextbarFont(
                FontToString({ u"Tahoma"_s, 1, Raw(clBlack), TextbarPicturePoints, 0 }));
            extraInfoEx = textbar.GetAsString();
            break;
        }
        case SEMIONR_QRCODE:
            // Drops the border, colouring and background settings made above, so a QR code is
            // drawn from empty texts.
            extraInfo.clear();
            extraInfoEx.clear();
            break;
        case SEMIONR_CORVALE:
            TSemioSheetItem::SemioTextSetCorvaleSemioInfo(extraInfo, DefaultCorvaleSet, QString());
            break;
        default:
            break;
        }
        semio.SetSemioExtraInfo(extraInfo);
        semio.SetSemioExtraInfoEx(extraInfoEx);
        semio.SetPrintSemioNames(pnNone);
        // The picture fills its place whatever the item's shape.
        semio.SetProportionalSizing(false);
        // The layout is counted in fortieths of the side, leaving a tenth free at each edge. For
        // side 80 the unit is 2 and the item covers 8 to 72 in both directions.
        const double unit = side / 40.0;
        semio.Position(QRectF(QPointF(4, 4) * unit, QPointF(36, 36) * unit), 0);
        semio.EndUpdate();
        // Drawn explicitly after the update block is closed, because ImageSize() is read next and
        // the result is copied right after.
        semio.DrawSemio();
        if (nr == SEMIONR_TEXTBAR && !caption.isEmpty()) {
            // The caption shrinks until it fits the bar's width.
            const int fit = FittingTextbarPoints(caption, semio.ImageSize().width());
            // If the largest size already fits, the first drawing stands and the second is saved.
            if (fit < TextbarPicturePoints) {
                // Begins with the text prepared in the switch and replaces only the font, so the
                // other settings stay the same for the second drawing.
                TExtraInfoEx textbar(extraInfoEx);
                textbar.SetTextbarFont(FontToString({ u"Tahoma"_s, 1, Raw(clBlack), fit, 0 }));
                semio.SetSemioExtraInfoEx(textbar.GetAsString());
                semio.DrawSemio();
            }
        }
        // The item has no background, so the white of this bitmap shows through in the finished
        // picture.
        TBitmap32 picture(side, side, clWhite32);
        semio.DrawTo(picture, QPointF(0, 0), 1);
        // QImage::copy makes a deep copy, so the result does not depend on the local bitmap's
        // pixels.
        return picture.Image().copy();
    } catch (const std::exception&) {
        return {};
    }
}

// Adds the overlay to layers and returns a reference to it, which is valid only as long as the
// collection keeps the item.
TDrawObjRectangle& CreateDesignModeOverlay(TLayerCollection& layers, const QSize& imageSize)
{
    TDrawObjRectangle& overlay = layers.Add<TDrawObjRectangle>();
    overlay.BeginUpdate();
    overlay.SetBorderWidth(0);
    overlay.SetBorderColor(clTransparent32);
    overlay.SetFillColor(Color32FromRaw(0x800000FFu));
    // Covers the image from its origin at the size given now. It does not follow later changes, so
    // a caller whose image is resized has to position the overlay again.
    overlay.Position(QRectF(QPointF(0, 0), QSizeF(imageSize)), 0);
    overlay.EndUpdate();
    return overlay;
}
