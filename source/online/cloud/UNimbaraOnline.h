#pragma once

// The client of the cloud service: one command per HTTPS request, sent as a multipart form to
// "/usersc/cloudconnect.php", answered with JSON; and the five jobs that move sheets between
// the local database and the cloud (delete, download all, download the selected, synchronise,
// upload and overwrite).
//
// The client never touches sheet objects of the user interface nor the database itself: it
// works on snapshots of the local sheets (id, title, version) and reaches the local database
// through INimbaraSheets, which the jobs call in the GUI thread. A client is used by one thread.
//
// Requests: at most NimbaraConfig().Tries tries, again only after a read time-out (no byte for
// ReadTimeoutMs); a cancelled job sends nothing more and a transfer in flight ends within about
// 50 ms. Connection problems go to the feedback's status (or the log, without feedback: a
// fetch in the background never shows a message) and give an empty answer.

#include "platform/base/UException.h"
#include "source/online/cloud/UNimbaraTypes.h"
#include "source/sheets/package/USemioExportImport.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class IThreadFeedback;
class TSheetBase;

namespace ox::net {
class HttpClient;
}

// Where the cloud service is and what it shares with the program. Set once at start-up.
struct TNimbaraConfig
{
    QString BaseUrl = QStringLiteral("https://www.nimbara.com");
    // 32 upper-case hex digits, shared with the service.
    QString Signature = QStringLiteral("7C2E91A45B0D4F38A6E1C9D27F5B3A80");
    QString ProgramVersion;
    QString CaFile; // an extra trusted certificate file
    int ConnectTimeoutMs = 6000;
    int ReadTimeoutMs = 10000;
    int Tries = 4;
};
void SetNimbaraConfig(const TNimbaraConfig& config);
[[nodiscard]] TNimbaraConfig NimbaraConfig();

// A failure the service or its answer reported (not JSON, "status" "error"); the message is
// the server's text or the answer itself.
class ENimbaraError : public Exception
{
public:
    using Exception::Exception;
};

enum class TNimbaraCommand
{
    GetConnections,
    GetDataItems,
    Delete,
    UploadOxZip,
    GetDownloadOxZipUrl,
    UpdateConnection,
    GetUserId,
    GetData
};
[[nodiscard]] const char* NimbaraCommandName(TNimbaraCommand command);

// One part of a command's form: a text field, or a file (FileName set).
struct TNimbaraField
{
    QString Text;
    QString FileName;
    QByteArray Data;
};
// Field name to part; sent in ascending order of name.
using TNimbaraFields = std::map<QString, TNimbaraField>;

// A local sheet as the jobs see it.
struct TNimbaraLocalSheet
{
    TGuoidString ID;
    QString Title;
    int Version = 0;
};

// A stored sheet written as a package holding it alone.
struct TNimbaraPackedSheet
{
    QByteArray Package;
    QString Title;
    int Version = 0;
};

// The local database as the jobs reach it. The jobs call it in the GUI thread.
// A download stored locally: the cloud version it came from and the version the stored sheet
// got. Kept until the service has been told of it.
struct TNimbaraExchange
{
    int CloudVersion = 0;
    int LocalVersion = 0;
};

// Whether the connections already hold the exchange of the item (the service was told).
[[nodiscard]] bool NimbaraConnectionsHoldExchange(const TNimbaraConnections& connections,
    const TNimbaraDataItem& item, const TNimbaraExchange& exchange);
// Makes the connections hold the exchange as the service holds it once told: the item's
// connection (a new one of this database when it has none) takes both versions.
void NimbaraNoteExchange(TNimbaraConnections& connections, const TNimbaraDataItem& item,
    const TNimbaraExchange& exchange, const TGuoidString& databaseId);

class INimbaraSheets
{
public:
    virtual ~INimbaraSheets() = default;
    // The logged-in user's sheets of this logon (sheet kinds the cloud carries only).
    [[nodiscard]] virtual std::vector<TNimbaraLocalSheet> LocalSheets() = 0;
    // The stored sheet as a package holding it alone; nothing when there is no such sheet.
    [[nodiscard]] virtual std::optional<TNimbaraPackedSheet> PackSheet(const TGuoidString& id) = 0;
    // Stores the sheet of a downloaded package over the local sheet of that id, or as a new
    // sheet with that id, and records the exchange with the cloud version (in the same
    // transaction where the store has one); the stored sheet, nothing when the package is not
    // one sheet this program reads.
    [[nodiscard]] virtual std::optional<TNimbaraLocalSheet> StorePackage(
        const QString& packageFile, const TGuoidString& id, int cloudVersion)
        = 0;
    // The recorded exchange of the sheet the service has not confirmed yet; nothing when none.
    [[nodiscard]] virtual std::optional<TNimbaraExchange> RecordedExchange(const TGuoidString&)
    {
        return std::nullopt;
    }
    // The service knows of the exchange: the record goes.
    virtual void ForgetExchange(const TGuoidString&) { }
};

class TNimbaraOnline
{
public:
    // The largest answer to a request that is taken: the lists of a user's sheets are a few
    // hundred bytes a sheet. A larger answer is a connection problem ("too large").
    static constexpr qint64 MaxNimbaraAnswerBytes = qint64(8) << 20;

