/*
 * Prints the lists and labels of customers and suppliers and reads the rows of the latest output.
 * The customers' codes and areas contain one another, such as A1 in A10, so a filter that matched
 * parts of codes would show. Labels pass through an editor after {Alt+V}, where copies and
 * addresses can be changed, and {F3} prints what it leaves.
 */
#include "core/settings/printing.h"
#include "core/settings/variables.h"
#include "masterdata/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outp.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

struct PartnerPrints : testing::Test {
    PartnerPrints() {
        firm.settings.set(setting::companyTitle, "千里貿易有限公司");
        for (const auto& [code, area, invoiced] :
             {std::tuple("A10", "N10", "1 台中"), {"A1", "N1", "3 高雄"}, {"A2", "", "2 台南"}})
            firm.add(ctm::table, {{ctm::ctmno, code},
                                  {ctm::ctmname, "大同商行"},
                                  {ctm::attention, "王小姐"},
                                  {ctm::areano, "100"},
                                  {ctm::placeno, area},
                                  {ctm::addressc, "台北市中正區忠孝東路一段 100 號 12 樓"},
                                  {ctm::addressr, invoiced},
                                  {ctm::credit, 50000}});
        firm.add(sup::table,
                 {{sup::supno, "V1"}, {sup::supname, "永豐紙業"}, {sup::addresss, "彰化縣"}, {sup::csmark, 1}});
        firm.add(sup::table, {{sup::supno, "V2"}, {sup::supname, "永和文具"}});
    }

    // Reads the last output, so a run that prints nothing leaves the values of the run before.
    QStringList printed(const Column<QString>& column) {
        QStringList values;
        for (const Row& row : firm.outputs.back().report.rows)
            values << row[column];
        return values;
    }

    void choose(const QString& options, int number) {
        clerk.run([&] { clerk.form().moveTo(options); }).keys(QString::number(number));
    }

    TestFirm firm;
    Clerk clerk{firm, masterdata::registerForms};
};

TEST_F(PartnerPrints, ListsMatchWholeCodesAndServeOneRun) {
    clerk.open("pctm").photograph().fill("ctmno_list", ",A1,A2").keys("{Alt+V}");
    EXPECT_THAT(printed(ctm::ctmno), ElementsAre("A1", "A2"));
    choose("order", 3);
    clerk.keys("{Alt+V}");
    // All three customers are back: the list of codes served the first run and was then dropped.
    // The rows carry the invoice address in addressc.
    EXPECT_THAT(printed(ctm::addressc), ElementsAre("1 台中", "2 台南", "3 高雄"));
    // The entries are trimmed and compared whole: N10 finds A10, while AN1 does not catch the area
    // N1 of A1.
    clerk.fill("areas", "AN1, N10,").keys("{Alt+V}");
    EXPECT_THAT(printed(ctm::ctmno), ElementsAre("A10"));
    clerk.fill("addressc", "花蓮").expect("無資料").keys("{Alt+V}{Esc}");

    clerk.open("psup").click("csmark").photograph().keys("{Alt+V}");
    EXPECT_THAT(printed(sup::supno), ElementsAre("V1"));
}

TEST_F(PartnerPrints, LeaveOutTheCustomersOfOtherGroups) {
    transacted(firm.store, [&] {
        firm.store.update(ctm::table, {{ctm::dtgno, "X"}}, ctm::ctmno == "A10");
        firm.store.update(ctm::table, {{ctm::dtgno, "B"}}, ctm::ctmno == "A2");
    });
    firm.session.user.groups = {true, "A,B"};
    clerk.open("pctm").keys("{Alt+V}");
    EXPECT_THAT(printed(ctm::ctmno), ElementsAre("A1", "A2"));
    // Both {Down} keys lead past the two customers shown to a new line, where the code of a
    // customer outside the user's groups is typed.
    clerk.open("plabelc").keys("{Alt+V}{Down}{Down}").fill("ctmno", "A10").fill("credit", "1");
    clerk.fill("addressc", "#1").keys("{F3}");
    EXPECT_THAT(printed(ctm::ctmno), ElementsAre("A1", "A2", "A10"));
    // The typed code gets its label, but the address asked for with #1 stays empty, as A10 belongs
    // to group X.
    EXPECT_EQ(printed(ctm::addressc).back(), "");
}

