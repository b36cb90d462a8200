#include "source/sheets/editor/USemioSheetItemPictures.h"

#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetItem.h"
#include "platform/i18n/Gettext.h"

#include <QPainter>
#include <QReadWriteLock>

namespace {

QReadWriteLock PainterLock;

TSemioSheetItemPainter& InstalledPainter()
{
    static TSemioSheetItemPainter painter;
    return painter;
}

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

void FillSheetValues(TSemioSheet& sheet, TSemioSheetItemPictureJob& job)
{
    job.BorderWidth = sheet.BorderWidth();
    job.BorderRound = sheet.BorderRound();
    job.BorderStyle = sheet.BorderStyle();
    job.BorderColor32 = sheet.BorderColor32();
    job.SaveInks = sheet.SaveInks();
    job.PrintSemioNames = sheet.PrintSemioNames();
}

void SetSemioSheetItemPainter(TSemioSheetItemPainter painter)
{
    QWriteLocker lock(&PainterLock);
    InstalledPainter() = std::move(painter);
}

QImage PaintSemioSheetItem(const TSemioSheetItemPictureJob& job)
{
    TSemioSheetItemPainter painter;
    {
        QReadLocker lock(&PainterLock);
        painter = InstalledPainter();
    }
    return painter ? painter(job) : PaintSemioSheetItemSimple(job);
}

QImage PaintSemioSheetItemSimple(const TSemioSheetItemPictureJob& job)
{
    const int size = qMax(8, job.Size);
    if (job.Nr == SEMIONR_SPACE)
        return {};
    QImage image = WhiteCanvas(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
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
                picture = picture.convertToFormat(QImage::Format_ARGB32);
                for (int y = 0; y < picture.height(); ++y) {
                    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
                    for (int x = 0; x < picture.width(); ++x)
                        line[x] = qRgba(0, 0, 0, qAlpha(line[x]));
                }
            }
            painter.drawImage(area.x() + (area.width() - picture.width()) / 2,
                area.y() + (area.height() - picture.height()) / 2, picture);
        }
    } else {
        painter.setPen(QPen(QColor(0x60, 0x80, 0xB0), qMax(1, size / 50)));
        painter.setBrush(QColor(0xEE, 0xF3, 0xFA));
        painter.drawRoundedRect(area, size / 12.0, size / 12.0);
        QFont font = painter.font();
        font.setPixelSize(qMax(6, size / 9));
        painter.setFont(font);
        painter.setPen(QColor(0x30, 0x40, 0x60));
        painter.drawText(area.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap,
            KindLabel(job.Nr) + QLatin1Char('\n') + job.Name.trimmed());
    }
    if (job.BorderWidth > 0) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ToQColor(job.BorderColor32), job.BorderWidth));
        const int half = job.BorderWidth / 2;
        painter.drawRect(QRect(half, half, size - job.BorderWidth, size - job.BorderWidth));
    }
    return image;
}
