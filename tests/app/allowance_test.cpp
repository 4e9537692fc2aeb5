// A sale invoiced and returned in part gets its allowance by keys, from the return, on the file and on the server;
// the period list of allowances then totals what they lowered, and an empty period says so.

#include "app/forms.h"
#include "schema/tables/company.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/obrecp.h"
#include "schema/tables/obritem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/recpseq.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/touched_tables.h"
#include "support/transacted.h"
#include "trade/invoices/invoices.h"
#include "trade/kinds/kinds.h"
#include "trade/trading_firm.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

/// C1 bought 20 of G at 10 on an invoiced triplicate slip, and brought 4 back on return R.
class Allowance : public trade::TradingFirm {
protected:
    void make(Session& books) {
        Store& store = books.store;
        transacted(store, [&] {
            store.insert(ctm::table, Row(ctm::table).set(ctm::ctmno, "C1").set(ctm::ctmname, "大安水電行"));
            store.insert(stock::table, Row(stock::table).set(stock::stno, "A"));
            store.insert(company::table, Row(company::table)
                                             .set(company::titleno, "T1")
                                             .set(company::titlename, "小華商行")
                                             .set(company::idno, "24536806"));
            store.insert(recpseq::table, Row(recpseq::table)
                                             .set(recpseq::tradeno, "B1")
                                             .set(recpseq::rphead3, "KT")
                                             .set(recpseq::init3, "00000001")
                                             .set(recpseq::final3, "00000099"));
        });
        const QString slip =
            save(books, sale, draft(sale, 20, {{outp::ctmno, "C1"}, {outp::taxmark, 1}, {opitem::saleprice, 10}}))
                .header[outp::tradeno];
        invoice = trade::invoices::issue(books, {.book = "B1", .slip = slip}).last();
        save(books, trade::kinds::salesReturn(),
             draft(trade::kinds::salesReturn(), 4,
                   {{outback::ctmno, "C1"}, {outback::otradeno, slip}, {obitem::saleprice, 10}}));
    }

    /// The allowance of the return, typed as a clerk does.
    void allowByKeys() {
        prompter.answerWhenever("是否繼續", Answer::no);
        clerk.open("obrecp").keys("{Alt+A}").fill("ctmno", "C1").keys("{Alt+R}{Enter}");
        EXPECT_EQ(clerk.cell(0, "recpno"), invoice);
        EXPECT_EQ(clerk.cell(0, "amount"), "40");
        clerk.photograph().keys("{F3}{Esc}");
    }

    QString invoice;
    Clerk clerk{*this, registerForms};
};

TEST_F(Allowance, OfAReturnIsTypedFromItAndListedOnce) {
    make(session);
    allowByKeys();
    const Row allowance = store.first(from(obrecp::table)).value();
    EXPECT_EQ(allowance[obrecp::ctmname], "大安水電行");
    EXPECT_EQ(allowance[obrecp::datatype], 1);
    EXPECT_EQ(allowance[obrecp::tamount], 42);
    EXPECT_EQ(store.value(obritem::tradeqty, from(obritem::table)), 4);
    // It names the return that it certifies, and is the firm's company's, under which the slip typed without one is
    // listed.
    EXPECT_EQ(store.value(obritem::otradeno, from(obritem::table)),
              store.value(outback::tradeno, from(outback::table)));
    EXPECT_EQ(allowance[obrecp::titleno], "T1");
    const QString folder = qEnvironmentVariable("QNVEX_PICTURES");

    // Its certificate, which the customer seals.
    clerk.open("pobrecpcert", {.key = allowance[obrecp::billno]});
    outputs.clear();
    clerk.keys("{Alt+V}");
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].report.layout, "rpobrecpcert");
    EXPECT_THAT(outputs[0].texts(), testing::IsSupersetOf({QString("營業人銷貨退回或折讓證明單"), invoice,
                                                           QString("小華商行"), QString("24536806"), QString("42")}));
    if (!folder.isEmpty())
        outputs[0].savePng(folder + "/rpobrecpcert.png");
    clerk.keys("{Esc}");

    // The period list: one line, whose total is the allowance's.
    clerk.open("pobrecp");
    outputs.clear();
    clerk.keys("{Alt+V}");
    ASSERT_EQ(outputs.size(), 1u);
    ASSERT_EQ(outputs[0].report.rows.size(), 1u);
    EXPECT_EQ(outputs[0].report.rows[0].value("recpno").toText(), invoice);
    EXPECT_THAT(outputs[0].texts(), testing::Contains("42"));
    if (!folder.isEmpty())
        outputs[0].savePng(folder + "/rpobrecp.png");
    clerk.open("pobrecp")
        .fill("datadate", session.format(Date(2020, 1, 1)))
        .fill("datadate_to", session.format(Date(2020, 1, 2)));
    clerk.expect("無此資料").keys("{Alt+V}");
}

