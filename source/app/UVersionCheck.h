#pragma once

// When the program asks the maker's site for a newer version, and what it does with the
// answer. The checkers themselves (the download of the version document) are reached through
// IVersionChecker; the stored dates and versions through IVersionCheckSettings.
//
// The check only informs: a newer version is announced and its download page opened in the
// browser (only an https address); nothing downloaded is ever run on this system. When the
// site reports this very version, the check for missing semios runs once (a posted message)
// and the version is then stored as checked.

#include <QString>

#include <functional>

// The checkers of the version document.
class IVersionChecker
{
public:
    virtual ~IVersionChecker() = default;
    // Asks with dialogs; hideEqualVersion: an equal version is not reported to the user.
    virtual void CheckInteractive(bool hideEqualVersion) = 0;
    // Asks without any dialog.
    virtual void CheckSilent() = 0;
};

// The values the check keeps (dates as days since 1899-12-30).
class IVersionCheckSettings
{
public:
    virtual ~IVersionCheckSettings() = default;
    [[nodiscard]] virtual QString LastVersion() = 0;
    [[nodiscard]] virtual double LastVersionDate() = 0;
    virtual void SetLastVersion(const QString& version, double date) = 0;
    [[nodiscard]] virtual double OnlineVersionDate() = 0;
    virtual void SetOnlineVersion(const QString& version, double date) = 0;
    [[nodiscard]] virtual bool NeverCheck() = 0;
    virtual void SetNeverCheck(bool value) = 0;
};

enum class TVersionCheckRun
{
    None,
    Interactive, // equal versions not reported; the run is in upgrade mode
    Silent,
};

struct TVersionCheckPlan
{
    bool RenewTemplates = false;
    TVersionCheckRun Run = TVersionCheckRun::None;
};

// The decision table of the check at start-up. fileVersion empty: this program's version
// could not be read.
[[nodiscard]] TVersionCheckPlan PlanVersionCheck(const QString& fileVersion,
    const QString& lastVersion, double lastVersionDate, double onlineVersionDate, bool neverCheck,
    bool templateForceRenew, double now);

struct TVersionCheckHooks
{
    // This program's file version, empty when it cannot be read.
    std::function<QString()> FileVersion;
    std::function<double()> Now;
    std::function<bool()> TemplateForceRenew;
    // Renews the installed templates.
    std::function<void()> CheckTemplates;
    // Posts the check for missing semios (coalesced).
    std::function<void()> PostOnlineSemioCheck;
    std::function<void()> UpdateStatusBar;
    // The Help menu's check mark of the automatic check.
    std::function<void(bool)> SetCheckMark;
    // Shows an information text.
    std::function<void(const QString&)> ShowMessage;
    // Opens an address in the browser.
    std::function<void(const QString&)> OpenUrl;
};

class TVersionCheck
{
public:
    TVersionCheck(
        IVersionChecker& checker, IVersionCheckSettings& settings, TVersionCheckHooks hooks);

    [[nodiscard]] bool UpgradeMode() const { return FUpgradeMode; }
    void SetUpgradeMode() { FUpgradeMode = true; }

    // At start-up: renews templates after a version change and runs the interactive check
    // (every 30 days or after a version change) or the silent one (once a day).
    void CheckLastVersion();
    // The Help menu: the interactive check, equal versions reported.
    void CheckExeUpdates();
    void ToggleCheckforUpdatesAutomaticlyevery30days();

    // Events of the checkers.
    // The version document was read; true (handled: nothing shown) for the silent checker.
    bool HandleGetURL(const QString& onlineVersion, bool silent);
    void HandleEqualVersion();
    // Announces the version and opens its download page (https only).
    void HandleNewerVersion(const QString& newVersion, const QString& downloadPage);
    void HandleNeverCheckAgainSet();
    // After the check for missing semios: this version counts as checked today.
    void StoreCheckedVersion();

private:
    IVersionChecker& FChecker;
    IVersionCheckSettings& FSettings;
    TVersionCheckHooks FHooks;
    bool FUpgradeMode = false;
};

// ---- the statistics question --------------------------------------------------------------

// What the usage statistics know (dates as days since 1899-12-30, 0 for never).
struct TStatisticsFacts
{
    bool NeverAskToSend = false;
    double LastSentDate = 0;
    double FirstStartDate = 0;
    int StartCount = 0;
};

// The usage statistics as the start-up sees them.
class IUsageStatistics
{
public:
    virtual ~IUsageStatistics() = default;
    [[nodiscard]] virtual TStatisticsFacts Facts() = 0;
    // Records this start.
    virtual void StartUseLogging(bool upgrade) = 0;
};

// Asked when the user allows it, the statistics were last sent at least 6 months ago, the
// first recorded start is at least 2 months ago and more than 5 starts are recorded (months
// of 30.4375 days).
[[nodiscard]] bool ShouldAskForStatistics(const TStatisticsFacts& facts, double now);
