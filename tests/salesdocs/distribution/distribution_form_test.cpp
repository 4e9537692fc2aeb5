// The distribution's form by keys, and its reports over a small firm.

#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "salesdocs/distribution/distribution.h"
#include "salesdocs/forms.h"
#include "salesdocs/slip_rules/rules.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/doitem.h"
#include "schema/tables/doitemc.h"
#include "schema/tables/doitemg.h"
#include "schema/tables/dorder.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/salc.h"
#include "schema/tables/stock.h"
#include "support/report_clerk.h"
#include "trade/forms.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::salesdocs {
namespace {

using testing::ElementsAre;

// The fixture saves two distributions through the same save path as the program, turns the first
// into orders and ships part of one of them, so that the reports have ordered, shipped and
// untouched quantities to tell apart. The order of those steps matters: the sales slip names an
// order that must already exist, and the second distribution comes after the conversion. The
// report tests then open a form by its name, fill a period and compare the previewed rows as text.
// The last test works by keystrokes on top of the same data, so its checks have to pick out its
// own rows.
void registerAll(FormRegistry& forms) {
    trade::registerForms(forms);
    registerForms(forms);
}

/// Two distributions of 3/1 and 3/20:
///
///     distribution  goods  to distribute  allotments (customer quantity)   made into orders
///     D1 3/1        G1     10             C1 6, C2 4                       yes; C1's order shipped 5
///                   G2     6              C2 6                             yes
///     D2 3/20       G2     8              C1 3                             no
///
/// G2 was put on file on 3/15, G1 long before.
struct DistributionReports : ReportClerkOf<&registerAll> {
    // Zero decimals make quantities and amounts come out whole, and the row texts compared below,
    // such as "C1 G1 6 5", rely on that.
    DistributionReports() {
        settings.set(setting::quantityDecimals, 0);
        settings.set(setting::priceDecimals, 0);
        add(stock::table, {{"stno", "A"}});
        add(ctm::table, {{"ctmno", "C1"}, {"ctmname", "大同商行"}});
        add(ctm::table, {{"ctmno", "C2"}, {"ctmname", "永興行"}});
        add(goods::table, {{"goodno", "G1"}, {"goodname", "螺絲"}, {"unit", "支"}, {"datadate", Date(2020, 1, 1)}});
        add(goods::table, {{"goodno", "G2"}, {"goodname", "墊片"}, {"unit", "片"}, {"datadate", Date(2025, 3, 15)}});
        add(dgoods::table, {{"stno", "A"}, {"goodno", "G1"}, {"quantity", 100}});
        first =
            distribute(Date(2025, 3, 1), {{"G1", 10}, {"G2", 6}}, {{"C1", "G1", 6}, {"C2", "G1", 4}, {"C2", "G2", 6}});
        convert(firm.session, first);
        // C1 has a single order at this point, so looking it up by customer is unambiguous.
        const QString order = store.value(salc::salcno, from(salc::table).where(salc::ctmno == "C1"));
        trade::Document slip{
            Row(outp::table).set(outp::tradedate, Date(2025, 3, 5)).set(outp::ctmno, "C1").set(outp::stno, "A")};
        // The line names both the order and the goods. Through that order the 5 shipped reach the
        // distribution's G1 line, which the reports show as 10 with 5 shipped.
        slip.lines.push_back(
            Row(opitem::table).set(opitem::salcno, order).set(opitem::goodno, "G1").set(opitem::tradeqty, 5));
        trade::save(firm.session, salesSlip(), slip);
        second = distribute(Date(2025, 3, 20), {{"G2", 8}}, {{"C1", "G2", 3}});
    }

    struct Allotted {
        QString customer, goods;
        int quantity;
    };

    // Goods go into the draft's lines and allotments into its extra lines. No customers are
    // listed, as the save adds those that are allotted something. The price of 10 on every goods
    // line makes a report amount ten times its quantity.
    QString distribute(Date day, const std::vector<std::pair<QString, int>>& goods,
                       const std::vector<Allotted>& allotments) {
        trade::Document draft{Row(dorder::table).set(dorder::datadate, day)};
        for (const auto& [code, quantity] : goods)
            draft.lines.push_back(
                Row(doitem::table).set(doitem::goodno, code).set(doitem::doqty, quantity).set(doitem::saleprice2, 10));
        for (const auto& [customer, code, quantity] : allotments)
            draft.extraLines.push_back(Row(doitemg::table)
                                           .set(doitemg::ctmno, customer)
                                           .set(doitemg::goodno, code)
                                           .set(doitemg::tradeqty, quantity));
        return trade::save(firm.session, trade::kinds::distribution(), draft).header[dorder::dono];
    }

