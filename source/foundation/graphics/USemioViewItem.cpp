/*
 * Holds one item of the view document and the small records inside it, and converts them to and
 * from JSON or, for the background information, a tab-separated line. Enum values are written as
 * texts, found by ordinal in two tables. Reading is lenient: unknown texts, unreadable numbers in
 * the line and absent objects fall back to a default or to the present value instead of raising an
 * error. The setters go through Assign, while SetAsJSonObject writes the fields directly.
 */
#include "source/foundation/graphics/USemioViewItem.h"

#include "platform/base/UAssert.h"
#include "source/foundation/UDelphi.h"
#include "platform/base/UException.h"
#include "source/foundation/UUtilsJSON.h"

#include <QStringList>

#include <array>

using nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

// Indexed by the ordinal of TDescriptionLocation, so the order must follow the enum. The texts
// themselves are the file format: after a rewording, files with the old text would read as "None".
constexpr std::array<const char16_t*, 5> DescriptionLocationTexts
    = { u"None", u"Above", u"Below", u"InSemioAbove", u"InSemioBelow" };
// Indexed by the ordinal of TSemioOverlay under the same rule; "Wrong1", for example, stands for
// ordinal 6.
constexpr std::array<const char16_t*, 10> SemioOverlayTexts = { u"None", u"Good1", u"Good2",
    u"Good3", u"Good4", u"GoodColor", u"Wrong1", u"Wrong2", u"Wrong3", u"WrongColor" };

template <std::size_t N>
int IndexOfText(const std::array<const char16_t*, N>& texts, const QString& text)
{
    for (std::size_t i = 0; i < N; ++i)
        if (text == QStringView(texts[i]))
            return int(i);
    // An unknown or empty text, and one that differs in case, gives 0, which is "None" in both
    // tables.
    return 0;
}

std::string Utf8(const QString& s)
{
    // The JSON library keeps its strings as UTF-8, which is what toStdString gives.
    return s.toStdString();
}

void CheckJson(const ordered_json* json)
{
    OX_ASSERT(json != nullptr, throw EArgumentException(u"json parameter not assigned"_s));
}

} // namespace

QString DescriptionLocationToText(TDescriptionLocation value)
{
    // There is no range check: value must be one of the five ordinals of the table.
    return QString::fromUtf16(DescriptionLocationTexts[std::size_t(value)]);
}

TDescriptionLocation TextToDescriptionLocation(const QString& text)
{
    return TDescriptionLocation(IndexOfText(DescriptionLocationTexts, text));
}

QString SemioOverlayToText(TSemioOverlay value)
{
    return QString::fromUtf16(SemioOverlayTexts[std::size_t(value)]);
}

TSemioOverlay TextToSemioOverlay(const QString& text)
{
    return TSemioOverlay(IndexOfText(SemioOverlayTexts, text));
}

// ---- TPercentLocation --------------------------------------------------------------------

TPercentLocation TPercentLocation::Create(double left, double right, double top, double bottom)
{
    // The values fill the members by position, so the order of the members in the struct matters:
    // left, right, top, bottom, not clockwise.
    return TPercentLocation { left, right, top, bottom };
}

void TPercentLocation::LoadFromJson(const ordered_json* json)
{
    // Without an object the present values stay; with one, each side it lacks becomes 0.
    if (json == nullptr)
        return;
    Left = GetJSONFloat(json, "Left", 0);
    Right = GetJSONFloat(json, "Right", 0);
    Top = GetJSONFloat(json, "Top", 0);
    Bottom = GetJSONFloat(json, "Bottom", 0);
}

ordered_json TPercentLocation::AsJsonObject() const
{
    ordered_json j = ordered_json::object();
    j["Left"] = Left;
    j["Right"] = Right;
    j["Top"] = Top;
    j["Bottom"] = Bottom;
    return j;
}

// ---- TSemioItemBorder --------------------------------------------------------------------

TSemioItemBorder TSemioItemBorder::Create(
    bool visible, std::int32_t roundX, std::int32_t roundY, TColor32 color, std::int32_t thickness)
{
    return TSemioItemBorder { visible, roundX, roundY, color, thickness };
}

void TSemioItemBorder::LoadFromJson(const ordered_json* json)
{
    if (json == nullptr)
        return;
    Visible = GetJSONBoolean(json, "Visible");
    RoundPercentX = GetJSONInteger(json, "RoundPercentX", 0);
    RoundPercentY = GetJSONInteger(json, "RoundPercentY", 0);
    // The conversion to unsigned keeps the bit pattern, so a color given as -16777216 becomes
    // 0xFF000000.
    Color = Color32FromRaw(std::uint32_t(GetJSONInteger(json, "Color", 0)));
    Thickness = GetJSONInteger(json, "Thickness", 0);
}

ordered_json TSemioItemBorder::AsJsonObject() const
{
    ordered_json j = ordered_json::object();
    j["Visible"] = Visible;
    j["RoundPercentX"] = RoundPercentX;
    j["RoundPercentY"] = RoundPercentY;
    j["Color"] = Raw(Color);
    j["Thickness"] = Thickness;
    return j;
}

// ---- TSemioBackgroundInfo ----------------------------------------------------------------

QString TSemioBackgroundInfo::GetAsString() const
{
    QStringList points;
    for (const QPoint& p : FillLocations) {
        points.append(QString::number(p.x()));
        points.append(QString::number(p.y()));
    }
    // Number 12 with the points (0, 0) and (5, 7) and tolerance 160 gives the fields "12",
    // "0;0;5;7" and "160" with tabs between them. SetAsString relies on this order.
    return QString::number(ID) + u'\t' + points.join(u';') + u'\t' + QString::number(FillTolerance);
}

