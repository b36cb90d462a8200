/*
 * Walks two texts side by side and returns at the first place that decides their order. Where both
 * stand on a digit, CompareDigitRuns takes the two whole runs and moves both positions itself, so
 * the positions can drift apart; other pairs are settled one character at a time. When all
 * compared parts are equal, the text that ends first comes first.
 */
#include "source/foundation/UStringLogicalComparer.h"

namespace {

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsLetterOrDigit(QChar c)
{
    return IsDigit(c) || IsLetter(c);
}

char16_t UpperAscii(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') ? char16_t(u - 32) : u;
}

// Compares the digit runs starting at i1 and i2 without converting them to numbers and moves
// both positions past their runs.
int CompareDigitRuns(QStringView s1, qsizetype& i1, QStringView s2, qsizetype& i2)
{
    // Sets end to one past the run and counts its leading zeros; a run of zeros alone has no
    // significant digits, so "000" and "0" tie on value.
    auto scan = [](QStringView s, qsizetype start, qsizetype& zeros, qsizetype& end) {
        zeros = 0;
        end = start;
        while (end < s.size() && s[end] == u'0') {
            ++zeros;
            ++end;
        }
        while (end < s.size() && IsDigit(s[end]))
            ++end;
    };
    qsizetype zeros1, end1, zeros2, end2;
    scan(s1, i1, zeros1, end1);
    scan(s2, i2, zeros2, end2);
    const qsizetype sig1 = end1 - i1 - zeros1;
    const qsizetype sig2 = end2 - i2 - zeros2;
    int result = 0;
    // Without leading zeros, more digits mean a larger number: "0099" has 2 against the 3 of "100"
    // and comes first, and no length can overflow.
    if (sig1 != sig2) {
        result = sig1 < sig2 ? -1 : 1;
    } else {
        for (qsizetype k = 0; k < sig1; ++k) {
            const QChar a = s1[i1 + zeros1 + k];
            const QChar b = s2[i2 + zeros2 + k];
            if (a != b) {
                result = a < b ? -1 : 1;
                break;
            }
        }
        // Same value: the longer run (more leading zeros) comes first.
        if (result == 0 && zeros1 != zeros2)
            result = zeros1 > zeros2 ? -1 : 1;
    }
    i1 = end1;
    i2 = end2;
    return result;
}

} // namespace

int CompareTextLogical(QStringView s1, QStringView s2)
{
    if (s1.isEmpty())
        return s2.isEmpty() ? 0 : -1;
    if (s2.isEmpty())
        return 1;

    // Looks at the first characters only. Inside the loop a digit precedes any non-digit, so "_a"
    // comes before "1a", yet "a1" comes before "a_".
    const bool alnum1 = IsLetterOrDigit(s1[0]);
    const bool alnum2 = IsLetterOrDigit(s2[0]);
    if (alnum1 != alnum2)
        return alnum1 ? 1 : -1;

    qsizetype i1 = 0;
    qsizetype i2 = 0;
    for (;;) {
        const QChar c1 = s1[i1];
        const QChar c2 = s2[i2];
        const bool d1 = IsDigit(c1);
        const bool d2 = IsDigit(c2);
        if (d1 && d2) {
            const int r = CompareDigitRuns(s1, i1, s2, i2);
            if (r != 0)
                return r;
        } else if (d1 != d2) {
            return d1 ? -1 : 1;
        } else {
            const bool l1 = IsLetter(c1);
            const bool l2 = IsLetter(c2);
            if (l1 && l2) {
                const char16_t u1 = UpperAscii(c1);
                const char16_t u2 = UpperAscii(c2);
                if (u1 != u2)
                    return u1 < u2 ? -1 : 1;
            } else if (l1 != l2) {
                return l1 ? 1 : -1;
            } else if (c1 != c2) {
                return c1.unicode() < c2.unicode() ? -1 : 1;
            }
            ++i1;
            ++i2;
        }
        // Both ends are checked before the next round reads a character.
        if (i1 >= s1.size())
            return i2 >= s2.size() ? 0 : -1;
        if (i2 >= s2.size())
            return 1;
    }
}
