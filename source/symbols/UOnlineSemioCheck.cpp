/*
 * Brings the semio list and its picture files up to date from a web site, in a thread of its own.
 * Execute fetches a small INI text with the online version and two addresses, installs the list
 * package if it is newer, and then looks for catalogue entries whose picture file is missing and
 * offers to download them. Every request goes through Download, which reports failure as an empty
 * optional, and progress reaches the user as status messages. The steps share FContext and test
 * the termination flag between them, so that a stopped thread leaves soon.
 */
#include "source/symbols/UOnlineSemioCheck.h"

#include "platform/archive/ArchiveLimits.h"
#include "platform/i18n/Gettext.h"
#include "platform/net/HttpClient.h"
#include "source/foundation/UIntegerArray.h"
#include "source/foundation/UTextFiles.h"
#include "source/foundation/UUtils.h"
#include "source/online/UUtilsInternet.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemioPackage.h"
#include "source/symbols/USemios.h"
#include "source/symbols/USymbolSets.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QUrl>

#include <set>

namespace {

// The value of a key in a section of INI text; sections and keys without regard to case.
QString IniValue(const QString& text, const QString& section, const QString& key)
{
    // Set anew by every section header, so a key counts only between its own header and the next
    // one. The first match wins, and a missing section or key gives an empty string.
    bool inSection = false;
    for (const QString& raw : SplitTextLines(text)) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection
                = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        // Only the first equals sign separates key and value: "Semios=x?v=2" gives "x?v=2", so
        // addresses with a query survive. A line that begins with the sign has no key and is
        // ignored.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).trimmed();
    }
    return QString();
}

