/*
 * Drives the supplier notice forms psquotout and poutpout through a report clerk and checks the
 * rows they preview. The fixture stores suppliers, goods and a customer first, and the tests add
 * quotes and sales before they open a form, because the form reads what the store holds at that
 * moment. Lapse and sale dates count from the session's today, so the edges of the periods hold on
 * whatever day the tests run.
 */
#include "reports/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/sqitem.h"
#include "schema/tables/sup.h"
#include "support/report_clerk.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

struct SupplierNotices : ReportClerk {
    SupplierNotices() {
        for (const QString code : {"V1", "V2"})
            add(sup::table, {{"supno", code}, {"supname", "廠商" + code}});
        for (const QString code : {"A1", "A2", "A3"})
            add(goods::table, {{"goodno", code}, {"goodname", "貨品" + code}});
        add(ctm::table, {{"ctmno", "C1"}, {"ctmname", "客戶C1"}});
    }

    void quote(const QString& supplier, const QString& goodsItem, Date quoted, Date lapses, const QString& expiry,
               const QString& sales) {
        add(sqitem::table, {{"supno", supplier},
                            {"goodno", goodsItem},
                            {"datadate", quoted},
                            {"edate", lapses},
                            {"gcnote", expiry},
                            {"opnote", sales}});
    }
    void sold(const QString& number, const QString& goodsItem, Date date, int quantity) {
        add(outp::table, {{"tradeno", number}, {"ctmno", "C1"}, {"tradedate", date}});
        add(opitem::table,
            {{"tradeno", number}, {"ctmno", "C1"}, {"tradedate", date}, {"goodno", goodsItem}, {"tradeqty", quantity}});
    }

    const Date today = firm.session.today();
};

TEST_F(SupplierNotices, TheQuotesThatLapseWithinAMonthComeWithTheirNotice) {
    // Thirty days is the last that counts: the quotes lapsing in 5 and 30 days are listed, while
    // those lapsing in 31 days, lapsed yesterday or without a lapse date are left out.
    quote("V1", "A1", today.addDays(-90), today.addDays(5), "請續約", "");
    quote("V2", "A2", today.addDays(-90), today.addDays(30), "", "");
    quote("V1", "A3", today.addDays(-90), today.addDays(31), "不列", "");
    quote("V1", "A2", today.addDays(-90), today.addDays(-1), "已過期", "");
    quote("V2", "A3", today.addDays(-90), {}, "無期限", "");
    clerk.open("psquotout");
    EXPECT_THAT(previewed("rpsquotout", {"supno", "goodno", "gcnote"}), ElementsAre("V1 A1 請續約", "V2 A2 "));
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"廠商: V1 廠商V1", "合計 2 筆"}));
}

TEST_F(SupplierNotices, EachSaleOfGoodsWithASalesNoticeIsToldToEverySupplierThatGaveOne) {
    // V1 has two notices for A1, and the later quote's is the one told. V2's notice for A2 is
    // blank, so sale S2 brings no row, and S3, a week old, falls outside the period the form opens
    // with.
    quote("V1", "A1", Date(2024, 1, 1), {}, "", "舊通告");
    quote("V1", "A1", Date(2024, 2, 1), {}, "", "請通知補貨");
    quote("V2", "A1", Date(2024, 1, 1), {}, "", "寄售對帳");
    quote("V2", "A2", Date(2024, 1, 1), {}, "", "");
    sold("S1", "A1", today, 3);
    sold("S2", "A2", today, 4);
    sold("S3", "A1", today.addDays(-7), 5);
    clerk.open("poutpout");
    EXPECT_THAT(previewed("rppoutpout", {"supno", "tradeno", "opnote", "tradeqty"}),
                ElementsAre("V1 S1 請通知補貨 3", "V2 S1 寄售對帳 3"));
}

TEST_F(SupplierNotices, AtTheStartANoticeShowsWhatItHasAtOnceAndOtherwiseNothing) {
    clerk.open("psquotout", {.options = {{"atStart", true}}});
    EXPECT_EQ(clerk.formName(), "");
    EXPECT_TRUE(firm.outputs.empty());

    // A quote that lapses today still counts, and this one is enough for the form to stay open
    // with its report already put out.
    quote("V1", "A1", today.addDays(-90), today, "今日到期", "");
    clerk.open("psquotout", {.options = {{"atStart", true}}});
    ASSERT_EQ(firm.outputs.size(), 1);
    EXPECT_EQ(firm.outputs[0].report.layout, "rpsquotout");
    EXPECT_EQ(clerk.formName(), "psquotout");
}

} // namespace
} // namespace qnvex::reports
