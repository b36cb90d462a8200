#include "source/symbols/USemios.h"

#include "platform/i18n/Gettext.h"
#include "platform/i18n/MoFile.h"
#include "source/symbols/UCustomSemios.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemioCatalogueSource.h"
#include "source/symbols/USemioPackage.h"
#include "source/symbols/USemioSearchPreparation.h"
#include "source/symbols/USymbolSets.h"
#include "source/foundation/UDelphi.h"
#include "platform/base/UException.h"
#include "platform/base/UFileContents.h"
#include "platform/files/SafeFile.h"
#include "source/foundation/UFastKeys.h"
#include "source/foundation/UFileLookup.h"
#include "source/foundation/UIntegerArray.h"
#include "source/foundation/graphics/USemioBackgroundInfo.h"
#include "source/foundation/UTextFiles.h"
#include "source/foundation/UUtilsStrings.h"

#include <QDir>
#include <QFile>
#include <QDebug>
#include <QFileInfo>
#include <QImage>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVarLengthArray>

#include <algorithm>
#include <climits>
#include <future>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>

TSemioCatalogueContext& SemioCatalogueContext()
{
    static TSemioCatalogueContext context;
    return context;
}

// ---- name catalogues ---------------------------------------------------------------------

namespace {

// A language's "semionames" catalogue (the bare language's when the regional one is missing),
// read from the folder it was made with when a name is first looked up in it. A title comes
// from the first language that names the semio, so the later languages of a list are mostly
// never read. Safe on any thread: a worker making search texts may be the first to look.
class TNameCatalogueFile
{
public:
    TNameCatalogueFile(QString language, QString localeDirectory)
        : FLanguage(std::move(language))
        , FLocaleDirectory(std::move(localeDirectory))
    { }
    TNameCatalogueFile(const TNameCatalogueFile&) = delete;
    TNameCatalogueFile& operator=(const TNameCatalogueFile&) = delete;

    [[nodiscard]] const TMoFile& Catalogue() const
    {
        std::call_once(FRead, [this] { Read(); });
        return FCatalogue;
    }

private:
    void Read() const
    {
        QStringList codes { FLanguage };
        const qsizetype cut = FLanguage.indexOf(QLatin1Char('_'));
        if (cut > 0)
            codes << FLanguage.left(cut);
        for (const QString& code : codes) {
            if (code.isEmpty() || code.contains(QLatin1Char('/')) || code.contains(u".."))
                continue;
            const QString file = FLocaleDirectory + QLatin1Char('/') + code
                + QStringLiteral("/LC_MESSAGES/semionames.mo");
            if (!QFileInfo::exists(file))
                continue;
            try {
                FCatalogue.LoadFromFile(file, NameCatalogueMaxBytes);
                break;
            } catch (const Exception&) {
                // a damaged catalogue names nothing
            }
        }
    }

