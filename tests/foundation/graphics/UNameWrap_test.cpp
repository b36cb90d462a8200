/*
 * Checks how a name is broken into lines that fit a given width, how wrapped names are remembered,
 * and how the largest fitting size is searched. The wrapping code knows no fonts: it gets a
 * function that measures a text, and the tests pass simple ones whose widths can be worked out by
 * hand. The same function is wrapped in counters to show how much is measured, since measuring is
 * the cost being limited. TWrappedNames is compared with WrapNameLines itself, so a remembered
 * answer must equal a fresh one.
 */
#include "source/foundation/graphics/UNameWrap.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cstdint>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Ten units a character: easy to reason about, like a monospaced font.
int Monospaced(const QString& text)
{
    // The size counts UTF-16 units, so a character outside the basic plane, such as a smiley, is
    // 20 wide.
    return int(text.size()) * 10;
}

// One name to wrap and the outcome expected, with widths in the units of Monospaced.
struct TWrapCase
{
    const char* Name;
    const char* Text;
    int MaxWidth;
    // 0 sets no limit on the number of lines.
    int MaxLines;
    std::vector<const char*> Lines;
    // False when a word had to be cut or when text was left out because the lines ran out;
    // breaking at blanks or hyphens keeps it true.
    bool Whole;
    TWrapBreaks Breaks = TWrapBreaks::BlanksAndHyphens;
};

class NameWrap : public testing::TestWithParam<TWrapCase>
{
};

TEST_P(NameWrap, BreaksAtBlanksTabsAndHyphensAndCutsOnlyAWordWiderThanTheRoom)
{
    const TWrapCase& c = GetParam();
    const TWrappedName wrapped
        = WrapNameLines(QString::fromUtf8(c.Text), c.MaxWidth, c.MaxLines, Monospaced, c.Breaks);
    QStringList expected;
    for (const char* line : c.Lines)
        expected << QString::fromUtf8(line);
    EXPECT_EQ(QStringList(wrapped.Lines.begin(), wrapped.Lines.end()), expected);
    EXPECT_EQ(wrapped.Whole, c.Whole);
    // The loop below reads both lists with one index, so the test must stop here if their lengths
    // differ.
    ASSERT_EQ(wrapped.Widths.size(), wrapped.Lines.size());
    for (std::size_t i = 0; i < wrapped.Lines.size(); ++i)
        EXPECT_EQ(wrapped.Widths[i], Monospaced(wrapped.Lines[i]));
}

INSTANTIATE_TEST_SUITE_P(Cases, NameWrap,
    testing::Values(TWrapCase { "fits", "Monday", 100, 3, { "Monday" }, true },
        TWrapCase { "exactlyTheRoom", "Monday", 60, 3, { "Monday" }, true },
        TWrapCase { "twoWords", "Wednesday swimming", 100, 3, { "Wednesday", "swimming" }, true },
        TWrapCase { "tabsAreBlanks", "Wednesday\tswimming, Thursday\tmusic", 100, 4,
            { "Wednesday", "swimming,", "Thursday", "music" }, true },
        TWrapCase { "lineBreakIsABlank", "go\nhome", 100, 3, { "go home" }, true },
        TWrapCase { "manyWordsOnALine", "a b c d e f g", 50, 3, { "a b c", "d e f", "g" }, true },
        TWrapCase { "doubleBlanks", "ab   cd", 30, 3, { "ab", "cd" }, true },
        TWrapCase { "hyphenStaysOnTheLine", "well-known", 60, 3, { "well-", "known" }, true },
        TWrapCase { "leadingHyphenIsNoBreak", "-abcdef", 30, 0, { "-ab", "cde", "f" }, false },
        // A credit's address stays whole where it can: it moves to a line of its own.
        TWrapCase { "addressMovesOnWhole", "photos (https://class-3b.example.org)", 300, 0,
            { "photos", "(https://class-3b.example.org)" }, true, TWrapBreaks::BlanksOnly },
        TWrapCase { "addressBreaksAtHyphensInNames", "photos (https://class-3b.example.org)", 220,
            0, { "photos (https://class-", "3b.example.org)" }, true },
        TWrapCase { "addressWiderThanTheRoom", "see class-3b.example.org", 100, 0,
            { "see", "class-3b.e", "xample.org" }, false, TWrapBreaks::BlanksOnly },
        TWrapCase { "tooManyLines", "one two three four", 50, 2, { "one", "two" }, false },
        TWrapCase {
            "noLimit", "one two three four", 50, 0, { "one", "two", "three", "four" }, true },
        TWrapCase { "wordWiderThanTheRoom", "mewithteddybear and", 60, 0,
            { "mewith", "teddyb", "ear", "and" }, false },
        TWrapCase { "nothingFits", "abc", 5, 0, { "a", "b", "c" }, false },
        TWrapCase { "zeroRoom", "ab", 0, 0, { "a", "b" }, false },
        TWrapCase { "blank", "   ", 50, 3, {}, true }, TWrapCase { "empty", "", 50, 3, {}, true }),
    [](const testing::TestParamInfo<TWrapCase>& caseInfo) {
        // GoogleTest makes the name part of the test's own, so each must be unique and use letters
        // and digits only.
        return std::string(caseInfo.param.Name);
    });

