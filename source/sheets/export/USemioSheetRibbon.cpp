/*
 * Draws the items of a sheet into one strip, giving the item at position i the i-th square, and
 * converts the export options to and from a tab-separated text. When the layout is to be removed,
 * two things happen together: a guard clears the sheet's save-inks for the duration of the
 * drawing, and each item's own extra info is stripped before it is rendered. Option text is read
 * leniently, so the drawing code limits the width again itself.
 */
#include "source/sheets/export/USemioSheetRibbon.h"

#include "source/sheets/export/USemioSheetExport.h"
#include "source/sheets/USemioSheet.h"

#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

QString BoolText(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

// What the class library's StrToBoolDef accepts: a whole number (0 false, else true) or
// "true"/"false" in any case.
std::optional<bool> ReadBool(const QString& text)
{
    // The number is tried first, so "-1" and " 7 " give true and "0" gives false. Only this
    // attempt ignores surrounding blanks; " true" does not read.
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (ok)
        return n != 0;
    if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
        return false;
    // No value tells SetAsString to leave the field as it was.
    return std::nullopt;
}

// Puts the remembered save-inks back at the end of the export.
class TSaveInksGuard
{
public:
    // FSaved is filled in the initializer list, before the body clears the inks; the other way
    // round the original inks would be lost.
    TSaveInksGuard(TSemioSheet& sheet, bool removeLayout)
        : FSheet(sheet)
        , FSaved(sheet.SaveInks())
        , FActive(removeLayout)
    {
        if (FActive)
            FSheet.SilentSetSaveInks(TSaveInks {});
    }
    // Runs on an exception as well, so a failed rendering does not leave the sheet without its
    // inks.
    ~TSaveInksGuard()
    {
        if (FActive)
            FSheet.SilentSetSaveInks(FSaved);
    }
    // A copy would put the inks back a second time, at the end of its own life.
    TSaveInksGuard(const TSaveInksGuard&) = delete;
    TSaveInksGuard& operator=(const TSaveInksGuard&) = delete;

private:
    TSemioSheet& FSheet;
    TSaveInks FSaved;
    bool FActive;
};

} // namespace

void TSemioSheetRibbonInfo::SetWidth(int value)
{
    FWidth = std::clamp(value, 10, 283);
}

QString TSemioSheetRibbonInfo::AsString() const
{
    // The order must match the field indexes in SetAsString. The default options give -1, 70, 0,
    // -1.
    return QStringList { BoolText(IsVertical), QString::number(FWidth), BoolText(RemoveLayout),
        BoolText(ShowOptionsDialog) }
        .join(u'\t');
}

void TSemioSheetRibbonInfo::SetAsString(const QString& text)
{
    const QStringList fields = text.split(u'\t');
    if (fields.size() < 4)
        return;
    if (const auto v = ReadBool(fields[0]))
        IsVertical = *v;
    bool ok = false;
    const int width = fields[1].trimmed().toInt(&ok);
    // Assigned directly, not through SetWidth, so a stored 5 stays 5 here, while SetWidth(5) would
    // give 10.
    if (ok)
        FWidth = width;
    if (const auto v = ReadBool(fields[2]))
        RemoveLayout = *v;
    if (const auto v = ReadBool(fields[3]))
        ShowOptionsDialog = *v;
}

std::unique_ptr<TBitmap32> TSemioSheetRibbon::ToBitmap32()
{
    if (!FSheet)
        return nullptr;
    const int n = FSheet->SemioSheetItemCount();
    if (n == 0)
        return nullptr;
    // Stored options may hold any width: keep the strip within what a picture can hold.
    const int w = std::clamp(FInfo.Width(), 1, 4096);
    // Computed in 64 bits because n x w may exceed an int. The limit below counts pixels: at width
    // 4096 four items are exactly 67108864 and pass, five are refused. Past this check length also
    // fits the int casts.
    const qint64 length = qint64(n) * w;
    if (length * w > 64 * 1024 * 1024)
        throw EConvertError(
            QStringLiteral("The ribbon of %1 items of %2 pixels is too large.").arg(n).arg(w));
    auto strip = FInfo.IsVertical ? std::make_unique<TBitmap32>(w, int(length))
                                  : std::make_unique<TBitmap32>(int(length), w);
    TSaveInksGuard guard(*FSheet, FInfo.RemoveLayout);
    QPainter painter(&strip->MutableImage());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<TSemioSheetItem> item = FSheet->GetSemioSheetItem(i);
        if (FInfo.RemoveLayout) {
            // The texts are edited as local strings and must be set back on the item before
            // RenderSheetItem, or the colouring, border and fade would still be drawn.
            QString info = item->GetExtraInfo();
            QString infoEx = item->ExtraInfoEx();
            TSemioSheetItem::SemioSetBeforeColorize(info, infoEx, piNone, QString());
            TSemioSheetItem::SemioSetColorize(info, infoEx, pcNone, TColor32 { 0xFFFFFFFFu });
            TSemioSheetItem::SemioTextSetBorder(info, pbNone);
            TSemioSheetItem::SemioTextSetFade(info, pfNone);
            item->SetExtraInfo(info);
            item->SetExtraInfoEx(infoEx);
        }
        const std::unique_ptr<TBitmap32> bitmap = RenderSheetItem(*FSheet, *item, 0);
        // The square stays empty and later items keep their places, since the target comes from i
        // and not from a running offset.
        if (!bitmap || bitmap->Empty())
            continue;
        // At width 70 the third item (i = 2) starts at 140, downwards in a vertical strip and to
        // the right in a horizontal one.
        const QRect target = FInfo.IsVertical ? QRect(0, i * w, w, w) : QRect(i * w, 0, w, w);
        painter.drawImage(target, bitmap->Image());
    }
    // Painting is finished before the strip is handed to the caller.
    painter.end();
    return strip;
}
