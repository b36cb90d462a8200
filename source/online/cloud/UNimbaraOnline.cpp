/*
 * Carries sheets between this program and a cloud service, as single requests and as whole jobs
 * such as delete, download, synchronise and upload. A job runs inside Guarded, fetches the online
 * lists, then lets Loop call one step per item and count the successes. The steps go down through
 * Request, which posts a multipart form, and ParseAnswer, which turns the JSON answer into a value
 * or an ENimbaraError. What changed is decided by comparing the local and cloud versions with the
 * pair of versions noted in a connection at the last exchange. LoadLocalSheets must run before
 * FindLocalSheet, and recorded exchanges must be settled before versions are compared. Cancelling
 * is checked between requests and ends a job with the count reached so far.
 */
#include "source/online/cloud/UNimbaraOnline.h"

#include "platform/i18n/Gettext.h"
#include "platform/net/HttpClient.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/threads/UThreadFeedback.h"
#include "source/online/UUtilsInternet.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/package/USemioExportImport.h"
#include "source/sheets/package/USheetImport.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <mutex>

namespace {

// What a request gives after its last read time-out.
QString TimeOutText()
{
    // This text is also a marker: Request returns it in place of an answer after a time-out, and
    // ParseAnswer recognises it by comparing with a fresh call. Both must therefore go through
    // this function.
    return _("It was not possible to get the information from the website. Please try again "
             "later.");
}

using json = nlohmann::json;

// Guards gConfig. It is held only while the whole struct is copied in or out, so nobody works on
// the shared object itself.
std::mutex gConfigLock;
TNimbaraConfig gConfig;

// Stops a job between two requests; nothing to tell the user.
class ENimbaraCancelled : public EAbort
{
};

QString StatusTextOf(TNimbaraCommand command)
{
    // There is no default branch: commands that only read data are listed and share the text after
    // the switch, so a compiler can warn when a new command is not placed here.
    switch (command) {
    case TNimbaraCommand::Delete:
        return _("Delete cloud data");
    case TNimbaraCommand::UploadOxZip:
        return _("Upload cloud data");
    case TNimbaraCommand::UpdateConnection:
        return _("Update cloud data");
    case TNimbaraCommand::GetConnections:
    case TNimbaraCommand::GetDataItems:
    case TNimbaraCommand::GetDownloadOxZipUrl:
    case TNimbaraCommand::GetUserId:
    case TNimbaraCommand::GetData:
        break;
    }
    return _("Retrieve cloud data");
}

// A value of the form's first parts: made URL-safe, then URL-encoded.
QByteArray SafeValue(const QString& text)
{
    // UrlEncodeAnsi leaves only ASCII characters, so toLatin1 loses nothing. Characters outside
    // the single-byte code page have already become '?' by then, which suits ids, keys and
    // versions but not free text such as titles.
    return UrlEncodeAnsi(Base64ToUrlSafe(text)).toLatin1();
}

// Looks a member up without raising: an answer that is not an object, or lacks the name, gives
// null. The pointer leads into the given document, so callers keep the parsed answer in a local
// variable while they use it.
const json* Member(const json& object, const char* name)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// The filter of the download and synchronise jobs: entries marked as deleted and entries of
// another data type are passed over and not counted.
bool IsOxZip(const TNimbaraDataItem& item)
{
    return item.Deleted == 0 && item.DataType == QLatin1String(NimbaraOxZipType);
}

} // namespace

// Takes effect for TNimbaraOnline objects built afterwards. An existing one works on the copy its
// constructor took, so a running job keeps its addresses and time-outs.
void SetNimbaraConfig(const TNimbaraConfig& config)
{
    std::lock_guard lock(gConfigLock);
    gConfig = config;
}

TNimbaraConfig NimbaraConfig()
{
    std::lock_guard lock(gConfigLock);
    return gConfig;
}

// The words sent in the form's "command" field. They belong to the protocol with the server, so
// they are neither translated nor changed on this side alone. A value outside the enumeration
// gives an empty text.
const char* NimbaraCommandName(TNimbaraCommand command)
{
    switch (command) {
    case TNimbaraCommand::GetConnections:
        return "getconnections";
    case TNimbaraCommand::GetDataItems:
        return "getdataitems";
    case TNimbaraCommand::Delete:
        return "delete";
    case TNimbaraCommand::UploadOxZip:
        return "uploadoxzip";
    case TNimbaraCommand::GetDownloadOxZipUrl:
        return "getdownloadoxzipurl";
    case TNimbaraCommand::UpdateConnection:
        return "updateconnection";
    case TNimbaraCommand::GetUserId:
        return "getuserid";
    case TNimbaraCommand::GetData:
        return "getdata";
    }
    return "";
}

