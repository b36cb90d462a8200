/*
 * Carries a job's reports to its owner and fetches files for it. Status, progress and questions go
 * through Synchronize, so the owner is touched in the GUI thread while the job waits. Downloads
 * run in the calling thread and turn failures into an empty optional, from the raw bytes up
 * through the picture decoding.
 */
#include "source/foundation/threads/UMessagesThread.h"

#include "platform/i18n/Gettext.h"
#include "platform/net/HttpClient.h"

#include <QDebug>
#include <QUrl>

TMessagesThread::TMessagesThread() = default;

// The owner stops and waits for the job before destroying it (Execute belongs to the derived
// object); TThread checks that.
TMessagesThread::~TMessagesThread() = default;

void TMessagesThread::Execute()
{
    // A job that was asked to stop leaves the flag false, so HasFinished tells a complete run from
    // a broken-off one.
    if (!Terminated())
        FHasFinished = true;
}

void TMessagesThread::SendStatus(const QString& strStatus)
{
    // Capturing by reference works because Synchronize returns only after the call has run. The
    // owner is tested inside the call, at the moment it is used.
    Synchronize([&] {
        if (FOwner)
            FOwner->AddStatus(strStatus);
    });
}

void TMessagesThread::SendStatus(
    const QString& strStatus, std::initializer_list<Delphi::FormatArg> args)
{
    SendStatus(Delphi::Format(strStatus, args));
}

void TMessagesThread::SendFeedbackMax(int iMax, const QString& strMessage)
{
    Synchronize([&] {
        if (FOwner)
            FOwner->FeedbackMax(iMax, strMessage);
    });
}

void TMessagesThread::SendFeedbackPosition(int iPosition)
{
    Synchronize([&] {
        if (FOwner)
            FOwner->FeedbackPosition(iPosition);
    });
}

bool TMessagesThread::AskQuestion(const QString& strMessage)
{
    bool answer = false;
    // Without an owner nobody can be asked, and the answer stays No.
    Synchronize([&] { answer = FOwner && FOwner->AskYesNo(strMessage); });
    return answer;
}

bool TMessagesThread::AskQuestion(
    const QString& strMessage, std::initializer_list<Delphi::FormatArg> args)
{
    return AskQuestion(Delphi::Format(strMessage, args));
}

std::optional<QByteArray> TMessagesThread::DownloadToStream(const QString& URL)
{
    try {
        ox::net::HttpClient client;
        // The client gets the address of the live flag, not its present value, so a Terminate
        // during the transfer can reach it.
        client.Options().Cancel = &TerminatedFlag();
        client.Options().CaFile = FCaFile;
        return client.Get(URL);
    } catch (const std::exception& e) {
        qInfo() << "Download failed:" << URL << e.what();
        return std::nullopt;
    }
}

std::optional<QImage> TMessagesThread::DownloadGraphicOfClass(
    const QString& URL, const char* format)
{
    const std::optional<QByteArray> bytes = DownloadToStream(URL);
    if (!bytes)
        return std::nullopt;
    QImage image;
    if (!image.loadFromData(*bytes, format) || image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> TMessagesThread::DownloadGraphic(const QString& URL)
{
    // Testing just the path keeps a query from hiding the extension: "/a/Logo.PNG?size=2" gives
    // "/a/logo.png" and is read as PNG.
    const QString path = QUrl(URL).path().toLower();
    if (path.endsWith(QLatin1String(".png")))
        return DownloadGraphicOfClass(URL, "PNG");
    if (path.endsWith(QLatin1String(".jpg")) || path.endsWith(QLatin1String(".jpeg")))
        return DownloadGraphicOfClass(URL, "JPEG");
    // Windows metafiles (.wmf, .emf) have no reader here; like other types they give nothing.
    return std::nullopt;
}
