/*
 * Reads, edits and writes semio packages and merges them into the catalogue. A package is text
 * with a [Header] and a [Semios] section, which TSemioPackage turns into items and back; the names
 * and categories of an item form one separated string that TTranslationString takes apart. In a
 * file the text is zlib-compressed behind its length, while a setting store receives it as it is.
 * Clear or a completed load makes a package active, and most methods throw until then.
 * ApplySemioPackage loads a package, insists on a newer version, adds its semios and then hands
 * each category its numbers.
 */
#include "source/symbols/USemioPackage.h"

#include "platform/archive/ArchiveLimits.h"
#include "platform/i18n/Gettext.h"
#include "source/symbols/UKeywords.h"
#include "platform/base/UAssert.h"
#include "source/foundation/UDelphi.h"
#include "platform/base/UException.h"
#include "source/foundation/UFileLookup.h"
#include "source/foundation/UIntegerArray.h"
#include "source/foundation/UTextFiles.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/UUtilsStrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include <zlib.h>

// ---- TTranslationString ------------------------------------------------------------------

namespace {

// A backspace parts the languages and a tab the three fields of one language: en, tab, Cat, tab,
// Animals, backspace, nl, tab, Kat, tab, Dieren.
constexpr QChar EntrySeparator(char16_t(8));
constexpr QChar FieldSeparator(char16_t(9));

} // namespace

// The three lists run in parallel: one index stands for a language, its name and its categories,
// so they must be emptied and extended together.
void TTranslationString::Clear()
{
    FLanguages.clear();
    FNames.clear();
    FCategories.clear();
}

