/*
 * Measures how far each language is translated and turns the result into a web page, a shortcode
 * table and a sort order. TranslationStatusInputFromLocale gathers catalogues and categories
 * behind callbacks, and ComputeTranslationStatus calls them to fill the rows. Two fixed rows come
 * first, then one row per language; the cells hold the application share followed by eight symbol
 * sets. RowValue sums the whole percentages of a language's cells and drives colour and export.
 */
#include "source/symbols/UTranslationStatus.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UStringLogicalComparer.h"
#include "platform/i18n/MoFile.h"
#include "platform/i18n/languagecodes.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"
#include "source/symbols/USymbolSets.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <QLocale>

#include <algorithm>
#include <map>
#include <memory>
#include <cmath>

namespace {

// Cuts toward zero, so 99.99 gives 99 and never rounds up to a full 100.
int WholePart(double value)
{
    return int(std::trunc(value));
}

double CellNumber(const QString& text)
{
    QString plain = text;
    plain.remove(QLatin1Char('%'));
    plain.replace(Delphi::DecimalSeparator(), QLatin1Char('.'));
    bool ok = false;
    const double value = plain.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

// A field of the web-page table: quoted when it holds a blank, a control character, a comma
// or a double quote.
QString TableField(const QString& text)
{
    const bool quote = std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() <= 32 || c == QLatin1Char(',') || c == QLatin1Char('"');
    });
    if (!quote)
        return text;
    QString inner = text;
    // Inner quotes are doubled so that the field doesn't end early: a"b is written as "a""b".
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString TableLine(const QStringList& fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& field : fields)
        quoted << TableField(field);
    return quoted.join(QLatin1Char(','));
}

} // namespace

TStatusColour StatusRowColour(int rowValue)
{
    // The value is the sum of nine whole percentages, so dividing by nine gives their average
    // without a fraction. Green needs the full 900, since 899 / 9 is 99; black starts at 90, since
    // 89 / 9 is 9.
    if (rowValue / 9 >= 100)
        return TStatusColour::Green;
    if (rowValue / 9 > 9)
        return TStatusColour::Black;
    return TStatusColour::Red;
}

bool StatusRowExported(int rowValue)
{
    // Whole-number division makes 66 the lowest exported value: 65 / 6 is still 10.
    return rowValue / 6 > 10;
}

double StatusShare(qint64 part, qint64 whole)
{
    // A set without semios, or a program without translated texts, gives 0 instead of a division
    // by zero. Otherwise 3 of 4 gives 75.
    return whole <= 0 ? 0.0 : double(part) / double(whole) * 100.0;
}

QString StatusPercentText(double percent)
{
    return Delphi::Format(QStringLiteral("%0.2f%%"), { percent });
}

