#pragma once

#include "core/session/refusal.h"
#include "platform/store/store.h"

namespace qnvex::trade {

struct DocumentKind;
struct LineTable;

/// A draft, or one stored version.
struct Document {
    Row header;
    /// Every row of the line table, deduction lines included.
    std::vector<Row> lines = {};
    /// The rows of a second line table: accessories of a sale, products of a material issue, returns of a receipt.
    std::vector<Row> extraLines = {};
    /// A third line table: the cheques received or issued with a receipt or a payment, a distribution's customers.
    std::vector<Row> cheques = {};
    /// The version that the draft started from. It tells what was typed from what others have changed since.
    std::shared_ptr<const Document> opened = {};
    /// Serial numbers that the clerk chose for units that the lines leave open, as a part of a sale brought back.
    QStringList chosenSerials = {};

    /// An edited document keeps the id of its stored header.
    bool isNew() const { return header.id() == 0; }
};

/// An allowance or a subsidy among the lines of a sales slip. Its `tradeqty` is negative, and it moves no goods.
bool isDeduction(const Row& line);

/// The document that the clerk brought in is no longer as it was: another workstation deleted or changed it.
Refusal changedMeanwhile(const QString& caption, const QString& number);

/// The stored version, with its lines by line number, else in the order in which they were saved.
std::optional<Document> load(Store& store, const DocumentKind& kind, const QString& number);

} // namespace qnvex::trade
