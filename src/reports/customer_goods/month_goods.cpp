// Per customer, the goods sold and returned in one accounts month, or in a range of sales dates, beside what the
// customer owed before, its unpaid sales and counted returns of the period and the balance. Only slips that are not
// settled in full count, and returns that were not offset in a write-off.

#include "core/calendar/accounts_month.h"
#include "core/calendar/calendar.h"
#include "core/settings/system.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/shared/choosers.h"
#include "platform/values/big5.h"
#include "reports/customer_goods/customer_goods.h"
#include "reports/shared/sales_lines.h"
#include "reports/shared/unit_totals.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"
#include "trade/refusals.h"
#include "trade/settlement/settlement.h"

#include <QSet>

#include <set>
#include <unordered_map>

namespace qnvex::reports {
namespace {

// Code that reads this compares it with byDates, so any other value counts as the accounts month.
constexpr auto periodKind = integerColumn("opkey1");
constexpr auto perCustomer = logicalColumn("eachctm");
// The numbers follow the order of the two choices in monthGoodsReport(), and the value is also
// handed to the layout as lnOpkey1. Reordering the choices means changing these.
enum PeriodKind { byMonth = 1, byDates };

namespace result {
constexpr auto ctmno = textColumn("ctmno", 10);
constexpr auto goodno = textColumn("goodno", 20);
constexpr auto tradeqty = numberColumn("tradeqty", 13, 3);
constexpr auto saleprice = numberColumn("saleprice", 14, 4);
constexpr auto unit = textColumn("unit", 4);
// Holds an amount, not a price: addLines() stores the line amount here and goodsOf() its sum for
// the goods item. The unit price in saleprice is worked out from it.
constexpr auto saleprice2 = numberColumn("saleprice2", 14, 4);
constexpr auto pamount = numberColumn("pamount", 14, 4);
constexpr auto amount = numberColumn("amount", 14, 4);
constexpr auto tamount = numberColumn("tamount", 14, 4);
// Empty on a sales row and returnMark on a return row. An empty text sorts first, which puts the
// sales of a goods item before its returns.
constexpr auto clsmark = textColumn("clsmark", 1);
constexpr auto amountb = numberColumn("amountb", 14, 4);
constexpr auto unitrem = textColumn("unitrem", 150);
} // namespace result

const std::vector<ColumnDef> resultColumns{result::ctmno,   result::goodno,     result::tradeqty, result::saleprice,
                                           result::unit,    result::saleprice2, result::pamount,  result::amount,
                                           result::tamount, result::clsmark,    result::amountb,  result::unitrem};

/// The mark of a return row.
const QString returnMark = "a";

/// Where the documents of one side stand against the period.
template <class Month, class Day>
struct Timing {
    // Both members are references, so the columns given must live as long as the Timing; slips and
    // backs below bind it to columns of the schema.
    const Month& monthsec;
    const Day& tradedate;
};

// Turns the chosen month or dates into conditions, for slips and returns alike. It keeps a
// reference to the criteria, which must outlive it.
class Period {
public:
    // The month is cut or padded to ten characters, the form that the layout gets through month();
    // the conditions below trim it again before comparing.
    explicit Period(const Criteria& criteria)
        : byMonth_(criteria[periodKind] != byDates), month_(criteria[outp::monthsec].left(10).leftJustified(10)),
          from_(criteria[outp::tradedate]), criteria_(criteria) {}

    template <class Month, class Day>
    Condition within(const Timing<Month, Day>& side) const {
        if (byMonth_)
            return side.monthsec == month_.trimmed();
        return criteria_.between(outp::tradedate, Term(side.tradedate));
    }
    /// Nothing is before an empty month code or an empty from date. Most documents are, which are read quicker in the
    /// file's order than through the index of their months or days.
    template <class Month, class Day>
    std::optional<Condition> before(const Timing<Month, Day>& side) const {
        // Month codes are compared as text, so this relies on their text order being their order
        // in time.
        if (byMonth_)
            return month_.trimmed().isEmpty() ? std::nullopt
                                              : std::optional(unindexed(side.monthsec) < month_.trimmed());
        return from_.isEmpty() ? std::nullopt : std::optional(unindexed(side.tradedate) < from_);
    }

