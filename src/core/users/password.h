#pragma once

#include <QString>

namespace qnvex {

/// The longest password that counts, in Big5 bytes. Blanks around it do not count either.
inline constexpr int passwordWidth = 20;

/// A salted one-way digest, another each time, of at most 128 characters.
QString passwordDigest(const QString& password);
/// Older data holds passwords as they were typed.
bool isPasswordDigest(const QString& stored);
/// Against a digest or a plain password.
bool passwordMatches(const QString& stored, const QString& typed);

} // namespace qnvex
