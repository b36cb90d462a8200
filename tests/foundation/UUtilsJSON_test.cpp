/*
 * Checks the helpers that read typed members from a JSON object and add string lists to one. Most
 * tests read the constant Doc, whose members cover the kinds and edge values. An absent member
 * gives the default, a null pointer or an empty list, while a member of the wrong kind raises
 * EConvertError and a null object raises EArgumentException.
 */
#include "source/foundation/UUtilsJSON.h"

#include "platform/base/UAssert.h"
#include "platform/base/UException.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using nlohmann::ordered_json;

namespace {

// Shared by the tests and never changed. "big" is 2^32 + 1, to show what happens beyond 32 bits,
// and "textTrue" holds the word true as a string.
const ordered_json Doc = ordered_json::parse(R"({
    "name": "Sheet \u05e9",
    "count": 42,
    "big": 4294967297,
    "negative": -5,
    "ratio": 2.5,
    "yes": true,
    "no": false,
    "zero": 0,
    "textTrue": "true",
    "list": ["a", "b", 3],
    "child": {"x": 1},
    "empty": []
})");

} // namespace

TEST(UtilsJSON, TypedMembersWithDefaults)
{
    EXPECT_EQ(GetJSONString(&Doc, "name", {}), u"Sheet \u05e9"_s);
    // Numbers are accepted as strings and come back as their text.
    EXPECT_EQ(GetJSONString(&Doc, "count", {}), u"42"_s);
    EXPECT_EQ(GetJSONString(&Doc, "ratio", {}), u"2.5"_s);
    EXPECT_EQ(GetJSONString(&Doc, "absent", u"dflt"_s), u"dflt"_s);
    EXPECT_EQ(GetJSONInteger(&Doc, "count", 7), 42);
    EXPECT_EQ(GetJSONInteger(&Doc, "negative", 7), -5);
    EXPECT_EQ(GetJSONInteger(&Doc, "big", 7), 1); // low 32 bits of 2^32 + 1
    EXPECT_EQ(GetJSONInteger(&Doc, "ratio", 7), 2);
    EXPECT_EQ(GetJSONInteger(&Doc, "absent", 7), 7);
    EXPECT_DOUBLE_EQ(GetJSONFloat(&Doc, "ratio", 1), 2.5);
    EXPECT_DOUBLE_EQ(GetJSONFloat(&Doc, "count", 1), 42);
    EXPECT_DOUBLE_EQ(GetJSONFloat(&Doc, "absent", 1.25), 1.25);
}

TEST(UtilsJSON, BooleanIsTrueOnlyForJsonTrue)
{
    EXPECT_TRUE(GetJSONBoolean(&Doc, "yes"));
    // Neither a nonzero number nor the string "true" counts as true, and an absent member is false
    // without an error.
    for (const char* name : { "no", "zero", "textTrue", "absent", "count" })
        EXPECT_FALSE(GetJSONBoolean(&Doc, name)) << name;
}

TEST(UtilsJSON, ObjectsArraysAndStringLists)
{
    const ordered_json* child = GetJSONObject(&Doc, "child");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetJSONInteger(child, "x", 0), 1);
    EXPECT_EQ(GetJSONObject(&Doc, "absent"), nullptr);
    EXPECT_NE(GetJSONArray(&Doc, "list"), nullptr);
    EXPECT_EQ(GetJSONArray(&Doc, "absent"), nullptr);

    // The old entry shows that the call replaces the list instead of appending. The number 3
    // arrives as text, and an absent member still empties the list.
    QStringList list { u"old"_s };
    GetJSONStrings(&Doc, "list", list);
    EXPECT_EQ(list, (QStringList { u"a"_s, u"b"_s, u"3"_s }));
    GetJSONStrings(&Doc, "absent", list);
    EXPECT_TRUE(list.isEmpty());
}

TEST(UtilsJSON, WrongKindsRaise)
{
    EXPECT_THROW((void)GetJSONString(&Doc, "child", {}), EConvertError);
    EXPECT_THROW((void)GetJSONInteger(&Doc, "name", 0), EConvertError);
    EXPECT_THROW((void)GetJSONFloat(&Doc, "yes", 0), EConvertError);
    EXPECT_THROW((void)GetJSONObject(&Doc, "list"), EConvertError);
    EXPECT_THROW((void)GetJSONArray(&Doc, "child"), EConvertError);
    // The container itself must be an object: looking up a name in an array raises, although an
    // absent name in an object gives the default.
    const ordered_json array = ordered_json::array();
    EXPECT_THROW((void)GetJSONString(&array, "x", {}), EConvertError);
}

TEST(UtilsJSON, MissingObjectFailsTheCheck)
{
    // The checks below fail on purpose, so a handler that does nothing stands in for the current
    // one. The previous handler is put back afterwards because later tests share it.
    const auto previous = ox::SetAssertHandler([](const char*, const char*, int) {});
    EXPECT_THROW((void)GetJSONString(nullptr, "x", {}), EArgumentException);
    EXPECT_THROW(AddJSONStrings(nullptr, "x", {}), EArgumentException);
    ox::SetAssertHandler(previous);
}

TEST(UtilsJSON, AddStringsKeepsMemberOrder)
{
    ordered_json doc = ordered_json::object();
    doc["z"] = 1;
    AddJSONStrings(&doc, "tags", { u"\u00e9t\u00e9"_s, u"b"_s });
    doc["a"] = 2;
    EXPECT_EQ(doc.dump(), "{\"z\":1,\"tags\":[\"\xc3\xa9t\xc3\xa9\",\"b\"],\"a\":2}");
    QStringList back;
    GetJSONStrings(&doc, "tags", back);
    EXPECT_EQ(back, (QStringList { u"\u00e9t\u00e9"_s, u"b"_s }));
}