    bool byMonth() const { return byMonth_; }
    const QString& month() const { return month_; }

private:
    bool byMonth_;
    QString month_;
    Date from_;
    const Criteria& criteria_;
};

const Timing<Column<QString>, Column<Date>> slips{outp::monthsec, outp::tradedate};
const Timing<Column<QString>, Column<Date>> backs{outback::monthsec, outback::tradedate};

// The balances and the lines of returns both use this condition, so that the goods listed and the
// amounts owed rest on the same returns. Sales have stillOpen() in the same role.
Condition counted() {
    return outback::paymark != 2;
}

// A return counts with its whole total, whereas a slip counts with what trade::unpaidOf leaves of
// it.
Decimal returned(const Row& back) {
    return back[outback::tamount];
}

// Looks at neither the period nor the settlement, so it also gives customers with nothing to
// report. They drop out later, when goodsOf() makes no rows for them.
QStringList customersIn(Session& session, const Criteria& criteria) {
    const QStringList listed = criteria.codes(outp::ctmno);
    std::set<Value> codes;
    const auto take = [&](const TableDef& table, const Condition& wanted, const ColumnDef& code) {
        // Grouping gives each code once per table, and the set then merges the codes of the two
        // tables and orders them. The codes go on untrimmed, as the later lookups compare them
        // exactly.
        const Query each = from(table).select({Selected(code)}).where(wanted).groupBy({code}, Grouping::byBytes);
        for (const Row& row : session.store.fetch(each))
            if (const QString customer = row.value(code.name).toText();
                listed.isEmpty() || listed.contains(customer.trimmed()))
                codes.insert(customer);
    };
    take(outp::table, criteria.range(outp::ctmno) && inGroups(session, outp::dtgno), outp::ctmno);
    take(outback::table, criteria.range(outp::ctmno, Term(outback::ctmno)) && inGroups(session, outback::dtgno),
         outback::ctmno);
    QStringList ordered;
    for (const Value& code : codes)
        ordered << code.toText();
    return ordered;
}

/// The customers of one run: one, whose documents their index finds, or several, whose documents of the period are
/// read together and told apart by their codes.
class Customers {
public:
    explicit Customers(QStringList codes) : codes_(std::move(codes)) {
        for (const QString& code : codes_)
            kept_.insert(code);
    }

    const QStringList& codes() const { return codes_; }
    /// Of the documents or lines whose customer is `code`.
    Condition of(const ColumnDef& code) const {
        // With several codes the condition is empty and the store gives the documents of other
        // customers as well, so whoever reads with it must also ask has() of each row.
        return codes_.size() == 1 ? Term(code) == codes_.front() : Condition();
    }
    bool has(const QString& code) const { return kept_.contains(code); }

private:
    QStringList codes_;
    QSet<QString> kept_;
};

/// The lines of the documents that `chosen` takes, each with its amount in the document's currency, by customer. A
/// document's number is its own, so its lines are those that name it: the documents of the period are read through
/// their index, and then their lines through theirs, where a join would read every line.
void addLines(Session& session, std::map<QString, WorkTable>& byCustomer, const Customers& customers,
              const TableDef& lines, const TableDef& documents, const ColumnDef& lineNumber,
              const ColumnDef& documentNumber, const ColumnDef& customer, const std::vector<Selected>& columns,
              const Condition& wanted, const Condition& chosen, const QString& kind) {
    const int decimals = session.decimals().amount;
    std::vector<Selected> taken = columns;
    taken.emplace_back(customer);
    // This query is not run by itself but nested in the one below, as the set of document numbers
    // that a line's number must be in.
    const Query numbers = from(documents).select({Selected(documentNumber)}).where(chosen);
    session.store.forEach(
        from(lines).select(taken).where(wanted && customers.of(customer) && oneOf(Term(lineNumber), numbers)),
        [&](const Row& line) {
            const QString code = line.value(customer.name).toText();
            if (!customers.has(code))
                return;
            // A customer's table is made at its first line, so one without lines has no entry in
            // the map and callers have to allow for that.
            auto found = byCustomer.find(code);
            if (found == byCustomer.end())
                found = byCustomer.emplace(code, WorkTable(resultColumns)).first;
            Row& row = found->second.append();
            // Lines of returns are read through the columns of sales lines too, which works
            // because values are found by column name and both tables use the same names here.
            row.set(result::goodno, line[opitem::goodno]);
            row.set(result::tradeqty, line[opitem::tradeqty]);
            row.set(result::saleprice2, trade::lineAmount(line, decimals));
            row.set(result::clsmark, kind);
        });
}

/// The days that the statement of the month covers for a customer who closes on `closingDay`: the calendar month, or
/// from the day after the closing day of the month before to the closing day. A day that the month lacks is its
/// last.
std::pair<Date, Date> statementDays(const Session& session, const QString& month, int closingDay) {
    // A closing day of 0 stands for a customer without one, and the statement then covers the
    // whole calendar month.
    const Date first = startOfAccountsMonth(month.trimmed(), session.dateStyle());
    if (closingDay == 0)
        return {first, first.lastOfMonth()};
    // Closing on the 25th, the statement of March runs from 26 February to 25 March: the end goes
    // back one month to 25 February, and one day is added.
    const Date last = closingDateOf(closingDay, first);
    return {last.addMonths(-1).addDays(1), last};
}

// Earlier returns are already taken off in previous, while returns holds those of the period as a
// positive sum. With 1000 before, 500 sold and 200 returned, the balance is 1300.
struct Balances {
    Decimal previous, sales, returns;
    Decimal balance() const { return previous + sales - returns; }
};

// Does the reading and adding up for both forms of the report. It refers to the session and the
// criteria, which must outlive it, and keeps the goods units once read, so one object should serve
// all customers of a single report.
class MonthGoods {
public:
    MonthGoods(Session& session, const Criteria& criteria)
        : session_(session), criteria_(criteria), period_(criteria), decimals_(session.decimals().amount),
          priceDecimals_(session.decimals().price) {}

