#pragma once

// The lines of one customer's detailed statement, the print options that change them, and the choice of its layout:
// the ordinary statement, or a matrix of sizes and colours.

#include "core/output/output.h"
#include "core/output/report.h"
#include "trade/settlement/statement.h"

namespace qnvex::accounts {

/// What the statement form asks of its lines.
struct LineOptions {
    OutputMode mode = OutputMode::preview;
    /// Each line is followed by the components of its goods' bill of materials.
    bool components = false;
    /// The layout typed in 檔名, in place of the one that the settings choose.
    QString ownLayout;
    /// A summary of weight and amount per category (1) or per goods-code prefix of n − 1 characters (n > 1); 0 none.
    int categorySummary = 0;
    /// A summary of amount per discount rate, written with n − 1 decimals; 0 none.
    int discountSummary = 0;
    /// When nothing is left, say so: the run is of this one customer.
    bool saysWhenEmpty = false;
};

/// What the lines take of their documents, for `StatementOf::reads`: the header that each line repeats and the
/// invoice.
std::set<QString> documentsReadByLines(const Session& session);

/// The sales lines and open-return lines of the statement's documents, with their documents' figures; a return line
/// carries `clsmark` "a" and its line amount in the currency's decimals.
WorkTable statementLineTable(Session& session, const trade::StatementOf& of, const trade::StatementRules& rules,
                             const trade::Statement& statement);

/// The customer's statement, ready for its layout, or nothing when it has no lines. The variables are the lines'
/// own; the form adds those of the customer.
std::optional<Report> lineStatement(Session& session, WorkTable lines, const LineOptions& options);

/// The same lines as a matrix of quantities by size, a row per document and item-and-colour; put out even when empty.
/// Sizes are kept as their codes alone, so each column is headed by its code.
Report sizeColourStatement(Session& session, const WorkTable& lines);

} // namespace qnvex::accounts
