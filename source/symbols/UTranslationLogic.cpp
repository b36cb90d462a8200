/*
 * Builds the lines of gettext catalogues and templates, plans translation batches, turns
 * symbol-set word lists into translations and dumps the known names as JSON. The line builders
 * only append to or return string lists; the disk is touched by WritePoLines and
 * WriteTextFileUTF16 alone. A catalogue starts with AddPoHeader and then takes one AddPoEntry or
 * AddPotEntry per semio. Word lists go through ParseSymbolSetWordList first, and its pairs then
 * feed WordListTranslations. Nothing is remembered between calls.
 */
#include "source/symbols/UTranslationLogic.h"

#include "source/foundation/UTextFiles.h"
#include "source/symbols/USemios.h"
#include "source/symbols/USymbolSets.h"
#include "source/online/UUtilsInternet.h"

#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <set>

namespace {

// The text goes in unescaped, so it must hold no double quote or backslash. The written backslash
// and n make gettext read the header field as ending in a line break.
QString ValueLine(const QString& text)
{
    return QLatin1Char('"') + text + QStringLiteral("\\n\"");
}

// Nothing is escaped here; the entry writers pass text that has already gone through PoEscape or
// PotEscape.
QString Quoted(const QString& keyword, const QString& text)
{
    return keyword + QStringLiteral(" \"") + text + QLatin1Char('"');
}

// The numbers of every set of the table, by flag.
std::vector<std::int32_t> SortedIds(TSymbolSet& set)
{
    // The numbers keep the order GetIds gives them, so CreateBatch still sorts them before
    // searching. A set without a number array gives an empty list.
    std::vector<std::int32_t> ids;
    const IIntegerArrayRef numbers = set.GetIds();
    if (!numbers)
        return ids;
    ids.reserve(std::size_t(numbers->GetCount()));
    for (int i = 0; i < numbers->GetCount(); ++i)
        ids.push_back(numbers->GetItem(i));
    return ids;
}

} // namespace

void AddPoHeader(QStringList& Lines, const QDateTime& now)
{
    const QString date = now.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    const QString maker = QString::fromUtf8(PoLastTranslator);
    // Gettext takes the entry with the empty msgid as the header, and the quoted lines after
    // msgstr continue its value. The empty line at the end separates it from the first real entry,
    // so it has to stay last.
    Lines << QStringLiteral("# Ordanix semio names") << QStringLiteral("# Names of semios.")
          << QStringLiteral("# Copyright (C) the makers of Ordanix.")
          << QStringLiteral("# This file is distributed under the same licence as Ordanix.")
          << QStringLiteral("# ") + maker << QStringLiteral("#") << QStringLiteral("#, fuzzy")
          << QStringLiteral("msgid \"\"") << QStringLiteral("msgstr \"\"")
          << ValueLine(QStringLiteral("Project-Id-Version: Ordanix 1.0 Semio Names"))
          << ValueLine(QStringLiteral("POT-Creation-Date: ") + date)
          << ValueLine(QStringLiteral("PO-Revision-Date: ") + date)
          << ValueLine(QStringLiteral("Last-Translator: ") + maker)
          << ValueLine(QStringLiteral("MIME-Version: 1.0"))
          << ValueLine(QStringLiteral("Content-Type: text/plain; charset=UTF-8"))
          << ValueLine(QStringLiteral("Content-Transfer-Encoding: 8bit"))
          << ValueLine(QStringLiteral("X-Generator: Ordanix.exe"))
          << ValueLine(QStringLiteral("Language-Team: ") + maker) << QString();
}

QString PotEscape(const QString& text)
{
    QString result = text;
    result.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return result;
}

QString PoEscape(const QString& text)
{
    // Backslashes are doubled before quotes are escaped. In the other order the backslash put
    // before a quote would itself be doubled, and the quote would end the string early: a"b must
    // become a\"b, not a\\"b.
    QString result = PotEscape(text);
    result.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return result;
}

void AddPoEntry(QStringList& Lines, const QString& fileName, const QString& translation)
{
    // An empty translation is still written, as msgstr "", which gettext treats as not translated.
    Lines << Quoted(QStringLiteral("msgid"), PoEscape(fileName))
          << Quoted(QStringLiteral("msgstr"), PoEscape(translation)) << QString();
}

void AddPotEntry(QStringList& Lines, const QString& fileName)
{
    Lines << Quoted(QStringLiteral("msgid"), PotEscape(fileName)) << QStringLiteral("msgstr \"\"")
          << QString();
}

QString GetPoFileName(const QString& localeDir, const QString& languageCode)
{
    // The folder may be given with or without its closing slash; "locale" and "locale/" give the
    // same path.
    QString dir = localeDir;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + languageCode + QStringLiteral("/LC_MESSAGES/semionames.po");
}

