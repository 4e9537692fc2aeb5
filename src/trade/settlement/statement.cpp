#include "trade/settlement/statement.h"

#include "core/settings/operation.h"
#include "platform/store/cells.h"
#include "schema/tables/cashin.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/preout.h"
#include "trade/amounts/totals.h"
#include "trade/settlement/settlement.h"
#include "trade/settlement/statement_reading.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace qnvex::trade {

const StatementSide& customerStatements() {
    static const StatementSide side{receivables(), opitem::table, obitem::table};
    return side;
}

const StatementSide& supplierStatements() {
    static const StatementSide side{payables(), ipitem::table, ibitem::table};
    return side;
}

namespace {

using namespace statements;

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

Decimal rateOrOne(const Decimal& exrate) {
    return exrate.isZero() ? 1 : exrate;
}

} // namespace

/// What a batch has read of its partners' documents, for each partner's statement to take its own.
struct StatementBatch::Held {
    std::unordered_map<QString, std::vector<Reckoned>> slips;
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

namespace {

/// The rules of one run, with what they read of the session once.
class Reckoning {
public:
    Reckoning(Session& session, const StatementSide& side, const StatementRules& rules, const StatementOf& of,
              const StatementBatch::Held* batch = nullptr)
        : session_(session), side_(side), rules_(rules), of_(of), batch_(batch),
          // Only the home figures are rounded to the home decimals.
          homeDecimals_(rules.homeFigures ? int(session.settings[setting::homeCurrencyDecimals]) : 0),
          decimalsOf_(documentAmountDecimals(side.ledger.decimals)), firstMonth_(of.firstMonth.toUtf8()),
          partnerValues_(partnerValues()) {}

    /// Each of the partner's slips up to the last month, of the kind and department asked for, with what the
    /// statement reckons with of it. Most of a year's slips are paid and only add up: they are taken as the engine
    /// holds them, in the order of the partner's index, one at a time, and what the caller reads is read of those
    /// listed alone.
    void forEachSlip(const std::function<void(const Reckoned&)>& visit) const {
        if (batch_) {
            if (const auto held = batch_->slips.find(of_.partner); held != batch_->slips.end())
                std::ranges::for_each(held->second, visit);
            return;
        }
        // One document, which the reckoner fills anew for each slip.
        Reckoned document;
        session_.store.forEachCells(*slipsReading().query, partnerValues_,
                                    [&, reckon = slipReckoner()](const Cells& cells) mutable {
                                        reckon(cells, document);
                                        visit(document);
                                    });
    }

    /// The query of the slips that forEachSlip() reads, asked of the partners of `partners` at once, or of every
    /// partner in the file's order, with the partner's code after its columns, and then the id. Of the slips before
    /// the months only those that may be owed on are read, and most of a partner's history is paid in full.
    Query slipsOfPartners(const std::vector<Value>* partners) const {
        const SlipsReading& reading = slipsReading();
        const TableDef& table = side_.ledger.slips;
        const auto own = [&](auto column) { return in(table.name, column); };
        std::vector<Selected> columns(reading.columns.begin(), reading.columns.end());
        columns.emplace_back(own(side_.ledger.partner));
        const Condition ofMonths =
            of_.dates ? own(outp::tradedate) >= of_.dates->first : own(outp::monthsec) >= of_.firstMonth;
        const Condition mayBeOwed = own(outp::tamount) != own(outp::moneypay) || own(outp::discount) != 0;
        return from(table).select(columns).where(ofPartners(table, partners) && (ofMonths || mayBeOwed));
    }

    /// The documents of `table` of the partners, or of every partner in the file's order, up to the last month, of
    /// the kind and department asked for.
    Condition ofPartners(const TableDef& table, const std::vector<Value>* partners) const {
        const auto own = [&](auto column) { return in(table.name, column); };
        const auto reached = [&](const ColumnDef& column) { return partners ? Term(column) : unindexed(column); };
        Condition where = of_.dates ? reached(own(outp::tradedate)) <= of_.dates->second
                                    : reached(own(outp::monthsec)) <= of_.lastMonth;
        if (partners)
            where = oneOf(own(side_.ledger.partner), *partners) && where;
        if (form().byKind)
            where = where && own(outp::tkindno) == of_.kind;
        if (form().byDepartment)
            where = where && own(outp::deptno) == of_.department;
        return where;
    }

