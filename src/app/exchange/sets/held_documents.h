#pragma once

// What an import brings of documents that something here holds (`trade/holds/holds.h`). A document that a set or a
// file replaces, or adds lines to, is changed as an edit would change it: held, it must still fit its holders, and it
// keeps what they wrote into it. Any import that would break a hold is refused whole, inside its own transaction.

#include "platform/dbf/table_set.h"
#include "trade/document/document.h"
#include "trade/document/kind.h"

namespace qnvex::app::exchange {

/// A document as the import would store it, beside what it is now.
struct Arrival {
    trade::Document document;
    /// None for a document new to the store.
    std::optional<trade::Document> stored = {};
    /// What holds the stored version, as a refusal opens.
    std::optional<QString> heldBy = {};
};

/// The kind of document whose headers are rows of the table; none for a table of other rows, as the goods.
const trade::DocumentKind* documentKind(const TableDef& headers);

/// The stored version of the number, if any, and what holds it. Read before anything of the import is written.
Arrival arrivalOf(Store& store, const trade::DocumentKind& kind, const QString& number);

/// The documents of a set's rows, each number once, as the import would store them: a number with a header in the set
/// is the set's version whole; one with lines alone is the stored version with those lines added. `complete` makes a
/// row of the set into a row of its table.
std::vector<Arrival> arrivalsOf(Store& store, const trade::DocumentKind& kind, const dbf::TableSet& set,
                                const dbf::SetRows& rows,
                                const std::function<Row(const TableDef&, const Row&)>& complete);

/// Refuses the import, naming the document ("銷貨單 S00001 無法匯入:"), where a save would refuse a document of it
/// inside its transaction (`trade::refuseUnstorable`: a warehouse blank or not on file, a misfit with what holds its
/// stored version, a held document not on file, a renamed partner or goods item, an invoice number that something else
/// holds), where it would change what the holders of its stored version wrote into it (the columns that other
/// documents own, as what was paid of a slip, its invoice number or what was shipped of an order's line) or drop a
/// line into which they wrote, which a save keeps and a set brings anew, or where two slips of the set carry one
/// invoice number.
void refuseUnfit(Session& session, const trade::DocumentKind& kind, const std::vector<Arrival>& arrivals);

/// Refuses a set whose rows would break a hold. Nothing for a set of rows that nothing holds.
void refuseUnfitSet(Session& session, const dbf::TableSet& set, const dbf::SetRows& rows,
                    const std::function<Row(const TableDef&, const Row&)>& complete);

/// Inside the import's transaction, once the set's rows are written: what other records take of each document that
/// they wrote, as a save would (`trade::takeWritten`), refused as `refuseUnfit` refuses, naming the document.
void takeWrittenSet(Session& session, const dbf::TableSet& set, const dbf::SetRows& rows);

} // namespace qnvex::app::exchange
