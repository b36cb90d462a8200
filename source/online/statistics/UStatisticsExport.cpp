/*
 * Turns the statistics into sorted tables, and these into a list of the most used semio ids or a
 * set of translated HTML pages. The group number of a row carries the layout: some groups hold
 * titles, others the rows below them, and because groups sort before columns a title stays above
 * its rows. The code that reads a table walks it in display order and decides by group what to
 * write. CreateHTMLFiles switches the language in use before it builds a page and sets the former
 * one again at the end.
 */
#include "source/online/statistics/UStatisticsExport.h"

#include "platform/i18n/Gettext.h"
#include "platform/i18n/languagecodes.h"
#include "source/foundation/UIntegerArray.h"
#include "source/foundation/UTextFiles.h"
#include "source/online/UUtilsInternet.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/symbols/USemios.h"
#include "source/symbols/USymbolSets.h"

#include <QDir>
#include <QLocale>
#include <QUrl>

namespace {

enum TUserColumn
{
    ucName,
    ucCount
};
// The first two values equal ucName and ucCount, which lets AddSemioRow fill them through AddRow.
// The order also has to match the type list in NewSemioTable.
enum TSemioColumn
{
    scName,
    scCount,
    scFile,
    scId
};

QString KindName(int kind)
{
    switch (kind) {
    case SEMIONR_EMOJI:
        return _("Emoji");
    case SEMIONR_HTML:
        return _("Html Semio");
    case SEMIONR_TEXTBAR:
        return _("Textbar");
    case SEMIONR_QRCODE:
        return _("QR-Code Semio");
    case SEMIONR_CORVALE:
        return _("Corvale Semio");
    case SEMIONR_TIMETIMER:
        return _("Time Timer Semio");
    case SEMIONR_CLOCK:
        return _("Clock Semio");
    case SEMIONR_PHOTO:
        return _("Photo Semio");
    case SEMIONR_TEXT:
        return _("Text Semio");
    case SEMIONR_SPACE:
        return _("Empty Semio");
    // A kind not listed gets an empty name; its row is still written, with the count alone.
    default:
        return QString();
    }
}

void AddRow(TOwnerData& table, int group, const QString& name, int count)
{
    // AddData puts the row at the end of the display order, so the last row number reaches it
    // until the next sort.
    table.AddData().Group = group;
    const int row = table.GetRowCount() - 1;
    table.SetColumnData(row, ucName, TFastVariant(name));
    table.SetColumnData(row, ucCount, TFastVariant(std::int32_t(count)));
}

void AddSemioRow(
    TOwnerData& table, int group, const QString& name, int count, const QString& file, int id)
{
    AddRow(table, group, name, count);
    const int row = table.GetRowCount() - 1;
    table.SetColumnData(row, scFile, TFastVariant(file));
    table.SetColumnData(row, scId, TFastVariant(std::int32_t(id)));
}

QString ShortDate(TDateTime date)
{
    if (date <= 0)
        return QString();
    return QLocale().toString(Delphi::DoubleToDateTime(date).date(), QLocale::ShortFormat);
}

// Takes out the colons, then the space that some languages put before one: "Pays :" becomes
// "Pays".
QString WithoutColon(QString label)
{
    return label.remove(u':').trimmed();
}

const QString Left = QStringLiteral("style=\"text-align:left\"");
const QString Right = QStringLiteral("style=\"text-align:right\"");
const QString Center = QStringLiteral("style=\"text-align:center\"");

// The style goes in as it stands and must be attribute text such as the constants above; the text
// is escaped here, so callers pass it plain. One arg call fills both places, so a "%1" within the
// text is not taken for a marker.
QString Cell(const QString& style, const QString& text)
{
    return QStringLiteral("<td %1>%2</td>").arg(style, HtmlEscapeText(text));
}

QString HeaderCell(const QString& text)
{
    return QStringLiteral("<th %1>%2</th>").arg(Center, HtmlEscapeText(text));
}

} // namespace

TStatisticsExport::TStatisticsExport(
    const TStatistics& statistics, bool internalUse, bool addUserStats, TStatisticsLookups lookups)
    : FStatistics(statistics)
    , FInternalUse(internalUse)
    , FAddUserStats(addUserStats)
    , FLookups(std::move(lookups))
{ }

TOwnerData TStatisticsExport::NewUserTable()
{
    return TOwnerData({ varString, varInteger });
}

TOwnerData TStatisticsExport::NewSemioTable()
{
    return TOwnerData({ varString, varInteger, varString, varInteger });
}