    /// Of each customer that has documents to count.
    std::map<QString, Balances> balancesOf(const Customers& customers) const {
        // The figure functions work on the fetched row, so the columns they need have to be
        // selected here; a new figure may need more of them.
        const std::vector<Selected> slipFigures{outp::ctmno, outp::tamount, outp::moneypay, outp::discount,
                                                outp::exrate};
        const std::vector<Selected> backFigures{outback::ctmno, outback::tamount, outback::exrate};
        const Condition slipsOf = customers.of(outp::ctmno) && inGroups(session_, outp::dtgno) && stillOpen();
        const Condition backsOf = customers.of(outback::ctmno) && inGroups(session_, outback::dtgno) && counted();
        std::map<QString, Balances> sums;
        // Adds each document to the member of Balances that `into` points at. Every document is
        // turned into home currency by itself before it is added, since the rates differ between
        // documents. The first document counted for a customer creates its entry with zeros.
        const auto add = [&](const Query& documents, const ColumnDef& customer, Decimal Balances::*into, bool takesOff,
                             const std::function<Decimal(const Row&)>& figure) {
            session_.store.forEach(documents, [&](const Row& document) {
                const QString code = document.value(customer.name).toText();
                if (!customers.has(code))
                    return;
                const Decimal amount = homeFigure(document, decimals_, figure);
                sums[code].*into += takesOff ? -amount : amount;
            });
        };
        // Without a start to the period nothing is read and previous stays zero. Whether there is
        // a condition depends on the period alone, not on the side, so the one for the returns can
        // be used inside without a test of its own.
        if (const auto before = period_.before(slips)) {
            add(from(outp::table).select(slipFigures).where(slipsOf && *before), outp::ctmno, &Balances::previous,
                false, trade::unpaidOf);
            add(from(outback::table).select(backFigures).where(backsOf && *period_.before(backs)), outback::ctmno,
                &Balances::previous, true, returned);
        }
        add(from(outp::table).select(slipFigures).where(slipsOf && period_.within(slips)), outp::ctmno,
            &Balances::sales, false, trade::unpaidOf);
        // Added as a positive sum, unlike the earlier returns above, because Balances::balance()
        // takes it off.
        add(from(outback::table).select(backFigures).where(backsOf && period_.within(backs)), outback::ctmno,
            &Balances::returns, false, returned);
        return sums;
    }

