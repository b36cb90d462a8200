#include "source/app/ui/UShellOpen.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UUtilsForms.h"

#include <QDesktopServices>
#include <QUrl>

#include <utility>

namespace {

TAddressOpener& Opener()
{
    static TAddressOpener opener;
    return opener;
}

} // namespace

bool IsOpenableAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"mailto")
        return !url.path().isEmpty();
    return (scheme == u"https" || scheme == u"http") && !url.host().isEmpty();
}

bool ShellOpenAddress(const QString& address)
{
    if (!IsOpenableAddress(address))
        return false;
    if (Opener())
        return Opener()(address);
    return QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}

void OpenAddressOrShowIt(const QString& address)
{
    if (!IsOpenableAddress(address) || ShellOpenAddress(address))
        return;
    (void)ShowMemoDlg(QString(), address, QString(),
        _("No web browser could be started. Copy this address into a web browser:"), QString(),
        mdOK);
}

TAddressOpener SetAddressOpener(TAddressOpener opener)
{
    return std::exchange(Opener(), std::move(opener));
}
