#pragma once

// Paths that a clerk types or that another installation's files bear.

#include <QString>

namespace qnvex::files {

/// A file in a folder, whether or not the folder's text ends in a separator.
QString joined(const QString& folder, const QString& name);

/// The file at `path`, or else the one in its folder whose name differs only in the case of its letters, as the files
/// of a system that ignores case come over; `path` itself when there is neither.
QString inAnyCase(const QString& path);

} // namespace qnvex::files
