/*
 * Works out the program's folders, files and modes from the command line and the platform, and
 * keeps the program-wide settings in memory. The constructor reads the switches once; the profile
 * folders are built at first request and then cached. Setters raise one shared changed flag when a
 * value really differs. SettingsInstance makes the single object on demand, while the Mac and
 * simple-text answers are cached outside it and need their own reset. Asking for the data folder
 * can also move an earlier version's files, and what stayed behind is reported by
 * TakeEarlierDataNotice.
 */
#include "source/db/USettings.h"

#include "source/db/UEarlierDataFolder.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/UUtilsStrings.h"
#include "platform/base/UException.h"
#include "platform/files/SafeFile.h"
#include "platform/i18n/Gettext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Paths here are joined by plain appending, so folders must end in a slash. An empty folder stays
// empty: it means "unknown", and a slash would turn it into the root.
QString WithSlash(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

// A block device is removable when the kernel says so for it or for the disk it is part of.
bool IsRemovableDevice(const QString& path)
{
    const QStorageInfo storage(path);
    if (!storage.isValid())
        return false;
    const QString device = QString::fromLocal8Bit(storage.device());
    // Network and virtual file systems have no device node here and count as not removable.
    if (!device.startsWith(u"/dev/"_s))
        return false;
    // Resolves links such as those under /dev/mapper, because /sys/class/block lists devices by
    // their kernel names.
    const QString name = QFileInfo(device).canonicalFilePath().section(u'/', -1);
    const QString block = u"/sys/class/block/"_s + name;
    // A partition has no removable flag of its own. Its real sysfs folder lies inside that of its
    // disk, so for sdb1 the second path leads to the flag of sdb.
    const QStringList candidates
        = { block + u"/removable"_s, QFileInfo(block).canonicalFilePath() + u"/../removable"_s };
    for (const QString& candidate : candidates) {
        QFile flag(candidate);
        // The first flag file that opens decides, whatever it says.
        if (flag.open(QIODevice::ReadOnly))
            return flag.readAll().trimmed() == "1";
    }
    return false;
}

std::unique_ptr<TSettings>& SettingsSingleton()
{
    static std::unique_ptr<TSettings> instance;
    return instance;
}

// Three states, so that a "no" is remembered as well and not worked out again.
enum class TCached
{
    Unknown,
    No,
    Yes
};
TCached GIsMAC = TCached::Unknown;
TCached GIsSimpleText = TCached::Unknown;

} // namespace

TProgramEnvironment TProgramEnvironment::FromProcess()
{
    TProgramEnvironment env;
    QStringList args = QCoreApplication::arguments();
    // The first argument is the program itself, not a switch.
    if (!args.isEmpty())
        args.removeFirst();
    env.Arguments = args;
    env.ProgramDir = WithSlash(QCoreApplication::applicationDirPath());
    QString folder;
    GetSpecialFolderPath(5, folder); // application data
    env.AppDataDir = WithSlash(folder);
    env.ConfigDir
        = WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    GetSpecialFolderPath(4, folder); // documents
    env.DocumentsDir = WithSlash(folder);
    env.ExeBaseName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    env.IsRemovablePath = &IsRemovableDevice;
    return env;
}