    void period(const char* from, const char* to) {
        clerk.fill(from, firm.session.format(Date(2025, 3, 1))).fill(to, firm.session.format(Date(2025, 3, 31)));
    }

    QString first, second;
};

TEST_F(DistributionReports, ListAllotmentsWithTheirOrdersAndShipments) {
    clerk.open("pdaydog");
    period("datadate", "datadate_to");
    // The 5 shipped stand on C1's G1 allotment alone. C1's second row comes last because it
    // belongs to the later distribution.
    EXPECT_THAT(previewed("rpdaydog", {"ctmno", "goodno", "tradeqty", "shipqty"}),
                ElementsAre("C1 G1 6 5", "C2 G1 4 0", "C2 G2 6 0", "C1 G2 3 0"));
    clerk.open("pdaydoc");
    period("datadate", "datadate_to");
    // One row per customer over both distributions. C1 has 6 + 3 = 9 allotted but 6 ordered, since
    // the second distribution was not converted, and 9 × 10 = 90.
    EXPECT_THAT(previewed("rpdaydoc", {"ctmno", "tradeqty", "ordqty", "shipqty", "amount"}),
                ElementsAre("C1 9 6 5 90", "C2 10 10 0 100"));
}

TEST_F(DistributionReports, ListWhatIsStillToShipAndTheNewGoods) {
    clerk.open("pdaysdo");
    period("datadate", "datadate_to");
    EXPECT_THAT(previewed("rpdaysdo", {"dono", "goodno", "doqty", "doshipqty"}),
                ElementsAre(first + " G1 10 5", first + " G2 6 0", second + " G2 8 0"));
    clerk.open("pdaysdot");
    period("datadate", "datadate_to");
    // Here the goods are added up across distributions: G2 has 6 + 8 = 14, where the report above
    // keeps 6 and 8 apart.
    EXPECT_THAT(previewed("rpdaysdot", {"goodno", "doqty", "doshipqty"}), ElementsAre("G1 10 5", "G2 14 0"));

    clerk.open("pdaydon");
    period("datadate", "datadate_to");
    // G1, on file since 2020, falls before this date and drops out, while G2 of 3/15 stays.
    clerk.fill("gdatadate", firm.session.format(Date(2025, 3, 10)));
    EXPECT_THAT(previewed("rpdaydon", {"ctmno", "goodno", "tradeqty"}), ElementsAre("C1 G2 3", "C2 G2 6"));
    // A period without distributions has nothing to say.
    clerk.fill("datadate", firm.session.format(Date(2025, 4, 1)))
        .fill("datadate_to", firm.session.format(Date(2025, 4, 30)));
    // Earlier previews are cleared away, so that the emptiness checked below speaks for this run
    // alone.
    firm.outputs.clear();
    clerk.expect("無此資料").keys("{Alt+V}");
    EXPECT_TRUE(firm.outputs.empty());
}

TEST_F(DistributionReports, AClerkSharesGoodsOutAndMakesThemIntoOrdersByKeys) {
    clerk.open("dorder").keys("{Alt+A}");
    clerk.keys("{F6}").fill("goodno", "G1").fill("doqty", "9").photograph("dorder-goods");
    clerk.keys("{Ctrl+PgDown}").clickCell(0, "ctmno", Qt::LeftButton, "xbrowse3").keys("C1{Enter}{Enter}C2{Enter}");
    clerk.photograph("dorder-customers");
    // No quantities were typed for the customers. The 9 pieces are shared out by Alt+T as 5 and 4,
    // which the stored rows confirm below.
    clerk.keys("{Alt+T}{Ctrl+PgDown}").photograph("dorder-allotments");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    const QString number = store.value(dorder::dono, from(dorder::table).orderBy({descending(dorder::dono)}));
    // The fixture's own allotments lie in the same table, so the check asks that these two be
    // among the rows rather than be the whole of them.
    EXPECT_THAT(stored(doitemg::table, {"ctmno", "goodno", "tradeqty"}), testing::IsSupersetOf({"C1 G1 5", "C2 G1 4"}));
    clerk.expect("此配貨單已轉訂單").keys("{Alt+G}");
    // One order for each of the two customers. Counting by the distribution's number keeps the
    // fixture's orders out.
    EXPECT_EQ(store.count(from(salc::table).where(salc::dono == number)), 2);
}

} // namespace
} // namespace qnvex::salesdocs
