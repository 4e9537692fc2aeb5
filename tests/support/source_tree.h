#pragma once

#include <QCoreApplication>
#include <QDir>

namespace qnvex {

/// A path in the checkout, for fixtures. Test programs run from <checkout>/<build folder>/bin.
inline QString sourcePath(const QString& relative) {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../../" + relative);
}

} // namespace qnvex