// A lookup passed to the constructor goes before the program's own catalogue; SemioNames and
// SymbolSetName follow the same rule.
std::optional<TStatisticsSemio> TStatisticsExport::Semio(int nr) const
{
    if (FLookups.Semio)
        return FLookups.Semio(nr);
    const TSemios* semios = GlobalSemios();
    const int index = TSemios::IndexOfId(semios, nr);
    if (index < 0)
        return std::nullopt;
    const TSemio& semio = semios->GetSemio(index);
    return TStatisticsSemio { semio.Title, semio.FileName, semio.FullFileName() };
}

TSemioNameOf TStatisticsExport::SemioNames(const QString& language) const
{
    if (FLookups.SemioNames)
        return FLookups.SemioNames(language);
    return SemioNameTranslator(language);
}

QString TStatisticsExport::SymbolSetName(int id) const
{
    if (FLookups.SymbolSetName)
        return FLookups.SymbolSetName(id);
    // A symbol set whose lookup raises is shown by its number, so one unknown id does not stop the
    // report.
    try {
        return TSymbolSets::Instance().GetBySemioSetId(id).GetNiceSymbolSetName();
    } catch (const Exception&) {
        return QString::number(id);
    }
}

void TStatisticsExport::WriteUserInfo(TOwnerData& table) const
{
    struct TSection
    {
        const char* Title;
        const TFastKeyValuesVV* Table;
    };
    // N_ only marks the titles for translation; _ in the loop translates them into the language in
    // use at that time.
    std::vector<TSection> sections {
        { N_("Countries:"), &FStatistics.CountryCodes },
        { N_("Languages:"), &FStatistics.LanguageCodes },
        { N_("First started in year:"), &FStatistics.UseLoggingFirstYear },
        { N_("Times started:"), &FStatistics.UseLoggingTotals },
    };
    if (FAddUserStats)
        sections.push_back({ N_("Sheets per user:"), &FStatistics.UserStats });
    // Even groups hold a title and the odd group after it the rows: the first section gets 0 and
    // 1, the next 2 and 3. An empty section takes no numbers, which keeps the parity that PageHtml
    // relies on.
    int group = 0;
    for (const TSection& section : sections) {
        if (section.Table->Count() == 0)
            continue;
        // The title row's number is how many different keys the section has, not the sum of their
        // counts: 5 for Germany and 2 for France give 2.
        AddRow(table, group, _(section.Title), section.Table->Count());
        ++group;
        for (const TFastKeyPairVV& pair : section.Table->Pairs())
            AddRow(table, group, pair.Key.AsString(), pair.Value.AsInteger());
        ++group;
    }
    table.Sort(std::vector<int> { ucCount, ucName });
}

void TStatisticsExport::WriteSemioInfo(TOwnerData& table, const TSemioNameOf& names) const
{
    // Groups -1, 1 and 3 are titles for the rows in 0, 2 and 4. This title is written even when no
    // symbol set was counted, the other two only when the first key of their range turns up.
    AddSemioRow(table, -1, _("Symbolsets:"), 0, QString(), 0);
    bool kindsHeader = false;
    bool semiosHeader = false;
    for (const TFastKeyPairII& pair : FStatistics.SemioStats.Pairs()) {
        const int key = pair.Key;
        // The key's range tells what was counted: below -800 a symbol set, from -800 to -1 a kind
        // of item, from 0 on a semio. So -801 goes to SymbolSetName and -800 to KindName.
        if (key < -800) {
            AddSemioRow(table, 0, SymbolSetName(key), pair.Value, QString(), key);
        } else if (key < 0) {
            if (!kindsHeader) {
                AddSemioRow(table, 1, _("Symboltypes:"), 0, QString(), 0);
                kindsHeader = true;
            }
            AddSemioRow(table, 2, KindName(key), pair.Value, QString(), key);
        } else {
            if (!semiosHeader) {
                AddSemioRow(table, 3, _("Symbols:"), 0, QString(), 0);
                semiosHeader = true;
            }
            const std::optional<TStatisticsSemio> semio = Semio(key);
            // Stays in use when the semio is not found; such a row also has an empty file, by
            // which MostPopular leaves it out.
            QString name = Delphi::Format(_("Unknown: %d"), { key });
            if (semio) {
                // As the catalogue names semios: the language's name, else the title.
                const QString named = names ? names(semio->FileName) : semio->FileName;
                // Getting the file name back unchanged means that no name was found; an empty
                // names function leads to the same, and the title is translated instead.
                name = named != semio->FileName ? named : _(semio->Title);
            }
            // Internal use keeps the catalogue's own file name, which PageHtml puts behind
            // "semios/"; otherwise the full path is needed for a link to the local file.
            const QString file
                = !semio ? QString() : (InternalUse() ? semio->FileName : semio->FullFileName);
            AddSemioRow(table, 4, name, pair.Value, file, key);
        }
    }
    table.Sort(std::vector<int> { scCount, scName });
}

