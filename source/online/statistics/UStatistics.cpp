/*
 * Saves usage counts as a zip of three texts and adds such zips up again. Writing turns the fields
 * into text as they stand, so Anonymise has to run before WriteToZip or WriteToPrivateZip when
 * user names must not go out. Merging first reads the three entries into memory and changes fields
 * only once it has them. Then the sums grow, the two dates widen to the earliest first start and
 * the latest last start, and four tables count how many files fall under a country, language,
 * bucket or year.
 */
#include "source/online/statistics/UStatistics.h"

#include "platform/archive/ZipArchive.h"
#include "source/foundation/UGuoid.h"
#include "source/sheets/export/USemioSheetExport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A statistics zip is three short texts: anything much larger is not one.
ox::archive::ArchiveLimits StatisticsZipLimits()
{
    ox::archive::ArchiveLimits limits;
    limits.MaxEntries = 64;
    // 16 MiB for one entry; the total of 48 MiB lets three entries reach that size.
    limits.MaxEntrySize = qint64(16) << 20;
    limits.MaxTotalSize = qint64(48) << 20;
    return limits;
}

TFastKeyValuesVV TextCounts()
{
    return TFastKeyValuesVV(varString, varInteger);
}

QByteArray TableText(const TFastKeyValuesBase& table)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    table.SaveToStream(buffer);
    return bytes;
}

void MergeTable(TFastKeyValuesBase& table, const QByteArray& bytes)
{
    // QBuffer needs a byte array it may write to, which the const parameter is not; the copy
    // shares its data with the original and costs little.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    table.Merge(buffer, { moAdd, moIncrement });
}

// key=value lines of global.txt (Windows-1252); the first of several equal keys wins.
std::map<QString, QString> ReadGlobal(const QByteArray& bytes)
{
    std::map<QString, QString> values;
    const QString text = Delphi::FromWindows1252(bytes);
    FastKeys::ForEachLine(text, [&values](QStringView line) {
        // Only the first '=' splits, so "DatabaseName=a=b" gives the value "a=b". A line without
        // '=' or starting with it is dropped.
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)
            values.emplace(line.left(eq).toString(), line.mid(eq + 1).toString());
    });
    return values;
}

QString ValueOf(const std::map<QString, QString>& values, const char* key)
{
    const auto it = values.find(QString::fromLatin1(key));
    return it == values.end() ? QString() : it->second;
}

// Adds a count read from a file to a total: in 64 bits, stopping at the cap instead of
// overflowing.
void AddCount(qint64& total, qint64 count)
{
    total = std::clamp(total + count, -MaxStatisticsCount, MaxStatisticsCount);
}

// Called at most once per table for a merged zip, so the numbers in these tables are files, not
// users or starts.
void Count(TFastKeyValuesVV& table, const QString& key)
{
    table.IncValue(TFastVariant(key), 1);
}

} // namespace

// The position matters: WriteToZip pairs it with the text it writes, and MergeFromZip reads 0 as
// the key=value lines, 1 into UserStats and 2 into SemioStats. A new order must be followed in
// both.
const char* const TStatistics::EntryNames[3] = { "global.txt", "userinfo.txt", "semioinfo.txt" };

TStatistics::TStatistics()
    : UserStats(TextCounts())
    , CountryCodes(TextCounts())
    , LanguageCodes(TextCounts())
    , UseLoggingTotals(TextCounts())
    , UseLoggingFirstYear(TextCounts())
{ }

// A new field has to be reset here too, or ReadFromZip would add a file to what an earlier one
// left.
void TStatistics::Clear()
{
    SemioSheetCount = 0;
    UserCount = 0;
    UserStats.Clear();
    SemioStats.Clear();
    DatabaseId.clear();
    LanguageCode.clear();
    UseLoggingTotal = 0;
    UseLoggingFirst = 0;
    UseLoggingLast = 0;
    DatabaseName.clear();
    CountryCodes.Clear();
    LanguageCodes.Clear();
    UseLoggingTotals.Clear();
    UseLoggingFirstYear.Clear();
    DatabaseCount = 0;
}

void TStatistics::Anonymise()
{
    std::vector<std::pair<QString, int>> users;
    for (const TFastKeyPairVV& pair : UserStats.Pairs())
        users.emplace_back(pair.Key.AsString(), pair.Value.AsInteger());
    // Users with the counts 3, 10 and 3 become User 2, User 1 and User 3; the stable sort keeps
    // the table's order among equals.
    std::stable_sort(users.begin(), users.end(),
        [](const auto& a, const auto& b) { return a.second > b.second; });
    UserStats.Clear();
    for (std::size_t i = 0; i < users.size(); ++i)
        UserStats.SetValues(TFastVariant(QStringLiteral("User %1").arg(i + 1)),
            TFastVariant(std::int32_t(users[i].second)));
    DatabaseName.clear();
}

