// The about box credits what is installed, each set from its own licence.

#include "source/app/UAboutCredits.h"

#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"
#include "source/symbols/USymbolSets.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

void Write(const QString& file, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

} // namespace

TEST(AboutCredits, LicenceTextsBecomeCredits)
{
    const struct
    {
        QString Text;
        TAboutCredit Expected;
    } cases[] = {
        { u"OpenMoji - the open-source emoji and icon project. https://openmoji.org\n"
          "License: CC BY-SA 4.0 (https://creativecommons.org/licenses/by-sa/4.0/)\n"
          "The pictures in this folder were rendered from the OpenMoji SVG files.\n"_s,
            { u"OpenMoji - the open-source emoji and icon project"_s, u"CC BY-SA 4.0"_s,
                u"https://openmoji.org"_s } },
        { u"Mulberry (https://mulberrysymbols.org)"_s,
            { u"Mulberry"_s, QString(), u"https://mulberrysymbols.org"_s } },
        { u"\r\n\r\n  Our own pictures\r\nLicence: public domain\r\n"_s,
            { u"Our own pictures"_s, u"public domain"_s, QString() } },
        { u"Ordanix Symbol Set"_s, { u"Ordanix Symbol Set"_s, QString(), QString() } },
        { u"   \n\n"_s, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CreditFromLicenceText(c.Text), c.Expected) << c.Text.toStdString();
}

// Sets credit themselves by a licence file in their folder; folders without one, and the
// built-in sets the catalogue holds no picture of, are not credited.
TEST(AboutCredits, TheInstalledSetsAreCreditedOnce)
{
    QTemporaryDir semioDir;
    Write(semioDir.filePath(u"OpenMoji/LICENSE.txt"_s),
        "OpenMoji - the open-source emoji and icon project. https://openmoji.org\n"
        "License: CC BY-SA 4.0 (https://creativecommons.org/licenses/by-sa/4.0/)\n");
    Write(semioDir.filePath(u"OpenMoji/color/1F600.png"_s), "png");
    Write(semioDir.filePath(u"Drawings/LICENSE"_s), "Class drawings\nLicense: CC0\n");
    Write(semioDir.filePath(u"Unlicensed/cat.png"_s), "png");
    // The same set twice (a copy of its folder) is one credit.
    Write(semioDir.filePath(u"OpenMoji copy/LICENSE.txt"_s),
        "OpenMoji - the open-source emoji and icon project. https://openmoji.org\n"
        "License: CC BY-SA 4.0 (https://creativecommons.org/licenses/by-sa/4.0/)\n");
    SetGlobalSemios(nullptr);
    const std::vector<TAboutCredit> credits = InstalledSymbolSetCredits(semioDir.path());
    ASSERT_EQ(credits.size(), 2u);
    EXPECT_EQ(credits[0].Caption, u"Class drawings"_s);
    EXPECT_EQ(credits[0].Licence, u"CC0"_s);
    EXPECT_EQ(credits[1].Caption, u"OpenMoji - the open-source emoji and icon project"_s);
    EXPECT_EQ(credits[1].Licence, u"CC BY-SA 4.0"_s);
    EXPECT_EQ(credits[1].Address, u"https://openmoji.org"_s);
    for (const TAboutCredit& credit : credits)
        for (const char* absent : { "Mulberry", "ARASAAC", "EmojiOne", "Sclera" })
            EXPECT_FALSE(credit.Caption.contains(QString::fromLatin1(absent)));
    EXPECT_TRUE(InstalledSymbolSetCredits(QString()).empty());
}

// A built-in set is credited when the catalogue holds one of its pictures, not for a category
// of its name alone; user semios credit nobody.
TEST(AboutCredits, BuiltInSetsWithPicturesAreCredited)
{
    QTemporaryDir semioDir;
    Write(semioDir.filePath(u"mulberry/cat.png"_s), "png");
    const auto reset = [] {
        KeyWordsInstance().Clear();
        KeyWordsInstance().SetUnChanged();
        TSymbolSets::ClearInstance();
        SetGlobalSemios(nullptr);
        SemioCatalogueContext() = TSemioCatalogueContext();
    };
    reset();
    SemioCatalogueContext().SemioDir = semioDir.path() + u'/';
    auto semios = std::make_unique<TSemios>();
    semios->AddSemio(7, u"cat"_s, u"mulberry/cat.png"_s, false, 0);
    semios->AddSemio(8, u"dog"_s, u"arasaac/dog.png"_s, false, 0);
    semios->AddSemio(1000001, u"mine"_s, u"mine.png"_s, false, 0);
    SetGlobalSemios(std::move(semios));
    KeyWordsInstance().AddKeyword(u"Mulberry Symbol Set"_s, CreateIntegerArrayOf({ 7 }));
    KeyWordsInstance().AddKeyword(u"ARASAAC Symbol Set"_s, CreateIntegerArrayOf({ 8 }));
    KeyWordsInstance().AddKeyword(u"User Semios"_s, CreateIntegerArrayOf({ 1000001 }));
    const std::vector<TAboutCredit> credits = InstalledSymbolSetCredits(semioDir.path());
    reset();
    ASSERT_EQ(credits.size(), 1u);
    EXPECT_EQ(credits[0].Caption, u"Mulberry"_s);
    EXPECT_EQ(credits[0].Address, u"https://mulberrysymbols.org"_s);
}
