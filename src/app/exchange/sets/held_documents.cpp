/*
 * Checks the documents that an import brings as if they were being saved, and lets their kind act
 * on them once they are written. The rows of a set are first put together into whole documents,
 * each beside its stored version and whoever holds that. Those are then tested against the save's
 * own refusals, the holders' columns and each other. `importSet` has `refuseUnfitSet` run on the
 * prepared rows and `takeWrittenSet` on the written ones, and a refusal from either names the
 * document at fault.
 */
#include "app/exchange/sets/held_documents.h"

#include "app/refusals.h"
#include "core/session/refusal.h"
#include "schema/tables/outp.h"
#include "trade/document/columns.h"
#include "trade/holds/holds.h"
#include "trade/invoices/invoices.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

namespace qnvex::app::exchange {
namespace {

/// The kinds of document that a set or a file brings.
const std::vector<trade::DocumentKind>& brought() {
    // Static because `documentKind` hands out pointers into this vector, which callers such as the
    // stamp of an import hold on to.
    static const std::vector<trade::DocumentKind> kinds{
        trade::kinds::salesSlip(),      trade::kinds::salesReturn(),   trade::kinds::receiving(),
        trade::kinds::purchaseReturn(), trade::kinds::customerOrder(), trade::kinds::purchaseOrder(),
    };
    return kinds;
}

/// The columns that the save works out again from the total, and that a replacement brings as its own total makes them.
bool restated(const trade::DocumentKind& kind, const ColumnDef& column) {
    // Without this exemption, a held document whose total changed would be refused for a balance
    // that merely follows the total. A kind that keeps no balance gets no exemption, even for
    // columns of these names.
    return kind.keepsBalance && (column.name == outp::unpay.name || column.name == outp::clsmark.name);
}

// Owned columns come before shared ones, so a refusal names an owned column first when both kinds
// have changed.
std::vector<ColumnDef> columnsOf(const trade::ForeignColumns& foreign) {
    std::vector<ColumnDef> columns = foreign.owned;
    columns.insert(columns.end(), foreign.shared.begin(), foreign.shared.end());
    return columns;
}

/// The first of the columns in which the rows differ.
std::optional<ColumnDef> firstChanged(const std::vector<ColumnDef>& columns, const Row& after, const Row& before) {
    for (const ColumnDef& column : columns)
        if (after.value(column.name) != before.value(column.name))
            return column;
    return std::nullopt;
}

bool isBlank(const std::vector<ColumnDef>& columns, const Row& row) {
    // Also true for an empty list of columns.
    return std::ranges::all_of(columns, [&](const ColumnDef& column) { return row.value(column.name).isBlank(); });
}

/// The line of `after` that stands for a stored line: by the table's identity, else by line id.
const Row* counterpart(const trade::LineTable& table, const std::vector<Row>& after, const Row& stored) {
    // With several identity columns a line has to agree in all of them, and the first that does is
    // taken.
    std::vector<ColumnDef> identity = table.identity;
    if (identity.empty())
        identity = {trade::common::pkno};
    const auto found = std::ranges::find_if(after, [&](const Row& line) {
        return std::ranges::all_of(
            identity, [&](const ColumnDef& column) { return line.value(column.name) == stored.value(column.name); });
    });
    return found == after.end() ? nullptr : &*found;
}

/// Why the document no longer carries what the holders of the stored version wrote into it, or an empty text.
QString changedByOthers(const trade::DocumentKind& kind, const trade::Document& after, const trade::Document& stored) {
    // The header is compared before the lines, and only the first difference is told.
    std::vector<ColumnDef> header = columnsOf(kind.foreign);
    std::erase_if(header, [&](const ColumnDef& column) { return restated(kind, column); });
    if (const auto changed = firstChanged(header, after.header, stored.header))
        return QString(refusals::columnUnchangeable).arg(changed->name.toString());
    for (const auto& [table, rows] : kind.lineTables()) {
        const std::vector<ColumnDef> foreign = columnsOf(table.foreign);
        if (foreign.empty())
            continue;
        // The walk goes over the stored lines, so lines that the set adds are not questioned here.
        for (const Row& line : stored.*rows) {
            // Nobody has written into this line, so it may change or disappear.
            if (isBlank(foreign, line))
                continue;
            const Row* kept = counterpart(table, after.*rows, line);
            if (!kept)
                return QString("明細 %1 不可刪除")
                    .arg(line.value(line.has(trade::common::line_no.name) ? trade::common::line_no.name
                                                                          : trade::common::pkno.name)
                             .toText());
            if (const auto changed = firstChanged(foreign, *kept, line))
                return QString(refusals::columnUnchangeable).arg(changed->name.toString());
        }
    }
    return {};
}

/// Two slips of one set never carry one invoice number; whether the store holds it, the save's refusals ask.
void refuseInvoiceTwice(const trade::DocumentKind& kind, const std::vector<Arrival>& arrivals, const Arrival& arrival) {
    // Only sales slips are compared; the other kinds pass without a look at their invoice numbers.
    if (kind.table != &outp::table)
        return;
    const QString invoice = arrival.document.header[outp::recpno].trimmed();
    if (invoice.isEmpty())
        return;
    // The arrival itself is left out by its address, so it must be an element of `arrivals`: a
    // copy would clash with itself. Both numbers are trimmed, and blank ones never clash.
    for (const Arrival& other : arrivals)
        if (&other != &arrival && other.document.header[outp::recpno].trimmed() == invoice)
            throw trade::invoices::numberTaken(invoice,
                                               {trade::invoices::Holder::slip, other.document.header[outp::tradeno]});
}

} // namespace

// Finds the kind by its header table or by one of its line tables, comparing addresses rather than
// names. Null means that the table belongs to none of the kinds listed above, as with masters.
const trade::DocumentKind* documentKind(const TableDef& table) {
    for (const trade::DocumentKind& kind : brought()) {
        if (kind.table == &table)
            return &kind;
        for (const auto& [lines, part] : kind.lineTables())
            if (lines.table == &table)
                return &kind;
    }
    return nullptr;
}

// Starts with a blank header and no lines for the caller to fill. Holders are asked for only when
// a stored version exists.
Arrival arrivalOf(Store& store, const trade::DocumentKind& kind, const QString& number) {
    Arrival arrival{.document = {Row(*kind.table)}, .stored = trade::load(store, kind, number)};
    if (arrival.stored)
        arrival.heldBy = trade::heldBy(store, *kind.table, arrival.stored->header);
    return arrival;
}

// Headers open the documents and lines are then added by number. With headers A, B, A and lines
// for A and C, the second A is skipped, A and B take places 0 and 1, and C takes place 2 only if
// it is stored; otherwise its lines are passed over.
std::vector<Arrival> arrivalsOf(Store& store, const trade::DocumentKind& kind, const dbf::TableSet& set,
                                const dbf::SetRows& rows,
                                const std::function<Row(const TableDef&, const Row&)>& complete) {
    std::vector<Arrival> arrivals;
    std::map<QString, size_t> numbered;
    // The key is looked up in each file's own shape, as its position may differ from file to file;
    // every file must have it.
    const auto keyOf = [&](const WorkTable& file, const Row& row) {
        return row.at(file.shape()->find(rows.key)).toText();
    };
    const auto rowOf = [&](const TableDef& table, const Row& row) {
        return Row(table).copyFrom(complete ? complete(table, row) : row);
    };
    const auto carried = [&](const TableDef& table) {
        return std::ranges::any_of(set.files, [&](const dbf::SetFile& file) { return file.table == &table; });
    };
    // Headers have to be completed before lines: the callback from `importSet` remembers what the
    // stamp gave each header and fills the lines from that.
    for (const Row& row : rows.files.front()) {
        const QString number = keyOf(rows.files.front(), row);
        if (numbered.contains(number))
            continue;
        // The place is noted before the arrival is added, when the size is still the new one's
        // index. Indexes are kept rather than pointers because the vector moves its elements as it
        // grows.
        numbered.emplace(number, arrivals.size());
        Arrival& arrival = arrivals.emplace_back(arrivalOf(store, kind, number));
        arrival.document.header = rowOf(*kind.table, row);
        // A table that the set does not carry keeps its stored rows.
        if (arrival.stored)
            for (const auto& [table, part] : kind.lineTables())
                if (!carried(*table.table))
                    arrival.document.*part = (*arrival.stored).*part;
    }
    const std::vector<trade::DocumentKind::Part> parts = kind.lineTables();
    for (size_t i = 1; i < rows.files.size(); ++i) {
        const TableDef& table = *set.files[i].table;
        const auto part = std::ranges::find_if(
            parts, [&](const trade::DocumentKind::Part& one) { return one.table.table == &table; });
        // A table that is no part of this kind's documents adds nothing to them.
        if (part == parts.end())
            continue;
        for (const Row& row : rows.files[i]) {
            const QString number = keyOf(rows.files[i], row);
            auto at = numbered.find(number);
            if (at == numbered.end()) {
                // Lines alone go onto the stored document, if there is one.
                Arrival arrival = arrivalOf(store, kind, number);
                if (!arrival.stored)
                    continue;
                // Starting from the stored version means that the whole is checked: 3 stored lines
                // and 2 brought ones are judged as a document of 5.
                arrival.document = *arrival.stored;
                at = numbered.emplace(number, arrivals.size()).first;
                arrivals.push_back(std::move(arrival));
            }
            (arrivals[at->second].document.*part->rows).push_back(rowOf(table, row));
        }
    }
    return arrivals;
}

namespace {

/// A refusal of the import, naming the document that it brought.
Refusal unfitArrival(const trade::DocumentKind& kind, const QString& number, const Refusal& refusal) {
    // Kind and caption are carried over, so the box looks as it would for the same refusal in a
    // save.
    return Refusal(kind.documentName + " " + number + " 無法匯入:" + refusal.message(), refusal.kind, refusal.caption);
}

} // namespace

// Stops at the first unfit document, and within one at the first reason: the save's refusals, then
// the holders, then an invoice number used twice. Each is thrown inside the `try`, so that the
// handler can add the document's number.
void refuseUnfit(Session& session, const trade::DocumentKind& kind, const std::vector<Arrival>& arrivals) {
    for (const Arrival& arrival : arrivals) {
        try {
            const trade::Document* stored = arrival.stored ? &*arrival.stored : nullptr;
            trade::refuseUnstorable(session, kind, arrival.document, stored, arrival.document);
            // A save keeps what the holders wrote; a set brings its own version of it.
            if (stored && arrival.heldBy)
                if (const QString why = changedByOthers(kind, arrival.document, *stored); !why.isEmpty())
                    throw Refusal(*arrival.heldBy + "," + why, BoxKind::stop);
            refuseInvoiceTwice(kind, arrivals, arrival);
        } catch (const Refusal& refusal) {
            throw unfitArrival(kind, arrival.document.header[kind.number], refusal);
        }
    }
}

void takeWrittenSet(Session& session, const dbf::TableSet& set, const dbf::SetRows& rows) {
    const trade::DocumentKind* kind = documentKind(*set.files.front().table);
    if (!kind || !kind->afterWriting)
        return;
    // Numbers are gathered from every file, since lines may come without their header. Each is
    // kept once, in order of first appearance: headers A, B and lines B, C give A, B, C.
    std::vector<QString> numbers;
    for (const WorkTable& file : rows.files)
        for (const Row& row : file)
            if (const QString number = row.at(file.shape()->find(rows.key)).toText();
                !number.isEmpty() && std::ranges::find(numbers, number) == numbers.end())
                numbers.push_back(number);
    // The document is loaded again rather than built from the rows, so the kind sees it as the
    // store now has it, including lines that the set did not bring. A number without a stored
    // document is passed over.
    for (const QString& number : numbers)
        if (const auto written = trade::load(session.store, *kind, number)) {
            try {
                trade::takeWritten(session, *kind, *written);
            } catch (const Refusal& refusal) {
                throw unfitArrival(*kind, number, refusal);
            }
        }
}

void refuseUnfitSet(Session& session, const dbf::TableSet& set, const dbf::SetRows& rows,
                    const std::function<Row(const TableDef&, const Row&)>& complete) {
    Store& store = session.store;
    const trade::DocumentKind* kind = documentKind(*set.files.front().table);
    if (!kind) {
        // Without a kind there is nothing to check documents by. Masters pass, but a table on
        // which holds are defined stops the import, as its holders could not be respected.
        for (const dbf::SetFile& file : set.files)
            if (!trade::holdsOn(*file.table).empty())
                throw Error("匯入的 " + file.table->name.toString() + " 沒有單據的定義");
        return;
    }
    refuseUnfit(session, *kind, arrivalsOf(store, *kind, set, rows, complete));
}

} // namespace qnvex::app::exchange
