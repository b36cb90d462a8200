#pragma once

// Draws RTF text into a rectangle of any painter, or measures the rectangle the text needs.
// The painter's font is the default character format and its pen colour the automatic text
// colour. Zoom is a percentage: values from 2 to 6400 scale the text (100 draws it at its
// size, 400 four times as large); 0, 1 and values above 6400 leave it unscaled.
//
//     QRect needed = box;
//     PaintRtfText(painter, needed, rtf, rtfCalcRect | rtfWordBreak, 100);   // measure only
//     PaintRtfText(painter, box, rtf, rtfCenter | rtfVerticalCenter | rtfWordBreak, 100);

#include <QByteArray>
#include <QFlags>
#include <QRect>

#include <memory>

class QPainter;
class QTextDocument;

enum TRtfTextFormats
{
    rtfBottom = 0x01,
    rtfCalcRect = 0x02,
    rtfCenter = 0x04,
    rtfLeft = 0x08,
    rtfRight = 0x10,
    rtfTop = 0x20,
    rtfVerticalCenter = 0x40,
    rtfWordBreak = 0x80
};
Q_DECLARE_FLAGS(TRtfTextFormat, TRtfTextFormats)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRtfTextFormat)

// One RTF text laid out for a painter's device and a rectangle.
class TDrawRtfText
{
public:
    TDrawRtfText(QPainter& canvas, const QRect& rect, const QByteArray& text, TRtfTextFormat format,
        int zoom);
    ~TDrawRtfText();
    TDrawRtfText(const TDrawRtfText&) = delete;
    TDrawRtfText& operator=(const TDrawRtfText&) = delete;

    // The rectangle the text needs at the zoom: the target's top left corner, the widest line
    // (at most the target's width with word breaks) and the height of all lines.
    [[nodiscard]] QRect CalcRect() const { return FCalcRect; }
    // The scale the zoom stands for.
    [[nodiscard]] double Scale() const { return FScale; }
    // Draws the text aligned in the target rectangle by its needed size, clipped to the target.
    void Draw();

private:
    QPainter& FCanvas;
    QRect FRect;
    QRect FCalcRect;
    TRtfTextFormat FFormat;
    double FScale = 1;
    std::unique_ptr<QTextDocument> FDocument;
};

// With rtfCalcRect: Rect becomes the needed rectangle and nothing is drawn; otherwise the text
// is drawn into Rect with the alignment of Format.
void PaintRtfText(
    QPainter& canvas, QRect& rect, const QByteArray& text, TRtfTextFormat format, int zoom);
