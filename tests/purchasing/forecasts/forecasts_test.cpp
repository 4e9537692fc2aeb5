/*
 * Enters yearly purchase forecasts through the supgold form and compares the stored header and
 * lines with what was typed. The header has an amount per month and the lines have a month, goods,
 * quantity and price, so the tests watch how a save carries the lines into the header. The second
 * test drives one form through its refusals, correcting a single thing after a refusal until the
 * save goes through.
 */
#include "masterdata/forms.h"
#include "purchasing/forms.h"
#include "schema/tables/goods.h"
#include "schema/tables/sdgitem.h"
#include "schema/tables/sup.h"
#include "schema/tables/supgold.h"
#include "support/clerk.h"
#include "trade/forms.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

struct ForecastForm : testing::Test {
    ForecastForm() {
        firm.add(sup::table, {{sup::supno, "V1"}, {sup::supname, "預估廠商"}});
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::goodname, "茶葉"}});
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::goodname, "茶具"}});
    }

    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        purchasing::registerForms(forms);
    }

    QStringList stored(const TableDef& table, const std::vector<Name>& columns) {
        QStringList rows;
        for (const Row& row : firm.store.fetch(from(table))) {
            QStringList cells;
            for (const Name& column : columns)
                cells << row.value(column).toText();
            rows << cells.join(u' ');
        }
        return rows;
    }

    // Fills the line the cursor is on, so the caller must first have moved to it with F6 or Down.
    void line(const QString& month, const QString& goodsItem, const QString& quantity, const QString& price) {
        clerk.fill("monthno", month).fill("goodno", goodsItem).fill("tradeqty", quantity).fill("saleprice", price);
    }

    // Must stay ahead of the clerk, which takes the firm when it is constructed.
    TestFirm firm;
    Clerk clerk{firm, registerForms};
};

// A month with lines is worth what they come to; a month without keeps what was typed; a month is kept in two digits.
TEST_F(ForecastForm, AForecastsMonthsAreWhatTheirLinesComeToOrWhatWasTyped) {
    clerk.open("supgold").keys("{Alt+A}F1{Enter}");
    EXPECT_EQ(clerk.text("yearno"), QString::number(firm.session.today().year()));
    // 999 is typed for a month that gets lines and 300 for one that gets none, so that the save
    // shows which of the two survives.
    clerk.fill("yearno", "2026").fill("supno", "V1").fill("month1", "999").fill("month5", "300");
    EXPECT_EQ(clerk.text("supname"), "預估廠商");
    clerk.keys("{F6}");
    line("1", "G1", "10", "5");
    EXPECT_EQ(clerk.cell(0, "goodname"), "茶葉");
    clerk.keys("{Down}");
    // "01" and the "1" above are one month: 10 × 5 + 2 × 30 = 110 replaces the 999. December comes
    // to 3 × 5 = 15.
    line("01", "G2", "2", "30");
    clerk.keys("{Down}");
    line("12", "G1", "3", "5");
    clerk.photograph("supgold");
    clerk.expect("存檔完畢!是否繼續", Answer::no).keys("{F3}");
    EXPECT_THAT(stored(supgold::table, {"tradeno", "supno", "yearno", "month1", "month5", "month12"}),
                ElementsAre("F1 V1 2026 110 300 15"));
    // The lines are stored with the header's supplier and year beside the forecast's number.
    EXPECT_THAT(stored(sdgitem::table, {"tradeno", "supno", "yearno", "monthno", "goodno", "tradeqty"}),
                ElementsAre("F1 V1 2026 01 G1 10", "F1 V1 2026 01 G2 2", "F1 V1 2026 12 G1 3"));
    EXPECT_EQ(clerk.ask("seeksupgold", {}).column("tradeno"), QStringList{"F1"});
    clerk.keys("{Esc}");
}

TEST_F(ForecastForm, RefusesWhatCannotBeAForecastLine) {
    clerk.open("supgold").keys("{Alt+A}F1{Enter}");
    clerk.expect("廠商代號無法為空白").keys("{F3}");
    clerk.fill("supno", "V1").keys("{F6}");
    // The refused line stays on the form, so its month is corrected below and the line is kept.
    line("13", "G1", "1", "5");
    clerk.expect("月份須介於1與12之間").keys("{F3}");
    clerk.fill("monthno", "2").keys("{Down}");
    // Month 2 typed as "02" still meets the line before it, with the same goods and the same
    // price.
    line("02", "G1", "4", "5");
    clerk.expect("02月 貨品代號:G1 重複設定").keys("{F3}");
    // A different price is enough to make the line its own: month 02 and G1 are then stored twice,
    // at 5 and at 6.
    clerk.fill("saleprice", "6");
    clerk.expect("存檔完畢!是否繼續", Answer::no).keys("{F3}");
    EXPECT_THAT(stored(sdgitem::table, {"monthno", "goodno", "tradeqty", "saleprice"}),
                ElementsAre("02 G1 1 5", "02 G1 4 6"));
    // One forecast a year for a supplier.
    clerk.keys("{Alt+A}F2{Enter}").fill("supno", "V1");
    // Both forecasts kept the year the form proposed, so F2 collides with F1, and the message
    // names the one on file.
    clerk.expect(QString("廠商:V1 %1年度已有預估單 F1").arg(firm.session.today().year())).keys("{F3}");
    EXPECT_EQ(stored(supgold::table, {"tradeno"}), QStringList{"F1"});
}

} // namespace
} // namespace qnvex