// ---- most popular -----------------------------------------------------------------------------

QString TStatisticsExportMostPopular::MostPopular(int max) const
{
    TOwnerData table = NewSemioTable();
    WriteSemioInfo(table);
    TIntegerArray ids;
    // The semios already stand by falling count, so the first ones that pass are the most used.
    // Rows of other groups and semios without a file do not use up the limit; a max of 0 or less
    // gives no ids.
    for (int row = 0; row < table.GetRowCount() && ids.GetCount() < max; ++row)
        if (table.GetRowGroup(row) == 4 && !table.GetColumnData(row, scFile).AsString().isEmpty())
            ids.Add(table.GetColumnData(row, scId).AsInteger());
    return ids.GetAsStringRanged();
}

void TStatisticsExportMostPopular::WriteToFile(const QString& folder, int max) const
{
    WriteTextFile(QDir(folder).filePath(QStringLiteral("_MostPopular.txt")), MostPopular(max),
        TTextEncoding::Utf8);
}

// ---- HTML -------------------------------------------------------------------------------------

QStringList TStatisticsExportHTML::ReportLanguages()
{
    // The commas at both ends let a search for a code between commas match whole codes only:
    // ",pt," is found and ",p," is not.
    static const QString fixed
        = QStringLiteral(",ar,ca,cs,da,de,en,es,eu,fr,hu,id,it,nl,pt,pt_BR,");
    QStringList names;
    QStringList codes;
    FillTranslationLanguages(names, codes, false);
    // English is the page named index.html, so it is added when the translations do not list it.
    if (!codes.contains(QStringLiteral("en")))
        codes.prepend(QStringLiteral("en"));
    QStringList languages;
    for (const QString& code : codes)
        if (fixed.contains(u',' + code + u',') && !languages.contains(code))
            languages.append(code);
    return languages;
}

// Gives both the link targets and the names of the written files, so the two agree: "pt_BR"
// becomes "index_pt_BR.html".
QString TStatisticsExportHTML::PageName(const QString& code)
{
    return code == u"en" ? QStringLiteral("index.html")
                         : QStringLiteral("index_") + code + QStringLiteral(".html");
}

