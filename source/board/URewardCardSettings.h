#pragma once

// What the reward card tool remembers per user: the fonts of the header and the numbers, the
// header lines, how far the front and back pages are moved on the paper, the background
// picture with its opacity and the chosen layout.
//
// The settings text is key=value lines in a fixed order ("HeaderFont=", "NumberFont=",
// "HeaderText=", "FrontMoveX=", ... "CardIndex="). The header lines are joined with TAB
// (a line holding a TAB or '"' is quoted, a single empty line is "") and go through the
// six-bit codec as Windows-1252 bytes. A text that Windows-1252 cannot hold (Hebrew, Arabic,
// ...) is written as UTF-8 behind a byte-order mark instead, so nothing is lost; readers take
// the byte-order mark, else Windows-1252. The same rule holds for the settings text itself.
//
// Reading keeps the current value of every line that is missing or does not read. A stored
// layout index outside the layouts and a background picture that cannot be read give the
// defaults (the default layout, no picture).

#include "source/foundation/UUtils.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

class TSettingsUser;

class TRewardCardSettings
{
public:
    TRewardCardSettings();

    TFontData HeaderFont;
    TFontData NumberFont;
    QStringList HeaderText;
    // Millimetres: X to the right, Y downwards.
    int FrontMoveX = 0;
    int FrontMoveY = 0;
    int BackMoveX = 0;
    int BackMoveY = 0;
    // The background picture (ARGB32); null: none.
    QImage Image;
    // Percent, 0..100.
    int Opacity = 20;
    // The chosen predefined layout; -1: none.
    int CardIndex = -1;

    [[nodiscard]] QByteArray SaveToStream() const;
    void LoadFromStream(const QByteArray& bytes);

    // The user's settings: the picture when one is stored, then the settings text when one
    // is stored.
    void Load(TSettingsUser& user);
    void Save(TSettingsUser& user) const;
};

// The header lines as stored in the settings text (before the six-bit codec), and back.
[[nodiscard]] QString HeaderLinesToText(const QStringList& lines);
[[nodiscard]] QStringList TextToHeaderLines(const QString& text);
// Windows-1252 when it holds every character, else UTF-8 with a byte-order mark; and back.
[[nodiscard]] QByteArray EncodeSingleByteText(const QString& text);
[[nodiscard]] QString DecodeSingleByteText(QByteArrayView bytes);

// The picture as stored (PNG) and back; a picture that cannot be read (or is too large)
// gives a null image.
[[nodiscard]] QByteArray RewardCardImageToBytes(const QImage& image);
[[nodiscard]] QImage RewardCardImageFromBytes(const QByteArray& bytes);

// The tool's settings of the logged-in user, made (and loaded) on first use.
[[nodiscard]] TRewardCardSettings& RewardCardSettingsInstance();
// Forgets them (another user logged in, tests).
void FreeRewardCardSettingsInstance();
