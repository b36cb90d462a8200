#pragma once

// What the statistics become for people: two tables for the statistics dialog (users,
// countries, languages and starts; symbol sets, item kinds and semios), the list of the most
// used semios for the maker's web site, and report pages in HTML.
//
// Every text of a report page (names of users, countries, semios, files) is escaped; the pages
// load no script and set no cookie.

#include "source/online/statistics/UOwnerData.h"
#include "source/online/statistics/UStatistics.h"

#include <QString>

#include <functional>
#include <optional>

// A semio of the catalogue as the reports name it.
struct TStatisticsSemio
{
    QString Title;
    QString FileName; // the stored name
    QString FullFileName; // the picture on this computer
};

// A semio's name in one language, from its stored file name (the file name itself when the
// language has no name for it).
using TSemioNameOf = std::function<QString(const QString& fileName)>;

// Where the exporters look things up; unset members use the program's catalogue, symbol sets,
// semio-name catalogues and texts.
struct TStatisticsLookups
{
    std::function<std::optional<TStatisticsSemio>(int nr)> Semio;
    std::function<QString(int semioSetId)> SymbolSetName;
    std::function<TSemioNameOf(const QString& language)> SemioNames;
};

class TStatisticsExport
{
public:
    TStatisticsExport(const TStatistics& statistics, bool internalUse, bool addUserStats,
        TStatisticsLookups lookups = {});

    [[nodiscard]] const TStatistics& Statistics() const { return FStatistics; }
    [[nodiscard]] bool InternalUse() const { return FInternalUse; }
    [[nodiscard]] bool AddUserStats() const { return FAddUserStats; }

    // name (text) and count (integer); header rows in even groups.
    [[nodiscard]] static TOwnerData NewUserTable();
    // name (text), count (integer), file (text), id (integer).
    [[nodiscard]] static TOwnerData NewSemioTable();
    void WriteUserInfo(TOwnerData& table) const;
    // Semios get the name names gives them (when given and it has one), else their title.
    void WriteSemioInfo(TOwnerData& table, const TSemioNameOf& names = {}) const;

protected:
    [[nodiscard]] std::optional<TStatisticsSemio> Semio(int nr) const;
    [[nodiscard]] QString SymbolSetName(int id) const;
    [[nodiscard]] TSemioNameOf SemioNames(const QString& language) const;

private:
    const TStatistics& FStatistics;
    bool FInternalUse;
    bool FAddUserStats;
    TStatisticsLookups FLookups;
};

// The semio numbers of the most used semios known to the catalogue, at most max, as ranged
// text ("1-5,7,9"), written as "_MostPopular.txt" in the folder.
class TStatisticsExportMostPopular : public TStatisticsExport
{
public:
    using TStatisticsExport::TStatisticsExport;
    [[nodiscard]] QString MostPopular(int max) const;
    void WriteToFile(const QString& folder, int max) const;
};

class TStatisticsExportHTML : public TStatisticsExport
{
public:
    using TStatisticsExport::TStatisticsExport;
    // The report page for the current texts, the semios named by names when it is given.
    [[nodiscard]] QString PageHtml(
        const QStringList& languageLinks, const TSemioNameOf& names = {}) const;
    // Writes "index.html" (English) and "index_<code>.html" for every program language of the
    // report languages into the folder, each in its language's texts and semio names; the file
    // name of the current language's page.
    [[nodiscard]] QString CreateHTMLFiles(const QString& folder) const;
    // The languages reports are written in.
    [[nodiscard]] static QStringList ReportLanguages();
    [[nodiscard]] static QString PageName(const QString& code);
};
