#include "source/foundation/graphics/UNameWrap.h"

#include <algorithm>

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || c.isSpace();
}

// The number of characters from pos on whose text is at most maxWidth wide (0 when even the
// first character is wider). Widths grow with the length, so the length doubles until the text
// is too wide and is then halved down; no text longer than twice the answer is measured.
qsizetype FittingLength(const QString& text, qsizetype pos, int maxWidth, const TTextWidthFn& width)
{
    const qsizetype available = text.size() - pos;
    qsizetype fits = 0; // known to fit
    qsizetype tooLong = available + 1; // known not to fit (or past the end)
    for (qsizetype length = 1; length <= available; length *= 2) {
        if (width(text.mid(pos, length)) <= maxWidth) {
            fits = length;
        } else {
            tooLong = length;
            break;
        }
    }
    if (tooLong > available) {
        if (fits == available)
            return fits;
        if (width(text.mid(pos, available)) <= maxWidth)
            return available;
        tooLong = available;
    }
    while (tooLong - fits > 1) {
        const qsizetype middle = fits + (tooLong - fits) / 2;
        if (width(text.mid(pos, middle)) <= maxWidth)
            fits = middle;
        else
            tooLong = middle;
    }
    return fits;
}

} // namespace

TWrappedName WrapNameLines(
    const QString& text, int maxWidth, int maxLines, const TTextWidthFn& width, TWrapBreaks breaks)
{
    QString t = text;
    for (QChar& c : t)
        if (IsBlank(c))
            c = u' ';
    TWrappedName result;
    const qsizetype n = t.size();
    qsizetype pos = 0;
    for (;;) {
        while (pos < n && t[pos] == u' ')
            ++pos;
        if (pos >= n)
            break;
        if (maxLines > 0 && int(result.Lines.size()) == maxLines) {
            result.Whole = false;
            break;
        }
        const qsizetype fits = FittingLength(t, pos, maxWidth, width);
        qsizetype end = pos + fits; // the line is t[pos, end)
        qsizetype next = end;
        if (end < n) {
            // The last break inside what fits: a blank right after it, or a hyphen in it.
            qsizetype breakAt = -1;
            for (qsizetype j = end; j > pos; --j) {
                if (t[j] == u' ') {
                    breakAt = j;
                    next = j + 1;
                    break;
                }
                if (breaks == TWrapBreaks::BlanksAndHyphens && t[j - 1] == u'-' && j - 1 > pos) {
                    breakAt = j;
                    next = j;
                    break;
                }
            }
            if (breakAt > pos) {
                end = breakAt;
            } else {
                // One word wider than the room: cut inside it, never between the halves of a
                // surrogate pair, and at least one character a line so that the layout ends.
                end = std::max(pos + 1, end);
                if (end < n && t[end].isLowSurrogate() && end - 1 > pos)
                    --end;
                else if (end < n && t[end].isLowSurrogate())
                    ++end;
                next = end;
                result.Whole = false;
            }
        }
        QString line = t.mid(pos, end - pos);
        while (!line.isEmpty() && line.back() == u' ')
            line.chop(1);
        const int lineWidth = width(line);
        if (lineWidth > maxWidth)
            result.Whole = false;
        result.Lines.push_back(line);
        result.Widths.push_back(lineWidth);
        pos = next;
    }
    return result;
}

int LargestFittingSize(int smallest, int largest, const std::function<bool(int)>& fits)
{
    if (largest <= smallest || !fits(smallest))
        return smallest;
    if (fits(largest))
        return largest;
    int good = smallest;
    int bad = largest;
    while (bad - good > 1) {
        const int middle = good + (bad - good) / 2;
        if (fits(middle))
            good = middle;
        else
            bad = middle;
    }
    return good;
}

TWrappedName TWrappedNames::Wrap(const QString& font, const QString& text, int maxWidth,
    int maxLines, const TTextWidthFn& width, TWrapBreaks breaks)
{
    // The font's name carries its length: no two lists of fields give the same key.
    QString key = QString::number(font.size());
    key += u':';
    key += font;
    key += QString::number(maxWidth);
    key += u'\x1f';
    key += QString::number(maxLines);
    key += breaks == TWrapBreaks::BlanksOnly ? u'b' : u'h';
    key += text;
    if (const auto found = FWrapped.constFind(key); found != FWrapped.cend())
        return *found;
    if (FWrapped.size() >= MaxNames)
        FWrapped.clear();
    TWrappedName wrapped = WrapNameLines(text, maxWidth, maxLines, width, breaks);
    FWrapped.insert(key, wrapped);
    return wrapped;
}
