#include "source/app/UFormShowDuties.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"

#include <memory>

using namespace Qt::StringLiterals;

void TFormShowDuties::Add(const QString& name, TDuty duty, bool firstShowOnly)
{
    FDuties.push_back({ name, std::move(duty), firstShowOnly });
}

void TFormShowDuties::Run()
{
    const bool first = !FFirstShowDone;
    FFirstShowDone = true;
    for (const TEntry& entry : FDuties) {
        if ((entry.FirstShowOnly && !first) || !entry.Duty)
            continue;
        try {
            entry.Duty();
        } catch (const std::exception& e) {
            if (OnError)
                OnError(entry.Name, e);
        }
    }
}

QStringList TFormShowDuties::Names() const
{
    QStringList names;
    for (const TEntry& entry : FDuties)
        names.append(entry.Name);
    return names;
}

QString PortableWarningText(bool arasaacNeeded)
{
    QString text = _("This is a portable version of Ordanix. Be sure to properly close Ordanix "
                     "before disconnecting the USB drive. Otherwise your work could be lost.")
        + u"\n\n"_s
        + _("To install Ordanix on your own system read the guideline in the help menu.");
    if (arasaacNeeded)
        text += u"\n\n"_s
            + Delphi::Format(_("The Arasaac semios are not yet installed, please use the \"%s\" > "
                               "\"%s\" menu on a computer that is connected to the internet."),
                { _("Help"), _("Download and install Arasaac semios") });
    return text;
}

TFormShowDuties BuildFormShowDuties(TFormShowHooks hooks)
{
    // The duties share the hooks; the list may outlive the caller's copy.
    const auto h = std::make_shared<TFormShowHooks>(std::move(hooks));
    const auto arasaacNeeded = [h] {
        return h->IsDownloadPortableArasaacNeeded && h->IsDownloadPortableArasaacNeeded();
    };
    TFormShowDuties duties;
    duties.Add(u"portable warning"_s, [h, arasaacNeeded] {
        if (!h->PortableMode || (h->PortableWarningShown && h->PortableWarningShown()))
            return;
        if (h->ShowMessage)
            h->ShowMessage(PortableWarningText(arasaacNeeded()));
        if (h->SetPortableWarningShown)
            h->SetPortableWarningShown();
    });
    duties.Add(u"start-up tips"_s, [h] {
        if (h->ShowStartupTips)
            h->ShowStartupTips();
    });
    duties.Add(u"renew templates"_s, [h] {
        if (h->TemplateForceRenew && h->CheckTemplates)
            h->CheckTemplates();
    });
    duties.Add(u"version check"_s, [h, arasaacNeeded] {
        if (!h->DeveloperMode && !arasaacNeeded() && h->CheckLastVersion)
            h->CheckLastVersion();
    });
    duties.Add(
        u"command line"_s,
        [h] {
            if (!h->HandleParam)
                return;
            for (const QString& parameter : std::as_const(h->Parameters))
                h->HandleParam(parameter);
        },
        true);
    duties.Add(u"hidden semios"_s, [h] {
        if (h->LoadHiddenSemios)
            h->LoadHiddenSemios();
    });
    duties.Add(u"start log"_s, [h] {
        if (h->StartUseLogging)
            h->StartUseLogging();
    });
    duties.Add(u"statistics question"_s, [h] {
        if (h->TestAskForStatistics)
            h->TestAskForStatistics();
    });
    return duties;
}
