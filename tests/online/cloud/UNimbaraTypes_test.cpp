#include "source/online/cloud/UNimbaraTypes.h"

#include "source/foundation/UGuoidFactory.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using json = nlohmann::json;

const TGuoidString SheetId = TGuoidString::FromRaw("Ab+/cdefghijklmnopqrst");

TEST(NimbaraStatus, EveryStateOfASheet)
{
    // The cloud's item of the sheet at version 5, last exchanged by this database at cloud
    // version ItemSeen when the local sheet had version LocalSeen.
    const struct
    {
        const char* Case;
        bool Online;
        qint64 Deleted;
        bool Connected;
        int ItemSeen;
        int LocalSeen;
        int LocalNow;
        TNimbaraStatusType Status;
    } cases[] = {
        { "never uploaded", false, 0, false, 0, 0, 3, csNotOnline },
        { "removed online", true, 42800, true, 5, 3, 3, csOnlineRemoved },
        { "never exchanged here", true, 0, false, 0, 0, 3, csDifferent },
        { "nothing changed", true, 0, true, 5, 3, 3, csOnlineSame },
        { "changed on another computer", true, 0, true, 4, 3, 3, csOnlineNewer },
        { "changed here", true, 0, true, 5, 3, 4, csLocalNewer },
        { "changed on both sides", true, 0, true, 4, 3, 4, csDifferent },
        { "local version went back", true, 0, true, 5, 3, 2, csDifferent },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TNimbaraDataItems items;
        if (c.Online) {
            TNimbaraDataItem item(QStringLiteral("Week"), SheetId);
            item.ID = 7;
            item.Version = 5;
            item.Deleted = c.Deleted;
            items.push_back(item);
        }
        TNimbaraConnections connections;
        if (c.Connected)
            connections.push_back({ 1, 7, c.ItemSeen, EmptyGuoid, c.LocalSeen, 0 });
        EXPECT_EQ(NimbaraSheetStatus(items, connections, SheetId, c.LocalNow), c.Status);
        // The index the sheet list asks gives the same.
        EXPECT_EQ(TNimbaraStatusIndex(items, connections).Status(SheetId, c.LocalNow), c.Status);
    }
}

TEST(NimbaraAnswers, RemovalDates)
{
    const struct
    {
        const char* Text;
        std::optional<qint64> Day;
    } cases[] = {
        { "", 0 },
        { "2017-03", 0 },
        { "0000-00-00 00:00:00", 0 },
        { "2017-00-05", 0 },
        { "2017-03-05", 42799 },
        { "2017-03-05 10:11:12", 42799 },
        { "1899-12-31", 1 },
        { "2017-xx-05", std::nullopt },
        { "2017-02-30", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseNimbaraDeleted(QString::fromLatin1(c.Text)), c.Day) << c.Text;
}

TEST(NimbaraAnswers, ListsTakeNumbersAsTextAndNormaliseIds)
{
    const json result = json::parse(R"({
        "dataitems": [
          {"id_": "3", "version_": 2, "guid_": "Ab-_cdefghijklmnopqrst", "name_": "Tom &amp; Jerry",
           "datatype_": "oxzip", "users_id_": " 12 ", "deleted_": "0000-00-00"},
          {"id_": 0, "version_": 1, "guid_": "x", "name_": "skipped", "datatype_": "oxzip",
           "users_id_": 12, "deleted_": ""}],
        "connections": [
          {"id_": "9", "dataitems_id_": "3", "dataitems_version_": "2",
           "local_db_guid_": "Zz-_cdefghijklmnopqrst", "local_data_version_": "4",
           "deleted_": null}]})");
    const std::optional<TNimbaraDataItems> items = ParseNimbaraDataItems(result);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    const TNimbaraDataItem& item = items->front();
    EXPECT_EQ(item.ID, 3);
    EXPECT_EQ(item.Users_ID, 12);
    EXPECT_EQ(item.GUID, SheetId);
    EXPECT_EQ(item.Name, u"Tom & Jerry");
    EXPECT_EQ(item.Deleted, 0);
    EXPECT_EQ(items->GetByGuid(SheetId), &item);

    const std::optional<TNimbaraConnections> connections = ParseNimbaraConnections(result);
    ASSERT_TRUE(connections);
    ASSERT_EQ(connections->size(), 1u);
    EXPECT_EQ(connections->front().Local_DB_GUID, TGuoidString::FromRaw("Zz+/cdefghijklmnopqrst"));
    EXPECT_EQ(connections->front().Local_DataItem_Version, 4);
    EXPECT_EQ(connections->GetByDataitems_Id(3), &connections->front());
    EXPECT_EQ(connections->GetByDataitems_Id(4), nullptr);
}

TEST(NimbaraAnswers, OneUnreadableObjectMakesTheListUnreadable)
{
    const char* results[] = {
        R"({})",
        R"({"dataitems": {}})",
        R"({"dataitems": [{"id_": "three", "version_": 1, "guid_": "g", "name_": "n",
            "datatype_": "oxzip", "users_id_": 1, "deleted_": ""}]})",
        R"({"dataitems": [{"id_": 1, "version_": 1.5, "guid_": "g", "name_": "n",
            "datatype_": "oxzip", "users_id_": 1, "deleted_": ""}]})",
        R"({"dataitems": [{"id_": 1, "version_": 1, "guid_": "g", "name_": "n",
            "datatype_": "oxzip", "users_id_": 1, "deleted_": "2017-13-01"}]})",
        R"({"dataitems": [{"id_": 1, "version_": 1, "guid_": "g", "name_": "n",
            "datatype_": "oxzip", "users_id_": 1, "deleted_": ""}, 17]})",
    };
    for (const char* text : results)
        EXPECT_FALSE(ParseNimbaraDataItems(json::parse(text))) << text;
}

TEST(NimbaraAnswers, NumbersOutsideTheIntegerRangeAreNoNumbers)
{
    struct Case
    {
        const char* Text;
        std::optional<qint64> Number;
    };
    const Case cases[] = {
        { "42", 42 },
        { "-7", -7 },
        { "3.0", 3 },
        { "\" 12 \"", 12 },
        { "9223372036854775807", 9223372036854775807LL },
        { "18446744073709551615", std::nullopt },
        { "2e24", std::nullopt },
        { "-2e24", std::nullopt },
        { "9.3e18", std::nullopt },
        { "1.5", std::nullopt },
        { "\"x\"", std::nullopt },
        { "null", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NimbaraNumber(json::parse(c.Text)), c.Number) << c.Text;
}

} // namespace
