#pragma once

// What a statement's files share: what it reckons with of each document, and the reckoning of one run, whose reading
// of the documents is in `statement_documents.cpp` and whose figures are in `statement.cpp`; a batch of statements
// (`statement_batch.cpp`) hands it what it has read for many partners at once.

#include "schema/tables/outp.h"
#include "trade/settlement/statement.h"
#include "trade/settlement/statement_reading.h"

#include <functional>
#include <map>
#include <unordered_map>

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

} // namespace statements

/// What a batch has read of its partners' documents, for each partner's statement to take its own.
struct StatementBatch::Held {
    std::unordered_map<QString, std::vector<statements::Reckoned>> slips;
    std::unordered_map<QString, std::vector<Row>> returns;
    ShapePtr returnsShape;
    /// The slips of the months that may be listed, by id, and the order in which they are listed.
    std::unordered_map<RowId, Row> monthSlips;
    std::unordered_map<RowId, qsizetype> listOrder;
    ShapePtr monthSlipsShape;
    /// The lines of the months' documents, by the document's number, each document's in stored order.
    std::unordered_map<QString, std::vector<Row>> slipLines, returnLines;
    /// The shape of the statements' lines, one for all of them, and the header that it was made for.
    mutable ShapePtr linesShape;
    mutable std::vector<ColumnDef> linesHeader;
    /// What the caller reads of the lines; unset, they are read whole.
    std::optional<std::set<QString>> linesRead;
};

namespace statements {

/// The rules of one run, with what they read of the session once.
class Reckoning {
public:
    Reckoning(Session& session, const StatementSide& side, const StatementRules& rules, const StatementOf& of,
              const StatementBatch::Held* batch = nullptr);

    /// Each of the partner's slips of the months, and those before that may be owed on, of the kind and department
    /// asked for, with what the statement reckons with of it. Most of a year's slips are paid and only add up: they
    /// are taken as the engine holds them, in the order of the partner's index, one at a time, and what the caller
    /// reads is read of those listed alone.
    void forEachSlip(const std::function<void(const Reckoned&)>& visit) const;

    /// The query of the slips that forEachSlip() reads, asked of the partners of `partners` at once, or of every
    /// partner in the file's order, with the partner's code after its columns, and then the id. Of the slips before
    /// the months only those that may be owed on are read, and most of a partner's history is paid in full.
    Query slipsOfPartners(const std::vector<Value>* partners) const;

    /// The documents of `table` of the partners, or of every partner in the file's order, up to the last month, of
    /// the kind and department asked for.
    Condition ofPartners(const TableDef& table, const std::vector<Value>* partners) const;

    /// The documents of `table` of the months, of the kind and department asked for, which the statements may list.
    Condition ofMonths(const TableDef& table) const;

    /// The documents of `table` with what is listed of them, in the order listed.
    Query listingOf(const TableDef& table) const { return listing(table); }

    /// What the statement reckons with of a slip read as forEachSlip() reads it, or with its id at `idPlace`, the
    /// decimals of a currency found once a run of its slips.
    class SlipReckoner {
    public:
        SlipReckoner(const Reckoning& reckoning, int idPlace)
            : reckoning_(reckoning), reading_(reckoning.slipsReading()),
              id_(idPlace < 0 ? reading_.places.back() : idPlace) {}

        /// Into a blank document, or one that it has filled before: it sets again all that it set then.
        void operator()(const Cells& cells, Reckoned& document);

    private:
        Value valueAt(const Cells& cells, int place) const;
        Decimal numberAt(const Cells& cells, int place) const;

        const Reckoning& reckoning_;
        const SlipsReading& reading_;
        int id_;
        QByteArray lastCurrency_;
        int lastDecimals_ = -1;
    };
    SlipReckoner slipReckoner(int idPlace = -1) const { return {*this, idPlace}; }

    /// The same of a document read as a row, with its row.
    Reckoned reckoned(const Row& row) const;

