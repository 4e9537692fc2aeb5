/*
 * Prints stored sales slips in one run through the form pdayoutp and checks which slips come out,
 * in what order and with which totals. The fixture saves its slips through the trade module's own
 * save, so their numbers and totals are the real ones, and keeps the numbers for the tests to
 * compare with. A test fills in the form's ranges and calls printed(), whose rows are the slips'
 * lines, each with its slip's total beside it.
 */
#include "core/settings/modules.h"
#include "masterdata/forms.h"
#include "salesdocs/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"
#include "support/transacted.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::Contains;
using testing::ElementsAre;

/// Three slips: C1's of March 1 with two lines, C2's of March 2, C1's of March 3.
struct BatchPrint : testing::Test {
    BatchPrint() {
        for (const auto& [code, name] : {std::pair{"C1", "永興機械"}, {"C2", "大同商行"}})
            firm.add(ctm::table, {{ctm::ctmno, code}, {ctm::ctmname, name}});
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::goodname, "螺絲"}});
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::goodname, "墊片"}});
        firm.add(stock::table, {{stock::stno, "A"}});
        slip(1, "C1", {{"G1", 10, 5}, {"G2", 2, 30}});
        slip(2, "C2", {{"G1", 1, 5}});
        slip(3, "C1", {{"G2", 4, 30}});
    }

    // Saves one slip of March 2024 for warehouse A and appends the number the save gave it. The
    // tests use these numbers by position, so numbers[0] belongs to the first call and a new slip
    // is best added at the end.
    void slip(int day, const char* customer, std::initializer_list<std::tuple<const char*, int, int>> lines) {
        trade::Document draft{Row(outp::table)};
        draft.header.set(outp::tradedate, Date(2024, 3, day))
            .set(outp::ctmno, customer)
            .set(outp::taxmark, 1)
            .set(outp::stno, "A");
        for (const auto& [code, quantity, price] : lines)
            draft.lines.emplace_back(opitem::table)
                .set(opitem::goodno, code)
                .set(opitem::tradeqty, quantity)
                .set(opitem::saleprice, price);
        numbers << trade::save(firm.session, trade::kinds::salesSlip(), draft).header[outp::tradeno];
    }

    // Clears earlier outputs first, so that the first one is the output of this print, and at()
    // throws if nothing was printed. The reference holds until the next call, which clears the
    // outputs again.
    const RecordedOutput& printed() {
        firm.outputs.clear();
        clerk.keys("{Alt+V}");
        return firm.outputs.at(0);
    }

    Store& store() { return firm.store; }

    TestFirm firm;
    // Built from firm, which therefore has to be declared before it.
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    salesdocs::registerForms(forms);
                }};
    QStringList numbers;
};

TEST_F(BatchPrint, TheChosenSlipsPrintOneAfterAnotherEachWithItsOwnTotals) {
    clerk.open("pdayoutp")
        .fill("tradedate", firm.session.format(Date(2024, 3, 1)))
        .fill("tradedate_to", firm.session.format(Date(2024, 3, 2)));
    const RecordedOutput& period = printed();
    QStringList lines;
    for (const Row& row : period.report.rows)
        lines << row[outp::tradeno] + " " + row[opitem::goodno] + " " + row.value("sliptotal").toText();
    // The first slip's goods come to 10 × 5 + 2 × 30 = 110 and its total to 116, shown on both of
    // its lines. The second stays at 5. A total is the slip's, not the line's.
    EXPECT_THAT(lines, ElementsAre(numbers[0] + " G1 116", numbers[0] + " G2 116", numbers[1] + " G1 5"));
    // A document each, with its own pages and totals.
    EXPECT_EQ(period.pages.pages.size(), 2u);
    EXPECT_THAT(period.texts(), Contains("116"));

    // Only the end of the period changes; its start stays as filled in above. The customer range
    // then drops the second slip and lets in the third, of March 3.
    clerk.fill("tradedate_to", firm.session.format(Date(2024, 3, 31))).fill("ctmno", "C1").fill("ctmno_to", "C1");
    QStringList slips;
    for (const Row& row : printed().report.rows)
        slips << row[outp::tradeno];
    EXPECT_THAT(slips, ElementsAre(numbers[0], numbers[0], numbers[2]));
    // The customer range has to be emptied first, since the ranges apply together and the second
    // slip is C2's.
    clerk.fill("ctmno", "").fill("ctmno_to", "").fill("tradeno", numbers[1]).fill("tradeno_to", numbers[1]);
    EXPECT_EQ(printed().report.rows.size(), 1);
}

// An opening that the carry-forward wrote is no slip to print; a slip carried forward is one, with history ticked.
TEST_F(BatchPrint, TheCarriedForwardSlipsPrintWithHistoryAndTheOpeningsNever) {
    firm.settings.set(setting::historyTables, true);
    // Marks the second slip as an opening. It lies within the period printed below, so this mark
    // alone keeps it out.
    transacted(store(), [&] { store().update(outp::table, {{outp::hmark, 1}}, outp::tradeno == numbers[1]); });
    firm.add(
        houtp::table,
        {{houtp::tradeno, "H1"}, {houtp::tradedate, Date(2024, 3, 1)}, {houtp::ctmno, "C1"}, {houtp::tamount, 70}});
    firm.add(hopitem::table,
             {{hopitem::tradeno, "H1"}, {hopitem::tradedate, Date(2024, 3, 1)}, {hopitem::goodno, "G2"}});
    clerk.open("pdayoutp")
        .fill("tradedate", firm.session.format(Date(2024, 3, 1)))
        .fill("tradedate_to", firm.session.format(Date(2024, 3, 2)));
    const auto slips = [&] {
        QStringList numbered;
        for (const Row& row : printed().report.rows)
            numbered << row[outp::tradeno] + " " + row.value("sliptotal").toText();
        return numbered;
    };
    // History is already ticked when the form opens, so H1 comes without a click, ahead of the
    // current slip of the same day, with the 70 stored in its header.
    EXPECT_THAT(slips(), ElementsAre("H1 70", numbers[0] + " 116", numbers[0] + " 116"));
    // This click takes the tick away, and H1 goes with it.
    clerk.click("history");
    EXPECT_THAT(slips(), ElementsAre(numbers[0] + " 116", numbers[0] + " 116"));
}

} // namespace
} // namespace qnvex