    /// The documents of `table` of the months, of the kind and department asked for, which the statements may list.
    Condition ofMonths(const TableDef& table) const {
        const auto own = [&](auto column) { return in(table.name, column); };
        Condition where = of_.dates ? between(own(outp::tradedate), of_.dates->first, of_.dates->second)
                                    : own(outp::monthsec) >= of_.firstMonth && own(outp::monthsec) <= of_.lastMonth;
        if (form().byKind)
            where = where && own(outp::tkindno) == of_.kind;
        if (form().byDepartment)
            where = where && own(outp::deptno) == of_.department;
        return where;
    }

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
        void operator()(const Cells& cells, Reckoned& document) {
            const Reckoning& of = reckoning_;
            const auto [month, date, currency, rate, taxmark, amount, tax, total, paid, discount, group, number,
                        homeAmount, homeTax, homeTotal, readId] = reading_.places;
            // Months are compared as their texts are.
            document.earlier = of.of_.dates ? valueAt(cells, date).toDate() < of.of_.dates->first
                                            : textBefore(cells.text(month), of.firstMonth_);
            document.taxmark = int(numberAt(cells, taxmark).toInt());
            document.rate = rateOrOne(numberAt(cells, rate));
            document.amount = numberAt(cells, amount);
            document.tax = numberAt(cells, tax);
            document.total = numberAt(cells, total);
            document.paid = numberAt(cells, paid);
            document.discount = numberAt(cells, discount);
            // Only a slip of the months that the statement lists is found again by its id.
            document.id = 0;
            if (!document.earlier && (of.rules_.settledSlipsListed || !document.unpaid().isZero())) {
                const Cells::Stored id = cells.stored(id_);
                document.id = id.type == Cells::Stored::Type::integer ? id.integer : cells.number(id_).toInt();
            }
            if (of.rules_.homeFigures) {
                document.homeAmount = numberAt(cells, homeAmount);
                document.homeTax = numberAt(cells, homeTax);
                document.homeTotal = numberAt(cells, homeTotal);
            }
            if (group >= 0)
                document.group = valueAt(cells, group).toText();
            if (number >= 0)
                document.number = valueAt(cells, number).toText();
            // The decimals of a currency are found once a run of its documents.
            const QByteArrayView code = currency < 0 ? QByteArrayView() : cells.text(currency);
            if (lastDecimals_ < 0 || code != lastCurrency_) {
                Row named(currencyShape());
                if (currency >= 0)
                    named.set(outp::curtype, valueAt(cells, currency));
                lastDecimals_ = of.decimalsOf_(of.session_, named);
                lastCurrency_ = code.toByteArray();
            }
            document.decimals = lastDecimals_;
        }

    private:
        Value valueAt(const Cells& cells, int place) const {
            return cells.valueAs(reading_.columns[size_t(place)], place);
        }
        Decimal numberAt(const Cells& cells, int place) const {
            return place < 0 ? Decimal() : cells.numberAs(reading_.columns[size_t(place)], place);
        }

        const Reckoning& reckoning_;
        const SlipsReading& reading_;
        int id_;
        QByteArray lastCurrency_;
        int lastDecimals_ = -1;
    };
    SlipReckoner slipReckoner(int idPlace = -1) const { return {*this, idPlace}; }

    /// The same of a document read as a row, with its row.
    Reckoned reckoned(const Row& row) const {
        Reckoned document;
        document.id = row.id();
        document.earlier = of_.dates ? row[outp::tradedate] < of_.dates->first : row[outp::monthsec] < of_.firstMonth;
        document.taxmark = row[outp::taxmark];
        document.rate = rateOrOne(row[outp::exrate]);
        document.amount = row[outp::amount];
        document.tax = row[outp::tax];
        document.total = row[outp::tamount];
        document.paid = row[outp::moneypay];
        document.discount = row[outp::discount];
        if (rules_.homeFigures) {
            document.homeAmount = row[outp::oamount];
            document.homeTax = row[outp::otax];
            document.homeTotal = row[outp::otamount];
        }
        if (keepsToGroups())
            document.group = row[outp::dtgno];
        if (rules_.totalsFrom == TotalsFrom::firstLines)
            document.number = row[outp::tradeno];
        document.decimals = decimalsOf_(session_, row);
        return document;
    }