// Case is ignored, so "NL" finds the entry stored as "nl".
int TTranslationString::IndexOfLanguage(const QString& language) const
{
    for (int i = 0; i < FLanguages.size(); ++i) {
        if (FLanguages[i].compare(language, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Adds a missing language with an empty name and category, which keeps the three lists equally
// long. The answer is therefore a valid index in all of them.
int TTranslationString::LanguageIndexForWrite(const QString& language)
{
    int index = IndexOfLanguage(language);
    if (index < 0) {
        FLanguages << language;
        FNames << QString();
        FCategories << QString();
        index = int(FLanguages.size()) - 1;
    }
    return index;
}

QString TTranslationString::GetName(const QString& language) const
{
    // For an unknown language the index is -1, and QStringList::value answers an empty string for
    // an index out of range. Reading never adds a language.
    return FNames.value(IndexOfLanguage(language));
}

QString TTranslationString::GetCategory(const QString& language) const
{
    return FCategories.value(IndexOfLanguage(language));
}

void TTranslationString::SetName(const QString& language, const QString& value)
{
    FNames[LanguageIndexForWrite(language)] = value;
}

void TTranslationString::SetCategory(const QString& language, const QString& value)
{
    FCategories[LanguageIndexForWrite(language)] = value;
}

void TTranslationString::SetNameByLanguageIndex(int index, const QString& value)
{
    // An index outside the list is ignored; unlike SetName, this never adds an entry.
    if (index >= 0 && index < FNames.size())
        FNames[index] = value;
}

void TTranslationString::SetCategoryByLanguageIndex(int index, const QString& value)
{
    if (index >= 0 && index < FCategories.size())
        FCategories[index] = value;
}

namespace {

// A text the translation form cannot carry: its separators, or a line break.
void CheckTranslationField(const QString& text)
{
    // Such a character would move the field borders when SetAsString reads the text back. The
    // message shows line breaks as spaces so that it stays on one line.
    for (const QChar c : text)
        if (c == EntrySeparator || c == FieldSeparator || c == u'\r' || c == u'\n')
            throw EConvertError(Delphi::Format(
                _("The name \"%s\" holds a line break, a tab or a backspace, which a semio "
                  "package cannot keep."),
                { QString(text).replace(u'\r', u' ').replace(u'\n', u' ') }));
}

} // namespace

QString TTranslationString::AsString() const
{
    // All fields are checked before any text is built, so a bad name gives an exception and no
    // partial result.
    for (int i = 0; i < FLanguages.size(); ++i) {
        CheckTranslationField(FLanguages[i]);
        CheckTranslationField(FNames[i]);
        CheckTranslationField(FCategories[i]);
    }
    QString text;
    for (int i = 0; i < FLanguages.size(); ++i) {
        if (i > 0)
            text += EntrySeparator;
        text += FLanguages[i] + FieldSeparator + FNames[i] + FieldSeparator + FCategories[i];
    }
    return text;
}

// Replaces everything held so far, also when the text is empty. This lets ApplySemioPackage reuse
// one object for all items.
void TTranslationString::SetAsString(const QString& text)
{
    Clear();
    if (text.isEmpty())
        return;
    for (const QString& entry : text.split(EntrySeparator)) {
        const QStringList fields = entry.split(FieldSeparator);
        // An entry with a wrong number of fields or no language is skipped and the rest still
        // counts. Empty names and categories are kept.
        if (fields.size() != 3 || fields[0].isEmpty())
            continue;
        // A language that occurs twice, in whatever case, keeps one entry, and the later name and
        // category win.
        const int index = LanguageIndexForWrite(fields[0]);
        FNames[index] = fields[1];
        FCategories[index] = fields[2];
    }
}

// ---- compressed form ---------------------------------------------------------------------

QByteArray CompressPackageBytes(const QByteArray& data)
{
    // compressBound gives the largest size the compressed data can take, so compress2 has room
    // enough even for data that does not shrink.
    uLongf bound = compressBound(uLong(data.size()));
    QByteArray packed(qsizetype(8 + bound), Qt::Uninitialized);
    // The uncompressed length goes first as 8 little-endian bytes, the same on every processor.
    // DecompressPackageBytes needs it to size its buffer.
    qToLittleEndian<qint64>(qint64(data.size()), packed.data());
    if (compress2(reinterpret_cast<Bytef*>(packed.data() + 8), &bound,
            reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()), 9)
        != Z_OK)
        throw EFileError(_("Could not compress the semio package."));
    // compress2 has replaced bound, until then the room available, by the size really used. With
    // 100 compressed bytes the result is 108 bytes long.
    packed.truncate(qsizetype(8 + bound));
    return packed;
}

QByteArray DecompressPackageBytes(const QByteArray& packed)
{
    const QString damaged = _("The semio package is damaged.");
    // Without the 8 length bytes there is nothing to read; this test must come before the length
    // is fetched.
    if (packed.size() < 8)
        throw EFileError(damaged);
    const qint64 length = qFromLittleEndian<qint64>(packed.constData());
    // What is left after the length prefix. The limit below grows with it, and the added 1 MiB (1
    // << 20) leaves room for small packages that shrink unusually well.
    const qint64 compressed = packed.size() - 8;
    // A package's text shrinks to a few parts in a hundred at best; a file announcing more
    // would only make a small file take gigabytes.
    if (length < 0 || length > MaxSemioPackageTextSize
        || length > compressed * MaxSemioPackageInflation + (qint64(1) << 20))
        throw EFileError(damaged);

    // Allocated only after the announced length has passed the limits above, and left unfilled
    // because inflate writes it and the final check demands that all of it was written.
    QByteArray text(qsizetype(length), Qt::Uninitialized);
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        throw EFileError(damaged);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData() + 8));
    stream.avail_in = uInt(compressed);
    stream.next_out = reinterpret_cast<Bytef*>(text.data());
    stream.avail_out = uInt(length);
    // Z_FINISH asks for the whole stream in one call. A stream longer than the buffer does not
    // reach Z_STREAM_END, and a shorter one shows in the produced count; both are refused below.
    const int result = inflate(&stream, Z_FINISH);
    const qint64 produced = qint64(stream.total_out);
    // Done before the result is judged, so the exception below cannot leak zlib's memory.
    inflateEnd(&stream);
    // The stream must end exactly where the announced length ends.
    if (result != Z_STREAM_END || produced != length)
        throw EFileError(damaged);
    return text;
}

void SaveCompressedStream(const QString& FileName, const QByteArray& data)
{
    // Compression is finished before the writer is called, so a failure there leaves an existing
    // file untouched.
    WriteFileAtomically(FileName, CompressPackageBytes(data));
}

QByteArray LoadCompressedStream(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(Delphi::Format(_("Could not open \"%s\"."), { FileName }));
    // Tested before readAll, so an oversized file is refused without being read into memory.
    if (file.size() > MaxSemioPackageTextSize)
        throw EFileError(_("The semio package is damaged."));
    return DecompressPackageBytes(file.readAll());
}

// ---- TSemioPackage -----------------------------------------------------------------------

namespace {

// The name a package item may carry, or nothing when it must be dropped.
std::optional<QString> CleanItemFileName(std::int32_t number, const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
    // Only numbers from FirstUserSemioId up to, but not including, FirstExtSemioId may keep an
    // absolute path. Other items, and user semios with a relative name, go through CleanEntryName
    // at the end.
    const bool userSemio = number >= FirstUserSemioId && number < FirstExtSemioId;
    if (userSemio) {
        const QString path = StoredNameToPath(name);
        // Drive paths are recognised by hand because Qt sees "C:/cat.png" as absolute on Windows
        // only.
        const bool drive
            = path.size() >= 3 && path[0].isLetter() && path[1] == u':' && path[2] == u'/';
        if (QDir::isAbsolutePath(path) || drive) {
            // Whole parts are compared, so "C:/a/../b.png" is dropped while "C:/a..b.png" is kept.
            for (const QString& part : path.split(QLatin1Char('/'))) {
                if (part == u"..")
                    return std::nullopt;
            }
            for (QChar c : name) {
                if (c.unicode() < 32)
                    return std::nullopt;
            }
            // The name goes back in its stored form; the converted path served only for the
            // checks.
            return name;
        }
    }
    return ox::archive::CleanEntryName(name);
}

} // namespace

void TSemioPackage::CheckActive() const
{
    if (!FActive)
        throw Exception(_("Semio package is not active. Action is not allowed."));
}

void TSemioPackage::CheckIndex(int index) const
{
    if (index < 0 || index >= int(FItems.size()))
        throw Exception(_("Index out of bounds"));
}

// Besides emptying the package this makes it active, which is how a new package is begun. Load has
// to switch that off again while it is reading.
void TSemioPackage::Clear()
{
    FPackageVersion.clear();
    FItems.clear();
    FActive = true;
}

void TSemioPackage::LoadFromText(const QString& text)
{
    FPackageVersion.clear();
    FItems.clear();
    // Stays off until the last line is read, so an exception on the way leaves a package whose
    // guarded methods refuse to work.
    FActive = false;
    enum
    {
        None,
        Header,
        Semios
    } section
        = None;
    // Section names are found in any case and may come back later in the text. Lines before the
    // first section are ignored.
    for (const QString& line : SplitTextLines(text)) {
        if (line.compare(u"[Header]", Qt::CaseInsensitive) == 0) {
            section = Header;
            continue;
        }
        if (line.compare(u"[Semios]", Qt::CaseInsensitive) == 0) {
            section = Semios;
            continue;
        }
        if (section == None)
            continue;
        const QStringList fields = line.split(QLatin1Char('='));
        if (section == Header) {
            // Reads "Version=1.2" as version "1.2". When there are several such lines the last one
            // wins, and other header lines are ignored.
            if (fields.size() >= 2 && fields[0].compare(u"version", Qt::CaseInsensitive) == 0)
                FPackageVersion = fields[1];
            continue;
        }
        // An item line is number=file name=encoded translations. Lines that are too short, or
        // whose number is negative or no number, are skipped without ending the load.
        if (fields.size() < 3)
            continue;
        bool ok = false;
        const int number = fields[0].toInt(&ok);
        if (!ok || number < 0)
            continue;
        const std::optional<QString> fileName = CleanItemFileName(number, fields[1]);
        if (!fileName)
            continue;
        // The translations were encoded to fit on one line; they are decoded to bytes first and
        // then to text, as UTF-8 or else ANSI.
        const QByteArray bytes = DecodeSixBitText(fields[2].toLatin1());
        FItems.push_back({ number, *fileName, DecodeTextBytes(bytes, TNoBomEncoding::Utf8OrAnsi) });
    }
    FActive = true;
}

QString TSemioPackage::SaveToText() const
{
    QStringList lines;
    lines << QStringLiteral("[Header]") << QStringLiteral("Version=") + FPackageVersion
          << QStringLiteral("[Semios]");
    // The encoding of the translations hides their tabs and backspaces, but the file name is
    // written as it is and therefore has to be checked.
    for (const TSemioPackageItem& item : FItems) {
        // Read back, such a name would lose the item or make another one.
        if (item.FileName.contains(u'=') || item.FileName.contains(u'\r')
            || item.FileName.contains(u'\n'))
            throw EConvertError(Delphi::Format(
                _("The file name \"%s\" holds \"=\" or a line break, which a semio package "
                  "cannot keep."),
                { QString(item.FileName).replace(u'\r', u' ').replace(u'\n', u' ') }));
        lines << QString::number(item.Nr) + QLatin1Char('=') + item.FileName + QLatin1Char('=')
                + QString::fromLatin1(EncodeSixBitString(item.Translations));
    }
    return JoinTextLines(lines);
}

bool TSemioPackage::Load(TSemioPackageStorageType storageType, const QString& strFileName,
    bool blnIsNetworkSymbols, ISemioSettingStore* store)
{
    if (storageType == psFile) {
        OX_ASSERT(!blnIsNetworkSymbols, return false);
        // Tested before Clear, so a missing file leaves the package as it was. The store branch
        // below has already emptied the package when it answers false.
        if (!QFileInfo::exists(strFileName))
            return false;
        Clear();
        // Clear has just made the package active. Without this line, a file that cannot be read
        // would throw and leave an empty package that looks loaded.
        FActive = false;
        const QByteArray text = LoadCompressedStream(strFileName);
        LoadFromText(DecodeTextBytes(text, TNoBomEncoding::Utf8OrAnsi));
        return true;
    }
    Clear();
    FActive = false;
    if (!store)
        return false;
    const std::optional<QString> text = store->GetText(strFileName, blnIsNetworkSymbols);
    if (!text)
        return false;
    LoadFromText(*text);
    return true;
}

void TSemioPackage::Save(TSemioPackageStorageType storageType, const QString& strFileName,
    bool blnIsNetworkSymbols, ISemioSettingStore* store)
{
    // A package that is inactive or has no version is refused before anything is written;
    // ApplySemioPackage needs the version to decide whether the package is newer.
    CheckActive();
    if (FPackageVersion.isEmpty())
        throw Exception(_("Package version is missing"));
    // Built in full before the target is touched, so a file name that cannot be kept throws
    // without harming an earlier package.
    const QString text = SaveToText();
    if (storageType == psFile) {
        OX_ASSERT(!blnIsNetworkSymbols, return );
        // The byte order mark tells the reader that the text is UTF-8, so it need not be guessed
        // on loading.
        SaveCompressedStream(strFileName, EncodeTextBytes(text, TTextEncoding::Utf8Bom));
        return;
    }
    OX_ASSERT(store, return );
    store->SetText(strFileName, blnIsNetworkSymbols, text);
}

int TSemioPackage::Count() const
{
    CheckActive();
    return int(FItems.size());
}

int TSemioPackage::AddSemio(std::int32_t iNr, const QString& strFileName,
    const QString& strTranslations, bool blnFailOnExist)
{
    CheckActive();
    // The number is looked up first and the file name only when the number is new. Either match
    // makes the item an existing one.
    int index = IndexOf(iNr);
    if (index < 0)
        index = IndexOf(strFileName);
    if (index >= 0) {
        if (blnFailOnExist)
            throw Exception(_("Semio already exists"));
        // Replaces the number too: with item 5 "a.png" present, adding 7 "a.png" turns it into
        // item 7 at the same index.
        FItems[std::size_t(index)] = { iNr, strFileName, strTranslations };
        return index;
    }
    FItems.push_back({ iNr, strFileName, strTranslations });
    return int(FItems.size()) - 1;
}

void TSemioPackage::Delete(int index)
{
    // An index out of range is ignored here, where GetSemio and SetSemio throw. Later items move
    // down by one, so indexes kept by a caller no longer fit.
    if (index >= 0 && index < int(FItems.size()))
        FItems.erase(FItems.begin() + index);
}

void TSemioPackage::GetSemio(
    int index, std::int32_t& iNr, QString& strFileName, QString& strTranslations) const
{
    CheckActive();
    // Checked before any output is written, so the caller's variables keep their values when this
    // throws.
    CheckIndex(index);
    const TSemioPackageItem& item = FItems[std::size_t(index)];
    iNr = item.Nr;
    strFileName = item.FileName;
    strTranslations = item.Translations;
}

void TSemioPackage::SetSemio(int index, const QString& strTranslations)
{
    CheckActive();
    CheckIndex(index);
    FItems[std::size_t(index)].Translations = strTranslations;
}

// Searches from the front, so with equal numbers the first item is found; -1 means none.
int TSemioPackage::IndexOf(std::int32_t iNr) const
{
    CheckActive();
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].Nr == iNr)
            return int(i);
    }
    return -1;
}

