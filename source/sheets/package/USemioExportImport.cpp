#include "source/sheets/package/USemioExportImport.h"

#include "platform/archive/ZipArchive.h"
#include "platform/files/SafeFile.h"
#include "platform/i18n/Gettext.h"
#include "source/db/USettings.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/UTempActions.h"
#include "source/foundation/UTextFiles.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/UUtilsStrings.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "source/symbols/USemios.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QImage>

#include <algorithm>
#include <cerrno>
#include <memory>

#include <signal.h>

using namespace Qt::StringLiterals;
using ox::archive::ZipReader;
using ox::archive::ZipWriter;

namespace {

const QString BitmapInfoEntry = u"bitmapinfo"_s;
// Work folders are named "package-<process id>-XXXXXX".
const QString WorkFolderPrefix = u"package-"_s;
const QString SheetInfoEntry = u"sheetinfo"_s;
const QString PageMarker = u"PageTitle"_s;
// Folders of the neutral entry names pictures are written under.
const QString PhotoFolder = u"photos/"_s;
const QString UserSemioFolder = u"semios/"_s;
const QString KeptFolder = u"kept/"_s;
const QString PicturesFolder = u"pictures/"_s;
// The size of the stored semio pictures; a kept picture is exported whole.
constexpr int StoredPictureSize = 283;

TSemioPageFactory& PageFactory()
{
    static TSemioPageFactory factory;
    return factory;
}

QString PreviewEntryName(int n)
{
    return u"preview_"_s + QString::number(n) + u".png"_s;
}

bool IsPictureName(const QString& name)
{
    static const QStringList extensions { u"png"_s, u"jpg"_s, u"jpeg"_s, u"jpe"_s, u"jfif"_s,
        u"gif"_s, u"bmp"_s, u"svg"_s, u"wmf"_s, u"emf"_s, u"ico"_s, u"tif"_s, u"tiff"_s,
        u"webp"_s };
    return extensions.contains(QFileInfo(name).suffix(), Qt::CaseInsensitive);
}

// The archive entry a picture-list value names: the drive letter and colon, or a network
// path's server and share, removed, slashes for backslashes.
QString EntryNameOfValue(const QString& value)
{
    QString name = value;
    name.replace(u'\\', u'/');
    if (name.startsWith(u"//"_s)) {
        const qsizetype server = name.indexOf(u'/', 2);
        const qsizetype share = server < 0 ? -1 : name.indexOf(u'/', server + 1);
        name = share < 0 ? QString() : name.mid(share);
    } else if (name.size() >= 2 && name[1] == u':' && name[0].isLetter()) {
        name = name.mid(2);
    }
    return ox::archive::StoredEntryName(name);
}

// The last part of a stored file name, either separator.
QString BareName(const QString& fileName)
{
    QString name = fileName;
    name.replace(u'\\', u'/');
    return name.section(u'/', -1);
}

// The bare name a picture of a package may be written under: a plain file name (no folder,
// no control characters, not hidden) with a picture extension; empty when the name is unsafe.
QString SafePictureName(const QString& value)
{
    const QString bare = BareName(value);
    const std::optional<QString> clean = ox::archive::CleanEntryName(bare);
    if (!clean || clean->isEmpty() || *clean != bare || bare.startsWith(u'.')
        || !IsPictureName(bare))
        return QString();
    return bare;
}

// Whether the file lies in the folder itself (links resolved on both sides).
bool IsFileInFolder(const QString& fileName, const QString& folder)
{
    const QString file = QFileInfo(fileName).canonicalFilePath();
    const QString dir = QFileInfo(folder).canonicalFilePath();
    return !file.isEmpty() && !dir.isEmpty() && QFileInfo(file).absolutePath() == dir;
}

// Whether the file lies below the semio library or the user pictures of the catalogue.
bool IsLibraryPicture(const QString& fileName)
{
    const QString file = QFileInfo(fileName).canonicalFilePath();
    const TSemioCatalogueContext& context = SemioCatalogueContext();
    for (const QString& folder : { context.UserSemioDir, context.SemioDir }) {
        const QString dir = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
        if (!file.isEmpty() && !dir.isEmpty() && file.startsWith(dir + u'/'))
            return true;
    }
    return false;
}

int FindEntry(const ZipReader& reader, const QString& name)
{
    if (name.isEmpty())
        return -1;
    const int exact = reader.IndexOf(name);
    if (exact >= 0)
        return exact;
    const auto& entries = reader.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].IsDirectory && entries[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// The picture list: "key=value" lines sorted without regard to case, duplicates dropped.
void SortPictureList(QStringList& lines)
{
    std::stable_sort(lines.begin(), lines.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    lines.erase(std::unique(lines.begin(), lines.end(),
                    [](const QString& a, const QString& b) {
                        return a.compare(b, Qt::CaseInsensitive) == 0;
                    }),
        lines.end());
}

QString KeyOf(const QString& line)
{
    return line.section(u'=', 0, 0);
}
QString ValueOf(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.mid(eq + 1);
}

TGuoidString LoggedinUser()
{
    const auto& user = SheetServices().LoggedinUserID;
    return user ? user() : EmptyGuoid;
}

bool IsPageLine(const QStringList& strings)
{
    return !strings.isEmpty() && strings.first().startsWith(PageMarker);
}

} // namespace

// Reads a package's archive once for all the pictures of one import: each picture-list value
// is extracted and copied into the photo folder only once.
class TSheetPackageReader
{
public:
    TSheetPackageReader(const QString& fileName, const QString& workDir)
        : FReader(fileName, SheetPackageLimits())
        , FWorkDir(workDir)
    { }

    [[nodiscard]] ZipReader& Reader() { return FReader; }

    // The value's picture extracted into the work folder under its checked bare name; empty
    // when the value names no usable entry.
    QString Extract(const QString& value)
    {
        const QString bare = SafePictureName(value);
        const int index = FindEntry(FReader, EntryNameOfValue(value));
        if (bare.isEmpty() || index < 0 || FReader.Entries()[std::size_t(index)].IsDirectory)
            return QString();
        const QString target = FWorkDir + bare;
        QFile file(target);
        // The work file's name means nothing to the user: the message names the package.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EFileError(Delphi::Format(_("Could not unpack the pictures of \"%s\": %s"),
                { FReader.FileName(), file.errorString() }));
        FReader.ExtractToDevice(index, file);
        if (!file.flush())
            throw EFileError(Delphi::Format(_("Could not unpack the pictures of \"%s\": %s"),
                { FReader.FileName(), file.errorString() }));
        return target;
    }

