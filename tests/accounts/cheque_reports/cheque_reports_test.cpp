/*
 * Runs the cheque reports from their selection forms and checks which cheques are listed, in what
 * order, and which variables and texts reach the printout. The base fixture seeds partners and
 * accounts, and two derived ones add received cheques (checkin) or issued ones (checkout).
 * `previewed` runs the report of the open form and gives its rows as strings of the named fields,
 * `choose` moves an option by arrow keys, and `variable` reads what the last run handed to the
 * report. Options and boxes keep their state between runs within a test, so the order of the steps
 * matters.
 */
#include "accounts/forms.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "schema/tables/account.h"
#include "schema/tables/cashin.h"
#include "schema/tables/checkin.h"
#include "schema/tables/checkout.h"
#include "schema/tables/ctm.h"
#include "schema/tables/sales.h"
#include "schema/tables/sup.h"
#include "support/report_clerk.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::accounts {
namespace {

using ReportClerk = ReportClerkOf<&registerForms>;

using testing::ElementsAre;

/// Customers C1 and C11 with their salespeople S1 and S10, suppliers V1 and V2, the accounts A1, A12 and B1.
struct ChequeReports : ReportClerk {
    // Several codes begin with another one: C1 and C11, S1 and S10, A1 and A12. A selection that
    // compared beginnings where it should compare whole codes would bring in the longer one and
    // show up in the lists.
    ChequeReports() {
        add(sales::table, {{"salesno", "S1"}, {"salesname", "王小明"}});
        add(sales::table, {{"salesno", "S10"}, {"salesname", "李大華"}});
        add(ctm::table, {{"ctmno", "C1"}, {"ctmname", "大同商行"}, {"salesno", "S1"}});
        add(ctm::table, {{"ctmno", "C11"}, {"ctmname", "永安行"}, {"salesno", "S10"}});
        add(sup::table, {{"supno", "V1"}, {"supname", "華新紙業"}});
        add(sup::table, {{"supno", "V2"}, {"supname", "東元五金"}});
        add(account::table, {{"accno", "A1"}, {"accname", "台銀中山"}, {"bkaccno", "001-22-333"}});
        add(account::table, {{"accno", "A12"}, {"accname", "土銀松山"}});
        add(account::table, {{"accno", "B1"}, {"accname", "郵局"}});
    }

    /// A cheque of March 2024: due on `day`, received or issued five days before, expected to clear two days after.
    void cheque(const TableDef& table, const QString& number, const QString& partner, int day, int state,
                const QString& account, Decimal amount, const Values& more = {}) {
        // The received and issued registers share these column names except for the partner, which
        // is `ctmno` in checkin and `supno` in checkout.
        Values values{{"checkno", number},
                      {&table == &checkin::table ? "ctmno" : "supno", partner},
                      {"cashdate", Date(2024, 3, day)},
                      {"datadate", Date(2024, 3, day).addDays(-5)},
                      {"pcashdate", Date(2024, 3, day).addDays(2)},
                      {"outchk", state},
                      {"accno", account},
                      {"amount", amount},
                      {"cashino", "0000"}};
        // Appended after the defaults, so a column named twice takes the later value: K1 is due on
        // the 25th, but its expected date becomes 1 March instead of the 27th.
        values.insert(values.end(), more.begin(), more.end());
        add(table, values);
    }