TEST_F(Allowance, OfAPriceIsTypedCorrectedAndDeletedByKeys) {
    make(session);
    prompter.answerWhenever("是否繼續", Answer::no);
    clerk.open("obrecp").keys("{Alt+A}").fill("ctmno", "C1");
    clerk.keys("{F6}").fill("recpno", invoice).fill("goodname", "單價折讓").fill("amount", "30");
    EXPECT_EQ(clerk.cell(0, "tradeno"), store.value(outp::tradeno, from(outp::table)));
    EXPECT_EQ(clerk.text("tamount"), "32");
    clerk.keys("{F3}");
    EXPECT_EQ(store.value(obrecp::tax, from(obrecp::table)), 2);
    EXPECT_EQ(store.value(obrecp::datatype, from(obrecp::table)), 2);

    // More than the return of 40 left of the invoice is refused; what is left is not.
    clerk.keys("{Alt+E}{F6}")
        .fill("amount", "161")
        .expect("發票 " + invoice + " 可折讓金額為160,折讓金額161超過可折讓金額");
    clerk.keys("{F3}{F6}").fill("amount", "160").keys("{F3}");
    EXPECT_EQ(store.value(obrecp::tamount, from(obrecp::table)), 168);

    clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    EXPECT_FALSE(store.any(from(obritem::table)));
}

/// The return took back 4: its line brought in twice, or 8 typed over its quantity, is refused, and nothing is stored.
TEST_F(Allowance, OfAReturnCertifiesNoMoreThanCameBack) {
    make(session);
    const QString returned = store.value(outback::tradeno, from(outback::table));
    const QString refusal = "退貨單 " + returned + " 貨品代號:G 可折讓數量為4,折讓數量8超過可折讓數量";
    clerk.open("obrecp").keys("{Alt+A}").fill("ctmno", "C1").keys("{Alt+R}{Enter}{Alt+R}{Enter}");
    EXPECT_EQ(clerk.cell(1, "tradeqty"), "4.00");
    clerk.expect(refusal).keys("{F3}");
    EXPECT_FALSE(store.any(from(obrecp::table)));

    clerk.expect("資料尚未存檔,是否放棄?", Answer::yes).keys("{Alt+U}");
    clerk.keys("{Alt+A}").fill("ctmno", "C1").keys("{Alt+R}{Enter}{F6}").fill("tradeqty", "8");
    EXPECT_EQ(clerk.cell(0, "amount"), "80");
    clerk.expect(refusal).keys("{F3}");
    EXPECT_FALSE(store.any(from(obrecp::table)));
}

/// A second allowance of a certified return is refused at 代入銷退, and saving it then stores no allowance of no lines.
TEST_F(Allowance, RefusedAtItsReturnIsNotSavedEmpty) {
    make(session);
    allowByKeys();
    const QString returned = store.value(outback::tradeno, from(outback::table));
    const QString certified = store.value(obrecp::billno, from(obrecp::table));
    clerk.open("obrecp").keys("{Alt+A}").fill("ctmno", "C1");
    clerk.expect("退貨單 " + returned + " 已由折讓單 " + certified + " 折讓,不可重複折讓").keys("{Alt+R}{Enter}");
    clerk.expect("未輸入明細,故不可存檔").keys("{F3}");
    EXPECT_EQ(store.count(from(obrecp::table)), 1);
}

/// A blank allowance is typed by Enter alone: into the grid, and along a line past the unit that the goods give.
TEST_F(Allowance, OfAPriceIsTypedByEnterIntoABlankForm) {
    make(session);
    prompter.answerWhenever("是否繼續", Answer::no);
    clerk.open("obrecp").keys("{Alt+A}");
    for (int stroke = 0; stroke < 8 && !clerk.cursor().contains('@'); ++stroke)
        clerk.keys("{Enter}");
    EXPECT_EQ(clerk.cursor(), "recpno@0");
    clerk.keys(invoice + "{Enter}G{Enter}單價折讓{Enter}4{Enter}");
    EXPECT_EQ(clerk.cursor(), "saleprice@0");
    clerk.keys("2.5{Enter}");
    EXPECT_EQ(clerk.cell(0, "amount"), "10");
    clerk.keys("{F3}");
    EXPECT_EQ(store.value(obrecp::amount, from(obrecp::table)), 10);
}

/// Goods typed on a line of a blank allowance bring their name and unit, and Enter goes on to the quantity.
TEST_F(Allowance, OfGoodsTypedOnABlankLineTakesTheirName) {
    make(session);
    add(goods::table, {{goods::goodno, "P"}, {goods::goodname, "水龍頭"}, {goods::unit, "個"}});
    prompter.answerWhenever("是否繼續", Answer::no);
    clerk.open("obrecp").keys("{Alt+A}");
    for (int stroke = 0; stroke < 8 && !clerk.cursor().contains('@'); ++stroke)
        clerk.keys("{Enter}");
    clerk.keys(invoice + "{Enter}P{Enter}");
    EXPECT_EQ(clerk.cell(0, "goodname"), "水龍頭");
    EXPECT_EQ(clerk.cursor(), "tradeqty@0");
    clerk.photograph("obrecp_goods");
    clerk.keys("2{Enter}5{Enter}{F3}");
    const Row line = store.first(from(obritem::table)).value();
    EXPECT_EQ(line[obritem::goodname], "水龍頭");
    EXPECT_EQ(line[obritem::unit], "個");
    EXPECT_EQ(line[obritem::tradeqty], 2);
    EXPECT_EQ(line[obritem::amount], 10);
}

TEST_F(Allowance, IsSavedOnTheServer) {
    NEEDS_TEST_SERVER();
    Session& books = keepBooksIn(session, newTestDatabase());
    const TouchedTables touched{store};
    make(books);
    allowByKeys();
    EXPECT_EQ(books.store.value(obrecp::tamount, from(obrecp::table)), 42);
    EXPECT_THAT(touched.names(), testing::IsEmpty());
}

} // namespace
} // namespace qnvex::app
