/*
 * Builds the search address and turns the JSON answer into clip arts. ParseResult checks the outer
 * object, then info and payload, then each hit before reading from it; an absent text becomes
 * empty and an absent count 0. It appends to FCliparts, so ClearResults has to run first, as
 * GetPage does.
 */
#include "source/online/UOpenClipart.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

using json = nlohmann::json;

QString Text(const json& object, const char* name)
{
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        return QString();
    return QString::fromStdString(it->get<std::string>());
}

int Number(const json& object, const char* name)
{
    // Takes 12 as well as "12". The number 5000000000 is capped at 1 << 30, while the same digits
    // as text do not fit an int and give 0.
    const auto it = object.find(name);
    if (it == object.end())
        return 0;
    if (it->is_number_integer())
        return int(std::clamp<qint64>(it->get<qint64>(), 0, 1 << 30));
    if (it->is_string())
        return std::clamp(QString::fromStdString(it->get<std::string>()).toInt(), 0, 1 << 30);
    return 0;
}

} // namespace

QString TOpenClipartRequest::GetURL(const QString& encodedQuery, int amount, int page)
{
    const QString pagePart = page > 0 ? QStringLiteral("&page=%1").arg(page) : QString();
    return InternetServices().ClipartBaseUrl
        + QStringLiteral("/search/json/?query=%1&amount=%2%3&sort=favorites")
              .arg(encodedQuery)
              .arg(amount)
              .arg(pagePart);
}

void TOpenClipartRequest::ClearResults()
{
    // GetPage reaches this override before the download, so after a failed request the counts are
    // 0 and not those of the last search.
    TClipartRequest::ClearResults();
    FInfoResults = 0;
    FInfoPages = 0;
    FInfoCurrentPage = 0;
}

void TOpenClipartRequest::ParseResult(const QString& answer)
{
    // The last argument turns exceptions off: broken JSON gives a discarded value, tested next.
    const json parsed = json::parse(answer.toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || Text(parsed, "msg") != u"success")
        return;
    const auto info = parsed.find("info");
    const auto payload = parsed.find("payload");
    if (info == parsed.end() || !info->is_object() || payload == parsed.end()
        || !payload->is_array())
        return;
    FInfoResults = Number(*info, "results");
    // Capped first, since it bounds the current page: 1200 pages with current page 1100 give 999
    // and 999.
    FInfoPages = std::min(Number(*info, "pages"), MaxPages);
    FInfoCurrentPage = std::min(Number(*info, "current_page"), FInfoPages);
    for (const json& hit : *payload) {
        // Counts accepted hits, so dropped ones do not use up the limit.
        if (int(FCliparts.size()) >= MaxHitsPerPage)
            break;
        if (!hit.is_object())
            continue;
        const auto id = hit.find("id");
        const auto svg = hit.find("svg");
        if (id == hit.end() || svg == hit.end() || !svg->is_object())
            continue;
        auto clipart = std::make_unique<TClipart>();
        if (id->is_number_integer())
            clipart->Id = int(id->get<qint64>());
        else if (id->is_string())
            clipart->Id = QString::fromStdString(id->get<std::string>()).toInt();
        else
            continue;
        clipart->Title = Text(hit, "title");
        clipart->Description = Text(hit, "description");
        clipart->URLThumb = Text(*svg, "png_thumb");
        clipart->URLFull = Text(*svg, "png_full_lossy");
        FCliparts.push_back(std::move(clipart));
    }
}