TNimbaraOnline::TNimbaraOnline(const TGuoidString& databaseId, const TGuoidString& userId,
    const QString& accessKey, IThreadFeedback* feedback, INimbaraSheets* sheets,
    const std::atomic<bool>* cancel)
    : FDatabaseId(databaseId)
    , FUserId(userId)
    , FAccessKey(accessKey)
    , FFeedback(feedback)
    , FSheets(sheets)
    , FCancel(cancel)
    , FConfig(NimbaraConfig())
    , FClient(std::make_unique<ox::net::HttpClient>())
{
    // These options hold for every request sent through FClient. DownloadPackage uses a client of
    // its own and has to set its options itself.
    ox::net::TransferOptions& o = FClient->Options();
    o.ConnectTimeoutMs = FConfig.ConnectTimeoutMs;
    o.IdleTimeoutMs = FConfig.ReadTimeoutMs;
    o.CaFile = FConfig.CaFile;
    o.Cancel = FCancel;
    // Answers are held in memory as a whole, hence the limit. Packages are written to a file piece
    // by piece and have a separate limit in DownloadPackage.
    o.MaxBodySize = MaxNimbaraAnswerBytes;
    // The access key travels in every request: https only.
    o.CarriesSecret = true;
}

TNimbaraOnline::~TNimbaraOnline() = default;

// ---- feedback -------------------------------------------------------------------------------

void TNimbaraOnline::Status(const QString& text)
{
    if (FFeedback)
        FFeedback->SendStatus(text);
}

void TNimbaraOnline::ProgressMax(int max, const QString& text)
{
    if (FFeedback)
        FFeedback->SendFeedbackMax(max, text);
}

void TNimbaraOnline::Position(int position)
{
    if (FFeedback)
        FFeedback->SendFeedbackPosition(position);
}

// There are two ways to stop: the caller's flag, which the HTTP client also watches during a
// transfer, and the feedback's termination, which is seen only where this method is called. Either
// pointer may be null and then never stops anything.
bool TNimbaraOnline::Cancelled() const
{
    return (FCancel && FCancel->load()) || (FFeedback && FFeedback->IsTerminated());
}

// Tells the user and returns, without raising. Request follows it with an empty answer, so an
// empty answer can mean that the user has already been told.
void TNimbaraOnline::ReportConnectionError(const QString& detail)
{
    const QString text
        = _("An error occured while connecting with the internet, please try again later.") + u'\n'
        + _("A firewall or proxy could be blocking the communication. Details:") + u'\n' + detail;
    if (FFeedback)
        FFeedback->SendStatus(text);
    else
        qInfo().noquote() << "Cloud service:" << text;
}

// ---- requests -------------------------------------------------------------------------------

QString TNimbaraOnline::Request(TNimbaraCommand command, const TNimbaraFields& fields)
{
    Status(StatusTextOf(command));
    std::vector<ox::net::MultipartPart> parts;
    // Builds the plain parts sent with every command, without a file name or content type. The
    // value must already be in the form the server expects, as nothing is encoded here.
    const auto text = [&parts](const char* name, const QByteArray& value) {
        parts.push_back({ QByteArray(name), value, QString(), QByteArray() });
    };
    text("databaseid", SafeValue(FDatabaseId.ToString()));
    text("signature", Base64ToUrlSafe(FConfig.Signature).toLatin1());
    text("command", NimbaraCommandName(command));
    text("oxversion", SafeValue(FConfig.ProgramVersion));
    text("accesskey", SafeValue(FAccessKey));
    // A field with a file name is sent as binary from Data and its Text is ignored; without one,
    // Text goes out as UTF-8 and Data is ignored. Text is not URL-encoded here, so a caller that
    // needs that form, as for GUIDs, applies SafeValue first.
    for (const auto& [name, field] : fields) {
        if (field.FileName.isEmpty())
            parts.push_back({ name.toUtf8(), field.Text.toUtf8(), QString(),
                QByteArrayLiteral("text/plain; charset=utf-8") });
        else
            parts.push_back({ name.toUtf8(), field.Data, field.FileName,
                QByteArrayLiteral("application/octet-stream") });
    }
    const QString url = FConfig.BaseUrl + QStringLiteral("/usersc/cloudconnect.php");
    QString answer;
    // At least one attempt is made even when Tries is zero or negative. With Tries 3, three
    // time-outs in a row return the time-out text, while an answer on the second attempt is
    // returned at once. A job cancelled beforehand sends nothing and returns an empty text.
    for (int attempt = 0; attempt < std::max(1, FConfig.Tries) && !Cancelled(); ++attempt) {
        try {
            // Trimming makes an answer of blanks only count as empty, which ParseAnswer and
            // StatusOnly test for.
            return Delphi::Trim(QString::fromUtf8(FClient->PostMultipart(url, parts)));
        } catch (const ox::net::ENetCancelled&) {
            // Looks the same as a failed connection to the caller, so callers ask Cancelled()
            // before they read the answer.
            return QString();
        } catch (const ox::net::ENetError& e) {
            // Only a time-out is worth another attempt. Any other network error is reported at
            // once and ends the request.
            if (e.Kind() != ox::net::ENetError::TKind::Timeout) {
                ReportConnectionError(e.Message());
                return QString();
            }
            // The server took too long to answer: again, up to the last try.
            answer = TimeOutText();
        }
    }
    return answer;
}

