// Builds the program's glyphs (resources/glyphs/OXPNG_*.png, 48 x 48) from the Adwaita icon
// theme (CC-BY-SA 3.0 or LGPL 3, package adwaita-icon-theme) and simple drawings of our own.
// Usage: build-glyphs <adwaita-48x48-legacy-folder> <output-folder>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

// Side of each canvas in pixels. The drawing functions below place their shapes with fixed
// coordinates meant for 48, so changing this value alone would not scale the drawings.
constexpr int Size = 48;

// Both folders are set by main before the first call of Adwaita or Save, which build their file
// names from them.
QString Source;
QString Target;
// Counts icons that could not be read and files that could not be written. Work goes on after a
// failure, so one run reports every problem, and main turns the count into the exit code.
int Failures = 0;

// Loads one theme icon and fits it into 48 x 48. A missing icon is counted and replaced by a
// transparent picture, so the caller still gets a valid image to alter and save.
QImage Adwaita(const char* name)
{
    QImage image(Source + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    if (image.isNull()) {
        std::fprintf(stderr, "missing Adwaita icon %s\n", name);
        ++Failures;
        image = QImage(Size, Size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
    }
    // The fixed 32-bit format gives Grey and Inverted plain colour and alpha values for each
    // pixel. With the aspect ratio kept, an icon that is not square comes out smaller than 48 on
    // one side.
    return image.convertToFormat(QImage::Format_ARGB32)
        .scaled(Size, Size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void Save(const char* name, const QImage& image)
{
    const QString file
        = Target + QStringLiteral("/OXPNG_") + QLatin1String(name) + QStringLiteral(".png");
    if (!image.save(file, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        ++Failures;
    }
}

// Reduces the picture to pure black and white; no shades of grey remain. The image is taken by
// value, so the caller's picture stays as it was.
QImage Grey(QImage image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // qGray weighs red, green and blue 11:16:5. Pure red gives 255 * 11 / 32 = 87 and
            // turns black, while yellow gives 255 * 27 / 32 = 215 and turns white. Alpha is
            // carried over, so soft edges stay soft.
            const int g = qGray(p) < 128 ? 0 : 255;
            image.setPixel(x, y, qRgba(g, g, g, qAlpha(p)));
        }
    return image;
}

// Turns each colour channel into its complement, for example (30, 90, 200) into (225, 165, 55).
// Alpha is left alone; inverting it too would make the transparent background opaque.
QImage Inverted(QImage image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            image.setPixel(x, y, qRgba(255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p), qAlpha(p)));
        }
    return image;
}

// Shared frame for the drawn glyphs: prepares a transparent canvas and a smoothing painter, then
// lets the callback paint on it. Pen, brush and font are up to the callback, as each call starts
// with a new painter.
QImage Drawn(const std::function<void(QPainter&)>& draw)
{
    QImage image(Size, Size, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so without this fill leftovers of memory would show
    // around the shapes.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

// A 4 x 4 grid with an arrow showing where filling starts and which way it runs.
QImage FillOrder(QPointF from, QPointF to)
{
    return Drawn([&](QPainter& p) {
        p.setPen(QPen(QColor(120, 120, 120), 1));
        // Five lines each way enclose four cells of 10 pixels, from 4 to 44, which leaves a margin
        // of 4 on each side.
        for (int i = 0; i <= 4; ++i) {
            p.drawLine(QPointF(4 + i * 10, 4), QPointF(4 + i * 10, 44));
            p.drawLine(QPointF(4, 4 + i * 10), QPointF(44, 4 + i * 10));
        }
        // From and to are cells counted from 0 to 3, column first; the extra 5 moves the point to
        // the middle of the cell. Cell (3, 0) gives 4 + 30 + 5 = 39 across and 4 + 0 + 5 = 9 down.
        const QPointF a(4 + from.x() * 10 + 5, 4 + from.y() * 10 + 5);
        const QPointF b(4 + to.x() * 10 + 5, 4 + to.y() * 10 + 5);
        p.setPen(QPen(QColor(30, 90, 200), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(a, b);
        // Runs backwards, from the tip b to the start a, because both strokes of the arrow head
        // begin at the tip and lean back 30 degrees to either side of the shaft. setLength and
        // setAngle keep the first point, so the strokes stay attached to b. The two cells must
        // differ, or there is no direction to take.
        const QLineF dir(b, a);
        QLineF left = dir;
        left.setLength(9);
        left.setAngle(dir.angle() + 30);
        QLineF right = dir;
        right.setLength(9);
        right.setAngle(dir.angle() - 30);
        p.drawLine(left);
        p.drawLine(right);
    });
}

// Draws text centred on a filled circle or rounded square. With a transparent back colour the
// shape leaves no trace and only the text remains, as for the subscript and superscript glyphs.
QImage Letter(const QString& text, QColor back, QColor fore, bool round)
{
    return Drawn([&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(back);
        if (round)
            p.drawEllipse(QRectF(2, 2, 44, 44));
        else
            p.drawRoundedRect(QRectF(2, 2, 44, 44), 8, 8);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        // Longer text gets a smaller font to fit the width: "URL" is drawn at 16 pixels, a single
        // "f" at 30.
        f.setPixelSize(text.size() > 1 ? 16 : 30);
        p.setFont(f);
        p.setPen(fore);
        p.drawText(QRectF(0, 0, Size, Size), Qt::AlignCenter, text);
    });
}

QImage Rotation(int degrees)
{
    return Drawn([&](QPainter& p) {
        p.setPen(QPen(QColor(30, 90, 200), 4, Qt::SolidLine, Qt::RoundCap));
        // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The arc
        // therefore starts at twelve o'clock, and the negative span runs clockwise: 90 ends at
        // three o'clock, 270 at nine.
        p.drawArc(QRectF(8, 8, 32, 32), 90 * 16, -degrees * 16);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRectF(0, 0, Size, Size), Qt::AlignCenter, QString::number(degrees));
    });
}

// Draws a triangle of ten dots, with one dot in the top row and four in the bottom row.
QImage SizeGrip(bool right)
{
    return Drawn([&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(110, 110, 110));
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col <= row; ++col) {
                // Columns are counted from the chosen side, which puts the upright edge of the
                // triangle there. The bottom row has its dots at 40, 30, 20 and 10 for the right
                // grip, and at 8, 18, 28 and 38 for the left.
                const double x = right ? 40 - col * 10 : 8 + col * 10;
                p.drawEllipse(QPointF(x, 10 + row * 10), 3, 3);
            }
    });
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin when it is made.
    // The offscreen plugin lets the tool run without a display, and the object itself is needed
    // for drawing text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application object is made, since Qt takes the options it knows out of
    // argc and argv.
    if (argc != 3) {
        std::fprintf(stderr, "usage: build-glyphs <adwaita-48x48-legacy> <output>\n");
        return 2;
    }
    Source = QString::fromLocal8Bit(argv[1]);
    Target = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(Target);

    // Pairs the glyph name after "OXPNG_" with the theme icon it is made from. Several glyphs may
    // share an icon: "document-new" becomes both OXPNG_ICON_DOCUMENT_NEW.png and
    // OXPNG_IML_CLOUD_DOCUMENT_NEW.png.
    const struct
    {
        const char* name;
        const char* adwaita;
    } copies[] = {
        { "ICON_DOCUMENT_NEW", "document-new" },
        { "ICON_DOCUMENT_OPEN", "document-open" },
        { "ICON_DOCUMENT_SAVE", "document-save" },
        { "ICON_DOCUMENT_SAVE_AS", "document-save-as" },
        { "ICON_DOCUMENT_REVERT", "document-revert" },
        { "ICON_EDIT_CUT", "edit-cut" },
        { "ICON_EDIT_COPY", "edit-copy" },
        { "ICON_EDIT_PASTE", "edit-paste" },
        { "ICON_EDIT_UNDO", "edit-undo" },
        { "ICON_EDIT_REDO", "edit-redo" },
        { "ICON_TEXT_BOLD", "format-text-bold" },
        { "ICON_TEXT_ITALIC", "format-text-italic" },
        { "ICON_TEXT_UNDERLINE", "format-text-underline" },
        { "ICON_TEXT_STRIKETHROUGH", "format-text-strikethrough" },
        { "ICON_FONT_SIZE_MORE", "zoom-in" },
        { "ICON_FONT_SIZE_LESS", "zoom-out" },
        { "ICON_TEXT_COLOR", "preferences-desktop-font" },
        { "ICON_FILL_COLOR", "preferences-desktop-theme" },
        { "ICON_LIST_ORDERED", "view-sort-ascending" },
        { "ICON_LIST_UNORDERED", "format-indent-more" },
        { "ICON_ALIGN_LEFT", "format-justify-left" },
        { "ICON_ALIGN_CENTER", "format-justify-center" },
        { "ICON_ALIGN_RIGHT", "format-justify-right" },
        { "ICON_ALIGN_FILL", "format-justify-fill" },
        { "ICON_MEDIA_PLAY", "media-playback-start" },
        { "ICON_MEDIA_PAUSE", "media-playback-pause" },
        { "ICON_MEDIA_STOP", "media-playback-stop" },
        { "ICON_MOVE_UP", "go-up" },
        { "ICON_MOVE_DOWN", "go-down" },
        { "ICON_MOVE_NEXT", "go-next" },
        { "ICON_MOVE_PREVIOUS", "go-previous" },
        { "ICON_STAR", "starred" },
        { "ICON_STAR_ADD", "bookmark-new" },
        { "ICON_MAGNIFYING_GLASS", "system-search" },
        { "ICON_SEARCH_IN_FILE", "edit-find" },
        { "ICON_MAIL_SEND", "mail-send" },
        { "ICON_VIEW_STATISTICS", "document-properties" },
        { "ICON_ZOOM_NEXT", "zoom-fit-best" },
        { "IML_CLOUD_DIFFERENT", "network-transmit-receive" },
        { "IML_CLOUD_DOCUMENT_NEW", "document-new" },
        { "IML_CLOUD_DOCUMENT_ON_DISK", "document-save" },
        { "IML_CLOUD_DOCUMENT_SAVED", "emblem-default" },
        { "IML_CLOUD_NOT_ONLINE", "network-offline" },
        { "IML_CLOUD_REMOVED", "edit-delete" },
        { "IML_CLOUD_SAME", "changes-allow" },
        { "IML_CLOUD_USER", "system-users" },
        { "IML_FLIP_HORIZONTAL", "object-flip-horizontal" },
        { "IML_FLIP_VERTICAL", "object-flip-vertical" },
        { "IML_SETTINGS", "preferences-system" },
        { "GO_BACK", "go-previous" },
        { "GO_TOP", "go-top" },
        { "GO_UP", "go-up" },
        { "GO_DOWN", "go-down" },
        { "GO_BOTTOM", "go-bottom" },
        { "GO_NEXT_VIEW", "go-next" },
        { "AUDIO_PLAY", "media-playback-start" },
        { "AUDIO_PAUSE", "media-playback-pause" },
        { "AUDIO_STOP", "media-playback-stop" },
        { "GLOBE_FLAGS", "preferences-desktop-locale" },
    };
    for (const auto& c : copies)
        Save(c.name, Adwaita(c.adwaita));

    // Loaded once for three glyphs; Grey and Inverted work on their own copies, so each starts
    // from the coloured picture.
    const QImage palette = Adwaita("applications-graphics");
    Save("IML_PALETTE_COLOR", palette);
    Save("IML_PALETTE_BLACKWHITE", Grey(palette));
    Save("IML_PALETTE_INVERTED", Inverted(palette));
    const QImage brush = Adwaita("preferences-desktop-wallpaper");
    Save("IML_BRUSH_COLOR", brush);
    Save("IML_BRUSH_BLACKWHITE", Grey(brush));
    Save("IML_BRUSH_INVERTED", Inverted(brush));

    // In these names the first word is the edge the arrow runs along and the second the end it
    // starts from. TOP_RIGHT runs along the top edge from right to left, RIGHT_TOP down the right
    // edge from the top.
    Save("IML_SEMIOSHEETS_4X4_TOP_LEFT", FillOrder({ 0, 0 }, { 3, 0 }));
    Save("IML_SEMIOSHEETS_4X4_TOP_RIGHT", FillOrder({ 3, 0 }, { 0, 0 }));
    Save("IML_SEMIOSHEETS_4X4_RIGHT_TOP", FillOrder({ 3, 0 }, { 3, 3 }));
    Save("IML_SEMIOSHEETS_4X4_RIGHT_BOTTOM", FillOrder({ 3, 3 }, { 3, 0 }));
    Save("IML_SEMIOSHEETS_4X4_BOTTOM_LEFT", FillOrder({ 0, 3 }, { 3, 3 }));
    Save("IML_SEMIOSHEETS_4X4_BOTTOM_RIGHT", FillOrder({ 3, 3 }, { 0, 3 }));
    Save("IML_SEMIOSHEETS_4X4_LEFT_TOP", FillOrder({ 0, 0 }, { 0, 3 }));
    Save("IML_SEMIOSHEETS_4X4_LEFT_BOTTOM", FillOrder({ 0, 3 }, { 0, 0 }));
    Save("IML_SEMIOSHEETS_4X4_INSERT",
        Letter(QStringLiteral("+"), QColor(60, 160, 60), Qt::white, false));
    Save("IML_SEMIOSHEETS_4X4_OVERWRITE",
        Letter(QStringLiteral("⇄"), QColor(200, 120, 30), Qt::white, false));
    Save("IML_ROTATE_90", Rotation(90));
    Save("IML_ROTATE_180", Rotation(180));
    Save("IML_ROTATE_270", Rotation(270));
    Save("SIZEGRIP_LEFT", SizeGrip(false));
    Save("SIZEGRIP_RIGHT", SizeGrip(true));
    Save("LOGO", Letter(QStringLiteral("O"), QColor(30, 90, 200), Qt::white, true));
    Save("LIGHTBULB", Drawn([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 210, 40));
        p.drawEllipse(QRectF(10, 4, 28, 28));
        p.setBrush(QColor(120, 120, 120));
        // The base is centred under the bulb: 18 to 30 across, with the bulb from 10 to 38, both
        // around 24.
        p.drawRect(QRectF(18, 32, 12, 10));
    }));
    Save("RED_CROSS", Drawn([](QPainter& p) {
        // Round caps add half the pen width at each end, so the cross reaches from 6 to 42.
        p.setPen(QPen(QColor(220, 30, 30), 8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(38, 38));
        p.drawLine(QPointF(38, 10), QPointF(10, 38));
    }));
    Save("FACEBOOK_LOGO", Letter(QStringLiteral("f"), QColor(59, 89, 152), Qt::white, false));
    Save("YOURLS_LOGO", Letter(QStringLiteral("URL"), QColor(90, 90, 90), Qt::white, false));
    Save("ICON_TEXT_SUBSCRIPT", Letter(QStringLiteral("x₂"), Qt::transparent, Qt::black, false));
    Save("ICON_TEXT_SUPERSCRIPT", Letter(QStringLiteral("x²"), Qt::transparent, Qt::black, false));
    // Exit code 1 tells a calling script that some glyph is missing or only a transparent
    // placeholder; 2 is kept for wrong usage.
    return Failures == 0 ? 0 : 1;
}