// For the name "portable", both "-portable" and "--Portable" match. "portable" without a dash is
// skipped, and "-portable=1" fails because the whole rest must be equal.
bool FindCmdLineSwitch(const QStringList& arguments, const QString& name)
{
    for (const QString& arg : arguments) {
        QStringView rest(arg);
        // Two dashes are tested first; otherwise "--db1" would be cut to "-db1" and match nothing.
        if (rest.startsWith(u"--"))
            rest = rest.mid(2);
        else if (rest.startsWith(u'-'))
            rest = rest.mid(1);
        else
            continue;
        if (rest.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

TSettings::TSettings(TProgramEnvironment environment)
    : FEnvironment(std::move(environment))
{
    FIsDeveloper = FindSwitch(u"develop"_s);
    FIsLargeNetwork = FindSwitch(u"largenetwork"_s);
    // The one switch that turns something off: cloud use is on unless "nocloud" is given.
    FIsCloud = !FindSwitch(u"nocloud"_s);
    FForceBiDiRightToLeft = FindSwitch(u"bidiforcertol"_s);
    FIsPortable = FindSwitch(u"portable"_s);
    // The device is examined only when the switch has not settled the matter. An environment
    // without this callback leaves the decision to the switch.
    if (!FIsPortable && FEnvironment.IsRemovablePath)
        FIsPortable = FEnvironment.IsRemovablePath(FEnvironment.ProgramDir);
    FEditPageLayouts = FindSwitch(u"editpl"_s);
    FForceRenewTemplates = FindSwitch(u"templateforcerenew"_s);
    FUseProgramDirSettings = FindSwitch(u"programdir"_s);
    FChanged = false;
}

TSettings::~TSettings() = default;

QString TSettings::UserDataDir() const
{
    // Stays empty when the base folder is unknown, so callers can test for that and don't get a
    // relative path by accident.
    return FEnvironment.AppDataDir.isEmpty() ? QString() : FEnvironment.AppDataDir + u"Ordanix/"_s;
}

QString TSettings::UserConfigDir() const
{
    return FEnvironment.ConfigDir.isEmpty() ? QString() : FEnvironment.ConfigDir + u"Ordanix/"_s;
}

QString TSettings::ConnectionNameFromSwitches() const
{
    QString name = u"primary storage"_s;
    // The highest number wins: with both -db2 and -db4 the result is "db4".
    for (int i = 1; i <= 5; ++i)
        if (FindSwitch(u"db"_s + QString::number(i)))
            name = u"db"_s + QString::number(i);
    return name;
}

// cache is the caller's own member, and once filled it is returned without a look at the other
// arguments. Each combination of folder and mode therefore needs a cache of its own, or the first
// answer would be given for the others too.
QString TSettings::ProfileDir(
    QString& cache, bool useProgramDir, const QString& base, const QString& sub, bool create)
{
    if (cache.isEmpty()) {
        cache = useProgramDir ? FEnvironment.ProgramDir + u"settings/"_s : base + sub;
        if (create || useProgramDir)
            QDir().mkpath(cache); // a folder that cannot be made is still returned
    }
    return cache;
}

QString TSettings::GetAppDirTorvane(bool blnOptionalProgramDirSettings)
{
    // Both are needed: the caller must allow the program folder and the programdir switch must be
    // given. In that mode nothing is moved from the earlier folder.
    const bool useProgramDir = blnOptionalProgramDirSettings && FUseProgramDirSettings;
    if (useProgramDir)
        return ProfileDir(
            FAppDirTorvaneUseProgramDir, true, FEnvironment.AppDataDir, QString(), true);
    // ProfileDir fills the cache, so the move is tried once per object unless AssignTo clears the
    // path. With no known data folder the result is "Ordanix/", relative to the current directory,
    // and no move is tried.
    if (FAppDirTorvane.isEmpty()) {
        // The program's own data lies beside its database. Earlier versions kept it in a folder
        // of its own: what is still there moves over once.
        const QString data = UserDataDir().isEmpty() ? u"Ordanix/"_s : UserDataDir();
        (void)ProfileDir(FAppDirTorvane, false, data, QString(), true);
        // Only this program's folders move: others may share the earlier one.
        if (!FEnvironment.AppDataDir.isEmpty())
            FEarlierDataStayed = MoveEarlierDataOnce(FEnvironment.AppDataDir + u"Torvane/"_s,
                FAppDirTorvane, { u"Custom Semios"_s, u"Temp"_s });
    }
    return FAppDirTorvane;
}

// Has something to tell only after GetAppDirTorvane has run, since that call fills the list.
QString TSettings::TakeEarlierDataNotice()
{
    if (FEarlierDataStayed.isEmpty())
        return {};
    // Empties the list while taking it, so a second call returns nothing.
    const QStringList stayed = std::exchange(FEarlierDataStayed, {});
    // A long list names its first entries; the folder above them says where the rest are.
    // Names are shown escaped: a line break in one must not pass for the next entry.
    constexpr qsizetype Named = 10;
    QStringList named;
    for (const QString& path : stayed.mid(0, Named))
        named.append(EscapeControlCharacters(path));
    QString notice = Delphi::Format(_("Some files of the earlier version could not be moved into "
                                      "\"%s\" and are still in:"),
                         { EscapeControlCharacters(FAppDirTorvane) })
        + u"\n"_s + named.join(u'\n');
    // With 14 files left behind, ten are named and the last line says "and 4 more".
    if (stayed.size() > Named)
        notice += u"\n"_s + Delphi::Format(_("and %d more"), { int(stayed.size() - Named) });
    // When the data folder takes no mark, the move runs again at every start and finds the
    // same: the user hears of it once. The notice shown last is kept in the settings folder.
    const QString config = UserConfigDir();
    // Without a settings folder there is nowhere to remember the notice, so it is shown
    // regardless.
    if (config.isEmpty())
        return notice;
    const QString shownFile = config + u"earlier-folder-notice"_s;
    QFile shown(shownFile);
    // The whole text is compared, so the notice appears again when the files, the folder or the
    // language of the message change.
    if (shown.open(QIODevice::ReadOnly) && shown.read(1 << 20) == notice.toUtf8())
        return {};
    try {
        (void)QDir().mkpath(config);
        WriteBytesSafely(shownFile, notice.toUtf8());
    } catch (const EFileError&) {
        // Not kept: the notice comes again at the next start, which is all that is lost.
    }
    return notice;
}

QString TSettings::GetMyDocDirTorvane(bool blnOptionalProgramDirSettings)
{
    // The documents folder holds what the user saves there: asking for it makes nothing.
    const bool useProgramDir = blnOptionalProgramDirSettings && FUseProgramDirSettings;
    // The last argument keeps the documents folder from being made. In program-folder mode
    // ProfileDir makes "settings/" all the same, and that is the very folder
    // GetAppDirTorvane(true) gives.
    return ProfileDir(useProgramDir ? FMyDocDirTorvaneUseProgramDir : FMyDocDirTorvane,
        useProgramDir, FEnvironment.DocumentsDir, u"Torvane/Ordanix/"_s, false);
}

// This getter and the similar ones below only join a fixed name to the program folder; they
// neither check that the target exists nor create it.
QString TSettings::GetDefaultSemioDir() const
{
    return ProgramDir() + u"png/"_s;
}
QString TSettings::GetFullCategoryFile() const
{
    return ProgramDir() + u"Categories.txt"_s;
}
QString TSettings::GetFullSemioBackgroundFile() const
{
    return ProgramDir() + u"SemioBackground.txt"_s;
}
QString TSettings::GetFullSemioListFile() const
{
    return ProgramDir() + u"SemioList.txt"_s;
}
QString TSettings::GetFullCorvaleSemioDir() const
{
    return ProgramDir() + u"Corvale Semios/"_s;
}
QString TSettings::GetFullSoundsDir() const
{
    return ProgramDir() + u"wav/"_s;
}
QString TSettings::GetFullUserSemioDir() const
{
    return ProgramDir() + u"User Semios/"_s;
}
QString TSettings::GetInitialTemplatesDir() const
{
    return ProgramDir() + u"initial/templates/"_s;
}
QString TSettings::GetResourcesDir() const
{
    // The environment variable goes before the program folder, and GetDBScriptsDir follows it
    // because it builds on this result.
    const QString fromEnvironment = qEnvironmentVariable("ORDANIX_RESOURCES");
    if (!fromEnvironment.isEmpty())
        return WithSlash(fromEnvironment);
    return ProgramDir() + u"resources/"_s;
}
QString TSettings::GetDBScriptsDir() const
{
    return GetResourcesDir() + u"DBScripts/"_s;
}
QString TSettings::GetFullCustomSemioDir()
{
    // With false, custom semios stay in the user's data folder even under the programdir switch.
    // The call can create that folder and start the move of earlier data, which is why this getter
    // is not const.
    return GetAppDirTorvane(false) + u"Custom Semios/"_s;
}
QString TSettings::GetSemioPhotoDir()
{
    return GetMyDocDirTorvane(false);
}
QString TSettings::GetSemioSheetFile()
{
    return GetMyDocDirTorvane(false) + u"SemioSheets.txt"_s;
}
QString TSettings::GetLayoutTemplatesFile()
{
    // With true, this file follows the programdir switch, as the user package below does;
    // SemioSheets.txt above stays in the documents folder.
    return GetMyDocDirTorvane(true) + u"LayoutTemplates.txt"_s;
}
QString TSettings::GetSemioPackageUser()
{
    return GetMyDocDirTorvane(true) + u"semiolistuser.package"_s;
}

bool TSettings::WriteRightsCategoryFile() const
{
    const QString file = GetFullCategoryFile();
    // A missing file counts as writable. Testing first also matters because opening for reading
    // and writing would create it.
    if (!QFile::exists(file))
        return true;
    QFile probe(file);
    // ReadWrite tests the access without emptying the file, which WriteOnly would do.
    return probe.open(QIODevice::ReadWrite);
}

namespace {
// Only ever raises the flag: setting an equal value leaves an earlier change marked.
template <typename T> void SetIfChanged(T& field, const T& value, bool& changed)
{
    if (field != value) {
        field = value;
        changed = true;
    }
}
} // namespace

void TSettings::SetSelectedSets(qint32 value)
{
    SetIfChanged(FSelectedSets, value, FChanged);
}
void TSettings::SetSelectedCategorySets(const QString& value)
{
    SetIfChanged(FSelectedCategorySets, value, FChanged);
}
void TSettings::SetEmailFrom(const QString& value)
{
    SetIfChanged(FEmailFrom, value, FChanged);
}
void TSettings::SetEmailTo(const QString& value)
{
    SetIfChanged(FEmailTo, value, FChanged);
}
void TSettings::SetEmailToHistory(const QString& value)
{
    SetIfChanged(FEmailToHistory, value, FChanged);
}
void TSettings::SetGroupFrom(const QString& value)
{
    SetIfChanged(FGroupFrom, value, FChanged);
}
void TSettings::SetGroupNameCreator(const QString& value)
{
    SetIfChanged(FGroupNameCreator, value, FChanged);
}
void TSettings::SetLastVersion(const QString& value)
{
    SetIfChanged(FLastVersion, value, FChanged);
}
void TSettings::SetLastVersionDate(double value)
{
    SetIfChanged(FLastVersionDate, value, FChanged);
}
void TSettings::SetOnlineVersion(const QString& value)
{
    SetIfChanged(FOnlineVersion, value, FChanged);
}
void TSettings::SetOnlineVersionDate(double value)
{
    SetIfChanged(FOnlineVersionDate, value, FChanged);
}
void TSettings::SetLastSaveFolder(const QString& kind, const QString& folder)
{
    // A kind not stored yet reads as empty, so giving it an empty folder is no change and adds no
    // entry.
    if (FLastSaveFolders.value(kind) != folder) {
        FLastSaveFolders.insert(kind, folder);
        FChanged = true;
    }
}
void TSettings::SetFacebookAccessTokens(const QString& value)
{
    SetIfChanged(FFacebookAccessTokens, value, FChanged);
}
void TSettings::SetDefaultProportionalSizing(bool value)
{
    SetIfChanged(FDefaultProportionalSizing, value, FChanged);
}
void TSettings::SetSemioInsertMode(TSemioInsertMode value)
{
    SetIfChanged(FSemioInsertMode, value, FChanged);
}
void TSettings::SetMaxPictureSize(int value)
{
    // The value is corrected before the comparison, so an invalid size that is corrected to the
    // current one does not count as a change.
    SetIfChanged(FMaxPictureSize, ValidMaxPictureSize(value), FChanged);
}

// Goes through the setters of dest, so dest is marked as changed only where a value differs. Its
// two ordinary folder caches are cleared and are worked out again from its own environment at the
// next request.
void TSettings::AssignTo(TSettings& dest)
{
    dest.FAppDirTorvane.clear();
    dest.FMyDocDirTorvane.clear();
    dest.SetGroupFrom(GetGroupFrom());
    dest.SetGroupNameCreator(GetGroupNameCreator());
    dest.SetEmailFrom(GetEmailFrom());
    dest.SetEmailTo(GetEmailTo());
    dest.SetEmailToHistory(GetEmailToHistory());
    dest.SetSelectedSets(GetSelectedSets());
    dest.SetSelectedCategorySets(GetSelectedCategorySets());
    dest.SetLastVersion(GetLastVersion());
    dest.SetLastVersionDate(GetLastVersionDate());
    dest.SetOnlineVersion(GetOnlineVersion());
    dest.SetOnlineVersionDate(GetOnlineVersionDate());
    dest.SetFacebookAccessTokens(GetFacebookAccessTokens());
    dest.SetDefaultProportionalSizing(GetDefaultProportionalSizing());
    dest.SetSemioInsertMode(GetSemioInsertMode());
    dest.SetMaxPictureSize(GetMaxPictureSize());
}

// The first call needs a living QCoreApplication, because FromProcess takes the arguments and the
// program path from it.
TSettings& SettingsInstance()
{
    auto& instance = SettingsSingleton();
    if (!instance)
        instance = std::make_unique<TSettings>(TProgramEnvironment::FromProcess());
    return *instance;
}

// Destroys the previous object, so references from SettingsInstance must not be kept across this
// call. Passing nullptr makes the next SettingsInstance build a fresh one. The mode caches keep
// their old answers until ResetModeCaches.
void SetSettingsInstance(std::unique_ptr<TSettings> settings)
{
    SettingsSingleton() = std::move(settings);
}

// Either the "mac" switch or a file IsMAC.txt in the program folder is enough. The answer is kept,
// so adding or removing the file later has no effect before a reset.
bool IsMAC()
{
    if (GIsMAC == TCached::Unknown) {
        TSettings& settings = SettingsInstance();
        const bool mac = settings.FindSwitch(u"mac"_s)
            || FileExistsByFind(settings.ProgramDir() + u"IsMAC.txt"_s);
        GIsMAC = mac ? TCached::Yes : TCached::No;
    }
    return GIsMAC == TCached::Yes;
}

bool IsSimpleTextMode()
{
    if (GIsSimpleText == TCached::Unknown) {
        // Mac mode implies simple text, but not the other way round. With the "simpletext" switch
        // IsMAC is not asked at all.
        const bool simple = SettingsInstance().FindSwitch(u"simpletext"_s) || IsMAC();
        GIsSimpleText = simple ? TCached::Yes : TCached::No;
    }
    return GIsSimpleText == TCached::Yes;
}

// Both go together, since the simple-text answer may have been derived from the Mac one.
void ResetModeCaches()
{
    GIsMAC = TCached::Unknown;
    GIsSimpleText = TCached::Unknown;
}