    QString FLanguage;
    QString FLocaleDirectory;
    mutable std::once_flag FRead;
    mutable TMoFile FCatalogue;
};

using TNameCatalogue = std::shared_ptr<const TNameCatalogueFile>;
using TNameCatalogueList = std::vector<TNameCatalogue>;

// One per language of the prepared list; shared by every translating operation (main thread).
TNameCatalogueList gNameCatalogues;

TNameCatalogue NameCatalogue(
    const QString& language, const QString& localeDirectory = GetLocaleDirectory())
{
    return std::make_shared<const TNameCatalogueFile>(language, localeDirectory);
}

// The catalogues of a comma-separated list (strict delimiter, no trimming), in list order;
// a language already in loaded is not made again.
TNameCatalogueList NameCataloguesOf(const QString& languages,
    std::map<QString, TNameCatalogue>& loaded,
    const QString& localeDirectory = GetLocaleDirectory())
{
    TNameCatalogueList list;
    if (languages.isEmpty())
        return list;
    for (const QString& language : languages.split(QLatin1Char(','))) {
        TNameCatalogue& catalogue = loaded[language];
        if (!catalogue)
            catalogue = NameCatalogue(language, localeDirectory);
        list.push_back(catalogue);
    }
    return list;
}

// The catalogue's translation of key when it has one that is not empty; a null view otherwise.
QByteArrayView FindTranslation(const TNameCatalogueFile& catalogue, QByteArrayView key)
{
    const QByteArrayView found = catalogue.Catalogue().Find(key);
    return found.isEmpty() ? QByteArrayView() : found;
}

QString TranslateIn(
    const TNameCatalogueList& catalogues, const QString& fileName, QByteArrayView key)
{
    for (const auto& catalogue : catalogues) {
        if (const QByteArrayView found = FindTranslation(*catalogue, key);
            !found.isNull() && found != key)
            return QString::fromUtf8(found);
    }
    return fileName;
}

QString TranslateIn(const TNameCatalogueList& catalogues, const QString& fileName)
{
    return TranslateIn(catalogues, fileName, fileName.toUtf8());
}

// `head`, one blank, then every translation that differs from the file name, one blank
// between them, the translations trimmed as one text; `head` alone when there are none.
// Made in one allocation: a catalogue of 60,000 semios in nine languages makes this text
// 60,000 times at the first search.
QString JoinSearchTranslations(
    const QString& head, const TNameCatalogueList& catalogues, QByteArrayView key)
{
    QVarLengthArray<QByteArrayView, 16> found;
    qsizetype bytes = 0;
    for (const auto& catalogue : catalogues) {
        if (const QByteArrayView text = FindTranslation(*catalogue, key);
            !text.isNull() && text != key) {
            found.append(text);
            bytes += text.size() + 1;
        }
    }
    if (found.isEmpty())
        return head;
    // UTF-8 never takes fewer bytes than UTF-16 takes code units.
    QString result(head.size() + bytes, Qt::Uninitialized);
    QChar* out = result.data();
    std::copy(head.cbegin(), head.cend(), out);
    out += head.size();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    for (const QByteArrayView text : found) {
        *out++ = QLatin1Char(' ');
        out = decoder.appendToBuffer(out, text);
    }
    result.truncate(out - result.constData());
    const QStringView translations = QStringView(result).sliced(head.size() + 1);
    if (translations.front().unicode() > 32 && translations.back().unicode() > 32)
        return result;
    const QString trimmed = Delphi::Trim(translations);
    return trimmed.isEmpty() ? head : head + QLatin1Char(' ') + trimmed;
}

QString SearchTranslationsIn(const TNameCatalogueList& catalogues, const QByteArray& key)
{
    const QString joined = JoinSearchTranslations(QString(), catalogues, key);
    return joined.isEmpty() ? joined : joined.sliced(1);
}

QString BareName(const QString& fileName)
{
    return QFileInfo(StoredNameToPath(fileName)).completeBaseName();
}

QString BareFileName(const QString& fileName)
{
    return QFileInfo(StoredNameToPath(fileName)).fileName();
}

bool SameTextAscii(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

// The catalogues of the search languages, taken when the first search text is made: those the
// titles were made with are shared, the others read from the folder the library was loaded
// from. The first caller takes them; a worker making search texts and the GUI thread may both
// ask.
struct TSemioSearchNames
{
    QString Languages;
    QString LocaleDirectory;
    mutable std::map<QString, TNameCatalogue> Loaded;
    mutable std::optional<TNameCatalogueList> Read;
    mutable std::once_flag ReadOnce;

    const TNameCatalogueList& Catalogues() const
    {
        std::call_once(ReadOnce, [this] {
            Read = NameCataloguesOf(Languages, Loaded, LocaleDirectory);
            Loaded.clear();
        });
        return *Read;
    }
};

QString MakeSearchTitle(const TSearchTitleParts& parts)
{
    if (!parts.Names)
        return parts.Head;
    return JoinSearchTranslations(parts.Head, parts.Names->Catalogues(), parts.FileName.toUtf8());
}

std::function<QString(const QString&)> SemioNameTranslator(const QString& language)
{
    const TNameCatalogueList catalogues { NameCatalogue(language) };
    return [catalogues](const QString& fileName) { return TranslateIn(catalogues, fileName); };
}

void PrepareNameCatalogues(const QString& languages)
{
    gNameCatalogues.clear();
    std::map<QString, TNameCatalogue> loaded;
    gNameCatalogues = NameCataloguesOf(languages, loaded);
}

void ReleaseNameCatalogues()
{
    gNameCatalogues.clear();
}

QString TranslateSemioFileName(const QString& fileName)
{
    return TranslateIn(gNameCatalogues, fileName);
}

QString GetSearchTranslations(const QString& fileName)
{
    return SearchTranslationsIn(gNameCatalogues, fileName.toUtf8());
}

// ---- TSemio ------------------------------------------------------------------------------

TSemio::TSemio(std::int32_t iId, const QString& strTitle, const QString& strFileName,
    bool blnPoFileTranslation, std::int32_t cHash)
    : Id(iId)
    , Hash(cHash)
    , FileName(strFileName)
    , Title(strTitle)
    , PoFileTranslation(blnPoFileTranslation)
    , FSearchTitle(strTitle)
{ }

const QString& TSemio::SearchTitle() const
{
    if (FSearchNames) {
        FSearchTitle = MakeSearchTitle({ FSearchTitle, FileName, FSearchNames });
        FSearchNames.reset();
    }
    return FSearchTitle;
}

std::optional<TSearchTitleParts> TSemio::PendingSearchTitle() const
{
    if (!FSearchNames)
        return std::nullopt;
    return TSearchTitleParts { FSearchTitle, FileName, FSearchNames };
}

bool TSemio::TakeSearchTitle(const TSearchTitleParts& parts, const QString& text)
{
    if (!FSearchNames || FSearchNames != parts.Names || FSearchTitle != parts.Head
        || FileName != parts.FileName)
        return false;
    FSearchTitle = text;
    FSearchNames.reset();
    return true;
}

void TSemio::SetSearchTitle(const QString& text)
{
    FSearchNames.reset();
    FSearchTitle = text;
}

void TSemio::SetSearchTitleLater(std::shared_ptr<const TSemioSearchNames> names)
{
    FSearchTitle = Title;
    FSearchNames = std::move(names);
}

QString TSemio::FullFileName() const
{
    const TSemioCatalogueContext& context = SemioCatalogueContext();
    if (Id >= FirstUserSemioId && Id < FirstExtSemioId) {
        const QString path = StoredNameToPath(FileName);
        if (QDir::isAbsolutePath(path))
            return FindFileNoCase(QString(), path);
        return FindFileNoCase(context.UserSemioDir, path);
    }
    return FindFileNoCase(context.SemioDir, FileName);
}

bool TSemio::FileExists()
{
    if (FFileExists == cbUnknown)
        FFileExists = FileExistsByFind(FullFileName()) ? cbTrue : cbFalse;
    return FFileExists == cbTrue;
}

bool TSemio::HasHashChanged()
{
    if (!FileExists())
        return false;
    return std::int32_t(THashFile::HashValue(FullFileName())) != Hash;
}

// ---- TSemios -----------------------------------------------------------------------------

TSemios::TSemios()
{
    FOrderedIdList.SetSorted(true);
    FOrderedIdList.SetDuplicates(TDuplicates::dupError);
}

TSemios::~TSemios() = default;

void TSemios::Reserve(int count)
{
    FItems.reserve(std::size_t(std::max(0, count)));
    FOrderedIdList.SetCapacity(count);
}

int TSemios::AddSemio(std::int32_t iId, const QString& strTitle, const QString& strFileName,
    bool blnPoFileTranslation, std::int32_t cHash)
{
    return AddSemio(
        std::make_unique<TSemio>(iId, strTitle, strFileName, blnPoFileTranslation, cHash));
}

int TSemios::AddSemio(std::unique_ptr<TSemio> semio)
{
    TSemio& made = *semio;
    if (CustomTranslations.Count() > 0) {
        const QString custom = CustomTranslations.GetValues(made.FileName);
        if (!custom.isEmpty()) {
            made.Title = custom;
            made.SetSearchTitle(custom);
            if (custom == DGettext("semionames", made.FileName)) {
                CustomTranslations.SetValues(made.FileName, QString());
                CustomTranslationsChanged = true;
            }
        }
    }

    const std::int32_t iId = made.Id;
    int index = IndexOfId(iId);
    if (index < 0) {
        index = int(FItems.size());
        FItems.push_back(std::move(semio));
        FOrderedIdList.AddObject(iId, reinterpret_cast<void*>(std::intptr_t(index)));
    } else {
        TSemio& entry = *FItems[std::size_t(index)];
        // A search text still to be made keeps the file name it was read with.
        (void)entry.SearchTitle();
        entry.Title = made.Title;
        entry.FileName = made.FileName;
        entry.Hash = made.Hash;
    }

    if (iId < FirstUserSemioId)
        HighestId = std::max(HighestId, iId);
    else if (iId >= FirstExtSemioId)
        HighestExtId = std::max(HighestExtId, iId);
    else
        HighestUserId = std::max(HighestUserId, iId);
    return index;
}

int TSemios::IndexOfId(const TSemios* semios, std::int32_t iId)
{
    if (!semios)
        return -1;
    int position = 0;
    if (!semios->FOrderedIdList.Find(iId, position))
        return -1;
    return int(reinterpret_cast<std::intptr_t>(semios->FOrderedIdList.GetObject(position)));
}

int TSemios::IndexOfFileName(const QString& strFileName) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (SameTextAscii(FItems[i]->FileName, strFileName))
            return int(i);
    }
    return -1;
}

