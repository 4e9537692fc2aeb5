#include "stockdocs/costing/month.h"

#include "core/calendar/accounts_month.h"
#include "core/output/gathering.h"
#include "core/session/waiting.h"
#include "core/settings/cost.h"
#include "core/settings/links.h"
#include "core/settings/system.h"
#include "platform/store/cells.h"
#include "schema/tables/incosti.h"
#include "schema/tables/inp.h"
#include "schema/tables/insitem.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/mscost.h"
#include "schema/tables/opitem.h"
#include "trade/amounts/totals.h"

namespace qnvex::stockdocs {
namespace {

using namespace monthly;
using trade::Movement;
using trade::MovementProfile;

constexpr char calculating[] = "月結計算中,請稍候..";

/// Where a kind of movement goes in a month's row.
struct Destination {
    Movement kind;
    const char* closingMark;
    const char* reportMark;
    /// -1 where the column counts what leaves.
    int sign;
    Column<Decimal> quantity;
    std::optional<Column<Decimal>> amount = {};
};

constexpr Destination destinations[] = {
    {Movement::sale, "2", "2", -1, sold.quantity, sold.amount},
    {Movement::salesReturn, "3", "3", +1, soldBack.quantity, soldBack.amount},
    {Movement::receiving, "4", "4", +1, bought.quantity, bought.amount},
    {Movement::purchaseReturn, "5", "5", -1, boughtBack.quantity, boughtBack.amount},
    {Movement::stockReceipt, "A", "6", +1, produced.quantity, produced.amount},
    {Movement::stocktaking, "6", "7", +1, others},
    {Movement::lending, "7", "8", -1, lent},
    {Movement::lendingReturn, "8", "9", +1, lentBack},
    {Movement::materialIssue, "9", "A", -1, issued},
    {Movement::exchange, "B", "B", +1, exchanged},
    {Movement::placement, "C", "C", -1, consigned},
    {Movement::counterReturn, "D", "C", -1, consigned},
    {Movement::counterSale, "", "C", -1, consigned},
    {Movement::counterCheck, "", "C", -1, consigned},
    {Movement::placementAccessory, "E", "D", +1, consignedAccessories},
    {Movement::saleAccessory, "F", "E", +1, soldAccessories},
};

std::vector<ColumnDef> monthColumns() {
    std::vector<ColumnDef> columns{goodno};
    for (const auto& [quantity, price, amount] : {opening, sold, soldBack, bought, boughtBack, closing})
        columns.insert(columns.end(), {quantity, price, amount});
    columns.insert(columns.end(), {mark, openedFrom, produced.quantity, produced.price, produced.amount, others, lent,
                                   lentBack, issued, exchanged, consigned, consignedAccessories, soldAccessories});
    return columns;
}

/// Whether the month covers more than a quarter of the days over which goods were sold, as a firm's first closing
/// does.
bool coversMuchOf(Store& store, const Month& month) {
    return qnvex::coversMuchOf(store, opitem::table, opitem::tradedate, month.first, month.last);
}

/// A receiving line's landed cost where its customs declaration has one.
Term landedOr(const Term& price) {
    const Query landed = from(incosti::table)
                             .select({incosti::unitcost})
                             .where(incosti::sgateno == ipitem::sgateno && incosti::goodno == ipitem::goodno);
    return sql::choose(ipitem::sgateno != "" && exists(landed), firstOf(landed), price);
}

class Calculation {
public:
    Calculation(Session& session, MovementProfile profile)
        : session_(session), isClosing_(profile == MovementProfile::monthClosing),
          decimals_{.price = session.decimals().price, .amount = session.settings[setting::amountDecimals]},
          closingPlaces_(isClosing_ ? session.settings[setting::stockValueDecimals] : decimals_.amount),
          keepsPreviousCost_(isClosing_ && session.settings[setting::closingKeepsPreviousCost]) {}

    void open(const Query& closed) {
        const QString openingMark = "1";
        session_.store.forEach(closed, [&](const Row& stored) {
            Row& row = rowOf(stored[mscost::goodno], openingMark).set(openedFrom, stored[mscost::monthno]);
            // A month that was entered by hand may have an item twice.
            const Decimal value = stored[mscost::tradeqty] * stored[mscost::saleprice];
            const Decimal total = row[opening.quantity] * row[opening.price] + value;
            row.add(opening.quantity, stored[mscost::tradeqty])
                .add(opening.amount, trade::lineAmount(stored, decimals_.amount, mscost::saleprice));
            row.set(opening.price,
                    row[opening.quantity].isZero() ? stored[mscost::saleprice] : total / row[opening.quantity]);
        });
    }

