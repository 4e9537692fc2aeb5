/*
 * Keeps the folder of the last transfer in the session, where rememberFolder puts it and
 * startingFolder reads it.
 */
#include "app/exchange/transfer_folder.h"

#include <QFileInfo>

namespace qnvex::app {
namespace {

QString withSeparator(const QString& folder) {
    return QDir::toNativeSeparators(QDir::cleanPath(folder) + '/');
}

} // namespace

QString startingFolder(const Session& session) {
    return withSeparator(session.lastTransferFolder.isEmpty() ? session.folder.absolutePath()
                                                              : session.lastTransferFolder);
}

void rememberFolder(Session& session, const QString& typed) {
    const QString path = session.pathOf(typed.trimmed());
    const QFileInfo file(path);
    // A typed folder is kept itself; any other path, one that does not exist included, counts as a
    // file and gives its parent.
    session.lastTransferFolder = file.isDir() ? file.absoluteFilePath() : file.absolutePath();
}

} // namespace qnvex::app