TTranslationStatus ComputeTranslationStatus(const TTranslationStatusInput& input)
{
    TTranslationStatus status;
    status.Rows.resize(std::size_t(2 + input.Languages.size()));
    status.Rows[0].Name = _("Number of symbols");
    status.Rows[1].Name = _("Categorized");
    // The language code stands in when the list of names is shorter than the list of languages.
    for (int l = 0; l < input.Languages.size(); ++l)
        status.Rows[std::size_t(2 + l)].Name = input.LanguageNames.value(l, input.Languages[l]);

    // The program's own texts, against the best translated language.
    int maxCount = 0;
    // The highest count becomes 100 percent: with counts of 400 and 300 the languages show 100.00%
    // and 75.00%.
    for (int count : input.ApplicationCounts)
        maxCount = std::max(maxCount, count);
    for (int l = 0; l < input.Languages.size(); ++l) {
        TTranslationStatusRow& row = status.Rows[std::size_t(2 + l)];
        const int count
            = l < int(input.ApplicationCounts.size()) ? input.ApplicationCounts[std::size_t(l)] : 0;
        const double percent = StatusShare(count, maxCount);
        row.Cells[0] = StatusPercentText(percent);
        // This assigns the value while the set loop below adds to it, so the application share has
        // to be worked out first.
        row.RowValue = WholePart(percent);
    }

    for (int s = 0; s < 8; ++s) {
        const std::vector<std::int32_t> ids
            = input.SetIds ? input.SetIds(TranslationStatusSets[s]) : std::vector<std::int32_t>();
        // The set's semios in the catalogue, with their file names.
        QStringList fileNames;
        // Numbers the catalogue doesn't know are dropped here, so a language's share is measured
        // against the semios found. The two fixed rows still count every number of the set.
        if (input.Semios)
            for (std::int32_t id : ids)
                if (const int index = input.Semios->IndexOfId(id); index >= 0)
                    fileNames << (*input.Semios)[index].FileName;
        for (int l = 0; l < input.Languages.size(); ++l) {
            int translated = 0;
            if (input.Translates)
                for (const QString& fileName : std::as_const(fileNames))
                    translated += input.Translates(input.Languages[l], fileName) ? 1 : 0;
            const double percent = StatusShare(translated, fileNames.size());
            TTranslationStatusRow& row = status.Rows[std::size_t(2 + l)];
            row.Cells[1 + s] = StatusPercentText(percent);
            // Each share is cut before it is added, so 75.9 adds 75 and fractions never build up
            // to an extra point.
            row.RowValue += WholePart(percent);
        }
        std::vector<std::int32_t> uncategorised;
        // Without a callback every number counts as uncategorised. The lists are appended in set
        // order, so position s belongs to column 1 + s.
        for (std::int32_t id : ids)
            if (!input.Categorised || !input.Categorised(id))
                uncategorised.push_back(id);
        status.Rows[0].Cells[1 + s] = QString::number(ids.size());
        status.Rows[1].Cells[1 + s] = StatusPercentText(
            StatusShare(qint64(ids.size() - uncategorised.size()), qint64(ids.size())));
        status.Uncategorised.push_back(std::move(uncategorised));
    }
    return status;
}

TTranslationStatusInput TranslationStatusInputFromLocale(
    const QString& localeDir, const TSemios& semios, const TKeyWords& keyWords)
{
    const auto catalogue = [&localeDir](const QString& language, const char* domain) {
        // The caller gets an object even when the file is missing, so it can ask for counts and
        // texts without a null test.
        auto file = std::make_shared<TMoFile>();
        const QString path = localeDir + u'/' + language + QStringLiteral("/LC_MESSAGES/")
            + QLatin1String(domain) + QStringLiteral(".mo");
        try {
            if (QFileInfo::exists(path))
                file->LoadFromFile(path, NameCatalogueMaxBytes);
        } catch (const Exception&) {
            // a damaged catalogue counts as translating nothing
        }
        return file;
    };
    TTranslationStatusInput input;
    // Only the address is kept, so the semios must outlive the returned input.
    input.Semios = &semios;
    // Shared ownership keeps the loaded catalogues alive inside the Translates callback after this
    // function has returned.
    auto names = std::make_shared<std::map<QString, std::shared_ptr<TMoFile>>>();
    const QStringList folders
        = QDir(localeDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& language : folders) {
        // A folder becomes a language only if it has a semio name catalogue; a missing "default"
        // catalogue doesn't exclude it. The three lists below grow together and must stay aligned
        // by index.
        if (!QFileInfo::exists(
                localeDir + u'/' + language + QStringLiteral("/LC_MESSAGES/semionames.mo")))
            continue;
        input.Languages << language;
        input.LanguageNames << DGettext("languages", LanguageCodeToName(language));
        input.ApplicationCounts.push_back(int(catalogue(language, "default")->Count()));
        (*names)[language] = catalogue(language, "semionames");
    }
    input.Translates = [names](const QString& language, const QString& fileName) {
        const auto it = names->find(language);
        if (it == names->end())
            return false;
        const QByteArray key = fileName.toUtf8();
        const QByteArrayView text = it->second->Find(key);
        // A catalogue text that merely repeats the file name doesn't count as a translation.
        return !text.isEmpty() && text != key;
    };
    // The sets are read when the callback runs, not now, so it sees the numbers the shared table
    // gives at that time.
    input.SetIds = [](std::int32_t set) {
        std::vector<std::int32_t> ids;
        const IIntegerArrayRef numbers = TSymbolSets::Instance().GetBySymbolSetId(set).GetIds();
        if (numbers)
            for (int i = 0; i < numbers->GetCount(); ++i)
                ids.push_back(numbers->GetItem(i));
        return ids;
    };
    QStringList counted = KeywordsWithoutSets(keyWords.GetList(true).Names());
    // These two categories are removed by their translated names, so semios found only in them
    // count as uncategorised.
    counted.removeAll(_("prohibitions"));
    counted.removeAll(_("commands"));
    // A semio in several categories is stored once. The set is filled here and not refreshed, so
    // later changes to the keywords don't reach the callback.
    auto categorised = std::make_shared<QSet<std::int32_t>>();
    for (const QString& name : std::as_const(counted)) {
        const IIntegerArrayRef values = keyWords.FindValues(name);
        for (int i = 0; i < values->GetCount(); ++i)
            categorised->insert(values->GetItem(i));
    }
    input.Categorised = [categorised](std::int32_t id) { return categorised->contains(id); };
    return input;
}

