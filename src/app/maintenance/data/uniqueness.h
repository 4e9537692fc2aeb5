#pragma once

// Makes the keys of the document tables unique, as the tables of today's structure demand.

#include "app/maintenance/data/source_folder.h"
#include "core/session/session.h"

namespace qnvex::app {

/// The rows that maintenance has taken out, so that a person can put back what was wanted.
class DroppedRows {
public:
    void add(const TableDef& table, const QString& reason, const Row& row);
    /// A value that could not be read and was taken as blank. Its row stays.
    void addBlanked(const TableDef& table, qint64 record, const ColumnDef& field, const QString& held);
    /// From now on a value of the source's DBF files that its field cannot hold reads as its blank and is listed here,
    /// so that one bad value does not keep the rest of an old firm's data out.
    void listBlanksOf(SourceFolder& source);
    /// Of the rows.
    qint64 count(const TableDef& table) const;
    /// Lists them in a file of that folder, and returns the words that say so. Nothing when there are none.
    QString report(const QDir& folder) const;

private:
    using Entry = std::array<QString, 3>; // table, reason, content
    std::vector<Entry> rows_;
    std::vector<Entry> values_;
};

struct Passes {
    bool headers = false;
    bool lines = false;

    /// Those that the chosen passes read or change.
    std::vector<const TableDef*> tables() const;
    /// In one transaction. A table that the store lacks is passed over.
    void run(Store& store, Prompter& prompter, DroppedRows& dropped) const;
};

/// Makes and fills the table in `store`, without the keys that its rows may still break, passing each row through
/// `prepare` when there is one. Returns how many there are.
qint64 stage(Store& store, const TableDef& table, SourceFolder& source,
             const std::function<Row(const Row&)>& prepare = {});

/// Runs the passes on the store or the DBF files of a folder, after copying them into `bak`; a run that fails before
/// it changes them removes that copy. Returns what to tell of dropped rows and blanked values. The caller has sole use
/// of the firm's own data.
QString checkUniqueness(Session& session, const QDir& folder, const Passes& passes);

} // namespace qnvex::app
