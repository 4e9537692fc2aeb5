#pragma once

// How a statement reckons its figures from what it has read of each document: what it brought forward, what is owed,
// and the months' totals, under the rules of its run. `statement_reader.h` reads the documents.

#include "schema/tables/outp.h"
#include "trade/settlement/statement.h"

#include <map>

namespace qnvex::trade {

namespace statements {

/// What the statement reckons with of one document, taken out of its row once.
struct Reckoned {
    RowId id = 0;
    bool earlier = false;
    int taxmark = 0;
    int decimals = 0;
    Decimal rate = 1; // 0 counts as 1
    Decimal amount;
    Decimal tax;
    Decimal total;
    Decimal paid;
    Decimal discount;
    /// With home figures.
    Decimal homeAmount;
    Decimal homeTax;
    Decimal homeTotal;
    /// Where the user's groups leave documents out.
    QString group;
    /// Where the totals come from first lines.
    QString number;

    Decimal unpaid() const { return total - paid - discount; }
};

/// A document of the months' totals, and whether the statement lists it.
struct MonthDocument {
    const Reckoned* document;
    bool listed;
};

/// Whether the user's data groups leave any document out of a statement of these rules.
inline bool keepsToGroups(const Session& session, const StatementRules& rules) {
    return rules.groups != GroupsBy::none && session.user.groups.restricted;
}

/// The rules of one run, with what they take of the session once.
class Reckoning {
public:
    Reckoning(Session& session, const StatementRules& rules);

    bool admitted(const Reckoned& document) const {
        return !keepsToGroups_ || session_.user.groups.admits(document.group.trimmed());
    }
    bool admitted(const Row& row) const {
        return !keepsToGroups_ || session_.user.groups.admits(row[outp::dtgno].trimmed());
    }
    /// Where the lines are kept to the groups, a document of another group may still have lines of the user's.
    bool lists(const Reckoned& document) const { return rules_.groups == GroupsBy::lines || admitted(document); }

    Decimal inHome(const Decimal& amount) const { return amount.rounded(homeDecimals_); }
    Decimal unpaidOn(const Reckoned& slip) const;
    Decimal totalOf(const Reckoned& document) const;

    /// Whether a document of the months is in the totals as it is read, at its own rate; else at the rate of its first
    /// line.
    bool totalsAsRead() const { return rules_.totalsFrom == TotalsFrom::documents; }
    /// Such a document in the totals.
    void totalAsRead(StatementFigures& figures, const MonthDocument& document, bool isReturn) const {
        if (admitted(*document.document))
            total(figures, document, document.document->rate, isReturn);
    }

    /// The months' documents in the totals, each at the rate that counts: its own, or that of its first line in
    /// `firstLines`, by the document's number.
    void totals(StatementFigures& figures, const std::vector<MonthDocument>& documents,
                const std::map<QString, Row>& firstLines, bool isReturn) const;

private:
    /// Adds one document to the months' totals, a return negative, and where the statement does not list it, to what
    /// they leave out.
    void total(StatementFigures& figures, const MonthDocument& month, const Decimal& rate, bool isReturn) const;

    Session& session_;
    const StatementRules& rules_;
    const bool keepsToGroups_;
    const int homeDecimals_;
};

} // namespace statements

} // namespace qnvex::trade
