#pragma once

// Program-wide settings: the command-line switches of this run, the program's folders and
// files, and the program-wide values that the database-backed descendant keeps in the database
// (here they live in memory only).
//
// A switch `name` is given when a parameter equals "-name" or "--name", letters in any case.
// Parameters that start with '/' are paths, never switches.

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

enum class TSemioInsertMode
{
    piAsSemio,
    piAsBitmap
};

// The longest side a picture keeps when it enters a drawing (`MaxPictureSize`); a value below
// MinMaxPictureSize or above MaxMaxPictureSize is taken as DefaultMaxPictureSize.
inline constexpr int DefaultMaxPictureSize = 2048;
inline constexpr int MinMaxPictureSize = 64;
inline constexpr int MaxMaxPictureSize = 16384;
[[nodiscard]] constexpr int ValidMaxPictureSize(int value) noexcept
{
    return value >= MinMaxPictureSize && value <= MaxMaxPictureSize ? value : DefaultMaxPictureSize;
}

// Where the program lives and what it was started with. The settings singleton takes the real
// values of the process; tests build their own.
struct TProgramEnvironment
{
    QStringList Arguments; // the parameters, without the program itself
    QString ProgramDir; // the executable's folder, with a trailing '/'
    QString AppDataDir; // the roaming application data (XDG data home), with a trailing '/'
    QString ConfigDir; // the user's configuration (XDG config home), with a trailing '/'
    QString DocumentsDir; // the user's documents, with a trailing '/'
    QString ExeBaseName; // the executable's file name without extension
    std::function<bool(const QString&)> IsRemovablePath; // the drive of a path is removable

    [[nodiscard]] static TProgramEnvironment FromProcess();
};

// True when `name` is given as a switch in `arguments`.
[[nodiscard]] bool FindCmdLineSwitch(const QStringList& arguments, const QString& name);

class TSettings
{
public:
    explicit TSettings(TProgramEnvironment environment);
    virtual ~TSettings();
    TSettings(const TSettings&) = delete;
    TSettings& operator=(const TSettings&) = delete;

    [[nodiscard]] const TProgramEnvironment& Environment() const noexcept { return FEnvironment; }
    [[nodiscard]] bool FindSwitch(const QString& name) const
    {
        return FindCmdLineSwitch(FEnvironment.Arguments, name);
    }

    // Switches, fixed for the whole run.
    [[nodiscard]] bool IsDeveloper() const noexcept { return FIsDeveloper; }
    [[nodiscard]] bool IsLargeNetwork() const noexcept { return FIsLargeNetwork; }
    [[nodiscard]] bool IsCloud() const noexcept { return FIsCloud; }
    [[nodiscard]] virtual bool IsPortable() const { return FIsPortable; }
    [[nodiscard]] bool ForceBiDiRightToLeft() const noexcept { return FForceBiDiRightToLeft; }
    [[nodiscard]] bool ForceRenewTemplates() const noexcept { return FForceRenewTemplates; }
    [[nodiscard]] bool UseProgramDirSettings() const noexcept { return FUseProgramDirSettings; }
    [[nodiscard]] bool GetAllowEditingPageLayouts() const noexcept
    {
        return FIsDeveloper || FEditPageLayouts;
    }
    // Switches read by the start-up and the shell.
    [[nodiscard]] bool IsMultiInstance() const { return FindSwitch(QStringLiteral("multi")); }
    [[nodiscard]] bool IsTranslator() const { return FindSwitch(QStringLiteral("translator")); }
    [[nodiscard]] bool ForceNewDatabase() const { return FindSwitch(QStringLiteral("forcenewdb")); }
    [[nodiscard]] bool ResetDatabaseID() const { return FindSwitch(QStringLiteral("dbresetid")); }
    // "primary storage", or "db1" to "db5" when given (the highest one given wins).
    [[nodiscard]] QString ConnectionNameFromSwitches() const;

