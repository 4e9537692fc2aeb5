/*
 * Keeps a mail password between runs, sealed with libsodium's secret-key encryption. The sealed
 * bytes lie in a file for each account under the user's configuration folder, while the key lies
 * in the settings, so reading needs both. `write` creates the key when there is none, and `read`
 * answers with nothing whenever either half is missing or they do not belong together.
 */
#include "core/mail/kept_password.h"

#include "core/settings/server.h"
#include "platform/files/output_file.h"

#include <QCryptographicHash>
#include <QStandardPaths>

#include <sodium.h>

namespace qnvex {
namespace {

constexpr qsizetype nonceSize = crypto_secretbox_NONCEBYTES;
// The file holds the nonce, then the authentication code and the encrypted text, so a password of
// 8 bytes takes 8 + `overhead`.
constexpr qsizetype overhead = nonceSize + crypto_secretbox_MACBYTES;

unsigned char* bytes(QByteArray& array) {
    return reinterpret_cast<unsigned char*>(array.data());
}

QByteArray randomBytes(qsizetype size) {
    QByteArray random(size, '\0');
    randombytes_buf(random.data(), size);
    return random;
}

} // namespace

KeptPassword::KeptPassword(Settings& settings, const QString& account)
    : settings_(settings),
      path_(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/qnvex/mail-" +
            QCryptographicHash::hash(account.toUtf8(), QCryptographicHash::Sha256).toHex().left(16)) {
    if (sodium_init() < 0)
        throw Error("無法啟動加密程式庫");
}

// A key of the wrong length counts as none, since libsodium reads a fixed number of bytes whatever
// the array holds.
QByteArray KeptPassword::key() const {
    const QByteArray key = QByteArray::fromHex(settings_[setting::mailPasswordKey].toLatin1());
    return key.size() == crypto_secretbox_KEYBYTES ? key : QByteArray();
}

std::optional<QString> KeptPassword::read() const {
    QFile file(path_);
    QByteArray sealed = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QByteArray secret = key();
    // Also keeps the sizes below from becoming negative.
    if (sealed.size() < overhead || secret.isEmpty())
        return std::nullopt;
    QByteArray clear(sealed.size() - overhead, '\0');
    // Fails when the key is another one or the file was altered.
    if (crypto_secretbox_open_easy(bytes(clear), bytes(sealed) + nonceSize, sealed.size() - nonceSize, bytes(sealed),
                                   bytes(secret)) != 0)
        return std::nullopt;
    return QString::fromUtf8(clear);
}

void KeptPassword::write(const QString& password) try {
    // An existing key is kept, because files sealed with it could not be opened with a new one. A
    // new key is saved before the file that depends on it.
    if (key().isEmpty()) {
        settings_.set(setting::mailPasswordKey, QString(randomBytes(crypto_secretbox_KEYBYTES).toHex()));
        settings_.save();
    }
    QByteArray clear = password.toUtf8();
    QByteArray secret = key();
    QByteArray sealed = randomBytes(overhead + clear.size()); // its beginning stays, as the nonce
    crypto_secretbox_easy(bytes(sealed) + nonceSize, bytes(clear), clear.size(), bytes(sealed), bytes(secret));
    QDir().mkpath(QFileInfo(path_).path());
    OutputFile file(path_);
    file.write(sealed);
    file.commit();
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
} catch (const Error& failure) {
    // An Error ends here in the log, so the caller is not told that the password was not kept.
    qWarning("mail password: %s", failure.what());
}

// Removes only this account's file; the key stays in the settings.
void KeptPassword::forget() {
    QFile::remove(path_);
}

} // namespace qnvex
