/*
 * Checks the items of a semio view, the view document that owns them, and the background settings
 * kept for each semio. Items and views turn into JSON and back, and the tests compare what returns
 * with what was set, including what happens to members the JSON lacks. The background settings
 * have a tab-separated text form and a store that supplies defaults for unknown IDs. Setters are
 * also held to report a change only when a value really differs.
 */
#include "source/foundation/graphics/USemioViewItem.h"

#include "source/foundation/graphics/USemioViewBase.h"
#include "platform/base/UAssert.h"
#include "platform/base/UException.h"
#include "source/foundation/graphics/USemioBackgroundInfo.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using nlohmann::ordered_json;

namespace {

// Counts the notifications and ignores which object sent them.
class TCountingTracker : public IChangeTracker
{
public:
    void TrackChange(IChangable&) override { ++Count; }
    int Count = 0;
};

} // namespace

TEST(SemioViewItem, NewItemHasDefaultsAndAStableId)
{
    TSemioViewBase view;
    TSemioViewItem item(&view);
    const QString first = item.Id().AsString();
    EXPECT_TRUE(item.Id().IsValid());
    EXPECT_EQ(item.Id().AsString(), first);
    EXPECT_EQ(item.SemioView(), &view);
    // The ordered JSON type keeps members in the order they were added, so comparing the names
    // also fixes the order in which they are written.
    const ordered_json j = item.AsJSonObject();
    std::vector<std::string> names;
    for (auto it = j.begin(); it != j.end(); ++it)
        names.push_back(it.key());
    EXPECT_EQ(names,
        (std::vector<std::string> { "PNGString", "Description", "RelativeLocation",
            "DescriptionLocation", "SemioItemBorder", "BackgroundColor",
            "BackgroundTransparencyInfo", "SemioOverlay" }));
    EXPECT_EQ(j["DescriptionLocation"], "None");
    EXPECT_EQ(j["SemioOverlay"], "None");
    // Read as a 64-bit unsigned number, because 0xFF000000 is too large for a signed 32-bit one.
    EXPECT_EQ(j["BackgroundColor"].get<std::uint64_t>(), 0xFF000000u);
    EXPECT_EQ(j["SemioItemBorder"]["Visible"], true);
    EXPECT_EQ(j["SemioItemBorder"]["RoundPercentY"], 25);
    EXPECT_EQ(j["SemioItemBorder"]["Color"].get<std::uint64_t>(), 0xFF000000u);
    EXPECT_EQ(item.Size(), QSize(1, 1));
}

TEST(SemioViewItem, JsonRoundTripKeepsEveryMember)
{
    // An item may exist without a view; the values below all differ from its defaults, so a member
    // lost on the way would show.
    TSemioViewItem item(nullptr);
    item.SetPNGString(QStringLiteral("iVBORw0KGgo="));
    item.SetDescription(QStringLiteral("Äpfel"));
    item.SetRelativeLocation(TPercentLocation::Create(1.5, 20, 3.25, 40));
    item.SetDescriptionLocation(dlInSemioBelow);
    item.SetSemioItemBorder(TSemioItemBorder::Create(false, 5, 6, Color32(1, 2, 3, 4), 7));
    // The four parts are all different, so exchanging two of them would be noticed.
    item.SetBackgroundColor(Color32(0xFE, 0xDC, 0xBA, 0x98));
    item.SetBackgroundTransparencyInfo(QStringLiteral("12\t0;0\t160"));
    item.SetSemioOverlay(poWrongColor);
    const ordered_json j = item.AsJSonObject();
    EXPECT_EQ(j["SemioItemBorder"]["Visible"], false);
    TSemioViewItem back(nullptr, &j);
    EXPECT_EQ(back.AsJSonObject(), j);
    EXPECT_FALSE(back.SemioItemBorder().Visible);
    EXPECT_EQ(back.BackgroundColor(), Color32(0xFE, 0xDC, 0xBA, 0x98));
    EXPECT_EQ(back.Description(), QStringLiteral("Äpfel"));
    EXPECT_FALSE(back.IsChanged()); // reading JSON does not mark the item changed
}

