// The layout-template rules of the editor: which list a template comes from, what it shows,
// and the fill-order names.

#include "source/sheets/editor/USemioSheetLayoutRules.h"

#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/ULayoutTemplates.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Follows a layout template from its identifier to the controls the user gets.
// ResolveLayoutTemplate turns the identifier into a choice holding a plain pointer and two flags,
// and LayoutControlsFor turns such a choice into visible and enabled controls. The names of the
// fill orders are a separate mapping, checked in both directions. The tests use whichever fixed
// template comes first, so the shared list must not be empty.
TEST(SemioSheetLayoutRulesTest, IdentifiersResolveFixedFirstThenDynamicElseUnknown)
{
    const TLayoutTemplateChoice none = ResolveLayoutTemplate(QString());
    EXPECT_EQ(none.Template, nullptr);
    EXPECT_EQ(none.Id, u"default"_s);
    EXPECT_TRUE(none.Known);
    EXPECT_TRUE(ResolveLayoutTemplate(u"DEFAULT"_s).Known);

    const TLayoutTemplateChoice card
        = ResolveLayoutTemplate(u"39259d4c-7a25-4ff0-b3ea-212c46db8c4e"_s);
    ASSERT_NE(card.Template, nullptr);
    EXPECT_FALSE(card.Fixed);
    EXPECT_NE(dynamic_cast<TLayoutTemplateSemioCard*>(card.Template), nullptr);

    ASSERT_GT(GetLayoutTemplates().TemplateCount(), 0);
    const QString fixedId = GetLayoutTemplates().GetTemplate(0).Guid();
    const TLayoutTemplateChoice fixed = ResolveLayoutTemplate(fixedId);
    EXPECT_TRUE(fixed.Fixed);
    EXPECT_EQ(fixed.Id, fixedId);

    const TLayoutTemplateChoice unknown
        = ResolveLayoutTemplate(u"00000000-1111-2222-3333-444444444444"_s);
    EXPECT_EQ(unknown.Template, nullptr);
    EXPECT_FALSE(unknown.Known);
}

TEST(SemioSheetLayoutRulesTest, TemplatesDecideWhichControlsTheUserGets)
{
    // A choice without a template stands for the sheet's own layout. Apart from Alignment, which
    // follows the second argument, the default control values apply.
    TLayoutTemplateChoice sheetOwn;
    TLayoutControls expected;
    expected.Alignment = true;
    EXPECT_EQ(LayoutControlsFor(sheetOwn, true, false), expected);
    expected.Alignment = false;
    EXPECT_EQ(LayoutControlsFor(sheetOwn, false, false), expected);

    TLayoutTemplateDynamic dynamic;
    dynamic.SetColumnChangeVisible(false);
    // Only the differences from the defaults are written down. The comparison covers the whole
    // struct, so a control that changes unexpectedly fails as well.
    TLayoutControls dynamicShows;
    dynamicShows.AlignmentEnabled = false;
    dynamicShows.ChangeLayout = dynamicShows.ChangeLayoutEnabled = true;
    // The single switch for column changes hides both the counts and the buttons.
    dynamicShows.ColumnRowCounts = dynamicShows.ColumnButtons = false;
    EXPECT_EQ(LayoutControlsFor({ &dynamic, u"d"_s, false, true }, true, false), dynamicShows);
    dynamic.SetChangeLayoutVisible(false);
    // Hiding the control leaves ChangeLayoutEnabled true; visible and enabled are separate values.
    dynamicShows.ChangeLayout = false;
    EXPECT_EQ(LayoutControlsFor({ &dynamic, u"d"_s, false, true }, true, false), dynamicShows);

    TLayoutTemplateSemioCard card;
    const TLayoutControls cardShows
        = LayoutControlsFor({ &card, u"c"_s, false, true }, true, false);
    EXPECT_FALSE(cardShows.PrintCuttingEdges);
    EXPECT_FALSE(cardShows.CenterOnRow);
    EXPECT_FALSE(cardShows.InsertAction);

    TLayoutTemplate& fixed = GetLayoutTemplates().GetTemplate(0);
    // Both switches are passed as true, yet the fixed template still turns off all six controls
    // checked below.
    const TLayoutControls fixedShows
        = LayoutControlsFor({ &fixed, fixed.Guid(), true, true }, true, true);
    EXPECT_FALSE(fixedShows.ColumnRowCounts || fixedShows.ColumnButtons || fixedShows.Alignment
        || fixedShows.ChangeLayout || fixedShows.CenterOnRow || fixedShows.PrintCuttingEdges);
    // The column count comes from the template, since the user has no control for it.
    EXPECT_EQ(fixedShows.Columns, fixed.Columns());
}

TEST(SemioSheetLayoutRulesTest, FillOrdersMapToTheirNamesBothWays)
{
    ASSERT_EQ(FillOrders().size(), 8u);
    for (const auto& [order, glyph] : FillOrders()) {
        // Starts with a value that is not a fill order, so a lookup that returned true without
        // writing its result would fail the comparison.
        TInsertAction read = iaInsert;
        ASSERT_TRUE(FillOrderFromName(InsertActionName(order), read));
        EXPECT_EQ(read, order);
        EXPECT_TRUE(glyph.startsWith(u"OXPNG_IML_SEMIOSHEETS_4x4_"_s));
    }
    EXPECT_EQ(FillOrders().front().first, iaFillTopLeft);
    EXPECT_EQ(FillOrders().back().first, iaFillRightBottom);
    // A failed lookup must leave this value alone. The names tried are two actions that are not
    // fill orders, one with the wrong case and an empty one.
    TInsertAction untouched = iaFillLeftTop;
    for (const QString& name : { u"iaInsert"_s, u"iaOverwrite"_s, u"iafilltopleft"_s, QString() })
        EXPECT_FALSE(FillOrderFromName(name, untouched)) << name.toStdString();
    EXPECT_EQ(untouched, iaFillLeftTop);
}

} // namespace