    QString date(int day) const { return firm.session.format(Date(2024, 3, day)); }
};

struct ReceivedCheques : ChequeReports {
    // The states are 0 for none, 1 outstanding, 2 cashed and 3 returned. K5 is added before K2
    // with the same due date, so a list that shows K2 first was sorted by number and not left in
    // the order of entry.
    ReceivedCheques() {
        cheque(checkin::table, "K5", "C1", 10, 2, "A1", 500);
        cheque(checkin::table, "K2", "C11", 10, 2, "A12", 200);
        cheque(checkin::table, "K3", "C1", 4, 1, "", 300);
        cheque(checkin::table, "K4", "C11", 20, 3, "Z9", 400); // returned, of an account not on file
        cheque(checkin::table, "K1", "C1", 25, 0, "B1", 100, {{"pcashdate", Date(2024, 3, 1)}});
    }
};

TEST_F(ReceivedCheques, PeriodListByBasisStateAccountAndCustomers) {
    clerk.open("pckin");
    // The date boxes open on the earliest and latest due dates on file, the customer boxes on the
    // lowest and highest codes.
    EXPECT_EQ(clerk.text("cashdate"), date(4));
    EXPECT_EQ(clerk.text("cashdate_to"), date(25));
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    EXPECT_EQ(clerk.text("ctmno_to"), "C11");
    // Cashed ones by default; two of one date by number.
    EXPECT_THAT(previewed("rpckin", {"checkno", "ctmname", "accname"}),
                ElementsAre("K2 永安行 土銀松山", "K5 大同商行 台銀中山"));
    EXPECT_EQ(variable("cType"), "已兌");
    EXPECT_EQ(variable("cType1"), "依兌現日期");
    EXPECT_EQ(variable("cEctmno"), "C11");
    EXPECT_EQ(variable("xBdayno"), Date(2024, 3, 4));
    // Every state takes the returned cheque and the one of no state.
    choose("outchk_opt", "{Right}");
    EXPECT_THAT(previewed("rpckin", {"checkno", "outchk"}), ElementsAre("K3 1", "K2 2", "K5 2", "K4 3", "K1 0"));
    // The five cheques add up to 500 + 200 + 300 + 400 + 100 = 1,500.
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"退票", "合計 5 張", "1,500"}));
    // The choices run outstanding, cashed, every state, and the form starts on the middle one. Two
    // steps left from every state therefore give the outstanding K3.
    choose("outchk_opt", "{Left}{Left}");
    EXPECT_THAT(previewed("rpckin", {"checkno"}), ElementsAre("K3"));
    choose("outchk_opt", "{Right}{Right}");

    // By the expected date, which then stands in the cashing date and orders the list.
    choose("ptype", "{Right}{Right}");
    // K1 is expected on 1 March, before the 4th with which the form opened, so the start has to
    // move back to take it in.
    clerk.fill("cashdate", date(1));
    // The expected dates are the due days plus two: 4 becomes 6, 10 becomes 12 and 20 becomes 22.
    // K1 has its own date and so comes first, although it is due last.
    EXPECT_THAT(previewed("rpckin", {"checkno", "cashdate"}),
                ElementsAre("K1 2024-03-01", "K3 2024-03-06", "K2 2024-03-12", "K5 2024-03-12", "K4 2024-03-22"));
    EXPECT_EQ(variable("nPtype"), 3);
    choose("ptype", "{Left}");
    clerk.fill("cashdate", date(1)).fill("cashdate_to", date(10));
    // By date of receipt, five days before the due date: K2 and K5 came in on 5 March. K3 came in
    // on 28 February, K4 on the 15th and K1 on the 20th, all outside 1 to 10 March.
    EXPECT_THAT(previewed("rpckin", {"checkno", "datadate"}), ElementsAre("K2 2024-03-05", "K5 2024-03-05"));
    choose("ptype", "{Left}");

    // An account must be on file; one entered takes its own cheques alone.
    clerk.expect("此資料不在檔內").fill("accno", "Z9");
    clerk.fill("accno", "A1").fill("cashdate_to", date(25));
    EXPECT_THAT(previewed("rpckin", {"checkno"}), ElementsAre("K5"));
    EXPECT_EQ(variable("cBankno"), "A1");
    clerk.fill("accno", "");

    // A list of C1 is not C11, and serves one run.
    clerk.fill("ctmno_list", ",C1");
    EXPECT_THAT(previewed("rpckin", {"checkno"}), ElementsAre("K3", "K5", "K1"));
    // The list reaches the report closed by a comma. With commas on both sides, ",C1," is not a
    // part of ",C11,".
    EXPECT_EQ(variable("cCtmlist"), ",C1,");
    EXPECT_EQ(clerk.text("ctmno_list"), "");
    // The list box is empty by now, so the same three cheques come from the range C1 to C1.
    clerk.fill("ctmno_to", "C1");
    EXPECT_THAT(previewed("rpckin", {"checkno"}), ElementsAre("K3", "K5", "K1"));

    // The start now lies after the last due date, so nothing matches and the message comes instead
    // of a report.
    clerk.fill("cashdate", date(26)).expect("無此資料").keys("{Alt+V}");
}

