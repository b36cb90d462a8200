#pragma once

// Published properties: what the drawing-object store writes and reads and what the property
// inspector shows. Each class with published properties derives from TPublishedObject and
// describes itself in one TClassInfo: its name, its parent's description and its own properties
// in declaration order. A class's property list holds the inherited ones first, so walking it
// gives the order the store writes.
//
// A property has a name, a kind, for enumerations and sets the member names of its type, its
// accessors and, for integer, cardinal and enumeration properties, the declared default (a
// value equal to it is not stored) or none (always stored). A class-typed property gives the
// object it holds, whose own properties are stored under the prefix "Name.".
//
// A class describes itself once, in a function-local static built with TClassInfoBuilder:
//
//     const TClassInfo& TMyObject::StaticClassInfo()
//     {
//         static const TClassInfo info = [] {
//             TClassInfoBuilder<TMyObject> b(u"TMyObject"_s, &TParent::StaticClassInfo());
//             b.Integer(u"Count"_s, &TMyObject::Count, &TMyObject::SetCount, 5);
//             return b.Build();
//         }();
//         return info;
//     }
//     const TClassInfo& TMyObject::ClassInfo() const { return StaticClassInfo(); }

#include "platform/graphics/Color32.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class TClassInfo;

// The root of objects with published properties. (It is not the foundation's TPersistent, the
// Assign/AssignTo root of records and colour sets: a drawing object may hold one of those.)
class TPublishedObject
{
public:
    virtual ~TPublishedObject() = default;
    TPublishedObject(const TPublishedObject&) = delete;
    TPublishedObject& operator=(const TPublishedObject&) = delete;

    // The description of the object's own (most derived) class.
    [[nodiscard]] virtual const TClassInfo& ClassInfo() const = 0;

protected:
    TPublishedObject() = default;
};

enum class TPropertyKind
{
    pkInteger, // a signed 32-bit number ("%d")
    pkCardinal, // an unsigned 32-bit number, colours ("$%8.8X")
    pkEnumeration, // a member name; Boolean is the enumeration False, True
    pkSet, // member names joined by ","
    pkFloat, // "%1.4f"
    pkAnsiString, // bytes as they stand
    pkUnicodeString, // UTF-8, line feeds as character 27
    pkIntegerArray, // 32-bit numbers joined by ","
    pkClass, // a nested object
    pkMethod // an event; never stored
};

// The member names of an enumeration (the ordinal is the position) or of the element type of a
// set (the bit is the position).
class TTypeInfo
{
public:
    TTypeInfo(QString name, std::vector<QString> members);

    [[nodiscard]] const QString& Name() const noexcept { return FName; }
    [[nodiscard]] const std::vector<QString>& Members() const noexcept { return FMembers; }
    // Empty for an ordinal outside the type.
    [[nodiscard]] QString MemberName(std::int64_t ordinal) const;
    // The ordinal of a member name, ASCII letters in any case; -1 for no member.
    [[nodiscard]] int MemberOrdinal(QStringView name) const;

private:
    QString FName;
    std::vector<QString> FMembers;
};

[[nodiscard]] const TTypeInfo& BooleanTypeInfo();

struct TPropertyInfo
{
    QString Name;
    TPropertyKind Kind = TPropertyKind::pkInteger;
    const TTypeInfo* Type = nullptr; // enumerations and sets
    const TClassInfo* ObjectClass = nullptr; // class-typed properties: the declared class
    std::optional<std::int64_t> Default; // integer, cardinal and enumeration properties
    bool Stored = true; // false: never written
    // Strings and arrays whose constructor gives a value that is not empty: an empty value is
    // written too, or reading would bring the constructor's value back.
    bool StoreEmpty = false;

    // The accessors of the property's kind; a missing setter makes it read only.
    // Ordinals: integers, cardinals (0 .. 2^32 - 1), enumeration ordinals and set bits.
    std::function<std::int64_t(const TPublishedObject&)> GetOrdinal;
    std::function<void(TPublishedObject&, std::int64_t)> SetOrdinal;
    std::function<double(const TPublishedObject&)> GetFloat;
    std::function<void(TPublishedObject&, double)> SetFloat;
    // A float whose setter takes other properties along: the store reads it through this
    // instead, setting it alone, so that a stored object reads back as it was stored whatever
    // the order of its lines. Unset: the store uses SetFloat.
    std::function<void(TPublishedObject&, double)> ReadFloat;
    std::function<QString(const TPublishedObject&)> GetString;
    std::function<void(TPublishedObject&, const QString&)> SetString;
    std::function<QByteArray(const TPublishedObject&)> GetBytes;
    std::function<void(TPublishedObject&, const QByteArray&)> SetBytes;
    std::function<std::vector<std::uint32_t>(const TPublishedObject&)> GetArray;
    std::function<void(TPublishedObject&, const std::vector<std::uint32_t>&)> SetArray;
    // The held object (nullptr when there is none).
    std::function<const TPublishedObject*(const TPublishedObject&)> GetObject;
    std::function<TPublishedObject*(TPublishedObject&)> GetMutableObject;

