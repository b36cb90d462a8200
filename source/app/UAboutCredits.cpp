#include "source/app/UAboutCredits.h"

#include "source/symbols/USemios.h"
#include "source/symbols/USymbolSets.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

using namespace Qt::StringLiterals;

// Licence files are short; a larger file is read this far only.
constexpr qint64 MaxLicenceBytes = 64 * 1024;

QString ReadLicenceFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(MaxLicenceBytes));
}

// Whether the catalogue holds a picture of one of these semios.
bool HasPicture(TSemios& semios, const IIntegerArray& ids)
{
    for (int i = 0; i < ids.GetCount(); ++i) {
        const int index = semios.IndexOfId(ids.GetItem(i));
        if (index >= 0 && semios.GetSemio(index).FileExists())
            return true;
    }
    return false;
}

void AddOnce(std::vector<TAboutCredit>& credits, const TAboutCredit& credit)
{
    if (!credit.Caption.isEmpty()
        && std::find(credits.begin(), credits.end(), credit) == credits.end())
        credits.push_back(credit);
}

} // namespace

TAboutCredit CreditFromLicenceText(const QString& text)
{
    static const QRegularExpression web(u"https?://[^\\s()<>\"]+"_s);
    static const QRegularExpression licence(
        u"^\\s*licen[cs]e\\s*:\\s*(.*)$"_s, QRegularExpression::CaseInsensitiveOption);
    TAboutCredit credit;
    const QStringList lines = text.split(QRegularExpression(u"\\r\\n|\\r|\\n"_s));
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (credit.Caption.isEmpty()) {
            QString caption = trimmed;
            caption.remove(web);
            caption.remove(u"()"_s);
            // What is left around the address: "Name (", "Name. ", "Name - ".
            while (!caption.isEmpty() && QStringLiteral(" .,;:-(").contains(caption.back()))
                caption.chop(1);
            credit.Caption = caption.trimmed();
        }
        if (credit.Address.isEmpty()) {
            const QRegularExpressionMatch m = web.match(trimmed);
            if (m.hasMatch()) {
                QString address = m.captured(0);
                while (address.endsWith(u'.') || address.endsWith(u','))
                    address.chop(1);
                credit.Address = address;
            }
        }
        if (credit.Licence.isEmpty()) {
            const QRegularExpressionMatch m = licence.match(trimmed);
            if (m.hasMatch()) {
                QString name = m.captured(1);
                const qsizetype open = name.indexOf(u'(');
                if (open >= 0)
                    name.truncate(open);
                credit.Licence = name.trimmed();
            }
        }
    }
    return credit;
}

const QStringList& LicenceFileNames()
{
    static const QStringList names { u"LICENSE.txt"_s, u"LICENSE"_s, u"LICENCE.txt"_s,
        u"COPYING"_s };
    return names;
}

std::vector<TAboutCredit> InstalledSymbolSetCredits(const QString& semioDir)
{
    std::vector<TAboutCredit> credits;
    if (!semioDir.isEmpty()) {
        const QDir dir(semioDir);
        for (const QString& folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            for (const QString& name : LicenceFileNames()) {
                const QString file = dir.filePath(folder + u'/' + name);
                if (QFile::exists(file)) {
                    AddOnce(credits, CreditFromLicenceText(ReadLicenceFile(file)));
                    break;
                }
            }
    }
    if (TSemios* semios = GlobalSemios()) {
        TSymbolSets& sets = TSymbolSets::Instance();
        for (int i = 0; i < sets.Count(); ++i) {
            TSymbolSet* set = sets.GetSymbolSet(i);
            if (!set || set->IsUserSymbols())
                continue;
            const IIntegerArrayRef ids = set->GetIds();
            if (ids && HasPicture(*semios, *ids))
                AddOnce(credits, CreditFromLicenceText(set->GetNiceCopyright()));
        }
    }
    return credits;
}
