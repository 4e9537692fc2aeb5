#pragma once

// A partner's statement: what was left unpaid before its months, what the months' slips leave unpaid, the returns of
// those months not yet offset, and the months' totals. The statements differ only in the rules below, each form
// choosing its own; the amount due is always the balance brought forward, plus the months' unpaid, less their open
// returns.

#include "trade/settlement/ledger.h"

#include <memory>
#include <set>

namespace qnvex::trade {

/// One side's statements: its ledger, and the goods lines of its slips and returns.
struct StatementSide {
    const Ledger& ledger;
    const TableDef& slipLines;
    const TableDef& returnLines;
};

/// Sales slips and returns, with their lines `opitem` and `obitem`.
const StatementSide& customerStatements();
/// Receiving slips and purchase returns, with their lines `ipitem` and `ibitem`.
const StatementSide& supplierStatements();

/// How the months' totals count a document whose prices include the tax (`taxmark` 2).
enum class TaxIncluded {
    asStored,  // its stored amount and tax
    rounded,   // amount tamount / 1.05 rounded to whole units, the tax the rest
    truncated, // amount the whole part of tamount / 1.05, the tax the rest
};

/// Where the months' totals take a document from.
enum class TotalsFrom {
    /// Every document.
    documents,
    /// Documents with at least one line, at the rate of their first line; where data groups are kept to by lines,
    /// only those whose first line is of the user's groups.
    firstLines,
};

/// Whose data groups a statement keeps to.
enum class GroupsBy {
    none,      // every document counts
    documents, // the document's `dtgno`
    lines,     // the document's for the balances, its lines' for the lines listed and the months' totals
};

/// What differs between the statement forms.
struct StatementRules {
    /// The months' slips that nothing is owed on are listed, and counted in the months' unpaid (setting 1:273).
    /// Otherwise they still count in the months' totals, and `StatementFigures::leftOut` says what they add.
    bool settledSlipsListed = false;
    TaxIncluded taxIncluded = TaxIncluded::rounded;
    TotalsFrom totalsFrom = TotalsFrom::documents;
    GroupsBy groups = GroupsBy::documents;
    /// The stored home-currency figures (`otamount`, `oamount`, `otax`) in place of the amounts at the rate, rounded
    /// to the home currency's decimals (5:376): setting 1:338 at "2", where the form honours it.
    bool homeFigures = false;
    /// With home figures, what was paid and discounted is rounded to the home decimals too, not to A.
    bool settledInHome = false;
    /// With home figures, a return's stored home total is rounded to A, not to the home decimals.
    bool homeReturnsToAmountDecimals = false;
    /// The months' totals count every return of the months, offset or not, and not only those still open; the offset
    /// ones are not listed, and are left out as the settled slips are.
    bool everyReturnTotalled = false;
};

/// Whose statement, for which months. A blank kind or department is every one.
struct StatementOf {
    QString partner;
    QString firstMonth;
    QString lastMonth;
    QString kind;
    QString department;
    /// When set, the documents of these dates take the months' place, and those before them are brought forward.
    std::optional<std::pair<Date, Date>> dates = {};
    /// The names, in lower case, of what the caller reads of the listed documents: what its layout prints and what its
    /// own code reads. They are read beside the columns that the statement reckons with and lists them by. Unset, the
    /// listed documents are read whole, as an export hands them to a site's script, which may read any column.
    std::optional<std::set<QString>> reads = {};
};

/// The names, in lower case, of the columns: what a caller reads of the listed documents.
std::set<QString> namesOf(const std::vector<ColumnDef>& columns);

/// What the documents of the months' totals that a statement does not list add to those totals: the settled slips
/// that it leaves out, and the offset returns where every return is totalled.
struct LeftOut {
    int count = 0;
    Decimal amount;
    Decimal tax;
    Decimal settled;