    [[nodiscard]] bool IsReadOnly() const;
};

class TClassInfo
{
public:
    // storeEmpty gives inherited properties whose empty value the class writes (its
    // constructor fills them) or does not write, against what the parent says.
    TClassInfo(QString name, const TClassInfo* parent, std::vector<TPropertyInfo> own,
        const std::vector<std::pair<QString, bool>>& storeEmpty = {});

    [[nodiscard]] const QString& Name() const noexcept { return FName; }
    [[nodiscard]] const TClassInfo* Parent() const noexcept { return FParent; }
    // Inherited properties first, then the class's own, each in declaration order.
    [[nodiscard]] const std::vector<TPropertyInfo>& Properties() const noexcept
    {
        return FProperties;
    }
    // By name, ASCII letters in any case; nullptr when the class publishes no such property.
    [[nodiscard]] const TPropertyInfo* FindProperty(QStringView name) const;
    [[nodiscard]] bool InheritsFrom(const TClassInfo& other) const noexcept;

private:
    QString FName;
    const TClassInfo* FParent;
    std::vector<TPropertyInfo> FProperties;
    QHash<QString, std::size_t> FIndex;
};

// Builds the description of class T from accessors: member function pointers (T's or a base
// class's) or callables taking const T& (getters) and T& plus the value (setters). A setter
// given as nullptr makes the property read only.
template <typename T> class TClassInfoBuilder
{
public:
    TClassInfoBuilder(QString name, const TClassInfo* parent)
        : FName(std::move(name))
        , FParent(parent)
    { }

    template <typename G, typename S>
    TClassInfoBuilder& Integer(QString name, G get, S set, std::optional<int> def = std::nullopt)
    {
        TPropertyInfo& p = Add(std::move(name), TPropertyKind::pkInteger);
        p.Default = def;
        Ordinal(p, get, set);
        return *this;
    }
    // A TColor32 property.
    template <typename G, typename S>
    TClassInfoBuilder& Color32(
        QString name, G get, S set, std::optional<TColor32> def = std::nullopt)
    {
        TPropertyInfo& p = Add(std::move(name), TPropertyKind::pkCardinal);
        if (def)
            p.Default = std::int64_t(Raw(*def));
        p.GetOrdinal = [get](const TPublishedObject& o) {
            return std::int64_t(Raw(TColor32(std::invoke(get, Self(o)))));
        };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetOrdinal = [set](TPublishedObject& o, std::int64_t v) {
                std::invoke(set, Self(o), Color32FromRaw(std::uint32_t(v)));
            };
        return *this;
    }
    // An enumeration whose members are listed by type (E is the C++ enum).
    template <typename G, typename S>
    TClassInfoBuilder& Enumeration(
        QString name, const TTypeInfo& type, G get, S set, std::optional<int> def = std::nullopt)
    {
        TPropertyInfo& p = Add(std::move(name), TPropertyKind::pkEnumeration);
        p.Type = &type;
        p.Default = def;
        Ordinal(p, get, set);
        return *this;
    }
    template <typename G, typename S>
    TClassInfoBuilder& Boolean(QString name, G get, S set, std::optional<bool> def = std::nullopt)
    {
        return Enumeration(std::move(name), BooleanTypeInfo(), get, set,
            def ? std::optional<int>(*def ? 1 : 0) : std::nullopt);
    }
    // A set held as bits (bit n: member n of type).
    template <typename G, typename S>
    TClassInfoBuilder& Set(QString name, const TTypeInfo& type, G get, S set)
    {
        TPropertyInfo& p = Add(std::move(name), TPropertyKind::pkSet);
        p.Type = &type;
        Ordinal(p, get, set);
        return *this;
    }
    template <typename G, typename S> TClassInfoBuilder& Float(QString name, G get, S set)
    {
        TPropertyInfo& p = Add(std::move(name), TPropertyKind::pkFloat);
        p.GetFloat = [get](const TPublishedObject& o) { return double(std::invoke(get, Self(o))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetFloat = [set](TPublishedObject& o, double v) { std::invoke(set, Self(o), v); };
        return *this;
    }
    template <typename G, typename S>
    TClassInfoBuilder& String(QString name, G get, S set, bool storeEmpty = false)
    {
        TPropertyInfo& p = Add(std::move(name), TPropertyKind::pkUnicodeString);
        p.StoreEmpty = storeEmpty;
        p.GetString
            = [get](const TPublishedObject& o) { return QString(std::invoke(get, Self(o))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetString
                = [set](TPublishedObject& o, const QString& v) { std::invoke(set, Self(o), v); };
        return *this;
    }
    template <typename G, typename S>
    TClassInfoBuilder& AnsiString(QString name, G get, S set, bool storeEmpty = false)
    {
        TPropertyInfo& p = Add(std::move(name), TPropertyKind::pkAnsiString);
        p.StoreEmpty = storeEmpty;
        p.GetBytes
            = [get](const TPublishedObject& o) { return QByteArray(std::invoke(get, Self(o))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetBytes
                = [set](TPublishedObject& o, const QByteArray& v) { std::invoke(set, Self(o), v); };
        return *this;
    }
    // A list of TColor32 (std::vector<TColor32>).
    template <typename G, typename S>
    TClassInfoBuilder& Color32Array(QString name, G get, S set, bool storeEmpty = false)
    {
        TPropertyInfo& p = Add(std::move(name), TPropertyKind::pkIntegerArray);
        p.StoreEmpty = storeEmpty;
        p.GetArray = [get](const TPublishedObject& o) {
            std::vector<std::uint32_t> result;
            for (TColor32 c : std::invoke(get, Self(o)))
                result.push_back(Raw(c));
            return result;
        };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetArray = [set](TPublishedObject& o, const std::vector<std::uint32_t>& v) {
                std::vector<TColor32> colors;
                colors.reserve(v.size());
                for (std::uint32_t c : v)
                    colors.push_back(Color32FromRaw(c));
                std::invoke(set, Self(o), colors);
            };
        return *this;
    }
    // A held object of class objectClass. get is called with const T& and with T& and gives a
    // pointer or a reference to the object (a generic lambda over a const and a non-const
    // accessor).
    template <typename G>
    TClassInfoBuilder& Object(QString name, const TClassInfo& objectClass, G get)
    {
        TPropertyInfo& p = Add(std::move(name), TPropertyKind::pkClass);
        p.ObjectClass = &objectClass;
        p.GetObject = [get](const TPublishedObject& o) -> const TPublishedObject* {
            return AsPointer(std::invoke(get, Self(o)));
        };
        p.GetMutableObject = [get](TPublishedObject& o) -> TPublishedObject* {
            return AsPointer(std::invoke(get, Self(o)));
        };
        return *this;
    }
    TClassInfoBuilder& Event(QString name)
    {
        Add(std::move(name), TPropertyKind::pkMethod);
        return *this;
    }
    // The last property added, a float, is read from the store through set (see ReadFloat).
    template <typename S> TClassInfoBuilder& ReadFromStoreBy(S set)
    {
        FOwn.back().ReadFloat
            = [set](TPublishedObject& o, double v) { std::invoke(set, Self(o), v); };
        return *this;
    }
    // The last property added is never stored.
    TClassInfoBuilder& NotStored()
    {
        FOwn.back().Stored = false;
        return *this;
    }

    // Whether an inherited string or array is written when empty, for this class (true when
    // its constructor fills it).
    TClassInfoBuilder& StoreEmptyInherited(QString name, bool storeEmpty = true)
    {
        FStoreEmpty.emplace_back(std::move(name), storeEmpty);
        return *this;
    }

    [[nodiscard]] TClassInfo Build()
    {
        return TClassInfo(FName, FParent, std::move(FOwn), FStoreEmpty);
    }

private:
    static const T& Self(const TPublishedObject& o) { return static_cast<const T&>(o); }
    static T& Self(TPublishedObject& o) { return static_cast<T&>(o); }
    template <typename P> static auto* AsPointer(P* value) { return value; }
    template <typename P> static auto* AsPointer(P& value) { return &value; }

    TPropertyInfo& Add(QString name, TPropertyKind kind)
    {
        TPropertyInfo& p = FOwn.emplace_back();
        p.Name = std::move(name);
        p.Kind = kind;
        return p;
    }
    template <typename G, typename S> void Ordinal(TPropertyInfo& p, G get, S set)
    {
        using TValue = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
        p.GetOrdinal
            = [get](const TPublishedObject& o) { return std::int64_t(std::invoke(get, Self(o))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetOrdinal = [set](TPublishedObject& o, std::int64_t v) {
                std::invoke(set, Self(o), static_cast<TValue>(v));
            };
    }

    QString FName;
    const TClassInfo* FParent;
    std::vector<TPropertyInfo> FOwn;
    std::vector<std::pair<QString, bool>> FStoreEmpty;
};
