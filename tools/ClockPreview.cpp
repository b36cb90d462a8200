// Draws every clock face, every countdown-timer face and a dozen icon glyphs into one PNG, for
// looking at the renderers without the program.
//
// Usage: ordanix_drawing_preview OUT.png
//   The icon fonts come from the program folder's resources/fonts (ORDANIX_RESOURCES
//   overrides the resources folder), as installed by scripts/fetch-icon-fonts.sh.

#include "platform/graphics/Bitmap32.h"
#include "platform/graphics/FontSubstitutions.h"
#include "source/drawing/UClockBitmap.h"
#include "source/drawing/UExtFonts.h"
#include "source/drawing/URegisterIconFonts.h"
#include "source/drawing/UTimeTimerBitmap.h"
#include "platform/base/UException.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

// All in pixels: each face is a Cell square with a Caption strip under it, and Gap separates
// columns and rows and forms the left and top margins.
constexpr int Cell = 283;
constexpr int Gap = 12;
constexpr int Caption = 24;

// x and y are the top left corner of the strip, so callers pass the face's x and its y plus Cell.
// The painter keeps this pen and font afterwards.
void DrawCaption(QPainter& painter, int x, int y, const QString& text)
{
    painter.setPen(Qt::black);
    painter.setFont(QFont(QStringLiteral("Verdana"), 10));
    painter.drawText(QRect(x, y, Cell, Caption), Qt::AlignCenter, text);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    // Both calls come before any drawing, since the captions ask for Verdana and row 3 looks its
    // glyphs up by icon name.
    InstallFontSubstitutions();
    RegisterIconFonts();

    // Five columns, the length of the timer row, give 5 * 295 + 12 = 1487 pixels; the height is 3
    // * 319 + 140 = 1097.
    QImage sheet(5 * (Cell + Gap) + Gap, 3 * (Cell + Caption + Gap) + 140, QImage::Format_ARGB32);
    sheet.fill(QColor(230, 230, 230));
    // Declared after the sheet, so an early return destroys the painter before the image it paints
    // on.
    QPainter painter(&sheet);

    // Row 1: the three clock faces at 14:35 (the LED one on a transparent ground).
    const char* clockLooks[] = { "0;0;16777215;16777215;0;0;255;0;16777215;0",
        "1;0;16777215;16777215;0;0;0;0;65280;0", "2;0;16777215;16777215;0;0;0;0;16777215;8388608" };
    const char* clockNames[] = { "analogue", "LED (transparent)", "digital" };
    for (int i = 0; i < 3; ++i) {
        TClockBitmap clock;
        clock.SemioClockColors().SetAsString(QString::fromLatin1(clockLooks[i]));
        // The time is a fraction of a day: 875 minutes / 1440 is about 0.608.
        clock.SetCurrentTime((14 * 60 + 35) / 1440.0);
        TBitmap32 bitmap(Cell, Cell, clTransparent32);
        clock.PaintClock(bitmap, i == 1);
        const int x = Gap + i * (Cell + Gap);
        painter.drawImage(x, Gap, bitmap.Image());
        DrawCaption(
            painter, x, Gap + Cell, QStringLiteral("clock, ") + QString::fromLatin1(clockNames[i]));
    }

    // Row 2: the five timer faces.
    const int timerY = Gap + Cell + Caption + Gap;
    const char* timerNames[] = { "60 min, 15 left", "120 min, 45 left", "LED, 125", "digital, 42",
        "60 min clockwise, 20 left" };
    // Names and minutes run parallel and follow the order of TTimeTimerType, because the loop
    // index is cast to that type. A change to one list needs the same change in the others.
    const int timerMinutes[] = { 15, 45, 125, 42, 20 };
    for (int i = 0; i < 5; ++i) {
        TTimeTimerBitmap timer;
        timer.SemioTimeTimerColors().SetTimeTimerType(TTimeTimerType(i));
        timer.SetMinutes(timerMinutes[i]);
        TBitmap32 bitmap(Cell, Cell, clTransparent32);
        timer.PaintTimeTimer(bitmap, false);
        const int x = Gap + i * (Cell + Gap);
        painter.drawImage(x, timerY, bitmap.Image());
        DrawCaption(painter, x, timerY + Cell,
            QStringLiteral("timer, ") + QString::fromLatin1(timerNames[i]));
    }

    // Row 3: a dozen glyphs of the four fonts, 32 pixels, with their icon texts.
    const int glyphY = 2 * (Cell + Caption + Gap) + Gap;
    const char* icons[] = { "fa-heart", "fa-chevron-right", "fa-bathtub", "fa-wheelchair",
        "wi-day-sunny", "wi-storm-showers", "wi-moon-alt-0", "icofont-angry-monster", "icofont-law",
        "icofont-zipped", "co-brace-open", "fa-snowflake-o" };
    const TColor colors[] = { clRed, clBlack, clBlue, TColor { 0x008000 } };
    try {
        // Twelve columns of 122 pixels end at 12 + 1464 = 1476, inside the sheet. Each glyph is
        // drawn at 64 pixels, twice its size, with 29 pixels left on either side.
        for (int i = 0; i < 12; ++i) {
            const QString icon = QString::fromLatin1(icons[i]);
            // The four colours repeat along the row: icon 5 takes 5 % 4 = 1, black. A negative
            // index draws no glyph, but the name below still appears and shows which one is
            // absent.
            const int index = ExtFontRegistry().GetImageList32Index(icon, colors[i % 4]);
            const int x = Gap + i * 122;
            if (index >= 0)
                painter.drawImage(QRect(x + 29, glyphY, 64, 64),
                    ExtFontRegistry().ImageList32()[std::size_t(index)]);
            painter.setPen(Qt::black);
            painter.setFont(QFont(QStringLiteral("Verdana"), 8));
            painter.drawText(QRect(x, glyphY + 70, 122, 20), Qt::AlignCenter, icon);
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 1;
    }
    // Painting has to be finished before the image is saved.
    painter.end();
    // No format is passed, so Qt picks it from the file name's suffix; a name without a known
    // suffix fails here.
    if (!sheet.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s\n", argv[1]);
    return 0;
}