int TSemios::IndexOfTitle(const QString& strTitle) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (SameTextAscii(FItems[i]->Title, strTitle))
            return int(i);
    }
    return -1;
}

int TSemios::FindSemio(const QString& strOriginalName, const QString& strPhysicalFile) const
{
    const auto same = [&](const TSemio& semio) {
        try {
            return SameFileContents(semio.FullFileName(), strPhysicalFile);
        } catch (const EFileError&) {
            return false;
        }
    };
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (SameTextAscii(FItems[i]->FileName, strOriginalName) && same(*FItems[i]))
            return int(i);
    }
    const QString bare = BareFileName(strOriginalName);
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (SameTextAscii(BareFileName(FItems[i]->FileName), bare) && same(*FItems[i]))
            return int(i);
    }
    return -1;
}

QString TSemios::GetCustomTranslation(const QString& strFileName) const
{
    return CustomTranslations.GetValues(strFileName);
}

void TSemios::ChangeCustomTranslationTitle(std::int32_t iId, const QString& strNewTitle)
{
    const int index = IndexOfId(iId);
    if (index < 0)
        return;
    TSemio& semio = GetSemio(index);
    if (!strNewTitle.isEmpty())
        semio.Title = strNewTitle;
    else
        ResetLanguage(index);
    // The search finds the semio by its new title at once, not after the next start.
    {
        TNameCataloguesScope scope(SemioCatalogueContext().SearchLanguages);
        ApplySearchTitle(semio);
    }
    CustomTranslations.SetValues(semio.FileName, strNewTitle);
    if (FSearchOrder)
        RefreshSearchOrder();
    BroadcastSemioChange(iId);
    CustomTranslationsChanged = true;
}

void TSemios::AddSemioChangeListener(ISemioChange* listener)
{
    RemoveSemioChangeListener(listener);
    FListeners.push_back(listener);
}

void TSemios::RemoveSemioChangeListener(ISemioChange* listener)
{
    std::erase(FListeners, listener);
}

void TSemios::BroadcastSemioChange(std::int32_t iId)
{
    const std::vector<ISemioChange*> listeners = FListeners;
    for (ISemioChange* listener : listeners) {
        if (listener)
            listener->SemioChanged(iId);
    }
}

void TSemios::UnHideCategories(TKeyWords& keyWords)
{
    keyWords.HideKeywords(QString());
}

void TSemios::UnHideSemios()
{
    for (auto& semio : FItems)
        semio->HideCat = false;
}

void TSemios::HideCategories(TKeyWords& keyWords, const QString& strCategories)
{
    UnHideCategories(keyWords);
    UnHideSemios();
    keyWords.HideKeywords(strCategories);
    const TKeywordList& list = keyWords.GetList(true);
    for (int k = 0; k < list.Count(); ++k) {
        const TKeyword* keyword = list.Objects(k);
        if (!keyword || !keyword->Hide())
            continue;
        const IIntegerArray& numbers = *keyword->Integers();
        for (int i = 0; i < numbers.GetCount(); ++i) {
            const int index = IndexOfId(numbers.GetItem(i));
            if (index >= 0)
                GetSemio(index).HideCat = true;
        }
    }
}

QString TSemios::GetHiddenSemios() const
{
    const IIntegerArrayRef hidden = CreateIntegerArray();
    for (const auto& semio : FItems) {
        if (semio->HidePic)
            hidden->Add(semio->Id);
    }
    hidden->Sort();
    return hidden->GetAsStringRanged();
}

void TSemios::SetHiddenSemios(const QString& strSemiosHidden)
{
    const IIntegerArrayRef hidden = CreateIntegerArray();
    hidden->SetAsStringRanged(strSemiosHidden);
    hidden->Sort();
    for (auto& semio : FItems)
        semio->HidePic = hidden->GetCount() > 0 && hidden->Operation_Membership(semio->Id);
    HiddenSemiosChanged = false;
}

void TSemios::ResetFileExists()
{
    for (auto& semio : FItems)
        semio->ResetFileExists();
}

void TSemios::ResetLanguage(const QString& strLanguages)
{
    TNameCataloguesScope scope(strLanguages);
    for (auto& semio : FItems) {
        const QString title = TranslateSemioFileName(semio->FileName);
        if (title != semio->FileName)
            semio->Title = title;
    }
    if (FSearchOrder)
        RefreshSearchOrder();
}

void TSemios::ResetLanguage()
{
    ResetLanguage(SemioCatalogueContext().SymbolLanguages);
}

void TSemios::ResetLanguage(int index)
{
    TSemio& semio = GetSemio(index);
    TNameCataloguesScope scope(SemioCatalogueContext().SymbolLanguages);
    const QString title = TranslateSemioFileName(semio.FileName);
    semio.Title = title != semio.FileName ? title : BareName(semio.FileName);
    if (FSearchOrder)
        RefreshSearchOrder();
}

TSemioSearchOrder& TSemios::SearchOrder() const
{
    if (!FSearchOrder)
        FSearchOrder = std::make_unique<TSemioSearchOrder>();
    return *FSearchOrder;
}

void TSemios::RefreshSearchOrder()
{
    SearchOrder().Refresh(TSemiosSearchSource(*this));
}