QStringList CreatePoFileLines(const TSemios& semios,
    const std::function<QString(const QString&)>& targetTranslation,
    const TFastKeyValuesSS& project, bool useNewTranslation, const QDateTime& now)
{
    QStringList lines;
    // Room for three lines per entry and the nineteen header lines.
    lines.reserve(semios.Count() * 3 + 20);
    AddPoHeader(lines, now);
    for (int i = 0; i < semios.Count(); ++i) {
        const TSemio& semio = semios[i];
        if (!semio.PoFileTranslation)
            continue;
        const QString& fileName = semio.FileName;
        // Without a callback the file name stands in, which is the sign for "no translation"
        // tested below.
        const QString present = targetTranslation ? targetTranslation(fileName) : fileName;
        const QString own = project.GetValues(fileName);
        QString translation;
        // With "huis" in the catalogue and "woning" in the project, the flag decides: set gives
        // "woning", unset gives "huis". When the catalogue has no name the project's is taken
        // whatever the flag says, and it may be empty.
        if (present != fileName)
            translation = (useNewTranslation && !own.isEmpty()) ? own : present;
        else
            translation = own;
        AddPoEntry(lines, fileName, translation);
    }
    return lines;
}

QStringList CreateSemioNamesTemplateLines(const TSemios& semios, const QDateTime& now)
{
    QStringList lines;
    lines.reserve(semios.Count() * 3 + 20);
    AddPoHeader(lines, now);
    // Unlike CreatePoFileLines, this takes every semio, whether or not its PoFileTranslation is
    // set.
    for (int i = 0; i < semios.Count(); ++i)
        AddPotEntry(lines, semios[i].FileName);
    return lines;
}

void CreateSemioNamesTemplate(const TSemios& semios, const QString& fileName)
{
    WritePoLines(fileName, CreateSemioNamesTemplateLines(semios));
}

void WritePoLines(const QString& fileName, const QStringList& lines)
{
    WriteTextFileLines(fileName, lines, TTextEncoding::Utf8Bom);
}

void WriteTextFileUTF16(const QString& Text, const QString& FileName)
{
    WriteTextFile(FileName, Text, TTextEncoding::Utf16LeBom);
}

// ---- batches --------------------------------------------------------------------------------

QStringList TTranslationLogic::CreateBatch(int iBatchSize, std::int32_t iSelectedSets,
    const TSemios& semios, const std::function<std::vector<std::int32_t>(std::int32_t)>& setIds)
{
    QStringList result;
    const std::int32_t mask = iSelectedSets == 0 ? 65487 : iSelectedSets;
    // A size below 1 counts as 1. With 0 the test for a full batch would already hold at indexes
    // where no semio of the set has been counted.
    const int batchSize = std::max(1, iBatchSize);
    TSymbolSets sets; // a fresh table: the singleton's cached numbers may be outdated
    const int last = semios.Count() - 1;
    for (int s = 0; s < sets.Count(); ++s) {
        TSymbolSet& set = *sets.GetSymbolSet(s);
        if ((set.SymbolSetId() & mask) <= 0)
            continue;
        std::vector<std::int32_t> ids = setIds ? setIds(set.SymbolSetId()) : SortedIds(set);
        // The binary search in the walk below needs ascending numbers, and neither source of them
        // promises that order.
        std::sort(ids.begin(), ids.end());
        const QString name = set.GetNiceSymbolSetName();
        const auto line = [&](int first, int lastIndex) {
            result << name + QLatin1Char('\t') + QString::number(first) + QLatin1Char('\t')
                    + QString::number(lastIndex);
        };
        // A batch runs from its first to its last member, and semios of other sets may lie
        // between. With size 2, members at indexes 1, 3 and 4 and a last index of 5, the walk
        // writes 1 to 3 when index 3 fills the batch, then 4 to 4 at the end.
        int count = 0;
        int first = -1;
        int lastCounted = -1;
        int lines = 0;
        for (int i = 0; i <= last; ++i) {
            if (std::binary_search(ids.begin(), ids.end(), semios[i].Id)) {
                if (count == 0)
                    first = i;
                lastCounted = i;
                ++count;
            }
            // The walk's end closes the open batch; an empty one only when the set has none.
            if (count == batchSize || (i == last && (count > 0 || lines == 0))) {
                // Resetting the count after each line keeps a batch that fills exactly at the last
                // index from being written twice.
                line(count > 0 ? first : -1, count > 0 ? lastCounted : -1);
                ++lines;
                count = 0;
                first = lastCounted = -1;
            }
        }
        if (lines == 0)
            line(-1, -1); // an empty catalogue
    }
    return result;
}

// ---- word lists -----------------------------------------------------------------------------

