#pragma once

// How a semio's name is broken into lines and sized to the room it has, wherever a name is
// printed or drawn: under or above pictures on a sheet, in a semio's picture, on a bingo card.
// The rules are the same everywhere: blanks and tabs separate words, a line may also end after
// a hyphen, and a word wider than the room is cut inside itself rather than run out of it.
// Text is measured through a function, so the same rules serve a painter's font and an outline
// font alike.

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

// The width of a piece of text in the font being laid out.
using TTextWidthFn = std::function<int(const QString&)>;

struct TWrappedName
{
    std::vector<QString> Lines;
    std::vector<int> Widths;
    // Every word is on the lines, none cut inside itself and none wider than the room.
    bool Whole = true;
};

// Where a line may end: at blanks and after hyphens (names), or at blanks only (credits,
// whose addresses never break).
enum class TWrapBreaks
{
    BlanksAndHyphens,
    BlanksOnly
};

// Breaks text into lines at most maxWidth wide, each as long as fits: at blanks (a tab or a
// line break counts as a blank) and, unless told, after hyphens. A word wider than maxWidth alone
// is cut inside itself (at least one character a line). With maxLines > 0 at most that many lines
// are made; what does not fit then is left out and the name is not Whole. The cost grows with
// the text's length times the log of a line's, so a very long name lays out promptly.
[[nodiscard]] TWrappedName WrapNameLines(const QString& text, int maxWidth, int maxLines,
    const TTextWidthFn& width, TWrapBreaks breaks = TWrapBreaks::BlanksAndHyphens);

// Names wrapped for one layout, remembered by their font, room and text: a sheet that shows the
// same semio many times lays each of its names out once at each size it tries.
class TWrappedNames
{
public:
    // WrapNameLines of text; font names the font and device that width measures with (a font's
    // key and resolution), and width is called only for a name not wrapped before.
    [[nodiscard]] TWrappedName Wrap(const QString& font, const QString& text, int maxWidth,
        int maxLines, const TTextWidthFn& width, TWrapBreaks breaks);

private:
    // A layout rarely sees more; past this many the memory starts again.
    static constexpr qsizetype MaxNames = 20000;
    QHash<QString, TWrappedName> FWrapped;
};

// The largest size from smallest to largest at which fits(size) holds, found by halving; fits
// must hold at every size below one at which it holds. smallest when no size fits (and when
// largest < smallest). fits is called about log2(largest - smallest) times.
[[nodiscard]] int LargestFittingSize(
    int smallest, int largest, const std::function<bool(int)>& fits);