    /// The partner's documents of `table` up to the last month with what is listed of them, in the order that the
    /// statement lists them: a partner has few returns, which are read at once with what is listed of them.
    WorkTable documents(const TableDef& table) const {
        if (batch_ && &table == &side_.ledger.returns) {
            const auto held = batch_->returns.find(of_.partner);
            return held == batch_->returns.end() ? WorkTable(batch_->returnsShape)
                                                 : WorkTable(batch_->returnsShape, held->second);
        }
        if (!of_.reads || &table != &side_.ledger.returns)
            return session_.store.fetch(
                listing(table).where(partnersDocuments(table, side_.ledger.partner, form(), partnerValues_)));
        return session_.store.fetch(*slipsReading().returns, partnerValues_);
    }

    /// Those of the documents listed, in the same order.
    WorkTable listed(const TableDef& table, const std::vector<Value>& ids) const {
        if (batch_ && &table == &side_.ledger.slips) {
            std::vector<const Row*> found;
            for (const Value& id : ids)
                if (const auto held = batch_->monthSlips.find(RowId(id.toDecimal().toInt()));
                    held != batch_->monthSlips.end())
                    found.push_back(&held->second);
            std::ranges::sort(found, {}, [&](const Row* row) { return batch_->listOrder.at(row->id()); });
            WorkTable rows(batch_->monthSlipsShape);
            for (const Row* row : found)
                rows.append(*row);
            return rows;
        }
        // A customer owes on a few slips, each found by its id at once where a list of them would first be sorted.
        const auto allAtOnce = [&] {
            const Query query = listing(table);
            return ids.empty() ? WorkTable(query.shape()) : session_.store.fetch(query.where(oneOf(rowId(table), ids)));
        };
        if (!of_.reads || ids.empty() || ids.size() > mostKeptIds || &table != &side_.ledger.slips)
            return allAtOnce();
        std::shared_ptr<const RepeatedQuery>& kept = slipsReading().listedById;
        if (!kept)
            kept = std::make_shared<const RepeatedQuery>(
                [query = listing(table), &table](const std::vector<Value>& id) {
                    return query.where(rowId(table) == id.front());
                },
                std::vector<Value>{ids.front()});
        // Rows found one by one are put in the query's order here, where the store sorts as the engine would.
        if (!session_.store.sortsInQueryOrder(*kept))
            return allAtOnce();
        std::vector<std::vector<Value>> each;
        each.reserve(ids.size());
        for (const Value& id : ids)
            each.push_back({id});
        return session_.store.fetchEach(*kept, each);
    }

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

    Decimal unpaidOn(const Reckoned& slip) const {
        if (rules_.homeFigures)
            return inHome(slip.homeTotal - (slip.paid + slip.discount) * slip.rate);
        return (slip.unpaid() * slip.rate).rounded(slip.decimals);
    }
    Decimal totalOf(const Reckoned& document) const {
        if (!rules_.homeFigures)
            return (document.total * document.rate).rounded(document.decimals);
        if (rules_.homeReturnsToAmountDecimals)
            return document.homeTotal.rounded(document.decimals);
        return inHome(document.homeTotal);
    }

    /// Whether a document of the months is in the totals as it is read, at its own rate.
    bool totalsAsRead() const { return rules_.totalsFrom == TotalsFrom::documents; }
    /// Such a document in the totals.
    void totalAsRead(StatementFigures& figures, const MonthDocument& document, bool isReturn) const {
        if (admitted(*document.document))
            total(figures, document, document.document->rate, isReturn);
    }

    /// The months' documents in the totals, each at the rate that counts.
    void totals(StatementFigures& figures, const std::vector<MonthDocument>& documents, const TableDef& lines,
                bool isReturn) const {
        if (totalsAsRead()) {
            for (const MonthDocument& document : documents)
                totalAsRead(figures, document, isReturn);
            return;
        }
        const auto first = firstLines(lines, documents);
        for (const MonthDocument& document : documents) {
            const auto line = first.find(document.document->number);
            if (line == first.end())
                continue;
            const bool counts =
                rules_.groups == GroupsBy::lines ? admitted(line->second) : admitted(*document.document);
            if (counts)
                total(figures, document, rateOf(line->second), isReturn);
        }
    }

private:
    /// Found once a statement.
    const SlipsReading& slipsReading() const {
        if (!slipsReading_)
            slipsReading_ = &keptSlipsReading();
        return *slipsReading_;
    }

