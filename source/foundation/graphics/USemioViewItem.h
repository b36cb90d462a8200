#pragma once

// One semio of the view export (".semioview": a JSON document of items placed in percent of
// the page, shown by a separate viewer program), with its location and border records, and
// the background-fill record of the background store (USemioBackgroundInfo).

#include "platform/graphics/Color32.h"
#include "source/foundation/UChangeTracker.h"
#include "source/foundation/UGuidID.h"

#include <nlohmann/json.hpp>

#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

class TSemioViewBase;

enum TDescriptionLocation
{
    dlNone,
    dlAbove,
    dlBelow,
    dlInSemioAbove,
    dlInSemioBelow
};

enum TSemioOverlay
{
    poNone,
    poGood1,
    poGood2,
    poGood3,
    poGood4,
    poGoodColor,
    poWrong1,
    poWrong2,
    poWrong3,
    poWrongColor
};

// JSON texts of the enumerations; a text that matches no entry exactly gives the first member.
[[nodiscard]] QString DescriptionLocationToText(TDescriptionLocation value);
[[nodiscard]] TDescriptionLocation TextToDescriptionLocation(const QString& text);
[[nodiscard]] QString SemioOverlayToText(TSemioOverlay value);
[[nodiscard]] TSemioOverlay TextToSemioOverlay(const QString& text);

// A rectangle in percent of the page.
struct TPercentLocation
{
    double Left = 0;
    double Right = 0;
    double Top = 0;
    double Bottom = 0;

    [[nodiscard]] static TPercentLocation Create(
        double left, double right, double top, double bottom);
    // The four numbers, each 0 when absent; a null object changes nothing.
    void LoadFromJson(const nlohmann::ordered_json* json);
    [[nodiscard]] nlohmann::ordered_json AsJsonObject() const;
    [[nodiscard]] bool IsEqual(const TPercentLocation& other) const { return *this == other; }
    friend bool operator==(const TPercentLocation&, const TPercentLocation&) = default;
};

struct TSemioItemBorder
{
    bool Visible = false;
    std::int32_t RoundPercentX = 0;
    std::int32_t RoundPercentY = 0;
    TColor32 Color = clTransparent32;
    std::int32_t Thickness = 0;

    [[nodiscard]] static TSemioItemBorder Create(bool visible, std::int32_t roundX,
        std::int32_t roundY, TColor32 color, std::int32_t thickness);
    // Visible only for JSON true, the integers 0 when absent; a null object changes nothing.
    void LoadFromJson(const nlohmann::ordered_json* json);
    [[nodiscard]] nlohmann::ordered_json AsJsonObject() const;
    friend bool operator==(const TSemioItemBorder&, const TSemioItemBorder&) = default;
};

// Fill points beyond this (or negative) lie in no picture and are dropped when read.
inline constexpr int MaxFillCoordinate = 65535;

// Where a flood fill starts in a semio's picture and with what tolerance.
struct TSemioBackgroundInfo
{
    std::int32_t ID = 0;
    std::vector<QPoint> FillLocations;
    std::int32_t FillTolerance = 0;

    // "ID<tab>x;y;x;y...<tab>tolerance".
    [[nodiscard]] QString GetAsString() const;
    // Fewer than three tab-separated fields leave the record unchanged; see the .cpp.
    void SetAsString(const QString& text);
    friend bool operator==(const TSemioBackgroundInfo&, const TSemioBackgroundInfo&) = default;
};

class TSemioViewItem : public TChangable
{
public:
    explicit TSemioViewItem(TSemioViewBase* semioView);
    // Create followed by writing AsJSonObject.
    TSemioViewItem(TSemioViewBase* semioView, const nlohmann::ordered_json* json);
    ~TSemioViewItem() override;

    // Renewed with a new random value when it is not valid.
    [[nodiscard]] const TGuidID& Id() const;
    [[nodiscard]] TSemioViewBase* SemioView() const { return FSemioView; }

    [[nodiscard]] const QString& PNGString() const { return FPNGString; }
    void SetPNGString(const QString& value);
    [[nodiscard]] const QString& Description() const { return FDescription; }
    void SetDescription(const QString& value);
    [[nodiscard]] const TPercentLocation& RelativeLocation() const { return FRelativeLocation; }
    void SetRelativeLocation(const TPercentLocation& value);
    [[nodiscard]] TDescriptionLocation DescriptionLocation() const { return FDescriptionLocation; }
    void SetDescriptionLocation(TDescriptionLocation value);
    // Width and height; a value outside 1..7 in either is ignored.
    [[nodiscard]] QSize Size() const { return FSize; }
    void SetSize(QSize value);
    [[nodiscard]] const TSemioItemBorder& SemioItemBorder() const { return FSemioItemBorder; }
    void SetSemioItemBorder(const TSemioItemBorder& value);
    [[nodiscard]] TColor32 BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor32 value);
    [[nodiscard]] const QString& BackgroundTransparencyInfo() const
    {
        return FBackgroundTransparencyInfo;
    }
    void SetBackgroundTransparencyInfo(const QString& value);
    [[nodiscard]] TSemioOverlay SemioOverlay() const { return FSemioOverlay; }
    void SetSemioOverlay(TSemioOverlay value);

    // The item's JSON object (identifier and size are not part of it). Writing sets the fields
    // directly without Changed; a null object raises EArgumentException.
    [[nodiscard]] nlohmann::ordered_json AsJSonObject() const;
    void SetAsJSonObject(const nlohmann::ordered_json* json);

private:
    template <typename T> void Assign(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        Changed();
    }

    mutable TGuidID FId;
    TSemioViewBase* FSemioView = nullptr;
    QString FPNGString;
    QString FDescription;
    TPercentLocation FRelativeLocation;
    TDescriptionLocation FDescriptionLocation = dlNone;
    QSize FSize = QSize(1, 1);
    TSemioItemBorder FSemioItemBorder = TSemioItemBorder::Create(true, 0, 25, clBlack32, 1);
    TColor32 FBackgroundColor = clBlack32;
    QString FBackgroundTransparencyInfo;
    TSemioOverlay FSemioOverlay = poNone;
};
