#pragma once

// The figures of the translation status window: per language how much of the program's own
// texts and of the names of eight library symbol sets is translated, per set how many semios
// it holds and how many are in a category, and the table's exports.
//
// Every row keeps a row value: for a language the sum of the whole-number parts of its nine
// percentages, 250 for the two count rows. It decides the colour (value div 9 at least 100:
// green; above 9: black; else red) and which rows the black-and-green exports take (value
// div 6 above 10).

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class TKeyWords;
class TSemios;

// The eight sets of the table, in column order (columns 2 to 9).
inline constexpr std::int32_t TranslationStatusSets[8] = { 1, 2, 4, 256, 2048, 8192, 16384, 32768 };
inline constexpr int TranslationStatusColumns = 10;
inline constexpr int TranslationStatusCountRowValue = 250;

struct TTranslationStatusRow
{
    QString Name;
    QStringList Cells = QStringList(TranslationStatusColumns - 1); // columns 1 to 9
    int RowValue = TranslationStatusCountRowValue;
};

enum class TStatusColour
{
    Green,
    Black,
    Red
};

[[nodiscard]] TStatusColour StatusRowColour(int rowValue);
// Taken by "Export black and green to ...".
[[nodiscard]] bool StatusRowExported(int rowValue);
// The share as "%0.2f%%"; a share of nothing is 0.
[[nodiscard]] double StatusShare(qint64 part, qint64 whole);
[[nodiscard]] QString StatusPercentText(double percent);

// What the figures are computed from.
struct TTranslationStatusInput
{
    const TSemios* Semios = nullptr;
    QStringList Languages; // codes, in row order
    QStringList LanguageNames; // the rows' names, as Languages
    // The number of the program's own texts each language translates, as Languages.
    std::vector<int> ApplicationCounts;
    // The numbers of a set (by flag).
    std::function<std::vector<std::int32_t>(std::int32_t)> SetIds;
    // Whether the language's name catalogue translates the stored file name.
    std::function<bool(const QString& language, const QString& fileName)> Translates;
    // Whether the number is in one of the counted categories.
    std::function<bool(std::int32_t)> Categorised;
};

struct TTranslationStatus
{
    std::vector<TTranslationStatusRow> Rows; // "Number of symbols", "Categorized", languages
    // Per set in column order: its numbers that are in no counted category.
    std::vector<std::vector<std::int32_t>> Uncategorised;
};

// The input from the catalogues below localeDir: the languages that have a "semionames"
// catalogue (sorted), their names (English names translated in the domain "languages"), the
// number of the program's own texts of each ("default" catalogue), the name catalogues'
// translations; the sets' numbers from the symbol sets, and as counted categories every
// category (hidden ones too) without set and group names, less the translations of
// "prohibitions" and "commands". The catalogues are read once and kept by the input.
[[nodiscard]] TTranslationStatusInput TranslationStatusInputFromLocale(
    const QString& localeDir, const TSemios& semios, const TKeyWords& keyWords);

// The table's rows as the window shows them (names of the first two rows translated).
[[nodiscard]] TTranslationStatus ComputeTranslationStatus(const TTranslationStatusInput& input);

// The column captions (translated), column 0 empty.
[[nodiscard]] QStringList TranslationStatusCaptions();

// The HTML table put on the clipboard; onlyExported: the black-and-green rows.
[[nodiscard]] QString TranslationStatusHtml(
    const QStringList& captions, const std::vector<TTranslationStatusRow>& rows, bool onlyExported);
// The web-page table (lines to be joined with CR LF) of the black-and-green rows.
[[nodiscard]] QStringList TranslationStatusTable(const QStringList& captions,
    const std::vector<TTranslationStatusRow>& rows, const QDate& today);

// The order of two language rows by a column, times direction (1 or -1); a comparison with
// one of the two count rows (index 0 or 1) gives 0.
[[nodiscard]] int CompareTranslationStatusRows(const TTranslationStatusRow& a, int indexA,
    const TTranslationStatusRow& b, int indexB, int column, int direction);
