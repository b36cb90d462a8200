/*
 * Downloads the version document on a worker thread, compares its version with the local one and
 * leads the user through the result. CheckInteractive and CheckSilent both go through Start, whose
 * completion handler passes the text to HandleDocument. That reports to FCheck, if there is one,
 * which stores the values and acts on them. FGeneration marks the current check, so that a
 * completion belonging to a replaced one is ignored.
 */
#include "source/app/UVersionChecker.h"

#include "platform/i18n/Gettext.h"
#include "platform/net/HttpClient.h"
#include "source/db/UIniFile.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/threads/UThread.h"

#include <QDebug>

namespace {

// A version document is a few lines; anything larger is not one.
constexpr qint64 MaxDocumentSize = 64 * 1024;

} // namespace

class TVersionDownloadThread : public TThread
{
public:
    TVersionDownloadThread(QString url, TTransferOptions options)
        : FUrl(std::move(url))
        , FOptions(std::move(options))
    { }
    // Execute uses the members of this class, so the thread must have ended before they are
    // destroyed. Waiting in the base class destructor would come too late for that.
    ~TVersionDownloadThread() override
    {
        Terminate();
        WaitFor();
    }

    // Written by the worker and meant to be read only after Execute has ended, as the completion
    // handler does; there is no lock.
    QByteArray Document;
    bool Failed = false;

protected:
    void Execute() override
    {
        try {
            ox::net::HttpClient client;
            // The caller's options are copied first, because this assignment would otherwise
            // overwrite the cancel flag and the size limit set below.
            client.Options() = FOptions;
            // Ties the transfer to the thread's own flag, so that Terminate in the destructor can
            // cut a download short instead of waiting for it.
            client.Options().Cancel = &TerminatedFlag();
            client.Options().MaxBodySize = MaxDocumentSize;
            Document = client.Get(FUrl);
        } catch (const std::exception& e) {
            qInfo().noquote() << "Version check:" << QString::fromUtf8(e.what());
            Failed = true;
        }
    }

private:
    QString FUrl;
    TTransferOptions FOptions;
};

// Each section holds one key per program, so title selects the entry: under CurrentVersions, the
// key Ordanix with the value 5.2 yields OnlineVersion "5.2". Missing entries come out empty, so a
// text that is no version document gives empty fields and no error here.
TVersionDocument ParseVersionDocument(const QByteArray& text, const QString& title)
{
    TIniFile ini { QString() };
    ini.SetText(QString::fromUtf8(text));
    TVersionDocument d;
    d.OnlineVersion = ini.ReadString(QStringLiteral("CurrentVersions"), title, QString()).trimmed();
    d.UpdatePage = ini.ReadString(QStringLiteral("DownloadURL1"), title, QString()).trimmed();
    d.UpdateFile = ini.ReadString(QStringLiteral("DownloadURL3"), title, QString()).trimmed();
    d.UpdateFileHash
        = ini.ReadString(QStringLiteral("DownloadURL3"), QStringLiteral("FileHash"), QString())
              .trimmed();
    return d;
}

TVersionDocumentChecker::TVersionDocumentChecker(TVersionCheckerHooks hooks)
    : FHooks(std::move(hooks))
{ }

TVersionDocumentChecker::~TVersionDocumentChecker()
{
    // Counted up before the thread is released, so that a completion handler running during the
    // release finds a foreign generation and returns.
    ++FGeneration;
    FThread.reset();
}

void TVersionDocumentChecker::CheckInteractive(bool hideEqualVersion)
{
    Start(true, hideEqualVersion);
}

void TVersionDocumentChecker::CheckSilent()
{
    Start(false, true);
}

void TVersionDocumentChecker::Start(bool interactive, bool hideEqualVersion)
{
    // One check at a time: a new one replaces a running one.
    ++FGeneration;
    // Releasing the old thread waits for it to end, and only then is the new one created.
    FThread.reset();
    const QString url = FHooks.DocumentUrl ? FHooks.DocumentUrl() : QString();
    const quint64 generation = FGeneration;
    FThread = std::make_unique<TVersionDownloadThread>(url, FHooks.Options);
    TVersionDownloadThread* thread = FThread.get();
    // The generation is compared before thread is touched, since for a replaced check that pointer
    // may no longer be valid. Everything else the handler needs is captured by value.
    thread->OnTerminate = [this, thread, generation, interactive, hideEqualVersion, url] {
        if (generation != FGeneration)
            return;
        FRunning = false;
        if (!thread->Failed) {
            HandleDocument(thread->Document, interactive, hideEqualVersion);
            return;
        }
        // Only a check the user asked for says that the site could not be reached; the
        // automatic one tries again on its next turn.
        if (interactive && !hideEqualVersion)
            (void)Ask(TVersionDialog::DownloadFailed, DownloadFailedText(url));
    };
    // Set before the thread starts; set afterwards, it could overwrite the false written by a
    // download that finished at once.
    FRunning = true;
    thread->Start();
}