    /// Of each customer that has lines, the returns before the sales, each in the order read.
    std::map<QString, WorkTable> linesOf(const Customers& customers) const {
        std::map<QString, WorkTable> lines;
        // The data group is tested on the lines here, and the settlement and the period on their
        // documents. These last two must stay the same as in balancesOf(), or the goods would no
        // longer belong to the amounts beside them.
        addLines(session_, lines, customers, obitem::table, outback::table, obitem::tradeno, outback::tradeno,
                 obitem::ctmno, {obitem::goodno, obitem::tradeqty, obitem::saleprice},
                 inGroups(session_, obitem::dtgno), counted() && period_.within(backs), returnMark);
        addLines(session_, lines, customers, opitem::table, outp::table, opitem::tradeno, outp::tradeno, opitem::ctmno,
                 {opitem::goodno, opitem::tradeqty, opitem::saleprice}, inGroups(session_, opitem::dtgno),
                 stillOpen() && period_.within(slips), "");
        return lines;
    }

    /// One row per goods item and kind of a customer's lines, the sales before the returns.
    WorkTable goodsOf(const QString& customer, const WorkTable& lines, const Balances& sums) const {
        WorkTable groups = lines.totals({result::goodno, result::clsmark}, {result::tradeqty, result::saleprice2});
        WorkTable rows(resultColumns);
        for (const Row& group : groups) {
            Row& row = rows.append(group);
            const Decimal quantity = group[result::tradeqty];
            row.set(result::ctmno, customer);
            // An average over the lines, not a price from any of them: 3 pieces for 100 give 33.33
            // at two price decimals. A quantity of zero would divide by zero, so the price is then
            // zero.
            row.set(result::saleprice,
                    quantity.isZero() ? Decimal(0) : (group[result::saleprice2] / quantity).rounded(priceDecimals_));
            // These four are figures of the customer, repeated on each of its rows. Adding them up
            // over the rows would count them several times, which is why allCustomers() sums them
            // from the Balances.
            row.set(result::pamount, sums.previous);
            row.set(result::amount, sums.sales);
            row.set(result::tamount, sums.balance());
            row.set(result::amountb, sums.returns);
            row.set(result::unit, unitOf(group[result::goodno]));
        }
        // Returned quantities count against those sold.
        WorkTable netted = rows;
        // The signs are turned in a copy, so the rows returned still have positive return
        // quantities; oneCustomer() turns them itself. The copy is made after the units are set,
        // as the summary adds up by unit.
        for (Row& row : netted)
            if (row[result::clsmark] == returnMark)
                row.set(result::tradeqty, -row[result::tradeqty]);
        // Cut to 150 Big5 bytes, the width of unitrem, so that a double-byte character is measured
        // as two.
        const QString summary = big5::left(unitTotals(netted, session_.decimals().quantity), 150);
        for (Row& row : rows)
            row.set(result::unitrem, summary);
        return rows;
    }

    /// The customer's documents of the period, whatever their settlement or currency.
    std::vector<std::pair<QString, Value>> documentTotals(const QString& customer) const {
        // The returns are read through the columns of the slips, which share their names. The
        // suffix keeps the two sets of variables apart: nTotamount for slips, nTotbamount for
        // returns.
        const auto totals = [&](const TableDef& table, const std::vector<Selected>& figures, const Condition& wanted,
                                const QString& suffix) {
            const WorkTable documents = session_.store.fetch(from(table).select(figures).where(wanted));
            Decimal amount, tax, total;
            for (const Row& document : documents) {
                amount += document[outp::amount];
                tax += document[outp::tax];
                total += document[outp::tamount];
            }
            return std::vector<std::pair<QString, Value>>{{"nTot" + suffix + "amount", amount},
                                                          {"nTot" + suffix + "tax", tax},
                                                          {"nTot" + suffix + "tamount", total},
                                                          {"nTot" + suffix + "count", int(documents.size())}};
        };
        auto values = totals(outp::table, {outp::amount, outp::tax, outp::tamount},
                             outp::ctmno == customer && period_.within(slips) && inGroups(session_, outp::dtgno), "");
        for (auto& value :
             totals(outback::table, {outback::amount, outback::tax, outback::tamount},
                    outback::ctmno == customer && period_.within(backs) && inGroups(session_, outback::dtgno), "b"))
            values.push_back(std::move(value));
        return values;
    }

