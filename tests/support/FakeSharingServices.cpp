/*
 * Plays a sheet-sharing site and a statistics host in memory, so that a test can run a client
 * against them and then look at what arrived. A request is read, recorded and delayed by the
 * latency before it is answered. Posted commands then pass the failure set by FailNext() and go to
 * Answer(), which changes or searches FSheets and FTags; GET requests look up the same sheets by
 * database and sheet id. Handlers run on the server's threads while the test calls the public
 * methods, so FDataLock guards the site's data and FStatsLock the host's.
 */
#include "tests/support/FakeSharingServices.h"

#include <nlohmann/json.hpp>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

namespace {

using ojson = nlohmann::ordered_json;

// A searchdb of this value, like an empty one, makes Search() look through the sheets of all
// databases.
const std::string AllDatabases(22, 'A');

// As the service's pages write texts: the characters of HTML markup as entities.
std::string Escape(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Turns %XX into the byte it stands for, so "a%2Bb" gives "a+b". A plus sign stays a plus sign,
// which Base64 text needs, and a % with fewer than two characters after it is copied as it is.
std::string PercentDecode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Drops empty parts: ",a,,b" gives "a" and "b", and an empty text gives no parts, which Search()
// takes as a filter that is not set.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

// The fallback serves for text without a leading number and for a number too large for int.
// Trailing characters are ignored, so "12abc" gives 12.
int ToInt(const std::string& text, int fallback)
{
    try {
        return std::stoi(text);
    } catch (...) {
        return fallback;
    }
}

std::string Num(long n)
{
    return std::to_string(n);
}

} // namespace

// ---- FakeSharingSite ------------------------------------------------------------------------

FakeSharingSite::FakeSharingSite(LocalHttpServer& server, std::string signature)
    : TFakeService(server)
    , FSignature(std::move(signature))
{
    server.Http().Post("/qrcode/dbcode.php",
        [this](const httplib::Request& req, httplib::Response& res,
            const httplib::ContentReader& reader) { Handle(req, res, reader); });
    server.Http().Get("/qrcode/qr",
        [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
}

FakeSharingSite::~FakeSharingSite()
{
    // Must happen here: the members the handlers use are destroyed before the base class
    // destructor runs.
    Shutdown();
}

int FakeSharingSite::AddSheet(TSheet sheet)
{
    std::lock_guard lock(FDataLock);
    if (sheet.Id == 0)
        sheet.Id = FNextSheet;
    // An id given by the caller pushes the counter past it: after a sheet with id 10 the next one
    // gets 11, while a lower id leaves the counter alone.
    FNextSheet = std::max(FNextSheet, sheet.Id + 1);
    CountTags(sheet.LanguageCode, sheet.TagsAsString);
    FSheets.push_back(std::move(sheet));
    return FSheets.back().Id;
}

int FakeSharingSite::AddTag(TTag tag)
{
    std::lock_guard lock(FDataLock);
    if (tag.Id == 0)
        tag.Id = FNextTag;
    FNextTag = std::max(FNextTag, tag.Id + 1);
    FTags.push_back(std::move(tag));
    return FTags.back().Id;
}

std::vector<FakeSharingSite::TSheet> FakeSharingSite::Sheets() const
{
    std::lock_guard lock(FDataLock);
    return FSheets;
}

std::vector<FakeSharingSite::TTag> FakeSharingSite::Tags() const
{
    std::lock_guard lock(FDataLock);
    return FTags;
}

void FakeSharingSite::FailNext(TFailure failure, int count, std::string page)
{
    std::lock_guard lock(FDataLock);
    FFailure = failure;
    FFailCount = count;
    FFailPage = std::move(page);
}

void FakeSharingSite::RefuseSheet(const std::string& sheetId, std::string answer)
{
    std::lock_guard lock(FDataLock);
    FRefused[sheetId] = std::move(answer);
}

std::vector<std::string> FakeSharingSite::Commands() const
{
    std::vector<std::string> commands;
    for (const TFakeRequest& r : Requests())
        if (r.Path == "/qrcode/dbcode.php")
            commands.push_back(r.Part("command"));
    return commands;
}

std::string FakeSharingSite::PreviewPng(int seed)
{
    QImage image(24, 16, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv((seed * 53) % 360, 180, 230));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64().toStdString();
}

// The caller must hold FDataLock and drop the pointer before a sheet is added, since FSheets may
// then move its elements. Both ids must match, and a sheet marked deleted is found too.
FakeSharingSite::TSheet* FakeSharingSite::FindSheet(
    const std::string& databaseId, const std::string& sheetId)
{
    for (TSheet& sheet : FSheets)
        if (sheet.DatabaseId == databaseId && sheet.SheetId == sheetId)
            return &sheet;
    return nullptr;
}

// Expects FDataLock to be held. A tag is the same only when language and text both match exactly;
// a new one starts at 1 with the next free id.
void FakeSharingSite::CountTags(const std::string& language, const std::string& tagsText)
{
    for (const std::string& text : Split(tagsText, ',')) {
        const auto it = std::find_if(FTags.begin(), FTags.end(),
            [&](const TTag& t) { return t.LanguageCode == language && t.Text == text; });
        if (it != FTags.end())
            ++it->Count;
        else
            FTags.push_back({ FNextTag++, language, text, 1 });
    }
}

void FakeSharingSite::Handle(
    const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader)
{
    TFakeRequest request = ReadRequest(req, &reader);
    // Recorded before any delay or failure, so a test also sees requests the client gave up on.
    Record(request);
    Sleep(LatencyMs());
    TFailure failure = TFailure::None;
    std::string page;
    {
        // Each request uses up one failure. The lock is let go before the slow sleep below, so
        // that other requests are not held up.
        std::lock_guard lock(FDataLock);
        if (FFailCount > 0) {
            --FFailCount;
            failure = FFailure;
            page = FFailPage;
        }
    }
    switch (failure) {
    case TFailure::NotJson:
        res.set_content(
            page.empty() ? "<html><body>Internal error</body></html>" : page, "text/html");
        return;
    case TFailure::HttpError:
        res.status = 500;
        res.set_content("Server error", "text/plain");
        return;
    case TFailure::Slow:
        // A slow request is still carried out afterwards, so its changes arrive although the
        // client may have timed out.
        Sleep(FSlowMs);
        break;
    case TFailure::None:
        break;
    }
    res.set_content(Answer(request), "text/plain");
}

std::string FakeSharingSite::Answer(const TFakeRequest& r)
{
    if (r.Part("signature") != FSignature)
        return "Invalid signature";
    const std::string command = r.Part("command");
    const std::string database = r.Part("databaseid");
    // Held until the return, as the sheet pointers below and the helpers need it. The helpers must
    // not lock FDataLock again, because std::mutex is not recursive.
    std::lock_guard lock(FDataLock);
    if (command == "search")
        return Search(r);
    if (command == "gettags")
        return GetTags(r);
    if (command == "removedatabaseid") {
        // Sheets are marked deleted, not erased, so a search with ignorestatus still finds them; a
        // database without sheets gets "OK" as well.
        for (TSheet& sheet : FSheets)
            if (sheet.DatabaseId == database)
                sheet.Status = 1;
        return "OK";
    }
    const std::string sheetId = r.Part("sheetid");
    if (command == "uploadoxzip") {
        // Uploading a known pair of ids overwrites that sheet but keeps its Id, Downloads and
        // Pages. A new one is appended, which keeps FSheets in upload order.
        TSheet* sheet = FindSheet(database, sheetId);
        if (!sheet) {
            FSheets.push_back({});
            sheet = &FSheets.back();
            sheet->Id = FNextSheet++;
            sheet->DatabaseId = database;
            sheet->SheetId = sheetId;
        }
        sheet->Title = r.Part("title");
        sheet->Email = r.Part("email");
        sheet->LanguageCode = r.Part("languagecode");
        sheet->Creator = r.Part("creator");
        sheet->PreviewImage = PercentDecode(r.Part("previewimage"));
        sheet->Description = r.Part("description");
        sheet->TagsAsString = r.Part("tagsasstring");
        sheet->Privacy = r.Part("privacy") == "private" ? 0 : 1;
        sheet->Status = 0;
        sheet->UploadDate = ToInt(r.Part("uploaddate"), 0);
        sheet->Package = r.Part("upfile");
        const std::string language = sheet->LanguageCode;
        const std::string tags = sheet->TagsAsString;
        CountTags(language, tags);
        return "OK";
    }
    TSheet* sheet = FindSheet(database, sheetId);
    if (command == "upload") {
        // Pages can only be added to a sheet that exists, so uploadoxzip or AddSheet() has to come
        // first.
        if (!sheet)
            return "Unknown semiosheet";
        sheet->Pages[ToInt(r.Part("pagenr"), 0)] = r.Part("upfile");
        return "OK";
    }
    if (command == "removesheet" || command == "changeprivacy") {
        if (!sheet)
            return "Semiosheet not found";
        // Looked up after the sheet itself, so an unknown sheet gets "not found" even when a
        // refusal is set for its id.
        if (const auto it = FRefused.find(sheetId); it != FRefused.end())
            return it->second;
        if (command == "removesheet")
            sheet->Status = 1;
        else
            sheet->Privacy = r.Part("privacy") == "private" ? 0 : 1;
        return "OK";
    }
    return "Unknown command";
}

std::string FakeSharingSite::Search(const TFakeRequest& r)
{
    const std::string database = r.Part("databaseid");
    const std::string searchDb = r.Part("searchdb");
    const std::string language = r.Part("languagecode");
    const bool allWords = r.Part("searchtextand") == "1";
    const bool allTags = !r.Part("tagsneeded").empty();
    const bool ignorePrivacy = r.Part("ignoreprivacy") == "yes";
    const bool ignoreStatus = r.Part("ignorestatus") == "yes";
    const std::vector<std::string> words = Split(Lower(r.Part("searchtext")), ' ');
    // Sheets carry tag texts, not tag ids, so the ids asked for are turned into texts through
    // FTags. The -1 for an unreadable id matches none of the ids the site gives out.
    std::set<std::string> tagTexts;
    for (const std::string& id : Split(r.Part("tags"), ','))
        for (const TTag& tag : FTags)
            if (tag.Id == ToInt(id, -1))
                tagTexts.insert(tag.Text);
    // Counts the ids asked for, known or not: with "3,99" and only 3 known, a sheet carrying that
    // tag once scores 1 of 2 and fails when all tags are needed.
    const int wantedTags = int(Split(r.Part("tags"), ',').size());
    const int limit = ToInt(r.Part("limit"), 50);

    ojson answer;
    answer["result"] = "OK";
    // Set now to hold second place in the ordered JSON; the real number is written into the same
    // member at the end.
    answer["totalcount"] = "0";
    int total = 0;
    for (const TSheet& s : FSheets) {
        if (s.Status != 0 && !ignoreStatus)
            continue;
        if (s.Privacy == 0 && s.DatabaseId != database && !ignorePrivacy)
            continue;
        if (searchDb != AllDatabases && !searchDb.empty() && s.DatabaseId != searchDb)
            continue;
        if (!language.empty() && s.LanguageCode != language)
            continue;
        // The spaces keep a word from matching across two fields. Words match inside longer ones
        // too: "art" hits "Party".
        const std::string haystack = Lower(s.Title + ' ' + s.Description + ' ' + s.TagsAsString);
        int wordHits = 0;
        for (const std::string& w : words)
            wordHits += haystack.find(w) != std::string::npos ? 1 : 0;
        if (!words.empty() && (allWords ? wordHits < int(words.size()) : wordHits == 0))
            continue;
        int tagHits = 0;
        for (const std::string& t : Split(s.TagsAsString, ','))
            tagHits += tagTexts.count(t) ? 1 : 0;
        if (wantedTags > 0 && (allTags ? tagHits < wantedTags : tagHits == 0))
            continue;
        // Counting goes on past the limit while records stop: 5 matches with limit 2 give two
        // records and a totalcount of 5.
        if (++total > limit)
            continue;
        answer["semiosheet_" + Num(s.Id)] = {
            { "id_", Num(s.Id) },
            { "semiosheetid_", s.SheetId },
            { "title_", Escape(s.Title) },
            { "previewimage_", s.PreviewImage },
            { "creator_", Escape(s.Creator) },
            { "email_", Escape(s.Email) },
            { "description_", Escape(s.Description) },
            { "tagsasstring_", Escape(s.TagsAsString) },
            { "languagecode_", s.LanguageCode },
            { "uploaddate_", Num(s.UploadDate) },
            { "downloads_", Num(s.Downloads) },
            { "databaseid_", s.DatabaseId },
            { "privacy_", Num(s.Privacy) },
            { "status_", Num(s.Status) },
        };
    }
    answer["totalcount"] = Num(total);
    return answer.dump();
}

std::string FakeSharingSite::GetTags(const TFakeRequest& r)
{
    const std::string language = r.Part("languagecode");
    ojson answer;
    answer["result"] = "OK";
    for (const TTag& tag : FTags)
        if (tag.LanguageCode == language)
            answer["tag_" + Num(tag.Id)]
                = { { "id_", Num(tag.Id) }, { "languagecode_", tag.LanguageCode },
                      { "text_", Escape(tag.Text) }, { "tag_count", Num(tag.Count) } };
    return answer.dump();
}

void FakeSharingSite::Serve(const httplib::Request& req, httplib::Response& res)
{
    TFakeRequest request = ReadRequest(req, nullptr);
    Record(request);
    Sleep(LatencyMs());
    const std::string page = req.has_param("p") ? req.get_param_value("p") : "0";
    std::lock_guard lock(FDataLock);
    TSheet* sheet = FindSheet(req.get_param_value("db"), req.get_param_value("ox"));
    if (!sheet || sheet->Status != 0) {
        res.status = 404;
        res.set_content("Not found", "text/plain");
        return;
    }
    const int p = ToInt(page, 0);
    if (p == -1) {
        // Search() reports this count as downloads_, so fetching the package shows up there.
        ++sheet->Downloads;
        res.set_content(sheet->Package, "application/octet-stream");
    } else if (p == 0) {
        res.set_content(
            "<html><body><h1>" + Escape(sheet->Title) + "</h1></body></html>", "text/html");
    } else if (const auto it = sheet->Pages.find(p); it != sheet->Pages.end()) {
        res.set_content(it->second, "image/png");
    } else {
        res.status = 404;
        res.set_content("Not found", "text/plain");
    }
}

// ---- FakeStatisticsHost ---------------------------------------------------------------------

FakeStatisticsHost::FakeStatisticsHost(LocalHttpServer& server)
    : TFakeService(server)
{
    server.Http().Post("/stats/stats.php",
        [this](const httplib::Request& req, httplib::Response& res,
            const httplib::ContentReader& reader) {
            TFakeRequest request = ReadRequest(req, &reader);
            Record(request);
            Sleep(LatencyMs());
            std::lock_guard lock(FStatsLock);
            // An upfile sent as a plain field has no file name and is turned away like a missing
            // one, whatever SetAnswer() has set.
            const auto name = request.FileNames.find("upfile");
            if (name == request.FileNames.end()) {
                res.set_content("No file", "text/plain");
                return;
            }
            // Kept whatever the answer is, so a test with another answer than "OK" still finds the
            // zip.
            FZips.emplace_back(name->second, request.Part("upfile"));
            res.set_content(FAnswer.empty() ? "OK" : FAnswer, "text/plain");
        });
}

FakeStatisticsHost::~FakeStatisticsHost()
{
    Shutdown();
}

void FakeStatisticsHost::SetAnswer(std::string answer)
{
    std::lock_guard lock(FStatsLock);
    FAnswer = std::move(answer);
}

std::vector<std::pair<std::string, std::string>> FakeStatisticsHost::Zips() const
{
    std::lock_guard lock(FStatsLock);
    return FZips;
}
