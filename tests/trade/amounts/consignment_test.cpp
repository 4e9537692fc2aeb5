// Goods that suppliers place with the firm: the rate of each sale, and the settlements that take each sales line and
// each return line once, hold what they took, and free it when they go.

#include "schema/tables/ctm.h"
#include "schema/tables/gcacc.h"
#include "schema/tables/gcacc1.h"
#include "schema/tables/gcacc2.h"
#include "schema/tables/gcacc3.h"
#include "schema/tables/gcitem.h"
#include "schema/tables/gcrate.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/sup.h"
#include "support/transacted.h"
#include "trade/amounts/consignment.h"
#include "trade/trading_firm.h"

#include <gmock/gmock.h>

namespace qnvex::trade {
namespace {

using testing::ElementsAre;

class Consignment : public TradingFirm {
protected:
    Consignment() {
        add(sup::table, {{sup::supno, "V1"}, {sup::supname, "寄售廠商"}});
        add(sup::table, {{sup::supno, "V2"}});
        add(ctm::table, {{ctm::ctmno, "C1"}});
        transacted(store, [&] {
            store.update(goods::table, {{goods::supno, "V1"}, {goods::kindno, "K1"}}, goods::goodno == "G");
            store.update(goods::table, {{goods::supno, "V1"}, {goods::kindno, "K2"}, {goods::mkindno, "M1"}},
                         goods::goodno == "H");
        });
        add(goods::table, {{goods::goodno, "J"}, {goods::supno, "V1"}, {goods::kindno, "K9"}});
        add(goods::table, {{goods::goodno, "X"}, {goods::supno, "V2"}});
        add(gcrate::table, {{gcrate::supno, "V1"}});
        rateLine(1, "G", "", 20);
        rateLine(2, "", "K1", 10);
        rateLine(3, "", "M1", 5);
        // A second line of the same goods does not count.
        rateLine(4, "G", "", 99);
        other.answerWhenever("確定刪除本筆資料", Answer::yes);
        prompter.answerWhenever("確定刪除本筆資料", Answer::yes);
    }

    void rateLine(int id, const QString& goods, const QString& category, int rate) {
        add(gcitem::table, {{gcitem::supno, "V1"},
                            {gcitem::pkno, id},
                            {gcitem::goodno, goods},
                            {gcitem::kindno, category},
                            {gcitem::pfrate, rate}});
    }

    /// Two of G at 100 and three of H at 50, with X of the supplier without a sheet.
    QString sold() {
        Document slip = draft(sale, 2, {{outp::ctmno, "C1"}, {common::saleprice, 100}});
        slip.lines.push_back(line(opitem::table, 3, {{common::goodno, "H"}, {common::saleprice, 50}}));
        slip.lines.push_back(line(opitem::table, 1, {{common::goodno, "X"}, {common::saleprice, 70}}));
        return save(session, sale, slip).header[outp::tradeno];
    }
    /// One of G back at 100.
    QString returned() {
        return save(session, salesReturn, draft(salesReturn, 1, {{outback::ctmno, "C1"}, {common::saleprice, 100}}))
            .header[outback::tradeno];
    }

    /// A settlement of the day's lines of every supplier, as 代入 brings them in.
    Document brought(const QString& number = {}) {
        Document settlement{Row(gcacc::table).set(gcacc::datadate, day).set(gcacc::bdate, day).set(gcacc::edate, day)};
        if (!number.isEmpty())
            settlement = *load(store, settlements, number);
        settlement.lines = unsettledLines(session, day, day, {}, {}, number);
        return settlement;
    }
    QString settled() { return save(session, settlements, brought()).header[gcacc::tranno]; }

    QStringList takenLines() {
        return listedRows(store.fetch(from(gcacc1::table).orderBy({gcacc1::tradeno, gcacc1::pkno})),
                          {gcacc1::supno, gcacc1::goodno, gcacc1::tradeqty, gcacc1::gamount, gcacc1::tranmark});
    }
    static QStringList listedRows(const WorkTable& rows, const std::vector<ColumnDef>& columns) {
        QStringList listed;
        for (const Row& row : rows) {
            QStringList cells;
            for (const ColumnDef& column : columns)
                cells << row.value(column.name).toText();
            listed << cells.join(u' ');
        }
        return listed;
    }

