#pragma once

// Natural ("logical") order of names for list sorts: digit runs compare by value of any length
// ("a2" < "a10", "x007" < "x7"), ASCII letters ignore case, symbols come before digits and
// digits before letters. Only ASCII letters and digits count as such; every other character is
// a symbol compared by code.

#include <QStringView>

// Negative when s1 comes first, 0 when equal, positive when s2 comes first.
[[nodiscard]] int CompareTextLogical(QStringView s1, QStringView s2);

// For std::sort and friends.
struct TLogicalLess
{
    bool operator()(QStringView a, QStringView b) const { return CompareTextLogical(a, b) < 0; }
};
