#include "source/app/ui/UFacebookPosting.h"

#include "platform/net/SecretBox.h"
#include "source/db/USettings.h"
#include "source/foundation/ui/print/UfrmPrintPreview.h"

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>

QString FacebookTokenKeyFile()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (folder.isEmpty())
        folder = QDir::home().filePath(QStringLiteral(".ordanix"));
    return QDir(folder).filePath(QStringLiteral("secrets.key"));
}

void InstallFacebookPosting(const TSettingReader& read)
{
    TPrintPreviewFacebook facebook;
    facebook.Settings = ReadFacebookSettings(read);
    const ox::net::SecretBox box(FacebookTokenKeyFile());
    facebook.LoadTokens = [box] {
        // Tokens sealed elsewhere, or stored in clear text, are not taken: the user signs in.
        return box.Open(SettingsInstance().GetFacebookAccessTokens()).value_or(QString());
    };
    facebook.SaveTokens = [box](const QString& tokens) {
        SettingsInstance().SetFacebookAccessTokens(box.Seal(tokens));
    };
    // The sign-in page is Facebook's own, opened only as the user asked to post.
    facebook.OpenBrowser = [](const QUrl& address) {
        return address.scheme() == QLatin1String("https") && QDesktopServices::openUrl(address);
    };
    SetPrintPreviewFacebook(std::move(facebook));
}

void ReleaseFacebookPosting()
{
    SetPrintPreviewFacebook({});
}