    const SlipsReading& keptSlipsReading() const {
        const TableDef& table = side_.ledger.slips;
        const TableDef& returns = side_.ledger.returns;
        const SlipsReadingKey key{&table,
                                  table.name,
                                  table.columns.size(),
                                  returns.name,
                                  returns.columns.size(),
                                  side_.ledger.partner.name,
                                  form(),
                                  keepsToGroups(),
                                  rules_.totalsFrom == TotalsFrom::firstLines,
                                  rules_.homeFigures};
        // Only `this`, which the function holds without an allocation.
        return statements::keptSlipsReading(key, of_.reads, [this] {
            const Ledger& ledger = side_.ledger;
            return statements::slipsReading(ledger.slips, reckonedColumns(), ledger.partner, form(), partnerValues_,
                                            of_.reads ? std::optional(listing(ledger.returns)) : std::nullopt,
                                            of_.reads);
        });
    }

    /// The partner's documents up to the last month, of the kind and department asked for.
    ConditionsForm form() const {
        return {.byDates = of_.dates.has_value(),
                .byKind = !of_.kind.trimmed().isEmpty(),
                .byDepartment = !of_.department.trimmed().isEmpty()};
    }
    std::vector<Value> partnerValues() const {
        std::vector<Value> values{of_.partner, of_.dates ? Value(of_.dates->second) : Value(of_.lastMonth)};
        if (form().byKind)
            values.emplace_back(of_.kind);
        if (form().byDepartment)
            values.emplace_back(of_.department);
        return values;
    }

    static const ShapePtr& currencyShape() {
        static const ShapePtr shape = Shape::of(std::vector<ColumnDef>{outp::curtype});
        return shape;
    }

    /// The columns that the statement reckons with.
    std::vector<ColumnDef> reckonedColumns() const {
        std::vector<ColumnDef> columns{of_.dates ? ColumnDef(outp::tradedate) : ColumnDef(outp::monthsec),
                                       outp::curtype,
                                       outp::exrate,
                                       outp::taxmark,
                                       outp::amount,
                                       outp::tax,
                                       outp::tamount,
                                       outp::moneypay,
                                       outp::discount};
        // A column far along the record costs every row, so the groups are read only where they leave any out.
        if (keepsToGroups())
            columns.push_back(outp::dtgno);
        if (rules_.totalsFrom == TotalsFrom::firstLines)
            columns.push_back(outp::tradeno);
        if (rules_.homeFigures)
            columns.insert(columns.end(), {outp::oamount, outp::otax, outp::otamount});
        return columns;
    }

    /// The documents of `table` with what is listed of them, in the order listed; whole where the caller does not say
    /// what it reads.
    Query listing(const TableDef& table) const {
        if (!of_.reads)
            return inListOrder(table);
        const std::vector<Name>& listed = listedNames();
        return keptQuery(table, listed, *of_.reads,
                         [&] { return inListOrder(table).select(namedColumns(table, listed, *of_.reads)); });
    }
    /// What the statement reckons with and lists a document by, and a return's state, beside what the caller reads.
    const std::vector<Name>& listedNames() const {
        if (listedNames_.empty()) {
            for (const ColumnDef& column : reckonedColumns())
                listedNames_.push_back(column.name);
            for (const ColumnDef& column :
                 {ColumnDef(outp::tradeno), ColumnDef(outp::tradedate), ColumnDef(outp::monthsec),
                  ColumnDef(outp::clsmark), ColumnDef(outback::paymark)})
                listedNames_.push_back(column.name);
        }
        return listedNames_;
    }

    /// Whether the user's data groups leave any document out.
    bool keepsToGroups() const { return rules_.groups != GroupsBy::none && session_.user.groups.restricted; }