TEST_F(ReceivedCheques, AReportKeepsItsDecimalsToItsRun) {
    // Three settings play together: amounts have 2 decimals, while the rule for totals gives them
    // 1. The two reports below each pick a different one of these.
    firm.settings.set(setting::amountDecimals, 2);
    firm.settings.set(setting::totalDecimalsRule, 1);
    firm.settings.set(setting::totalDecimals, 1);
    clerk.open("pckin");
    previewed("rpckin", {});
    EXPECT_EQ(variable("cAmodec"), 2);
    // The run above printed with 2 decimals, yet the session stands at 1 afterwards: a report's
    // own precision must not pass to the forms opened next.
    EXPECT_EQ(firm.session.decimals().amount, 1);
    // The total of the cashed cheques, 500 + 200, with the two decimals of this report.
    EXPECT_THAT(firm.outputs[0].texts(), testing::Contains("700.00"));
    // The salesperson's list takes the totals' decimals, and neither changes what the firm set.
    clerk.open("pdayckin");
    previewed("rpckin2", {});
    EXPECT_EQ(variable("cAmodec"), 1);
    EXPECT_EQ(int(firm.settings[setting::amountDecimals]), 2);
    EXPECT_EQ(firm.session.decimals().amount, 1);
}

TEST_F(ReceivedCheques, BySalespersonOfTheCustomerOrOfTheReceipt) {
    // Receipt R1 is of customer C1, whose salesperson is S1, but names S10 itself. K5 therefore
    // changes hands between the two ways of choosing the salesperson.
    add(cashin::table, {{"cashino", "R1"}, {"ctmno", "C1"}, {"salesno", "S10"}});
    transacted(firm.store, [&] {
        // The helper files cheques under "0000"; this ties K5 to the receipt.
        firm.store.update(checkin::table, {{checkin::cashino, "R1"}}, checkin::checkno == "K5");
    });
    cheque(checkin::table, "K6", "C10", 10, 2, "A1", 600); // a customer not on file
    clerk.open("pdayckin");
    // K6 stays in the list with an empty salesperson and name, since its customer C10 is missing
    // from the customer table. A missing partner must not drop the cheque.
    EXPECT_THAT(previewed("rpckin2", {"checkno", "salesno", "salesname"}),
                ElementsAre("K2 S10 李大華", "K5 S1 王小明", "K6  "));
    clerk.fill("salesno", "S1");
    EXPECT_EQ(clerk.text("salesname"), "王小明");
    EXPECT_THAT(previewed("rpckin2", {"checkno"}), ElementsAre("K5"));
    EXPECT_EQ(variable("cSalesname"), "王小明");
    // The receipt's salesperson, without a name; a cheque entered by hand has none.
    choose("salestype", "{Right}");
    clerk.fill("salesno", "S10");
    EXPECT_THAT(previewed("rpckin2", {"checkno", "salesno", "salesname"}), ElementsAre("K5 S10 "));
    // The rows carry no name on this basis, but the heading still gets the name of the salesperson
    // typed in the form.
    EXPECT_EQ(variable("cSalesname"), "李大華");
    clerk.fill("salesno", "");
    // K2 and K6 hold "0000", which is no receipt's number, so their salesperson is empty.
    EXPECT_THAT(previewed("rpckin2", {"checkno", "salesno"}), ElementsAre("K2 ", "K5 S10", "K6 "));
    // The bank as far as it is typed: A takes A1 and A12.
    clerk.fill("bankno", "a1");
    EXPECT_THAT(previewed("rpckin2", {"checkno"}), ElementsAre("K2", "K5", "K6"));
    // B takes the account B1 alone, and its one cheque, K1, is not cashed. That is why the last
    // run here finds nothing once the salesperson is cleared.
    clerk.fill("bankno", "B");
    clerk.expect("此資料不在檔內").fill("salesno", "S9");
    clerk.fill("salesno", "").expect("無資料").keys("{Alt+V}");
}

