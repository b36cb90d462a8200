/*
 * Talks to the sharing service: each command is a multipart form post to one address, told apart
 * by its "command" field. Public methods build the fields, Request sends them and returns the
 * answer as text, and CheckResult or ParseResult turns that text into success or an EOXWError.
 * Search and GetTags go on to read records out of the JSON. The configuration is process-wide
 * behind a lock, and each client works with the copy it took when it was made.
 */
#include "source/online/sharing/UOXWClasses.h"

#include "platform/i18n/Gettext.h"
#include "platform/net/HttpClient.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/UTempActions.h"
#include "source/online/UUtilsInternet.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

// What a request gives after its last read time-out.
QString TimeOutText()
{
    return _("It was not possible to get the information from the website. Please try again "
             "later.");
}

// A plain object: the records are put back in the order of their numbers below, and a plain
// object reads many members in N log N where an ordered one takes N squared.
using json = nlohmann::json;

// Guards gConfig, which is copied as a whole on both writing and reading, so no caller sees it
// half changed.
std::mutex gConfigLock;
TOXWConfig gConfig;

// An identifier or version text in the form's values: made URL-safe, then URL-encoded.
QString SafeValue(const QString& text)
{
    return UrlEncodeAnsi(Base64ToUrlSafe(text));
}

// The empty file name is what makes Request send this as a text part.
TOXWField Text(const QString& text)
{
    return { text, QString(), QByteArray() };
}

// Reads the whole file into memory. The callers do this while building their fields, so an
// unreadable file throws before anything is sent.
TOXWField FilePart(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(Delphi::Format(_("Could not read the file %s"), { fileName }));
    return { QString(), QFileInfo(fileName).fileName(), file.readAll() };
}