    /// Adds one document to the months' totals, a return negative, and where the statement does not list it, to what
    /// they leave out.
    void total(StatementFigures& figures, const MonthDocument& month, const Decimal& rate, bool isReturn) const {
        const Reckoned& document = *month.document;
        Decimal amount = document.amount;
        Decimal tax = document.tax;
        if (TaxType(document.taxmark) == TaxType::included && rules_.taxIncluded != TaxIncluded::asStored) {
            amount = rules_.taxIncluded == TaxIncluded::rounded ? netOfIncluded(document.total, 0)
                                                                : (document.total / withTax).truncated();
            tax = document.total - amount;
        }
        const auto atRate = [&](const Decimal& figure) { return (figure * rate).rounded(document.decimals); };
        if (rules_.homeFigures) {
            amount = inHome(document.homeAmount);
            tax = inHome(document.homeTax);
        } else {
            amount = atRate(amount);
            tax = atRate(tax);
        }
        if (isReturn) {
            amount = -amount;
            tax = -tax;
        }
        const auto settled = [&](const Decimal& paid) {
            if (rules_.homeFigures && rules_.settledInHome)
                return inHome(paid * rate);
            return atRate(paid);
        };
        const Decimal received = settled(document.paid), discounted = settled(document.discount);
        const Decimal paid = settled(document.paid + document.discount);
        figures.amount += amount;
        figures.tax += tax;
        figures.settled += paid;
        figures.received += received;
        figures.discounted += discounted;
        if (month.listed)
            return;
        LeftOut& leftOut = figures.leftOut;
        ++leftOut.count;
        leftOut.amount += amount;
        leftOut.tax += tax;
        leftOut.settled += paid;
    }

    /// The first line of each document named, in stored order.
    std::map<QString, Row> firstLines(const TableDef& lines, const std::vector<MonthDocument>& documents) const {
        std::map<QString, Row> first;
        if (documents.empty())
            return first;
        if (batch_) {
            const auto& held = &lines == &side_.slipLines ? batch_->slipLines : batch_->returnLines;
            for (const MonthDocument& document : documents)
                if (const auto found = held.find(document.document->number); found != held.end())
                    first.try_emplace(found->first, found->second.front());
            return first;
        }
        std::vector<Value> numbers;
        for (const MonthDocument& document : documents)
            numbers.push_back(document.document->number);
        const auto own = [&](auto column) { return in(lines.name, column); };
        for (const Row& line :
             session_.store.fetch(from(lines).where(oneOf(own(opitem::tradeno), numbers)).orderBy({rowId(lines)})))
            first.try_emplace(line[opitem::tradeno], line);
        return first;
    }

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
    mutable const SlipsReading* slipsReading_ = nullptr;
};

} // namespace

std::set<QString> namesOf(const std::vector<ColumnDef>& columns) {
    std::set<QString> names;
    for (const ColumnDef& column : columns)
        names.insert(column.name.toString().toLower());
    return names;
}

WorkTable Statement::documents() const {
    WorkTable rows(slips.shape());
    rows.append(slips);
    rows.append(returns);
    return rows;
}

