/*
 * Takes a partner's slips, returns and lines from a batch that already holds them, or else from
 * the store, and hands them on in one form. Slips go one at a time from the stored cells through a
 * SlipReckoner to the caller's function, while documents read as rows go through reckoned().
 * Conditions, columns and the values asked with are built by separate methods that all follow
 * form() and the rules, so a change to one has to be matched in the others.
 */
#include "trade/settlement/statement_reader.h"
#include "core/settings/operation.h"
#include "platform/store/cells.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/settlement/settlement.h"

#include <algorithm>

namespace qnvex::trade::statements {

namespace {

Decimal rateOrOne(const Decimal& exrate) {
    return exrate.isZero() ? 1 : exrate;
}

} // namespace

// The session, side, rules and statement are held by reference and have to outlive the reader. The
// initialisers lean on the order of the members: partnerValues() reads of_, and slipValues_ is
// copied from partnerValues_.
StatementReader::StatementReader(Session& session, const StatementSide& side, const StatementRules& rules,
                                 const StatementOf& of, const StatementBatch::ReadDocuments* batch)
    : session_(session), side_(side), rules_(rules), of_(of), batch_(batch),
      decimalsOf_(documentAmountDecimals(side.ledger.decimals)), firstMonth_(of.firstMonth.toUtf8()),
      partnerValues_(partnerValues()), slipValues_(partnerValues_) {
    // The first date or month goes last because partnersQuery() takes it with values.back(). With
    // a kind and no department the values are partner, last month, kind, first month.
    slipValues_.push_back(firstValue());
}

void StatementReader::forEachSlip(const std::function<void(const Reckoned&)>& visit) const {
    if (batch_) {
        if (const auto held = batch_->slips.find(of_.partner); held != batch_->slips.end())
            std::ranges::for_each(held->second, visit);
        return;
    }
    // One document, which the reckoner fills anew for each slip.
    Reckoned document;
    // The lambda is mutable because the reckoner it owns remembers the last currency from one slip
    // to the next. The visitor gets the same document each time, so it has to copy whatever it
    // keeps.
    session_.store.forEachCells(*slipsReading().query, slipValues_,
                                [&, reckon = slipReckoner()](const Cells& cells) mutable {
                                    reckon(cells, document);
                                    visit(document);
                                });
}

Query StatementReader::slipsOfPartners(const std::vector<Value>* partners) const {
    const SlipsReading& reading = slipsReading();
    const TableDef& table = side_.ledger.slips;
    const auto own = [&](auto column) { return in(table.name, column); };
    std::vector<Selected> columns(reading.columns.begin(), reading.columns.end());
    // The partner's code takes the place that the id has in the query of a single partner, so a
    // SlipReckoner over these cells needs its idPlace given. With nine columns read, the partner
    // is at 9 and the id at 10.
    columns.emplace_back(own(side_.ledger.partner));
    return from(table).select(columns).where(ofPartners(table, partners) &&
                                             ofMonthsOrOwed(table, of_.dates.has_value(), firstValue()));
}

Condition StatementReader::ofPartners(const TableDef& table, const std::vector<Value>* partners) const {
    const auto own = [&](auto column) { return in(table.name, column); };
    const auto reached = [&](const ColumnDef& column) { return partners ? Term(column) : unindexed(column); };
    // Only the end is bounded, so earlier documents pass too; slipsOfPartners() narrows them with
    // ofMonthsOrOwed().
    Condition where =
        of_.dates ? reached(own(outp::tradedate)) <= of_.dates->second : reached(own(outp::monthsec)) <= of_.lastMonth;
    if (partners)
        where = oneOf(own(side_.ledger.partner), *partners) && where;
    if (form().byKind)
        where = where && own(outp::tkindno) == of_.kind;
    if (form().byDepartment)
        where = where && own(outp::deptno) == of_.department;
    return where;
}

Condition StatementReader::ofMonths(const TableDef& table) const {
    const auto own = [&](auto column) { return in(table.name, column); };
    Condition where = of_.dates ? between(own(outp::tradedate), of_.dates->first, of_.dates->second)
                                : own(outp::monthsec) >= of_.firstMonth && own(outp::monthsec) <= of_.lastMonth;
    if (form().byKind)
        where = where && own(outp::tkindno) == of_.kind;
    if (form().byDepartment)
        where = where && own(outp::deptno) == of_.department;
    return where;
}

void StatementReader::SlipReckoner::operator()(const Cells& cells, Reckoned& document) {
    const StatementReader& of = reader_;
    // These names must stand in the order in which slipsReading() fills the places. Of month and
    // date only one is read and the other's place is -1, so the test for an earlier slip has to
    // choose as reckonedColumns() does.
    const auto [month, date, currency, rate, taxmark, amount, tax, total, paid, discount, group, number, homeAmount,
                homeTax, homeTotal, readId] = reading_.places;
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
    // unpaid() is asked of the document itself, so its figures must be this slip's by now and not
    // those of the slip before. The id stays 0 for an earlier slip, and for a settled one where
    // the rules do not list those.
    if (!document.earlier && (of.rules_.settledSlipsListed || !document.unpaid().isZero())) {
        const Cells::Stored id = cells.stored(id_);
        document.id = id.type == Cells::Stored::Type::integer ? id.integer : cells.number(id_).toInt();
    }
    if (of.rules_.homeFigures) {
        document.homeAmount = numberAt(cells, homeAmount);
        document.homeTax = numberAt(cells, homeTax);
        document.homeTotal = numberAt(cells, homeTotal);
    }
    // The group, number and home figures are not cleared where they are not read. A reused
    // document still carries nothing over, because one reckoner keeps to one reading and one set
    // of rules.
    if (group >= 0)
        document.group = valueAt(cells, group).toText();
    if (number >= 0)
        document.number = valueAt(cells, number).toText();
    // The decimals of a currency are found once a run of its documents.
    const QByteArrayView code = currency < 0 ? QByteArrayView() : cells.text(currency);
    // The -1 marks that nothing has been looked up yet: a first slip with a blank currency would
    // otherwise match the blank lastCurrency_. Only the last run is remembered, so USD, USD, EUR,
    // USD takes three lookups.
    if (lastDecimals_ < 0 || code != lastCurrency_) {
        Row named(currencyShape());
        if (currency >= 0)
            named.set(outp::curtype, valueAt(cells, currency));
        lastDecimals_ = of.decimalsOf_(of.session_, named);
        lastCurrency_ = code.toByteArray();
    }
    document.decimals = lastDecimals_;
}

Value StatementReader::SlipReckoner::valueAt(const Cells& cells, int place) const {
    return cells.valueAs(reading_.columns[size_t(place)], place);
}

// A column that the slips lack has the place -1 and gives a default Decimal. valueAt() makes no
// such test, so its callers check optional places first.
Decimal StatementReader::SlipReckoner::numberAt(const Cells& cells, int place) const {
    return place < 0 ? Decimal() : cells.numberAs(reading_.columns[size_t(place)], place);
}

// Does from a row what SlipReckoner does from cells, and the two must stay in step. Here the id is
// set whatever the document's state, and the decimals are looked up for each row.
Reckoned StatementReader::reckoned(const Row& row) const {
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
    // The tests are those of reckonedColumns(), since a row read with named columns is sure to
    // have these only where they hold.
    if (keepsToGroups())
        document.group = row[outp::dtgno];
    if (rules_.totalsFrom == TotalsFrom::firstLines)
        document.number = row[outp::tradeno];
    document.decimals = decimalsOf_(session_, row);
    return document;
}

WorkTable StatementReader::documents(const TableDef& table) const {
    // Tables are told apart by address, so the ledger's own definition has to be passed and not a
    // copy. A partner without returns in the batch gets an empty table of the same shape.
    if (batch_ && &table == &side_.ledger.returns) {
        const auto held = batch_->returns.find(of_.partner);
        return held == batch_->returns.end() ? WorkTable(batch_->returnsShape)
                                             : WorkTable(batch_->returnsShape, held->second);
    }
    // The reading has a query of the returns only where of_.reads is set, so in other cases one is
    // built here.
    if (!of_.reads || &table != &side_.ledger.returns)
        return session_.store.fetch(
            listing(table).where(partnersDocuments(table, side_.ledger.partner, form(), partnerValues_)));
    return session_.store.fetch(*slipsReading().returns, partnerValues_);
}

WorkTable StatementReader::listed(const TableDef& table, const std::vector<Value>& ids) const {
    if (batch_ && &table == &side_.ledger.slips) {
        std::vector<const Row*> found;
        for (const Value& id : ids)
            if (const auto held = batch_->monthSlips.find(RowId(id.toDecimal().toInt()));
                held != batch_->monthSlips.end())
                found.push_back(&held->second);
        // Ids that the batch does not hold have been passed over. With ids 7, 3 and 9, where 3 is
        // placed at 0, 7 at 2 and 9 is not held, the rows are 3, 7. Each slip in monthSlips needs
        // its entry in listOrder, as at() throws without one.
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
    // Eight ids are still fetched one by one, and nine go in one query. The query kept below
    // belongs to the reading of the slips, so it cannot serve another table.
    if (!of_.reads || ids.empty() || ids.size() > mostKeptIds || &table != &side_.ledger.slips)
        return allAtOnce();
    std::shared_ptr<const RepeatedQuery>& kept = slipsReading().listedById;
    // The id given here is only the first to ask with. The table is captured by reference, so its
    // definition has to live as long as the kept reading.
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

const SlipsReading& StatementReader::slipsReading() const {
    if (!slipsReading_)
        slipsReading_ = &keptSlipsReading();
    return *slipsReading_;
}

const SlipsReading& StatementReader::keptSlipsReading() const {
    const TableDef& table = side_.ledger.slips;
    const TableDef& returns = side_.ledger.returns;
    // Name and column count stand beside the address, so that another definition at that address
    // is not taken for this one. Whatever changes the columns or conditions has to show in the
    // key, while the partner's values need not, as each fetch gives its own.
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
                                        firstValue(), of_.reads ? std::optional(listing(ledger.returns)) : std::nullopt,
                                        of_.reads);
    });
}

