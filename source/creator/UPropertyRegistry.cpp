/*
 * Describes classes by their published properties, so that values can be found by name and read or
 * set through stored accessors. A class description copies its parent's finished list, adjusts and
 * extends it, then indexes it by lower-cased name. The parent's description must therefore be
 * complete before a child is built.
 */
#include "source/creator/UPropertyRegistry.h"

#include "source/foundation/UDelphi.h"

using namespace Qt::StringLiterals;

namespace {

QString Key(QStringView name)
{
    // Property and member names are ASCII; their case does not matter when they are read.
    return name.toString().toLower();
}

} // namespace

TTypeInfo::TTypeInfo(QString name, std::vector<QString> members)
    : FName(std::move(name))
    , FMembers(std::move(members))
{ }

QString TTypeInfo::MemberName(std::int64_t ordinal) const
{
    // The range is tested while the ordinal is still signed; after the cast, -1 would become a
    // huge index.
    if (ordinal < 0 || ordinal >= std::int64_t(FMembers.size()))
        return {};
    return FMembers[std::size_t(ordinal)];
}

int TTypeInfo::MemberOrdinal(QStringView name) const
{
    for (std::size_t i = 0; i < FMembers.size(); ++i)
        if (Delphi::SameText(FMembers[i], name))
            return int(i);
    return -1;
}

const TTypeInfo& BooleanTypeInfo()
{
    static const TTypeInfo info(u"Boolean"_s, { u"False"_s, u"True"_s });
    return info;
}

bool TPropertyInfo::IsReadOnly() const
{
    switch (Kind) {
    case TPropertyKind::pkInteger:
    case TPropertyKind::pkCardinal:
    case TPropertyKind::pkEnumeration:
    case TPropertyKind::pkSet:
        return !SetOrdinal;
    case TPropertyKind::pkFloat:
        return !SetFloat;
    case TPropertyKind::pkAnsiString:
        return !SetBytes;
    case TPropertyKind::pkUnicodeString:
        return !SetString;
    case TPropertyKind::pkIntegerArray:
        return !SetArray;
    case TPropertyKind::pkClass:
    case TPropertyKind::pkMethod:
        return true;
    }
    return true;
}

TClassInfo::TClassInfo(QString name, const TClassInfo* parent, std::vector<TPropertyInfo> own,
    const std::vector<std::pair<QString, bool>>& storeEmpty)
    : FName(std::move(name))
    , FParent(parent)
{
    if (parent)
        FProperties = parent->FProperties;
    // Runs before the own properties are appended, so only inherited entries change, and only in
    // this class's copy. Names must match exactly here, case included; an unmatched name is
    // ignored.
    for (const auto& [propertyName, store] : storeEmpty)
        for (TPropertyInfo& p : FProperties)
            if (p.Name == propertyName)
                p.StoreEmpty = store;
    for (TPropertyInfo& p : own)
        FProperties.push_back(std::move(p));
    // A later declaration of the same name (a redeclaration) is the one found by name.
    for (std::size_t i = 0; i < FProperties.size(); ++i)
        FIndex.insert(Key(FProperties[i].Name), i);
}

const TPropertyInfo* TClassInfo::FindProperty(QStringView name) const
{
    const auto it = FIndex.constFind(Key(name));
    return it == FIndex.cend() ? nullptr : &FProperties[*it];
}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const noexcept
{
    // The walk starts at the class itself, so a class inherits from itself. Descriptions are
    // compared by address: a copy of one would not match.
    for (const TClassInfo* c = this; c; c = c->FParent)
        if (c == &other)
            return true;
    return false;
}