TEST(NameWrapSurrogates, AWordIsNeverCutBetweenTheHalvesOfACharacter)
{
    // Three smileys, each two UTF-16 units: 20 units wide each in the monospaced measure.
    const QString smileys = QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
    // In a room of 30 one smiley takes 20, and the first half of the next would fill the room
    // exactly. A cut by units would end the line there, so each smiley must get its own line.
    const TWrappedName wrapped = WrapNameLines(smileys, 30, 0, Monospaced);
    for (const QString& line : wrapped.Lines) {
        // Reading the first or last character of an empty line is not allowed, so the test stops
        // before doing so.
        ASSERT_FALSE(line.isEmpty());
        EXPECT_FALSE(line.front().isLowSurrogate()) << line.toStdString();
        EXPECT_FALSE(line.back().isHighSurrogate()) << line.toStdString();
    }
    EXPECT_EQ(wrapped.Lines.size(), 3U);
}

TEST(NameWrapLongNames, ATenThousandCharacterNameIsMeasuredInLittleMoreThanItsLength)
{
    // The cost is counted in measured characters, not in seconds: a layout that measured the
    // rest of the text at every blank would measure about the square of its length.
    for (const QString& word : { QStringLiteral("word "), QStringLiteral("x") }) {
        // Both names are 10000 characters long: 2000 short words, which can be broken at blanks,
        // and one single word, which has to be cut. At 30 characters a line each takes about 334
        // lines.
        const QString name = word.repeated(10000 / int(word.size()));
        std::int64_t measured = 0;
        const TWrappedName wrapped = WrapNameLines(name, 300, 0, [&](const QString& t) {
            measured += t.size();
            return Monospaced(t);
        });
        EXPECT_GT(wrapped.Lines.size(), 300U);
        // The bound is 200000 characters. Measuring the rest at each of the 2000 blanks, 5000
        // characters on average, would come to about ten million.
        EXPECT_LT(measured, std::int64_t(name.size()) * 20) << word.toStdString();
        // Blanks at a line's end are dropped in wrapping, so the texts are compared with their
        // blanks removed.
        QString joined;
        for (const QString& line : wrapped.Lines)
            joined += line;
        // Every letter is on a line, in its order.
        EXPECT_EQ(joined.remove(u' '), QString(name).remove(u' '));
    }
}

