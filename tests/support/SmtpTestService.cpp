/*
 * Reads the env file of a mail server into a TSmtpService and turns the files in its mail folder
 * into TSavedMail records. FindSmtpService supplies the MailDir that SavedMails lists, and
 * SavedMailsTo filters that list. The folder is read afresh on each call, so a later call can see
 * more mails.
 */
#include "tests/support/SmtpTestService.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

std::optional<TSmtpService> FindSmtpService()
{
    const QString state = qEnvironmentVariable("ORDANIX_TEST_STATE");
    if (state.isEmpty())
        return std::nullopt;
    QFile file(state + QStringLiteral("/smtp/env"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    TSmtpService s;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Only the first '=' splits, so a value such as a=b survives whole.
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = line.left(eq);
        const QString value = QString::fromUtf8(line.mid(eq + 1)).trimmed();
        if (key == "SMTP_HOST")
            s.Host = value;
        else if (key == "SMTP_TLS_PORT")
            s.TlsPort = value.toInt();
        else if (key == "SMTP_STARTTLS_PORT")
            s.StartTlsPort = value.toInt();
        else if (key == "SMTP_PLAIN_PORT")
            s.PlainPort = value.toInt();
        else if (key == "SMTP_USER")
            s.User = value;
        else if (key == "SMTP_PASSWORD")
            s.Password = value;
        else if (key == "SMTP_CA")
            s.CaFile = value;
        else if (key == "SMTP_MAIL_DIR")
            s.MailDir = value;
    }
    // toInt() gives 0 for text that is no number, so a broken port counts as missing here.
    // PlainPort, User and the rest may stay unset.
    if (s.Host.isEmpty() || s.TlsPort <= 0 || s.StartTlsPort <= 0)
        return std::nullopt;
    return s;
}

bool SmtpServiceRequired()
{
    return qEnvironmentVariable("CI") == u"true";
}

std::vector<TSavedMail> SavedMails(const TSmtpService& service)
{
    std::vector<TSavedMail> mails;
    const QDir dir(service.MailDir);
    for (const QString& name :
        dir.entryList({ QStringLiteral("*.eml") }, QDir::Files, QDir::Name)) {
        TSavedMail mail;
        QFile raw(dir.filePath(name));
        if (raw.open(QIODevice::ReadOnly))
            mail.Raw = raw.readAll();
        // 0001.eml pairs with 0001.json. A missing envelope still yields a mail, with empty From
        // and To and both flags false.
        QFile envelope(dir.filePath(name.chopped(4) + QStringLiteral(".json")));
        if (envelope.open(QIODevice::ReadOnly)) {
            const QJsonObject o = QJsonDocument::fromJson(envelope.readAll()).object();
            mail.From = o.value(QStringLiteral("from")).toString();
            for (const QJsonValue& to : o.value(QStringLiteral("to")).toArray())
                mail.To.append(to.toString());
            mail.Tls = o.value(QStringLiteral("tls")).toBool();
            mail.Authenticated = o.value(QStringLiteral("authenticated")).toBool();
        }
        mails.push_back(std::move(mail));
    }
    return mails;
}

std::vector<TSavedMail> SavedMailsTo(const TSmtpService& service, const QString& receiver)
{
    std::vector<TSavedMail> mails = SavedMails(service);
    // Whole addresses are compared, letter case included; a mail without an envelope has no
    // receivers and drops out.
    std::erase_if(mails, [&](const TSavedMail& mail) { return !mail.To.contains(receiver); });
    return mails;
}
