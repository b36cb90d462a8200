#pragma once

// The background check for missing semios: asks the maker's web site for the newest semio
// list, applies a newer one, then downloads, after asking, the pictures of library semios
// whose files are missing. Runs behind the status window (TfrmThreadedMessages).
//
// What comes from the web site is data only: the version answer is read as INI text, the
// package as a symbol package, the pictures are checked to decode as pictures of their type
// before they are written. Nothing downloaded is ever run. Every file is written through a
// temporary file renamed into place, so a transfer cut short leaves nothing. Redirects are
// not followed (an answer that sends elsewhere is a failed download), and a picture is
// written only below the semio folder.

#include "source/foundation/threads/UMessagesThread.h"

#include <QString>

#include <functional>

class ISemioSettingStore;
class TKeyWords;
class TSemios;

// Where the job asks, what it reads and where it writes. The main controller fills it from
// the settings (the semio folder, the application-data folder, SemioListVersion()); tests set
// it.
struct TSemioUpdateContext
{
    QString SiteUrl = QStringLiteral("https://www.ordanix.org"); // scheme and host
    QString ProgramVersion; // "%d.%d.%d.%d"
    QString TempDir; // the version answer and the package are kept here
    QString SemioDir; // the administrator's semio folder
    QString Language = QStringLiteral("en"); // the names of a new package
    QString LocalVersion; // the semio list version applied last; updated by a new package
    TSemios* Semios = nullptr;
    TKeyWords* KeyWords = nullptr;
    ISemioSettingStore* Store = nullptr; // "SemioPackageFile" of this computer
    // Lets the user choose a writable semio folder (GUI thread); empty: none chosen.
    std::function<QString()> ChooseSemioDir;
    QString CaFile; // an extra trusted certificate (tests, private servers)
};

class TSemioUpdateThread : public TMessagesThread
{
public:
    explicit TSemioUpdateThread(TSemioUpdateContext context);
    ~TSemioUpdateThread() override;

    // The address of the version answer.
    [[nodiscard]] QString VersionUrl() const;
    [[nodiscard]] const TSemioUpdateContext& Context() const { return FContext; }
    // Counts of the last download run.
    [[nodiscard]] int Downloaded() const { return FDownloaded; }
    [[nodiscard]] int Failed() const { return FFailed; }

protected:
    void Execute() override;

private:
    bool DownloadSemioList(const QString& PackageURL);
    void CheckMissingSemios(const QString& BaseURL);
    [[nodiscard]] std::optional<QByteArray> Download(const QString& url);
    void DownloadPictures(const QStringList& files, const QString& BaseURL, const QString& folder);

    TSemioUpdateContext FContext;
    int FDownloaded = 0;
    int FFailed = 0;
};