    // The variables that both forms of the report hand to their layouts, which know them by these
    // names.
    std::vector<std::pair<QString, Value>> criteriaValues() const {
        return {{"lcMonthsec", period_.month()},
                {"ldBdate", criteria_[outp::tradedate]},
                {"ldEdate", criteria_.end(outp::tradedate)},
                {"lxBeginno", criteria_[outp::ctmno]},
                {"lxEndno", criteria_.end(outp::ctmno)},
                {"lnOpkey1", criteria_[periodKind]}};
    }

    // The closing day matters for an accounts month alone; a range of dates is given back as it
    // was entered.
    std::pair<Date, Date> periodDays(int closingDay) const {
        return period_.byMonth() ? statementDays(session_, period_.month(), closingDay)
                                 : std::pair(criteria_[outp::tradedate], criteria_.end(outp::tradedate));
    }

private:
    /// The unit of the goods item's first row, read once for all goods; blank for one not on file.
    QString unitOf(const QString& goodsCode) const {
        // The optional tells units not read yet from a goods table that is empty, so the table is
        // read at most once per object. try_emplace() keeps the first row of a code and ignores
        // later ones.
        if (!units_) {
            units_.emplace();
            session_.store.forEach(from(goods::table).select({goods::goodno, goods::unit}), [&](const Row& item) {
                units_->try_emplace(item[goods::goodno], item[goods::unit]);
            });
        }
        const auto found = units_->find(goodsCode);
        return found == units_->end() ? QString() : found->second;
    }

