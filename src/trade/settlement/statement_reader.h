#pragma once

// How a statement reads its partner's documents: the slips as the engine holds them, or as a batch has read them, what
// it reckons with of each, and the documents it lists with what its caller reads of them. A batch of statements
// (`statement_batch.cpp`) hands it what it has read for many partners at once; `statement_reckoning.h` reckons the
// figures from what it reads.

#include "trade/settlement/statement_reading.h"
#include "trade/settlement/statement_reckoning.h"

#include <functional>
#include <map>
#include <unordered_map>

namespace qnvex::trade {

/// What a batch has read of its partners' documents, for each partner's statement to take its own.
struct StatementBatch::ReadDocuments {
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

/// The reading of one run's documents, with what it takes of the session once.
class StatementReader {
public:
    StatementReader(Session& session, const StatementSide& side, const StatementRules& rules, const StatementOf& of,
                    const StatementBatch::ReadDocuments* batch = nullptr);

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
        SlipReckoner(const StatementReader& reader, int idPlace)
            : reader_(reader), reading_(reader.slipsReading()), id_(idPlace < 0 ? reading_.places.back() : idPlace) {}

        /// Into a blank document, or one that it has filled before: it sets again all that it set then.
        void operator()(const Cells& cells, Reckoned& document);

    private:
        Value valueAt(const Cells& cells, int place) const;
        Decimal numberAt(const Cells& cells, int place) const;

        const StatementReader& reader_;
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

    /// The first line of each document named, in stored order, by the document's number.
    std::map<QString, Row> firstLines(const TableDef& lines, const std::vector<MonthDocument>& documents) const;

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

    bool keepsToGroups() const { return statements::keepsToGroups(session_, rules_); }

    Session& session_;
    const StatementSide& side_;
    const StatementRules& rules_;
    const StatementOf& of_;
    const StatementBatch::ReadDocuments* batch_;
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
                            const StatementOf& of, const StatementBatch::ReadDocuments* batch);

} // namespace statements

} // namespace qnvex::trade