    struct TPhoto
    {
        QString Name; // bare, in the photo folder; empty when the package lacks the picture
        QString Hash;
    };

    // The value's picture in the photo folder (copied there when needed).
    TPhoto ImportPhoto(const QString& value, const QString& photoDir)
    {
        const auto known = FPhotos.constFind(value);
        if (known != FPhotos.constEnd())
            return *known;
        TPhoto photo;
        photo.Name = Extract(value);
        if (!photo.Name.isEmpty()) {
            CopyPhotoToPhotoDir(photo.Name);
            if (QFileInfo(photoDir + photo.Name).isFile())
                photo.Hash = THashFile::S_HashValueAsHex(photoDir + photo.Name);
        }
        FPhotos.insert(value, photo);
        return photo;
    }

private:
    ZipReader FReader;
    QString FWorkDir;
    QHash<QString, TPhoto> FPhotos;
};

void SetSheetPackagePageFactory(TSemioPageFactory factory)
{
    PageFactory() = std::move(factory);
}

namespace {

std::unique_ptr<TSheetBase> NewPage()
{
    if (!PageFactory())
        return nullptr;
    std::unique_ptr<IStoredSemioPage> page = PageFactory()();
    TSheetBase* base = page ? &page->Sheet() : nullptr;
    // The list owns pages as sheets: the page object must be its own sheet.
    if (!base || dynamic_cast<IStoredSemioPage*>(base) != page.get())
        return nullptr;
    page.release();
    return std::unique_ptr<TSheetBase>(base);
}

} // namespace

std::unique_ptr<TSheetBase> NewSheetLike(TSheetBase& sheet)
{
    if (dynamic_cast<TSemioSheet*>(&sheet))
        return std::make_unique<TSemioSheet>();
    if (dynamic_cast<IStoredSemioPage*>(&sheet))
        return NewPage();
    return nullptr;
}