    Session& session_;
    const Criteria& criteria_;
    Period period_;
    int decimals_;
    int priceDecimals_;
    mutable std::optional<std::unordered_map<QString, QString>> units_;
};

/// The single report is one part that covers every customer; printed per customer, each is a part.
QStringList partsOf(Session& session, const Criteria& criteria) {
    // The empty text is a single part that names no customer; oneCustomer() does not look at it
    // when it makes the single report. With no customers there are no parts at all.
    const QStringList customers = customersIn(session, criteria);
    if (criteria[perCustomer] || customers.isEmpty())
        return customers;
    return {QString()};
}

Report allCustomers(Session& session, const Criteria& criteria) {
    const Customers customers(customersIn(session, criteria));
    const MonthGoods report(session, criteria);
    const std::map<QString, Balances> balances = report.balancesOf(customers);
    const std::map<QString, WorkTable> lines = report.linesOf(customers);
    const WorkTable none(resultColumns);
    WorkTable rows(resultColumns);
    Decimal previous, sales, balance, returns;
    // A customer without lines adds no rows, but its balances still go into the totals below. The
    // totals can therefore be more than the sum over the customers printed.
    for (const QString& customer : customers.codes()) {
        const auto balanced = balances.find(customer);
        const Balances sums = balanced == balances.end() ? Balances() : balanced->second;
        const auto lined = lines.find(customer);
        rows.append(report.goodsOf(customer, lined == lines.end() ? none : lined->second, sums));
        previous += sums.previous;
        sales += sums.sales;
        balance += sums.balance();
        returns += sums.returns;
    }
    // Thrown rather than returned as an empty report, so the user is told that nothing was found
    // even though the series had a part to print.
    if (rows.empty())
        throw Refusal(refusals::nothingFound, BoxKind::information);
    rows.sort({result::ctmno, result::goodno, result::clsmark});
    auto values = report.criteriaValues();
    values.insert(values.end(), {{"lnTpamo", previous}, {"lnAmo", sales}, {"lnTamo", balance}, {"lnAmob", returns}});
    return {.rows = std::move(rows), .variables = {values.begin(), values.end()}};
}

std::optional<Report> oneCustomer(Session& session, const Criteria& criteria, const ReportSeries::Step& step) {
    // partsOf() makes the same choice from the same criterion, so the two have to be changed
    // together.
    if (!criteria[perCustomer])
        return allCustomers(session, criteria);
    const MonthGoods report(session, criteria);
    const QString customer = step.part;
    const Customers one({customer});
    const std::map<QString, Balances> balances = report.balancesOf(one);
    const std::map<QString, WorkTable> lines = report.linesOf(one);
    WorkTable rows = report.goodsOf(customer, lines.contains(customer) ? lines.at(customer) : WorkTable(resultColumns),
                                    balances.contains(customer) ? balances.at(customer) : Balances());
    if (step.stopAsked() || rows.empty())
        return {};
    for (Row& row : rows)
        if (row[result::clsmark] == returnMark) {
            // Turned after goodsOf(), which expects positive return quantities for its summary of
            // units. Quantity and amount become negative while the unit price stays as it is: 2
            // returned at 50 show as -2, 50 and -100.
            row.set(result::tradeqty, -row[result::tradeqty]);
            row.set(result::saleprice2, -row[result::saleprice2]);
        }
    const Row ctm = session.store.firstOrBlank(from(ctm::table).where(ctm::ctmno == customer));
    // The customer's record is needed before this, as its closing day decides the days of the
    // statement.
    const auto [first, last] = report.periodDays(ctm[ctm::debtday]);
    auto values = report.criteriaValues();
    values.insert(values.end(), {{"lcCtmname", ctm[ctm::ctmname]},
                                 {"lcTel", ctm[ctm::tel1]},
                                 {"lcFax", ctm[ctm::fax1]},
                                 {"lcAreano", ctm[ctm::areano]},
                                 {"lcAddresss", ctm[ctm::addresss]},
                                 {"lcAddressc", ctm[ctm::addressc]},
                                 {"lcIdno", ctm[ctm::idno]},
                                 {"lnDebtday", ctm[ctm::debtday]},
                                 {"ldBdebtday", first},
                                 {"ldEdebtday", last},
                                 {"lcBdebtday", slashedDay(first, session.dateStyle())},
                                 {"lcEdebtday", slashedDay(last, session.dateStyle())}});
    // These totals include settled documents and are not turned into home currency, so they need
    // not agree with the balances on the rows.
    for (auto& value : report.documentTotals(customer))
        values.push_back(std::move(value));
    return Report{.rows = std::move(rows), .variables = {values.begin(), values.end()}};
}

// The same test as in Period, so the box on show is the one whose value is used.
bool byMonthShown(Entry& at) {
    return at.row[periodKind] != byDates;
}

/// The single report prices the goods without the tax.
Field untaxedNote() {
    return computed(textColumn("untaxed", 10), {}, [](Entry&) { return Value("(未稅計價)"); }).shownIf([](Entry& at) {
        return !at.row[perCustomer];
    });
}

Range salesDates() {
    const auto shown = [](Entry& at) { return !byMonthShown(at); };
    Range dates = range(outp::tradedate, "銷貨日期 從", Prefill::today);
    // Leaves the from date empty despite the prefill asked for above. While it is empty,
    // Period::before() gives no condition and no previous balance is counted.
    dates.from.firstValue = {};
    dates.from = std::move(dates.from).shownIf(shown);
    dates.to = std::move(dates.to).shownIf(shown);
    return dates;
}

} // namespace

// partsOf() and oneCustomer() work as a pair here: the first decides how many reports there are,
// the second makes each. The customer boxes use outp::ctmno, the column under which customersIn()
// reads the choice.
ReportKind monthGoodsReport() {
    return {
        .caption = "帳款月份貨品總計表",
        .criteria = rows({
            {label("查詢條件")},
            {options(periodKind, "", {"帳款月份", "銷貨日期"})},
            {monthBox(outp::monthsec, "帳款月份").shownIf(byMonthShown)},
            {salesDates()},
            {masterdata::customerRange(outp::ctmno)},
            {masterdata::customerList(outp::ctmno)},
            {beside({check(perCustomer, "分張列印"), untaxedNote(), dataGroupBox()})},
            {label("**此報表僅包含整張未沖和為未收**")},
        }),
        .layout =
            [](Session&, const Criteria& criteria) {
                // The layout follows the same criterion as the form of the report, since the
                // customer's details, the statement days and the document totals are given per
                // customer and the overall sums in the single report.
                return QString(criteria[perCustomer] ? "rpoutpgtot22" : "rpoutpgtot2");
            },
        .series = ReportSeries{.parts = partsOf, .report = oneCustomer},
        .whenEmpty = {BoxKind::information, refusals::nothingQueried},
    };
}

} // namespace qnvex::reports