namespace {

/// The statement, from what the batch has read where there is one.
Statement reckonedStatement(Session& session, const StatementSide& side, const StatementRules& rules,
                            const StatementOf& of, const StatementBatch::Held* batch) {
    const Reckoning reckon(session, side, rules, of, batch);
    const Ledger& ledger = side.ledger;
    // The slips are read twice, the listed ones the second time: both times as they stand at once.
    Transaction reading(session.store, Transaction::Mode::read);
    Statement statement;
    StatementFigures& figures = statement.figures;

    // Where the totals come from the documents, a slip is in them as it is read; else they are added up after.
    std::vector<std::pair<Reckoned, bool>> monthSlipsLater;
    std::vector<Value> listedSlips; // by row id
    reckon.forEachSlip([&](const Reckoned& slip) {
        const bool open = !slip.unpaid().isZero();
        if (slip.earlier) {
            if (open && reckon.admitted(slip))
                figures.broughtForward += reckon.unpaidOn(slip);
            return;
        }
        ++figures.slipCount;
        // A slip that is not listed still counts in the months' totals, as what the statement leaves out.
        const bool shown = open || rules.settledSlipsListed;
        if (reckon.totalsAsRead())
            reckon.totalAsRead(figures, {&slip, shown}, false);
        else
            monthSlipsLater.emplace_back(slip, shown);
        if (!shown)
            return;
        if (reckon.admitted(slip))
            figures.unpaid += reckon.unpaidOn(slip);
        if (reckon.lists(slip))
            listedSlips.push_back(slip.id);
    });
    const WorkTable returns = reckon.documents(ledger.returns);
    std::vector<MonthDocument> monthSlips, monthReturnsTotalled;
    for (const auto& [slip, shown] : monthSlipsLater)
        monthSlips.push_back({&slip, shown});
    std::vector<Row> openReturns;
    std::vector<Reckoned> reckonedReturns;
    reckonedReturns.reserve(size_t(returns.size()));
    for (const Row& row : returns) {
        const Reckoned& returned = reckonedReturns.emplace_back(reckon.reckoned(row));
        const int paymark = row[outback::paymark];
        if (returned.earlier) {
            if (paymark == 1 && reckon.admitted(returned))
                figures.earlierReturns -= reckon.totalOf(returned);
            continue;
        }
        ++figures.returnCount;
        if (paymark == 1 || rules.everyReturnTotalled)
            monthReturnsTotalled.push_back({&returned, paymark == 1});
        if (paymark == 1) {
            if (reckon.admitted(returned))
                figures.openReturns += reckon.totalOf(returned);
            if (reckon.lists(returned))
                openReturns.emplace_back(row).set(outp::clsmark, "a");
        } else if (paymark == 2 && reckon.admitted(returned)) {
            figures.offsetReturns += reckon.totalOf(returned);
        }
    }
    statement.returns = WorkTable(returns.shape(), std::move(openReturns));
    statement.slips = reckon.listed(ledger.slips, listedSlips);
    figures.broughtForward += figures.earlierReturns;
    reckon.totals(figures, monthSlips, side.slipLines, false);
    reckon.totals(figures, monthReturnsTotalled, side.returnLines, true);

    // The partner's documents of the months, whatever their kind and department.
    if (!reckon.readsAllOfMonths()) {
        const auto count = [&](const TableDef& table) {
            const auto own = [&](auto column) { return in(table.name, column); };
            return int(session.store.count(from(table).where(
                own(ledger.partner) == of.partner &&
                (of.dates ? between(own(outp::tradedate), of.dates->first, of.dates->second)
                          : own(outp::monthsec) >= of.firstMonth && own(outp::monthsec) <= of.lastMonth))));
        };
        figures.slipCount = count(ledger.slips);
        figures.returnCount = count(ledger.returns);
    }
    reading.commit();
    return statement;
}

/// A document's lines, in stored order: those of the table with the document's number, of the statement's partner.
using DocumentLines = std::function<std::vector<Row>(const TableDef& table, const QString& number)>;

/// What the statement reads of a line itself: its document, partner, rate and group.
std::vector<Name> lineNames(const StatementSide& side) {
    return {opitem::tradeno.name, side.ledger.partner.name, opitem::exrate.name, opitem::dtgno.name};
}

/// The columns of a statement's lines: those of the slips' lines, or of them those of `read` and what the statement
/// reads, and then the header's.
ShapePtr linesShape(const StatementSide& side, const std::vector<ColumnDef>& header,
                    const std::optional<std::set<QString>>& read = std::nullopt) {
    std::vector<ColumnDef> columns;
    if (read)
        for (const Selected& column : namedColumns(side.slipLines, lineNames(side), *read))
            columns.push_back(column.column);
    else
        for (ColumnDef column : side.slipLines.columns)
            if (!column.isHidden())
                columns.push_back(column);
    columns.insert(columns.end(), header.begin(), header.end());
    for (ColumnDef& column : columns)
        column.table = {};
    return Shape::of(std::move(columns));
}

WorkTable linesOfDocuments(Session& session, const StatementSide& side, const StatementRules& rules,
                           const Statement& statement, const ShapePtr& shape, const std::vector<ColumnDef>& header,
                           const DocumentLines& linesOf) {
    WorkTable lines(shape);
    // Where each column is found in the lines as read, which are all of one shape or of few.
    const Shape* mappedFrom = nullptr;
    std::vector<int> places;
    const auto listLinesOf = [&](const WorkTable& documents, const TableDef& table) {
        for (const Row& document : documents) {
            for (const Row& line : linesOf(table, document[outp::tradeno])) {
                if (rules.groups == GroupsBy::lines && !session.user.groups.admits(line[opitem::dtgno].trimmed()))
                    continue;
                Row& row = lines.append();
                if (mappedFrom != line.shape().get()) {
                    mappedFrom = line.shape().get();
                    places.clear();
                    for (const ColumnDef& column : shape->columns())
                        places.push_back(column.isHidden() ? -1 : line.shape()->find(column.name));
                }
                for (int index = 0; index < int(places.size()); ++index)
                    if (const int from = places[size_t(index)]; from >= 0)
                        row.setAt(index, line.at(from));
                for (const ColumnDef& column : header)
                    if (document.has(column.name))
                        row.setValue(column.name, document.value(column.name));
            }
        }
    };
    listLinesOf(statement.slips, side.slipLines);
    listLinesOf(statement.returns, side.returnLines);
    return lines;
}

/// How many partners a batch asks for in one statement.
constexpr qsizetype partnersAtOnce = 500;

/// The values in lists of at most `partnersAtOnce`.
std::vector<std::vector<Value>> inLists(const std::vector<Value>& values) {
    std::vector<std::vector<Value>> lists;
    for (size_t at = 0; at < values.size(); at += size_t(partnersAtOnce))
        lists.emplace_back(values.begin() + qsizetype(at),
                           values.begin() + qsizetype(std::min(values.size(), at + size_t(partnersAtOnce))));
    return lists;
}

} // namespace

