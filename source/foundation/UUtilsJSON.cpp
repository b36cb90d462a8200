/*
 * Finds members of a JSON object by name and converts them to Qt and plain C++ types, and stores
 * string lists as arrays. The readers share one lookup, which checks the object and returns a null
 * pointer for an absent member; each reader then decides what absence means. The object and array
 * readers return pointers into the document, so these are valid only as long as the document lives
 * unchanged. A JSON null counts as a present member of another kind, not as an absent one.
 */
#include "source/foundation/UUtilsJSON.h"

#include "platform/base/UAssert.h"
#include "platform/base/UException.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

using nlohmann::ordered_json;

namespace {

// Marked noreturn so that callers can end a branch with it without returning a value.
[[noreturn]] void ThrowInvalidCast(std::string_view name, const char* expected)
{
    throw EConvertError(QStringLiteral("JSON member \"%1\" is not %2")
                            .arg(QString::fromUtf8(name.data(), qsizetype(name.size())),
                                QString::fromLatin1(expected)));
}

// The member called name, or nullptr. Checks the object first.
const ordered_json* Member(const ordered_json* json, std::string_view name)
{
    OX_ASSERT(
        json != nullptr, throw EArgumentException(QStringLiteral("json parameter not assigned")));
    if (!json->is_object())
        throw EConvertError(QStringLiteral("JSON value is not an object"));
    const auto it = json->find(name);
    return it == json->end() ? nullptr : &*it;
}

// Numbers are given as JSON writes them, so 5 gives "5" and 1.0 gives "1.0". The name serves the
// error message alone.
QString TextOf(const ordered_json& value, std::string_view name)
{
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string&>());
    if (value.is_number())
        return QString::fromStdString(value.dump());
    ThrowInvalidCast(name, "a string");
}

} // namespace

const ordered_json* GetJSONObject(const ordered_json* json, std::string_view name)
{
    const ordered_json* member = Member(json, name);
    if (member != nullptr && !member->is_object())
        ThrowInvalidCast(name, "an object");
    return member;
}

const ordered_json* GetJSONArray(const ordered_json* json, std::string_view name)
{
    const ordered_json* member = Member(json, name);
    if (member != nullptr && !member->is_array())
        ThrowInvalidCast(name, "an array");
    return member;
}

QString GetJSONString(const ordered_json* json, std::string_view name, const QString& defaultValue)
{
    const ordered_json* member = Member(json, name);
    return member == nullptr ? defaultValue : TextOf(*member, name);
}

// Integers are accepted too; those beyond 2^53 may be rounded, as a double cannot hold them all.
double GetJSONFloat(const ordered_json* json, std::string_view name, double defaultValue)
{
    const ordered_json* member = Member(json, name);
    if (member == nullptr)
        return defaultValue;
    if (!member->is_number())
        ThrowInvalidCast(name, "a number");
    return member->get<double>();
}

std::int32_t GetJSONInteger(
    const ordered_json* json, std::string_view name, std::int32_t defaultValue)
{
    const ordered_json* member = Member(json, name);
    if (member == nullptr)
        return defaultValue;
    std::uint64_t bits = 0;
    // Tested first because is_number_integer is also true for unsigned numbers, and values from
    // 2^63 up do not fit the signed read.
    if (member->is_number_unsigned()) {
        bits = member->get<std::uint64_t>();
    } else if (member->is_number_integer()) {
        bits = std::uint64_t(member->get<std::int64_t>());
    } else if (member->is_number_float()) {
        // -2.7 becomes -2. The range test below is written negated so that NaN, which fails every
        // comparison, is refused as well.
        const double value = std::trunc(member->get<double>());
        // 2^63 is exactly representable; anything outside cannot be held in 64 bits.
        if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
            ThrowInvalidCast(name, "a 64-bit integer");
        bits = std::uint64_t(std::int64_t(value));
    } else {
        ThrowInvalidCast(name, "a number");
    }
    // Keeps the low 32 bits without a range error: 4294967295 gives -1 and 4294967297 gives 1.
    return std::int32_t(std::uint32_t(bits & 0xFFFFFFFFu));
}

// Unlike the number and text readers, this one takes a member of another kind as false instead of
// raising.
bool GetJSONBoolean(const ordered_json* json, std::string_view name)
{
    const ordered_json* member = Member(json, name);
    return member != nullptr && member->is_boolean() && member->get<bool>();
}

void GetJSONStrings(const ordered_json* json, std::string_view name, QStringList& list)
{
    list.clear();
    const ordered_json* member = Member(json, name);
    if (member == nullptr || !member->is_array())
        return;
    list.reserve(qsizetype(member->size()));
    // An element that is neither text nor number raises here, and the list then keeps the elements
    // added before it.
    for (const ordered_json& element : *member)
        list.append(TextOf(element, name));
}

void AddJSONStrings(ordered_json* json, std::string_view name, const QStringList& list)
{
    OX_ASSERT(
        json != nullptr, throw EArgumentException(QStringLiteral("json parameter not assigned")));
    // A null value is let through because the indexing below turns it into an object, so a fresh
    // document can be filled directly.
    if (!json->is_object() && !json->is_null())
        throw EConvertError(QStringLiteral("JSON value is not an object"));
    // Made explicitly as an array so that an empty list is stored as [] and not as null.
    ordered_json array = ordered_json::array();
    for (const QString& item : list)
        array.push_back(item.toStdString());
    (*json)[std::string(name)] = std::move(array);
}
