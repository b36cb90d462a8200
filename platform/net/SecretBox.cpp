/*
 * Encrypts short texts under a key kept in a file and turns them back again. Seal and Open mirror
 * each other around one layout: the prefix, then Base64 of nonce, authentication tag and cipher
 * text. Both get their key from Key, which reads the file anew on each call, so the object itself
 * holds only the path. Sealing may create the key file; opening may not, since a fresh key could
 * not match an older text.
 */
#include "platform/net/SecretBox.h"

#include "platform/base/UException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>

namespace ox::net {

namespace {

using namespace Qt::StringLiterals;

// Marks a text as sealed, so that Open can turn down clear text before it touches the key file.
const QString Prefix = u"sealed1:"_s;

void InitSodium()
{
    if (sodium_init() < 0)
        throw Exception(u"The cryptography library could not start."_s);
}

} // namespace

SecretBox::SecretBox(QString keyFile)
    : FKeyFile(std::move(keyFile))
{ }

QByteArray SecretBox::Key(bool create) const
{
    QFile file(FKeyFile);
    if (file.open(QIODevice::ReadOnly)) {
        // Asking for one byte more than a key exposes a file that is too long: 33 bytes come back
        // instead of 32 and the size test fails.
        const QByteArray key = file.read(crypto_secretbox_KEYBYTES + 1);
        if (key.size() == int(crypto_secretbox_KEYBYTES))
            return key;
        file.close();
        if (!create)
            return {};
    } else if (!create) {
        return {};
    }
    QDir().mkpath(QFileInfo(FKeyFile).absolutePath());
    QByteArray key(int(crypto_secretbox_KEYBYTES), '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    // The new content replaces the old file only at commit, so a failed write leaves no half key.
    // The owner-only mode is set before the key bytes are written.
    QSaveFile out(FKeyFile);
    if (!out.open(QIODevice::WriteOnly)
        || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || out.write(key) != key.size() || !out.commit())
        throw EFileError(u"Cannot write the key file \"%1\"."_s.arg(FKeyFile));
    return key;
}

QString SecretBox::Seal(const QString& secret) const
{
    InitSodium();
    const QByteArray key = Key(true);
    const QByteArray plain = secret.toUtf8();
    // Room for 24 nonce bytes, 16 tag bytes and the text: a secret of 3 bytes gives 43 bytes,
    // hence 60 Base64 characters after the prefix.
    QByteArray sealed(
        int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    // A nonce must not repeat under one key, so each call draws a new one; the same secret
    // therefore seals to a different text each time. It is not secret and travels in front.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
        reinterpret_cast<const unsigned char*>(plain.constData()),
        static_cast<unsigned long long>(plain.size()), nonce,
        reinterpret_cast<const unsigned char*>(key.constData()));
    return Prefix + QString::fromLatin1(sealed.toBase64());
}

std::optional<QString> SecretBox::Open(const QString& sealed) const
{
    if (sealed.isEmpty())
        return QString();
    if (!sealed.startsWith(Prefix))
        return std::nullopt;
    InitSodium();
    const QByteArray key = Key(false);
    if (key.isEmpty())
        return std::nullopt;
    const QByteArray data = QByteArray::fromBase64(sealed.mid(Prefix.size()).toLatin1());
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (data.size() < overhead)
        return std::nullopt;
    QByteArray plain(data.size() - overhead, '\0');
    const auto* nonce = reinterpret_cast<const unsigned char*>(data.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
            nonce + crypto_secretbox_NONCEBYTES,
            static_cast<unsigned long long>(data.size() - crypto_secretbox_NONCEBYTES), nonce,
            reinterpret_cast<const unsigned char*>(key.constData()))
        != 0)
        return std::nullopt;
    return QString::fromUtf8(plain);
}

} // namespace ox::net
