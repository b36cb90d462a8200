#include "source/app/ui/UShellOpen.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UUtilsForms.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include <utility>

namespace {

TAddressOpener& Opener()
{
    static TAddressOpener opener;
    return opener;
}

bool OpenUrl(const QUrl& url)
{
    return Opener() ? Opener()(url.toString()) : QDesktopServices::openUrl(url);
}

// What could not be opened, in a message sized to it, where the user can select it to copy.
void ShowTextToCopy(const QString& text, const QString& header)
{
    (void)ShowMessageDlg(header + QStringLiteral("\n\n") + text, mtWarning, { mbOK }, 0);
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
    return OpenUrl(QUrl(address, QUrl::StrictMode));
}

void OpenAddressOrShowIt(const QString& address)
{
    if (!IsOpenableAddress(address) || ShellOpenAddress(address))
        return;
    ShowTextToCopy(
        address, _("No web browser could be started. Copy this address into a web browser:"));
}

void OpenFileOrShowIt(const QString& fileName)
{
    if (OpenUrl(QUrl::fromLocalFile(fileName)))
        return;
    ShowTextToCopy(QDir::toNativeSeparators(fileName),
        _("No program could be started to open this document. It was saved here:"));
}

TAddressOpener SetAddressOpener(TAddressOpener opener)
{
    return std::exchange(Opener(), std::move(opener));
}
