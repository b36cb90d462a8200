#pragma once

// Sending one mail over SMTP, on libcurl.
//
// - Port 465 speaks TLS from the first byte; every other port asks for STARTTLS. TLS peers and
//   host names are verified, TLS 1.2 or newer.
// - The connection must be encrypted whenever a password is given, and to every host that is
//   not this computer (127.0.0.1, ::1, localhost): a server that offers no STARTTLS is refused
//   before anything is sent, so a password never travels in the clear.
// - The message is built here (MIME, UTF-8): a plain or HTML body and the attachments. Blind
//   copies receive the mail through the envelope only: no header names them.
// - Passwords and bodies are never written to any log.

#include "platform/net/HttpClient.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>
#include <vector>

namespace ox::net {

struct SmtpAccount
{
    QString Server;
    int Port = 25;
    QString UserName; // empty: no login
    QString Password;
    // TLS from the first byte; unset: on port 465 only.
    std::optional<bool> ImplicitTls;
};

struct MailAttachment
{
    QString FileName; // the name the receiver sees
    QByteArray Data;
    QByteArray ContentType; // empty: application/octet-stream
};

struct MailContent
{
    QString From;
    QStringList To;
    QStringList Cc;
    QStringList Bcc;
    QString ReplyTo; // empty: none
    QString Subject;
    QString Body;
    bool Html = false;
    std::vector<MailAttachment> Attachments;
    QByteArray Mailer = "Ordanix"; // the X-Mailer header
};

struct SmtpOptions
{
    int ConnectTimeoutMs = 2000;
    int IdleTimeoutMs = 60000; // no byte moving for this long ends the exchange
    QString CaFile; // an extra trusted certificate file
    const std::atomic<bool>* Cancel = nullptr;
};

// True for 127.0.0.1 (and the rest of 127/8), ::1 and "localhost".
[[nodiscard]] bool IsLoopbackHost(const QString& host);

// The message as it goes over the wire: headers and MIME parts, CRLF line ends. Header fields
// lose any line break a value held, so no text can add a header of its own.
[[nodiscard]] QByteArray BuildMailMessage(const MailContent& mail);

// Sends the mail. Raises ENetError: Tls when the encryption that is required cannot be set up
// or the peer cannot be verified, Refused for a message without sender or receiver,
// Connection, Timeout, Cancelled, and Protocol for answers of the server (a refused login, an
// unknown receiver...), with the server's text.
void SendSmtpMail(const SmtpAccount& account, const MailContent& mail, const SmtpOptions& options);

} // namespace ox::net
