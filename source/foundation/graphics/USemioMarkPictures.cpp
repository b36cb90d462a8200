/*
 * Supplies the check and cross pictures, from a file or drawn, and reports what went wrong with
 * the file. LoadSemioMarkPicture shows no message itself: it returns a picture together with a
 * Problem text, which can be handed to TellSemioMarkProblem. That function keeps the texts already
 * told in one set for the whole process, guarded by a mutex.
 */
#include "source/foundation/graphics/USemioMarkPictures.h"

#include "source/foundation/graphics/UBitmap32Ops.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "platform/base/UException.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/i18n/Gettext.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

#include <cstdint>
#include <mutex>

namespace {

constexpr int MarkSide = 283;
// A picture file larger than this is no mark picture.
constexpr std::int64_t MaxMarkFileBytes = std::int64_t(8) * 1024 * 1024;

// Translated, so it is for messages only; the file names do not depend on the language.
QString MarkName(bool good)
{
    return good ? _("Good") : _("Wrong");
}

} // namespace

QString SemioMarkFileName(bool good)
{
    return good ? QStringLiteral("Semio_Overlay_Good_Check.png")
                : QStringLiteral("Semio_Overlay_Wrong_Cross.png");
}

TBitmap32 DrawSemioMarkPicture(bool good)
{
    QImage image(MarkSide, MarkSide, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The painter must be gone before the image is moved into the bitmap, hence the inner
        // block.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The round pen reaches 18 pixels beyond the path on each side: the cross, drawn from 74
        // to 209, covers 56 to 227 of the 283 pixels and so sits in the middle.
        painter.setPen(QPen(Qt::black, 36, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path;
        if (good) {
            // The short stroke down to the foot, the long one up to the right.
            path.moveTo(58, 150);
            path.lineTo(116, 210);
            path.lineTo(226, 78);
        } else {
            path.moveTo(74, 74);
            path.lineTo(209, 209);
            path.moveTo(209, 74);
            path.lineTo(74, 209);
        }
        painter.drawPath(path);
    }
    TBitmap32 bitmap;
    bitmap.AssignImage(std::move(image));
    return bitmap;
}

TSemioMarkPicture LoadSemioMarkPicture(const QString& programDir, bool good)
{
    const QString fileName = programDir + SemioMarkFileName(good);
    TSemioMarkPicture result;
    if (!QFileInfo::exists(fileName)) {
        result.Problem = FillPlaces(_("The picture of the \"%s\" mark, \"%s\", is missing. The "
                                      "program's own mark is used instead; installing Ordanix "
                                      "again puts the picture back."),
            { MarkName(good), fileName });
    } else {
        try {
            TDecodedImage decoded = DecodeRasterImage(ReadWholeFile(fileName, MaxMarkFileBytes));
            if (decoded.HasAlpha)
                FillTransparentPixels(decoded.Bitmap, clWhite32);
            result.Picture = std::move(decoded.Bitmap);
        } catch (const Exception& e) {
            result.Problem = FillPlaces(_("The picture of the \"%s\" mark, \"%s\", cannot be "
                                          "read (%s). The program's own mark is used instead."),
                { MarkName(good), fileName, e.Message() });
        }
    }
    // Covers a missing file, a failed reading and a decoded picture without pixels alike, which is
    // why it stands after both branches.
    if (result.Picture.Empty())
        result.Picture = DrawSemioMarkPicture(good);
    return result;
}

void TellSemioMarkProblem(const QString& problem)
{
    static std::mutex guard;
    static QSet<QString> told;
    {
        // The lock covers the set only. It must be free before the message is shown: a handler
        // that came back here on the same thread would otherwise wait for itself.
        const std::lock_guard lock(guard);
        if (problem.isEmpty() || told.contains(problem))
            return;
        // Entered before the message is shown, so a second call with the same text returns at once
        // even while the first message is still waiting.
        told.insert(problem);
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        ReportPictureError(true, problem);
        return;
    }
    // The marks are made while the user's settings are made: a message dialog shown there
    // would run its event loop in the middle of that.
    QMetaObject::invokeMethod(
        app, [problem] { ReportPictureError(true, problem); }, Qt::QueuedConnection);
}

bool SemioMarkShows(const TBitmap32& mark)
{
    // An empty bitmap gives a count of 0, so its pixels are not read.
    const std::int64_t count = mark.Empty() ? 0 : mark.PixelCount();
    const std::uint32_t* pixels = mark.Bits();
    // The top byte of a pixel is its alpha: 0x01000000 shows, 0x00FFFFFF does not.
    for (std::int64_t i = 0; i < count; ++i)
        if ((pixels[i] >> 24) != 0)
            return true;
    return false;
}
