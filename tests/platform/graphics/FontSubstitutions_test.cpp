#include "platform/graphics/FontSubstitutions.h"

#include <QFont>
#include <QFontInfo>
#include <QStringList>

#include <gtest/gtest.h>

// The test main installs the substitutions, as the program does at start-up.
TEST(FontSubstitutions, WindowsFamiliesAreDrawnWithInstalledFontsAndKeepTheirNames)
{
    InstallFontSubstitutions(); // a second call changes nothing
    struct TCase
    {
        const char* Family;
        const char* Drawn;
    };
    const TCase cases[] = { { "Tahoma", "DejaVu Sans" }, { "Verdana", "DejaVu Sans" },
        { "Arial", "Liberation Sans" }, { "Times New Roman", "Liberation Serif" },
        { "Courier New", "Liberation Mono" } };
    for (const TCase& c : cases) {
        const QFont font(QString::fromLatin1(c.Family), 12);
        EXPECT_EQ(font.family(), QString::fromLatin1(c.Family));
        EXPECT_TRUE(QFontInfo(font).family().startsWith(QString::fromLatin1(c.Drawn)))
            << c.Family << " is drawn with " << QFontInfo(font).family().toStdString();
        EXPECT_FALSE(QFont::substitutes(QString::fromLatin1(c.Family)).isEmpty());
    }
    // The second call replaced the list instead of adding to it.
    EXPECT_EQ(QFont::substitutes(QStringLiteral("Tahoma")).size(), 3);
    // The icon font's full name stands for the icon font (installed with the program's icon
    // fonts, drawn in the creator's tests).
    // (Qt keeps substitutes in lower case.)
    const QStringList icon = QFont::substitutes(QStringLiteral("FontAwesome Regular"));
    ASSERT_EQ(icon.size(), 1);
    EXPECT_EQ(icon.front().compare(QStringLiteral("FontAwesome"), Qt::CaseInsensitive), 0);
}
