/*
 * Holds one mail sender for the whole process behind a mutex and passes messages to it.
 * MailSenderFromSettings builds such a sender, which still has to be installed with SetMailSender
 * before SendMailMessage can work.
 */
#include "source/online/UMailSender.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/online/UUtilsInternet.h"

#include <mutex>

namespace {

std::mutex& SenderMutex()
{
    static std::mutex mutex;
    return mutex;
}

TMailSender& Sender()
{
    static TMailSender sender;
    return sender;
}

} // namespace

void SetMailSender(TMailSender sender)
{
    const std::lock_guard lock(SenderMutex());
    Sender() = std::move(sender);
}

bool IsMailConfigured()
{
    const std::lock_guard lock(SenderMutex());
    return bool(Sender());
}

bool SendMailMessage(const TMailMessage& message)
{
    TMailSender sender;
    {
        // Copied under the lock but called outside it: a slow send blocks no other thread here,
        // and a sender may itself call these functions without a deadlock.
        const std::lock_guard lock(SenderMutex());
        sender = Sender();
    }
    if (!sender)
        throw Exception(_("Sending mail is not configured."));
    return sender(message);
}

TMailSender MailSenderFromSettings(std::function<TMailSettings()> settings)
{
    return [settings = std::move(settings)](const TMailMessage& message) {
        // Without a settings function the defaults apply, and those choose the relay.
        const TMailSettings s = settings ? settings() : TMailSettings();
        const TInternetServices services = InternetServices();
        TTransferOptions options;
        options.CaFile = services.CaFile;
        if (s.UseRelay)
            return PostMailForm(services.MailRelayBaseUrl, QStringLiteral("/stats/mail2.php"),
                services.MailRelayKey, message.From, message.To, message.Bcc, message.Subject,
                TextToHtmlMail(message.Subject, message.Message), message.Attachments, options);
        SendMailSMTP(s.Server, s.AccountName, s.Password, s.Port, message.From, message.To,
            message.Bcc, message.Subject, message.Message, message.Attachments, options);
        // SendMailSMTP returns nothing, so coming back from it without an exception counts as
        // sent.
        return true;
    };
}
