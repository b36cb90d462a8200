#pragma once

// Sending mail. The program sends through one installed sender (the SMTP client or the maker's
// mail relay, chosen by the administrator's settings at every send); until one is installed,
// mail is not configured and sending raises instead of pretending success.
//
// A blind copy is sent only when the caller puts one into the message, and the callers ask
// the user first (an address shown with a box to tick); no header ever names it.

#include <QString>
#include <QStringList>

#include <functional>

struct TMailMessage
{
    QString From;
    QString To;
    QString Bcc;
    QStringList Attachments; // file paths
    QString Message;
    QString Subject;
};

// Sends one message; true when it was handed over. Errors are raised.
using TMailSender = std::function<bool(const TMailMessage& message)>;

// Installs the sender; an empty one leaves mail unconfigured.
void SetMailSender(TMailSender sender);
[[nodiscard]] bool IsMailConfigured();

// Sends through the installed sender. Raises Exception "Sending mail is not configured." when
// there is none.
bool SendMailMessage(const TMailMessage& message);

// The administrator's mail settings, read at every send.
struct TMailSettings
{
    // The maker's web relay instead of an own SMTP server.
    bool UseRelay = true;
    QString Server;
    int Port = 25;
    QString AccountName;
    QString Password;
};

// The program's sender: while UseRelay the maker's relay (InternetServices(): its address and
// key; the message as HTML, at most one attachment), else the SMTP server of the settings
// with the plain text (true once sent; errors raised).
[[nodiscard]] TMailSender MailSenderFromSettings(std::function<TMailSettings()> settings);

// The maker's addresses that receive translations, questions and suggestions.
inline constexpr const char* MakerTranslationAddress = "translations@ordanix.org";
inline constexpr const char* MakerSecondAddress = "info@ordanix.org";
inline constexpr const char* MakerSupportAddress = "support@ordanix.org";