TEST_F(ReceivedCheques, AgingFromTheStartDateInClassesOfDays) {
    // The due date is overridden to fall in a later class: from 5 March to 8 June is 26 + 30 + 31
    // + 8 = 95 days, so the 700 goes to the class up to 120. K8, due on 1 September, is 180 days
    // away and goes over 120.
    cheque(checkin::table, "K7", "C1", 1, 2, "A1", 700, {{"cashdate", Date(2024, 6, 8)}});
    cheque(checkin::table, "K8", "C1", 1, 1, "A1", 800, {{"cashdate", Date(2024, 9, 1)}});
    clerk.open("pckage");
    EXPECT_EQ(clerk.text("cashdate"), firm.session.format(firm.session.today()));
    clerk.fill("cashdate", date(5));
    EXPECT_THAT(previewed("rpckage", {"checkno", "days", "age30", "age60", "age90", "age120", "ageover"}),
                ElementsAre("K2 5 200 0 0 0 0", "K5 5 500 0 0 0 0", "K7 95 0 0 0 700 0"));
    EXPECT_EQ(variable("dInitdate"), Date(2024, 3, 5));
    // Outstanding ones; then all but the returned, the one before the start date never.
    choose("ptype", "{Right}");
    // K3 is outstanding too, but due on 4 March, one day before the start date.
    EXPECT_THAT(previewed("rpckage", {"checkno", "ageover"}), ElementsAre("K8 800"));
    choose("ptype", "{Right}");
    // The returned K4 is left out, while K1, which has no state, is taken in.
    EXPECT_THAT(previewed("rpckage", {"checkno"}), ElementsAre("K2", "K5", "K1", "K7", "K8"));
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"120天以上", "合計 5 張"}));
    clerk.fill("cashdate", firm.session.format(Date(2025, 1, 1))).expect("無此期間資料").keys("{Alt+V}");
}

struct IssuedCheques : ChequeReports {
    // The numbers are picked for their order as texts, in which "1234567890" stands between "100"
    // and "150". Cheque 100 is issued on the 20th, after its due date of the 12th, so selecting by
    // issue date differs from selecting by due date.
    IssuedCheques() {
        cheque(checkout::table, "100", "V1", 12, 2, "A1", 100, {{"datadate", Date(2024, 3, 20)}});
        cheque(checkout::table, "1234567890", "V2", 8, 2, "A12", 200, {{"chksname", "東元公司"}});
        cheque(checkout::table, "150", "V1", 15, 3, "B1", 300, {{"remark", "重開"}});
        cheque(checkout::table, "250", "V2", 2, 1, "A1", 400);
        cheque(checkout::table, "160", "V2", 3, 0, "Z9", 500); // of an account not on file
    }
};

TEST_F(IssuedCheques, PeriodListByBasisOrderAndPayingAccount) {
    clerk.open("pckout");
    EXPECT_EQ(clerk.text("accno"), "");
    EXPECT_EQ(clerk.text("supno"), "V1");
    // Selected by issue date, listed by cashing date.
    choose("ptype", "{Right}");
    clerk.fill("cashdate", date(1)).fill("cashdate_to", date(10));
    // Of the cashed cheques, 1234567890 was issued on the 3rd and 100 on the 20th, so the period
    // to the 10th takes the first alone. Cheque 150 was issued on the 10th but is void.
    EXPECT_THAT(previewed("rpckout", {"checkno", "cashdate", "supname"}),
                ElementsAre("1234567890 2024-03-08 東元五金"));
    clerk.fill("cashdate_to", date(31));
    EXPECT_THAT(previewed("rpckout", {"checkno"}), ElementsAre("1234567890", "100"));
    EXPECT_EQ(variable("cStore"), "依兌現日期");
    choose("store", "{Right}");
    EXPECT_THAT(previewed("rpckout", {"checkno"}), ElementsAre("1234567890", "100"));
    EXPECT_EQ(variable("cType1"), "依開票日期");
    choose("ptype", "{Left}");
    choose("store", "{Left}");
    // Every state lists void cheques and those of no state, whatever supplier or account.
    choose("outchk_opt", "{Right}");
    // Ordered by due day: 2, 3, 8, 12, 15. Cheque 160 keeps its place with an empty account name,
    // as Z9 is not on file.
    EXPECT_THAT(previewed("rpckout", {"checkno", "outchk", "accname"}),
                ElementsAre("250 1 台銀中山", "160 0 ", "1234567890 2 土銀松山", "100 2 台銀中山", "150 3 郵局"));
    // The payee written on the cheque is printed, though the supplier on file has a different
    // name.
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"作廢", "東元公司"}));
    EXPECT_EQ(variable("cType"), "全部");
    // The paying account by its whole code: A1 is not A12.
    clerk.fill("accno", "A1");
    EXPECT_THAT(previewed("rpckout", {"checkno"}), ElementsAre("250", "100"));
    clerk.fill("accno", "").fill("supno_list", ",V2");
    EXPECT_THAT(previewed("rpckout", {"checkno"}), ElementsAre("250", "160", "1234567890"));
    EXPECT_EQ(variable("cSuplist"), ",V2,");
    // The range still starts at V1 although the list took V2 alone: a list leaves the boxes of the
    // range as they are.
    EXPECT_EQ(variable("cBsupno"), "V1");
}

