#include "app/exchange/sets/exchange_set.h"

#include "app/exchange/sets/held_documents.h"
#include "app/exchange/sets/repricing.h"
#include "app/maintenance/data/older_rows.h"
#include "app/refusals.h"
#include "core/session/refusal.h"
#include "platform/files/paths.h"
#include "schema/tables/outp.h"

#include <map>

namespace qnvex::app::exchange {

QString ExchangeSet::prefix(const QString& folder, const Date& day) const {
    return files::joined(folder, letter + (day.isEmpty() ? QString() : day.toQDate().toString(dateFormat)));
}

QString ExchangeSet::namesTaken() const {
    QStringList suffixes;
    for (const dbf::SetFile& file : files.files)
        suffixes += file.suffix;
    return "檔名結尾為 " + listOfNames(suffixes);
}

QString listOfNames(const QStringList& suffixes) {
    if (suffixes.size() < 2)
        return suffixes.join(QString());
    return suffixes.mid(0, suffixes.size() - 1).join("、") + " 或 " + suffixes.back();
}

QStringList exportSet(Session& session, const ExchangeSet& set, const QString& folder, const Date& day,
                      std::span<const Condition> where) {
    const QString prefix = set.prefix(session.pathOf(folder.trimmed()), day);
    dbf::writeSet(session.store, set.files, prefix, where);
    QStringList written;
    for (const dbf::SetFile& file : set.files.files)
        written << prefix + file.suffix;
    return written;
}

namespace {

/// The columns that each file keeps of stored rows, blank in every row that it brings.
void blankKept(const dbf::TableSet& set, dbf::SetRows& rows) {
    for (size_t at = 0; at < set.files.size() && at < rows.files.size(); ++at) {
        WorkTable& file = rows.files[at];
        for (const Name& kept : set.files[at].keeps) {
            const int column = file.shape()->find(kept);
            if (column < 0)
                continue;
            const Value blank = file.shape()->blanks().at(column);
            for (Row& row : file)
                row.setValue(kept, blank);
        }
    }
}

/// The set's documents as their kind's save stamps them where the set left them blank (`DocumentKind::stamp`): each
/// header, and each of its lines, where blank, what it copies of the header's columns that the stamp gave. What the
/// set brings stays as it came.
class SetStamp {
public:
    SetStamp(Session& session, const dbf::TableSet& set) : session_(session), key_(set.key) {
        kind_ = documentKind(*set.files.front().table);
        if (kind_ && !kind_->stamp)
            kind_ = nullptr;
    }

    Row operator()(const TableDef& table, Row row) {
        if (!kind_)
            return row;
        const QString number = row.value(key_).toText();
        if (&table == kind_->table) {
            const Row brought = Row(table).copyFrom(row);
            trade::Document document{brought};
            kind_->stamp(session_, document);
            // A slip's due dates are the customer's terms when it was made; a set carries them as they were.
            if (&table == &outp::table)
                document.header.copyFrom(brought, {outp::paymdate, outp::pcashdate});
            // So is its currency: one left blank is the home currency of the firm that made it, not this firm's.
            document.header.copyFrom(brought, {outp::curtype, outp::exrate});
            std::map<QString, Value>& given = given_[number];
            given.clear();
            for (const ColumnDef& column : table.columns)
                if (const Value& value = document.header.value(column.name); value != brought.value(column.name))
                    given.emplace(column.name.toString(), value);
            return document.header;
        }
        const auto header = given_.find(number);
        if (header == given_.end() || header->second.empty())
            return row;
        Row line = Row(table).copyFrom(row);
        for (const auto& [lines, part] : kind_->lineTables())
            if (lines.table == &table)
                for (const trade::CopiedColumn& copied : lines.copied)
                    if (const auto value = header->second.find(copied.from.name.toString());
                        value != header->second.end() && line.value(copied.to.name).isBlank())
                        line.setValue(copied.to.name, value->second);
        return line;
    }

private:
    Session& session_;
    Name key_;
    const trade::DocumentKind* kind_ = nullptr;
    /// By number, what the stamp gave each header.
    std::map<QString, std::map<QString, Value>> given_;
};

} // namespace

bool importSet(Session& session, const ExchangeSet& set, const QString& typed, const SetChoices& choices) {
    const QString path = typed.trimmed();
    const auto named = set.files.named(path);
    if (!named)
        throw Refusal(QString(refusals::notOfThisRun).arg(set.notOfSet, set.namesTaken()));
    dbf::SetRows rows = dbf::readSet(set.files, session.pathOf(path.left(named->second)));
    // Asked of what will be stored, before the transaction; the import leaves out the kept documents again inside it.
    if (choices.stored == dbf::Stored::kept)
        dbf::leaveOutStored(session.store, set.files, rows);
    if (!goesOnWithout(session, set.names, rows.files))
        return false;
    if (set.keepsAreOwn)
        blankKept(set.files, rows);
    OlderRows older(session.settings);
    SetStamp stamp(session, set.files);
    dbf::SetImport how{
        .stored = choices.stored,
        .complete = [&](const TableDef& table, const Row& row) { return stamp(table, older.complete(table, row)); },
    };
    // Inside the import's transaction, on the rows as they will go in.
    how.prepare = [&](dbf::SetRows& kept) {
        if (choices.repricing)
            choices.repricing->reprice(session, kept);
        refuseUnfitSet(session, set.files, kept, how.complete);
    };
    how.written = [&](const dbf::SetRows& written) { takeWrittenSet(session, set.files, written); };
    dbf::importSet(session.store, set.files, std::move(rows), how);
    return true;
}

} // namespace qnvex::app::exchange