    bool operator==(const LeftOut&) const = default;
};

/// Each sum rounds every document's term to the amount decimals (A) before adding it; a return's amount and tax
/// count negative.
struct StatementFigures {
    /// Unpaid on the slips of earlier months, less the earlier returns not yet offset (`lnPredebt`).
    Decimal broughtForward;
    /// The part of it that those returns make, 0 or negative (`lnPredebtu`).
    Decimal earlierReturns;
    /// Unpaid on the months' slips (`lnPredent`).
    Decimal unpaid;
    /// The months' returns not yet offset, positive (`lnPredent1`).
    Decimal openReturns;
    /// Every slip of the months, listed or not, and their open returns (`lnAmount`, `lnTax`), or every return where
    /// every one is totalled.
    Decimal amount;
    Decimal tax;
    /// Received and discounted on them (`lnTotpay`, `lnAfpay`, `lnAfdis`).
    Decimal settled;
    Decimal received;
    Decimal discounted;
    /// The months' returns that write-offs have offset (`lnAfback`).
    Decimal offsetReturns;
    /// The partner's slips and returns of the months, whatever else they are (`nTotcount`, `nTotbcount`).
    int slipCount = 0;
    int returnCount = 0;
    /// The part of the totals that no line of the statement shows.
    LeftOut leftOut;

    Decimal due() const { return broughtForward + unpaid - openReturns; }
};

struct Statement {
    StatementFigures figures;
    /// The months' slips listed, and their open returns with `clsmark` "a", each by date and number. Where data groups
    /// are kept to by lines, those of other groups too, for the lines of the user's groups that they may have. Each has
    /// the columns that the statement reckons with, its number, date, month and `clsmark`, and what
    /// `StatementOf::reads` names.
    WorkTable slips;
    WorkTable returns;

    /// The slips and then the returns, as rows of the slips' table.
    WorkTable documents() const;
};

Statement statementOf(Session& session, const StatementSide& side, const StatementRules& rules, const StatementOf& of);

/// The statements of many partners by the same rules and months, their documents read for all of them at once: a run
/// that prints one partner's statement after another's asks the store a few questions for them all, not several for
/// each. Each statement and its lines are those that statementOf() and statementLines() give.
class StatementBatch {
public:
    /// `of` says for which months and what is read of the documents, whatever partner it names. `linesRead` names, in
    /// lower case, what the caller reads of the lines, which then hold only that beside what the statement reads and
    /// the header; unset, they are read whole.
    StatementBatch(Session& session, const StatementSide& side, const StatementRules& rules, StatementOf of,
                   const QStringList& partners, const std::optional<std::set<QString>>& linesRead = std::nullopt);
    StatementBatch(const StatementBatch&) = delete;
    ~StatementBatch();

    /// The statement of one of the partners.
    Statement statementOf(const QString& partner) const;
    /// Its lines, as statementLines() gives them.
    WorkTable linesOf(const QString& partner, const Statement& statement, const std::vector<ColumnDef>& header) const;

    struct ReadDocuments;

private:
    Session& session_;
    const StatementSide& side_;
    const StatementRules rules_;
    const StatementOf of_;
    std::unique_ptr<ReadDocuments> read_;
};

/// The lines of the statement's documents: the slips' lines and then the returns', each with the `header` columns of
/// its document (a return's `clsmark` "a"), in date and number order, a document's lines in their own. A return line
/// fills the columns that its table shares with the slips' lines. Where data groups are kept to by lines, only lines
/// of the user's groups; always only lines of the statement's partner.
WorkTable statementLines(Session& session, const StatementSide& side, const StatementRules& rules,
                         const StatementOf& of, const Statement& statement, const std::vector<ColumnDef>& header);

/// The partner's advances around the month that begins on `firstDay`, each amount at its rate and rounded.
struct AdvanceFigures {
    /// Every advance of the partner (`lnTprepay`).
    Decimal total;
    /// Advanced before the month, less what write-offs before it used (`lnTbprepay`).
    Decimal before;
    /// Used by the month's write-offs (`lnTcsprepay`).
    Decimal used;
    /// Advanced in the month (`lnTucsprepay`).
    Decimal received;
};

AdvanceFigures advanceFigures(Session& session, const Ledger& ledger, const QString& partner, Date firstDay);

} // namespace qnvex::trade
