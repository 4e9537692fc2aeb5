#pragma once

#include <QDir>

#include <optional>

namespace qnvex {

/// The folder of that name ("rpt", "prg") that came with the program.
QDir shippedFolder(const QString& folder);

/// The path of a file of `rpt/` or `prg/`: the site's own in the working folder, or else the shipped one.
/// Throws Error when `fileName` is more than a bare name, so that typed text cannot lead out of the folder.
std::optional<QString> findSiteFile(const QDir& workingFolder, const QString& folder, const QString& fileName);
/// Makes or replaces the site's own file of that name.
void writeSiteFile(const QDir& workingFolder, const QString& folder, const QString& fileName, const QString& text);

} // namespace qnvex
