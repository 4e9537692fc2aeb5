#pragma once

// Paths that a clerk types or that another installation's files bear.

#include "platform/values/error.h"

#include <QString>

namespace qnvex::files {

/// A file in a folder, whether or not the folder's text ends in a separator.
QString joined(const QString& folder, const QString& name);

/// The file at `path`, or else the one in its folder whose name differs only in the case of its letters, as the files
/// of a system that ignores case come over; `path` itself when there is neither.
QString inAnyCase(const QString& path);

/// The path of `relative` inside the folder `root`, for a folder or file that the settings or another installation
/// name. Throws Error for an absolute path, one that climbs out with "..", or one that passes through a link, which
/// may lead anywhere; "." and doubled separators are left out.
QString inside(const QString& root, const QString& relative);

} // namespace qnvex::files
