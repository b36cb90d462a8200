/*
 * Parses and writes preset texts with nlohmann::ordered_json, so members keep their order, and
 * turns wrong input into defaults instead of exceptions.
 */
#include "source/sheets/UPresetJson.h"

#include <cmath>
#include <limits>

namespace {

// A preset list is an object holding an array of objects: three levels.
constexpr int MaxDepth = 8;

} // namespace

std::optional<nlohmann::ordered_json> ParsePresetJson(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const auto keepShallow = [](int depth, nlohmann::ordered_json::parse_event_t,
                                 nlohmann::ordered_json&) { return depth <= MaxDepth; };
    // The last argument turns exceptions off: malformed text yields a discarded value, tested
    // below.
    nlohmann::ordered_json json
        = nlohmann::ordered_json::parse(utf8.begin(), utf8.end(), keepShallow, false);
    if (json.is_discarded())
        return std::nullopt;
    return json;
}

std::int32_t ReadPresetInt(
    const nlohmann::ordered_json& object, const char* key, std::int32_t defaultValue)
{
    const auto it = object.find(key);
    if (it == object.end())
        return defaultValue;
    std::int64_t value = 0;
    // is_number_integer is also true for unsigned numbers, so those are excluded here and get
    // their own range check.
    if (it->is_number_integer() && !it->is_number_unsigned()) {
        value = it->get<std::int64_t>();
    } else if (it->is_number_unsigned()) {
        const auto u = it->get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return defaultValue;
        value = std::int64_t(u);
    } else if (it->is_number_float()) {
        const double d = it->get<double>();
        // 9.2e18 lies just below 2^63, so the conversion to 64 bits cannot overflow.
        if (!std::isfinite(d) || std::abs(d) >= 9.2e18)
            return defaultValue;
        value = std::int64_t(std::trunc(d));
    } else {
        return defaultValue;
    }
    // Keeps the low 32 bits: 4294967295 becomes -1, and 4294967296 becomes 0.
    return std::int32_t(std::uint32_t(std::uint64_t(value)));
}

QString ReadPresetString(
    const nlohmann::ordered_json& object, const char* key, const QString& defaultValue)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return defaultValue;
    const std::string& s = it->get_ref<const std::string&>();
    // A UTF-16 unit takes at most three bytes in UTF-8, so a text of over 4000 bytes cannot fit
    // into 1000 units and is refused before it is converted.
    if (qsizetype(s.size()) > 4 * MaxPresetNameLength)
        return defaultValue;
    QString result = QString::fromStdString(s);
    return result.size() > MaxPresetNameLength ? defaultValue : result;
}

nlohmann::ordered_json ParsePresetItems(const QString& text)
{
    std::optional<nlohmann::ordered_json> list = ParsePresetJson(text);
    if (!list || !list->is_object())
        return nlohmann::ordered_json::array();
    const auto it = list->find("Items");
    if (it == list->end() || !it->is_array())
        return nlohmann::ordered_json::array();
    return std::move(*it);
}

QString PresetJsonText(const nlohmann::ordered_json& json)
{
    // An indent of -1 writes everything on one line; the replace handler substitutes invalid UTF-8
    // where the default handler would throw.
    return QString::fromStdString(
        json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

std::string PresetJsonName(const QString& name)
{
    return name.toStdString();
}