// A number of an answer: a JSON number or a text holding a whole number.
std::optional<qint64> Number(const json& value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // too. The bounds stay inside the 64-bit range, which makes the conversion below defined;
        // it drops a fraction, so 12.7 gives 12.
        if (!(d >= -9.0e18 && d <= 9.0e18))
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

// A missing member and an unreadable one both give 0, so callers cannot tell them from a real 0.
qint64 NumberOf(const json& object, const char* name)
{
    const auto it = object.find(name);
    if (it == object.end())
        return 0;
    return Number(*it).value_or(0);
}

// Values outside the int range are pulled to its edge: 3000000000 becomes 2147483647.
int IntOf(const json& object, const char* name)
{
    return int(std::clamp<qint64>(
        NumberOf(object, name), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString RawText(const json& object, const char* name)
{
    const auto it = object.find(name);
    if (it == object.end() || it->is_null())
        return QString();
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    // A number is given back as its JSON text, so an identifier or code sent without quotes is
    // still read.
    if (it->is_number())
        return QString::fromStdString(it->dump());
    return QString();
}

// Texts of the service come HTML-escaped and with backslash escapes.
QString DecodedText(const json& object, const char* name)
{
    // Entities go first, so a backslash that came as an entity is there when the backslash escapes
    // are resolved.
    return UnescapeBackslashes(DecodeHtmlEntities(RawText(object, name)));
}

// An identifier of an answer: its first 22 characters, the URL-safe ones turned back.
TGuoidString IdOf(const json& object, const char* name)
{
    return TGuoidFactory::Normalize(
        TGuoidFactory::StringToGuoidString(QStringView(RawText(object, name))));
}

json ParseResult(const QString& answer)
{
    // The last argument turns off exceptions: bad JSON comes back as a discarded value and is
    // handled below with the other wrong answers.
    json parsed = json::parse(answer.toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        if (answer.isEmpty())
            throw EOXWError(_("The sharing service gave no answer."));
        // Request returns the time-out text in place of an answer, so it is recognised here by
        // comparison and shown as it is, not logged as a wrong answer.
        if (answer == TimeOutText())
            throw EOXWError(answer);
        // A page of a proxy or an error page can be long: the user gets a short message, the
        // log the start of what came.
        qWarning().noquote() << "Sharing service: not an answer:" << answer.left(500);
        throw EOXWError(_("The service answered with something that is not its answer."));
    }
    const auto result = parsed.find("result");
    const QString text = result != parsed.end() && result->is_string()
        ? QString::fromStdString(result->get<std::string>())
        : _("The sharing service gave no result.");
    // Throws unless the text is exactly "OK", so the callers get a parsed object only for a
    // successful answer.
    TOrdanixComOnline::CheckResult(text);
    return parsed;
}

// The members that describe one record: objects with an "id_" above 0, in the order of their
// member names' numbers (as the service lists them), at most MaxOXWRecords of them.
template <class F> void ForEachRecord(const json& answer, F f)
{
    // The pointers go into the parsed answer, which the caller keeps alive until the last call of
    // f.
    std::vector<std::pair<qint64, const json*>> records;
    // A plain JSON object is walked in the text order of its names, where "10" comes before "2";
    // hence the sort by number below. Members that are not objects, such as "result" and
    // "totalcount", are skipped here.
    for (const auto& [name, value] : answer.items()) {
        if (!value.is_object() || NumberOf(value, "id_") <= 0)
            continue;
        bool ok = false;
        const qint64 n = QString::fromStdString(name).toLongLong(&ok);
        // A name that is not a number goes to the end. The stable sort keeps several of those in
        // the order they were met.
        records.emplace_back(ok ? n : std::numeric_limits<qint64>::max(), &value);
    }
    std::stable_sort(records.begin(), records.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    // Cut after sorting, so the records with the lowest numbers are the ones that stay.
    if (records.size() > std::size_t(TOrdanixComOnline::MaxOXWRecords))
        records.resize(std::size_t(TOrdanixComOnline::MaxOXWRecords));
    for (const auto& record : records)
        f(*record.second);
}

TOXWTransferRunner& TransferRunner()
{
    // A local static is made on first use, so a runner can be set regardless of the order in which
    // other globals are initialised.
    static TOXWTransferRunner runner;
    return runner;
}

} // namespace

void SetOXWTransferRunner(TOXWTransferRunner runner)
{
    TransferRunner() = std::move(runner);
}

void SetOXWConfig(const TOXWConfig& config)
{
    std::lock_guard lock(gConfigLock);
    // Clients that already exist keep their own copy; the new values reach those made later, and
    // the static CreateURL, which asks for the configuration on each call.
    gConfig = config;
}

TOXWConfig OXWConfig()
{
    std::lock_guard lock(gConfigLock);
    return gConfig;
}

TOrdanixComOnline::TOrdanixComOnline(const TGuoidString& databaseId)
    : FDatabaseId(databaseId)
    , FConfig(OXWConfig())
    , FClient(std::make_unique<ox::net::HttpClient>())
{
    ox::net::TransferOptions& o = FClient->Options();
    o.ConnectTimeoutMs = FConfig.ConnectTimeoutMs;
    o.IdleTimeoutMs = FConfig.ReadTimeoutMs;
    o.CaFile = FConfig.CaFile;
    o.MaxBodySize = MaxOXWAnswerBytes;
    // The signature travels in every request: https only.
    o.CarriesSecret = true;
}

TOrdanixComOnline::~TOrdanixComOnline() = default;

// Sends one command and returns the trimmed answer. A time-out on the last try comes back as a
// text, so that the callers' checks turn it into an EOXWError. A cancel and other network errors
// end in EAbort, the latter after being reported to the user.
QString TOrdanixComOnline::Request(const QString& command, const TOXWFields& fields)
{
    const auto wait = CreateWaitCursor();
    std::vector<ox::net::MultipartPart> parts;
    const auto text = [&parts](const char* name, const QString& value) {
        parts.push_back({ QByteArray(name), value.toUtf8(), QString(), QByteArray() });
    };
    text("databaseid", SafeValue(FDatabaseId.ToString()));
    text("signature", Base64ToUrlSafe(FConfig.Signature));
    text("command", command);
    text("oxversion", SafeValue(FConfig.ProgramVersion));
    for (const auto& [name, field] : fields) {
        // The file name decides the kind of part: without one the text is sent, with one the data.
        if (field.FileName.isEmpty())
            parts.push_back({ name.toUtf8(), field.Text.toUtf8(), QString(),
                QByteArrayLiteral("text/plain; charset=UTF-8") });
        else
            parts.push_back({ name.toUtf8(), field.Data, field.FileName,
                QByteArrayLiteral("application/octet-stream") });
    }
    const QString url = FConfig.BaseUrl + QStringLiteral("/qrcode/dbcode.php");
    // All tries are one transfer: the user waits for them behind one window, and Cancel ends
    // them all.
    QByteArray body;
    // Captures the local variables by reference, and body is read right after the runner returns.
    // A runner must therefore have finished the transfer by then and may not keep it for later.
    const TOXWTransfer transfer = [&](const std::atomic<bool>& cancel) {
        ox::net::TransferOptions& options = FClient->Options();
        options.Cancel = &cancel;
        // The flag belongs to whoever runs the transfer, so the client's pointer to it is cleared
        // on each way out, exceptions included.
        const auto forget = qScopeGuard([&options] { options.Cancel = nullptr; });
        // At least one try is made even if the setting is 0 or negative. With 3, two time-outs are
        // followed by another try and the third is thrown on.
        const int tries = std::max(1, FConfig.Tries);
        for (int attempt = 1;; ++attempt) {
            try {
                body = FClient->PostMultipart(url, parts);
                return;
            } catch (const ox::net::ENetError& e) {
                // The server took too long: again, up to the last try.
                if (e.Kind() != ox::net::ENetError::TKind::Timeout || attempt >= tries)
                    throw;
            }
        }
    };
    try {
        if (const TOXWTransferRunner& runner = TransferRunner()) {
            runner(transfer);
        } else {
            // Without a runner nobody can cancel, but the transfer still needs a flag to watch;
            // this one stays false.
            const std::atomic<bool> never { false };
            transfer(never);
        }
        // Trimmed because CheckResult compares exactly: "OK" followed by a line break must still
        // count as success.
        return Delphi::Trim(QString::fromUtf8(body));
    } catch (const ox::net::ENetCancelled&) {
        throw EAbort();
    } catch (const ox::net::ENetError& e) {
        if (e.Kind() == ox::net::ENetError::TKind::Timeout)
            return TimeOutText();
        // Told once, here: the command ends without a word of its own.
        ReportConnectionProblem(e.Message());
        throw EAbort();
    }
}

// Never returns false: an answer other than "OK" is thrown as the message of an EOXWError. The
// methods that return its result thus give true or throw.
bool TOrdanixComOnline::CheckResult(const QString& answer)
{
    if (answer == QLatin1String("OK"))
        return true;
    throw EOXWError(answer.isEmpty() ? _("The sharing service gave no answer.") : answer);
}

bool TOrdanixComOnline::Upload(const QString& pictureFile, const TGuoidString& sheetId, int pageNr)
{
    const TOXWFields fields {
        { QStringLiteral("upfile"), FilePart(pictureFile) },
        { QStringLiteral("sheetid"), Text(SafeValue(sheetId.ToString())) },
        { QStringLiteral("pagenr"), Text(QString::number(pageNr)) },
    };
    return CheckResult(Request(QStringLiteral("upload"), fields));
}

bool TOrdanixComOnline::UploadOxZip(
    const QString& packageFile, const TGuoidString& sheetId, const TOXWSemiosheet& sheet)
{
    // Identifiers go through SafeValue, while title, description and the other free texts are sent
    // as plain UTF-8. The date is sent as its whole day number, without the time, which is also
    // how ReadSearchAnswer takes it back.
    const TOXWFields fields {
        { QStringLiteral("upfile"), FilePart(packageFile) },
        { QStringLiteral("sheetid"), Text(SafeValue(sheetId.ToString())) },
        { QStringLiteral("title"), Text(sheet.Title) },
        { QStringLiteral("email"), Text(sheet.Email) },
        { QStringLiteral("languagecode"), Text(sheet.LanguageCode) },
        { QStringLiteral("creator"), Text(sheet.Creator) },
        { QStringLiteral("previewimage"), Text(UrlEncodeAnsi(sheet.PreviewImage)) },
        { QStringLiteral("description"), Text(sheet.Description) },
        { QStringLiteral("tagsasstring"), Text(sheet.TagsAsString) },
        { QStringLiteral("privacy"), Text(SemiosheetPrivacyName(sheet.Privacy).toLower()) },
        { QStringLiteral("uploaddate"), Text(QString::number(Delphi::Trunc(sheet.UploadDate))) },
    };
    return CheckResult(Request(QStringLiteral("uploadoxzip"), fields));
}

bool TOrdanixComOnline::RemoveSheet(const TGuoidString& sheetId)
{
    return CheckResult(Request(QStringLiteral("removesheet"),
        { { QStringLiteral("sheetid"), Text(SafeValue(sheetId.ToString())) } }));
}

bool TOrdanixComOnline::RemoveDatabaseId()
{
    // Needs no fields of its own, because Request sends the database id with each command.
    return CheckResult(Request(QStringLiteral("removedatabaseid")));
}

bool TOrdanixComOnline::ChangePrivacy(const TGuoidString& sheetId, TOXWSemiosheetPrivacy privacy)
{
    return CheckResult(Request(QStringLiteral("changeprivacy"),
        { { QStringLiteral("sheetid"), Text(SafeValue(sheetId.ToString())) },
            { QStringLiteral("privacy"), Text(SemiosheetPrivacyName(privacy).toLower()) } }));
}

bool TOrdanixComOnline::Search(
    const TOXWSearchInfo& info, TOXWSemiosheetList& list, int& totalCount)
{
    // Emptied before the request, so the caller holds no results of an earlier search when this
    // one throws.
    list.clear();
    totalCount = 0;
    // Info may come without a tag list, which counts as no tags. When all tags are required, the
    // number is sent as "tagsneeded": three tags give "3". Otherwise that field is empty.
    const int tagCount = info.Tags ? info.Tags->GetCount() : 0;
    TOXWFields fields {
        { QStringLiteral("limit"), Text(QString::number(info.Limit)) },
        { QStringLiteral("searchdb"), Text(SafeValue(info.DatabaseId.ToString())) },
        { QStringLiteral("searchtext"), Text(info.SearchText) },
        { QStringLiteral("searchorder"), Text(SearchOrderName(info.SearchOrder).toLower()) },
        { QStringLiteral("languagecode"), Text(info.LanguageCode) },
        { QStringLiteral("tagsneeded"),
            Text(info.AllTagsRequired ? QString::number(tagCount) : QString()) },
        { QStringLiteral("searchtextand"),
            Text(info.AllWordsRequired ? QStringLiteral("1") : QString()) },
        { QStringLiteral("tags"), Text(info.Tags ? info.Tags->ToString(u',') : QString()) },
    };
    // The two switches that widen the search are sent only in a developer build; elsewhere the
    // settings in info have no effect.
    if (OXWDeveloperBuild() && info.IgnorePrivacy)
        fields[QStringLiteral("ignoreprivacy")] = Text(QStringLiteral("yes"));
    if (OXWDeveloperBuild() && info.IgnoreStatus)
        fields[QStringLiteral("ignorestatus")] = Text(QStringLiteral("yes"));
    ReadSearchAnswer(Request(QStringLiteral("search"), fields), info.SearchOrder, list, totalCount);
    return true;
}

bool TOrdanixComOnline::GetTags(const QString& languageCode, TOXWTags& tags)
{
    tags.clear();
    ReadTagsAnswer(Request(QStringLiteral("gettags"),
                       { { QStringLiteral("languagecode"), Text(languageCode) } }),
        tags);
    return true;
}

// Reads into a list of its own and hands it over at the end, so an answer that is refused halfway
// leaves the caller's list empty. Works on the text alone, without a client or a connection.
void TOrdanixComOnline::ReadSearchAnswer(
    const QString& answer, TOXWSearchOrder order, TOXWSemiosheetList& list, int& totalCount)
{
    list.clear();
    const json parsed = ParseResult(answer);
    TOXWSemiosheetList found;
    ForEachRecord(parsed, [&found](const json& o) {
        auto sheet = std::make_unique<TOXWSemiosheet>();
        sheet->SemiosheetId = IdOf(o, "semiosheetid_");
        sheet->Title = DecodedText(o, "title_");
        sheet->PreviewImage = RawText(o, "previewimage_");
        sheet->Creator = DecodedText(o, "creator_");
        sheet->Email = DecodedText(o, "email_");
        sheet->Description = DecodedText(o, "description_");
        sheet->TagsAsString = DecodedText(o, "tagsasstring_");
        sheet->LanguageCode = RawText(o, "languagecode_");
        sheet->UploadDate = TDateTime(NumberOf(o, "uploaddate_"));
        sheet->Downloads = IntOf(o, "downloads_");
        sheet->DatabaseId = IdOf(o, "databaseid_");
        // A missing or unreadable value reads as 0, which makes the sheet private here and active
        // in the next line.
        sheet->Privacy = NumberOf(o, "privacy_") != 0 ? ppPublic : ppPrivate;
        sheet->Status = NumberOf(o, "status_") != 0 ? psDeleted : psActive;
        found.push_back(std::move(sheet));
    });
    // ForEachRecord gives the records in the order of their member numbers; this puts them into
    // the order that was asked for.
    SortSemiosheets(found, order);
    // The total comes from its own member and can differ from the number of records read. It is 0
    // when missing or not a number.
    const auto total = parsed.find("totalcount");
    totalCount = total == parsed.end() ? 0 : int(Number(*total).value_or(0));
    list = std::move(found);
}

void TOrdanixComOnline::ReadTagsAnswer(const QString& answer, TOXWTags& tags)
{
    // Cleared before parsing, so the list is empty when ParseResult throws.
    tags.clear();
    const json parsed = ParseResult(answer);
    ForEachRecord(parsed, [&tags](const json& o) {
        TOXWTag tag;
        tag.Id = IntOf(o, "id_");
        tag.LanguageCode = RawText(o, "languagecode_");
        tag.Text = DecodedText(o, "text_");
        tag.Count = IntOf(o, "tag_count");
        tags.push_back(std::move(tag));
    });
}

// Builds the address from the current configuration. Page 0 stands for no page and is left out,
// while page 3 adds "&p=3". The ids only need their characters made URL-safe, without the further
// encoding used for form values.
QString TOrdanixComOnline::CreateURL(
    const TGuoidString& databaseId, const TGuoidString& sheetId, int page)
{
    QString url = OXWConfig().BaseUrl + QStringLiteral("/qrcode/qr?db=")
        + Base64ToUrlSafe(databaseId.ToString()) + QStringLiteral("&ox=")
        + Base64ToUrlSafe(sheetId.ToString());
    if (page != 0)
        url += QStringLiteral("&p=") + QString::number(page);
    return url;
}

QString TOrdanixComOnline::CreateURL(const TGuoidString& sheetId, int page) const
{
    // Adds this client's database id; the base address still comes from the current configuration,
    // not from the copy in FConfig.
    return CreateURL(FDatabaseId, sheetId, page);
}
