#pragma once

// What happens when the main window is shown: a list of duties run in order (the portable
// warning, the start-up tips, renewing templates, the version check, the command line, the
// hidden semios, the start log and the statistics question). Duties marked first-show-only
// run on the first show alone. A duty that fails is reported and the others still run, so
// that a failing version check never keeps the command-line files from being imported.

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <vector>

class TFormShowDuties
{
public:
    using TDuty = std::function<void()>;

    void Add(const QString& name, TDuty duty, bool firstShowOnly = false);
    // Runs the duties in order; the first-show-only ones only the first time.
    void Run();

    [[nodiscard]] QStringList Names() const;
    [[nodiscard]] bool FirstShowDone() const { return FFirstShowDone; }
    // Told about a failed duty; unset: the failure is passed over.
    std::function<void(const QString& name, const std::exception& error)> OnError;

private:
    struct TEntry
    {
        QString Name;
        TDuty Duty;
        bool FirstShowOnly = false;
    };
    std::vector<TEntry> FDuties;
    bool FFirstShowDone = false;
};

// What the duties of the main window's first show call. Unset members are skipped.
struct TFormShowHooks
{
    bool PortableMode = false;
    bool DeveloperMode = false;
    bool TemplateForceRenew = false;
    // The user's "PortableWarningShown" setting.
    std::function<bool()> PortableWarningShown;
    std::function<void()> SetPortableWarningShown;
    std::function<bool()> IsDownloadPortableArasaacNeeded;
    std::function<void(const QString&)> ShowMessage;
    std::function<void()> ShowStartupTips;
    std::function<void()> CheckTemplates;
    std::function<void()> CheckLastVersion;
    // The command line without the program path, each parameter handed to HandleParam.
    QStringList Parameters;
    std::function<void(const QString&)> HandleParam;
    std::function<void()> LoadHiddenSemios;
    std::function<void()> StartUseLogging;
    std::function<void()> TestAskForStatistics;
};

// The warning of the portable version, with the hint to download the ARASAAC set.
[[nodiscard]] QString PortableWarningText(bool arasaacNeeded);

// The main window's duties in their order.
[[nodiscard]] TFormShowDuties BuildFormShowDuties(TFormShowHooks hooks);