Statement statementOf(Session& session, const StatementSide& side, const StatementRules& rules, const StatementOf& of) {
    return reckonedStatement(session, side, rules, of, nullptr);
}

WorkTable statementLines(Session& session, const StatementSide& side, const StatementRules& rules,
                         const StatementOf& of, const Statement& statement, const std::vector<ColumnDef>& header) {
    return linesOfDocuments(session, side, rules, statement, linesShape(side, header), header,
                            [&](const TableDef& table, const QString& number) {
                                const auto own = [&](auto column) { return in(table.name, column); };
                                const WorkTable lines = session.store.fetch(
                                    from(table)
                                        .where(own(opitem::tradeno) == number && own(side.ledger.partner) == of.partner)
                                        .orderBy({rowId(table)}));
                                return std::vector<Row>(lines.begin(), lines.end());
                            });
}

StatementBatch::StatementBatch(Session& session, const StatementSide& side, const StatementRules& rules, StatementOf of,
                               const QStringList& partners, const std::optional<std::set<QString>>& linesRead)
    : session_(session), side_(side), rules_(rules), of_(std::move(of)), held_(std::make_unique<Held>()) {
    held_->linesRead = linesRead;
    const Reckoning reckon(session, side, rules, of_);
    const Ledger& ledger = side.ledger;
    std::vector<Value> chosen(partners.begin(), partners.end());
    std::vector<Value> numbers[2]; // of the months' slips and returns, whose lines are read
    Transaction reading(session.store, Transaction::Mode::read);
    // Each chosen partner's slips by the bytes of its code.
    std::unordered_map<QByteArray, std::vector<Reckoned>*> slipsOf;
    for (const QString& partner : partners)
        slipsOf.emplace(partner.toUtf8(), &held_->slips[partner]);
    const auto readSlips = [&](const std::vector<Value>* some) {
        const Query slips = reckon.slipsOfPartners(some);
        const int partnerPlace = int(slips.shape()->size()) - 1;
        auto reckonSlip = reckon.slipReckoner(partnerPlace + 1);
        session.store.forEachCells(slips, [&](const Cells& cells) {
            if (const auto held = slipsOf.find(cells.text(partnerPlace).toByteArray()); held != slipsOf.end())
                reckonSlip(cells, held->second->emplace_back());
        });
    };
    // Of many partners the whole file is read in its order, as their index would find nearly every slip one at a time.
    const bool many = chosen.size() > size_t(partnersAtOnce);
    if (many)
        readSlips(nullptr);
    for (const std::vector<Value>& some : inLists(chosen)) {
        if (!many)
            readSlips(&some);
        Query returns = reckon.listingOf(ledger.returns);
        if (returns.shape()->find(ledger.partner.name) < 0)
            returns = returns.alsoSelect({Selected(in(ledger.returns.name, ledger.partner))});
        const WorkTable returned = session.store.fetch(returns.where(reckon.ofPartners(ledger.returns, &some)));
        held_->returnsShape = returned.shape();
        for (const Row& row : returned) {
            held_->returns[row.value(ledger.partner.name).toText()].push_back(row);
            if (!reckon.reckoned(row).earlier)
                numbers[1].push_back(row[outp::tradeno]);
        }
    }
    // The months' slips, few beside the partners' whole history, by the months alone.
    Query months = reckon.listingOf(ledger.slips);
    if (months.shape()->find(ledger.partner.name) < 0)
        months = months.alsoSelect({Selected(in(ledger.slips.name, ledger.partner))});
    const WorkTable month = session.store.fetch(months.where(reckon.ofMonths(ledger.slips)));
    held_->monthSlipsShape = month.shape();
    const std::unordered_set<QString> wanted(partners.begin(), partners.end());
    for (const Row& row : month) {
        if (!wanted.contains(row.value(ledger.partner.name).toText()))
            continue;
        held_->listOrder.emplace(row.id(), qsizetype(held_->listOrder.size()));
        held_->monthSlips.emplace(row.id(), row);
        numbers[0].push_back(row[outp::tradeno]);
    }
    if (!held_->returnsShape)
        held_->returnsShape = reckon.listingOf(ledger.returns).shape();
    if (!held_->monthSlipsShape)
        held_->monthSlipsShape = reckon.listingOf(ledger.slips).shape();
    for (const auto& [table, held, wanted] : {std::tuple(&side.slipLines, &held_->slipLines, &numbers[0]),
                                              {&side.returnLines, &held_->returnLines, &numbers[1]}}) {
        Query lines = from(*table);
        if (linesRead)
            lines = lines.select(namedColumns(*table, lineNames(side), *linesRead));
        for (const std::vector<Value>& some : inLists(*wanted))
            for (Row& line : session.store.fetch(
                     lines.where(oneOf(in(table->name, opitem::tradeno), some)).orderBy({rowId(*table)})))
                (*held)[line[opitem::tradeno]].push_back(std::move(line));
    }
    reading.commit();
}

