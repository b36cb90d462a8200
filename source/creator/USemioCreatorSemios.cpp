/*
 * Creates semio objects by item number, carries a replaced object's look over to a new item's
 * texts, and prepares dropped and oversized pictures. The functions share no state and work only
 * on their arguments. Look copying goes through the getters and setters of TSemioSheetItem, so
 * this code never touches the encoding of the two texts itself.
 */
#include "source/creator/USemioCreatorSemios.h"

#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjectsSemio.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/online/UUtilsInternet.h"
#include "source/sheets/USemioSheetItem.h"

using namespace Qt::StringLiterals;

TDrawObjectsSemio& CreateSemioObjectForNumber(TLayerCollection& layers, int nr)
{
    // Tested before the switch because user numbers are positive and would otherwise end at the
    // symbol-set object: 1000000 gives a photo, 999999 a symbol-set object.
    if (IsUserSemioNumber(nr) || nr == -4)
        return layers.Add<TDrawObjectsSemioPhoto>();
    switch (nr) {
    case -11:
        return layers.Add<TDrawObjectsSemioHtml>();
    case -6:
        return layers.Add<TDrawObjectsSemioTimeTimer>();
    case -5:
        return layers.Add<TDrawObjectsSemioClock>();
    case -3:
        return layers.Add<TDrawObjectsSemioText>();
    case -2:
        return layers.Add<TDrawObjectsSemioEmpty>();
    default:
        break;
    }
    // Negative numbers without a case of their own, such as -1 or -7, end here.
    if (nr < 0)
        return layers.Add<TDrawObjectsSemio>();
    return layers.Add<TDrawObjectsSemioSymbolset>();
}

void InheritItemLook(QString& extraInfo, QString& extraInfoEx, const TDrawObjectsSemio* target,
    const TItemBorderDefaults& defaults)
{
    using Item = TSemioSheetItem;
    if (!target) {
        Item::SemioSetBorderInfo(
            extraInfo, extraInfoEx, defaults.Width, defaults.Round, defaults.Style, defaults.Color);
        return;
    }
    const QString& text = target->SemioExtraInfo();
    const QString& textEx = target->SemioExtraInfoEx();
    Item::SemioTextSetBorder(extraInfo, Item::SemioTextGetBorder(text));
    int width = 0;
    int round = 0;
    TSemioItemBorderStyle style {};
    TColor32 color {};
    Item::SemioGetBorderInfo(text, textEx, width, round, style, color);
    Item::SemioSetBorderInfo(extraInfo, extraInfoEx, width, round, style, color);
    Item::SemioTextSetBackground(extraInfo, extraInfoEx, Item::SemioTextGetBackground(text),
        Item::SemioTextGetBackgroundColor32(text, textEx));
    // The getter returns the code and fills the colour through its last argument, so it has to run
    // before the setter takes both.
    TColor32 colorize {};
    const TSemioItemColorize code = Item::SemioGetColorize(text, textEx, colorize);
    Item::SemioSetColorize(extraInfo, extraInfoEx, code, colorize);
    QString rules;
    const TSemioItemBeforeColorize before = Item::SemioGetBeforeColorize(text, textEx, rules);
    Item::SemioSetBeforeColorize(extraInfo, extraInfoEx, before, rules);
    Item::SemioTextSetFade(extraInfo, Item::SemioTextGetFade(text));
}

TDroppedImageSource DroppedImageSource(const QString& html)
{
    TDroppedImageSource source;
    const QString src = ExtractSrcAttribute(html.trimmed()).trimmed();
    if (src.startsWith(u"data:"_s, Qt::CaseInsensitive)) {
        const qsizetype comma = src.indexOf(u',');
        if (comma < 0)
            return source;
        // In the size check below the division comes first, so an incomplete last group is not
        // counted: 10 characters count as 6 bytes.
        const QByteArray encoded = src.mid(comma + 1).toLatin1();
        // Four Base64 characters carry three bytes: refuse before decoding what is too large.
        if (encoded.size() / 4 * 3 > MaxDroppedPictureBytes)
            return source;
        // Decoding is strict: one invalid character makes the result false, so Data stays unset
        // instead of holding partial bytes.
        const QByteArray::FromBase64Result decoded
            = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
        if (decoded && !decoded.decoded.isEmpty())
            source.Data = decoded.decoded;
    } else if (src.startsWith(u"http://"_s, Qt::CaseInsensitive)
        || src.startsWith(u"https://"_s, Qt::CaseInsensitive)) {
        source.WebURL = src;
    }
    return source;
}

bool LimitObjectPicture(TDrawObjLayerBase& object, int side)
{
    auto* graphic = dynamic_cast<TDrawObjGraphic*>(&object);
    if (!graphic || dynamic_cast<TDrawObjectMetaData*>(&object) || side <= 0)
        return false;
    const QSize before = graphic->Pic().Size();
    // With side 500, a 400 x 500 picture is left alone, while 501 x 10 goes on to be reduced.
    if (before.width() <= side && before.height() <= side)
        return false;
    LimitBitmap32Size(graphic->Pic(), QPoint(side, side));
    // The bitmap was altered in place through Pic(), so the object has to be told afterwards.
    graphic->PictureChanged();
    return true;
}