    /// The partner's documents of `table` up to the last month with what is listed of them, in the order that the
    /// statement lists them: a partner has few returns, which are read at once with what is listed of them.
    WorkTable documents(const TableDef& table) const;

    /// Those of the documents listed, in the same order.
    WorkTable listed(const TableDef& table, const std::vector<Value>& ids) const;

    /// Whether a count of the months' documents is a count of those read.
    bool readsAllOfMonths() const { return of_.kind.trimmed().isEmpty() && of_.department.trimmed().isEmpty(); }

    bool admitted(const Reckoned& document) const {
        return !keepsToGroups() || session_.user.groups.admits(document.group.trimmed());
    }
    bool admitted(const Row& row) const {
        return !keepsToGroups() || session_.user.groups.admits(row[outp::dtgno].trimmed());
    }
    /// Where the lines are kept to the groups, a document of another group may still have lines of the user's.
    bool lists(const Reckoned& document) const { return rules_.groups == GroupsBy::lines || admitted(document); }

    Decimal inHome(const Decimal& amount) const { return amount.rounded(homeDecimals_); }
    Decimal unpaidOn(const Reckoned& slip) const;
    Decimal totalOf(const Reckoned& document) const;

    /// Whether a document of the months is in the totals as it is read, at its own rate.
    bool totalsAsRead() const { return rules_.totalsFrom == TotalsFrom::documents; }
    /// Such a document in the totals.
    void totalAsRead(StatementFigures& figures, const MonthDocument& document, bool isReturn) const {
        if (admitted(*document.document))
            total(figures, document, document.document->rate, isReturn);
    }

    /// The months' documents in the totals, each at the rate that counts.
    void totals(StatementFigures& figures, const std::vector<MonthDocument>& documents, const TableDef& lines,
                bool isReturn) const;

private:
    /// Found once a statement.
    const SlipsReading& slipsReading() const;
    const SlipsReading& keptSlipsReading() const;

    /// The partner's documents up to the last month, of the kind and department asked for.
    ConditionsForm form() const;
    std::vector<Value> partnerValues() const;
    /// The first date or month of the statement.
    Value firstValue() const;

    static const ShapePtr& currencyShape();

    /// The columns that the statement reckons with.
    std::vector<ColumnDef> reckonedColumns() const;

    /// The documents of `table` with what is listed of them, in the order listed; whole where the caller does not say
    /// what it reads.
    Query listing(const TableDef& table) const;
    /// What the statement reckons with and lists a document by, and a return's state, beside what the caller reads.
    const std::vector<Name>& listedNames() const;

    /// Whether the user's data groups leave any document out.
    bool keepsToGroups() const { return rules_.groups != GroupsBy::none && session_.user.groups.restricted; }

    /// Adds one document to the months' totals, a return negative, and where the statement does not list it, to what
    /// they leave out.
    void total(StatementFigures& figures, const MonthDocument& month, const Decimal& rate, bool isReturn) const;

    /// The first line of each document named, in stored order.
    std::map<QString, Row> firstLines(const TableDef& lines, const std::vector<MonthDocument>& documents) const;

    Session& session_;
    const StatementSide& side_;
    const StatementRules& rules_;
    const StatementOf& of_;
    const StatementBatch::Held* batch_;
    int homeDecimals_;
    std::function<int(Session&, const Row&)> decimalsOf_;
    QByteArray firstMonth_;
    mutable std::vector<Name> listedNames_;
    std::vector<Value> partnerValues_;
    /// The same, and then the first date or month, for the slips.
    std::vector<Value> slipValues_;
    mutable const SlipsReading* slipsReading_ = nullptr;
};

/// The statement, from what the batch has read where there is one.
Statement reckonedStatement(Session& session, const StatementSide& side, const StatementRules& rules,
                            const StatementOf& of, const StatementBatch::Held* batch);

} // namespace statements

} // namespace qnvex::trade