TEST_F(IssuedCheques, SlipsOnePerChequeOrAllInOneOutput) {
    // Cheque 160 now has neither its supplier nor its account on file, which the check for empty
    // names below needs.
    transacted(firm.store, [&] {
        firm.store.update(checkout::table, {{checkout::supno, "V9"}}, checkout::checkno == "160");
    });
    clerk.open("pchksign");
    EXPECT_EQ(clerk.text("checkno"), "100");
    EXPECT_EQ(clerk.text("checkno_to"), "250");
    clerk.fill("checkno_to", "200");
    // As texts, 100 to 200 holds 1234567890; a void cheque gets its slip too.
    EXPECT_THAT(previewed("rpchksign2", {"checkno"}, 4), ElementsAre("100", "1234567890", "150", "160"));
    // The second argument picks the output, counted from 0 in the order of the numbers. Output 1
    // is cheque 1234567890, issued on 3 March and due on the 8th; month and days come as two
    // digits.
    EXPECT_EQ(variable("lcCheckno", 1), "1234567890");
    EXPECT_EQ(variable("lcSupname", 1), "東元五金");
    EXPECT_EQ(variable("lcYear", 1), "2024");
    EXPECT_EQ(variable("lcMonth", 1), "03");
    EXPECT_EQ(variable("lcDay", 1), "03");
    EXPECT_EQ(variable("lcDDay", 1), "08");
    EXPECT_EQ(variable("lcAccname", 0), "台銀中山");
    EXPECT_EQ(variable("lcBkaccno", 0), "001-22-333");
    EXPECT_EQ(variable("lcRemark", 2), "重開");
    EXPECT_EQ(variable("lnAmount", 2), 300);
    // Output 3 is cheque 160. Its names must be empty and not those left from the slip before it.
    for (const QString name : {"lcSupname", "lcAccname", "lcBkaccno"})
        EXPECT_EQ(variable(name, 3), "") << name.toStdString();
    EXPECT_THAT(firm.outputs[1].texts(),
                testing::IsSupersetOf(QStringList{"票據簽收單", "V2 東元五金", date(3), "廠商簽收:"}));

    choose("ptype", "{Right}");
    EXPECT_THAT(previewed("rpchksign3", {"checkno"}), ElementsAre("100", "1234567890", "150", "160"));
    // The same four cheques now share one output and take two pages. On the cheque form below they
    // take a page each.
    EXPECT_EQ(firm.outputs[0].pages.pages.size(), 2u);
    choose("ptype", "{Right}");
    EXPECT_THAT(previewed("rpcheckout", {"checkno"}), ElementsAre("100", "1234567890", "150", "160"));
    EXPECT_EQ(firm.outputs[0].pages.pages.size(), 4u);
    // The payee typed on the cheque comes first. Cheque 100 has none, so the supplier's name
    // stands in for it. Its amount of 100 is written out in Chinese words.
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"東元公司", "華新紙業", "壹佰圓整"}));

    clerk.fill("checkno", "300").fill("checkno_to", "400").expect("無此資料").keys("{Alt+V}");
}

TEST_F(IssuedCheques, TheChequeOfTheRegisterPrintsOntoItsForm) {
    // The key opens the form on that cheque, so its number need not be typed.
    clerk.open("pcheckout", {.key = "150"});
    EXPECT_EQ(clerk.text("checkno"), "150");
    EXPECT_THAT(previewed("rpcheckout", {"checkno", "amount"}), ElementsAre("150 300"));
    EXPECT_THAT(firm.outputs[0].texts(), testing::Contains("參佰圓整"));
    clerk.keys("{Esc}").open("pcheckout", {.key = "999"});
    // The output of cheque 150 has to go first, or the check that nothing was printed for 999
    // would find it.
    firm.outputs.clear();
    clerk.expect("無此資料").keys("{Alt+V}");
    EXPECT_TRUE(firm.outputs.empty());
}

} // namespace
} // namespace qnvex::accounts
