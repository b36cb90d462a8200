#pragma once

// The mail server that scripts/test-services/smtp-start.sh starts for a test run, as its env
// file describes it ($ORDANIX_TEST_STATE/smtp/env), and the messages it saved.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct TSmtpService
{
    QString Host;
    int TlsPort = 0; // TLS from the first byte
    int StartTlsPort = 0;
    int PlainPort = 0; // no TLS at all
    QString User;
    QString Password;
    QString CaFile;
    QString MailDir;
};

// One message the server received.
struct TSavedMail
{
    QByteArray Raw;
    QString From;
    QStringList To;
    bool Tls = false;
    bool Authenticated = false;
};

// The server when its env file exists; nothing otherwise.
[[nodiscard]] std::optional<TSmtpService> FindSmtpService();
// Under CI (CI=true) a mail test must fail when the server is missing.
[[nodiscard]] bool SmtpServiceRequired();
// The messages saved so far, oldest first.
[[nodiscard]] std::vector<TSavedMail> SavedMails(const TSmtpService& service);
// The saved messages whose envelope goes to receiver, oldest first. Test programs run side by
// side and share the server, so each counts only the mails to a receiver of its own.
[[nodiscard]] std::vector<TSavedMail> SavedMailsTo(
    const TSmtpService& service, const QString& receiver);
