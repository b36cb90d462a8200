#pragma once

// Semio objects entering the creator: the class an item number makes, the look a new object
// inherits from the one it replaces, and the picture bytes of an image dragged from a web
// browser (a "data:" URL decoded at once, a web URL to be downloaded).

#include "platform/graphics/Color32.h"
#include "source/foundation/graphics/USemioItemBorderStyle.h"
#include "source/symbols/USemioItemColorize.h"

#include <QByteArray>
#include <QString>

#include <optional>

class TDrawObjLayerBase;
class TDrawObjectsSemio;
class TLayerCollection;

// The semio object for an item number: photo for user semios (1000000..1999999) and -4, HTML
// text -11, countdown timer -6, clock -5, text -3, empty slot -2, the plain semio object for
// other negative numbers, the symbol-set object for 0 and above.
TDrawObjectsSemio& CreateSemioObjectForNumber(TLayerCollection& layers, int nr);
[[nodiscard]] inline bool IsUserSemioNumber(int nr) noexcept
{
    return nr >= 1000000 && nr <= 1999999;
}

// The border the user set for new items (stand-ins when no target gives one).
struct TItemBorderDefaults
{
    int Width = 2;
    int Round = 0;
    TSemioItemBorderStyle Style {};
    TColor32 Color = clBlack32;
};

// Copies the look of target (when it is a semio object) into the new item's texts: border code
// and border colour, style, roundness and width; background code and colour; colourise code
// and colour; before-colourise code and colour-replacement rules; fade. Without a semio target
// only the border colour, style, roundness and width come from defaults.
void InheritItemLook(QString& extraInfo, QString& extraInfoEx, const TDrawObjectsSemio* target,
    const TItemBorderDefaults& defaults);

// Dragged pictures larger than this are refused (downloaded or decoded).
inline constexpr qsizetype MaxDroppedPictureBytes = qsizetype(20) * 1024 * 1024;
// How long a dropped web picture may take to arrive.
inline constexpr int DroppedPictureTimeoutMs = 30000;

// What the HTML of a drop points at: the first image's source.
struct TDroppedImageSource
{
    // The picture bytes of a "data:" URL (Base64 after the first comma).
    std::optional<QByteArray> Data;
    // An "http://" or "https://" URL to download.
    QString WebURL;
};
// From the dropped HTML (trimmed): the src of its first image. A "data:" URL without a comma,
// with bad Base64 or decoding to more than MaxDroppedPictureBytes gives nothing.
[[nodiscard]] TDroppedImageSource DroppedImageSource(const QString& html);

// A picture object's picture (not the meta data's) redrawn smaller when a side is longer than
// side pixels; other objects are left alone. True when it was made smaller.
bool LimitObjectPicture(TDrawObjLayerBase& object, int side);