// The name holds no underscore, so MergeFromZip counts no country for it unless a prefix such as
// "DE_" is put in front.
QString TStatistics::GetFileName() const
{
    return StringToNibbleHex(DatabaseId) + QStringLiteral(".zip");
}

QByteArray TStatistics::GlobalText() const
{
    // These keys are the ones MergeFromZip looks up; a key changed only here would be read back as
    // missing.
    const std::pair<const char*, QString> lines[] = {
        { "SemioSheetCount", QString::number(SemioSheetCount) },
        { "UserCount", QString::number(UserCount) },
        { "DatabaseId", DatabaseId },
        { "LanguageCode", LanguageCode },
        { "UseLoggingTotal", QString::number(UseLoggingTotal) },
        { "UseLoggingFirst", Delphi::FloatToStr(UseLoggingFirst) },
        { "UseLoggingLast", Delphi::FloatToStr(UseLoggingLast) },
        { "DatabaseName", DatabaseName },
    };
    QString text;
    for (const auto& [key, value] : lines) {
        // A line break in a value would start a line of its own.
        QString clean = value;
        clean.replace(u'\r', u' ').replace(u'\n', u' ');
        text += QLatin1String(key) + u'=' + clean + QStringLiteral("\r\n");
    }
    return Delphi::ToWindows1252(text);
}

QByteArray TStatistics::UserInfoText() const
{
    return TableText(UserStats);
}

QByteArray TStatistics::SemioInfoText() const
{
    return TableText(SemioStats);
}

void TStatistics::WriteToZip(const QString& fileName) const
{
    // The old file is deleted before the new one is begun, so an error during writing does not
    // bring it back.
    if (QFileInfo::exists(fileName) && !QFile::remove(fileName))
        throw EFileError(QStringLiteral("Cannot replace \"%1\".").arg(fileName));
    ox::archive::ZipWriter zip(fileName);
    zip.Add(QLatin1String(EntryNames[0]), GlobalText());
    zip.Add(QLatin1String(EntryNames[1]), UserInfoText());
    zip.Add(QLatin1String(EntryNames[2]), SemioInfoText());
    zip.Close();
}

QString TStatistics::WriteToPrivateZip() const
{
    const QString path = QDir(NewPrivateExportFolder()).filePath(GetFileName());
    WriteToZip(path);
    return path;
}

bool TStatistics::MergeFromZip(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        return false;
    // Filled completely before the first total changes: the returns of false below come before
    // that point and leave the object as it was.
    QByteArray entries[3];
    try {
        ox::archive::ZipReader zip(fileName, StatisticsZipLimits());
        for (int i = 0; i < 3; ++i) {
            const int index = zip.IndexOf(QLatin1String(EntryNames[i]));
            if (index < 0)
                return false;
            entries[i] = zip.ExtractToBytes(index);
        }
    } catch (const Exception&) {
        return false;
    }

    // The country is the part of the file name before the first underscore: "DE_4A6F.zip" counts
    // for Germany. A name without one counts no country.
    const QString name = QFileInfo(fileName).fileName();
    if (const qsizetype underscore = name.indexOf(u'_'); underscore >= 0)
        Count(CountryCodes, CountryCodeToName(name.left(underscore)));

    const std::map<QString, QString> global = ReadGlobal(entries[0]);
    AddCount(SemioSheetCount, Delphi::StrToIntDef(ValueOf(global, "SemioSheetCount"), 0));
    AddCount(UserCount, Delphi::StrToIntDef(ValueOf(global, "UserCount"), 0));
    // These three hold the last merged file's values; only the language is also counted over the
    // files.
    DatabaseId = ValueOf(global, "DatabaseId");
    LanguageCode = ValueOf(global, "LanguageCode");
    DatabaseName = ValueOf(global, "DatabaseName");
    Count(LanguageCodes, LanguageCode);

    // A missing total counts as one start and so falls into the lowest bucket. The bucket is that
    // of this file's own total, not of the growing sum.
    const int total = Delphi::StrToIntDef(ValueOf(global, "UseLoggingTotal"), 1);
    AddCount(UseLoggingTotal, total);
    Count(UseLoggingTotals, UseLoggingTotalBucket(total));

    // A missing date (0) tells nothing: it neither replaces a known date nor counts a year.
    const TDateTime first = Delphi::StrToFloatDef(ValueOf(global, "UseLoggingFirst"), 0);
    if (first > 0) {
        if (UseLoggingFirst == 0 || first < UseLoggingFirst)
            UseLoggingFirst = first;
        const QDateTime date = Delphi::DoubleToDateTime(first);
        // An invalid QDate has the year 0, which would otherwise get an entry of its own.
        if (date.isValid())
            Count(UseLoggingFirstYear, QString::number(date.date().year()));
    }
    const TDateTime last = Delphi::StrToFloatDef(ValueOf(global, "UseLoggingLast"), 0);
    if (last > 0 && (UseLoggingLast == 0 || last > UseLoggingLast))
        UseLoggingLast = last;
    AddCount(DatabaseCount, 1);

    MergeTable(UserStats, entries[1]);
    MergeTable(SemioStats, entries[2]);
    return true;
}

