#pragma once

// The password of a user's record: typed into a box of its own that every record shows empty, and stored only as a
// digest.

#include "core/users/password.h"
#include "framework/controls/field.h"

namespace qnvex::app {

inline constexpr auto passwordEntry = textColumn("password", passwordWidth);

/// The box, whose dots show nothing of what is stored.
Field passwordField(const QString& caption);

/// What a save stores: the digest of what was typed, or without it the stored password, as a digest where it was kept
/// as typed.
QString storedPassword(const QString& typed, const QString& stored);

} // namespace qnvex::app
