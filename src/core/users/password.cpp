/*
 * Hashes and checks passwords with libsodium. Stored and typed passwords both pass through
 * significant(), so a change there can make existing digests fail.
 */
#include "core/users/password.h"

#include "platform/values/big5.h"
#include "platform/values/error.h"

#include <sodium.h>

namespace qnvex {
namespace {

QByteArray significant(const QString& password) {
    // The cut may leave a blank at the end, hence the second trim.
    return big5::left(password.trimmed(), passwordWidth).trimmed().toUtf8();
}

void startSodium() {
    if (sodium_init() < 0)
        throw Error("無法處理密碼");
}

} // namespace

QString passwordDigest(const QString& password) {
    startSodium();
    const QByteArray bytes = significant(password);
    char digest[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(digest, bytes.constData(), bytes.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Error("記憶體不足,無法處理密碼");
    return QString::fromLatin1(digest, qstrlen(digest));
}

bool isPasswordDigest(const QString& stored) {
    // Length alone decides, so a plain password must not be stored with more than 20 characters.
    return stored.size() > passwordWidth;
}

bool passwordMatches(const QString& stored, const QString& typed) {
    const QByteArray bytes = significant(typed);
    if (!isPasswordDigest(stored))
        return significant(stored) == bytes;
    startSodium();
    // Salt and limits are read from the stored digest, so other limits in passwordDigest leave old
    // digests valid.
    return crypto_pwhash_str_verify(stored.toLatin1().constData(), bytes.constData(), bytes.size()) == 0;
}

} // namespace qnvex