    const DocumentKind salesReturn = kinds::salesReturn();
    const DocumentKind settlements = kinds::commissionSettlement();
    ScriptedPrompter other;
    Session workstation{QDir(folder.path()), settings, store, other};
};

TEST_F(Consignment, ARateIsTheGoodsOwnThenItsCategorysFromTheNarrowestThenNone) {
    const ConsignmentRates rates = ConsignmentRates::read(store);
    const struct {
        QString supplier, goods;
        Categories categories;
        std::optional<Decimal> rate;
    } cases[] = {
        {"V1", "G", {"K1", "", ""}, 20},   // its own line before its category's, and the first of two
        {"V1", "J", {"K1", "M1", ""}, 10}, // its category before its middle one
        {"V1", "J", {"K2", "M1", "B"}, 5}, // its middle category
        {"V1", "J", {"K9", "", ""}, {}},   // nothing
        {"V2", "G", {"K1", "", ""}, {}},   // a supplier without a sheet
    };
    for (const auto& one : cases)
        EXPECT_EQ(rates.rateOf(one.supplier, one.goods, one.categories), one.rate)
            << one.supplier.toStdString() << " " << one.goods.toStdString();
    EXPECT_TRUE(rates.consigns("V1"));
    EXPECT_FALSE(rates.consigns("V2"));
}

TEST_F(Consignment, ASettlementTakesEachLineOnceTotalsItsSuppliersAndBalancesItsVoucher) {
    const QString slip = sold();
    returned();
    const QString first = settled();
    // X's supplier has no sheet; the return is negative.
    EXPECT_THAT(takenLines(), testing::UnorderedElementsAre("V1 G 2 200 F", "V1 H 3 150 F", "V1 G 1 -100 T"));
    // 20% of 200, 5% of 150 (7.5, a half up), and 20% back of the return: 28 kept, 222 due.
    EXPECT_THAT(listedRows(store.fetch(from(gcacc2::table)),
                           {gcacc2::supno, gcacc2::amount, gcacc2::bamount, gcacc2::amtgc, gcacc2::tamount}),
                ElementsAre("V1 350 100 28 222"));
    EXPECT_THAT(listedRows(store.fetch(from(gcacc3::table).orderBy({gcacc3::line_no})),
                           {gcacc3::line_no, gcacc3::pricea, gcacc3::priceb}),
                ElementsAre("1 250 0", "2 0 222", "3 0 28"));
    const Row header = *store.first(from(gcacc::table));
    EXPECT_EQ(header[gcacc::tpricea], header[gcacc::tpriceb]);
    EXPECT_EQ(header[gcacc::ttamo], 222);

    // Nothing is left to settle, so a second settlement of the day has no lines.
    EXPECT_TRUE(unsettledLines(session, day, day, {}, {}).empty());
    EXPECT_NE(refusalOf([&] { save(session, settlements, brought()); }), "not refused");
    // Its edit takes its own lines again, and a line sold later that day.
    Document more = draft(sale, 1, {{outp::ctmno, "C1"}, {common::saleprice, 10}});
    save(session, sale, more);
    save(session, settlements, brought(first));
    EXPECT_EQ(store.count(from(gcacc1::table)), 4);
    EXPECT_THAT(listedRows(store.fetch(from(gcacc2::table)), {gcacc2::amount, gcacc2::amtgc}), ElementsAre("360 30"));

    // A delete frees the lines to be settled again.
    erase(session, settlements, first);
    EXPECT_EQ(store.count(from(gcacc1::table)) + store.count(from(gcacc2::table)) + store.count(from(gcacc3::table)),
              0);
    EXPECT_EQ(unsettledLines(session, day, day, {}, {}).size(), 4u);
    EXPECT_EQ(refusalOf([&] { erase(session, sale, slip); }), "not refused");
}

TEST_F(Consignment, ASettledDocumentKeepsWhatWasSettledOfIt) {
    const QString slip = sold();
    const QString back = returned();
    const QString settlement = settled();
    const QString says = "此%1已由佣金結算單 " + settlement + " 結算佣金";
    EXPECT_EQ(refusalOf([&] { erase(session, sale, slip); }), says.arg("銷貨單") + ",無法刪除");
    EXPECT_EQ(refusalOf([&] { erase(session, salesReturn, back); }), says.arg("退貨單") + ",無法刪除");
    const auto edited = [&](const std::function<void(std::vector<Row>&)>& change) {
        Document document = *load(store, sale, slip);
        change(document.lines);
        return refusalOf([&] { save(session, sale, document); });
    };
    const auto ofGoods = [](const QString& goods) {
        return [goods](const Row& line) { return line[opitem::goodno] == goods; };
    };
    EXPECT_EQ(
        edited([&](std::vector<Row>& lines) { std::ranges::find_if(lines, ofGoods("G"))->set(opitem::tradeqty, 5); }),
        says.arg("銷貨單") + ",貨品代號:G 已結算佣金,數量不可變更");
    EXPECT_EQ(
        edited([&](std::vector<Row>& lines) { std::ranges::find_if(lines, ofGoods("H"))->set(opitem::saleprice, 60); }),
        says.arg("銷貨單") + ",貨品代號:H 已結算佣金,單價及匯率不可變更");
    EXPECT_EQ(edited([&](std::vector<Row>& lines) { std::erase_if(lines, ofGoods("H")); }),
              says.arg("銷貨單") + ",貨品代號:H 已結算佣金,不可刪除或更換貨品");
    // What was not settled stays free.
    EXPECT_EQ(
        edited([&](std::vector<Row>& lines) { std::ranges::find_if(lines, ofGoods("X"))->set(opitem::tradeqty, 4); }),
        "not refused");
}

TEST_F(Consignment, ASettlementSavedAfterAnotherWorkstationSettledOrChangedItsLinesIsRefusedAndStoresNothing) {
    const QString slip = sold();
    const Document mine = brought();
    // The other workstation settles the same lines first.
    const QString theirs = save(workstation, settlements, brought()).header[gcacc::tranno];
    const QStringList before = takenLines();
    EXPECT_EQ(refusalOf([&] { save(session, settlements, mine); }),
              "銷貨單 " + slip + " 已被其他使用者刪除或變更,請重新代入");
    EXPECT_EQ(takenLines(), before);
    EXPECT_EQ(store.count(from(gcacc::table)), 1);

    // Once theirs is gone, another edits the slip between the bring-in and the save.
    erase(workstation, settlements, theirs);
    const Document again = brought();
    Document edited = *load(store, sale, slip);
    edited.lines[0].set(opitem::saleprice, 101);
    save(workstation, sale, edited);
    EXPECT_EQ(refusalOf([&] { save(session, settlements, again); }),
              "銷貨單 " + slip + " 已被其他使用者刪除或變更,請重新代入");
    EXPECT_EQ(store.count(from(gcacc::table)) + store.count(from(gcacc1::table)), 0);
}

} // namespace
} // namespace qnvex::trade