// The texts come from _ and follow the language in use, so UseLanguage has to run before this,
// with names made for the same language. The links are put in unescaped, as finished HTML.
QString TStatisticsExportHTML::PageHtml(
    const QStringList& languageLinks, const TSemioNameOf& names) const
{
    const TStatistics& s = Statistics();
    QStringList out;
    out << QStringLiteral("<html><head>")
        << QStringLiteral("<title>%1</title>").arg(HtmlEscapeText(_("Ordanix usage information")))
        << QStringLiteral("<meta name=\"generator\" content=\"Ordanix\">")
        << QStringLiteral("<meta name=\"keywords\" content=\"Ordanix\">")
        << QStringLiteral("<meta name=\"description\" content=\"%1\">")
               .arg(HtmlEscapeText(_("Statistical Information")))
        << QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">")
        << QStringLiteral("<style type=\"text/css\">")
        << QStringLiteral("table,th,td { border:1px solid black; border-collapse:collapse; }")
        << QStringLiteral("a.navwhite:link, a.navwhite:visited, a.navwhite:hover { color:white; "
                          "text-decoration:underline; font:bold 12px Arial; }")
        << QStringLiteral("a.navblack:link, a.navblack:visited, a.navblack:hover { color:black; "
                          "text-decoration:underline; font:bold 12px Arial; }")
        << QStringLiteral("</style>") << QStringLiteral("</head><body>")
        << QStringLiteral("<table width=\"780\" style=\"background-color:#004080\">")
        << QStringLiteral(
               "<tr><td><h1 style=\"color:white\">%1</h1><h3 style=\"color:cyan\">%2</h3>"
               "</td></tr>")
               .arg(HtmlEscapeText(_("Ordanix usage information")),
                   HtmlEscapeText(_("Free visual supports you can make for your child.")))
        << QStringLiteral("<tr><td style=\"background-color:#c0c0c0\">")
            + languageLinks.join(QString()) + QStringLiteral("</td></tr>")
        << QStringLiteral("<tr><td style=\"background-color:white\">");

    out << QStringLiteral("<h2>%1</h2>").arg(HtmlEscapeText(_("Common information")))
        << QStringLiteral("<table width=\"600\">");
    const std::pair<QString, QString> common[] = {
        { WithoutColon(_("Number of Databases:")), QString::number(s.DatabaseCount) },
        { WithoutColon(_("First Time Started:")), ShortDate(s.UseLoggingFirst) },
        { WithoutColon(_("Last Time Started:")), ShortDate(s.UseLoggingLast) },
        { WithoutColon(_("Number of times Started:")), QString::number(s.UseLoggingTotal) },
        { WithoutColon(_("Number of users:")), QString::number(s.UserCount) },
        { WithoutColon(_("Number of semiosheets:")), QString::number(s.SemioSheetCount) },
    };
    for (const auto& [label, value] : common)
        out << QStringLiteral("<tr>") + Cell(Left, label) + Cell(Right, value)
                + QStringLiteral("</tr>");
    out << QStringLiteral("</table>");

    TOwnerData users = NewUserTable();
    WriteUserInfo(users);
    out << QStringLiteral("<h2>%1</h2>").arg(HtmlEscapeText(_("Database information")))
        << QStringLiteral("<table width=\"600\">");
    for (int row = 0; row < users.GetRowCount(); ++row) {
        const QString name = users.GetColumnData(row, ucName).AsString();
        const QString count = QString::number(users.GetColumnData(row, ucCount).AsInteger());
        if (users.GetRowGroup(row) % 2 == 0)
            out << QStringLiteral("<tr>") + HeaderCell(name) + HeaderCell(count)
                    + QStringLiteral("</tr>");
        else
            out << QStringLiteral("<tr>") + Cell(Left, name) + Cell(Right, count)
                    + QStringLiteral("</tr>");
    }
    out << QStringLiteral("</table>");

    TOwnerData semios = NewSemioTable();
    WriteSemioInfo(semios, names);
    out << QStringLiteral("<h2>%1</h2>").arg(HtmlEscapeText(_("Semio information")))
        << QStringLiteral("<table width=\"600\">");
    int pictures = 0;
    // The limit counts pictures, not rows: with pictures at 100 the loop goes on, the row with
    // picture 101 is still written, and the list ends there.
    for (int row = 0; row < semios.GetRowCount() && pictures <= 100; ++row) {
        const int group = semios.GetRowGroup(row);
        const QString name = semios.GetColumnData(row, scName).AsString();
        if (group == -1 || group == 1 || group == 3) {
            out << QStringLiteral("<tr>") + HeaderCell(name) + HeaderCell(QString())
                    + HeaderCell(QString()) + QStringLiteral("</tr>");
            continue;
        }
        const QString file = semios.GetColumnData(row, scFile).AsString();
        QString picture;
        // A row without a usable picture is still written, with an empty first cell. Browsers in
        // general do not draw .wmf files.
        if (!file.isEmpty() && !file.contains(QStringLiteral(".wmf"), Qt::CaseInsensitive)) {
            ++pictures;
            // Internal pages link to a "semios" folder beside them, and backslashes become slashes
            // before the encoding. Other pages point at files on this computer.
            const QString source = InternalUse()
                ? QStringLiteral("semios/") + UrlEncodeAnsi(QString(file).replace(u'\\', u'/'))
                : QUrl::fromLocalFile(file).toString();
            picture = QStringLiteral(
                "<img src=\"%1\" width=\"50\" height=\"50\" hspace=\"0\" alt=\"\">")
                          .arg(HtmlEscapeText(source));
        }
        out << QStringLiteral("<tr><td %1>%2</td>").arg(Center, picture) + Cell(Left, name)
                + Cell(Right, QString::number(semios.GetColumnData(row, scCount).AsInteger()))
                + QStringLiteral("</tr>");
    }
    out << QStringLiteral("</table>") << QStringLiteral("</td></tr></table>")
        << QStringLiteral("</body></html>");
    return out.join(QStringLiteral("\r\n"));
}

QString TStatisticsExportHTML::CreateHTMLFiles(const QString& folder) const
{
    const QString current = GetCurrentLanguage();
    const QStringList languages = ReportLanguages();
    // Built once before the first switch, so the pages share the same links, with the language
    // names in the language that was in use at the start.
    QStringList links;
    for (const QString& code : languages)
        links.append(QStringLiteral("<a class=\"navblack\" href=\"%1\">%2</a>&nbsp;|")
                         .arg(HtmlEscapeText(PageName(code)),
                             HtmlEscapeText(DGettext("languages", LanguageCodeToName(code)))));
    for (const QString& code : languages) {
        // Must come before PageHtml, which translates while it builds the page.
        UseLanguage(code);
        WriteTextFile(QDir(folder).filePath(PageName(code)), PageHtml(links, SemioNames(code)),
            TTextEncoding::Utf8);
    }
    UseLanguage(current);
    return PageName(current);
}