ox::archive::ArchiveLimits SheetPackageLimits()
{
    ox::archive::ArchiveLimits limits;
    limits.MaxEntries = 20000;
    limits.MaxEntrySize = qint64(128) << 20;
    limits.MaxTotalSize = qint64(2) << 30;
    limits.MaxRatio = 1000;
    return limits;
}

namespace {

QString DefaultWorkFolder()
{
    return SettingsInstance().GetAppDirTorvane(true) + u"Temp/"_s;
}

} // namespace

void RemoveLeftoverWorkFolders(const QString& workFolder)
{
    const QString base = workFolder.isEmpty() ? DefaultWorkFolder() : workFolder;
    const QDir dir(base);
    if (base.isEmpty() || !dir.exists())
        return;
    for (const QFileInfo& entry :
        dir.entryInfoList({ WorkFolderPrefix + u'*' }, QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid
            = entry.fileName().mid(WorkFolderPrefix.size()).section(u'-', 0, 0).toLongLong(&ok);
        // A folder of a running program stays; one whose program is gone (or a folder of an
        // older version, which has no process id in its name) goes.
        if (ok && pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH))
            continue;
        QDir(entry.absoluteFilePath()).removeRecursively();
    }
}

void InstallSheetPackaging()
{
    SheetServices().PackSheet = [](TSheetBase& sheet) {
        TSemioExportImport package;
        package.Add(sheet);
        if (package.GetSheetCount() == 0)
            return QByteArray();
        return package.SaveToBytes(true);
    };
}

// ------------------------------------------------------------------------- TSemioExportImport

TSemioExportImport::TSemioExportImport(const QString& workFolder)
    : FWorkFolder(workFolder)
{ }

TSemioExportImport::~TSemioExportImport() = default;

const QString& TSemioExportImport::WorkDir()
{
    if (FWorkDir)
        return FWorkPath;
    QString base = FWorkFolder;
    if (base.isEmpty())
        base = DefaultWorkFolder();
    if (!QDir().mkpath(base))
        throw EFileError(Delphi::Format(_("Could not create the folder \"%s\"."), { base }));
    // The process id in the name tells the next start whether the folder's run is over.
    auto dir = std::make_unique<QTemporaryDir>(QDir(base).filePath(
        WorkFolderPrefix + QString::number(QCoreApplication::applicationPid()) + u"-XXXXXX"_s));
    if (!dir->isValid())
        throw EFileError(Delphi::Format(_("Could not create the folder \"%s\"."), { base }));
    FWorkPath = dir->path() + u'/';
    FWorkDir = std::move(dir);
    return FWorkPath;
}

void TSemioExportImport::Add(TSheetBase& sheet)
{
    AddCopy(sheet, false);
}

void TSemioExportImport::AddKeepingID(TSheetBase& sheet)
{
    AddCopy(sheet, true);
}

void TSemioExportImport::AddCopy(TSheetBase& sheet, bool keepID)
{
    std::unique_ptr<TSheetBase> entry = NewSheetLike(sheet);
    if (!entry)
        return;
    sheet.CheckFullLoad();
    QStringList lines;
    sheet.SaveToStrings(lines);
    TSheetBase& copy = *entry;
    copy.BeginUpdate();
    copy.LoadFromStrings(lines);
    copy.EndUpdate();
    copy.SetFullLoad(true);
    copy.SetPreviewPng(sheet.PreviewPng());
    copy.SetUSERID(LoggedinUser());
    copy.SetID(keepID ? sheet.ID() : TGuoidFactory::NewGuoidString());
    if (auto* target = dynamic_cast<TSemioSheet*>(&copy)) {
        target->OXBitmapInfos().CopyFrom(static_cast<TSemioSheet&>(sheet).OXBitmapInfos());
        target->OXBitmapInfosRecreateIDs();
    }
    FEntries.push_back(std::move(entry));
}

void TSemioExportImport::Clear()
{
    FEntries.clear();
}

