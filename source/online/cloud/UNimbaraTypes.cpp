/*
 * Turns the JSON answers of the cloud service into checked lists of data items and connections,
 * and compares them with a local sheet to give its status. The field readers return nothing for a
 * value they cannot accept; the record readers pass that on, and the list parsers then reject the
 * whole answer. The comparison itself is in StatusOf, shared by the one-off lookup through the
 * lists and the hashed lookup of TNimbaraStatusIndex, so both give the same result.
 */
#include "source/online/cloud/UNimbaraTypes.h"

#include "source/foundation/UGuoidFactory.h"
#include "source/online/UUtilsInternet.h"
#include "source/sheets/USheetList.h"

#include <nlohmann/json.hpp>

#include <QDate>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using json = nlohmann::json;

// A missing field, an unreadable number and one that does not fit an int all give nothing:
// 3000000000 is refused, not cut down.
std::optional<int> IntField(const json& object, const char* name)
{
    const auto it = object.find(name);
    if (it == object.end())
        return std::nullopt;
    const std::optional<qint64> n = NimbaraNumber(*it);
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*n);
}

// More lenient than IntField: a missing or null field counts as an empty text, and an integer
// becomes its decimal digits. Fractions, booleans, arrays and objects give nothing.
std::optional<QString> TextField(const json& object, const char* name)
{
    const auto it = object.find(name);
    if (it == object.end() || it->is_null())
        return QString();
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    if (it->is_number_integer())
        return QString::number(it->get<qint64>());
    return std::nullopt;
}

// A guoid of an answer: its first 22 characters (padded when shorter), the URL-safe
// characters turned back.
TGuoidString GuoidField(const QString& text)
{
    return TGuoidFactory::Normalize(TGuoidFactory::StringToGuoidString(QStringView(text)));
}

// A missing or null date reads as an empty text, which ParseNimbaraDeleted turns into 0, meaning
// not removed.
std::optional<qint64> DeletedField(const json& object)
{
    const std::optional<QString> text = TextField(object, "deleted_");
    if (!text)
        return std::nullopt;
    return ParseNimbaraDeleted(*text);
}

std::optional<TNimbaraDataItem> ReadDataItem(const json& o)
{
    if (!o.is_object())
        return std::nullopt;
    const std::optional<int> id = IntField(o, "id_");
    const std::optional<int> version = IntField(o, "version_");
    const std::optional<int> users = IntField(o, "users_id_");
    const std::optional<QString> guid = TextField(o, "guid_");
    const std::optional<QString> name = TextField(o, "name_");
    const std::optional<QString> type = TextField(o, "datatype_");
    const std::optional<qint64> deleted = DeletedField(o);
    // The fields are read first and judged together. The numbers must be there, while a text can
    // fail only through a wrong JSON type.
    if (!id || !version || !users || !guid || !name || !type || !deleted)
        return std::nullopt;
    TNimbaraDataItem item;
    item.ID = *id;
    item.Version = *version;
    item.Users_ID = *users;
    item.GUID = GuoidField(*guid);
    item.Name = DecodeHtmlEntities(*name);
    item.DataType = *type;
    item.Deleted = *deleted;
    return item;
}

std::optional<TNimbaraConnection> ReadConnection(const json& o)
{
    if (!o.is_object())
        return std::nullopt;
    const std::optional<int> id = IntField(o, "id_");
    const std::optional<int> itemId = IntField(o, "dataitems_id_");
    const std::optional<int> itemVersion = IntField(o, "dataitems_version_");
    const std::optional<int> localVersion = IntField(o, "local_data_version_");
    const std::optional<QString> db = TextField(o, "local_db_guid_");
    const std::optional<qint64> deleted = DeletedField(o);
    if (!id || !itemId || !itemVersion || !localVersion || !db || !deleted)
        return std::nullopt;
    TNimbaraConnection c;
    c.ID = *id;
    c.DataItems_ID = *itemId;
    c.DataItems_Version = *itemVersion;
    c.Local_DataItem_Version = *localVersion;
    c.Local_DB_GUID = GuoidField(*db);
    c.Deleted = *deleted;
    return c;
}

const json* ArrayOf(const json& result, const char* name)
{
    if (!result.is_object())
        return nullptr;
    const auto it = result.find(name);
    return it != result.end() && it->is_array() ? &*it : nullptr;
}

} // namespace

TNimbaraDataItem::TNimbaraDataItem(const TSheetBase& sheet)
    : TNimbaraDataItem(sheet.Title(), sheet.ID())
{ }

TNimbaraDataItem::TNimbaraDataItem(const QString& name, const TGuoidString& guid)
    : Name(name)
    , GUID(guid)
    , DataType(QString::fromLatin1(NimbaraOxZipType))
{ }

// The pointer goes into the vector, so it holds only until the list is changed or destroyed.
const TNimbaraDataItem* TNimbaraDataItems::GetByGuid(const TGuoidString& guid) const
{
    for (const TNimbaraDataItem& item : *this)
        if (item.GUID == guid)
            return &item;
    return nullptr;
}

const TNimbaraConnection* TNimbaraConnections::GetByDataitems_Id(int dataItemId) const
{
    for (const TNimbaraConnection& c : *this)
        if (c.DataItems_ID == dataItemId)
            return &c;
    return nullptr;
}

