#pragma once

// The records of the cloud service: data items (one stored sheet package per sheet, with its
// owner and version on the server) and connections (which local database holds which data
// item at which local version), their lists, and how one local sheet stands with the cloud.
//
// Answers come from outside: the readers take only what they can check. Numbers may come as
// JSON numbers or as texts holding a whole number; anything else makes the object unreadable,
// and one unreadable object makes the whole list unreadable.

#include "source/foundation/UGuoid.h"

#include <nlohmann/json_fwd.hpp>

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

class TSheetBase;

enum TNimbaraStatusType
{
    csUnknown,
    csNotOnline,
    csOnlineRemoved,
    csOnlineNewer,
    csLocalNewer,
    csDifferent,
    csOnlineSame
};

// The data type of a sheet package, the only type the program writes or reads.
inline constexpr const char* NimbaraOxZipType = "oxzip";

// One sheet stored in the cloud.
struct TNimbaraDataItem
{
    TNimbaraDataItem() = default;
    // The sheet's title, id and the package type; a new item (no number, no owner yet).
    explicit TNimbaraDataItem(const TSheetBase& sheet);
    TNimbaraDataItem(const QString& name, const TGuoidString& guid);

    QString Name;
    int ID = -1;
    int Version = 0;
    TGuoidString GUID;
    QString DataType;
    int Users_ID = -1;
    // 0 when present, else the day number of the removal (days since 1899-12-30).
    qint64 Deleted = 0;
};

// One data item as one local database knows it.
struct TNimbaraConnection
{
    int ID = 0;
    int DataItems_ID = 0;
    int DataItems_Version = 0;
    TGuoidString Local_DB_GUID;
    int Local_DataItem_Version = 0;
    qint64 Deleted = 0;
};

class TNimbaraDataItems : public std::vector<TNimbaraDataItem>
{
public:
    // The first item whose GUID equals the id in all 22 characters; nullptr when none.
    [[nodiscard]] const TNimbaraDataItem* GetByGuid(const TGuoidString& guid) const;
};

class TNimbaraConnections : public std::vector<TNimbaraConnection>
{
public:
    // The first connection of the data item; nullptr when none.
    [[nodiscard]] const TNimbaraConnection* GetByDataitems_Id(int dataItemId) const;
};

// The removal date of an answer: "yyyy-mm-dd..." gives the day number, a text shorter than 10
// characters or a year, month or day of 0 gives 0, anything else that is not a date nothing.
[[nodiscard]] std::optional<qint64> ParseNimbaraDeleted(const QString& text);

// "result.dataitems" and "result.connections" of an answer (given the "result" object).
// Objects whose "id_" is not above 0 are passed over.
[[nodiscard]] std::optional<TNimbaraDataItems> ParseNimbaraDataItems(const nlohmann::json& result);
[[nodiscard]] std::optional<TNimbaraConnections> ParseNimbaraConnections(
    const nlohmann::json& result);

// A whole number of an answer: a JSON integer, or a text holding one (blanks around allowed).
[[nodiscard]] std::optional<qint64> NimbaraNumber(const nlohmann::json& value);

// How a local sheet (its id and stored version) stands with the cloud:
// no data item: csNotOnline; removed online: csOnlineRemoved; no connection: csDifferent;
// neither side changed: csOnlineSame; only the cloud copy changed: csOnlineNewer; only the
// local sheet changed: csLocalNewer; anything else: csDifferent.
[[nodiscard]] TNimbaraStatusType NimbaraSheetStatus(const TNimbaraDataItems& items,
    const TNimbaraConnections& connections, const TGuoidString& sheetId, int sheetVersion);

// The lists of one fetch indexed by guid and by data item, for the state of many sheets
// (the sheet list asks for every sheet at every repaint). Gives what NimbaraSheetStatus gives.
class TNimbaraStatusIndex
{
public:
    TNimbaraStatusIndex() = default;
    TNimbaraStatusIndex(const TNimbaraDataItems& items, const TNimbaraConnections& connections);

    [[nodiscard]] TNimbaraStatusType Status(const TGuoidString& sheetId, int sheetVersion) const;

private:
    QHash<TGuoidString, const TNimbaraDataItem*> FItems;
    QHash<int, const TNimbaraConnection*> FConnections;
};
