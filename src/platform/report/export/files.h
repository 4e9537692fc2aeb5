#pragma once

#include <QImage>

namespace qnvex::report {

/// Replaces the file as a whole or not at all.
void saveFile(const QString& path, const QByteArray& bytes);

QByteArray encoded(const QImage& image, const char* format, int quality = -1);

} // namespace qnvex::report
