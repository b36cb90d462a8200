#pragma once

// Secrets the program must keep between runs (access tokens of online services) are stored
// sealed, never in clear text: encrypted and authenticated (libsodium's secretbox) with a key
// of this user on this computer. The key is 32 random bytes in a file only its owner can read
// (mode 0600), made on first use. A database or settings row that is copied elsewhere, or read
// by another user, holds nothing usable.

#include <QString>

#include <optional>

namespace ox::net {

class SecretBox
{
public:
    // keyFile: where the key is kept; made with mode 0600 (and its folder) when missing.
    explicit SecretBox(QString keyFile);

    // "sealed1:" and the nonce and cipher text in Base64. Raises EFileError when the key file
    // cannot be made or read.
    [[nodiscard]] QString Seal(const QString& secret) const;
    // The secret, or nothing when the text is not sealed with this key (another user or
    // computer, a changed or damaged text, clear text). An empty text opens as empty.
    [[nodiscard]] std::optional<QString> Open(const QString& sealed) const;

    [[nodiscard]] const QString& KeyFile() const { return FKeyFile; }

private:
    [[nodiscard]] QByteArray Key(bool create) const;

    QString FKeyFile;
};

} // namespace ox::net