json TNimbaraOnline::ParseAnswer(const QString& answer)
{
    // The last argument turns parse exceptions off: malformed text gives a discarded value, which
    // the branch below sorts into no answer, a time-out, or foreign text such as an HTML page.
    json parsed = json::parse(answer.toStdString(), nullptr, false);
    if (parsed.is_discarded()) {
        if (answer.isEmpty())
            throw ENimbaraError(_("The cloud service gave no answer."));
        // The time-out text is not JSON and so arrives here. It is already worded for the user and
        // is passed on unchanged.
        if (answer == TimeOutText())
            throw ENimbaraError(answer);
        // A page of a proxy or an error page can be long: the user gets a short message, the
        // log the start of what came.
        qWarning().noquote() << "Cloud service: not an answer:" << answer.left(500);
        throw ENimbaraError(_("The service answered with something that is not its answer."));
    }
    // Valid JSON can still carry a refusal. JSON that is not an object, such as a bare number,
    // passes this check and later fails the callers' search for "result".
    CheckStatus(parsed);
    return parsed;
}

// Raises only when "status" is exactly the string "error". A missing status, or one that is not a
// string, counts as success, so callers still have to check for the data they need.
void TNimbaraOnline::CheckStatus(const json& answer)
{
    const json* status = Member(answer, "status");
    if (!status || !status->is_string() || status->get<std::string>() != "error")
        return;
    const json* message = Member(answer, "error_message");
    throw ENimbaraError(message && message->is_string()
            ? QString::fromStdString(message->get<std::string>())
            : _("The cloud service reported an error."));
}
std::optional<TNimbaraConnections> TNimbaraOnline::GetConnections()
{
    const QString answer = Request(TNimbaraCommand::GetConnections);
    // Must come before ParseAnswer: a cancelled request leaves an empty answer, which would
    // otherwise be raised as an error of the service.
    if (Cancelled())
        return std::nullopt;
    const json parsed = ParseAnswer(answer);
    const json* result = Member(parsed, "result");
    // An empty optional means there was no usable list. That differs from an empty list, which is
    // a valid answer.
    return result ? ParseNimbaraConnections(*result) : std::nullopt;
}

std::optional<TNimbaraDataItems> TNimbaraOnline::GetDataItems()
{
    const QString answer = Request(TNimbaraCommand::GetDataItems);
    if (Cancelled())
        return std::nullopt;
    const json parsed = ParseAnswer(answer);
    const json* result = Member(parsed, "result");
    return result ? ParseNimbaraDataItems(*result) : std::nullopt;
}

// Fetches both lists with one request. The results are handed over only when both parts could be
// read; otherwise both stay empty and the result is false, so a job never compares items with
// connections that were not delivered.
bool TNimbaraOnline::GetData(TNimbaraDataItems& items, TNimbaraConnections& connections)
{
    items.clear();
    connections.clear();
    const QString answer = Request(TNimbaraCommand::GetData);
    if (Cancelled())
        return false;
    const json parsed = ParseAnswer(answer);
    const json* result = Member(parsed, "result");
    if (!result)
        return false;
    std::optional<TNimbaraDataItems> i = ParseNimbaraDataItems(*result);
    std::optional<TNimbaraConnections> c = ParseNimbaraConnections(*result);
    if (!i || !c)
        return false;
    items = std::move(*i);
    connections = std::move(*c);
    return true;
}