TEST(SemioViewItem, ReadingKeepsAbsentRecordsAndMatchesEnumTextsExactly)
{
    TSemioViewItem item(nullptr);
    item.SetRelativeLocation(TPercentLocation::Create(1, 2, 3, 4));
    item.SetBackgroundColor(Color32(9, 9, 9));
    item.SetSemioOverlay(poGood2);
    // Three kinds of input at once: an enum text in the wrong case, a correct one, and a border
    // with only one of its members. Location and colour are absent altogether.
    const ordered_json j = { { "SemioOverlay", "goodcolor" }, { "DescriptionLocation", "Below" },
        { "SemioItemBorder", { { "Thickness", 3 } } } };
    item.SetAsJSonObject(&j);
    // An unknown text does not keep the old poGood2 but sets the overlay to none.
    EXPECT_EQ(item.SemioOverlay(), poNone);
    EXPECT_EQ(item.DescriptionLocation(), dlBelow);
    EXPECT_EQ(item.RelativeLocation(), TPercentLocation::Create(1, 2, 3, 4));
    EXPECT_EQ(item.BackgroundColor(), Color32(9, 9, 9));
    // A record that is present replaces the old one whole: only the thickness was given, so the
    // other members become false, 0 or transparent. Only a record missing altogether keeps its
    // former value.
    EXPECT_EQ(item.SemioItemBorder(), TSemioItemBorder::Create(false, 0, 0, clTransparent32, 3));
    // A missing object is a caller's bug: the internal check fires and the call raises.
    const ox::AssertHandler previous = ox::SetAssertHandler([](const char*, const char*, int) {});
    EXPECT_THROW(item.SetAsJSonObject(nullptr), EArgumentException);
    // The handler applies to the whole program, so the former one is put back for the tests that
    // follow.
    ox::SetAssertHandler(previous);
}

TEST(SemioViewItem, WritesNotifyOnlyOnRealChanges)
{
    TSemioViewItem item(nullptr);
    TCountingTracker tracker;
    item.AddTracker(tracker);
    // Both sizes are refused because one side is below 2, the width in the first and the height in
    // the second; the item stays at 1 x 1 and tells nobody.
    item.SetSize(QSize(0, 3));
    item.SetSize(QSize(8, 1));
    EXPECT_EQ(item.Size(), QSize(1, 1));
    EXPECT_EQ(tracker.Count, 0);
    item.SetSize(QSize(7, 7));
    item.SetSize(QSize(7, 7));
    EXPECT_EQ(item.Size(), QSize(7, 7));
    EXPECT_EQ(tracker.Count, 1);
    item.SetDescription(QStringLiteral("x"));
    item.SetDescription(QStringLiteral("x"));
    // The overlay is already none, so the second notification comes from the description alone.
    item.SetSemioOverlay(poNone);
    EXPECT_EQ(tracker.Count, 2);
    // The tracker was declared after the item and is destroyed before it, so the item must not
    // keep a reference to it.
    item.RemoveTracker(tracker);
}

TEST(SemioBackgroundInfo, TextForm)
{
    TSemioBackgroundInfo info;
    // The form is ID, points and tolerance, separated by tabs, with the points as x;y pairs. The 7
    // has no partner and is dropped, so writing the record back gives a shorter text.
    info.SetAsString(QStringLiteral("12\t5;6;7\t30"));
    EXPECT_EQ(info.ID, 12);
    EXPECT_EQ(info.FillLocations, (std::vector<QPoint> { QPoint(5, 6) }));
    EXPECT_EQ(info.FillTolerance, 30);
    EXPECT_EQ(info.GetAsString(), QStringLiteral("12\t5;6\t30"));
    const TSemioBackgroundInfo before = info;
    // Without tabs the text has no three fields, and the record stays as it was.
    info.SetAsString(QStringLiteral("99 1;2 3"));
    EXPECT_EQ(info, before);
    // With the fields in place but no numbers in them, the ID becomes -1 and the tolerance 0.
    // Inside the points a bad number counts as 0, so a;1 and 2;b give (0, 1) and (2, 0).
    info.SetAsString(QStringLiteral("x\ta;1;2;b\ty"));
    EXPECT_EQ(info.ID, -1);
    EXPECT_EQ(info.FillLocations, (std::vector<QPoint> { QPoint(0, 1), QPoint(2, 0) }));
    EXPECT_EQ(info.FillTolerance, 0);
    // Points no picture has are dropped where they are read.
    info.SetAsString(QStringLiteral("7\t-5;3;4;2;70000;1;3;-1\t10"));
    // The pairs are (-5, 3), (4, 2), (70000, 1) and (3, -1); a negative or far too large
    // coordinate drops its whole pair and leaves the others.
    EXPECT_EQ(info.FillLocations, (std::vector<QPoint> { QPoint(4, 2) }));
}