TSheetBase& TSemioExportImport::GetSheet(int index) const
{
    if (index < 0 || index >= GetSheetCount())
        throw EListError(Delphi::Format(_("List index out of bounds (%d)"), { index }));
    return *FEntries[std::size_t(index)];
}

void TSemioExportImport::Delete(int index)
{
    if (index < 0 || index >= GetSheetCount())
        throw EListError(Delphi::Format(_("List index out of bounds (%d)"), { index }));
    FEntries.erase(FEntries.begin() + index);
}

void TSemioExportImport::KeepOnly(const QList<TSheetBase*>& keep)
{
    std::erase_if(FEntries, [&keep](const auto& e) { return !keep.contains(e.get()); });
}

// ------------------------------------------------------------------------------ writing

void TSemioExportImport::CollectPictures(
    TSemioSheet& sheet, QStringList& pictures, QHash<QString, QString>& sources)
{
    sheet.OXBitmapInfosRemoveUnused();
    const QString photoDir = SemioPhotoDir();
    const auto& userSemioFile = SemioSheetServices().UserSemioFileName;
    const int count = sheet.SemioSheetItemCount();
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<TSemioSheetItem> item = sheet.GetSemioSheetItem(i);
        if (item->nr == SEMIONR_PHOTO) {
            QString extraInfo = item->GetExtraInfo();
            TSemioPhotoText photo = TSemioSheetItem::SemioTextGetPhotoText(extraInfo);
            const QString stored = photo.FileName;
            QString fullName = stored;
            fullName.replace(u'\\', u'/');
            if (!fullName.contains(u'/'))
                fullName = photoDir + fullName;
            // Only the program's own pictures travel: a name pointing anywhere else falls back
            // to the picture kept with the sheet.
            QString name;
            QString value;
            if (!stored.isEmpty() && IsPictureName(stored) && QFileInfo(fullName).isFile()
                && IsFileInFolder(fullName, photoDir)) {
                name = BareName(stored);
                value = PhotoFolder + name;
            } else if (!stored.isEmpty() && IsPictureName(stored) && QFileInfo(fullName).isFile()
                && IsLibraryPicture(fullName)) {
                // A user picture the catalogue turned into a photo: its entry and its name in
                // the package carry the hash of its path, so that two files of one name stay
                // apart without the writer's folders travelling with them.
                const QString hash = QString::number(ElfHash(fullName.toUtf8()), 16);
                name = hash + u'_' + BareName(stored);
                value = PicturesFolder + hash + u'/' + BareName(stored);
            } else if (const int kept = sheet.OXBitmapInfos().IndexOfID(photo.BitmapId);
                       photo.BitmapId != EmptyGuoid && kept >= 0) {
                name = photo.BitmapId.ToString().replace(u'/', u'_') + u".png"_s;
                const QString file = WorkDir() + name;
                if (!sheet.OXBitmapInfos().Items(kept).Bitmap().Image().save(file, "PNG"))
                    throw EFileError(
                        Delphi::Format(_("Could not write the file \"%s\"."), { file }));
                photo.Hash = THashFile::S_HashValueAsHex(file);
                photo.Selection = TRect { 0, 0, StoredPictureSize, StoredPictureSize };
                value = KeptFolder + name;
            } else {
                // No picture travels: the item keeps only the bare name, not the folders of
                // this computer.
                if (BareName(stored) != stored) {
                    photo.FileName = BareName(stored);
                    TSemioSheetItem::SemioTextSetPhotoText(extraInfo, photo);
                    item->SetExtraInfo(extraInfo);
                    sheet.SetSemioSheetItem(i, *item);
                }
                continue;
            }
            if (name != stored || value.startsWith(KeptFolder)) {
                photo.FileName = name;
                TSemioSheetItem::SemioTextSetPhotoText(extraInfo, photo);
                item->SetExtraInfo(extraInfo);
                sheet.SetSemioSheetItem(i, *item);
            }
            pictures.append(name + u'=' + value);
            sources.insert(value,
                value.startsWith(PhotoFolder)      ? photoDir + name
                    : value.startsWith(KeptFolder) ? WorkDir() + name
                                                   : fullName);
        } else if (IsUserSemioNr(item->nr) && userSemioFile) {
            const QString file = userSemioFile(item->nr);
            if (!file.isEmpty() && QFileInfo(file).isFile() && IsPictureName(file)) {
                const QString value
                    = UserSemioFolder + QString::number(item->nr) + u'/' + BareName(file);
                pictures.append(QString::number(item->nr) + u'=' + value);
                sources.insert(value, file);
            }
        }
    }
}

