// 應付帳款統計報表: each supplier's receiving slips and purchase returns of a range of accounts months in home
// currency: what they came to, what was paid and allowed of the slips, the returns, and what is still owed.

#include "accounts/receivable_reports/home_amounts.h"
#include "accounts/receivable_reports/period_reports.h"
#include "accounts/refusals.h"
#include "core/output/gathering.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/sup.h"

namespace qnvex::accounts {
namespace {

constexpr auto purchases = numberColumn("amount1", 16, 4);
constexpr auto paid = numberColumn("amount2", 16, 4);
constexpr auto returned = numberColumn("amount3", 16, 4);
constexpr auto openReturns = numberColumn("amount4", 16, 4);
constexpr auto owed = numberColumn("amount5", 16, 4);

Report payablesStatistics(Session& session, const Criteria& criteria) {
    const trade::Ledger& ledger = trade::payables();
    const HomeAmounts home(session, ledger);
    // Carried forward with history ticked, as the live ones, under the live table's name; the openings that the
    // carry-forward writes among the receiving slips are never counted. Only the columns that the figures take: a
    // year of slips whole is many times as much to bring from a server.
    const auto documents = [&](const TableDef& table, const Condition& counted) {
        const auto own = [&](const auto& column) { return in(table.name, column); };
        std::vector<Selected> columns{own(inp::supno),    own(inp::tamount),  own(inp::moneypay),
                                      own(inp::discount), own(inp::tax),      own(inp::taxmark),
                                      own(inp::exrate),   own(inp::otamount), own(inp::otax)};
        if (&table == &inpback::table)
            columns.push_back(own(inpback::paymark));
        const auto of = [&](Filed filed) {
            return from(filedIn(table, filed), table.name)
                .select(columns)
                .where(criteria.between(inp::monthsec, own(inp::monthsec)) &&
                       criteria.range(inp::supno, own(inp::supno)) && counted);
        };
        return gatherRows(session.store, criteria, of, {});
    };
    Transaction reading(session.store, Transaction::Mode::read);
    const WorkTable slips = documents(inp::table, openingsLeftOut(inp::hmark));
    const WorkTable returns = documents(inpback::table, {});
    std::map<QString, QString> names;
    session.store.forEach(
        from(sup::table).select({sup::supno, sup::supname}).where(criteria.range(inp::supno, Term(sup::supno))),
        [&](const Row& row) { names.emplace(row[sup::supno], row[sup::supname]); });
    reading.commit();

    WorkTable rows({inp::supno, sup::supname, purchases, paid, returned, openReturns, owed});
    std::map<QString, int> places;
    const auto rowOf = [&](const Row& document) -> Row& {
        const QString supplier = document[inp::supno];
        const auto [place, isNew] = places.try_emplace(supplier, rows.size());
        if (isNew)
            rows.append()
                .set(inp::supno, supplier)
                .set(sup::supname, names.contains(supplier) ? names.at(supplier) : "");
        return rows[place->second];
    };
    const auto add = [](Row& row, const ColumnDef& column, const Decimal& amount) {
        row.setValue(column.name, row.value(column.name).toDecimal() + amount);
    };
    for (const Row& slip : slips) {
        const Valued valued = home.of(slip);
        Row& row = rowOf(slip);
        add(row, purchases, valued.total);
        add(row, paid, valued.received + valued.discount);
        add(row, owed, home.unpaid(slip));
    }
    // A return lowers what is owed only until a payment offsets it.
    for (const Row& back : returns) {
        const Decimal whole = home.whole(back);
        Row& row = rowOf(back);
        add(row, returned, whole);
        if (back[inpback::paymark] == 1) {
            add(row, openReturns, whole);
            add(row, owed, -whole);
        }
    }
    rows.sort({inp::supno});
    return {.rows = std::move(rows)};
}

ReportKind payablesStatisticsReport() {
    return {
        .caption = "應付帳款統計報表",
        .criteria = rows({
            {monthRange(inp::monthsec, "帳款月份 從")},
            {range(inp::supno, "廠商代號 從", refer::supplier)},
            {historyBox()},
        }),
        .layout = "rptsupde1",
        .run = payablesStatistics,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace

void registerPayablesStatistics(FormRegistry& forms) {
    forms.add("ptsupde1", payablesStatisticsReport);
}

} // namespace qnvex::accounts