int TSemioPackage::IndexOf(const QString& strFileName) const
{
    CheckActive();
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        // The comparison is exact, so "Cat.png" and "cat.png" are different files here.
        if (FItems[i].FileName == strFileName)
            return int(i);
    }
    return -1;
}

QString TSemioPackage::GetPackageVersion() const
{
    CheckActive();
    return FPackageVersion;
}

void TSemioPackage::SetPackageVersion(const QString& version)
{
    CheckActive();
    FPackageVersion = version;
}

// ---- applying ----------------------------------------------------------------------------

void ApplySemioPackage(ISemioSettingStore* store, TSemioPackageStorageType StorageType,
    const QString& FileName, bool blnIsNetworkSymbols, const QString& Language,
    const QString& Keyword, TKeyWords* KeyWords, TSemios& Semios, QString& Version)
{
    TSemioPackage package;
    // No package means nothing to do: Version and the catalogue stay as they are and no error is
    // raised.
    if (!package.Load(StorageType, FileName, blnIsNetworkSymbols, store))
        return;
    // Only a newer package gets past this switch. With Version at "1.2", a package of "1.3" goes
    // on, while "1.2" and "1.1" each throw with their own message.
    switch (CompareVersions(package.GetPackageVersion(), Version)) {
    case vFirstOlder:
        throw Exception(_("This package is created for an older version."));
    case vFirstEqual:
        throw Exception(_("Semiolist is already updated."));
    case vError:
        throw Exception(
            _("Couldn't compare the version of the semio package with the current filelist."));
    case vFirstNewer:
        break;
    }
    Version = package.GetPackageVersion();

    // Numbers are gathered per category and added once each: adding them one by one would
    // merge into a growing set for every item.
    std::vector<std::pair<QString, std::vector<std::int32_t>>> additions;
    // Maps a category to its position in additions. A position stays right when the vector grows,
    // where a pointer would not, and the vector keeps the categories in the order they first
    // appeared.
    QHash<QString, std::size_t> additionIndex;
    const auto addTo = [&](const QString& keyword, std::int32_t number) {
        const auto it = additionIndex.constFind(keyword);
        if (it != additionIndex.cend()) {
            additions[*it].second.push_back(number);
            return;
        }
        additionIndex.insert(keyword, additions.size());
        additions.push_back({ keyword, { number } });
    };
    // Remembers the result of GetNiceKeyword for each trimmed spelling, so a category shared by
    // many items is converted once.
    QHash<QString, QString> niceNames;

    TTranslationString translations;
    for (const TSemioPackageItem& item : package.Items()) {
        translations.SetAsString(item.Translations);
        // An item without a name in this language takes its file's base name: "animals/cat.png"
        // becomes "cat".
        QString name = translations.GetName(Language);
        if (name.isEmpty())
            name = QFileInfo(StoredNameToPath(item.FileName)).completeBaseName();
        Semios.AddSemio(item.Nr, name, item.FileName, false, -1);
        // Without a keyword list only the semios are added, and the categories in the package are
        // not looked at.
        if (!KeyWords)
            continue;
        // The caller's own category takes every item of the package, also those that name no
        // category themselves.
        if (!Keyword.isEmpty())
            addTo(Keyword, item.Nr);
        const QString categories = translations.GetCategory(Language);
        if (categories.isEmpty())
            continue;
        for (const QString& category : categories.split(QLatin1Char(','))) {
            // "Pets, ,Farm" gives "Pets" and "Farm"; the blank piece is dropped before it is
            // converted.
            const QString trimmed = Delphi::Trim(category);
            if (trimmed.isEmpty())
                continue;
            auto nice = niceNames.constFind(trimmed);
            if (nice == niceNames.cend())
                nice = niceNames.insert(trimmed, GetNiceKeyword(trimmed));
            if (!nice->isEmpty())
                addTo(*nice, item.Nr);
        }
    }
    // Runs after all items are in the catalogue, with one AddKeyword call for each category.
    for (const auto& [keyword, numbers] : additions)
        KeyWords->AddKeyword(keyword, CreateIntegerArrayOf(std::span<const std::int32_t>(numbers)));
}