void TSemioExportImport::Save(const QString& fileName, bool createPreview)
{
    // The archive is written beside the target and replaces it in one step once it is whole,
    // so that a full disk or a crash leaves the old package.
    WriteFileSafely(fileName, [&](QIODevice& device) { WriteTo(device, fileName, createPreview); });
}

void TSemioExportImport::WriteTo(QIODevice& device, const QString& name, bool createPreview)
{
    const auto wait = CreateWaitCursor();

    QStringList pictures;
    // Where the bytes of each value come from.
    QHash<QString, QString> sources;
    for (const auto& entry : FEntries)
        if (auto* sheet = dynamic_cast<TSemioSheet*>(entry.get()))
            CollectPictures(*sheet, pictures, sources);
    SortPictureList(pictures);

    QStringList sheetLines;
    std::vector<std::pair<QString, QByteArray>> previews;
    for (std::size_t n = 0; n < FEntries.size(); ++n) {
        TSheetBase& sheet = *FEntries[n];
        QStringList text;
        sheet.SaveToStrings(text);
        if (createPreview)
            sheet.CreatePreviewBitmap();
        if (!sheet.PreviewPng().isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            sheet.PreviewPng().save(&buffer, "PNG");
            previews.emplace_back(PreviewEntryName(int(n)), png);
        }
        sheetLines.append(Delphi::GetDelimitedText(text, u',', u'"'));
    }

    {
        ZipWriter zip(device, name);
        zip.Add(BitmapInfoEntry, EncodeTextBytes(JoinTextLines(pictures), TTextEncoding::Utf8Bom));
        zip.Add(SheetInfoEntry, EncodeTextBytes(JoinTextLines(sheetLines), TTextEncoding::Utf8Bom));
        QSet<QString> written;
        for (const QString& line : std::as_const(pictures)) {
            const QString value = ValueOf(line);
            if (written.contains(value))
                continue;
            written.insert(value);
            QFile file(sources.value(value));
            if (!file.open(QIODevice::ReadOnly))
                continue; // gone since it was listed: skipped like any missing picture
            // Pictures are compressed already; storing them saves time, not space.
            const QString suffix = QFileInfo(value).suffix().toLower();
            const bool packed = suffix == u"png"_s || suffix.startsWith(u"jp"_s);
            zip.AddFromDevice(value, file, packed ? 0 : -1);
        }
        for (const auto& [entry, png] : previews)
            zip.Add(entry, png, 0);
        zip.Close();
    }
}

QByteArray TSemioExportImport::SaveToBytes(bool createPreview)
{
    // Made in memory: no file of the work folder can fail, or show its name in a message.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteTo(buffer, _("the sheet package"), createPreview);
    return bytes;
}

// ------------------------------------------------------------------------------ reading

bool TSemioExportImport::IsFileExportImportFile(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        return false;
    try {
        const ZipReader reader(fileName, SheetPackageLimits());
        return FindEntry(reader, BitmapInfoEntry) >= 0 && FindEntry(reader, SheetInfoEntry) >= 0;
    } catch (const EFileError&) {
        return false;
    }
}

bool IsSheetPackageName(const QString& fileName)
{
    return fileName.endsWith(u".oxzip"_s, Qt::CaseInsensitive)
        || fileName.endsWith(u".oxlt"_s, Qt::CaseInsensitive);
}

QString DamagedPackageText(const QString& fileName, const QString& damage)
{
    return Delphi::Format(_("The package \"%s\" is damaged and cannot be opened: %s."),
        { EscapeControlCharacters(QDir::toNativeSeparators(fileName)), damage });
}

