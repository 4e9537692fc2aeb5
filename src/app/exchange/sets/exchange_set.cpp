#include "app/exchange/sets/exchange_set.h"

#include "app/exchange/sets/held_documents.h"
#include "app/exchange/sets/repricing.h"
#include "app/maintenance/data/older_rows.h"
#include "app/refusals.h"
#include "core/session/refusal.h"
#include "platform/files/paths.h"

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
    dbf::SetImport how{
        .stored = choices.stored,
        .complete = [&](const TableDef& table, const Row& row) { return older.complete(table, row); },
    };
    // Inside the import's transaction, on the rows as they will go in.
    how.prepare = [&](dbf::SetRows& kept) {
        if (choices.repricing)
            choices.repricing->reprice(session, kept);
        refuseUnfitSet(session, set.files, kept, how.complete);
    };
    dbf::importSet(session.store, set.files, std::move(rows), how);
    return true;
}

} // namespace qnvex::app::exchange