void TSemios::AdoptSearchOrder(TSemioSearchOrder& order)
{
    const TSemiosSearchSource source(*this);
    if (FSearchOrder && FSearchOrder->Fits(source))
        return;
    if (order.Fits(source))
        SearchOrder().TakeOver(order);
}

void TSemios::PrepareSearchInBackground()
{
    FSearchPreparation.reset();
    FSearchPreparation = std::make_unique<TSemioSearchPreparation>(*this);
}

bool TSemios::PreparingSearch() const
{
    return FSearchPreparation && !FSearchPreparation->Done();
}

void TSemios::ApplySearchTitles()
{
    for (auto& semio : FItems)
        ApplySearchTitle(*semio);
}

void TSemios::ApplySearchTitle(TSemio& semio)
{
    const QString more = GetSearchTranslations(semio.FileName);
    semio.SetSearchTitle(more.isEmpty() ? semio.Title : semio.Title + QLatin1Char(' ') + more);
}

void TSemios::ResetSearchLanguage(const QString& strLanguages)
{
    TNameCataloguesScope scope(strLanguages);
    ApplySearchTitles();
}

void TSemios::ResetSearchLanguage()
{
    ResetSearchLanguage(SemioCatalogueContext().SearchLanguages);
}

void TSemios::ResetSearchLanguage(int index)
{
    TSemio& semio = GetSemio(index);
    TNameCataloguesScope scope(SemioCatalogueContext().SearchLanguages);
    const QString more = GetSearchTranslations(semio.FileName);
    semio.SetSearchTitle(more.isEmpty() ? BareName(semio.FileName) : more);
}

// ---- files -------------------------------------------------------------------------------