// Asks for the address of one given version of an item. An empty result means cancelled or no
// address in the answer; an error status from the service is raised instead.
QString TNimbaraOnline::GetDownloadUrl(const TGuoidString& guid, int version)
{
    TNimbaraFields fields;
    fields[QStringLiteral("dataitem_guid")].Text = QString::fromLatin1(SafeValue(guid.ToString()));
    fields[QStringLiteral("dataitem_version")].Text = QString::number(version);
    const QString answer = Request(TNimbaraCommand::GetDownloadOxZipUrl, fields);
    if (Cancelled())
        return QString();
    const json parsed = ParseAnswer(answer);
    const json* result = Member(parsed, "result");
    const json* url = result ? Member(*result, "url") : nullptr;
    return url && url->is_string() ? QString::fromStdString(url->get<std::string>()) : QString();
}

int TNimbaraOnline::GetUserId()
{
    const QString answer = Request(TNimbaraCommand::GetUserId);
    // Raised instead of returned because -1 already stands for an answer without a usable id.
    // Guarded catches it at the top of the job.
    if (Cancelled())
        throw ENimbaraCancelled();
    const json parsed = ParseAnswer(answer);
    const json* result = Member(parsed, "result");
    const json* id = result ? Member(*result, "userid") : nullptr;
    const std::optional<qint64> n = id ? NimbaraNumber(*id) : std::nullopt;
    return n ? int(*n) : -1;
}

// The fields that name an item to the service, shared by delete, upload and connection update. The
// GUID is sent in its URL-safe form, while name and data type stay plain text for Request to send
// as UTF-8, so a title keeps characters outside the single-byte code page.
TNimbaraFields TNimbaraOnline::DataItemFields(const TNimbaraDataItem& item) const
{
    TNimbaraFields f;
    f[QStringLiteral("dataitem_id")].Text = QString::number(item.ID);
    f[QStringLiteral("dataitem_version")].Text = QString::number(item.Version);
    f[QStringLiteral("dataitem_guid")].Text = QString::fromLatin1(SafeValue(item.GUID.ToString()));
    f[QStringLiteral("dataitem_name")].Text = item.Name;
    f[QStringLiteral("dataitem_datatype")].Text = item.DataType;
    f[QStringLiteral("dataitem_users_id")].Text = QString::number(item.Users_ID);
    return f;
}

// For commands where only success matters. It has three outcomes: true when accepted, false when
// refused or not answered, and ENimbaraCancelled when the job was stopped, so that a stop is not
// taken for a refusal.
bool TNimbaraOnline::StatusOnly(TNimbaraCommand command, const TNimbaraFields& fields)
{
    const QString answer = Request(command, fields);
    if (Cancelled())
        throw ENimbaraCancelled();
    // One refused change does not end the job: the others may still succeed.
    try {
        (void)ParseAnswer(answer);
    } catch (const ENimbaraError& e) {
        // After a connection error Request has already sent a message and returned an empty text;
        // a second, vaguer one must not follow it.
        if (!answer.isEmpty())
            Status(e.Message());
        return false;
    }
    return true;
}

bool TNimbaraOnline::RemoveDataItem(const TNimbaraDataItem& item)
{
    return StatusOnly(TNimbaraCommand::Delete, DataItemFields(item));
}

// Tells the service which local version and which cloud version now belong together. Later
// comparisons in the jobs rest on this pair.
bool TNimbaraOnline::UpdateConnection(int localVersion, const TNimbaraDataItem& item)
{
    TNimbaraFields fields = DataItemFields(item);
    fields[QStringLiteral("local_data_version")].Text = QString::number(localVersion);
    return StatusOnly(TNimbaraCommand::UpdateConnection, fields);
}

bool TNimbaraOnline::UploadOxZip(
    const QByteArray& package, int localVersion, const TNimbaraDataItem& item)
{
    TNimbaraFields fields = DataItemFields(item);
    fields[QStringLiteral("local_data_version")].Text = QString::number(localVersion);
    TNimbaraField& upload = fields[QStringLiteral("upload")];
    // The title is cut to 60 characters before the extension is added, so the extension survives
    // and the name has at most 66 characters.
    upload.FileName = MakeValidFileName(item.Name).left(60) + QStringLiteral(".oxzip");
    // An empty title would leave the bare extension as the name, so a fixed name takes its place.
    if (upload.FileName == u".oxzip")
        upload.FileName = QStringLiteral("sheet.oxzip");
    upload.Data = package;
    return StatusOnly(TNimbaraCommand::UploadOxZip, fields);
}

