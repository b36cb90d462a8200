#pragma once

// Sending mail to the maker. The program sends through one installed sender (the SMTP client
// or the maker's mail relay); until one is installed, mail is not configured and sending
// raises instead of pretending success.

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

// The maker's addresses that receive translations.
inline constexpr const char* MakerTranslationAddress = "translations@ordanix.org";
inline constexpr const char* MakerSecondAddress = "info@ordanix.org";
