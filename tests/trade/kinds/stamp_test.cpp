// Every road that writes a sales slip or a return stores the header that the slip form would: the keyer, the data
// group, the accounts month and what the customer gives.

#include "core/calendar/accounts_month.h"
#include "core/settings/data_groups.h"
#include "core/settings/operation.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/ctm.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "schema/tables/upoi.h"
#include "trade/settlement/terms.h"
#include "trade/trading_firm.h"

namespace qnvex::trade {
namespace {

/// C1 closes its accounts on the 25th and is served by P1 of the group 南區; the clerk AMY is of 北區.
struct Stamps : TradingFirm {
    Stamps() {
        add(ctm::table, {{ctm::ctmno, "C1"},
                         {ctm::salesno, "P1"},
                         {ctm::deptno, "D1"},
                         {ctm::addresss, "台北市中山路1號"},
                         {ctm::debtday, 25},
                         {ctm::paymday, 10},
                         {ctm::payday, 30}});
        add(sales::table, {{sales::salesno, "P1"}, {sales::dtgno, "南區"}});
        add(sales::table, {{sales::salesno, "P2"}});
        enter(receiving, 50);
        save(session, kinds::placement(), draft(kinds::placement(), 10, {{cabinet::ctmno, "C1"}}));
        session.user.code = "AMY";
        session.user.group = "北區";
    }

    /// A sale or a return of the 28th, after C1's closing day, that names no more than its customer and its goods.
    struct Road {
        const char* name;
        std::function<Row(Stamps&, const Values&)> made;
        /// C1's accounts month of the 28th of March, by the customer's closing day or by the calendar month.
        bool byClosingDay = true;
        /// Whether the road may name the keyer and the group: a counter sale has neither of its own.
        bool namesKeyer = true;
    };

    Row slipBy(const DocumentKind& kind, const Values& values) {
        Values all{{outp::ctmno, "C1"}, {outp::tradedate, sold}};
        all.insert(all.end(), values.begin(), values.end());
        return enter(kind, 1, all).header;
    }

    /// The stored header and its lines' groups, as "keyer group month salesperson department address | line groups".
    QString stamped(const TableDef& table, const TableDef& lines, const QString& number) {
        const Row header = store.firstOrBlank(from(table).where(Term(in(table.name, outp::tradeno)) == number));
        QStringList groups;
        for (const Row& line : store.fetch(from(lines).where(Term(in(lines.name, outp::tradeno)) == number)))
            groups << line[outp::dtgno];
        return QStringList{header[outp::erpuser], header[outp::dtgno],  header[outp::monthsec],
                           header[outp::salesno], header[outp::deptno], header[outp::addresss]}
                   .join(' ') +
               " | " + groups.join(' ');
    }

    QString stamped(const Row& header) {
        return header.has(outback::otradeno.name) ? stamped(outback::table, obitem::table, header[outp::tradeno])
                                                  : stamped(outp::table, opitem::table, header[outp::tradeno]);
    }

    std::vector<Road> roads() {
        return {
            {"slip", [](Stamps& firm, const Values& values) { return firm.slipBy(kinds::salesSlip(), values); }},
            {"plain slip",
             [](Stamps& firm, const Values& values) { return firm.slipBy(kinds::simpleSalesSlip(), values); }},
            {"counter sale",
             [](Stamps& firm, const Values& values) {
                 Values all{{upoi::ctmno, "C1"}, {upoi::tradedate, firm.sold}};
                 all.insert(all.end(), values.begin(), values.end());
                 const Row sale = firm.enter(kinds::counterSale(), 1, all).header;
                 return *firm.store.first(from(outp::table).where(outp::tradeno == sale[upoi::tradeno]));
             },
             true, false},
            {"return", [](Stamps& firm, const Values& values) { return firm.slipBy(kinds::salesReturn(), values); },
             false},
            {"plain return",
             [](Stamps& firm, const Values& values) { return firm.slipBy(kinds::simpleSalesReturn(), values); }, false},
        };
    }

