#pragma once

// Typed reading of named members of a JSON object, with defaults, and writing of string
// lists as JSON arrays. Documents are nlohmann::ordered_json, which keeps members in the
// order they were written.
//
// Every routine takes the object by pointer, so that lookups can be chained
// (GetJSONString(GetJSONObject(root, "view"), "title", {})); a null object fails the internal
// check and raises EArgumentException "json parameter not assigned". A member is found by its
// exact name. A member of another JSON kind than the one asked for (or an object argument
// that is no JSON object) raises EConvertError; the documents read are the program's own.
// Texts are UTF-8 in the document and QString here.

#include <nlohmann/json_fwd.hpp>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string_view>

// The member's value as an object; nullptr when there is no such member.
[[nodiscard]] const nlohmann::ordered_json* GetJSONObject(
    const nlohmann::ordered_json* json, std::string_view name);
// The member's value as an array; nullptr when there is no such member.
[[nodiscard]] const nlohmann::ordered_json* GetJSONArray(
    const nlohmann::ordered_json* json, std::string_view name);
// A string member's text, a number member's text; the default when absent.
[[nodiscard]] QString GetJSONString(
    const nlohmann::ordered_json* json, std::string_view name, const QString& defaultValue);
[[nodiscard]] double GetJSONFloat(
    const nlohmann::ordered_json* json, std::string_view name, double defaultValue);
// The number as a 64-bit integer (fractions cut toward zero), of which the low 32 bits are
// returned; the default when absent.
[[nodiscard]] std::int32_t GetJSONInteger(
    const nlohmann::ordered_json* json, std::string_view name, std::int32_t defaultValue);
// True only when the member exists and is JSON true (not 1, not "true").
[[nodiscard]] bool GetJSONBoolean(const nlohmann::ordered_json* json, std::string_view name);
// Clears the list; when the member is an array, adds the text of each element in order.
void GetJSONStrings(const nlohmann::ordered_json* json, std::string_view name, QStringList& list);
// Adds (or replaces) the member with an array of the list's strings in order.
void AddJSONStrings(nlohmann::ordered_json* json, std::string_view name, const QStringList& list);
