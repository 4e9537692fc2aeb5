#include "platform/files/paths.h"

#include <QDir>
#include <QFileInfo>

namespace qnvex::files {

QString joined(const QString& folder, const QString& name) {
    return QDir(QDir::fromNativeSeparators(folder)).filePath(name);
}

QString inAnyCase(const QString& path) {
    const QFileInfo file(path);
    if (file.exists())
        return path;
    const QDir folder = file.dir();
    for (const QString& entry : folder.entryList(QDir::Files))
        if (entry.compare(file.fileName(), Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    return path;
}

} // namespace qnvex::files
