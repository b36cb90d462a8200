#pragma once

// One recorded page: what a QPainter drew on it, kept as a list of drawing operations in the
// page's own units, and replayed onto any painter (screen, picture, PDF, printer) at any
// scale. Text is kept as text with its font, so it stays selectable in PDF files and keeps
// its size on every target. Pictures go to a picture store (RecordedPictures.h), which keeps
// each distinct picture once; the pages of one document share theirs.
//
//     TPageRecording page(QSizeF(2100, 2970), 254);   // A4 in 0.1 mm
//     {
//         QPainter painter(&page.Device());
//         painter.drawText(QPointF(100, 200), u"Hello"_s);
//     }
//     page.Replay(pdfPainter, QRectF(0, 0, pdfWidth, pdfHeight));

#include <QPaintDevice>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QRectF;
class TPageRecordingEngine;
class TRecordedPictures;
struct TPageOp;

// Where one text, picture or line was drawn on a page, in the page's units: what a check of a
// page's layout reads instead of its pixels.
struct TPageMark
{
    enum TKind
    {
        mkText,
        mkPicture,
        mkLine
    };
    TKind Kind = mkText;
    // A text's characters; empty for pictures and lines.
    QString Text;
    // A text: its advance across and its font's ascent to descent around the baseline; a
    // picture: where it was drawn; a line: from one end to the other (without the pen's width).
    QRectF Box;
};

class TPageRecording
{
public:
    // size: the page in its units; unitsPerInch: how many units make an inch (254 for 0.1 mm);
    // pictures: the store shared with other pages (none: the page has its own).
    TPageRecording(
        QSizeF size, int unitsPerInch, std::shared_ptr<TRecordedPictures> pictures = nullptr);
    ~TPageRecording();
    TPageRecording(const TPageRecording&) = delete;
    TPageRecording& operator=(const TPageRecording&) = delete;

    [[nodiscard]] QSizeF Size() const { return FSize; }
    [[nodiscard]] int UnitsPerInch() const { return FUnitsPerInch; }
    // The device to open a QPainter on; only one painter at a time.
    [[nodiscard]] QPaintDevice& Device();
    // Number of recorded operations (state changes count too).
    [[nodiscard]] int OperationCount() const;
    // Where the pictures drawn on the page are kept.
    [[nodiscard]] const TRecordedPictures& Pictures() const { return *FPictures; }

    // Draws the page scaled into target (in the painter's current coordinates). The painter's
    // state is saved and restored around the replay.
    void Replay(QPainter& painter, const QRectF& target) const;
    // The pixels that opaque pictures of the page cover whole when it is replayed into target
    // of a painter without a transform of its own (a picture of the page): what was there before
    // does not show through them, so they need no background. Pictures drawn clipped, rotated,
    // translucent or in another composition mode are left out.
    [[nodiscard]] QRegion OpaqueCover(const QRectF& target) const;
    // The texts, pictures and lines of the page in the order they were drawn, with the
    // page's transforms applied.
    [[nodiscard]] std::vector<TPageMark> Marks() const;

private:
    friend class TPageRecordingEngine;
    class TDevice;

    QSizeF FSize;
    int FUnitsPerInch;
    std::vector<TPageOp> FOps;
    std::shared_ptr<TRecordedPictures> FPictures;
    std::unique_ptr<TPageRecordingEngine> FEngine;
    std::unique_ptr<TDevice> FDevice;
};
