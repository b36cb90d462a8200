// The side panel's rules: the paper list, zoom scales (narrow views too), the grid size the
// user types, flood-fill points and the preview's pace on a test clock.

#include "source/creator/USemioCreatorWorkspace.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

// Checks the calculations behind the creator's side panel without opening a window. Most tests
// pass plain numbers or texts to free functions and compare the result, with tables for zoom and
// grid size. The preview's pace is an object with state, so its test moves a clock by hand and the
// order of its steps matters.
TEST(CreatorWorkspace, ThePaperListHoldsEveryPaperOnceSortedByName)
{
    const std::vector<TPaperListEntry> entries = PaperListEntries();
    ASSERT_EQ(entries.size(), std::size_t(PaperTypeCount + 1));
    for (std::size_t i = 1; i < entries.size(); ++i)
        EXPECT_LE(QString::localeAwareCompare(entries[i - 1].Text, entries[i].Text), 0);
    auto find = [&](TPaperType value) {
        return std::find_if(entries.begin(), entries.end(), [&](const TPaperListEntry& e) {
            return e.Value == value;
        })->Text;
    };
    EXPECT_EQ(find(pA4), u"A4"_s);
    EXPECT_EQ(find(pCustom), u"Semio Size"_s);
    EXPECT_EQ(find(pLetter), u"Letter"_s);
}

TEST(CreatorWorkspace, ZoomScales)
{
    // A margin of 30 comes off the view first: (830 - 30) / 800 is 1.0. A full page takes the
    // smaller ratio, so (580 - 30) / 1100 = 0.5 wins over 1.0. A view 20 wide would give a
    // negative scale and is raised to MinZoomScale. An empty workspace counts as 1 wide, giving
    // 800 / 1.
    const struct
    {
        const char* Name;
        int Value;
        QSize Client;
        QSize Workspace;
        double Scale;
    } cases[] = {
        { "page width: 830 wide over 800", ZoomPageWidth, { 830, 300 }, { 800, 1100 }, 1.0 },
        { "full page: the height decides", ZoomFullPage, { 830, 580 }, { 800, 1100 }, 0.5 },
        { "full page: the width decides", ZoomFullPage, { 430, 5000 }, { 800, 1100 }, 0.5 },
        { "percent", 150, { 10, 10 }, { 800, 1100 }, 1.5 },
        { "a view narrower than the margin", ZoomPageWidth, { 20, 300 }, { 800, 1100 },
            MinZoomScale },
        { "a very narrow view", ZoomFullPage, { 31, 31 }, { 800, 1100 }, MinZoomScale },
        { "an empty workspace", ZoomPageWidth, { 830, 300 }, { 0, 0 }, 800 },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        EXPECT_DOUBLE_EQ(ZoomScale(k.Value, k.Client, k.Workspace), k.Scale);
    }
}

TEST(CreatorWorkspace, GridSizesOutsideOneToHundredOrNotNumbersAreRefused)
{
    // The limits are looser at the edges than the test's name: 0.5 and 100.9 pass, 0 and 101 do
    // not. Spaces around the number are ignored, and "nan" and "inf" are refused although they can
    // be read as doubles.
    const struct
    {
        QString Text;
        std::optional<double> Size;
    } cases[] = {
        { u"25"_s, 25 },
        { u"0.5"_s, 0.5 },
        { u" 100.9 "_s, 100.9 },
        { u"0"_s, std::nullopt },
        { u"-3"_s, std::nullopt },
        { u"101"_s, std::nullopt },
        { u"abc"_s, std::nullopt },
        { u""_s, std::nullopt },
        { u"nan"_s, std::nullopt },
        { u"inf"_s, std::nullopt },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Text.toStdString());
        EXPECT_EQ(ParseGridSize(k.Text), k.Size);
    }
}

TEST(CreatorWorkspace, FillPointsAreScaledIntoThePicture)
{
    // The arguments are the point, the picture's size and the workspace's size: 250 * 1000 / 500 =
    // 500 and 100 * 800 / 500 = 160.
    EXPECT_EQ(
        FillPointOfWorkspacePoint({ 250, 100 }, { 1000, 800 }, { 500, 500 }), QPoint(500, 160));
    EXPECT_EQ(FillPointOfWorkspacePoint({ 0.9, 0.9 }, { 10, 10 }, { 500, 500 }), QPoint(0, 0));
    // 499.9 * 2 is 999.8 and must be cut to 999; rounding would give 1000, one past the last
    // column.
    EXPECT_EQ(
        FillPointOfWorkspacePoint({ 499.9, 10 }, { 1000, 800 }, { 500, 500 }), QPoint(999, 16));
    // The workspace ends before 500, so a point exactly on that edge has no pixel.
    EXPECT_FALSE(FillPointOfWorkspacePoint({ 500, 10 }, { 1000, 800 }, { 500, 500 }));
    EXPECT_FALSE(FillPointOfWorkspacePoint({ -1, 10 }, { 1000, 800 }, { 500, 500 }));
    EXPECT_FALSE(FillPointOfWorkspacePoint({ 10, 10 }, { 0, 0 }, { 500, 500 }));
}

TEST(CreatorWorkspace, ThePreviewIsRenderedAtMostOncePerInterval)
{
    std::int64_t now = 1000;
    TPreviewPace pace([&] { return now; });
    EXPECT_FALSE(pace.TakeRenderTurn()); // nothing due
    pace.SetDue();
    EXPECT_TRUE(pace.TakeRenderTurn()); // the first rendering needs no wait
    EXPECT_FALSE(pace.Due());
    // Several changes within the interval: one rendering, at the first idle moment after it.
    for (int step = 0; step < 5; ++step) {
        now += 40;
        pace.SetDue();
        EXPECT_FALSE(pace.TakeRenderTurn());
    }
    // The five steps moved the clock 200 ms past the rendering at 1000, and 50 remain of an
    // interval of 250. The repeated SetDue calls have not pushed the turn back.
    EXPECT_EQ(pace.MsUntilTurn(), 50);
    now += 50;
    EXPECT_TRUE(pace.TakeRenderTurn());
    // Taking the turn used up the request, so nothing is due and the waiting time becomes -1.
    EXPECT_FALSE(pace.TakeRenderTurn());
    EXPECT_EQ(pace.MsUntilTurn(), -1);
}
