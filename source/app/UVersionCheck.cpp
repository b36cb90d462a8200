/*
 * Decides at start-up whether to look for a newer program version, and turns the checker's
 * findings into settings, messages and an opened page. CheckLastVersion lets PlanVersionCheck
 * choose, then starts the checker, which reports back through the Handle methods. The dates stored
 * along the way are the input of the next plan. Hooks may be left empty: Call skips those without
 * a result, and the others have a fallback.
 */
#include "source/app/UVersionCheck.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"

#include <QUrl>

namespace {

constexpr double DaysPerMonth = 30.4375;
constexpr double DaysBetweenInteractiveChecks = 30;
constexpr double DaysBetweenSilentChecks = 1;

template <typename F, typename... A> void Call(const F& f, A&&... args)
{
    if (f)
        f(std::forward<A>(args)...);
}

} // namespace

TVersionCheckPlan PlanVersionCheck(const QString& fileVersion, const QString& lastVersion,
    double lastVersionDate, double onlineVersionDate, bool neverCheck, bool templateForceRenew,
    double now)
{
    TVersionCheckPlan plan;
    // An unreadable version would differ from any stored one and pass for a version change at
    // every start, so it is ruled out first.
    const bool versionKnown = !fileVersion.isEmpty();
    const bool versionChanged = versionKnown && lastVersion != fileVersion;
    // With the switch the templates were renewed when the window was shown.
    plan.RenewTemplates = versionChanged && !templateForceRenew;
    // The limit is exclusive. With an unchanged version and now at 45000, a last date of 44970
    // gives 30 and falls through to the silent test, while 44969 gives 31 and runs interactively.
    if (versionKnown && !neverCheck
        && (versionChanged || now - lastVersionDate > DaysBetweenInteractiveChecks)) {
        plan.Run = TVersionCheckRun::Interactive;
        return plan;
    }
    // neverCheck is not consulted here: it rules out the interactive run only.
    if (now - onlineVersionDate > DaysBetweenSilentChecks)
        plan.Run = TVersionCheckRun::Silent;
    return plan;
}

TVersionCheck::TVersionCheck(
    IVersionChecker& checker, IVersionCheckSettings& settings, TVersionCheckHooks hooks)
    : FChecker(checker)
    , FSettings(settings)
    , FHooks(std::move(hooks))
{ }

void TVersionCheck::CheckLastVersion()
{
    const QString fileVersion = FHooks.FileVersion ? FHooks.FileVersion() : QString();
    const double now = FHooks.Now ? FHooks.Now() : Delphi::Now();
    const TVersionCheckPlan plan = PlanVersionCheck(fileVersion, FSettings.LastVersion(),
        FSettings.LastVersionDate(), FSettings.OnlineVersionDate(), FSettings.NeverCheck(),
        FHooks.TemplateForceRenew && FHooks.TemplateForceRenew(), now);
    if (plan.RenewTemplates)
        Call(FHooks.CheckTemplates);
    switch (plan.Run) {
    case TVersionCheckRun::Interactive:
        // Set before the checker is called, so the mode already holds for whatever the check
        // triggers.
        FUpgradeMode = true;
        FChecker.CheckInteractive(true);
        break;
    case TVersionCheckRun::Silent:
        FChecker.CheckSilent();
        break;
    case TVersionCheckRun::None:
        break;
    }
}

void TVersionCheck::CheckExeUpdates()
{
    FChecker.CheckInteractive(false);
}

void TVersionCheck::ToggleCheckforUpdatesAutomaticlyevery30days()
{
    const bool neverCheck = !FSettings.NeverCheck();
    FSettings.SetNeverCheck(neverCheck);
    Call(FHooks.SetCheckMark, !neverCheck);
    if (neverCheck) {
        Call(FHooks.ShowMessage,
            _("There are often updates. You will have to check for them manually."));
        return;
    }
    Call(FHooks.ShowMessage, _("There will be a check for updates every 30 days."));
    // The new setting has to be stored by now, because the plan made in this call reads it. A
    // check may thus start right after switching on.
    CheckLastVersion();
}

bool TVersionCheck::HandleGetURL(const QString& onlineVersion, bool silent)
{
    FSettings.SetOnlineVersion(onlineVersion, FHooks.Now ? FHooks.Now() : Delphi::Now());
    Call(FHooks.UpdateStatusBar);
    return silent;
}

void TVersionCheck::HandleEqualVersion()
{
    FUpgradeMode = true;
    Call(FHooks.PostOnlineSemioCheck);
}

void TVersionCheck::HandleNewerVersion(const QString& newVersion, const QString& downloadPage)
{
    FUpgradeMode = true;
    const QUrl url(downloadPage, QUrl::StrictMode);
    // A strict parse, the https scheme and a host are all required. Otherwise the version is still
    // announced, but without an address, and no browser opens.
    const bool safe = url.isValid() && url.scheme() == u"https" && !url.host().isEmpty();
    QString text = Delphi::Format(_("A new version of Ordanix (%s) is available."), { newVersion });
    if (safe)
        text += u"\n\n"
            + Delphi::Format(
                _("Its download page will open in your browser: %s"), { url.toString() });
    Call(FHooks.ShowMessage, text);
    if (safe)
        Call(FHooks.OpenUrl, url.toString());
}

void TVersionCheck::HandleNeverCheckAgainSet()
{
    FSettings.SetNeverCheck(true);
    Call(FHooks.SetCheckMark, false);
}

void TVersionCheck::StoreCheckedVersion()
{
    FUpgradeMode = true;
    const QString fileVersion = FHooks.FileVersion ? FHooks.FileVersion() : QString();
    if (!fileVersion.isEmpty())
        FSettings.SetLastVersion(fileVersion, FHooks.Now ? FHooks.Now() : Delphi::Now());
}

bool ShouldAskForStatistics(const TStatisticsFacts& facts, double now)
{
    // Six months are 182.625 days and two are 60.875, so a last sending 182 days ago is too recent
    // and 183 is enough. A date of 0, meaning never, passes the first test by itself. The sixth
    // recorded start is the first that can qualify.
    return !facts.NeverAskToSend && now - facts.LastSentDate >= 6 * DaysPerMonth
        && now - facts.FirstStartDate >= 2 * DaysPerMonth && facts.StartCount > 5;
}