    // Folders and files (each folder with a trailing '/'); no function checks that a file
    // exists. The two profile folders are created on first use.
    [[nodiscard]] QString ProgramDir() const { return FEnvironment.ProgramDir; }
    // The program's folders in the user's data and configuration homes ("Ordanix/" in each);
    // empty when the environment does not know the home.
    [[nodiscard]] QString UserDataDir() const;
    [[nodiscard]] QString UserConfigDir() const;
    // The program's own data (custom semios, temporary work): the user data folder, where the
    // database lies; with -programdir and the argument true the program's settings folder.
    [[nodiscard]] QString GetAppDirTorvane(bool blnOptionalProgramDirSettings);
    // What the first GetAppDirTorvane of the run could not move from the earlier version's
    // folder, told once: the text for the user, then empty.
    [[nodiscard]] QString TakeEarlierDataNotice();
    // The user's documents folder of the program (made only by who saves there).
    [[nodiscard]] QString GetMyDocDirTorvane(bool blnOptionalProgramDirSettings);
    [[nodiscard]] QString GetDefaultSemioDir() const;
    [[nodiscard]] QString GetFullCategoryFile() const;
    [[nodiscard]] QString GetFullSemioBackgroundFile() const;
    [[nodiscard]] QString GetFullSemioListFile() const;
    [[nodiscard]] QString GetFullCorvaleSemioDir() const;
    [[nodiscard]] QString GetFullSoundsDir() const;
    [[nodiscard]] QString GetFullUserSemioDir() const;
    [[nodiscard]] QString GetInitialTemplatesDir() const;
    // What is installed beside the program (env ORDANIX_RESOURCES overrides it), and the
    // database scripts in it.
    [[nodiscard]] QString GetResourcesDir() const;
    [[nodiscard]] QString GetDBScriptsDir() const;
    [[nodiscard]] QString GetFullCustomSemioDir();
    [[nodiscard]] QString GetSemioPhotoDir();
    [[nodiscard]] QString GetSemioSheetFile();
    [[nodiscard]] QString GetLayoutTemplatesFile();
    [[nodiscard]] QString GetSemioPackageUser();
    [[nodiscard]] bool WriteRightsCategoryFile() const;

    // The semio folder of the connection file, empty when it does not override the default.
    [[nodiscard]] const QString& ConfigFileSemioDir() const noexcept { return FConfigFileSemioDir; }
    void SetConfigFileSemioDir(const QString& folder) { FConfigFileSemioDir = folder; }

    // Program-wide values (memory only here).
    [[nodiscard]] bool Changed() const noexcept { return FChanged; }
    void SetChanged(bool blnValue) { FChanged = blnValue; }