std::optional<qint64> NimbaraNumber(const nlohmann::json& value)
{
    // Tested first because is_number_integer is also true for unsigned values, and one above the
    // signed 64-bit maximum would turn negative when read as qint64.
    if (value.is_number_unsigned()) {
        const std::uint64_t u = value.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(u);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        // Checked before converting: a double outside the 64-bit range (or not finite) has no
        // integer value, and converting it is undefined.
        const double d = value.get<double>();
        // The largest qint64, 2^63 - 1, has no exact double, so the upper bound is 2^63 itself and
        // is excluded, while -2^63 is allowed. Of the values in range, 5.0 gives 5 and 5.5 gives
        // nothing.
        constexpr double Limit = 9223372036854775808.0; // 2^63
        if (!std::isfinite(d) || d < -Limit || d >= Limit || d != std::trunc(d))
            return std::nullopt;
        return qint64(d);
    }
    if (value.is_string()) {
        bool ok = false;
        const qint64 n = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

// Reads year, month and day at fixed positions and does not look at the separators or at what
// follows the tenth character. The result counts days from 1899-12-30, so "1900-01-01" gives 2.
std::optional<qint64> ParseNimbaraDeleted(const QString& text)
{
    if (text.size() < 10)
        return 0;
    bool okYear = false;
    bool okMonth = false;
    bool okDay = false;
    const int year = text.mid(0, 4).toInt(&okYear);
    const int month = text.mid(5, 2).toInt(&okMonth);
    const int day = text.mid(8, 2).toInt(&okDay);
    if (!okYear || !okMonth || !okDay)
        return std::nullopt;
    // Must come before the validity check: "0000-00-00" is not a valid QDate and would otherwise
    // make the whole list unreadable instead of meaning not removed.
    if (year == 0 || month == 0 || day == 0)
        return 0;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return QDate(1899, 12, 30).daysTo(date);
}

std::optional<TNimbaraDataItems> ParseNimbaraDataItems(const nlohmann::json& result)
{
    const json* array = ArrayOf(result, "dataitems");
    if (!array)
        return std::nullopt;
    TNimbaraDataItems items;
    for (const json& o : *array) {
        std::optional<TNimbaraDataItem> item = ReadDataItem(o);
        if (!item)
            return std::nullopt;
        // An object without a positive id is dropped only after it was read, so it still has to be
        // well formed.
        if (item->ID > 0)
            items.push_back(std::move(*item));
    }
    return items;
}

std::optional<TNimbaraConnections> ParseNimbaraConnections(const nlohmann::json& result)
{
    const json* array = ArrayOf(result, "connections");
    if (!array)
        return std::nullopt;
    TNimbaraConnections connections;
    for (const json& o : *array) {
        std::optional<TNimbaraConnection> c = ReadConnection(o);
        if (!c)
            return std::nullopt;
        if (c->ID > 0)
            connections.push_back(*c);
    }
    return connections;
}

namespace {

// Compares two pairs of versions: the server version in the connection with the item's, and the
// local version in it with the sheet's. Take a connection with server 3 and local 7. Item 3 and
// sheet 7 give csOnlineSame, item 4 and sheet 7 csOnlineNewer, item 3 and sheet 9 csLocalNewer,
// item 4 and sheet 9 csDifferent. A sheet at 6, older than the connection says, is csDifferent
// too.
TNimbaraStatusType StatusOf(
    const TNimbaraDataItem* item, const TNimbaraConnection* c, int sheetVersion)
{
    if (!item)
        return csNotOnline;
    // Decided before the connection is looked at, so a removed item reports its removal whether or
    // not this database has a connection to it.
    if (item->Deleted > 0)
        return csOnlineRemoved;
    if (!c)
        return csDifferent;
    const bool localSame = sheetVersion == c->Local_DataItem_Version;
    if (c->DataItems_Version == item->Version && localSame)
        return csOnlineSame;
    if (c->DataItems_Version < item->Version && localSame)
        return csOnlineNewer;
    if (c->DataItems_Version == item->Version && c->Local_DataItem_Version < sheetVersion)
        return csLocalNewer;
    return csDifferent;
}

} // namespace

// Searches both lists from the front on each call, which suits a single question;
// TNimbaraStatusIndex is for many.
TNimbaraStatusType NimbaraSheetStatus(const TNimbaraDataItems& items,
    const TNimbaraConnections& connections, const TGuoidString& sheetId, int sheetVersion)
{
    const TNimbaraDataItem* item = items.GetByGuid(sheetId);
    return StatusOf(item, item ? connections.GetByDataitems_Id(item->ID) : nullptr, sheetVersion);
}

// Stores pointers to the elements, not copies. Both lists must outlive the index and stay
// unchanged while it is in use; after a change it has to be built again.
TNimbaraStatusIndex::TNimbaraStatusIndex(
    const TNimbaraDataItems& items, const TNimbaraConnections& connections)
{
    FItems.reserve(qsizetype(items.size()));
    FConnections.reserve(qsizetype(connections.size()));
    // The first of equal keys counts, as the lists' lookups find it.
    for (const TNimbaraDataItem& item : items)
        if (!FItems.contains(item.GUID))
            FItems.insert(item.GUID, &item);
    // The key is the data item's number, not the connection's own ID, since Status comes here from
    // the item it found.
    for (const TNimbaraConnection& c : connections)
        if (!FConnections.contains(c.DataItems_ID))
            FConnections.insert(c.DataItems_ID, &c);
}

TNimbaraStatusType TNimbaraStatusIndex::Status(const TGuoidString& sheetId, int sheetVersion) const
{
    const TNimbaraDataItem* item = FItems.value(sheetId, nullptr);
    // Without an item there is no number to look up, so the connection stays null and StatusOf
    // answers csNotOnline.
    return StatusOf(item, item ? FConnections.value(item->ID, nullptr) : nullptr, sheetVersion);
}