// Gives the name of a temporary file which the caller must delete, or an empty text when
// cancelled. On that path and on errors during the transfer the partial file is removed here.
// There is one attempt only, without the repetition Request has.
QString TNimbaraOnline::DownloadPackage(const QString& url)
{
    const QString fileName = GetTempFileNameWithExt(QStringLiteral(".oxzip"));
    QFile file(fileName);
    // The temporary file's name means nothing to the user: the messages say what failed and why.
    const auto downloadFailed = [&file] {
        // Called at the point of failure, so the reason is read from the file before the handlers
        // below close and remove it.
        return EFileError(
            Delphi::Format(_("The sheet could not be downloaded: %s"), { file.errorString() }));
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw downloadFailed();
    // A separate client, because this request carries no access key and its body goes to disk
    // instead of memory.
    ox::net::HttpClient client;
    ox::net::TransferOptions& o = client.Options();
    o.ConnectTimeoutMs = FConfig.ConnectTimeoutMs;
    o.IdleTimeoutMs = FConfig.ReadTimeoutMs;
    o.CaFile = FConfig.CaFile;
    o.Cancel = FCancel;
    qint64 written = 0;
    try {
        client.Get(url, [&](const char* data, qint64 size) {
            // Counted before writing, so the piece that crosses the limit never reaches the file.
            // A package of exactly MaxPackageSize bytes is still accepted.
            written += size;
            if (written > MaxPackageSize)
                throw ox::net::ENetError(ox::net::ENetError::TKind::TooLarge,
                    _("The sheet package is larger than a package may be."));
            if (file.write(data, size) != size)
                throw downloadFailed();
        });
        // QFile buffers writes, so a full disk may show only here. Without this check a truncated
        // package could be returned as complete.
        if (!file.flush())
            throw downloadFailed();
    } catch (const ox::net::ENetCancelled&) {
        file.close();
        QFile::remove(fileName);
        return QString();
    } catch (...) {
        // Closed first, since some systems refuse to delete an open file. The error then goes on
        // to the caller unchanged.
        file.close();
        QFile::remove(fileName);
        throw;
    }
    file.close();
    return fileName;
}

// ---- jobs -----------------------------------------------------------------------------------

void TNimbaraOnline::LoadLocalSheets()
{
    FLocal = FSheets ? FSheets->LocalSheets() : std::vector<TNimbaraLocalSheet>();
    // FindLocalSheet searches by halves and needs this order. Both must compare by ID with the
    // same operator.
    std::sort(FLocal.begin(), FLocal.end(),
        [](const TNimbaraLocalSheet& a, const TNimbaraLocalSheet& b) { return a.ID < b.ID; });
}

// Gives null when no local sheet has this ID. The pointer leads into FLocal and holds until
// LoadLocalSheets runs again.
const TNimbaraLocalSheet* TNimbaraOnline::FindLocalSheet(const TGuoidString& id) const
{
    const auto it = std::lower_bound(FLocal.begin(), FLocal.end(), id,
        [](const TNimbaraLocalSheet& s, const TGuoidString& key) { return s.ID < key; });
    return it != FLocal.end() && it->ID == id ? &*it : nullptr;
}

// Runs the whole exchange for one item: ask for the address, fetch the package, store it locally,
// confirm the versions to the service. True only when the last step succeeded too, so a sheet that
// was stored but not confirmed is not counted.
bool TNimbaraOnline::DownloadItem(const TNimbaraDataItem& item, bool stopWhenCancelled)
{
    Status(Delphi::Format(_("Download: %s"), { item.Name }));
    const QString url = GetDownloadUrl(item.GUID, item.Version);
    if (Cancelled() || url.isEmpty())
        return false;
    const QString file = DownloadPackage(url);
    if (file.isEmpty())
        return false;
    // Deletes the temporary package on every way out of this method, including exceptions from
    // storing or confirming.
    struct TRemove
    {
        QString Name;
        ~TRemove() { QFile::remove(Name); }
    } remove { file };
    // The download jobs drop a fetched package when stopped here. Synchronising passes false and
    // still stores it; the confirmation then raises ENimbaraCancelled, and the recorded exchange
    // is left for the next run.
    if (stopWhenCancelled && Cancelled())
        return false;
    if (!FSheets)
        return false;
    const std::optional<TNimbaraLocalSheet> stored
        = FSheets->StorePackage(file, item.GUID, item.Version);
    if (!stored) {
        qInfo().noquote() << "Cloud service: the package of" << item.Name
                          << "holds no sheet this program reads; skipped.";
        return false;
    }
    // Pairs the cloud version just fetched with the version the sheet received when it was stored,
    // which can differ from the one it had before.
    TNimbaraDataItem exchange(stored->Title, item.GUID);
    exchange.Version = item.Version;
    // Until the service confirms it, the stored exchange stays recorded: a program that ends
    // before then tells the service at its next synchronisation.
    if (!UpdateConnection(stored->Version, exchange))
        return false;
    FSheets->ForgetExchange(item.GUID);
    return true;
}

bool TNimbaraOnline::UploadSheet(const TNimbaraLocalSheet& sheet, const TNimbaraDataItem& item)
{
    if (!FSheets)
        return false;
    const std::optional<TNimbaraPackedSheet> packed = FSheets->PackSheet(sheet.ID);
    if (!packed)
        return false;
    Status(Delphi::Format(_("Upload: %s"), { packed->Title }));
    if (Cancelled())
        return false;
    // The version comes from the packed sheet and not from the list loaded at the start, so the
    // service notes the version that really lies in the package.
    return UploadOxZip(packed->Package, packed->Version, item);
}

namespace {

// A stopped job keeps the count of what it finished.
template <typename F> int Guarded(F&& job)
{
    // Lives outside the try block so that successes counted before a stop are still returned.
    int count = 0;
    try {
        // Only the stop is caught. Other errors, such as a refused list request or a failed
        // download, leave the job and reach its caller without a count.
        job(count);
    } catch (const ENimbaraCancelled&) { }
    return count;
}

} // namespace

bool TNimbaraOnline::Begin(std::size_t max)
{
    ProgressMax(int(max), _("Comparing data"));
    return !Cancelled();
}

bool TNimbaraOnline::BeginWithData(TNimbaraDataItems& items, TNimbaraConnections& connections)
{
    // Loaded first because the number of local sheets is the first progress maximum, and because
    // the jobs look sheets up in FLocal afterwards.
    LoadLocalSheets();
    if (!Begin(FLocal.size()) || !GetData(items, connections))
        return false;
    // Has to come before the caller compares versions, as it may correct the connections just
    // fetched.
    ReportRecordedExchanges(items, connections);
    return true;
}

namespace {

// Finds the connection in a form that can be changed. The pointer must not be used after an entry
// is added to the list, which may move the entries.
TNimbaraConnection* ConnectionOf(TNimbaraConnections& connections, const TNimbaraDataItem& item)
{
    const auto c = std::find_if(connections.begin(), connections.end(),
        [&item](const TNimbaraConnection& x) { return x.DataItems_ID == item.ID; });
    return c != connections.end() ? &*c : nullptr;
}

} // namespace

// True when the service already knows this exchange or a later one; both versions must have been
// reached. For an exchange of cloud 5 and local 12, a connection of 5 and 11 gives false, and one
// of 6 and 12 gives true.
bool NimbaraConnectionsHoldExchange(const TNimbaraConnections& connections,
    const TNimbaraDataItem& item, const TNimbaraExchange& exchange)
{
    const TNimbaraConnection* c = connections.GetByDataitems_Id(item.ID);
    return c && c->DataItems_Version >= exchange.CloudVersion
        && c->Local_DataItem_Version >= exchange.LocalVersion;
}

// Brings the list in memory in line with what the service has just confirmed, which saves fetching
// it again. An item without a connection gets a new entry; an existing one has only its two
// versions replaced.
void NimbaraNoteExchange(TNimbaraConnections& connections, const TNimbaraDataItem& item,
    const TNimbaraExchange& exchange, const TGuoidString& databaseId)
{
    TNimbaraConnection* c = ConnectionOf(connections, item);
    TNimbaraConnection& noted
        = c ? *c : connections.emplace_back(TNimbaraConnection { 0, item.ID, 0, databaseId, 0, 0 });
    noted.DataItems_Version = exchange.CloudVersion;
    noted.Local_DataItem_Version = exchange.LocalVersion;
}

// Catches up on downloads that were stored but never confirmed. Say cloud 5 was stored as local 12
// while the connection still says 4 and 11: synchronising would see changes on both sides and
// leave the item alone. Once 5 and 12 are noted, the item counts as unchanged.
void TNimbaraOnline::ReportRecordedExchanges(
    const TNimbaraDataItems& items, TNimbaraConnections& connections)
{
    if (!FSheets)
        return;
    for (const TNimbaraDataItem& item : items) {
        if (Cancelled())
            return;
        const std::optional<TNimbaraExchange> recorded = FSheets->RecordedExchange(item.GUID);
        if (!recorded)
            continue;
        if (!NimbaraConnectionsHoldExchange(connections, item, *recorded)) {
            TNimbaraDataItem exchange(item.Name, item.GUID);
            exchange.Version = recorded->CloudVersion;
            // When refused, the record is kept for the next run and the old connection stays in
            // the list for this one.
            if (!UpdateConnection(recorded->LocalVersion, exchange))
                continue;
            NimbaraNoteExchange(connections, item, *recorded, FDatabaseId);
        }
        // Reached when the service already held the exchange or has just accepted it, so the
        // record is no longer needed.
        FSheets->ForgetExchange(item.GUID);
    }
}

// Adds one to done for each step that returns true and shows the index before the step starts.
// Three steps with one failure show positions 0, 1, 2 and finally 3, and add 2. The final position
// is shown after a stop as well.
void TNimbaraOnline::Loop(
    int& done, std::size_t count, const std::function<bool(std::size_t)>& step)
{
    for (std::size_t i = 0; i < count; ++i) {
        // A stopped job passes over the rest.
        if (Cancelled())
            continue;
        Position(int(i));
        if (step(i))
            ++done;
    }
    Position(int(count));
}

int TNimbaraOnline::DoDeleteOnline(const std::vector<TNimbaraLocalSheet>& selected)
{
    return Guarded([&](int& count) {
        if (!Begin(selected.size()))
            return;
        const std::optional<TNimbaraDataItems> items = GetDataItems();
        if (!items)
            return;
        Loop(count, selected.size(), [&](std::size_t i) {
            // The service deletes by its own item data, so the local ID is first looked up in the
            // online list. A selected sheet that is not online is passed over and not counted.
            const TNimbaraDataItem* item = items->GetByGuid(selected[i].ID);
            return item && RemoveDataItem(*item);
        });
    });
}

int TNimbaraOnline::DoDownloadAll()
{
    return Guarded([&](int& count) {
        TNimbaraDataItems items;
        TNimbaraConnections connections;
        if (!BeginWithData(items, connections))
            return;
        // Begin set the maximum to the number of local sheets, but the loop runs over the online
        // items, so it is set anew.
        ProgressMax(int(items.size()), _("Downloading"));
        Loop(count, items.size(), [&](std::size_t i) {
            const TNimbaraDataItem& item = items[i];
            if (!IsOxZip(item))
                return false;
            const TNimbaraConnection* c = connections.GetByDataitems_Id(item.ID);
            const TNimbaraLocalSheet* local = FindLocalSheet(item.GUID);
            // The cloud copy wins whenever either side changed since the last exchange.
            const bool download = !c || !local || local->Version != c->Local_DataItem_Version
                || item.Version != c->DataItems_Version;
            // With a connection of local 7 and cloud 4, a sheet at 7 and an item at 4 are skipped;
            // a sheet at 8 or an item at 5 is downloaded.
            return download && DownloadItem(item, true);
        });
    });
}

int TNimbaraOnline::DoDownloadOnline(const std::vector<TNimbaraLocalSheet>& selected)
{
    return Guarded([&](int& count) {
        LoadLocalSheets();
        if (!Begin(selected.size()))
            return;
        const std::optional<TNimbaraDataItems> items = GetDataItems();
        if (!items)
            return;
        Loop(count, selected.size(), [&](std::size_t i) {
            const TNimbaraDataItem* item = items->GetByGuid(selected[i].ID);
            // Versions are not compared here: the user chose these sheets, so they are fetched
            // even when nothing has changed.
            return item && IsOxZip(*item) && DownloadItem(*item, true);
        });
    });
}

int TNimbaraOnline::DoSyncNewAndNewer()
{
    return Guarded([&](int& count) {
        TNimbaraDataItems items;
        TNimbaraConnections connections;
        if (!BeginWithData(items, connections))
            return;
        // The ending of the access key decides whether this job may upload. With another key it
        // only downloads, and local changes stay where they are.
        const bool mayUpload = FAccessKey.endsWith(QLatin1String("_private"), Qt::CaseInsensitive);
        ProgressMax(int(items.size()), _("Synchronizing"));
        Loop(count, items.size(), [&](std::size_t i) {
            const TNimbaraDataItem& item = items[i];
            if (!IsOxZip(item))
                return false;
            const TNimbaraConnection* c = connections.GetByDataitems_Id(item.ID);
            const TNimbaraLocalSheet* local = FindLocalSheet(item.GUID);
            // Downloads what was never exchanged, what is missing here, and what changed only
            // online: with a connection of local 7 and cloud 4, a sheet still at 7 and an item at
            // 5.
            if (!c || !local
                || (local->Version == c->Local_DataItem_Version
                    && c->DataItems_Version < item.Version))
                return DownloadItem(item, false);
            // The opposite case: the item is still at 4 and the sheet has moved on to 8. With 8
            // and 5, or with nothing changed, neither branch applies. As the loop runs over online
            // items, a sheet that exists only locally is not uploaded by this job.
            if (mayUpload && item.Version == c->DataItems_Version
                && c->Local_DataItem_Version < local->Version)
                return UploadSheet(*local, item);
            // Changed on both sides: left for the user to decide.
            return false;
        });
    });
}

int TNimbaraOnline::DoUploadAndOverwrite(const std::vector<TNimbaraLocalSheet>& selected)
{
    return Guarded([&](int& count) {
        LoadLocalSheets();
        if (!Begin(selected.size()))
            return;
        const std::optional<TNimbaraDataItems> items = GetDataItems();
        if (!items)
            return;
        Loop(count, selected.size(), [&](std::size_t i) {
            const TNimbaraLocalSheet& sheet = selected[i];
            // Starts as a new item under the sheet's own ID. If that ID is already online, the
            // service's item number and version are taken over below, so the upload refers to the
            // existing entry. Versions are not compared, which is what makes this job overwrite.
            TNimbaraDataItem item(sheet.Title, sheet.ID);
            item.Users_ID = GetUserId();
            if (const TNimbaraDataItem* online = items->GetByGuid(sheet.ID)) {
                item.ID = online->ID;
                item.Version = online->Version;
            }
            return UploadSheet(sheet, item);
        });
    });
}

// ---- packages -------------------------------------------------------------------------------

QByteArray TNimbaraOnline::CreateOxZip(TSheetBase& sheet)
{
    TSemioExportImport package;
    package.Add(sheet);
    // An empty result tells the caller that the sheet was not taken into the package and there is
    // nothing to send.
    if (package.GetSheetCount() == 0)
        return QByteArray();
    return package.SaveToBytes(false);
}

// Reads the one sheet of a package and gives it the identity it will have locally. Null means the
// package is not usable here: another file type, an unreadable content, not exactly one sheet, or
// a sheet that cannot be copied.
std::unique_ptr<TSheetBase> TNimbaraOnline::LoadSheetFromOxZip(const QString& packageFile,
    const TSheetBase* localSheet, const TGuoidString& owner,
    const TSemioExportImport::TNameForUntitled& nameForUntitled)
{
    if (!TSemioExportImport::IsFileExportImportFile(packageFile))
        return nullptr;
    TSemioExportImport package;
    try {
        package.Load(packageFile, false, nameForUntitled);
    } catch (const ESheetPackageError& e) {
        // Semio pages travel once their class is registered; until then they stay online.
        qInfo().noquote() << "Cloud service: a package was skipped:" << e.Message();
        return nullptr;
    }
    if (package.GetSheetCount() != 1)
        return nullptr;
    package.ImportPictures(packageFile);
    TSheetBase& entry = package.GetSheet(0);
    // The entry belongs to the package, which ends with this method, so the caller gets a copy of
    // its own.
    std::unique_ptr<TSheetBase> sheet = CopyOfPackageEntry(entry);
    if (!sheet)
        return nullptr;
    if (auto* semioSheet = dynamic_cast<TSemioSheet*>(sheet.get()))
        KeepPhotoPictures(*semioSheet);
    if (localSheet) {
        // An existing sheet keeps its owner, ID and version, so the downloaded content takes the
        // place of that sheet instead of appearing beside it.
        sheet->SetUSERID(localSheet->USERID());
        sheet->SetID(localSheet->ID());
        sheet->SetVersion(localSheet->Version());
    } else {
        sheet->SetUSERID(owner);
        // A sheet new to this place keeps the ID from the package and gets the given owner.
        sheet->SetID(entry.ID());
        sheet->SetVersion(DBVersionNew);
    }
    sheet->SetWindowsLoginUser(QString());
    return sheet;
}
