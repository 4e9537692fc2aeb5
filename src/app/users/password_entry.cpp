/*
 * Builds the password box and works out what is stored for it.
 */
#include "app/users/password_entry.h"

namespace qnvex::app {

Field passwordField(const QString& caption) {
    return field(passwordEntry, caption).secret().tip("空白表示密碼不變");
}

QString storedPassword(const QString& typed, const QString& stored) {
    const QString kept = typed.isEmpty() ? stored : typed;
    // Hashing a digest a second time would spoil it.
    return isPasswordDigest(kept) ? kept : passwordDigest(kept);
}

} // namespace qnvex::app
