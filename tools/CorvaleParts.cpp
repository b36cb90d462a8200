// Draws the part pictures of the program's own composed-semio set, "CorvaleSemio_human.v1.zip":
// one person, front view, put together from five categories of 283 x 283 transparent PNGs
// drawn on top of each other. Every part keeps to a fixed skeleton (head, neck, shoulders,
// arms, hips, feet), so that any choice of each category reads as one person:
//
//   Pose        legs in trousers and shoes (standing, walking, sitting on a stool, jumping)
//   Skin tone   head, ears, neck and hands
//   Clothing    the shirt with its sleeves, which end above the hands
//   Expression  eyes, eyebrows and mouth inside the face
//   Hair        on top of everything, never over the eyes ("none": nothing)
//
// The archive holds the four catalogue files the program reads (_imageinfo_.txt,
// _defaultimageinfo_.txt, _draworder_.txt, _showorder_.txt), the pictures in one folder per
// category and LICENSE.txt: the pictures are dedicated to the public domain (CC0 1.0).
//
// Usage: ordanix_corvale_parts OUT.zip [CC0-LEGAL-CODE.txt]
//   The legal code, when given, is appended to LICENSE.txt.

#include "platform/base/UException.h"
#include "platform/graphics/Bitmap32.h"
#include "platform/graphics/ImageCodec.h"
#include "source/foundation/UUtilsZip.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Size = 283;
constexpr double CentreX = 141.5;

// ---- the skeleton every part keeps to ----------------------------------------------------------

constexpr double HeadY = 74;
constexpr double HeadRadius = 38;
constexpr double HipY = 186;
constexpr double FootY = 262;
const QPointF LeftShoulder(114, 136);
const QPointF RightShoulder(169, 136);
const QPointF LeftWrist(96, 190);
const QPointF RightWrist(187, 190);
const QPointF LeftHand(93, 207);
const QPointF RightHand(190, 207);
constexpr double HandRadius = 10;
constexpr double EyeY = 72;
constexpr double LeftEyeX = 127;
constexpr double RightEyeX = 156;

QColor Darker(const QColor& color, int percent = 140)
{
    return color.darker(percent);
}

