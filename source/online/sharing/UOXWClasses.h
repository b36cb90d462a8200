#pragma once

// The client of the sheet-sharing service: one command per request, sent as a multipart form
// to "/qrcode/dbcode.php" of the sharing site, answered with "OK" or with JSON whose members
// are named by the server (one member per sheet or tag). The same site serves the links of a
// shared sheet ("/qrcode/qr": slideshow, page pictures and the package file).
//
// Requests: the form starts with "databaseid", "signature", "command" and "oxversion", then
// the command's own fields in ascending order of name. At most OXWConfig().Tries tries, again
// only after a read time-out; a connection problem is told once through the program's
// internet error reporter (ReportConnectionProblem), and the command then raises EAbort, which
// callers pass over in silence: the user sees one message. The signature travels in every request:
// https only. The transfer, with all its tries, runs once through the transfer runner
// (SetOXWTransferRunner); without one it blocks the calling thread behind the wait cursor.

#include "platform/base/UException.h"
#include "source/online/sharing/UOXWTypes.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

namespace ox::net {
class HttpClient;
}

// Where the sharing site is and what it shares with the program. Set once at start-up.
struct TOXWConfig
{
    QString BaseUrl = QStringLiteral("https://share.ordanix.org");
    // 32 upper-case hex digits, shared with the service.
    QString Signature = QStringLiteral("A41C07E95D2B4F6380E7C5B19D3F2A64");
    QString ProgramVersion;
    QString CaFile; // an extra trusted certificate file
    int ConnectTimeoutMs = 6000;
    int ReadTimeoutMs = 10000;
    int Tries = 4;
};
void SetOXWConfig(const TOXWConfig& config);
[[nodiscard]] TOXWConfig OXWConfig();

// How the transfer of a request runs: in place unless a runner is set. The program runs it off
// the window thread behind a window with Cancel; the transfer stops soon after the flag is
// set, and the request then raises EAbort. Set once at start-up.
using TOXWTransfer = std::function<void(const std::atomic<bool>& cancel)>;
using TOXWTransferRunner = std::function<void(const TOXWTransfer& transfer)>;
void SetOXWTransferRunner(TOXWTransferRunner runner);

// Whether this build may act for other databases (developer tools: delete, privacy and
// re-upload of another database's sheets, searching private and deleted sheets). Off unless
// the program was built with ORDANIX_SHARING_DEVELOPER_TOOLS.
[[nodiscard]] constexpr bool OXWDeveloperBuild()
{
#ifdef ORDANIX_SHARING_DEVELOPER_TOOLS
    return true;
#else
    return false;
#endif
}

// A refusal of the service or an answer it should not give; the message is the answer.
class EOXWError : public Exception
{
public:
    using Exception::Exception;
};

// One part of a command's form: a text field, or a file (FileName set).
struct TOXWField
{
    QString Text;
    QString FileName;
    QByteArray Data;
};
// Field name to part; sent in ascending order of name.
using TOXWFields = std::map<QString, TOXWField>;

class TOrdanixComOnline
{
public:
    // The largest answer taken (a search asks for 50 sheets with their preview pictures) and
    // the most records read from one answer; more is cut off.
    static constexpr qint64 MaxOXWAnswerBytes = qint64(8) << 20;
    static constexpr int MaxOXWRecords = 1000;

    explicit TOrdanixComOnline(const TGuoidString& databaseId);
    ~TOrdanixComOnline();
    TOrdanixComOnline(const TOrdanixComOnline&) = delete;
    TOrdanixComOnline& operator=(const TOrdanixComOnline&) = delete;

    [[nodiscard]] const TGuoidString& DatabaseId() const { return FDatabaseId; }

    // The trimmed answer; empty after a connection problem; the time-out text after the last
    // read time-out.
    [[nodiscard]] QString Request(const QString& command, const TOXWFields& fields = {});
    // True when the answer is exactly "OK"; raises EOXWError with the answer otherwise (an
    // empty answer gets a text of its own).
    static bool CheckResult(const QString& answer);

    // One page picture of a shared sheet (pages counted from 1).
    bool Upload(const QString& pictureFile, const TGuoidString& sheetId, int pageNr);
    // The package and the sheet's description fields.
    bool UploadOxZip(
        const QString& packageFile, const TGuoidString& sheetId, const TOXWSemiosheet& sheet);
    bool RemoveSheet(const TGuoidString& sheetId);
    // Removes every sheet shared from this database.
    bool RemoveDatabaseId();
    bool ChangePrivacy(const TGuoidString& sheetId, TOXWSemiosheetPrivacy privacy);
    // The sheets found, sorted in the search's order, and the server's count of all matches.
    bool Search(const TOXWSearchInfo& info, TOXWSemiosheetList& list, int& totalCount);
    bool GetTags(const QString& languageCode, TOXWTags& tags);

    // The web link of a shared sheet: page 0 the slideshow, -1 the package file, from 1 the
    // page pictures.
    [[nodiscard]] static QString CreateURL(
        const TGuoidString& databaseId, const TGuoidString& sheetId, int page);
    [[nodiscard]] QString CreateURL(const TGuoidString& sheetId, int page) const;

    // The readers of the two JSON answers (exposed for tests): EOXWError when the answer is
    // not JSON or its "result" is not "OK".
    static void ReadSearchAnswer(
        const QString& answer, TOXWSearchOrder order, TOXWSemiosheetList& list, int& totalCount);
    static void ReadTagsAnswer(const QString& answer, TOXWTags& tags);

private:
    TGuoidString FDatabaseId;
    TOXWConfig FConfig;
    std::unique_ptr<ox::net::HttpClient> FClient;
};