    const Date sold{2025, 3, 28};
};

TEST_F(Stamps, EveryRoadStampsWhatItLeftBlankAsTheSlipFormDoes) {
    const QString april = accountsMonth(session, Date(2025, 4, 1)), march = accountsMonth(session, sold);
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.name);
        const Row made = road.made(*this, {});
        EXPECT_EQ(stamped(made), "AMY 北區 " + (road.byClosingDay ? april : march) + " P1 D1 台北市中山路1號 | 北區");
    }
    // The return form's closing day, by 2:161.
    settings.set(setting::returnMonthByClosingDay, true);
    EXPECT_EQ(stamped(roads()[3].made(*this, {})), "AMY 北區 " + april + " P1 D1 台北市中山路1號 | 北區");
}

TEST_F(Stamps, WhatTheRoadGaveStaysAndTheGroupFollowsTheSalespersonBy938) {
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.name);
        const Row made = road.made(*this, {{outp::erpuser, "BOB"},
                                           {outp::dtgno, "東區"},
                                           {outp::monthsec, "9912"},
                                           {outp::salesno, "P2"},
                                           {outp::deptno, "D2"},
                                           {outp::addresss, "自取"}});
        EXPECT_EQ(stamped(made),
                  road.namesKeyer ? "BOB 東區 9912 P2 D2 自取 | 東區" : "AMY 北區 9912 P2 D2 自取 | 北區");
    }
    settings.set(setting::groupFollowsSalesperson, true);
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.name);
        EXPECT_EQ(stamped(road.made(*this, {})).section(u' ', 1, 1), "南區");
        // A salesperson of no group leaves the clerk's.
        EXPECT_EQ(stamped(road.made(*this, {{outp::salesno, "P2"}})).section(u' ', 1, 1), "北區");
    }
}

// A slip falls due by its customer's terms on every road, as the slip form reckons it from the slip's date; what the
// road gave stays. A return has no due dates.
TEST_F(Stamps, EverySlipFallsDueByItsCustomersTerms) {
    const Date due = getprepay(25, sold, 10, true), cashed = getprepay(25, sold, 30, true);
    ASSERT_NE(due, cashed);
    const auto slipOf = [&](const Row& made) {
        return store.firstOrBlank(from(outp::table).where(outp::tradeno == made[outp::tradeno]));
    };
    for (const Road& road : roads()) {
        if (QString(road.name).contains("return"))
            continue;
        SCOPED_TRACE(road.name);
        const Row slip = slipOf(road.made(*this, {}));
        EXPECT_EQ(slip[outp::paymdate], due);
        EXPECT_EQ(slip[outp::pcashdate], session.format(cashed));
        if (!road.namesKeyer)
            continue;
        const Row kept =
            slipOf(road.made(*this, {{outp::paymdate, Date(2025, 5, 5)}, {outp::pcashdate, "2025/06/06"}}));
        EXPECT_EQ(kept[outp::paymdate], Date(2025, 5, 5));
        EXPECT_EQ(kept[outp::pcashdate], "2025/06/06");
    }
}

/// An edit keeps a salesperson taken off on purpose; what no report may lack, the group and the month, is given again.
TEST_F(Stamps, AnEditKeepsTheSalespersonTakenOffButNotABlankGroupOrMonth) {
    Document slip = *load(store, kinds::salesSlip(), slipBy(kinds::salesSlip(), {})[outp::tradeno]);
    slip.header.set(outp::salesno, "").set(outp::dtgno, "").set(outp::monthsec, "");
    save(session, kinds::salesSlip(), slip);
    EXPECT_EQ(stamped(slip.header),
              "AMY 北區 " + accountsMonth(session, Date(2025, 4, 1)) + "  D1 台北市中山路1號 | 北區");
}

} // namespace
} // namespace qnvex::trade