void TSemioBackgroundInfo::SetAsString(const QString& text)
{
    const QStringList fields = text.split(u'\t');
    // With fewer than three fields the record stays entirely as it was; fields after the third are
    // ignored.
    if (fields.size() < 3)
        return;
    ID = Delphi::StrToIntDef(fields[0], -1);
    const QStringList numbers = fields[1].split(u';');
    // The old points go even when no new one is accepted, so the list can end up empty; no default
    // point is put in.
    FillLocations.clear();
    // Takes the numbers in pairs and ignores a last one without a partner: "3;4;9" gives only the
    // point (3, 4). An unreadable number counts as 0, so "x;4" gives (0, 4).
    for (qsizetype i = 0; i + 1 < numbers.size(); i += 2) {
        const int x = Delphi::StrToIntDef(numbers[i], 0);
        const int y = Delphi::StrToIntDef(numbers[i + 1], 0);
        // No picture has a pixel there.
        if (x < 0 || y < 0 || x > MaxFillCoordinate || y > MaxFillCoordinate)
            continue;
        FillLocations.emplace_back(x, y);
    }
    FillTolerance = Delphi::StrToIntDef(fields[2], 0);
}

// ---- TSemioViewItem ----------------------------------------------------------------------

TSemioViewItem::TSemioViewItem(TSemioViewBase* semioView)
    : FSemioView(semioView)
{ }

// Delegates first, so that the fields SetAsJSonObject may leave alone already have their initial
// values. A null json raises from here, and no item is made.
TSemioViewItem::TSemioViewItem(TSemioViewBase* semioView, const ordered_json* json)
    : TSemioViewItem(semioView)
{
    SetAsJSonObject(json);
}

TSemioViewItem::~TSemioViewItem() = default;

const TGuidID& TSemioViewItem::Id() const
{
    // Made on first use and then kept. AsJSonObject does not write it, so an item read back from a
    // file makes a new one.
    if (!FId.IsValid())
        FId.Renew();
    return FId;
}

void TSemioViewItem::SetPNGString(const QString& value)
{
    Assign(FPNGString, value);
}

void TSemioViewItem::SetDescription(const QString& value)
{
    Assign(FDescription, value);
}

void TSemioViewItem::SetRelativeLocation(const TPercentLocation& value)
{
    Assign(FRelativeLocation, value);
}

void TSemioViewItem::SetDescriptionLocation(TDescriptionLocation value)
{
    Assign(FDescriptionLocation, value);
}

void TSemioViewItem::SetSize(QSize value)
{
    // A size with either side outside 1 to 7 is ignored as a whole, not clamped: 8 x 3 leaves the
    // old size, height included.
    if (value.width() < 1 || value.width() > 7 || value.height() < 1 || value.height() > 7)
        return;
    Assign(FSize, value);
}

void TSemioViewItem::SetSemioItemBorder(const TSemioItemBorder& value)
{
    Assign(FSemioItemBorder, value);
}

void TSemioViewItem::SetBackgroundColor(TColor32 value)
{
    Assign(FBackgroundColor, value);
}

void TSemioViewItem::SetBackgroundTransparencyInfo(const QString& value)
{
    Assign(FBackgroundTransparencyInfo, value);
}

void TSemioViewItem::SetSemioOverlay(TSemioOverlay value)
{
    Assign(FSemioOverlay, value);
}

ordered_json TSemioViewItem::AsJSonObject() const
{
    // The size is not among the fields written, so it does not survive saving and loading.
    ordered_json j = ordered_json::object();
    j["PNGString"] = Utf8(FPNGString);
    j["Description"] = Utf8(FDescription);
    j["RelativeLocation"] = FRelativeLocation.AsJsonObject();
    j["DescriptionLocation"] = Utf8(DescriptionLocationToText(FDescriptionLocation));
    j["SemioItemBorder"] = FSemioItemBorder.AsJsonObject();
    j["BackgroundColor"] = Raw(FBackgroundColor);
    j["BackgroundTransparencyInfo"] = Utf8(FBackgroundTransparencyInfo);
    j["SemioOverlay"] = Utf8(SemioOverlayToText(FSemioOverlay));
    return j;
}

void TSemioViewItem::SetAsJSonObject(const ordered_json* json)
{
    CheckJson(json);
    FPNGString = GetJSONString(json, "PNGString", QString());
    FDescription = GetJSONString(json, "Description", QString());
    // Location and border keep their present values when their object is absent, unlike the texts,
    // which become empty, and the two enums, which become "None".
    FRelativeLocation.LoadFromJson(GetJSONObject(json, "RelativeLocation"));
    FDescriptionLocation
        = TextToDescriptionLocation(GetJSONString(json, "DescriptionLocation", QString()));
    FSemioItemBorder.LoadFromJson(GetJSONObject(json, "SemioItemBorder"));
    // The present color is passed as the default, so an absent field leaves it unchanged. It
    // travels as a signed number and is turned back into the same 32 bits.
    FBackgroundColor = Color32FromRaw(std::uint32_t(
        GetJSONInteger(json, "BackgroundColor", std::int32_t(Raw(FBackgroundColor)))));
    FBackgroundTransparencyInfo = GetJSONString(json, "BackgroundTransparencyInfo", QString());
    FSemioOverlay = TextToSemioOverlay(GetJSONString(json, "SemioOverlay", QString()));
}