    TNimbaraOnline(const TGuoidString& databaseId, const TGuoidString& userId,
        const QString& accessKey, IThreadFeedback* feedback = nullptr,
        INimbaraSheets* sheets = nullptr, const std::atomic<bool>* cancel = nullptr);
    ~TNimbaraOnline();
    TNimbaraOnline(const TNimbaraOnline&) = delete;
    TNimbaraOnline& operator=(const TNimbaraOnline&) = delete;

    // ---- requests ------------------------------------------------------------------------
    // The trimmed answer; empty after a connection error or when cancelled; the time-out text
    // after the last read time-out.
    [[nodiscard]] QString Request(TNimbaraCommand command, const TNimbaraFields& fields = {});
    // Raises ENimbaraError with the answer itself when it is not JSON, with "error_message"
    // when "status" is "error".
    [[nodiscard]] static nlohmann::json ParseAnswer(const QString& answer);
    static void CheckStatus(const nlohmann::json& answer);

    [[nodiscard]] std::optional<TNimbaraConnections> GetConnections();
    [[nodiscard]] std::optional<TNimbaraDataItems> GetDataItems();
    // Both lists; false (and both empty) when either is missing.
    bool GetData(TNimbaraDataItems& items, TNimbaraConnections& connections);
    [[nodiscard]] QString GetDownloadUrl(const TGuoidString& guid, int version);
    [[nodiscard]] int GetUserId();
    // The changes: true when the service took them; a refusal (an "error" status, an answer
    // that is not JSON, no answer) goes to the feedback's status and gives false.
    bool RemoveDataItem(const TNimbaraDataItem& item);
    bool UpdateConnection(int localVersion, const TNimbaraDataItem& item);
    bool UploadOxZip(const QByteArray& package, int localVersion, const TNimbaraDataItem& item);
    // Downloads a package into a new temporary ".oxzip" file; empty when cancelled. Raises
    // when the download fails or is larger than a package may be.
    [[nodiscard]] QString DownloadPackage(const QString& url);

    // ---- jobs: the number of sheets handled ------------------------------------------------
    int DoDeleteOnline(const std::vector<TNimbaraLocalSheet>& selected);
    int DoDownloadAll();
    int DoDownloadOnline(const std::vector<TNimbaraLocalSheet>& selected);
    int DoSyncNewAndNewer();
    int DoUploadAndOverwrite(const std::vector<TNimbaraLocalSheet>& selected);

    // Fills the local list (sorted by id) through INimbaraSheets.
    void LoadLocalSheets();
    [[nodiscard]] const std::vector<TNimbaraLocalSheet>& LocalSheets() const { return FLocal; }
    [[nodiscard]] const TNimbaraLocalSheet* FindLocalSheet(const TGuoidString& id) const;

    // The largest package a download may bring.
    static constexpr qint64 MaxPackageSize = qint64(256) << 20;

    // ---- packages ------------------------------------------------------------------------
    // The sheet alone as a package (no preview picture made); empty when nothing was written.
    [[nodiscard]] static QByteArray CreateOxZip(TSheetBase& sheet);
    // The sheet of a package that holds exactly one sheet this program reads, with its
    // pictures imported; nullptr otherwise. With a local sheet the new one takes its owner, id
    // and version; without, it belongs to owner, keeps the entry's id and is not stored yet.
    // It has no Windows logon name. A sheet saved without a title takes the name
    // nameForUntitled gives, else the package file's (see TSemioExportImport::Load).
    [[nodiscard]] static std::unique_ptr<TSheetBase> LoadSheetFromOxZip(const QString& packageFile,
        const TSheetBase* localSheet, const TGuoidString& owner,
        const TSemioExportImport::TNameForUntitled& nameForUntitled = {});

private:
    [[nodiscard]] TNimbaraFields DataItemFields(const TNimbaraDataItem& item) const;
    // The start of a job: the progress maximum; false when the job was stopped.
    [[nodiscard]] bool Begin(std::size_t max);
    // The start of the jobs on all sheets: the local sheets and both lists of the service;
    // false when stopped or a list did not come. Recorded exchanges the service missed are
    // told to it first, and the connections show them.
    [[nodiscard]] bool BeginWithData(TNimbaraDataItems& items, TNimbaraConnections& connections);
    void ReportRecordedExchanges(const TNimbaraDataItems& items, TNimbaraConnections& connections);
    // A job's loop over count entries, the position following the index; done counts the
    // steps that gave true (also when the job is stopped on the way).
    void Loop(int& done, std::size_t count, const std::function<bool(std::size_t)>& step);
    [[nodiscard]] bool StatusOnly(TNimbaraCommand command, const TNimbaraFields& fields);
    // Downloads the item and stores it over the local sheet; true when the exchange was
    // reported to the service.
    bool DownloadItem(const TNimbaraDataItem& item, bool stopWhenCancelled);
    bool UploadSheet(const TNimbaraLocalSheet& sheet, const TNimbaraDataItem& item);
    void ReportConnectionError(const QString& detail);
    void Status(const QString& text);
    void ProgressMax(int max, const QString& text);
    void Position(int position);
    [[nodiscard]] bool Cancelled() const;

    TGuoidString FDatabaseId;
    TGuoidString FUserId;
    QString FAccessKey;
    IThreadFeedback* FFeedback;
    INimbaraSheets* FSheets;
    const std::atomic<bool>* FCancel;
    TNimbaraConfig FConfig;
    std::unique_ptr<ox::net::HttpClient> FClient;
    std::vector<TNimbaraLocalSheet> FLocal;
};