// A filled area with a darker outline.
void Fill(QPainter& p, const QPainterPath& path, const QColor& color, double outline = 2.5)
{
    p.setPen(QPen(Darker(color), outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(color);
    p.drawPath(path.simplified());
}

// The area a thick limb covers along a polyline.
QPainterPath Limb(const std::vector<QPointF>& points, double width)
{
    QPainterPath line(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        line.lineTo(points[i]);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(line);
}

QPainterPath Circle(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath Ellipse(QPointF centre, double rx, double ry)
{
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

QPainterPath Rect(double x, double y, double w, double h, double radius = 0)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    return path;
}

// ---- pose ------------------------------------------------------------------------------------

const QColor Trousers(0x34, 0x49, 0x5E);
const QColor Shoes(0x3B, 0x2A, 0x20);
constexpr double LegWidth = 26;

void Shoe(QPainter& p, QPointF at, double direction)
{
    // direction: -1 the toe to the left, +1 to the right, 0 to the front.
    Fill(p, Ellipse(QPointF(at.x() + direction * 4, at.y()), 15, 8), Shoes);
}

void Legs(QPainter& p, const std::vector<QPointF>& left, const std::vector<QPointF>& right)
{
    Fill(p, Limb(left, LegWidth).united(Limb(right, LegWidth)), Trousers);
}

void PoseStanding(QPainter& p)
{
    Legs(p, { { 127, HipY }, { 126, FootY - 8 } }, { { 156, HipY }, { 157, FootY - 8 } });
    Shoe(p, { 124, FootY }, -1);
    Shoe(p, { 159, FootY }, 1);
}

void PoseWalking(QPainter& p)
{
    Legs(p, { { 128, HipY }, { 112, FootY - 10 } }, { { 155, HipY }, { 173, FootY - 10 } });
    Shoe(p, { 106, FootY - 2 }, -1);
    Shoe(p, { 179, FootY - 2 }, 1);
}

void PoseSitting(QPainter& p)
{
    // A chair behind the person: its back shows above the shoulders, its seat and legs at the
    // sides; the thighs come towards the viewer, so the legs are short.
    const QColor wood(0x9C, 0x6B, 0x3F);
    Fill(p, Rect(98, 102, 87, 100, 10), wood);
    Fill(p, Rect(86, 196, 111, 14, 4), wood);
    Fill(p, Rect(92, 208, 9, 60, 2), wood);
    Fill(p, Rect(182, 208, 9, 60, 2), wood);
    Legs(p, { { 126, HipY }, { 120, 218 }, { 121, FootY - 8 } },
        { { 157, HipY }, { 163, 218 }, { 162, FootY - 8 } });
    Shoe(p, { 120, FootY }, 0);
    Shoe(p, { 163, FootY }, 0);
}

void PoseJumping(QPainter& p)
{
    // Knees out, feet off the ground, and the air below them.
    Legs(p, { { 127, HipY }, { 104, 220 }, { 116, 240 } },
        { { 156, HipY }, { 179, 220 }, { 167, 240 } });
    Shoe(p, { 114, 246 }, -1);
    Shoe(p, { 169, 246 }, 1);
    p.setPen(QPen(QColor(0x9A, 0xA5, 0xB1), 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (const double x : { 100.0, 120.0, 163.0, 183.0 })
        p.drawLine(QPointF(x, 262), QPointF(x, 274));
}

// ---- skin ------------------------------------------------------------------------------------

void Skin(QPainter& p, const QColor& color)
{
    QPainterPath skin = Rect(130, 100, 23, 34, 4); // the neck, under the collar
    skin = skin.united(Circle({ 103, 78 }, 8)).united(Circle({ 180, 78 }, 8));
    skin = skin.united(Circle({ CentreX, HeadY }, HeadRadius));
    Fill(p, skin, color);
    Fill(p, Circle(LeftHand, HandRadius).united(Circle(RightHand, HandRadius)), color);
}

// ---- clothing --------------------------------------------------------------------------------

void Shirt(QPainter& p, const QColor& color)
{
    QPainterPath torso = Rect(106, 122, 71, 86, 16);
    torso = torso.united(Limb({ LeftShoulder, LeftWrist }, 24));
    torso = torso.united(Limb({ RightShoulder, RightWrist }, 24));
    // A round neckline shows the neck.
    torso = torso.subtracted(Ellipse({ CentreX, 118 }, 13, 12));
    Fill(p, torso, color);
    // Cuffs and a hem in the same colour, a little darker.
    p.setPen(QPen(Darker(color, 120), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(110, 200), QPointF(173, 200));
}

// ---- expression ------------------------------------------------------------------------------

const QColor Feature(0x1E, 0x14, 0x10);

void Eyes(QPainter& p, double open, double pupil)
{
    for (const double x : { LeftEyeX, RightEyeX }) {
        p.setPen(QPen(Feature, 1.5));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(x, EyeY), 7, 8 * open);
        p.setPen(Qt::NoPen);
        p.setBrush(Feature);
        p.drawEllipse(QPointF(x, EyeY + 1), pupil, pupil * std::min(1.0, open));
    }
}

// Eyebrows: the inner end raised by tilt (negative: lowered, an angry look).
void Brows(QPainter& p, double y, double tilt)
{
    p.setPen(QPen(Feature, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(LeftEyeX - 8, y), QPointF(LeftEyeX + 7, y - tilt));
    p.drawLine(QPointF(RightEyeX + 8, y), QPointF(RightEyeX - 7, y - tilt));
}

void Mouth(QPainter& p, double bend)
{
    // bend > 0 smiles, < 0 frowns.
    QPainterPath mouth(QPointF(128, 94));
    mouth.quadTo(QPointF(CentreX, 94 + 2 * bend), QPointF(155, 94));
    p.setPen(QPen(QColor(0x6E, 0x1E, 0x1E), 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(mouth);
}

void Happy(QPainter& p)
{
    Eyes(p, 1, 4);
    Brows(p, 58, 1);
    QPainterPath smile(QPointF(126, 90));
    smile.quadTo(QPointF(CentreX, 112), QPointF(157, 90));
    smile.closeSubpath();
    p.setPen(QPen(QColor(0x6E, 0x1E, 0x1E), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xB0, 0x3A, 0x3A));
    p.drawPath(smile);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(131, 91, 21, 4));
}

void Sad(QPainter& p)
{
    Eyes(p, 0.9, 4);
    Brows(p, 60, 5);
    Mouth(p, -6);
}

void Angry(QPainter& p)
{
    Eyes(p, 0.8, 4);
    Brows(p, 58, -6);
    Mouth(p, -2);
}

void Surprised(QPainter& p)
{
    Eyes(p, 1.2, 3);
    Brows(p, 53, 2);
    p.setPen(QPen(QColor(0x6E, 0x1E, 0x1E), 2.5));
    p.setBrush(QColor(0x6E, 0x1E, 0x1E));
    p.drawEllipse(QPointF(CentreX, 97), 6, 8);
}

void Neutral(QPainter& p)
{
    Eyes(p, 1, 4);
    Brows(p, 58, 0);
    Mouth(p, 0);
}

// ---- hair ------------------------------------------------------------------------------------

// The hair on top of the head: above the brows, and down the sides to the ears.
QPainterPath HairCap()
{
    const QPainterPath head = Ellipse({ CentreX, HeadY - 2 }, HeadRadius + 5, HeadRadius + 4);
    // A scalloped fringe above the brows, and the sides down to the ears.
    QPainterPath keep = Rect(0, 0, Size, 46);
    for (double x = 110; x <= 174; x += 12)
        keep = keep.united(Circle({ x, 46 }, 7));
    keep = keep.united(Rect(0, 0, 108, 80, 0)).united(Rect(175, 0, 108, 80, 0));
    return head.intersected(keep);
}

void ShortHair(QPainter& p, const QColor& color)
{
    Fill(p, HairCap(), color);
}

void LongHair(QPainter& p, const QColor& color)
{
    QPainterPath hair = HairCap();
    hair = hair.united(Rect(95, 56, 17, 96, 8)).united(Rect(171, 56, 17, 96, 8));
    Fill(p, hair, color);
}

void CurlyHair(QPainter& p, const QColor& color)
{
    QPainterPath hair = HairCap();
    for (int i = 0; i <= 10; ++i) {
        const double angle = (190 + i * 16) * M_PI / 180; // round the top of the head
        hair = hair.united(Circle({ CentreX + std::cos(angle) * (HeadRadius + 3),
                                      HeadY - 4 + std::sin(angle) * (HeadRadius + 1) },
            11));
    }
    // Curls stay above the eyebrows.
    Fill(p,
        hair.intersected(
            Rect(0, 0, Size, 54).united(Rect(0, 0, 110, 88)).united(Rect(173, 0, 110, 88))),
        color);
}

void PonytailHair(QPainter& p, const QColor& color)
{
    Fill(p, Ellipse({ 186, 104 }, 11, 32), color); // behind the cap, down the right side
    Fill(p, HairCap(), color);
    Fill(p, Circle({ 183, 66 }, 5), QColor(0xD6, 0x45, 0x41)); // the band
}

void BunHair(QPainter& p, const QColor& color)
{
    Fill(p, Circle({ CentreX, 30 }, 16).united(HairCap()), color);
}

// ---- the set -----------------------------------------------------------------------------------

struct TPart
{
    QString Category;
    QString Value;
    std::function<void(QPainter&)> Draw; // empty: no picture ("none")
};

std::vector<TPart> Parts()
{
    std::vector<TPart> parts;
    const auto add
        = [&parts](const char* category, const char* value, std::function<void(QPainter&)> draw) {
              parts.push_back(
                  { QString::fromLatin1(category), QString::fromLatin1(value), std::move(draw) });
          };
    add("Pose", "standing", PoseStanding);
    add("Pose", "walking", PoseWalking);
    add("Pose", "sitting", PoseSitting);
    add("Pose", "jumping", PoseJumping);

    const std::pair<const char*, QColor> tones[] = { { "light", QColor(0xF6, 0xD7, 0xC3) },
        { "medium light", QColor(0xE5, 0xB9, 0x8F) }, { "medium", QColor(0xC6, 0x8E, 0x62) },
        { "medium dark", QColor(0x94, 0x60, 0x3D) }, { "dark", QColor(0x5E, 0x3B, 0x28) } };
    for (const auto& [name, color] : tones)
        add("Skin tone", name, [color](QPainter& p) { Skin(p, color); });

    const std::pair<const char*, QColor> shirts[] = { { "red", QColor(0xD6, 0x45, 0x41) },
        { "blue", QColor(0x3D, 0x7D, 0xCA) }, { "green", QColor(0x3F, 0xA3, 0x4D) },
        { "yellow", QColor(0xF2, 0xC1, 0x2E) }, { "purple", QColor(0x8E, 0x5B, 0xB5) },
        { "orange", QColor(0xEE, 0x8A, 0x2F) }, { "grey", QColor(0x9A, 0xA5, 0xB1) } };
    for (const auto& [name, color] : shirts)
        add("Clothing", name, [color](QPainter& p) { Shirt(p, color); });

    add("Expression", "happy", Happy);
    add("Expression", "neutral", Neutral);
    add("Expression", "sad", Sad);
    add("Expression", "angry", Angry);
    add("Expression", "surprised", Surprised);

    const QColor black(0x2B, 0x2B, 0x2B);
    const QColor brown(0x6B, 0x42, 0x26);
    const QColor blond(0xE3, 0xC1, 0x6F);
    const QColor red(0xB5, 0x53, 0x2C);
    const QColor grey(0xA8, 0xA8, 0xA8);
    add("Hair", "short brown", [brown](QPainter& p) { ShortHair(p, brown); });
    add("Hair", "short black", [black](QPainter& p) { ShortHair(p, black); });
    add("Hair", "long blond", [blond](QPainter& p) { LongHair(p, blond); });
    add("Hair", "long brown", [brown](QPainter& p) { LongHair(p, brown); });
    add("Hair", "curly black", [black](QPainter& p) { CurlyHair(p, black); });
    add("Hair", "curly red", [red](QPainter& p) { CurlyHair(p, red); });
    add("Hair", "ponytail blond", [blond](QPainter& p) { PonytailHair(p, blond); });
    add("Hair", "bun grey", [grey](QPainter& p) { BunHair(p, grey); });
    add("Hair", "none", {});
    return parts;
}

QString FileOf(const TPart& part)
{
    if (!part.Draw)
        return QString();
    QString name = part.Value;
    name.replace(u' ', u'_');
    return part.Category.toLower().replace(u' ', u'_') + u'/' + name + u".png";
}

QByteArray Picture(const TPart& part)
{
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        part.Draw(painter);
    }
    TBitmap32 bitmap;
    bitmap.AssignImage(image);
    return EncodePng(bitmap, true);
}

QByteArray Lines(const QStringList& lines)
{
    return (lines.join(u'\n') + u'\n').toUtf8();
}

const char* const LicenseText
    = "Ordanix composed-semio set \"CorvaleSemio_human.v1\"\n"
      "\n"
      "The part pictures of this set were drawn by the Ordanix program's own generator\n"
      "(tools/CorvaleParts.cpp). To the extent possible under law, the Ordanix developers\n"
      "have waived all copyright and related or neighboring rights to these pictures and to\n"
      "the catalogue files of this set, dedicating them to the public domain under\n"
      "Creative Commons CC0 1.0 Universal:\n"
      "https://creativecommons.org/publicdomain/zero/1.0/\n";

void AddEntry(TZipper& zip, const QString& archive, QByteArray bytes, const QString& name)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    zip.CopyStreamToZip(archive, buffer, name);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: ordanix_corvale_parts OUT.zip [CC0-LEGAL-CODE.txt]\n");
        return 2;
    }
    const QString archive = QString::fromLocal8Bit(argv[1]);
    try {
        const std::vector<TPart> parts = Parts();
        QStringList imageInfo;
        TZipper zip;
        for (const TPart& part : parts) {
            const QString file = FileOf(part);
            imageInfo << part.Category + u'|' + part.Value + u'|' + file;
            if (!file.isEmpty())
                AddEntry(zip, archive, Picture(part), file);
        }
        AddEntry(zip, archive, Lines(imageInfo), QStringLiteral("_imageinfo_.txt"));
        AddEntry(zip, archive,
            Lines({ QStringLiteral("Pose|standing"), QStringLiteral("Skin tone|medium light"),
                QStringLiteral("Clothing|blue"), QStringLiteral("Expression|happy"),
                QStringLiteral("Hair|short brown") }),
            QStringLiteral("_defaultimageinfo_.txt"));
        AddEntry(zip, archive,
            Lines({ QStringLiteral("Pose"), QStringLiteral("Skin tone"), QStringLiteral("Clothing"),
                QStringLiteral("Expression"), QStringLiteral("Hair") }),
            QStringLiteral("_draworder_.txt"));
        AddEntry(zip, archive,
            Lines({ QStringLiteral("Pose"), QStringLiteral("Skin tone"), QStringLiteral("Hair"),
                QStringLiteral("Expression"), QStringLiteral("Clothing") }),
            QStringLiteral("_showorder_.txt"));
        QByteArray license(LicenseText);
        if (argc > 2) {
            QFile legalCode(QString::fromLocal8Bit(argv[2]));
            if (legalCode.open(QIODevice::ReadOnly))
                license += "\n" + legalCode.readAll();
        }
        AddEntry(zip, archive, license, QStringLiteral("LICENSE.txt"));
        zip.Close();
    } catch (const Exception& e) {
        std::fprintf(stderr, "ordanix_corvale_parts: %s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