StatementBatch::~StatementBatch() = default;

Statement StatementBatch::statementOf(const QString& partner) const {
    StatementOf of = of_;
    of.partner = partner;
    return reckonedStatement(session_, side_, rules_, of, held_.get());
}

WorkTable StatementBatch::linesOf(const QString& partner, const Statement& statement,
                                  const std::vector<ColumnDef>& header) const {
    if (!held_->linesShape || !std::ranges::equal(held_->linesHeader, header, {}, &ColumnDef::name, &ColumnDef::name)) {
        held_->linesShape = linesShape(side_, header, held_->linesRead);
        held_->linesHeader = header;
    }
    return linesOfDocuments(session_, side_, rules_, statement, held_->linesShape, header,
                            [&](const TableDef& table, const QString& number) {
                                const auto& held = &table == &side_.slipLines ? held_->slipLines : held_->returnLines;
                                std::vector<Row> lines;
                                if (const auto found = held.find(number); found != held.end())
                                    for (const Row& line : found->second)
                                        if (line.value(side_.ledger.partner.name).toText() == partner)
                                            lines.push_back(line);
                                return lines;
                            });
}

AdvanceFigures advanceFigures(Session& session, const Ledger& ledger, const QString& partner, Date firstDay) {
    AdvanceFigures figures;
    const auto inMonth = [&](Date date) { return date.year() == firstDay.year() && date.month() == firstDay.month(); };
    const auto atRate = [&](const Row& row, const Decimal& amount) {
        return (amount * rateOf(row)).rounded(amountDecimals(session, ledger.decimals, row));
    };
    for (const Row& advance :
         session.store.fetch(from(ledger.advances).where(ledger.of(ledger.advances, ledger.partner) == partner))) {
        const Decimal amount = atRate(advance, advance[preout::preamt]);
        const Date date = advance[preout::datadate];
        figures.total += amount;
        if (date < firstDay)
            figures.before += amount;
        if (inMonth(date))
            figures.received += amount;
    }
    for (const Row& writeOff :
         session.store.fetch(from(ledger.writeOffs).where(ledger.of(ledger.writeOffs, ledger.partner) == partner))) {
        const Decimal used = atRate(writeOff, writeOff[cashin::prepay]);
        const Date date = writeOff[cashin::datadate];
        if (date < firstDay)
            figures.before -= used;
        if (inMonth(date))
            figures.used += used;
    }
    return figures;
}

} // namespace qnvex::trade