QString CleanSemioText(const QString& text)
{
    QString clean = text;
    // Tabs, line breaks and backspaces all become spaces, so the result holds none of the
    // characters that CheckTranslationField refuses. simplified() then trims the ends and folds
    // runs: "Big", tab, space, "cat" becomes "Big cat".
    for (QChar& c : clean)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = u' ';
    return clean.simplified();
}

// Lets a caller ask beforehand instead of meeting the exception of SaveToText. It is stricter,
// refusing all characters below 32, because CleanItemFileName drops a user's absolute path that
// holds one.
bool SemioPackageKeepsFileName(const QString& fileName)
{
    for (const QChar c : fileName)
        if (c == u'=' || c.unicode() < 32)
            return false;
    return true;
}

QStringList SplitTranslationCategories(const QString& text)
{
    // Quotes let a category hold a comma: "Cats, big",Pets gives two categories, not three.
    // Splitting is strict, so the space inside a name does not part it.
    return text.isEmpty() ? QStringList() : Delphi::SetDelimitedText(text, u',', u'"', true);
}

QString JoinTranslationCategories(const QStringList& categories)
{
    // Uses the same comma, quote and strict setting as SplitTranslationCategories; the two must
    // stay alike for a joined text to split into the same names.
    return Delphi::GetDelimitedText(categories, u',', u'"', true);
}
