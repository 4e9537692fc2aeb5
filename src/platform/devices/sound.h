#pragma once

#include <QString>

namespace qnvex {

/// Starts playing a wave file and returns at once. False when there is no such file or nothing to play it with.
bool playSound(const QString& path);

} // namespace qnvex