namespace {

// A key of a sheet's text form: a letter, then letters, digits, '_' and '.'.
bool IsTextFormKey(QStringView key)
{
    if (key.isEmpty() || !(key.front().isLetter() && key.front().unicode() < 128))
        return false;
    return std::all_of(key.begin(), key.end(), [](QChar c) {
        return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_' || c == u'.');
    });
}

// Why a semiosheet's line of "sheetinfo" is not a whole text form; empty when it is. The
// writer puts the title first and every element as "key=value", and gives every item block
// (from "Semionr=" up to the next) the same keys: random bytes fail the first two, and a line
// cut inside its last item block leaves that block without keys the others hold.
QString SheetTextDamage(const QStringList& strings, int sheet)
{
    const QString unreadable
        = Delphi::Format(_("its list of sheets cannot be read at sheet %d"), { sheet });
    if (strings.isEmpty() || !strings.first().startsWith(u"Title="_s))
        return unreadable;
    QSet<QString> blockKeys; // the keys any item block holds
    QSet<QString> lastBlock;
    bool inBlock = false;
    for (qsizetype i = 0; i < strings.size(); ++i) {
        const QString& element = strings[i];
        const qsizetype eq = element.indexOf(u'=');
        // Only the last element of a line cut short is broken off.
        if (eq <= 0 || !IsTextFormKey(QStringView(element).left(eq)))
            return i > 0 && i + 1 == strings.size() ? _("its list of sheets is cut short")
                                                    : unreadable;
        const QString key = element.left(eq + 1);
        if (key == u"Semionr="_s) {
            inBlock = true;
            lastBlock.clear();
        }
        if (inBlock) {
            lastBlock.insert(key);
            blockKeys.insert(key);
        }
    }
    if (!lastBlock.contains(blockKeys))
        return _("its list of sheets is cut short");
    return {};
}

// A package read as far as Load needs it before it makes the sheets: its archive and the
// lines of "sheetinfo", each as its text form (empty lines as empty lists), or what is wrong.
struct TPackageContents
{
    std::unique_ptr<ZipReader> Reader;
    std::vector<QStringList> Texts;
    QString Damage; // for the user; empty when the package reads whole
};

// The one check every way of opening a package goes through: a package that cannot be read
// to its end is refused whole, never offered in part.
TPackageContents ReadPackage(const QString& fileName)
{
    TPackageContents package;
    try {
        package.Reader = std::make_unique<ZipReader>(fileName, SheetPackageLimits());
        ZipReader& reader = *package.Reader;
        const int bitmapInfo = FindEntry(reader, BitmapInfoEntry);
        const int sheetInfo = FindEntry(reader, SheetInfoEntry);
        if (bitmapInfo < 0 && sheetInfo < 0) {
            package.Damage = Delphi::Format(_("the entries \"%s\" and \"%s\" are missing"),
                { BitmapInfoEntry, SheetInfoEntry });
            return package;
        }
        if (bitmapInfo < 0 || sheetInfo < 0) {
            package.Damage = Delphi::Format(_("the entry \"%s\" is missing"),
                { bitmapInfo < 0 ? BitmapInfoEntry : SheetInfoEntry });
            return package;
        }
        const QStringList lines = SplitTextLines(
            DecodeTextBytes(reader.ExtractToBytes(sheetInfo), TNoBomEncoding::Ansi));
        package.Texts.reserve(std::size_t(lines.size()));
        for (const QString& line : lines)
            package.Texts.push_back(
                line.isEmpty() ? QStringList() : Delphi::SetDelimitedText(line, u',', u'"'));
    } catch (const EFileError& e) {
        // The archive's reason begins with the file's name, which the message gives already.
        const QString prefix = QFileInfo(fileName).fileName() + u": "_s;
        const QString reason = e.Message();
        package.Damage = reason.startsWith(prefix) ? reason.mid(prefix.size()) : reason;
        return package;
    }

    // Every sheet the writer listed has its preview under its line's number: a preview
    // beyond the lines tells of sheets the list lost.
    const int lineCount = int(package.Texts.size());
    for (const auto& entry : package.Reader->Entries()) {
        const QString name = entry.Name.toLower();
        if (!name.startsWith(u"preview_"_s) || !name.endsWith(u".png"_s))
            continue;
        bool number = false;
        const int n = name.mid(8, name.size() - 12).toInt(&number);
        if (number && n >= lineCount) {
            package.Damage = _("its list of sheets is cut short");
            return package;
        }
    }
    int sheets = 0;
    for (const QStringList& strings : package.Texts) {
        if (strings.isEmpty())
            continue;
        ++sheets;
        if (IsPageLine(strings))
            continue; // a page's text form is the page class's to judge
        if (QString damage = SheetTextDamage(strings, sheets); !damage.isEmpty()) {
            package.Damage = std::move(damage);
            return package;
        }
    }
    if (sheets == 0)
        package.Damage = _("its list of sheets holds no sheet");
    return package;
}

// The name the sheets of a package that were saved with an empty title are titled after: the
// caller's, else the package's file name.
QString NameForUntitled(const QString& fileName, const TSemioExportImport::TNameForUntitled& name)
{
    QString title = name ? Delphi::Trim(name()) : QString();
    if (title.isEmpty())
        title = Delphi::Trim(QFileInfo(fileName).completeBaseName());
    if (title.isEmpty())
        title = _("Semiosheet");
    return title;
}

// The title the n-th sheet of a package saved with an empty title takes: the name, numbered
// from the second such sheet on, within the length of a title.
QString TitleForUntitled(const QString& name, int n)
{
    const QString number = n > 1 ? u' ' + QString::number(n) : QString();
    return Delphi::Trim(name.left(SheetTitleMaxLength - number.size())) + number;
}

} // namespace