// Blank means not asked for: a kind of two spaces sets no condition.
ConditionsForm StatementReader::form() const {
    return {.byDates = of_.dates.has_value(),
            .byKind = !of_.kind.trimmed().isEmpty(),
            .byDepartment = !of_.department.trimmed().isEmpty()};
}

Value StatementReader::firstValue() const {
    return of_.dates ? Value(of_.dates->first) : Value(of_.firstMonth);
}

// The order is fixed, because partnersDocuments() takes these by position.
std::vector<Value> StatementReader::partnerValues() const {
    std::vector<Value> values{of_.partner, of_.dates ? Value(of_.dates->second) : Value(of_.lastMonth)};
    if (form().byKind)
        values.emplace_back(of_.kind);
    if (form().byDepartment)
        values.emplace_back(of_.department);
    return values;
}

const ShapePtr& StatementReader::currencyShape() {
    static const ShapePtr shape = Shape::of(std::vector<ColumnDef>{outp::curtype});
    return shape;
}

std::vector<ColumnDef> StatementReader::reckonedColumns() const {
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

Query StatementReader::listing(const TableDef& table) const {
    if (!of_.reads)
        return inListOrder(table);
    const std::vector<Name>& listed = listedNames();
    // Returned as a copy, which stays whole when the kept queries are cleared later.
    return keptQuery(table, listed, *of_.reads,
                     [&] { return inListOrder(table).select(namedColumns(table, listed, *of_.reads)); });
}

const std::vector<Name>& StatementReader::listedNames() const {
    if (listedNames_.empty()) {
        for (const ColumnDef& column : reckonedColumns())
            listedNames_.push_back(column.name);
        // A name may come twice, as tradedate does for a statement by dates, and a table may lack
        // some; namedColumns() drops both.
        for (const ColumnDef& column : {ColumnDef(outp::tradeno), ColumnDef(outp::tradedate), ColumnDef(outp::monthsec),
                                        ColumnDef(outp::clsmark), ColumnDef(outback::paymark)})
            listedNames_.push_back(column.name);
    }
    return listedNames_;
}

std::map<QString, Row> StatementReader::firstLines(const TableDef& lines,
                                                   const std::vector<MonthDocument>& documents) const {
    // The numbers looked up here are filled in only where totalsFrom is firstLines, so the method
    // is of use under that rule alone. A document without lines gets no entry.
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

} // namespace qnvex::trade::statements
