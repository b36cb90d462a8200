// A custom semio made from a catalogue semio: its name and categories, and nothing for a semio
// whose picture is gone.

#include "source/creator/ui/USemioCreatorOpen.h"

#include "source/foundation/UIntegerArray.h"
#include "source/symbols/UCustomSemios.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

TEST(CustomSemioCopy, NamedAfterTheSemioWithItsCategoriesWhenItsPictureIsThere)
{
    QTemporaryDir library;
    const TSemioCatalogueContext saved = SemioCatalogueContext();
    SemioCatalogueContext().SemioDir = library.path();
    {
        QFile picture(library.filePath(u"bus.png"_s));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write("png");
    }
    TSemios semios;
    semios.AddSemio(5, u"  Bus "_s, u"bus.png"_s, false, 0);
    semios.AddSemio(6, u"Tram"_s, u"tram.png"_s, false, 0);
    TKeyWords keyWords;
    keyWords.AddKeyword(u"Traffic"_s, CreateIntegerArrayOf({ 5, 6 }));
    keyWords.AddKeyword(u"School trip"_s, CreateIntegerArrayOf({ 5 }));
    keyWords.AddKeyword(u"Animals"_s, CreateIntegerArrayOf({ 7 }));

    const std::optional<TCustomSemioCopy> bus = CustomSemioCopyOf(semios, keyWords, 5);
    ASSERT_TRUE(bus.has_value());
    EXPECT_EQ(bus->Name, u"Bus - (Copy)"_s);
    EXPECT_EQ(
        bus->Categories, TCustomSemio::CategoriesToString({ u"School trip"_s, u"Traffic"_s }));
    EXPECT_FALSE(CustomSemioCopyOf(semios, keyWords, 6).has_value()) << "no picture file";
    EXPECT_FALSE(CustomSemioCopyOf(semios, keyWords, 7).has_value()) << "no such semio";
    SemioCatalogueContext() = saved;
}