QString TSemioExportImport::PackageDamage(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        return {};
    return ReadPackage(fileName).Damage;
}

void TSemioExportImport::Load(
    const QString& fileName, bool keepID, const TNameForUntitled& nameForUntitled)
{
    Clear();
    TPackageContents package = ReadPackage(fileName);
    if (!package.Damage.isEmpty())
        throw ESheetPackageError(DamagedPackageText(fileName, package.Damage));
    ZipReader& reader = *package.Reader;
    const std::vector<QStringList>& texts = package.Texts;
    for (const QStringList& strings : texts)
        if (IsPageLine(strings) && !PageFactory())
            throw ESheetPackageError(Delphi::Format(
                _("\"%s\" holds semio pages, which this version of Ordanix cannot import."),
                { fileName }));

    // Nothing is kept until every entry has been read: a package is taken whole or not at all.
    std::vector<std::unique_ptr<TSheetBase>> entries;
    int untitled = 0;
    QString untitledName; // asked for at the first sheet without a title
    for (std::size_t n = 0; n < texts.size(); ++n) {
        const QStringList& strings = texts[n];
        if (strings.isEmpty())
            continue;
        std::unique_ptr<TSheetBase> entry
            = IsPageLine(strings) ? NewPage() : std::make_unique<TSemioSheet>();
        if (!entry)
            throw ESheetPackageError(Delphi::Format(
                _("\"%s\" holds semio pages, which this version of Ordanix cannot import."),
                { fileName }));
        TSheetBase& sheet = *entry;
        sheet.BeginUpdate();
        try {
            sheet.LoadFromStrings(strings);
            if (Delphi::Trim(sheet.Title()).isEmpty()) {
                if (++untitled == 1)
                    untitledName = NameForUntitled(fileName, nameForUntitled);
                sheet.SetTitle(TitleForUntitled(untitledName, untitled));
            }
        } catch (...) {
            sheet.EndUpdate();
            throw;
        }
        sheet.EndUpdate();
        if (auto* semioSheet = dynamic_cast<TSemioSheet*>(&sheet);
            semioSheet && semioSheet->SemioSheetItemCount() > MaxPackageSheetItems)
            throw ESheetPackageError(
                Delphi::Format(_("\"%s\" holds a sheet of %d items; a sheet may hold at most %d."),
                    { fileName, semioSheet->SemioSheetItemCount(), MaxPackageSheetItems }));
        sheet.SetFullLoad(true);
        if (const int preview = FindEntry(reader, PreviewEntryName(int(n))); preview >= 0) {
            QByteArray png;
            try {
                png = reader.ExtractToBytes(preview);
            } catch (const EFileError& e) {
                throw ESheetPackageError(DamagedPackageText(fileName, e.Message()));
            }
            const QImage image = QImage::fromData(png, "PNG");
            if (!image.isNull())
                sheet.SetPreviewPng(image);
        }
        sheet.SetUSERID(LoggedinUser());
        if (!keepID)
            sheet.SetID(TGuoidFactory::NewGuoidString());
        sheet.SetChanged(false);
        entries.push_back(std::move(entry));
    }
    FEntries = std::move(entries);
}

