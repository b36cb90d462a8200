// The texts shown for published names and enumeration values, and the way back from a shown
// text to its value.

#include "source/creator/UPropertyDisplayNames.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace Qt::StringLiterals;

TEST(PropertyDisplayNames, TheTablesHoldEveryNameAndValueOnce)
{
    EXPECT_EQ(PropertyDisplayEntries().size(), 104u);
    std::set<QString> names;
    for (const TPropertyDisplayEntry& e : PropertyDisplayEntries())
        EXPECT_TRUE(names.insert(QString::fromLatin1(e.Name).toLower()).second) << e.Name;

    std::set<std::pair<QString, QString>> values;
    std::set<std::pair<QString, QString>> texts;
    for (const TEnumDisplayEntry& e : EnumDisplayEntries()) {
        EXPECT_TRUE(values.emplace(e.TypeName, e.ValueName).second) << e.ValueName;
        // Two values of one type with one text could not be told apart on the way back.
        EXPECT_TRUE(texts.emplace(e.TypeName, e.Text).second) << e.TypeName << " " << e.Text;
    }
}

TEST(PropertyDisplayNames, NamesAndValuesShowTheirTexts)
{
    struct TCase
    {
        QString Type;
        QString Value;
        QString Text;
    };
    const TCase cases[] = {
        { {}, u"FillColors"_s, u"Fill Colors"_s },
        { {}, u"fillcolors"_s, u"Fill Colors"_s }, // keys ignore case
        { {}, u"TDrawObjRectangle"_s, u"Rectangle"_s },
        { {}, u"TDrawObjectsSemioSymbolset"_s, u"Semio"_s },
        { {}, u"Inspector_BorderInfo_Width"_s, u"Border Width"_s },
        { {}, u"Charset"_s, u"Charset"_s },
        { u"TFillStyle"_s, u"fsGradiant"_s, u"Gradient"_s },
        { u"TFillStyle"_s, u"fsCustom"_s, {} }, // a value without a text
        { u"TDrawObjIconType"_s, u"itCopyright"_s, {} },
        { u"Boolean"_s, u"True"_s, u"True"_s },
        { u"TPrintSemioNames"_s, u"pnNone"_s, u"Not"_s },
        { u"TSemioItemBackground"_s, u"pibBlack"_s, u"Black"_s },
        { u"TSemioItemBeforeColorize"_s, u"piReplaceColors"_s, u"Adjust semio"_s },
        { u"TSemioBorderRoundValues"_s, u"pbr112"_s, u"112"_s },
        { u"TSemioItemFade"_s, u"pf3"_s, u"30%"_s },
        { u"TTimeTimerType"_s, u"ctAnalog60Clockwise"_s, u"Analog 60 Clockwise"_s },
    };
    for (const TCase& c : cases) {
        const QString shown = c.Type.isEmpty() ? GetPropertyDisplayName(c.Value)
                                               : GetEnumDisplayName(c.Type, c.Value);
        EXPECT_EQ(shown, c.Text) << c.Type.toStdString() << " " << c.Value.toStdString();
    }
}

TEST(PropertyDisplayNames, AShownTextLeadsBackToItsValue)
{
    EXPECT_EQ(GetEnumValueName(u"TSemioItemColorize"_s, u"Light Gray"_s), u"pcLtGray"_s);
    EXPECT_EQ(GetEnumValueName(u"tsemioitemcolorize"_s, u"light gray"_s), u"pcLtGray"_s);
    EXPECT_EQ(GetEnumValueName(u"TSemioItemBackground"_s, u"White"_s), u"pibWhite"_s);
    EXPECT_EQ(GetEnumValueName(u"TFillStyle"_s, u"Checkered"_s), QString());
    // Every entry goes both ways.
    for (const TEnumDisplayEntry& e : EnumDisplayEntries()) {
        const QString type = QString::fromLatin1(e.TypeName);
        EXPECT_EQ(
            GetEnumValueName(type, GetEnumDisplayName(type, QString::fromLatin1(e.ValueName))),
            QString::fromLatin1(e.ValueName));
    }
}

TEST(PropertyDisplayNames, AnUnknownNameIsKeptAsItsTranslation)
{
    const QString name = u"SomeNameNoTableHolds"_s;
    EXPECT_EQ(GetPropertyDisplayName(name), name);
    EXPECT_EQ(GetPropertyDisplayName(name.toUpper()), name); // the table now holds it
}

TEST(PropertyDisplayNames, AnUnknownEnumerationIsReportedOnceAndShowsNothing)
{
    const int before = UnknownEnumTypesReported();
    EXPECT_EQ(GetEnumDisplayName(u"TNoSuchType"_s, u"nsOne"_s), QString());
    EXPECT_EQ(GetEnumDisplayName(u"TNoSuchType"_s, u"nsTwo"_s), QString());
    EXPECT_EQ(GetEnumValueName(u"TNoSuchType"_s, u"One"_s), QString());
    EXPECT_EQ(UnknownEnumTypesReported(), before + 1);
    // A known type with an unknown value is no gap in the table.
    EXPECT_EQ(GetEnumDisplayName(u"TFillStyle"_s, u"fsNoSuch"_s), QString());
    EXPECT_EQ(UnknownEnumTypesReported(), before + 1);
}

TEST(PropertyDisplayNames, SetTextsShowTheirMembers)
{
    EXPECT_EQ(GetSetDisplayText(u"[fsBold,fsItalic]"_s), u"[Bold,Italic]"_s);
    EXPECT_EQ(GetSetDisplayText(u"fsBold,fsItalic"_s), u"Bold,Italic"_s);
    EXPECT_EQ(GetSetDisplayText(u"[]"_s), u"[]"_s);
    EXPECT_EQ(GetSetDisplayText(u"["_s), QString());
    EXPECT_EQ(GetSetDisplayText(QString()), QString());
}