    /// `inFileOrder` where the lines are read whole: each goods item's sums are then added up in stretches of the
    /// file at once, each on a thread of its own, and come to the same in any order.
    void add(const trade::MovementQuery& counted, bool inFileOrder) {
        const trade::MovementSource& source = counted.source;
        const Destination& to = *std::ranges::find(destinations, source.kind, &Destination::kind);
        const bool isSale = source.kind == Movement::sale || source.kind == Movement::salesReturn;
        const bool isValued = to.amount && !(isClosing_ && isSale);
        // Only the value reads the header.
        const Query lines = isValued ? counted.lines : trade::testedAgainstHeaders(counted);
        Query totals = lines.select({{goodno, source.goods()}, {to.quantity, sql::sum(source.quantity)}});
        if (isValued)
            totals = totals.alsoSelect({{*to.amount, sql::sum(sql::round(lineValue(source), decimals_.amount))}});
        const QString kindMark = isClosing_ ? to.closingMark : to.reportMark;
        Store& store = session_.store;
        // In any order: the rows are found by their codes, and the order of the goods would keep a server from adding
        // up on several workers.
        const Query grouped = totals.groupBy({goodno}, Grouping::byBytes).inAnyOrder();
        // A server adds up the whole table at once: in stretches it would send each goods item's sums once a stretch.
        const std::vector<Query> stretches = inFileOrder && store.bringsRowsCheaply()
                                                 ? store.inStretches(grouped, stretchesAtOnce())
                                                 : std::vector<Query>{grouped};
        struct Sums {
            QString goods;
            Decimal quantity, amount;
        };
        std::vector<std::vector<Sums>> parts(stretches.size());
        store.forEachCellsAtOnce(stretches, [&](int part, const Cells& total) {
            parts[size_t(part)].push_back({QString::fromUtf8(total.text(0)), total.numberAs(to.quantity, 1),
                                           isValued ? total.numberAs(*to.amount, 2) : Decimal()});
        });
        for (const std::vector<Sums>& part : parts)
            for (const Sums& sums : part) {
                Row& row = rowOf(sums.goods, kindMark);
                row.add(to.quantity, to.sign * source.sign * sums.quantity);
                if (isValued)
                    row.add(*to.amount, sums.amount);
            }
    }

    WorkTable finish() && {
        for (Row& row : rows_)
            derive(row);
        rows_.sort({goodno});
        return std::move(rows_);
    }

private:
    /// The marks ascend in the order of the kinds, so the least is the first.
    Row& rowOf(const QString& code, const QString& kindMark) {
        const auto [place, isNew] = places_.try_emplace(code, rows_.size());
        Row& row = isNew ? rows_.append().set(goodno, code) : rows_[place->second];
        return isNew || kindMark < row[mark] ? row.set(mark, kindMark) : row;
    }

    /// In home currency and without tax.
    Term lineValue(const trade::MovementSource& source) const {
        if (source.kind == Movement::stockReceipt)
            return source.quantity * insitem::cost;
        Term price = in(source.lines.name, ipitem::saleprice) * rateOf(source.lines);
        if (source.kind == Movement::receiving && (isClosing_ || session_.settings[setting::importCostLinked]))
            price = landedOr(price);
        const Term value = price * source.quantity;
        return sql::choose(in(source.header.name, inp::taxmark) == static_cast<int>(trade::TaxType::included),
                           value / trade::withTax, value);
    }

    Decimal average(const Decimal& amount, const Decimal& quantity) const {
        return quantity.isZero() ? Decimal() : (amount / quantity).rounded(decimals_.price);
    }

    void derive(Row& row) const {
        for (const auto figure : {&Figures::quantity, &Figures::amount}) {
            row.add(sold.*figure, -row[soldBack.*figure]);
            row.add(bought.*figure, row[produced.*figure] - row[boughtBack.*figure]);
        }
        for (const Figures& net : {sold, bought})
            row.set(net.price, average(row[net.amount], row[net.quantity]));
        row.add(others, row[lentBack] - row[lent] - row[issued] + row[exchanged] - row[consigned] +
                            row[consignedAccessories] + row[soldAccessories]);

        // The purchases enter at their rounded price, not at their amount.
        const Decimal available = row[opening.quantity] + row[bought.quantity];
        const Decimal value = row[opening.quantity] * row[opening.price] + row[bought.quantity] * row[bought.price];
        const bool keepsCost = available.isZero() && keepsPreviousCost_;
        row.set(closing.price, keepsCost ? row[opening.price] : average(value, available));
        row.set(closing.quantity, available - row[sold.quantity] + row[others]);
        row.set(closing.amount, (row[closing.quantity] * row[closing.price]).rounded(closingPlaces_));
    }

    Session& session_;
    const bool isClosing_;
    const Decimals decimals_;
    /// Of the closing value.
    const int closingPlaces_;
    const bool keepsPreviousCost_;
    WorkTable rows_{monthColumns()};
    std::unordered_map<QString, int> places_;
};

} // namespace

QString closingMonthCode(const Session& session, Date date) {
    return accountsMonth(session, date).right(session.settings[setting::fourDigitMonth] ? 6 : 4);
}

Term rateOf(const TableDef& lines) {
    const auto rate = in(lines.name, ipitem::exrate);
    return sql::choose(rate == 0, 1, rate);
}

WorkTable calculateMonth(Session& session, MovementProfile profile, const Month& month, trade::MovementFilter goods) {
    const Waiting waiting(session.prompter, calculating);
    Calculation calculation(session, profile);
    Transaction reading(session.store, Transaction::Mode::read);
    if (!month.previous.isEmpty())
        calculation.open(from(mscost::table)
                             .select({mscost::monthno, mscost::goodno, mscost::tradeqty, mscost::saleprice})
                             .where(mscost::monthno == month.previous && goods.admitting(mscost::goodno)));
    goods.from = month.first;
    goods.until = month.last;
    // The month's documents are counted where they are, live or carried forward, and the carry-forward's openings,
    // which stand for what moved, not at all: the month opens from the month closed before it.
    goods.history = true;
    goods = trade::withOpeningsRead(session.store, session.settings, profile, std::move(goods));
    const bool inFileOrder = coversMuchOf(session.store, month);
    const auto queries = trade::movementQueries(session.settings, profile, goods, inFileOrder);
    for (int done = 0; const trade::MovementQuery& query : queries) {
        session.prompter.progress(calculating, done++, int(queries.size()));
        calculation.add(query, inFileOrder);
    }
    reading.commit();
    return std::move(calculation).finish();
}

} // namespace qnvex::stockdocs