TEST(SemioBackgroundInfos, DefaultsFollowTheToleranceSets)
{
    TSemioBackgroundInfos store;
    // The sets hold IDs and apply when nothing is stored for one: 5 gets tolerance 10, 6 gets 50,
    // and 7, in neither set, gets 160. Filling then starts at the top left point.
    store.Tolerance10Semios().Add(5);
    store.Tolerance50Semios().Add(6);
    const TSemioBackgroundInfo none = store.GetSemioBackgroundInfo(7);
    EXPECT_EQ(none.ID, 7);
    EXPECT_EQ(none.FillTolerance, 160);
    EXPECT_EQ(none.FillLocations, (std::vector<QPoint> { QPoint(0, 0) }));
    EXPECT_EQ(store.GetSemioBackgroundInfo(5).FillTolerance, 10);
    EXPECT_EQ(store.GetSemioBackgroundInfo(6).FillTolerance, 50);
}

TEST(SemioBackgroundInfos, StoresOnlyRealChangesAndSurvivesTheFile)
{
    TSemioBackgroundInfos store;
    TSemioBackgroundInfo info;
    info.SetAsString(QStringLiteral("12\t5;6\t30"));
    store.SetSemioBackgroundInfo(12, info);
    EXPECT_TRUE(store.Changed());
    // Cleared by hand, so the next check shows whether storing an equal record sets the flag
    // again.
    store.SetChanged(false);
    store.SetSemioBackgroundInfo(12, info);
    EXPECT_FALSE(store.Changed());
    EXPECT_EQ(store.Count(), 1);
    EXPECT_EQ(store.GetSemioBackgroundInfo(12), info);

    QTemporaryDir dir;
    const QString file = dir.filePath(QString::fromUtf16(SemioBackgroundFileName));
    store.SaveToFile(file);
    TSemioBackgroundInfos loaded;
    loaded.LoadFromFile(file);
    EXPECT_EQ(loaded.GetSemioBackgroundInfo(12), info);
}

TEST(SemioViewBase, DocumentRoundTripsThroughAUtf16FileWithoutByteOrderMark)
{
    TSemioViewBase view;
    view.AddItem().SetDescription(QStringLiteral("one"));
    view.AddItem().SetDescription(QStringLiteral("שתיים"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.semioview"));
    view.SaveToFile(file);
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    // The file has to begin with the brace itself, followed directly by a quote.
    EXPECT_TRUE(raw.read(4) == QByteArray("{\0\"\0", 4)) << "UTF-16LE without byte-order mark";
    raw.close();
    TSemioViewBase back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.Id().AsString(), view.Id().AsString());
    ASSERT_EQ(back.SemioViewItems().size(), 2u);
    EXPECT_EQ(back.SemioViewItems()[1]->Description(), QStringLiteral("שתיים"));
    // The items read must belong to the view that loaded them and not to the one that saved them.
    EXPECT_EQ(back.SemioViewItems()[1]->SemioView(), &back);
    // An ID that cannot be read is refused with an exception instead of being replaced by a new
    // one.
    const ordered_json bad = { { "Id", "not-a-guid" } };
    EXPECT_THROW(back.SetAsJSonObject(&bad), EConvertError);
}
