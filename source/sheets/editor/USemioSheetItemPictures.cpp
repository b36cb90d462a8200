/*
 * Turns a job into the picture of one item. PaintSemioSheetItem picks the painter: an installed
 * one, or PaintSemioSheetItemFinished when none is set. The finished painter renders special kinds
 * (negative numbers) through the sheet renderer and other items from their file, and falls back to
 * PaintSemioSheetItemSimple when no bitmap results. The job has to be filled beforehand, with
 * FillSheetValues supplying the sheet's part, because the painters read nothing from the sheet
 * itself. The one state shared between threads is the installed painter, guarded by a lock.
 */
#include "source/sheets/editor/USemioSheetItemPictures.h"

#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/foundation/graphics/UBitmap32Ops.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/sheets/editor/USemioFillPoints.h"
#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"

#include <QPainter>
#include <QReadWriteLock>

namespace {

QReadWriteLock PainterLock;

// Callers must hold PainterLock while they use the returned reference, for reading or for writing.
TSemioSheetItemPainter& InstalledPainter()
{
    static TSemioSheetItemPainter painter;
    return painter;
}

// A kind without a label gives an empty string, and the card then shows the item's name alone.
QString KindLabel(int nr)
{
    switch (nr) {
    case SEMIONR_TEXT:
    case SEMIONR_HTML:
        return _("Text Semio");
    case SEMIONR_PHOTO:
        return _("Photo Semio");
    case SEMIONR_CLOCK:
        return _("Clock Semio");
    case SEMIONR_TIMETIMER:
        return _("Time Timer Semio");
    case SEMIONR_CORVALE:
        return _("Corvale Semio");
    case SEMIONR_QRCODE:
        return _("QR-Code");
    case SEMIONR_TEXTBAR:
        return _("Textbar");
    case SEMIONR_EMOJI:
        return _("Emoji");
    default:
        return QString();
    }
}

QImage WhiteCanvas(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

// Nr must be set before the call: it selects the semio whose fill points are read, and negative
// numbers skip that step. The settings are copied into the job so that later changes to the sheet
// do not reach a job already queued.
void FillSheetValues(TSemioSheet& sheet, TSemioSheetItemPictureJob& job)
{
    job.Settings = TSemioSheetRender::SheetSettings(sheet);
    job.PrintSemioNames = sheet.PrintSemioNames();
    job.IgnoreBorder = TSemioSheetRender::IgnoresItemBorders(sheet);
    if (job.Nr >= 0)
        ReadSemioFillPoints(job.Nr, job.FillLocations, job.FillTolerance);
}

void SetSemioSheetItemPainter(TSemioSheetItemPainter painter)
{
    QWriteLocker lock(&PainterLock);
    InstalledPainter() = std::move(painter);
}

QImage PaintSemioSheetItem(const TSemioSheetItemPictureJob& job)
{
    // The painter is copied under the lock and called after its release. A slow paint therefore
    // does not hold up an installation, and a painter replaced meanwhile stays valid for the call
    // that copied it.
    TSemioSheetItemPainter painter;
    {
        QReadLocker lock(&PainterLock);
        painter = InstalledPainter();
    }
    return painter ? painter(job) : PaintSemioSheetItemFinished(job);
}

QImage PaintSemioSheetItemFinished(const TSemioSheetItemPictureJob& job)
{
    // Spaces and empty entries have nothing to draw. The null image returned here is a regular
    // result, not a failure, so no placeholder is drawn for them.
    if (job.Nr == SEMIONR_SPACE || job.Nr == SEMIONR_NONE)
        return {};
    // Names in the top or bottom border need room inside the picture.
    const int shrink = TSemioSheetRender::NameRoom(job.PrintSemioNames);
    // The item is framed as the print frames it: its own border or the sheet's, its border
    // switch, and no frame where the sheet's layout template prints none.
    QString extraInfo = TSemioSheetItem::CompletedExtraInfo(job.Nr, job.ExtraInfo);
    std::unique_ptr<TBitmap32> bitmap;
    try {
        // With a number of 0 or more and no file name neither branch runs; the bitmap stays null
        // and the simple painter draws its mark.
        if (job.Nr < 0) {
            bitmap = TSemioSheetRender::CreatePageSemio(job.Nr, extraInfo, job.ExtraInfoEx,
                job.Settings, shrink, job.IgnoreBorder, false, nullptr, job.TextPictures.get());
        } else if (!job.FileName.isEmpty()) {
            // A semio from its resolved file: the catalogue is never read on a worker.
            const TColor32 background
                = TSemioSheetItem::SemioTextGetBackgroundColor32(extraInfo, job.ExtraInfoEx);
            bool transparent = false;
            bitmap = LoadSymbolFileBitmap32(
                job.FileName, false, background, job.Black, false, transparent);
            if (bitmap) {
                // The fill colour starts as the item's background and is passed on by reference,
                // so the check below can change it before the flood fill uses it. Pictures
                // reported as transparent skip the fill.
                TColor32 fill = background;
                if (!transparent
                    && TSemioSheetItem::Color32Background(extraInfo, job.ExtraInfoEx, false, fill))
                    FloodFillBitmap32Points(*bitmap, job.FillLocations, fill, job.FillTolerance);
                TSaveInks inks = job.Settings.SaveInks;
                // The inks are a copy, so dropping the negative ink for an item with its own
                // background leaves the job's settings as they were.
                if (TSemioSheetItem::SemioTextGetBackground(extraInfo) != pcNone)
                    inks.Exclude(siBlackWhiteNegative);
                TSemioSheetRender::ColorizeBitmap(job.Nr, extraInfo, job.ExtraInfoEx, *bitmap, inks,
                    TSemioSheetRender::ItemSettings(job.Settings, extraInfo, job.ExtraInfoEx),
                    shrink, job.IgnoreBorder);
            }
        }
    } catch (const Exception&) {
        // A picture that cannot be made (a QR text too long) shows the placeholder.
        bitmap.reset();
    }
    if (!bitmap)
        return PaintSemioSheetItemSimple(job);
    // The aspect ratio is kept, so Size is a bound for both sides: a 300 by 200 bitmap at Size 150
    // becomes 150 by 100.
    return bitmap->Image().scaled(
        job.Size, job.Size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage PaintSemioSheetItemSimple(const TSemioSheetItemPictureJob& job)
{
    // The lower limit keeps the divisions below usable: at 8 the question mark still gets a font
    // of 2 pixels, while a size under 3 would give 0, which Qt rejects.
    const int size = qMax(8, job.Size);
    if (job.Nr == SEMIONR_SPACE)
        return {};
    QImage image = WhiteCanvas(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Leaves a margin of about a sixteenth on each side: for 150 the area starts at 9 and is 132
    // wide.
    const QRect area(size / 16, size / 16, size - size / 8, size - size / 8);
    if (job.Nr >= 0) {
        QImage picture = job.FileName.isEmpty() ? QImage() : QImage(job.FileName);
        if (picture.isNull()) {
            // The picture is missing: a visible mark, so the user sees the item is kept.
            painter.setPen(QPen(QColor(0xC0, 0x40, 0x40), qMax(1, size / 40), Qt::DashLine));
            painter.drawRect(area);
            QFont font = painter.font();
            font.setPixelSize(size / 3);
            painter.setFont(font);
            painter.drawText(area, Qt::AlignCenter, QStringLiteral("?"));
        } else {
            picture = picture.scaled(area.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            if (job.Black) {
                // The loop reads each pixel as a QRgb, which is right only for a 32-bit format, so
                // the picture is converted first. Only the colour is replaced; the alpha stays and
                // keeps the edges smooth.
                picture = picture.convertToFormat(QImage::Format_ARGB32);
                for (int y = 0; y < picture.height(); ++y) {
                    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
                    for (int x = 0; x < picture.width(); ++x)
                        line[x] = qRgba(0, 0, 0, qAlpha(line[x]));
                }
            }
            // Centres the picture in the area: one of 132 by 66 in the 132 square starting at 9 is
            // drawn at x 9 and y 42.
            painter.drawImage(area.x() + (area.width() - picture.width()) / 2,
                area.y() + (area.height() - picture.height()) / 2, picture);
        }
    } else {
        painter.setPen(QPen(QColor(0x60, 0x80, 0xB0), qMax(1, size / 50)));
        painter.setBrush(QColor(0xEE, 0xF3, 0xFA));
        painter.drawRoundedRect(area, size / 12.0, size / 12.0);
        QFont font = painter.font();
        // The font follows the size, 16 pixels for 150, but stops shrinking at 6 to stay legible.
        font.setPixelSize(qMax(6, size / 9));
        painter.setFont(font);
        painter.setPen(QColor(0x30, 0x40, 0x60));
        painter.drawText(area.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap,
            KindLabel(job.Nr) + QLatin1Char('\n') + job.Name.trimmed());
    }
    const int border = job.Settings.BorderWidth;
    if (border > 0) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ToQColor(job.Settings.BorderColor32), border));
        // A pen paints half its width on either side of the line, so the rectangle is moved in by
        // half the border. With 150 and a border of 4 it runs from 2 to 148, and the stroke just
        // reaches the image edge.
        painter.drawRect(QRect(border / 2, border / 2, size - border, size - border));
    }
    return image;
}