    [[nodiscard]] virtual QString GetEmailFrom() { return FEmailFrom; }
    [[nodiscard]] virtual QString GetEmailTo() { return FEmailTo; }
    [[nodiscard]] virtual QString GetEmailToHistory() { return FEmailToHistory; }
    [[nodiscard]] virtual QString GetGroupFrom() { return FGroupFrom; }
    [[nodiscard]] virtual QString GetGroupNameCreator() { return FGroupNameCreator; }
    [[nodiscard]] virtual QString GetLastVersion() { return FLastVersion; }
    [[nodiscard]] virtual double GetLastVersionDate() { return FLastVersionDate; }
    [[nodiscard]] virtual QString GetOnlineVersion() { return FOnlineVersion; }
    [[nodiscard]] virtual double GetOnlineVersionDate() { return FOnlineVersionDate; }
    [[nodiscard]] virtual qint32 GetSelectedSets() { return FSelectedSets; }
    virtual void SetSelectedSets(qint32 value);
    [[nodiscard]] virtual QString GetSelectedCategorySets() { return FSelectedCategorySets; }
    virtual void SetSelectedCategorySets(const QString& value);
    virtual void SetEmailFrom(const QString& value);
    virtual void SetEmailTo(const QString& value);
    virtual void SetEmailToHistory(const QString& value);
    virtual void SetGroupFrom(const QString& value);
    virtual void SetGroupNameCreator(const QString& value);
    virtual void SetLastVersion(const QString& value);
    virtual void SetLastVersionDate(double value);
    virtual void SetOnlineVersion(const QString& value);
    virtual void SetOnlineVersionDate(double value);
    [[nodiscard]] virtual QString GetSemioCreatorDefaults() { return FSemioCreatorDefaults; }
    virtual void SetSemioCreatorDefaults(const QString& value) { FSemioCreatorDefaults = value; }
    [[nodiscard]] virtual QString GetSemioPageDefaults() { return FSemioPageDefaults; }
    virtual void SetSemioPageDefaults(const QString& value) { FSemioPageDefaults = value; }
    [[nodiscard]] virtual QString GetFacebookAccessTokens() { return FFacebookAccessTokens; }
    virtual void SetFacebookAccessTokens(const QString& value);
    [[nodiscard]] virtual bool GetDefaultProportionalSizing() { return FDefaultProportionalSizing; }
    [[nodiscard]] virtual TSemioInsertMode GetSemioInsertMode() { return FSemioInsertMode; }
    virtual void SetDefaultProportionalSizing(bool value);
    virtual void SetSemioInsertMode(TSemioInsertMode value);
    [[nodiscard]] virtual int GetMaxPictureSize() { return FMaxPictureSize; }
    virtual void SetMaxPictureSize(int value);
    // The folder the user last saved a file of a kind in ("print", "drawings", "pictures"),
    // so that the next save dialog of that kind starts there; empty when none is known.
    [[nodiscard]] virtual QString GetLastSaveFolder(const QString& kind)
    {
        return FLastSaveFolders.value(kind);
    }
    virtual void SetLastSaveFolder(const QString& kind, const QString& folder);
    // Forgets values read for the logged-in user; nothing to forget in memory.
    virtual void ClearReadStatus() { }

    // Copies the program-wide values through the getters and setters (the creator and page
    // defaults are not copied).
    void AssignTo(TSettings& dest);

private:
    // The folder (cached); create: make it when it is missing (a program-folder one always).
    QString ProfileDir(
        QString& cache, bool useProgramDir, const QString& base, const QString& sub, bool create);

    TProgramEnvironment FEnvironment;
    bool FChanged = false;
    QString FAppDirTorvane;
    QString FAppDirTorvaneUseProgramDir;
    QString FMyDocDirTorvane;
    QString FMyDocDirTorvaneUseProgramDir;
    QStringList FEarlierDataStayed;
    bool FIsDeveloper = false;
    bool FIsLargeNetwork = false;
    bool FIsCloud = true;
    bool FIsPortable = false;
    bool FForceRenewTemplates = false;
    bool FForceBiDiRightToLeft = false;
    bool FUseProgramDirSettings = false;
    bool FEditPageLayouts = false;
    QString FGroupFrom;
    QString FGroupNameCreator;
    QString FEmailFrom;
    QString FEmailTo;
    QString FEmailToHistory;
    qint32 FSelectedSets = 134217727;
    QString FSelectedCategorySets;
    QString FLastVersion;
    double FLastVersionDate = 0;
    QString FOnlineVersion;
    double FOnlineVersionDate = 0;
    QString FSemioCreatorDefaults;
    QString FSemioPageDefaults;
    QString FFacebookAccessTokens;
    TSemioInsertMode FSemioInsertMode = TSemioInsertMode::piAsSemio;
    bool FDefaultProportionalSizing = true;
    int FMaxPictureSize = DefaultMaxPictureSize;
    QString FConfigFileSemioDir;
    QHash<QString, QString> FLastSaveFolders;
};

// The program-wide settings object, created on first use from the process's environment.
TSettings& SettingsInstance();
// Replaces the singleton (tests, and the start-up when it builds a database-backed one);
// nullptr frees it so the next call creates it again.
void SetSettingsInstance(std::unique_ptr<TSettings> settings);

// Switch `mac`, or the file "IsMAC.txt" in the program folder: found once, then cached.
[[nodiscard]] bool IsMAC();
// Switch `simpletext`, or IsMAC: found once, then cached.
[[nodiscard]] bool IsSimpleTextMode();
// Forgets the cached answers of IsMAC and IsSimpleTextMode (tests).
void ResetModeCaches();