QString TVersionDocumentChecker::DownloadFailedText(const QString& url)
{
    // The address stands on a line of its own, with nothing after it, so that it can be copied
    // whole (Ctrl+C copies the message).
    return _("Ordanix could not find out whether a newer version is available: the update "
             "information could not be downloaded. Please try again later, or open this address "
             "in a web browser:")
        + u'\n' + url;
}

TVersionAnswer TVersionDocumentChecker::Ask(TVersionDialog dialog, const QString& text) const
{
    if (FHooks.Ask)
        return FHooks.Ask(dialog, text);
    return dialog == TVersionDialog::UpToDate || dialog == TVersionDialog::NewerOnline
            || dialog == TVersionDialog::LocalNewer
        ? TVersionAnswer::Cancel
        : TVersionAnswer::Ok;
}

void TVersionDocumentChecker::NeverCheckAgain()
{
    (void)Ask(TVersionDialog::NeverCheckInfo,
        _("There are often updates, in the future you will have to check for them manually."));
    if (FCheck)
        FCheck->HandleNeverCheckAgainSet();
}

void TVersionDocumentChecker::HandleDocument(
    const QByteArray& text, bool interactive, bool hideEqualVersion)
{
    const QString local = FHooks.LocalVersion ? FHooks.LocalVersion() : QString();
    // Leaves before FCheck hears of the answer, so nothing is recorded when there is no local
    // version to compare with.
    if (local.isEmpty())
        return;
    const TVersionDocument document = ParseVersionDocument(text, QStringLiteral("Ordanix"));
    // The online version comes first, so vFirstNewer means that the site has the newer one.
    const TVersionCompare compare = CompareVersions(document.OnlineVersion, local);
    // This call also records the online version and the time, which is why it comes before any
    // dialog. For a silent check it returns true and ends the work here.
    if (FCheck && FCheck->HandleGetURL(document.OnlineVersion, !interactive))
        return;
    if (!interactive)
        return;
    const QString name = _("Ordanix");
    const QString neverLine = u'\n' + _("Use Cancel to never check for updates automatically.");
    switch (compare) {
    case vFirstEqual:
        // The dialog is skipped when equal versions are to be hidden, but HandleEqualVersion below
        // still runs. Cancelling likewise only stops later automatic checks.
        if (!hideEqualVersion
            && Ask(TVersionDialog::UpToDate,
                   Delphi::Format(_("Your version of %s is up to date."), { name }) + neverLine)
                == TVersionAnswer::Cancel)
            NeverCheckAgain();
        if (FCheck)
            FCheck->HandleEqualVersion();
        break;
    case vFirstNewer:
        switch (Ask(TVersionDialog::NewerOnline,
            Delphi::Format(_("There's a new version %s of %s available at: \"%s\"\r\nDo you want "
                             "to download it now?"),
                { document.OnlineVersion, name, name })
                + neverLine)) {
        case TVersionAnswer::Yes:
        case TVersionAnswer::Ok:
            if (FCheck)
                FCheck->HandleNewerVersion(document.OnlineVersion, document.UpdatePage);
            break;
        case TVersionAnswer::Cancel:
            NeverCheckAgain();
            break;
        case TVersionAnswer::No:
            break;
        }
        break;
    case vFirstOlder:
        if (Ask(TVersionDialog::LocalNewer,
                Delphi::Format(_("Your version of %s is newer than the version on the website. "
                                 "No need to update."),
                    { name })
                    + neverLine)
            == TVersionAnswer::Cancel)
            NeverCheckAgain();
        // A newer local version is treated like an equal one, so the follow-up check is posted
        // here as well.
        if (FCheck)
            FCheck->HandleEqualVersion();
        break;
    case vError:
        // An automatic check that got no version document (a login page of a public network,
        // an error page) says nothing either.
        if (hideEqualVersion)
            break;
        (void)Ask(TVersionDialog::Unverifiable,
            Delphi::Format(_("Unable to verify version of %s. Please try again later."), { name }));
        break;
    }
}