std::vector<TWordListPair> ParseSymbolSetWordList(const QStringList& lines)
{
    std::vector<TWordListPair> pairs;
    for (QString line : lines) {
        // Doubled quotes become single ones only in a quoted line; other lines are split as they
        // stand. The length test keeps a lone quote from serving as both the opening and the
        // closing one. For example, "12.png=cat;13.png=dog" in quotes gives the pairs 12 cat and
        // 13 dog.
        if (line.size() >= 2 && line.startsWith(QLatin1Char('"'))
            && line.endsWith(QLatin1Char('"')))
            line = line.mid(1, line.size() - 2)
                       .replace(QStringLiteral("\"\""), QStringLiteral("\""));
        for (const QString& piece : line.split(QLatin1Char(';'))) {
            const QStringList parts = piece.split(QLatin1Char('='));
            if (parts.size() != 2 || parts[1].isEmpty())
                continue;
            QString picture = parts[0];
            // Only the last extension is cut, so "12.png" and a bare "12" both give 12, while
            // "12.v2.png" leaves "12.v2" and is passed over.
            const qsizetype dot = picture.lastIndexOf(QLatin1Char('.'));
            if (dot >= 0)
                picture.truncate(dot);
            bool ok = false;
            const int number = picture.toInt(&ok);
            if (!ok)
                continue;
            pairs.push_back({ number, parts[1] });
        }
    }
    return pairs;
}

std::vector<std::pair<std::int32_t, QString>> WordListTranslations(
    const std::vector<TWordListPair>& pairs)
{
    // Words with their pictures, and pictures with their words, both sorted.
    std::map<QString, std::set<std::int32_t>> wordPictures;
    std::map<std::int32_t, std::vector<QString>> pictureWords;
    for (const TWordListPair& pair : pairs) {
        // The set counts a picture once per word, so a pair repeated in the list doesn't make the
        // word look more common. Words differing in case are counted apart.
        wordPictures[pair.Word].insert(pair.Picture);
        std::vector<QString>& words = pictureWords[pair.Picture];
        if (std::find(words.begin(), words.end(), pair.Word) == words.end())
            words.push_back(pair.Word);
    }
    std::vector<std::pair<std::int32_t, QString>> result;
    result.reserve(pictureWords.size());
    for (auto& [picture, words] : pictureWords) {
        // The word naming the fewest pictures says most about this one and leads: "dog" with 1
        // picture comes before "animal" with 3. Equal counts are ordered by text without case, and
        // words differing only in case keep their order from the list.
        std::stable_sort(words.begin(), words.end(), [&](const QString& a, const QString& b) {
            const std::size_t ca = wordPictures[a].size();
            const std::size_t cb = wordPictures[b].size();
            if (ca != cb)
                return ca < cb;
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        QString joined;
        for (const QString& word : words) {
            // This is a case-sensitive test on part of the text, not on whole words, so order
            // matters: after "catfish" the word "cat" is dropped, but after "cat" the word
            // "catfish" is added.
            if (!joined.isEmpty() && joined.contains(word))
                continue;
            if (!joined.isEmpty())
                joined += QStringLiteral(", ");
            joined += word;
        }
        result.emplace_back(picture, joined.trimmed());
    }
    return result;
}

QStringList TTranslationDump::Languages()
{
    return QStringLiteral("en,nl,de,es,fr,da,ar,ca,cs,eu,hu,id,it,pt,pt_BR,hr").split(u',');
}

QString TTranslationDump::MyMemoryJson(const TSemios& semios,
    const std::vector<std::int32_t>& numbers, const TTranslate& translate, const QString& siteUrl)
{
    // A number listed twice is dumped once, and the order of the list plays no part.
    const std::set<std::int32_t> wanted(numbers.begin(), numbers.end());
    // Number to stored file name, in ascending number order.
    std::map<std::int32_t, QString> files;
    for (int i = 0; i < semios.Count(); ++i) {
        const TSemio& semio = semios[i];
        // Emplace keeps the entry already there, so the semio with the lowest index supplies the
        // file name if a number occurs more than once.
        if (wanted.count(semio.Id))
            files.emplace(semio.Id, semio.FileName);
    }
    const QStringList languages = Languages();
    // The ordered variant keeps members as they are inserted. Plain JSON objects would sort the
    // keys as text and put "10" before "9".
    nlohmann::ordered_json dump = nlohmann::ordered_json::object();
    for (const auto& [number, fileName] : files) {
        nlohmann::ordered_json descriptions = nlohmann::ordered_json::object();
        for (const QString& language : languages) {
            const QString name = translate ? translate(language, fileName) : QString();
            if (!name.isEmpty() && name != fileName)
                descriptions[language.toStdString()] = name.toStdString();
        }
        QString path = fileName;
        // Only the address needs forward slashes; "local_filename" keeps the stored form with its
        // backslashes.
        path.replace(u'\\', u'/');
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        entry["local_filename"] = fileName.toStdString();
        const QString url = siteUrl + QStringLiteral("/pecs/") + UrlEncodeAnsi(path);
        entry["url"] = url.toStdString();
        entry["descriptions"] = std::move(descriptions);
        dump[std::to_string(number)] = std::move(entry);
    }
    return QString::fromStdString(dump.dump());
}

void TTranslationDump::MyMemory(const QString& strFileName, const TSemios& semios,
    const std::vector<std::int32_t>& numbers, const TTranslate& translate, const QString& siteUrl)
{
    // The text comes before the file name here, the reverse of this method's own order. Both are
    // strings, so swapping them would still compile.
    WriteTextFileUTF16(MyMemoryJson(semios, numbers, translate, siteUrl), strFileName);
}
