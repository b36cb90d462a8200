/*
 * Checks that a list of named colours survives being written as JSON and stored in the settings,
 * and that damaged text costs either a single colour or the whole list.
 */
#include "source/sheets/UItemListColors.h"

#include "source/db/USettingsAdmin.h"

#include <gtest/gtest.h>

TEST(ColorPresets, ListsKeepNamesColoursAndOrder)
{
    TItemListColors list;
    list.Add().SetName(QStringLiteral("Red"));
    list.Item(0).SetColor(Color32(255, 0, 0));
    list.Add().SetName(QStringLiteral("Glass \u05d0"));
    list.Item(1).SetColor(Color32(0, 0, 255, 64));
    const QString text = list.AsJsonString();
    // 4294901760 is 0xFFFF0000, opaque red with alpha in the top byte; it does not fit a signed
    // 32-bit integer.
    EXPECT_TRUE(text.startsWith(QStringLiteral(R"({"Items":[{"Color":4294901760,"Name":"Red"},)")));

    TSettingsAdmin settings;
    list.SaveToSettings(settings);
    TItemListColors back;
    back.LoadFromSettings(settings);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Item(0).Name(), QStringLiteral("Red"));
    EXPECT_EQ(back.Item(1).Name(), list.Item(1).Name());
    EXPECT_EQ(back.Item(1).Color(), list.Item(1).Color());
}

TEST(ColorPresets, MissingOrWrongColoursReadAsOpaqueWhite)
{
    TItemListColors list;
    list.SetAsJsonString(QStringLiteral(
        R"({"Items":[{"Name":"none"},{"Color":"red","Name":"text"},{"Color":1e300},7,{"Color":255}]})"));
    // Even the bare 7, which is no object, keeps its place as an entry.
    ASSERT_EQ(list.Count(), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list.Item(i).Color(), clWhite32) << i;
    EXPECT_EQ(list.Item(0).Name(), QStringLiteral("none"));
    // A valid number is taken as it is, here with alpha 0.
    EXPECT_EQ(Raw(list.Item(4).Color()), 255u);
}

TEST(ColorPresets, EmptyOrMalformedTextsGiveAnEmptyList)
{
    // 1e400 is beyond a double and spoils the whole text, unlike 1e300 above.
    for (const char* text : { "", "nonsense", "[1]", "{\"Items\":{}}", "{\"Items\":[1,",
             "{\"Items\":[{\"Color\":1e400}]}" }) {
        TItemListColors list;
        // Shows that old entries are dropped too.
        list.Add();
        list.SetAsJsonString(QString::fromUtf8(text));
        EXPECT_EQ(list.Count(), 0) << text;
    }
}
