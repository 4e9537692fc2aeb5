/*
 * Builds paths from names that people or settings supply, and finds files whose names differ only
 * in case.
 */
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
    // Where nothing matches, the path comes back as given, so the caller's own error names what
    // was asked for.
    for (const QString& entry : folder.entryList(QDir::Files))
        if (entry.compare(file.fileName(), Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    return path;
}

QString inside(const QString& root, const QString& relative) {
    // Either separator, as the settings are shared by workstations of either system.
    const QString typed = QString(relative.trimmed()).replace(u'\\', u'/');
    const auto refused = [&] {
        return Error("路徑須在資料夾 " + QDir::toNativeSeparators(root) + " 之內: " + relative);
    };
    // The colon test refuses drive paths such as "C:x" on either system.
    if (QDir::isAbsolutePath(typed) || typed.startsWith(u'/') || (typed.size() > 1 && typed[1] == u':'))
        throw refused();
    QString path = QDir(root).absolutePath();
    // Empty parts vanish, so "a//b" is "a/b" and an empty path is the root itself.
    for (const QString& part : typed.split(u'/', Qt::SkipEmptyParts)) {
        if (part == ".")
            continue;
        if (part == "..")
            throw refused();
        path += u'/' + part;
        // Each step is tested as it is added, since a link halfway could lead outside. Names that
        // do not exist yet pass.
        if (const QFileInfo entry(path); entry.isSymLink() || entry.isJunction())
            throw refused();
    }
    return path;
}

} // namespace qnvex::files
