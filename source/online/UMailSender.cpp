#include "source/online/UMailSender.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"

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
        const std::lock_guard lock(SenderMutex());
        sender = Sender();
    }
    if (!sender)
        throw Exception(_("Sending mail is not configured."));
    return sender(message);
}
