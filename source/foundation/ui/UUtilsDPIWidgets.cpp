/*
 * Loads a resource picture at the current pixel size of a control and puts it on that control. The
 * three button functions share one helper and differ in margin and back colour, while the label's
 * picture is blended onto white here. The size is read at the time of the call, so the control
 * needs its final size first, and a later resize needs another call.
 */
#include "source/foundation/ui/UUtilsDPIWidgets.h"

#include "source/foundation/graphics/UUtilsDPI.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QPixmap>

namespace {

void SetButtonIcon(QAbstractButton& button, const QString& resName, int less, TColor32 back)
{
    // At least one pixel is requested: a button 3 wide with less 4 would otherwise ask for -1.
    const QImage image = LoadResourcePng(
        QPoint(std::max(button.width() - less, 1), std::max(button.height() - less, 1)), resName,
        back);
    button.setIcon(QIcon(QPixmap::fromImage(image)));
    // Without this the style's default icon size would apply and could shrink the picture.
    button.setIconSize(image.size());
}

} // namespace

void SetImageFromResource(QLabel& image, const QString& resName)
{
    const QImage picture = LoadResourcePng(
        QPoint(std::max(image.width(), 1), std::max(image.height(), 1)), resName, clWhite32);
    // Takes the size of the loaded picture, not of the label, so both bitmaps match when drawn at
    // 0, 0.
    QImage opaque(picture.size(), QImage::Format_ARGB32);
    opaque.fill(Qt::white);
    TBitmap32 back;
    back.AssignImage(std::move(opaque));
    TBitmap32 front;
    front.AssignImage(picture);
    front.SetDrawMode(TDrawMode::dmBlend);
    front.DrawTo(back, 0, 0);
    image.setPixmap(QPixmap::fromImage(back.TakeImage()));
}

void SetSpeedButtonGlyphFromResource(QAbstractButton& button, const QString& resName)
{
    const QColor face = button.palette().color(QPalette::Button);
    SetButtonIcon(button, resName, 4,
        Color32(std::uint8_t(face.red()), std::uint8_t(face.green()), std::uint8_t(face.blue())));
}

void SetPngBitBtnFromResource(QAbstractButton& button, const QString& resName)
{
    SetButtonIcon(button, resName, 2, clTransparent32);
}

void SetPngSpeedButtonFromResource(
    QAbstractButton& button, const QString& resName, bool clearCaption)
{
    SetButtonIcon(button, resName, 4, clTransparent32);
    if (clearCaption)
        button.setText(QString());
}
