/*
 * Puts glyph resources on buttons and a label and checks the sizes that follow from the widget,
 * which is why each test resizes its widget before the call.
 */
#include "source/foundation/ui/UUtilsDPIWidgets.h"

#include "source/foundation/graphics/UUtilsDPI.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class GlyphWidgets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The glyphs as kept in the source tree (the copy beside the program may be older).
        SetGlyphFolder(QStringLiteral(ORDANIX_SOURCE_DIR "/resources/glyphs"));
    }
    // The glyph folder is a global setting, so it is reset for the tests that follow.
    void TearDown() override { SetGlyphFolder(QString()); }
};

} // namespace

TEST_F(GlyphWidgets, SpeedButtonGetsTheGlyphFourPixelsSmaller)
{
    QToolButton button;
    button.resize(30, 30);
    button.setText(QStringLiteral("Play"));
    SetPngSpeedButtonFromResource(button, QStringLiteral("OXPNG_AUDIO_PLAY"), true);
    // 30 - 4 = 26 here, while the second function below leaves 30 - 2 = 28.
    EXPECT_EQ(button.iconSize(), QSize(26, 26));
    EXPECT_TRUE(button.text().isEmpty());
    EXPECT_FALSE(button.icon().isNull());
    SetPngBitBtnFromResource(button, QStringLiteral("OXPNG_AUDIO_STOP"));
    EXPECT_EQ(button.iconSize(), QSize(28, 28));
}

TEST_F(GlyphWidgets, ImageIsFittedOnWhite)
{
    QLabel label;
    label.resize(40, 20);
    SetImageFromResource(label, QStringLiteral("OXPNG_LOGO"));
    const QImage image = label.pixmap().toImage();
    EXPECT_EQ(image.size(), QSize(20, 20));
    // Setting the alpha bits on both sides compares the colour alone; the next check covers
    // opacity.
    EXPECT_EQ(image.pixel(0, 0) | 0xFF000000u, 0xFFFFFFFFu);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 255);
}

TEST_F(GlyphWidgets, MissingResourceRaises)
{
    QToolButton button;
    button.resize(20, 20);
    EXPECT_THROW(
        SetSpeedButtonGlyphFromResource(button, QStringLiteral("OXPNG_NONE")), EResNotFound);
}
