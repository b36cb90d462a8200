#pragma once

// The maker's tools around the semio name catalogues: the gettext catalogue of one language
// written from a translation project (PO), the template of all semio names (POT), the plan
// of translation batches per symbol set and the reading of symbol-set word lists.
//
// Catalogue files are UTF-8 with a byte-order mark and CR LF line breaks. In a catalogue
// every backslash is doubled and then every double quote escaped, in file names and
// translations; the template only doubles the backslashes of the file names.

#include "source/foundation/UFastKeysSS.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class TSemios;

// The maker named in the catalogue header.
inline constexpr const char* PoLastTranslator = "Ordanix translations <translations@ordanix.org>";

// Appends the catalogue header (nineteen lines, the last one empty) dated now.
void AddPoHeader(QStringList& Lines, const QDateTime& now = QDateTime::currentDateTime());

// The text as it stands between the quotes of a catalogue / template line.
[[nodiscard]] QString PoEscape(const QString& text);
[[nodiscard]] QString PotEscape(const QString& text);

// Appends the three lines of one entry.
void AddPoEntry(QStringList& Lines, const QString& fileName, const QString& translation);
void AddPotEntry(QStringList& Lines, const QString& fileName);

// Where the catalogue of a language lives: <locale>/<code>/LC_MESSAGES/semionames.po.
[[nodiscard]] QString GetPoFileName(const QString& localeDir, const QString& languageCode);

// The lines of the catalogue of a language: the header, then for every semio read from the
// catalogue file, in catalogue order, the translation the language's catalogue already has
// (targetTranslation gives the file name itself when it has none), replaced by the project's
// non-empty one when useNewTranslation; else the project's translation.
[[nodiscard]] QStringList CreatePoFileLines(const TSemios& semios,
    const std::function<QString(const QString&)>& targetTranslation,
    const TFastKeyValuesSS& project, bool useNewTranslation,
    const QDateTime& now = QDateTime::currentDateTime());

// The lines of the template: the header and every catalogue semio's file name.
[[nodiscard]] QStringList CreateSemioNamesTemplateLines(
    const TSemios& semios, const QDateTime& now = QDateTime::currentDateTime());
// Writes the template file.
void CreateSemioNamesTemplate(const TSemios& semios, const QString& fileName);

// Writes catalogue lines as UTF-8 with a byte-order mark and CR LF line breaks.
void WritePoLines(const QString& fileName, const QStringList& lines);

// Creates or replaces the file with the text as UTF-16 little-endian after a byte-order mark.
void WriteTextFileUTF16(const QString& Text, const QString& FileName);

class TTranslationLogic
{
public:
    // Batch lines "<set name>\t<first index>\t<last index>": per set of the mask (0: all
    // fourteen) in table order, the catalogue walked by index is cut into batches of
    // iBatchSize semios of the set; a set without semios gives one line with -1 and -1.
    // setIds gives a set's numbers (unset: the symbol sets of the categories).
    [[nodiscard]] static QStringList CreateBatch(int iBatchSize, std::int32_t iSelectedSets,
        const TSemios& semios,
        const std::function<std::vector<std::int32_t>(std::int32_t)>& setIds = {});
};

// Every known translation of the semio names as one JSON document for a translation-memory
// service: one member per semio number in ascending order, each with "local_filename", "url"
// (the picture on the maker's site) and "descriptions" (language code to translation; only
// translations that differ from the file name).
class TTranslationDump
{
public:
    // The symbol sets whose semios are dumped (user, network and custom semios, the sign
    // language and the black-and-white set are left out).
    static constexpr std::int32_t DumpedSets = 60487;
    // The languages asked, in this order.
    [[nodiscard]] static QStringList Languages();

    // translate gives the name of a stored file name in a language; numbers are the semio
    // numbers to dump (others are passed over); siteUrl is scheme and host of the maker's site.
    using TTranslate = std::function<QString(const QString& language, const QString& fileName)>;
    [[nodiscard]] static QString MyMemoryJson(const TSemios& semios,
        const std::vector<std::int32_t>& numbers, const TTranslate& translate,
        const QString& siteUrl);
    // Writes that document as UTF-16 little-endian with a byte-order mark.
    static void MyMemory(const QString& strFileName, const TSemios& semios,
        const std::vector<std::int32_t>& numbers, const TTranslate& translate,
        const QString& siteUrl);
};

// One picture and word of a symbol-set word list.
struct TWordListPair
{
    std::int32_t Picture = 0;
    QString Word;
};

// Reads the pairs of a word list: a quoted line is unquoted first, then split at ";" into
// "picture=word" pieces; pieces without exactly one "=", with a picture whose name before the
// extension is not a whole number, or with an empty word are passed over.
[[nodiscard]] std::vector<TWordListPair> ParseSymbolSetWordList(const QStringList& lines);

// The translation of every picture of the pairs, in ascending picture order: one word as it
// is; several words ordered by how many pictures each names (fewest first) and joined with
// ", ", a word left out when its text already occurs in the joined text.
[[nodiscard]] std::vector<std::pair<std::int32_t, QString>> WordListTranslations(
    const std::vector<TWordListPair>& pairs);