QStringList TranslationStatusCaptions()
{
    // The order must match the cells: an empty caption over the row names, the application, then
    // the eight sets in the order of TranslationStatusSets.
    return { QString(), _("Application"), _("Corvale"), _("Mulberry"), _("Arasaac"),
        _("Arasaac B/W"), _("Semiogenda"), _("Semiofrance"), _("UN OCHA"), _("Ik en Ko") };
}

QString TranslationStatusHtml(
    const QStringList& captions, const std::vector<TTranslationStatusRow>& rows, bool onlyExported)
{
    QString html = QStringLiteral("<p>") + _("Translations Status")
        + QStringLiteral(":<TABLE style=\"text-align: right;\" border=\"1\" cellpadding=\"2\" "
                         "cellspacing=\"2\">");
    html += QStringLiteral("<TR>");
    for (const QString& caption : captions)
        html += QStringLiteral("<TD>") + caption + QStringLiteral("</TD>");
    html += QStringLiteral("</TR>");
    for (const TTranslationStatusRow& row : rows) {
        if (onlyExported && !StatusRowExported(row.RowValue))
            continue;
        const bool green = row.RowValue / 8 >= 100;
        const auto cell = [green](const QString& text) -> QString {
            return QStringLiteral("<TD>")
                + (green ? QStringLiteral("<FONT COLOR = \"green\">") + text
                            + QStringLiteral("</FONT>")
                         : text)
                + QStringLiteral("</TD>");
        };
        html += QStringLiteral("<TR>") + cell(row.Name);
        for (const QString& text : row.Cells)
            html += cell(text);
        html += QStringLiteral("</TR>");
    }
    return html + QStringLiteral("</TABLE></p>");
}

QStringList TranslationStatusTable(
    const QStringList& captions, const std::vector<TTranslationStatusRow>& rows, const QDate& today)
{
    QStringList lines;
    // The shortcode encloses comma-separated lines, captions first. The month in its caption is
    // written in the default locale's language.
    lines << Delphi::Format(
        QStringLiteral("[easytable caption=\"%s (%s)\" class=\"table-bordered\"]"),
        { _("Translations Status"), QLocale().toString(today, QStringLiteral("MMMM yyyy")) });
    lines << TableLine(captions);
    for (const TTranslationStatusRow& row : rows)
        if (StatusRowExported(row.RowValue))
            lines << TableLine(QStringList(row.Name) + row.Cells);
    lines << QStringLiteral("[/easytable]");
    return lines;
}

int CompareTranslationStatusRows(const TTranslationStatusRow& a, int indexA,
    const TTranslationStatusRow& b, int indexB, int column, int direction)
{
    // The indexes are positions in the computed rows. The two fixed rows compare equal to every
    // other row, whatever the column or direction.
    if (indexA < 2 || indexB < 2)
        return 0;
    // Names sort ascending for direction 1, but numbers descending because a is taken from b: 80
    // against 75.5 gives -4.5, cut to -4, so 80 comes first. Differences below one count as equal.
    // Column 0 is the name, hence the cell index column - 1.
    int result = 0;
    if (column == 0)
        result = CompareTextLogical(a.Name, b.Name);
    else
        result = WholePart(
            CellNumber(b.Cells.value(column - 1)) - CellNumber(a.Cells.value(column - 1)));
    return result * direction;
}