namespace {

enum class TSection
{
    None,
    Header,
    Semios
};

// From this size on the list is read in two halves at once.
constexpr qsizetype ListBytesReadInHalves = 1024 * 1024;

// Calls f for each line of the bytes, cut as FastKeys::ForEachLine cuts a text: at every CR or
// LF, a CR LF pair ending one line.
template <class F> void ForEachByteLine(QByteArrayView bytes, F f)
{
    const char* data = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            f(QByteArrayView(data + start, i - start));
            if (c == '\r' && i + 1 < n && data[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        f(QByteArrayView(data + start, n - start));
}

bool SameLine(QStringView line, QStringView expected)
{
    return line.compare(expected, Qt::CaseInsensitive) == 0;
}

bool SameLine(QByteArrayView line, QByteArrayView expected)
{
    return line.compare(expected, Qt::CaseInsensitive) == 0;
}

qsizetype IndexOfEquals(QStringView line, qsizetype from)
{
    return line.indexOf(u'=', from);
}

qsizetype IndexOfEquals(QByteArrayView line, qsizetype from)
{
    return line.indexOf('=', from);
}

QString ToText(QStringView part)
{
    return part.toString();
}

QString ToText(QByteArrayView utf8)
{
    return QString::fromUtf8(utf8);
}

// Reads the catalogue file's lines, either as text or as the file's own UTF-8 bytes, into a
// catalogue: the titles from the symbol languages' catalogues, looked up by the UTF-8 form of
// each file name.
class TSemioListReader
{
public:
    TSemioListReader(TSemios& semios, const TNameCatalogueList& titleCatalogues,
        std::shared_ptr<const TSemioSearchNames> searchNames, QString& version)
        : FSemios(semios)
        , FTitleCatalogues(titleCatalogues)
        , FSearchNames(std::move(searchNames))
        , FVersion(version)
    { }

    // Adds the semio of the line, or takes the section or version it names; returns the number
    // of the semio added, -1 for any other line.
    template <class TView> int Line(TView line)
    {
        if (SameLine(line, Section<TView>(u"[HEADER]", "[HEADER]"))) {
            FSection = TSection::Header;
            return -1;
        }
        if (SameLine(line, Section<TView>(u"[SEMIOS]", "[SEMIOS]"))) {
            FSection = TSection::Semios;
            return -1;
        }
        const qsizetype first = IndexOfEquals(line, 0);
        if (first < 0 || FSection == TSection::None)
            return -1;
        if (FSection == TSection::Header) {
            if (SameLine(line.first(first), Section<TView>(u"version", "version")))
                FVersion = ToText(line.sliced(first + 1));
            return -1;
        }
        const std::optional<TParts<TView>> parts = Parts(line);
        if (!parts)
            return -1;
        const QString fileName = ToText(parts->Name);
        return Add(std::make_unique<TSemio>(parts->Number,
            TranslateIn(FTitleCatalogues, fileName, Key(fileName, parts->Name)), fileName, true,
            parts->Hash));
    }

    // Adds a semio made from a line of the [SEMIOS] section as Line adds it; returns its number.
    int Add(std::unique_ptr<TSemio> made)
    {
        const int number = made->Id;
        TSemio& semio = FSemios.GetSemio(FSemios.AddSemio(std::move(made)));
        if (FSearchNames)
            semio.SetSearchTitleLater(FSearchNames);
        else
            semio.SetSearchTitle(semio.Title);
        return number;
    }

    [[nodiscard]] bool InSemiosSection() const { return FSection == TSection::Semios; }

    // Makes the semios of the lines of a part of the [SEMIOS] section on its own (safe on any
    // thread): titles from the catalogues, nothing added to a catalogue. False, with nothing
    // made, when a line of the part starts a section.
    static bool MakeSemios(QByteArrayView part, const TNameCatalogueList& titleCatalogues,
        std::vector<std::unique_ptr<TSemio>>& made)
    {
        bool sectionFree = true;
        ForEachByteLine(part, [&](QByteArrayView line) {
            if (!sectionFree)
                return;
            if (SameLine(line, "[HEADER]") || SameLine(line, "[SEMIOS]")) {
                sectionFree = false;
                return;
            }
            if (const std::optional<TParts<QByteArrayView>> parts = Parts(line)) {
                const QString fileName = ToText(parts->Name);
                made.push_back(std::make_unique<TSemio>(parts->Number,
                    TranslateIn(titleCatalogues, fileName, parts->Name), fileName, true,
                    parts->Hash));
            }
        });
        if (!sectionFree)
            made.clear();
        return sectionFree;
    }

private:
    // What a line of the [SEMIOS] section says: hash, number and stored file name.
    template <class TView> struct TParts
    {
        int Number;
        std::int32_t Hash;
        TView Name;
    };
    template <class TView> static std::optional<TParts<TView>> Parts(TView line)
    {
        const qsizetype first = IndexOfEquals(line, 0);
        if (first < 0)
            return std::nullopt;
        const qsizetype second = IndexOfEquals(line, first + 1);
        if (second < 0)
            return std::nullopt;
        bool ok = false;
        const uint hashValue = line.first(first).toUInt(&ok, 16);
        const std::int32_t hash = ok ? std::int32_t(hashValue) : -1;
        const int number = line.sliced(first + 1, second - first - 1).toInt(&ok);
        if (!ok || number < 0)
            return std::nullopt;
        return TParts<TView> { number, hash, line.sliced(second + 1) };
    }

    template <class TView> static TView Section(QStringView text, const char* bytes)
    {
        if constexpr (std::is_same_v<TView, QByteArrayView>)
            return QByteArrayView(bytes);
        else
            return text;
    }

    // The catalogues' key: the bytes as they stand, or the text's UTF-8 form written into one
    // buffer.
    static QByteArrayView Key(const QString&, QByteArrayView utf8) { return utf8; }
    QByteArrayView Key(const QString& fileName, QStringView)
    {
        if (FKey.size() < 3 * fileName.size())
            FKey.resize(3 * fileName.size());
        return QByteArrayView(
            FKey.constData(), FToUtf8.appendToBuffer(FKey.data(), fileName) - FKey.constData());
    }

    TSemios& FSemios;
    const TNameCatalogueList& FTitleCatalogues;
    std::shared_ptr<const TSemioSearchNames> FSearchNames;
    QString& FVersion;
    TSection FSection = TSection::None;
    QByteArray FKey;
    QStringEncoder FToUtf8 { QStringEncoder::Utf8, QStringEncoder::Flag::Stateless };
};

std::unique_ptr<TSemios> ReadSemioList(const QString& FileName, const QString& Keyword,
    const QString& CustomTranslations, int CustomTranslationsVersion, TKeyWords* KeyWords,
    QString& Version)
{
    // Read whole into memory, never mapped: a list that an update rewrites in place while it is
    // read then gives the list as it was, not a crash.
    const TFileContents contents(FileName, SemioListMaxBytes);
    const QByteArrayView bytes = contents.View();
    // A file in UTF-8 (the usual one, with or without a byte-order mark) is read from its own
    // bytes: its file names are the name catalogues' keys as they stand, and no text of the
    // whole file is made. Any other is read as text (ReadTextFile).
    QByteArrayView utf8 = bytes;
    if (utf8.startsWith("\xEF\xBB\xBF"))
        utf8 = utf8.sliced(3);
    const bool readAsUtf8
        = !utf8.startsWith("\xFF\xFE") && !utf8.startsWith("\xFE\xFF") && utf8.isValidUtf8();
    const QString text = readAsUtf8 ? QString() : DecodeTextBytes(bytes);

    auto semios = std::make_unique<TSemios>();
    // The titles come from the symbol languages, made as each line is read (a language's
    // catalogue is read when a name is first looked up in it); the search texts from the
    // search languages, made by each semio when first asked for (the catalogues only they need
    // are read then).
    std::map<QString, TNameCatalogue> loaded;
    const TNameCatalogueList symbolCatalogues
        = NameCataloguesOf(SemioCatalogueContext().SymbolLanguages, loaded);
    std::shared_ptr<TSemioSearchNames> searchNames;
    if (!SemioCatalogueContext().SearchLanguages.isEmpty()) {
        searchNames = std::make_shared<TSemioSearchNames>();
        searchNames->Languages = SemioCatalogueContext().SearchLanguages;
        searchNames->LocaleDirectory = GetLocaleDirectory();
        searchNames->Loaded = loaded;
    }
    const qsizetype lines = (readAsUtf8 ? utf8.count('\n') : text.count(QLatin1Char('\n'))) + 1;
    semios->Reserve(int(std::min<qsizetype>(lines, INT_MAX)));
    semios->CustomTranslations.LoadFromString(CustomTranslations);
    semios->CustomTranslations.SetVersion(CustomTranslationsVersion);
    const bool toKeyword = KeyWords && !Keyword.isEmpty();

    TSemioListReader reader(*semios, symbolCatalogues, searchNames, Version);
    const auto read = [&](auto line) {
        const int number = reader.Line(line);
        if (number >= 0 && toKeyword)
            KeyWords->AddKeyword(Keyword, CreateIntegerArrayOf({ number }));
    };
    if (!readAsUtf8) {
        FastKeys::ForEachLine(text, read);
        return semios;
    }
    // A long list is read in two halves at once: the semios of the second half are made on a
    // worker while this thread reads the first, and are added after it in the file's order.
    const qsizetype middle = utf8.size() >= ListBytesReadInHalves
        ? utf8.indexOf('\n', utf8.size() / 2)
        : qsizetype(-1);
    if (middle < 0) {
        ForEachByteLine(utf8, read);
        return semios;
    }
    const QByteArrayView firstHalf = utf8.first(middle + 1);
    const QByteArrayView secondHalf = utf8.sliced(middle + 1);
    std::vector<std::unique_ptr<TSemio>> made;
    std::future<bool> making = std::async(std::launch::async,
        [&] { return TSemioListReader::MakeSemios(secondHalf, symbolCatalogues, made); });
    ForEachByteLine(firstHalf, read);
    if (making.get() && reader.InSemiosSection()) {
        for (std::unique_ptr<TSemio>& semio : made) {
            const int number = reader.Add(std::move(semio));
            if (toKeyword)
                KeyWords->AddKeyword(Keyword, CreateIntegerArrayOf({ number }));
        }
    } else {
        // The second half starts or continues another section: line by line after all.
        ForEachByteLine(secondHalf, read);
    }
    return semios;
}

} // namespace

std::unique_ptr<TSemios> LoadSemioList(const QString& FileName, const QString& Keyword,
    const QString& CustomTranslations, int CustomTranslationsVersion, TKeyWords* KeyWords,
    QString& Version)
{
    Version.clear();
    if (!QFileInfo::exists(FileName) || QFileInfo(FileName).isDir())
        throw EFileError(Delphi::Format(_("\"%s\" does not exist."), { FileName })
            + QLatin1Char('\r') + _("Could not load Semio list."));
    try {
        return ReadSemioList(
            FileName, Keyword, CustomTranslations, CustomTranslationsVersion, KeyWords, Version);
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryReading(FileName);
    }
}

void SaveSemioList(const TSemios& Semios, const QString& FileName, const QString& Version,
    const std::function<void(int, int)>& progress)
{
    if (Version.isEmpty())
        throw Exception(_("FileList version is needed"));
    QStringList lines;
    lines.reserve(Semios.Count() + 3);
    lines << QStringLiteral("[HEADER]") << QStringLiteral("version=") + Version
          << QStringLiteral("[SEMIOS]");
    for (int i = 0; i < Semios.Count(); ++i) {
        if (progress)
            progress(i, Semios.Count());
        const TSemio& semio = Semios[i];
        lines << Delphi::Format(QStringLiteral("%s=%d=%s"),
            { THashFile::HashValueAsHex(semio.FullFileName()), semio.Id, semio.FileName });
    }
    if (QFileInfo::exists(FileName)) {
        // The old backup stays until the new one is whole: a kill at any moment leaves one.
        const QString backup = FileName + QStringLiteral(".bak");
        if (const QString reason = CopyFileSafely(FileName, backup); !reason.isEmpty())
            throw EFileError(CannotWriteFileText(backup, reason));
    }
    WriteTextFileLines(FileName, lines, TTextEncoding::Utf8Bom);
}

void CreateSemioListFromFolder(const QString& semioDir, const QString& listFile)
{
    QStringList files;
    FindFilesByExtensions(files, true, semioDir, QString(), QStringLiteral(".png"));
    std::sort(files.begin(), files.end());
    TSemios semios;
    semios.Reserve(int(files.size()));
    const QString base
        = semioDir.endsWith(QLatin1Char('/')) ? semioDir : semioDir + QLatin1Char('/');
    for (int i = 0; i < files.size(); ++i) {
        semios.AddSemio(i, BareName(files[i]), files[i], false,
            std::int32_t(THashFile::HashValue(base + files[i])));
    }
    semios.ResetSearchLanguage();
    QDir().mkpath(QFileInfo(listFile).absolutePath());
    const QString savedDir = SemioCatalogueContext().SemioDir;
    SemioCatalogueContext().SemioDir = semioDir;
    try {
        SaveSemioList(semios, listFile, QStringLiteral("1.0.0.0"));
    } catch (...) {
        SemioCatalogueContext().SemioDir = savedDir;
        throw;
    }
    SemioCatalogueContext().SemioDir = savedDir;
}

// ---- hidden semios -----------------------------------------------------------------------

void LoadHiddenSemios(ISemioSettingStore& store, TSemios& semios)
{
    const QString text = store.GetText(QStringLiteral("HiddenSemios"), true).value_or(QString());
    try {
        semios.SetHiddenSemios(text);
    } catch (const Exception& e) {
        // A damaged value hides nothing; the library itself still loads, and the next change
        // of the hidden semios writes a sound value.
        qWarning().noquote() << "The stored hidden semios were not read:" << e.Message();
        semios.SetHiddenSemios(QString());
    }
}

void SaveHiddenSemios(ISemioSettingStore& store, TSemios& semios)
{
    store.SetText(QStringLiteral("HiddenSemios"), true, semios.GetHiddenSemios());
    semios.HiddenSemiosChanged = false;
}

// ---- the process-wide catalogue ----------------------------------------------------------

namespace {

std::unique_ptr<TSemios>& GlobalSemiosHolder()
{
    static std::unique_ptr<TSemios> semios;
    return semios;
}

} // namespace

TSemios* GlobalSemios()
{
    return GlobalSemiosHolder().get();
}

void SetGlobalSemios(std::unique_ptr<TSemios> semios)
{
    GlobalSemiosHolder() = std::move(semios);
}

QString& SemioListVersion()
{
    static QString version;
    return version;
}

namespace {

// The semios of every symbol set whose default fill tolerance is 10 or 50 percent go into the
// background information's sets of that tolerance (the others keep 160).
void FillDefaultTolerances(TSemioBackgroundInfos& backgrounds)
{
    backgrounds.Tolerance10Semios().Clear();
    backgrounds.Tolerance50Semios().Clear();
    TSymbolSets& sets = TSymbolSets::Instance();
    for (int i = 0; i < sets.Count(); ++i) {
        TSymbolSet* set = sets.GetSymbolSet(i);
        if (!set || set->DefaultTolerance() == TDefaultTolerance::dt160)
            continue;
        const IIntegerArrayRef ids = set->GetIds();
        if (!ids)
            continue;
        IIntegerArray& target = set->DefaultTolerance() == TDefaultTolerance::dt10
            ? backgrounds.Tolerance10Semios()
            : backgrounds.Tolerance50Semios();
        target.AddIntegerArray(*ids);
    }
}

} // namespace

std::unique_ptr<TSemios> LoadSemioCatalogue(const TSemioLoadSequence& sequence)
{
    QString version;
    auto semios = LoadSemioList(sequence.SemioListFile, QString(), sequence.CustomTranslations,
        sequence.CustomTranslationsVersion, nullptr, version);
    SemioListVersion() = version;

    if (sequence.KeyWords && !sequence.CategoriesFile.isEmpty())
        sequence.KeyWords->MergeFromFile(sequence.CategoriesFile);

    if (sequence.Store) {
        struct TPackageRun
        {
            const char* Name;
            bool Network;
            QString Language;
            QString Keyword;
            bool LibraryVersion;
        };
        const TPackageRun runs[] = {
            { "SemioPackageFile", false, QStringLiteral("en"), QString(), true },
            { "SemioPackageUser", false, QStringLiteral("user"), _("User Semios"), false },
            { "SemioPackageNetwork", true, QStringLiteral("user"), _("Network Semios"), false },
        };
        for (const TPackageRun& run : runs) {
            QString packageVersion
                = run.LibraryVersion ? SemioListVersion() : QStringLiteral("0.0.0.9");
            try {
                ApplySemioPackage(sequence.Store, psSetting, QString::fromLatin1(run.Name),
                    run.Network, run.Language, run.Keyword, sequence.KeyWords, *semios,
                    packageVersion);
                if (run.LibraryVersion)
                    SemioListVersion() = packageVersion;
            } catch (const Exception&) {
                // an old, applied or damaged package does not stop the start
            }
        }
    }

    if (sequence.KeyWords) {
        // What the library and its packages brought is no change of the user's.
        sequence.KeyWords->SetUnChanged();
        RemoveOpenMojiFromSymbolSets(*sequence.KeyWords, *semios);
        // The sets' number caches are made again from the categories as they are now.
        TSymbolSets::ClearInstance();
        semios->HideCategories(*sequence.KeyWords, sequence.HiddenCategories);
        FillDefaultTolerances(SemioBackgroundInfosInstance());
    }
    if (sequence.Store)
        LoadHiddenSemios(*sequence.Store, *semios);
    if (!sequence.BackgroundFile.isEmpty() && QFileInfo::exists(sequence.BackgroundFile))
        SemioBackgroundInfosInstance().MergeFromFile(sequence.BackgroundFile, FastKeyLoadOptions);
    if (sequence.LoadCustomSemios)
        sequence.LoadCustomSemios(*semios);
    // The browser's title order (a collation key per title) is made by the first search, which
    // mends an order that does not fit the catalogue: the program's start does not wait for it.
    return semios;
}

// ---- the symbol set filter list ----------------------------------------------------------

namespace {

// One of every 25th number of the sorted set names a semio of the catalogue with a file.
bool SampleIsPresent(const IIntegerArrayRef& numbers)
{
    TSemios* semios = GlobalSemios();
    if (!semios || !numbers)
        return false;
    numbers->Sort();
    for (int i = 0; i < numbers->GetCount(); i += 25) {
        const int index = semios->IndexOfId(numbers->GetItem(i));
        if (index >= 0 && semios->GetSemio(index).FileExists())
            return true;
    }
    return false;
}

// Every number of the set is one of the numbers of the other.
bool AllIn(const IIntegerArrayRef& numbers, const IIntegerArrayRef& of)
{
    IIntegerArrayRef rest = numbers->Copy();
    rest->Do_Difference(*of);
    return rest->GetCount() == 0;
}

} // namespace

void FillSymbolSetList(
    TSymbolSetList& Strings, bool blnRawNames, bool blnWithUserSets, bool blnOnlyPresent)
{
    Strings.clear();
    TSymbolSets& sets = TSymbolSets::Instance();
    for (int i = 0; i < sets.Count(); ++i) {
        TSymbolSet* set = sets.GetSymbolSet(i);
        if (!set || (set->IsUserSymbols() && !blnWithUserSets))
            continue;
        if (blnOnlyPresent && !SampleIsPresent(set->GetIds()))
            continue;
        Strings.push_back({ blnRawNames ? set->GetRawSymbolSetName() : set->GetNiceSymbolSetName(),
            set->SymbolSetId() });
    }
    if (!blnWithUserSets)
        return;

    const IIntegerArrayRef userSemios = sets.GetBySymbolSetId(8).GetIds();
    const IIntegerArrayRef networkSemios = sets.GetBySymbolSetId(512).GetIds();
    for (int g = 1; g <= CategoryGroupCount; ++g) {
        const QString description = TCategoryGroups::GetNiceName(g);
        const TKeyword* keyword = KeyWordsInstance().FindKeyword(description);
        if (!keyword)
            continue;
        const IIntegerArrayRef numbers = keyword->Integers()->Copy();
        if (!AllIn(numbers, userSemios) && !AllIn(numbers, networkSemios))
            continue;
        if (blnOnlyPresent && !SampleIsPresent(numbers))
            continue;
        Strings.push_back(
            { blnRawNames ? TCategoryGroups::GetName(g) : description, CategoryGroupSetNumber(g) });
    }
}

// ---- the shipped open library ------------------------------------------------------------

bool IsOpenMojiFileName(const QString& storedFileName)
{
    static const QString folder = QString::fromLatin1(OpenMojiFolder);
    if (storedFileName.size() <= folder.size())
        return false;
    const QChar separator = storedFileName[folder.size()];
    return (separator == u'\\' || separator == u'/')
        && SameTextAscii(storedFileName.left(folder.size()), folder);
}

bool IsOpenMojiSemio(const TSemios* semios, std::int32_t iId)
{
    const int index = TSemios::IndexOfId(semios, iId);
    return index >= 0 && IsOpenMojiFileName(semios->GetSemio(index).FileName);
}

void RemoveOpenMojiFromSymbolSets(TKeyWords& keyWords, const TSemios& semios)
{
    const bool wasChanged = keyWords.Changed();
    TSymbolSets sets; // the table only: no cached numbers are made
    for (int i = 0; i < sets.Count(); ++i) {
        const TSymbolSet* set = sets.GetSymbolSet(i);
        if (!set)
            continue;
        const QString name = set->GetNiceSymbolSetName();
        const TKeyword* keyword = keyWords.FindKeyword(name);
        if (!keyword)
            continue;
        IIntegerArrayRef foreign = CreateIntegerArray();
        const IIntegerArrayRef& numbers = keyword->Integers();
        for (int n = 0; n < numbers->GetCount(); ++n) {
            const std::int32_t number = numbers->GetItem(n);
            if (IsOpenMojiSemio(&semios, number))
                foreign->Add(number);
        }
        if (foreign->GetCount() > 0)
            keyWords.DeleteValues(name, foreign);
    }
    keyWords.SetChanged(wasChanged);
}

QString GetSemioCopyright(std::int32_t iId)
{
    if (IsOpenMojiSemio(GlobalSemios(), iId))
        return GetOpenMojiCopyright();
    TSymbolSets& sets = TSymbolSets::Instance();
    for (int i = 0; i < sets.Count(); ++i) {
        TSymbolSet* set = sets.GetSymbolSet(i);
        if (set && set->GetIds()->Search(iId) >= 0)
            return set->GetNiceCopyright();
    }
    return QString();
}

// ---- custom semios in the catalogue ------------------------------------------------------

namespace {

QString CustomSemioTitle(const TCustomSemio& semio)
{
    return semio.SemioName().isEmpty() ? _("Custom Semio") : semio.SemioName();
}

IIntegerArrayRef CustomSemioSetIds()
{
    return TSymbolSets::Instance().GetBySemioSetId(-988).GetIds();
}

// Files the semio's picture when the file is missing or differs from the entry's hash; any
// error leaves the file as it is (the entry then reports it missing).
void WriteCustomSemioImage(TCustomSemio& semio, TSemio& entry)
{
    if (entry.FileExists() && !entry.HasHashChanged())
        return;
    try {
        const QImage& image = semio.SemioPNG();
        if (!image.isNull()) {
            const QString file = entry.FullFileName();
            QDir().mkpath(QFileInfo(file).absolutePath());
            (void)image.save(file, "PNG");
        }
    } catch (const std::exception&) {
        // the picture stays missing
    }
    entry.ResetFileExists();
}

// Puts the number into "Custom Semios" and the semio's own categories; with blnRemoveOld also
// takes it out of every other category that held it. The list's changed flag is kept.
void SetCustomSemioKeywords(std::int32_t number, const QString& categories, bool blnRemoveOld)
{
    TKeyWords& keyWords = KeyWordsInstance();
    const bool wasChanged = keyWords.Changed();
    const auto restore = [&] {
        if (!wasChanged)
            keyWords.SetUnChanged();
    };
    try {
        const QString customName = _("Custom Semios");
        QStringList old;
        if (blnRemoveOld) {
            (void)keyWords.FindKeywordsWithValue(number, &old);
            const int own = IndexOfKeywordName(old, customName);
            if (own >= 0)
                old.removeAt(own);
        }
        keyWords.AddKeyword(customName, CreateIntegerArrayOf({ number }));
        for (const QString& category : categories.split(QLatin1Char(','))) {
            const QString trimmed = Delphi::Trim(category);
            if (trimmed.isEmpty())
                continue;
            const QString nice = GetNiceKeyword(trimmed);
            if (nice.isEmpty())
                continue;
            keyWords.AddKeyword(nice, CreateIntegerArrayOf({ number }));
            const int index = IndexOfKeywordName(old, nice);
            if (index >= 0)
                old.removeAt(index);
        }
        for (const QString& name : std::as_const(old))
            keyWords.DeleteValues(name, CreateIntegerArrayOf({ number }));
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

} // namespace

TSemiosObserver::TSemiosObserver(std::function<TCustomSemios&()> customSemios)
    : FCustomSemios(std::move(customSemios))
{
    if (!FCustomSemios)
        FCustomSemios = []() -> TCustomSemios& { return CustomSemiosInstance(); };
}

TSemiosObserver::~TSemiosObserver()
{
    DetachFromCustomSemioChanges();
}

void TSemiosObserver::AttachToCustomSemioChanges()
{
    if (FSubject)
        return;
    FSubject = CustomSemioChangeSubject();
    FSubject->Attach(*this);
}

void TSemiosObserver::DetachFromCustomSemioChanges()
{
    if (!FSubject)
        return;
    FSubject->Detach(*this);
    FSubject.reset();
}

std::int32_t TSemiosObserver::NumberOf(const TGuoidString& id) const
{
    const auto found = FCustomSemioList.find(id);
    return found == FCustomSemioList.end() ? -1 : found->second;
}

void TSemiosObserver::LoadAllCustomSemios()
{
    LoadAllCustomSemios(FCustomSemios());
}

void TSemiosObserver::LoadAllCustomSemios(TCustomSemios& list)
{
    for (int i = 0; i < list.Count(); ++i)
        Merge(list.Items(i));
}

void TSemiosObserver::ObserverUpdate(ISubject& subject)
{
    if (!GlobalSemios())
        return;
    auto* change = dynamic_cast<ISubjectCustomSemioChange*>(&subject);
    if (!change)
        return;
    const TGuoidString id = change->GetChangedSemioID();
    switch (change->GetChangeType()) {
    case ctAdded:
        if (TCustomSemio* semio = FCustomSemios().GetById(id))
            Merge(*semio);
        break;
    case ctUpdated:
        if (TCustomSemio* semio = FCustomSemios().GetById(id))
            Update(*semio);
        break;
    case ctDeleted:
        Remove(id);
        break;
    }
}

void TSemiosObserver::Merge(TCustomSemio& semio)
{
    TSemios* semios = GlobalSemios();
    if (!semios)
        return;
    if (FCustomSemioList.count(semio.ID()) > 0) {
        Update(semio);
        return;
    }
    const std::int32_t number = semios->NewUserId();
    QString folder = SemioCatalogueContext().CustomSemioDir;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString file = folder + GuoidToHexString(semio.ID()) + QStringLiteral(".png");
    const int index = semios->AddSemio(
        number, CustomSemioTitle(semio), file, false, std::int32_t(semio.SemioHash()));
    SetCustomSemioKeywords(number, semio.SemioCategories(), false);
    IIntegerArrayRef setIds = CustomSemioSetIds();
    if (setIds->Search(number) < 0) {
        setIds->Add(number);
        setIds->Sort();
    }
    FCustomSemioList[semio.ID()] = number;
    WriteCustomSemioImage(semio, semios->GetSemio(index));
}

void TSemiosObserver::Update(TCustomSemio& semio)
{
    TSemios* semios = GlobalSemios();
    const std::int32_t number = NumberOf(semio.ID());
    const int index = TSemios::IndexOfId(semios, number);
    if (number < 0 || index < 0)
        return;
    TSemio& entry = semios->GetSemio(index);
    entry.Title = CustomSemioTitle(semio);
    SetCustomSemioKeywords(number, semio.SemioCategories(), true);
    entry.Hash = std::int32_t(semio.SemioHash());
    WriteCustomSemioImage(semio, entry);
}

void TSemiosObserver::Remove(const TGuoidString& id)
{
    TSemios* semios = GlobalSemios();
    const std::int32_t number = NumberOf(id);
    const int index = TSemios::IndexOfId(semios, number);
    if (number < 0 || index < 0)
        return;
    SetCustomSemioKeywords(number, QString(), true);
    CustomSemioSetIds()->Remove(number);
    TSemio& entry = semios->GetSemio(index);
    const QString file = entry.FullFileName();
    if (QFileInfo::exists(file))
        QFile::remove(file);
    entry.ResetFileExists();
}
