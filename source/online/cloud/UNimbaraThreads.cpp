/*
 * Runs the cloud jobs of a progress window, each as a thin Execute around one call of the job's
 * own TNimbaraOnline. The call returns how many sheets it changed, and Finish turns that number
 * into the closing message, the callback and the end of the job. An Execute therefore calls Finish
 * once, as its last step.
 */
#include "source/online/cloud/UNimbaraThreads.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"

TNimbaraBaseThread::TNimbaraBaseThread(const TGuoidString& databaseId, const TGuoidString& userId,
    const QString& accessKey, std::vector<TNimbaraLocalSheet> selected, INimbaraSheets& sheets)
    : FSheets(sheets)
    , FSelected(std::move(selected))
{
    // The client gets pointers to this thread, to FSheets and to the termination flag. FSheets is
    // declared before FOnline, so it is destroyed after the client that uses it.
    FOnline = std::make_unique<TNimbaraOnline>(
        databaseId, userId, accessKey, this, &FSheets, &TerminatedFlag());
}

// The window stops and waits for the job before it goes; this is the last resort.
TNimbaraBaseThread::~TNimbaraBaseThread()
{
    Terminate();
    WaitFor();
}

void TNimbaraBaseThread::Finish(
    int count, const QString& one, const QString& more, const QString& none)
{
    // Stored before the callback runs, so Count() already gives the result there.
    FCount = count;
    if (count == 1)
        SendStatus(one);
    else if (count > 1)
        SendStatus(Delphi::Format(more, { count }));
    else if (!none.isEmpty())
        SendStatus(none);
    if (count > 0 && CallWhenFinished)
        Synchronize(CallWhenFinished);
    // Comes last, after the message and the callback, because it ends the job.
    TMessagesThread::Execute();
}

void TNimbaraDeleteThread::Execute()
{
    const int selected = int(Selected().size());
    SendFeedbackMax(selected, _("Removing"));
    SendFeedbackPosition(0);
    const int count = Online().DoDeleteOnline(Selected());
    // Moves the bar to its end even when fewer sheets were removed than selected.
    SendFeedbackPosition(selected);
    Finish(count, _("1 sheet or page removed."), _("%d sheets and pages removed."),
        _("No sheets and pages removed."));
}

void TNimbaraDownloadAllThread::Execute()
{
    const int count = Online().DoDownloadAll();
    Finish(count, _("1 sheet or page downloaded."), _("%d sheets and pages downloaded."),
        _("No new sheets and pages downloaded."));
}

void TNimbaraDownloadSelectedThread::Execute()
{
    const int selected = int(Selected().size());
    SendFeedbackMax(selected, _("Downloading"));
    SendFeedbackPosition(0);
    const int count = Online().DoDownloadOnline(Selected());
    SendFeedbackPosition(selected);
    Finish(count, _("1 sheet or page downloaded."), _("%d sheets and pages downloaded."),
        _("No newer sheets and pages found."));
}

void TNimbaraSyncNewAndNewerThread::Execute()
{
    const int count = Online().DoSyncNewAndNewer();
    Finish(count, _("1 sheet or page synchronized."), _("%d sheets and pages synchronized."),
        _("No new sheets and pages found."));
}

void TNimbaraUploadAndOverwriteThread::Execute()
{
    const int count = Online().DoUploadAndOverwrite(Selected());
    // Finish sends the text for one sheet unformatted, so the number is put in here. The empty
    // last text makes Finish send no message for a count of 0.
    const QString uploaded = Delphi::Format(_("%d uploaded to Nimbara"), { count });
    Finish(count, uploaded, _("%d uploaded to Nimbara"), QString());
}
