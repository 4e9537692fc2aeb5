#pragma once

#include "platform/store/store.h"
#include "schema/catalogue.h"

#include <QDir>

#include <map>

namespace qnvex {

/// Is told each step before it is taken: "Creating table SALES...". It must not wait for a person.
using CreationStatus = std::function<void(const QString& step)>;

/// The databases that another system keeps, each with that system's data folder.
using DatabaseLinks = std::map<QString, QString>;

/// Creates the tables of a database, all or none. A table that exists already is an error.
void createDatabase(Store& store, const Database& database, const CreationStatus& status = {});
/// Likewise for every database: `qn`, `vj`, `kw` and `tax`, then the optional ones.
void createDatabases(Store& store, const CreationStatus& status = {});

/// The file that holds the store of a data folder.
QString storePath(const QDir& dataFolder);

/// Opens the store of a data folder and links the given databases. Where there is no store yet, the folder gets one
/// with every database; a store that is there is left as it is.
Store openDataFolder(const QDir& dataFolder, const DatabaseLinks& links = {}, const CreationStatus& status = {});

/// From now on the tables of `database` are those in the other folder's store. Fails as `missing` when they are not
/// there; the local tables never stand in for them.
void linkDatabase(Store& store, const Name& database, const QDir& dataFolder);

} // namespace qnvex