// When the merge fails the object stays empty, as the earlier content is gone by then. After a
// success DatabaseCount is 1.
bool TStatistics::ReadFromZip(const QString& fileName)
{
    Clear();
    return MergeFromZip(fileName);
}

QString UseLoggingTotalBucket(int total)
{
    static const std::pair<int, const char*> buckets[] = { { 20, "5-20" }, { 40, "21-40" },
        { 80, "41-80" }, { 150, "81-150" }, { 250, "151-250" }, { 500, "251-500" },
        { 1000, "501-1000" }, { 2000, "1001-2000" }, { 3000, "2001-3000" } };
    // The first limit not below the total wins, so the entries must stay in ascending order: 40
    // gives "21-40" and 41 gives "41-80". Zero and negative totals also land in "5-20".
    for (const auto& [upTo, name] : buckets)
        if (total <= upTo)
            return QLatin1String(name);
    return QStringLiteral("3001-");
}

QString CountryCodeToName(const QString& code)
{
    // Built once, on the first call. The names serve as keys in CountryCodes and appear in the
    // report untranslated. Case matters: "de" is not found and comes back as "de".
    static const std::map<QString, QString> names {
        { u"AD"_s, u"Andorra"_s },
        { u"AF"_s, u"Afghanistan"_s },
        { u"AL"_s, u"Albania"_s },
        { u"AO"_s, u"Angola"_s },
        { u"AR"_s, u"Argentina"_s },
        { u"AS"_s, u"American Samoa"_s },
        { u"AT"_s, u"Austria"_s },
        { u"AU"_s, u"Australia"_s },
        { u"AX"_s, u"Åland Islands"_s },
        { u"AZ"_s, u"Azerbaijan"_s },
        { u"BE"_s, u"Belgium"_s },
        { u"BO"_s, u"Bolivia, Plurinational State of"_s },
        { u"BR"_s, u"Brazil"_s },
        { u"CA"_s, u"Canada"_s },
        { u"CH"_s, u"Switzerland"_s },
        { u"CL"_s, u"Chile"_s },
        { u"CO"_s, u"Colombia"_s },
        { u"CR"_s, u"Costa Rica"_s },
        { u"CZ"_s, u"Czech Republic"_s },
        { u"DE"_s, u"Germany"_s },
        { u"DK"_s, u"Denmark"_s },
        { u"DZ"_s, u"Algeria"_s },
        { u"EC"_s, u"Ecuador"_s },
        { u"ES"_s, u"Spain"_s },
        { u"FI"_s, u"Finland"_s },
        { u"FR"_s, u"France"_s },
        { u"GB"_s, u"United Kingdom"_s },
        { u"GE"_s, u"Georgia"_s },
        { u"GF"_s, u"French Guiana"_s },
        { u"GL"_s, u"Greenland"_s },
        { u"HR"_s, u"Croatia"_s },
        { u"HU"_s, u"Hungary"_s },
        { u"IE"_s, u"Ireland"_s },
        { u"IL"_s, u"Israel"_s },
        { u"IT"_s, u"Italy"_s },
        { u"JE"_s, u"Jersey"_s },
        { u"KE"_s, u"Kenya"_s },
        { u"LT"_s, u"Lithuania"_s },
        { u"LU"_s, u"Luxembourg"_s },
        { u"MX"_s, u"Mexico"_s },
        { u"NL"_s, u"Netherlands"_s },
        { u"NO"_s, u"Norway"_s },
        { u"PA"_s, u"Panama"_s },
        { u"PE"_s, u"Peru"_s },
        { u"PH"_s, u"Philippines"_s },
        { u"PL"_s, u"Poland"_s },
        { u"PR"_s, u"Puerto Rico"_s },
        { u"PT"_s, u"Portugal"_s },
        { u"RE"_s, u"Réunion"_s },
        { u"RO"_s, u"Romania"_s },
        { u"RS"_s, u"Serbia"_s },
        { u"RU"_s, u"Russian Federation"_s },
        { u"SE"_s, u"Sweden"_s },
        { u"SG"_s, u"Singapore"_s },
        { u"SI"_s, u"Slovenia"_s },
        { u"TR"_s, u"Turkey"_s },
        { u"UG"_s, u"Uganda"_s },
        { u"US"_s, u"United States"_s },
        { u"UY"_s, u"Uruguay"_s },
        { u"VE"_s, u"Venezuela"_s },
        { u"ZA"_s, u"South Africa"_s },
        { u"ZZ"_s, u"Unknown"_s },
    };
    const auto it = names.find(code);
    return it == names.end() ? code : it->second;
}
