#pragma once

// The checker behind the update check: it fetches the maker's version document (an INI text
// naming the current version, its web page, its installer and the installer's hash) in a
// background thread, compares the version with this program's and, back in the GUI thread,
// talks to the user and tells TVersionCheck what it found.
//
// The interactive check asks the user (up to date, newer online, this one newer, cannot tell,
// could not fetch); the silent one only records the version seen. The automatic interactive
// check (equal versions hidden) keeps quiet when the site cannot be reached or gives no
// version: only a check the user asked for reports that. Nothing downloaded is ever
// run: a newer version is announced and, on Yes, its web page opened (TVersionCheck).

#include "source/app/UVersionCheck.h"
#include "source/online/UUtilsInternet.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// What the version document says for one title ("Ordanix"); missing keys are empty.
struct TVersionDocument
{
    QString OnlineVersion;
    QString UpdatePage;
    QString UpdateFile;
    QString UpdateFileHash;
};
[[nodiscard]] TVersionDocument ParseVersionDocument(const QByteArray& text, const QString& title);

// The dialogs of the check.
enum class TVersionDialog
{
    UpToDate, // OK and Cancel
    NewerOnline, // Yes, No and Cancel
    LocalNewer, // OK and Cancel
    NeverCheckInfo, // OK
    Unverifiable, // OK (an error)
    DownloadFailed, // OK (a warning)
};
enum class TVersionAnswer
{
    Ok,
    Cancel,
    Yes,
    No
};

struct TVersionCheckerHooks
{
    // The address of the version document.
    std::function<QString()> DocumentUrl;
    // This program's version, empty when it cannot be read (the check then ends silently).
    std::function<QString()> LocalVersion;
    // Shows a dialog and gives the user's answer; unset: Cancel for questions, Ok otherwise.
    std::function<TVersionAnswer(TVersionDialog, const QString& text)> Ask;
    TTransferOptions Options;
};

class TVersionDownloadThread;

class TVersionDocumentChecker : public IVersionChecker
{
public:
    explicit TVersionDocumentChecker(TVersionCheckerHooks hooks);
    ~TVersionDocumentChecker() override;
    TVersionDocumentChecker(const TVersionDocumentChecker&) = delete;
    TVersionDocumentChecker& operator=(const TVersionDocumentChecker&) = delete;

    // Who hears what the check found (set once both exist).
    void SetCheck(TVersionCheck* check) { FCheck = check; }

    void CheckInteractive(bool hideEqualVersion) override;
    void CheckSilent() override;
    // A fetch is under way.
    [[nodiscard]] bool Running() const { return FRunning; }

    // What the GUI thread does with a fetched document (the whole second half of a check).
    void HandleDocument(const QByteArray& text, bool interactive, bool hideEqualVersion);

    // What the user reads when the version document could not be fetched from url: a
    // sentence, then the address alone on the last line.
    [[nodiscard]] static QString DownloadFailedText(const QString& url);

private:
    void Start(bool interactive, bool hideEqualVersion);
    TVersionAnswer Ask(TVersionDialog dialog, const QString& text) const;
    void NeverCheckAgain();

    TVersionCheckerHooks FHooks;
    TVersionCheck* FCheck = nullptr;
    std::unique_ptr<TVersionDownloadThread> FThread;
    quint64 FGeneration = 0;
    bool FRunning = false;
};
