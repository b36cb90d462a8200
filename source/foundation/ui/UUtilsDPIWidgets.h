#pragma once

// Glyphs on controls: the resource picture (UUtilsDPI) fitted to the size a control has on the
// current screen. Missing resources raise EResNotFound.

#include <QString>

class QAbstractButton;
class QLabel;

// The label's picture becomes the resource fitted to its width and height, on opaque white.
void SetImageFromResource(QLabel& image, const QString& resName);
// The button's icon becomes the resource fitted to its size less 4 pixels each way, on the
// button-face colour of its palette.
void SetSpeedButtonGlyphFromResource(QAbstractButton& button, const QString& resName);
// The button's icon becomes the resource fitted to its size less 2 pixels each way, kept
// transparent.
void SetPngBitBtnFromResource(QAbstractButton& button, const QString& resName);
// The same with the size less 4 pixels; clearCaption empties the button's text.
void SetPngSpeedButtonFromResource(
    QAbstractButton& button, const QString& resName, bool clearCaption);