TEST_F(PartnerPrints, LabelsAreRepeatedAsTheEditorLeavesThem) {
    clerk.open("plabelc").photograph().keys("{Alt+V}").photograph();
    // In the editor, credit holds the number of labels and # with a number picks an address: #2 is
    // the invoice address. A count of 0 leaves the customer out, and #7 matches no address and is
    // printed as typed.
    clerk.fill("credit", "2")
        .fill("addressc", "#2")
        .keys("{Down}")
        .fill("credit", "0")
        .keys("{Down}")
        .fill("addressc", "#7");
    // A line for a code without a record prints too, in capitals. The excessive count is refused
    // with a message, and the editor stays open for a correction.
    clerk.keys("{Down}")
        .fill("ctmno", "x9")
        .fill("credit", "99999")
        .expect("一次最多列印")
        .keys("{F3}")
        .fill("credit", "1")
        .keys("{F3}");
    EXPECT_THAT(printed(ctm::ctmno), ElementsAre("A10", "A10", "A2", "X9"));
    EXPECT_THAT(printed(ctm::addressc), ElementsAre("1 台中", "1 台中", "#7", ""));

    clerk.keys("{Alt+V}{Esc}");
    firm.settings.set(setting::presetLabelCount, false);
    clerk.keys("{Alt+V}{F3}{Esc}");
    // Still the first output: {Esc} left the editor without printing, and with no preset count
    // {F3} had no labels to print.
    EXPECT_EQ(firm.outputs.size(), 1);

    // The preset is still off, yet each supplier gets a label without a count being typed.
    clerk.open("plabels").keys("{Alt+V}").fill("addressc", "#3").keys("{F3}");
    EXPECT_THAT(printed(sup::addressc), ElementsAre("彰化縣", ""));
}

TEST_F(PartnerPrints, TradedCustomersGetOneLabelEach) {
    // Without any sales the tick is refused and the box goes back to 0.
    clerk.open("plabelc").expect("無銷貨資料").click("traded");
    EXPECT_EQ(clerk.text("traded"), "0");
    // A2 traded twice and must get one label. A10 traded on the 1st, before the date of the 2nd
    // entered below, and must get none.
    for (const auto& [code, day] : {std::pair("A2", 2), {"A1", 3}, {"A2", 4}, {"A10", 1}})
        firm.add(outp::table,
                 {{outp::tradeno, QString::number(day)}, {outp::ctmno, code}, {outp::tradedate, Date(2024, 3, day)}});

    clerk.click("traded").fill("tradedate", firm.session.format(Date(2024, 3, 2)));
    choose("address", 2);
    clerk.keys("{Alt+V}{F3}");
    EXPECT_THAT(printed(ctm::addressc), ElementsAre("3 高雄", "2 台南"));
}

TEST_F(PartnerPrints, EveryLayoutShowsThePartner) {
    const struct {
        const char *form, *choice;
        int layouts;
        const char *keys, *name;
    } cases[] = {
        {"pctm", "style", 3, "{Alt+V}", "大同商行"},
        {"psup", "style", 2, "{Alt+V}", "永豐紙業"},
        {"plabelc", "paper", 6, "{Alt+V}{F3}", "大同商行"},
        {"plabels", "paper", 2, "{Alt+V}{F3}", "永豐紙業"},
    };
    for (const auto& each : cases) {
        clerk.open(each.form);
        for (int number = 1; number <= each.layouts; ++number) {
            choose(each.choice, number);
            clerk.keys(each.keys);
            EXPECT_TRUE(firm.outputs.back().texts().join(u' ').contains(each.name)) << each.form << number;
        }
        clerk.keys("{Esc}");
    }
    // One output for each layout: 3 + 2 + 6 + 2 = 13. A layout that printed nothing would be
    // missed by the check in the loop, which would read the output before it.
    EXPECT_EQ(firm.outputs.size(), 13);
}

} // namespace
} // namespace qnvex
