/*
 * Finds and writes files that a site may have in place of the shipped ones. findSiteFile() looks
 * in the working folder before the shipped one. writeSiteFile() goes through it first, so that a
 * bad name is refused before a folder or file is made.
 */
#include "core/session/site_files.h"

#include "platform/files/output_file.h"

namespace qnvex {

QDir shippedFolder(const QString& folder) {
    const QDir program(QCoreApplication::applicationDirPath());
    // In a checkout the programs are in build/bin.
    return QDir::cleanPath(program.filePath(program.exists(folder) ? folder : "../../" + folder));
}

std::optional<QString> findSiteFile(const QDir& workingFolder, const QString& folder, const QString& fileName) {
    // Matches a leading dot, either slash, a colon and a null character; `a.b` passes.
    static const QRegularExpression leadsElsewhere(R"(^\.|[/\\:\x00])");
    if (fileName.contains(leadsElsewhere))
        throw Error("檔名不可包含路徑: " + fileName);
    for (const QDir& place : {QDir(workingFolder.filePath(folder)), shippedFolder(folder)}) {
        // Names are typed in any case; the shipped files are in lower case.
        for (const QString& name : {fileName, fileName.toLower()}) {
            if (QFileInfo(place, name).isFile())
                return place.filePath(name);
        }
    }
    return std::nullopt;
}

void writeSiteFile(const QDir& workingFolder, const QString& folder, const QString& fileName, const QString& text) {
    // Keeps the spelling of the file found, even a shipped one, so that the written file takes its
    // place in later searches; a new name goes into lower case.
    const QString name =
        QFileInfo(findSiteFile(workingFolder, folder, fileName).value_or(fileName.toLower())).fileName();
    workingFolder.mkpath(folder);
    OutputFile file(workingFolder.filePath(folder + "/" + name));
    file.write(text.toUtf8());
    file.commit();
}

} // namespace qnvex