QString WithSlash(const QString& folder)
{
    // Callers append a file name directly to the result. On Windows "C:\Temp" becomes "C:/Temp/";
    // a folder that already ends in a slash gets no second one.
    QString result = QDir::fromNativeSeparators(folder);
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

// The decoder a picture must pass before it is written; nullptr: not a picture we take.
const char* PictureFormat(const QString& fileName)
{
    // Lower case first, so "Cat.PNG" is accepted too. For any other extension DownloadPictures
    // counts the file as failed without sending a request.
    const QString lower = fileName.toLower();
    if (lower.endsWith(QLatin1String(".png")))
        return "PNG";
    if (lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg")))
        return "JPEG";
    return nullptr;
}

// A version the web site may answer: numbers joined by dots. Anything else (an error page, an
// empty answer) cannot be compared, although the number compare would read it as older.
bool IsVersionText(const QString& text)
{
    // "3.12.4" matches; "3.", "v3" and an empty string do not. At most nine digits per number
    // keeps each one at 999999999 or less, within a signed 32-bit integer. The pattern is static
    // so that it is compiled once.
    static const QRegularExpression pattern(QStringLiteral("^\\d{1,9}(\\.\\d{1,9})*$"));
    return pattern.match(text).hasMatch();
}

} // namespace

TSemioUpdateThread::TSemioUpdateThread(TSemioUpdateContext context)
    : FContext(std::move(context))
{ }

TSemioUpdateThread::~TSemioUpdateThread()
{
    // The flag must be set before the wait, or the wait would last until all the work is done.
    // Both belong in this destructor: the running thread uses FContext and the counters, which are
    // gone by the time the base class destructor runs.
    Terminate();
    WaitFor();
}

QString TSemioUpdateThread::VersionUrl() const
{
    QString site = FContext.SiteUrl;
    // Trailing slashes are removed because the path appended below begins with one.
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site + QStringLiteral("/downloads/semioexe.php?version=") + FContext.ProgramVersion
        + QLatin1Char('c');
}

std::optional<QByteArray> TSemioUpdateThread::Download(const QString& url)
{
    // Only the maker's site is asked, and what it sends is taken from that address alone.
    const QUrl site(FContext.SiteUrl);
    const QUrl address(url);
    // Scheme, host and port must all agree with SiteUrl. QUrl gives port -1 when none is written,
    // so an address that spells out its default port differs from a site that leaves it out.
    if (!address.isValid() || address.scheme() != site.scheme()
        || address.host().compare(site.host(), Qt::CaseInsensitive) != 0
        || address.port() != site.port())
        return std::nullopt;
    try {
        ox::net::HttpClient client;
        // The client watches the thread's own flag, so Terminate can also stop a transfer in
        // progress. The pointer stays valid because the destructor waits for the thread.
        client.Options().Cancel = &TerminatedFlag();
        client.Options().CaFile = FContext.CaFile;
        // A redirect could lead to another host, which the check above has not seen.
        client.Options().MaxRedirects = 0;
        // One limit for all downloads: version text, list package and single pictures.
        client.Options().MaxBodySize = MaxSemioPackageTextSize;
        return client.Get(url);
    } catch (const Exception&) {
        // A refused address and a network error look the same to the callers, which write their
        // own status message.
        return std::nullopt;
    }
}

void TSemioUpdateThread::Execute()
{
    SendStatus(_("Getting Semio list version information"));
    const QString url = VersionUrl();
    const std::optional<QByteArray> answer = Download(url);
    if (!answer) {
        SendStatus(_("Couldn't download information from: \"%s\"!"), { url });
        return;
    }
    if (Terminated())
        return;
    try {
        WriteFileAtomically(
            WithSlash(FContext.TempDir) + QStringLiteral("downloadfile2.tmp"), *answer);
    } catch (const Exception&) {
        // the answer is kept for reference only
    }
    const QString text = DecodeTextBytes(*answer, TNoBomEncoding::Utf8OrAnsi);
    // The same key "Semios" is read from three sections: one holds the version, the next the
    // package address and the last the base address of the pictures.
    const QString onlineVersion
        = IniValue(text, QStringLiteral("CurrentVersions"), QStringLiteral("Semios"));
    const QString packageUrl
        = IniValue(text, QStringLiteral("DownloadURL1"), QStringLiteral("Semios"));
    const QString baseUrl
        = IniValue(text, QStringLiteral("DownloadURL2"), QStringLiteral("Semios"));
    SendStatus(_("Local Version of semio list: ") + FContext.LocalVersion);
    SendStatus(_("Online Version of semio list: ") + onlineVersion);

    // An error page or an answer without the section gives an empty or odd version text, which is
    // turned into vError here and never reaches CompareVersions.
    const TVersionCompare compare = IsVersionText(onlineVersion)
        ? CompareVersions(onlineVersion, FContext.LocalVersion)
        : vError;
    // The online version is the first operand, so vFirstNewer means that the site has the newer
    // list. Older and equal versions still go on to the search for missing pictures; a failed
    // comparison ends the run.
    switch (compare) {
    case vFirstOlder:
        SendStatus(_("Online version is older"));
        break;
    case vFirstEqual:
        SendStatus(_("Version is up to date"));
        break;
    case vFirstNewer:
        if (!DownloadSemioList(packageUrl))
            return;
        break;
    case vError:
        SendStatus(_("Could not compare the versions"));
        return;
    }
    if (Terminated())
        return;
    CheckMissingSemios(baseUrl);
    // The inherited Execute runs only when the check was carried through; the early returns above
    // skip it.
    if (!Terminated())
        TMessagesThread::Execute();
}

// Returns false only if the download failed or the thread was stopped. A package that arrives but
// cannot be opened is reported and still gives true, so the search for missing pictures follows
// with the list as it is.
bool TSemioUpdateThread::DownloadSemioList(const QString& PackageURL)
{
    const std::optional<QByteArray> bytes = Download(PackageURL);
    if (!bytes) {
        SendStatus(_("Couldn't download semio list from: \"%s\"!"), { PackageURL });
        return false;
    }
    if (Terminated())
        return false;
    const QString file = WithSlash(FContext.TempDir) + QStringLiteral("downloadfile3.tmp");
    try {
        // Written to disk first because both the trial load and ApplySemioPackage read the package
        // from a file.
        WriteFileAtomically(file, *bytes);
        SendStatus(_("Semio list downloaded, start extracting."));
        // Loaded separately before anything is applied: if it cannot be read or holds no entries,
        // the current list and the stored setting stay as they are.
        TSemioPackage package;
        package.Load(psFile, file, false);
        if (package.Count() > 0 && FContext.Semios) {
            // Applied from the file; then kept in this computer's setting, from which every
            // later start applies it.
            ApplySemioPackage(nullptr, psFile, file, false, FContext.Language, QString(),
                FContext.KeyWords, *FContext.Semios, FContext.LocalVersion);
            // Comes after the package has been applied, so an exception there leaves the previous
            // setting in place.
            if (FContext.Store)
                FContext.Store->SetText(
                    QStringLiteral("SemioPackageFile"), false, package.SaveToText());
            // Must follow ApplySemioPackage, which receives the same key words; called earlier, it
            // could not clear a change mark set by that call.
            if (FContext.KeyWords)
                FContext.KeyWords->SetUnChanged();
        }
    } catch (const Exception& e) {
        SendStatus(_("Opening downloaded semio failed with error: %s"), { e.Message() });
    }
    return true;
}

void TSemioUpdateThread::CheckMissingSemios(const QString& BaseURL)
{
    SendStatus(_("Check for missing semios"));
    if (BaseURL.isEmpty()) {
        SendStatus(_("Download URL for semios is unknown"));
        return;
    }
    TSemios* semios = FContext.Semios;
    if (!semios)
        return;
    QStringList files;
    // Wider than files: it also takes identifiers from FirstExtSemioId on, which are not
    // downloaded here and only lead to the hints at the end. Identifiers between FirstUserSemioId
    // and FirstExtSemioId enter neither collection.
    std::set<std::int32_t> missing;
    SendFeedbackPosition(0);
    for (int i = 0; i < semios->Count() && !Terminated(); ++i) {
        SendFeedbackPosition(i);
        const TSemio& semio = (*semios)[i];
        if (FileExistsByFind(semio.FullFileName()))
            continue;
        if (semio.Id < FirstUserSemioId) {
            if (!semio.FileName.isEmpty()) {
                files.append(semio.FileName);
                missing.insert(semio.Id);
            }
        } else if (semio.Id >= FirstExtSemioId && !semio.FileName.isEmpty()) {
            missing.insert(semio.Id);
        }
    }
    // A stopped loop leaves both collections incomplete, so nothing is reported from them.
    if (Terminated())
        return;

    if (files.isEmpty()) {
        SendStatus(_("All %d semios are found on this system"), { semios->Count() });
    } else {
        SendStatus(_("%d of %d semios are not found on this system"),
            { int(files.size()), semios->Count() });
        QString folder = WithSlash(FContext.SemioDir);
        // Repeats until a writable folder is found or the user gives up. Each newly chosen folder
        // is tested again, and leaving through return also skips the hints about image sets below.
        while (!CanWriteToFolder(folder)) {
            SendStatus(_("Unable to write to folder \"%s\""), { folder });
            // Another folder is offered only when every semio needs a download. With 40 of 1000 to
            // fetch, the user is told to change the folder in the menu and the check ends; with
            // 1000 of 1000, the question below follows.
            if (files.size() < semios->Count()) {
                SendStatus(_("The current semio folder is not writable."));
                SendStatus(_("Enable writing to the folder or select another folder in the "
                             "File->Change Semio Folder."));
                SendStatus(_("Downloading of semios can be restarted in the Help menu."));
                return;
            }
            if (!AskQuestion(_("Do you want to select a folder (writable) to store the semios?"))) {
                SendStatus(_("Downloading of semios can be restarted in the Help menu."));
                return;
            }
            QString chosen;
            // The callback goes through Synchronize because this code runs in the worker thread
            // and choosing a folder is a matter for the user interface. It fills chosen by
            // reference, and the value is used right afterwards.
            if (FContext.ChooseSemioDir)
                Synchronize([&] { chosen = FContext.ChooseSemioDir(); });
            // Without a choice the folder stays the same, so the loop finds it unwritable again
            // and repeats the question.
            if (!chosen.isEmpty())
                folder = WithSlash(chosen);
        }
        if (AskQuestion(_("Do you want to download the missing semios now?"))) {
            DownloadPictures(files, BaseURL, folder);
            SendStatus(_("Ready: %d downloaded, %d failed"), { FDownloaded, FFailed });
            semios->ResetFileExists();
        }
    }

    if (Terminated() || missing.empty())
        return;
    // Tells whether at least one member of the given symbol set is missing, stopping at the first
    // hit. A set without an identifier list counts as complete.
    const auto anyMissing = [&](std::int32_t flag) {
        const IIntegerArrayRef ids = TSymbolSets::Instance().GetBySymbolSetId(flag).GetIds();
        if (!ids)
            return false;
        for (int i = 0; i < ids->GetCount(); ++i)
            if (missing.count(ids->GetItem(i)))
                return true;
        return false;
    };
    // These pictures are not fetched by this thread, so the user is only told to import the set.
    // The two sets are tested independently and both hints may appear.
    if (anyMissing(128)) {
        SendStatus(QString());
        SendStatus(_("Images from Sign Language Spanish are missing, if you want to use this image "
                     "set please import the latest version of this image set."));
        SendStatus(_("You can find more information about using this image set on the website of "
                     "Ordanix."));
        SendStatus(_("The sign language images are only available in Spanish."));
        SendStatus(QString());
    }
    if (anyMissing(256)) {
        SendStatus(QString());
        SendStatus(_("Images from ARASAAC Symbol Set Black and White are missing, if you want to "
                     "use this image set please import the latest version of this image set."));
        SendStatus(_("You can find more information about using this image set on the website of "
                     "Ordanix."));
        SendStatus(QString());
    }
}

void TSemioUpdateThread::DownloadPictures(
    const QStringList& files, const QString& BaseURL, const QString& folder)
{
    // Reset for each run, since CheckMissingSemios reports both counters after the call. Each file
    // handled raises one of them; files left over after a stop raise neither.
    FDownloaded = 0;
    FFailed = 0;
    SendFeedbackMax(int(files.size()), _("Downloading missing semios"));
    for (int i = 0; i < int(files.size()) && !Terminated(); ++i) {
        SendFeedbackPosition(i);
        const QString& name = files[i];
        // The number shown starts at 1 and is padded to five digits, so index 0 appears as 00001.
        SendStatus(_("%0.5d: Getting %s from %s"), { i + 1, name, BaseURL });
        try {
            // Without a known format no request is made. BaseURL and the encoded name are joined
            // with nothing between them, so BaseURL must bring its own closing slash.
            const char* format = PictureFormat(name);
            const std::optional<QByteArray> bytes
                = format ? Download(BaseURL + UrlEncodeAnsi(name)) : std::nullopt;
            QImage picture;
            // Decoding serves only as a test that the answer is a picture and not, say, an error
            // page. What gets saved is the downloaded bytes, not a re-encoded image.
            if (!bytes || !picture.loadFromData(*bytes, format) || picture.isNull()) {
                ++FFailed;
                SendStatus(_("%0.5d: Getting %s failed"), { i + 1, name });
                continue;
            }
            // The catalogue's name decides where the file goes: below the folder only.
            const std::optional<QString> relative = ox::archive::CleanEntryName(name);
            // Raised into the handler at the end of this loop, so an invalid name costs one
            // failure and the next file still gets its turn.
            if (!relative)
                throw EFileError(Delphi::Format(_("The file name \"%s\" is not valid."), { name }));
            const QString target = ox::archive::TargetPathBelow(folder, *relative);
            // A catalogue name may contain a subfolder: "animals/cat.png" needs "animals" below
            // the target folder before the file can be written.
            QDir().mkpath(QFileInfo(target).absolutePath());
            WriteFileAtomically(target, *bytes);
            if (QFileInfo::exists(target)) {
                ++FDownloaded;
                SendStatus(
                    _("%0.5d: Getting %s succeeded, saved to \"%s\""), { i + 1, name, target });
            } else {
                ++FFailed;
                SendStatus(_("%0.5d: Getting %s succeeded, save to \"%s\" failed"),
                    { i + 1, name, target });
            }
        } catch (const Exception& e) {
            // The handler sits inside the loop, so a full disk or a write error for one picture
            // does not end the download of the others.
            ++FFailed;
            SendStatus(_("%0.5d: Getting %s failed, error: %s"), { i + 1, name, e.Message() });
        }
    }
}
