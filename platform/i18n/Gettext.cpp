#include "platform/i18n/Gettext.h"

#include "platform/i18n/MoFile.h"
#include "platform/base/UException.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The largest catalogue of the program's texts that is read; the program's own take well below
// a megabyte.
constexpr qint64 ProgramCatalogueMaxBytes = qint64(64) * 1024 * 1024;

// The catalogues of one domain, the most specific language first ("pt_BR", then "pt").
using TDomainCatalogues = std::vector<std::shared_ptr<const TMoFile>>;

struct TTranslationState
{
    std::mutex Lock;
    QString Language = QStringLiteral("en");
    QString LocaleDir; // empty: the default, worked out on first use
    std::map<std::string, TDomainCatalogues> Domains;
};

TTranslationState& State()
{
    static TTranslationState state;
    return state;
}

QString DefaultLocaleDirectory()
{
    const QString resources = qEnvironmentVariable("ORDANIX_RESOURCES");
    if (!resources.isEmpty())
        return QDir(resources).filePath(QStringLiteral("locale"));
    if (QCoreApplication::instance() != nullptr)
        return QDir(QCoreApplication::applicationDirPath())
            .filePath(QStringLiteral("resources/locale"));
    return {};
}

QString LocaleDirLocked(TTranslationState& state)
{
    if (state.LocaleDir.isEmpty())
        state.LocaleDir = DefaultLocaleDirectory();
    return state.LocaleDir;
}

// "pt_BR.UTF-8@euro" -> {"pt_BR", "pt"}; "" and "C" -> {} (the message ids). English has a
// catalogue of its own too: it corrects English texts whose message ids must stay as they are.
QStringList LanguageChain(const QString& code)
{
    QString lang = code.trimmed();
    lang = lang.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    if (lang.isEmpty() || lang == QLatin1String("C"))
        return {};
    QStringList chain { lang };
    const qsizetype underscore = lang.indexOf(QLatin1Char('_'));
    if (underscore > 0)
        chain.append(lang.left(underscore));
    return chain;
}

// A code is used as a folder name: refuse anything that could leave the locale folder.
bool IsSafeLanguageCode(const QString& code)
{
    if (code.isEmpty() || code.size() > 32)
        return false;
    for (const QChar c : code)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-')
                || c == QLatin1Char('.') || c == QLatin1Char('@')))
            return false;
    return !code.contains(QLatin1String(".."));
}

const TDomainCatalogues& DomainLocked(TTranslationState& state, const char* domain)
{
    const std::string key = domain != nullptr ? domain : "default";
    auto it = state.Domains.find(key);
    if (it != state.Domains.end())
        return it->second;
    TDomainCatalogues catalogues;
    const QDir dir(LocaleDirLocked(state));
    for (const QString& lang : LanguageChain(state.Language)) {
        if (!IsSafeLanguageCode(lang))
            continue;
        const QString file = dir.filePath(lang + QStringLiteral("/LC_MESSAGES/")
            + QString::fromUtf8(key) + QStringLiteral(".mo"));
        if (!QFileInfo::exists(file))
            continue;
        auto mo = std::make_shared<TMoFile>();
        try {
            mo->LoadFromFile(file, ProgramCatalogueMaxBytes);
        } catch (const Exception&) {
            continue; // a damaged catalogue leaves its texts in English
        }
        catalogues.push_back(std::move(mo));
    }
    return state.Domains.emplace(key, std::move(catalogues)).first->second;
}

QString Lookup(const char* domain, const QByteArray& msgid)
{
    if (msgid.isEmpty())
        return {};
    TDomainCatalogues catalogues;
    {
        TTranslationState& state = State();
        const std::lock_guard guard(state.Lock);
        catalogues = DomainLocked(state, domain);
    }
    for (const auto& mo : catalogues)
        if (const QByteArrayView text = mo->Find(msgid); !text.isNull())
            return QString::fromUtf8(text);
    return QString::fromUtf8(msgid);
}

} // namespace

QString _(const char* msgid)
{
    return Lookup("default", QByteArray(msgid));
}

QString _(const QString& msgid)
{
    return Lookup("default", msgid.toUtf8());
}

QString DGettext(const char* domain, const char* msgid)
{
    return Lookup(domain, QByteArray(msgid));
}

QString DGettext(const char* domain, const QString& msgid)
{
    return Lookup(domain, msgid.toUtf8());
}

void UseLanguage(const QString& code)
{
    TTranslationState& state = State();
    const std::lock_guard guard(state.Lock);
    state.Language = code.trimmed().isEmpty() ? QStringLiteral("en") : code.trimmed();
    state.Domains.clear();
}

QString GetCurrentLanguage()
{
    TTranslationState& state = State();
    const std::lock_guard guard(state.Lock);
    return state.Language;
}

void SetLocaleDirectory(const QString& path)
{
    TTranslationState& state = State();
    const std::lock_guard guard(state.Lock);
    state.LocaleDir = path;
    state.Domains.clear();
}

QString GetLocaleDirectory()
{
    TTranslationState& state = State();
    const std::lock_guard guard(state.Lock);
    return LocaleDirLocked(state);
}

QStringList GetInstalledLanguages(const char* domain)
{
    const QDir dir(GetLocaleDirectory());
    const QString file
        = QStringLiteral("/LC_MESSAGES/") + QString::fromUtf8(domain) + QStringLiteral(".mo");
    QStringList result;
    for (const QString& lang : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (IsSafeLanguageCode(lang) && QFileInfo::exists(dir.filePath(lang + file)))
            result.append(lang);
    result.sort(Qt::CaseSensitive);
    return result;
}

QString FillPlaces(QString text, const QStringList& values)
{
    qsizetype from = 0;
    for (const QString& value : values) {
        const qsizetype at = text.indexOf(QStringLiteral("%s"), from);
        if (at < 0)
            break;
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}