// A layout that sees a name again in the same font and room takes it as wrapped before; any
// difference (font, room, lines, breaks, text) wraps it anew, and each answer is the rules' own.
TEST(WrappedNames, ANameSeenAgainInItsFontAndRoomIsNotMeasuredAgain)
{
    // Twelve units a character: another font than Monospaced.
    const auto wider = [](const QString& text) { return int(text.size()) * 12; };
    struct TCase
    {
        QString Font;
        TTextWidthFn Width;
        const char* Text;
        int MaxWidth;
        int MaxLines;
        TWrapBreaks Breaks;
    };
    // Each row differs from the others in something that can change the layout; even a blank at
    // the end counts as another text. The last two rows give the same characters when font and
    // text are simply joined, "A1" + "0..." and "A" + "10...", so a key without clear borders
    // would mix them up. Their literals are split because the b of "brush" would otherwise be read
    // as a further hex digit of \x1f.
    const TCase cases[] = {
        { u"A"_s, Monospaced, "brush your teeth", 60, 0, TWrapBreaks::BlanksAndHyphens },
        { u"B"_s, wider, "brush your teeth", 60, 0, TWrapBreaks::BlanksAndHyphens },
        { u"A"_s, Monospaced, "brush your teeth", 110, 0, TWrapBreaks::BlanksAndHyphens },
        { u"A"_s, Monospaced, "brush your teeth", 60, 1, TWrapBreaks::BlanksAndHyphens },
        { u"A"_s, Monospaced, "well-known", 60, 0, TWrapBreaks::BlanksAndHyphens },
        { u"A"_s, Monospaced, "well-known", 60, 0, TWrapBreaks::BlanksOnly },
        { u"A"_s, Monospaced, "brush your teeth ", 60, 0, TWrapBreaks::BlanksAndHyphens },
        { u"A1"_s, Monospaced,
            "0\x1f"
            "brush",
            60, 0, TWrapBreaks::BlanksAndHyphens },
        { u"A"_s, Monospaced,
            "10\x1f"
            "brush",
            60, 0, TWrapBreaks::BlanksAndHyphens },
    };
    // One object serves both rounds, so it has to remember the nine rows side by side until the
    // second round asks for them again.
    TWrappedNames names;
    for (int round = 0; round < 2; ++round)
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Font.toStdString() + " " + c.Text + " in " + std::to_string(c.MaxWidth)
                + " round " + std::to_string(round));
            const QString text = QString::fromLatin1(c.Text);
            int measured = 0;
            // The width function passed here counts its calls; the expected result below uses the
            // plain one, so it does not add to the count.
            const TWrappedName wrapped = names.Wrap(
                c.Font, text, c.MaxWidth, c.MaxLines,
                [&](const QString& piece) {
                    ++measured;
                    return c.Width(piece);
                },
                c.Breaks);
            const TWrappedName expected
                = WrapNameLines(text, c.MaxWidth, c.MaxLines, c.Width, c.Breaks);
            EXPECT_EQ(wrapped.Lines, expected.Lines);
            EXPECT_EQ(wrapped.Widths, expected.Widths);
            EXPECT_EQ(wrapped.Whole, expected.Whole);
            // A first round without measuring would mean that a row was taken for an earlier,
            // different one.
            if (round == 0)
                EXPECT_GT(measured, 0);
            else
                EXPECT_EQ(measured, 0);
        }
}

TEST(LargestFittingSize, FindsTheLargestSizeByHalving)
{
    // The sizes up to Limit fit and the larger ones do not; halving relies on there being just one
    // such border.
    struct TCase
    {
        int Smallest, Largest, Limit, Expected;
    };
    // When even the smallest size does not fit (4 to 200, limit 2) the smallest is returned, and
    // so it is when the range is upside down (10 to 5). With a limit above the range the answer is
    // the largest size.
    for (const TCase& c : { TCase { 1, 200, 37, 37 }, TCase { 1, 200, 200, 200 },
             TCase { 1, 200, 500, 200 }, TCase { 4, 200, 2, 4 }, TCase { 1, 1, 1, 1 },
             TCase { 10, 5, 7, 10 }, TCase { 1, 2, 1, 1 } }) {
        int calls = 0;
        const int size = LargestFittingSize(c.Smallest, c.Largest, [&](int s) {
            ++calls;
            return s <= c.Limit;
        });
        EXPECT_EQ(size, c.Expected) << c.Smallest << ".." << c.Largest << " limit " << c.Limit;
        // Eight halvings are enough for 200 sizes, as 2 to the power of 8 is 256; trying size
        // after size would go far beyond 12.
        EXPECT_LE(calls, 12);
    }
}

} // namespace
