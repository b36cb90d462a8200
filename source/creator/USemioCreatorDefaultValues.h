#pragma once

// The values a new drawing object of the creator takes: border width, colour and style, fill
// colours and style, and the text font. The set is a persistent object: it is kept as property
// lines of the drawing-object store format (SaveToBytes / LoadFromBytes).

#include "source/creator/UDrawObjLayers.h"
#include "source/creator/UFont.h"
#include "source/creator/UPropertyRegistry.h"

#include <QByteArray>
#include <QByteArrayView>

struct TStoreReadReport;

class TSemioCreatorDefaultValues : public TPublishedObject
{
public:
    // Border 2 wide, opaque red, solid; fill colours red and blue, plain; Arial 20 points black.
    TSemioCreatorDefaultValues();

    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    [[nodiscard]] int BorderWidth() const noexcept { return FBorderWidth; }
    void SetBorderWidth(int value) { FBorderWidth = value; }
    [[nodiscard]] TColor32 BorderColor() const noexcept { return FBorderColor; }
    void SetBorderColor(TColor32 value) { FBorderColor = value; }
    [[nodiscard]] TSemioItemBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
    void SetBorderStyle(TSemioItemBorderStyle value) { FBorderStyle = value; }
    [[nodiscard]] const TArrayOfColor32& FillColors() const noexcept { return FFillColors; }
    // At most MaxFillColors are kept.
    void SetFillColors(const TArrayOfColor32& value);
    [[nodiscard]] TFillStyle FillStyle() const noexcept { return FFillStyle; }
    void SetFillStyle(TFillStyle value) { FFillStyle = value; }
    [[nodiscard]] TFont& TextFont() noexcept { return FTextFont; }
    [[nodiscard]] const TFont& TextFont() const noexcept { return FTextFont; }

    // Every value of source.
    void Assign(const TSemioCreatorDefaultValues& source);

    // The property lines of the set; reading takes what the lines give and keeps the rest
    // (unknown names and damaged values are reported, never raised).
    [[nodiscard]] QByteArray SaveToBytes() const;
    void LoadFromBytes(QByteArrayView bytes, TStoreReadReport* report = nullptr);

private:
    int FBorderWidth = 2;
    TColor32 FBorderColor;
    TSemioItemBorderStyle FBorderStyle = psSolid;
    TArrayOfColor32 FFillColors;
    TFillStyle FFillStyle = TFillStyle::fsPlain;
    TFont FTextFont;
};
