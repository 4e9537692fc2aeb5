#pragma once

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace qnvex {

/// Makes or replaces a file, and any folder that it needs.
inline void putFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size()) << path.toStdString();
}

/// A file that cannot be read fails the test.
inline QByteArray contentOf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

} // namespace qnvex