void TSemioExportImport::ImportPictures(const QString& fileName)
{
    TSheetPackageReader reader(fileName, WorkDir());
    QStringList pictures;
    if (const int info = FindEntry(reader.Reader(), BitmapInfoEntry); info >= 0)
        pictures = SplitTextLines(
            DecodeTextBytes(reader.Reader().ExtractToBytes(info), TNoBomEncoding::Utf8OrAnsi));
    for (const auto& entry : FEntries)
        if (auto* sheet = dynamic_cast<TSemioSheet*>(entry.get()))
            ImportSheetPictures(*sheet, reader, pictures);
}

void TSemioExportImport::ImportSheetPictures(
    TSemioSheet& sheet, TSheetPackageReader& reader, const QStringList& pictures)
{
    const auto valueOf = [&pictures](const QString& key) {
        for (const QString& line : pictures)
            if (KeyOf(line).compare(key, Qt::CaseInsensitive) == 0)
                return ValueOf(line);
        return QString();
    };
    const QString photoDir = SemioPhotoDir();
    const int count = sheet.SemioSheetItemCount();
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<TSemioSheetItem> item = sheet.GetSemioSheetItem(i);
        QString extraInfo = item->GetExtraInfo();
        if (item->nr == SEMIONR_PHOTO) {
            TSemioPhotoText photo = TSemioSheetItem::SemioTextGetPhotoText(extraInfo);
            const QString stored = photo.FileName;
            const QString value = stored.isEmpty() ? QString() : valueOf(stored);
            const TSheetPackageReader::TPhoto local = value.isEmpty()
                ? TSheetPackageReader::TPhoto()
                : reader.ImportPhoto(value, photoDir);
            // A package never makes an item point outside the photo folder: without a
            // picture the item keeps only the bare name it gave.
            photo.FileName = local.Name;
            if (photo.FileName.isEmpty()) {
                const QString bare = BareName(stored);
                if (ox::archive::CleanEntryName(bare).value_or(QString()) == bare)
                    photo.FileName = bare;
            }
            photo.Hash = local.Hash;
            TSemioSheetItem::SemioTextSetPhotoText(extraInfo, photo);
        } else if (IsUserSemioNr(item->nr)) {
            const QString value = valueOf(QString::number(item->nr));
            const QString extracted = value.isEmpty() ? QString() : reader.Extract(value);
            if (extracted.isEmpty())
                continue;
            const TSemios* semios = GlobalSemios();
            const int found = semios ? semios->FindSemio(value, extracted) : -1;
            if (found >= 0) {
                item->nr = semios->GetSemio(found).Id;
            } else {
                // Not in the local catalogue: the picture becomes a photo of its own.
                bool transparent = false;
                int width = 0;
                int height = 0;
                std::unique_ptr<TBitmap32> bitmap = LoadSymbolFileBitmap32Ex(
                    extracted, false, clWhite32, false, false, transparent, width, height);
                if (!bitmap)
                    continue;
                QString png = QFileInfo(extracted).path() + u'/'
                    + QFileInfo(extracted).completeBaseName() + u".png"_s;
                if (!bitmap->Image().save(png, "PNG"))
                    throw EFileError(
                        Delphi::Format(_("Could not write the file \"%s\"."), { png }));
                CopyPhotoToPhotoDir(png);
                item->nr = SEMIONR_PHOTO;
                TSemioSheetItem::SemioTextSetPhotoText(extraInfo,
                    { png, TRect { 0, 0, bitmap->Width(), bitmap->Height() }, EmptyGuoid,
                        THashFile::S_HashValueAsHex(photoDir + png), true });
            }
        } else {
            continue;
        }
        item->SetExtraInfo(extraInfo);
        sheet.SetSemioSheetItem(i, *item);
    }
}
