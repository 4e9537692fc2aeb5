#include "core/settings/modules.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "invoices/forms.h"
#include "platform/store/odbc/odbc_connection.h"
#include "schema/tables/badrecp.h"
#include "schema/tables/company.h"
#include "schema/tables/ctm.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtp.h"
#include "schema/tables/id_recp.h"
#include "schema/tables/mach.h"
#include "schema/tables/obitem.h"
#include "schema/tables/obrecp.h"
#include "schema/tables/obritem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/outrecp.h"
#include "schema/tables/recpseq.h"
#include "support/report_clerk.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::invoices {
namespace {

using ReportClerk = ReportClerkOf<&registerForms>;
using testing::ElementsAre;

/// March of ROC year 114 in the book B1 (triplicate KT 1 to 10, counter at 7; duplicate KD 1 to 5, counter at 2) at
/// terminal M1, and B2 (combined, KA 1 to 3, nothing given) at M2:
///
///     number      held by                        tax type  before tax  tax  total
///     KT00000001  S1, which R2 returns whole      1         100         5    105
///     KT00000002  S2, voided                      1         200         10   210
///     KT00000003  H1, carried forward             1         300         15   315
///     KT00000004  the register of invoices        3         400         0    400   company C2
///     KT00000005  only the register of voids: a spoilt form
///     KT00000006  only the register of numbers drawn, for S9, which is gone
///     KT00000007  nothing: passed over
///     KD00000001  S3, which R1 returns in part    2         1050 with its tax    1050  group B
///
/// A1 allows 57 with its 3 of tax on KD00000001 for G1 of R1, which returns G2 too; A2 allows 50 and 3 on KT00000001
/// for G1, all that R2 returns. R3 returns a slip that has no invoice.
struct InvoiceLists : ReportClerk {
    InvoiceLists() {
        settings.set(setting::historyTables, true);
        fill(store);
    }

    static void put(Store& books, const TableDef& table, const NamedValues& values) {
        transacted(books, [&] { books.insert(table, rowOf(table, values)); });
    }

    static void slip(Store& books, const TableDef& table, const QString& number, const QString& invoice, int taxmark,
                     int amount, int tax, const NamedValues& more = {}) {
        NamedValues values{{"tradeno", number},
                           {"tradedate", Date(2025, 3, 10)},
                           {"ctmno", "C1"},
                           {"titleno", "C1"},
                           {"recpno", invoice},
                           {"taxmark", taxmark},
                           {"amount", amount},
                           {"tax", tax},
                           {"tamount", amount + tax},
                           {"taxamount", taxmark == 2 ? amount + tax : amount},
                           {"dtgno", "A"}};
        values.insert(values.end(), more.begin(), more.end());
        put(books, table, values);
    }

    static void fill(Store& books) {
        put(books, ctm::table, {{"ctmno", "C1"}, {"ctmname", "大同商行"}, {"idno", "12345675"}});
        for (const char* company : {"C1", "C2"})
            put(books, company::table, {{"titleno", company}});
        for (const char* terminal : {"M1", "M2"})
            put(books, mach::table, {{"machno", terminal}});
        put(books, recpseq::table,
            {{"tradeno", "B1"},
             {"titleno", "C1"},
             {"machno", "M1"},
             {"brecpmoth", "11403"},
             {"erecpmoth", "11404"},
             {"rphead3", "KT"},
             {"init3", "00000001"},
             {"final3", "00000010"},
             {"nowcount3", "00000007"},
             {"rphead2", "KD"},
             {"init2", "00000001"},
             {"final2", "00000005"},
             {"nowcount2", "00000002"}});
        put(books, recpseq::table,
            {{"tradeno", "B2"},
             {"machno", "M2"},
             {"rphead3", "KA"},
             {"init3", "00000001"},
             {"final3", "00000003"},
             {"rfixmark", 1}});
        slip(books, outp::table, "S1", "KT00000001", 1, 100, 5);
        slip(books, outp::table, "S2", "KT00000002", 1, 200, 10, {{"outmark", 1}});
        put(books, badrecp::table, {{"recpno", "KT00000002"}, {"datadate", Date(2025, 3, 11)}});
        slip(books, houtp::table, "H1", "KT00000003", 1, 300, 15, {{"tradedate", Date(2025, 3, 8)}});
        put(books, outrecp::table,
            {{"recpno", "KT00000004"},
             {"recpdate", Date(2025, 3, 9)},
             {"ctmno", "C1"},
             {"titleno", "C2"},
             {"taxmark", 3},
             {"amount", 400},
             {"tamount", 400}});
        put(books, badrecp::table, {{"recpno", "KT00000005"}, {"datadate", Date(2025, 3, 12)}});
        put(books, id_recp::table, {{"recpno", "KT00000006"}, {"tradeno", "S9"}, {"datadate", Date(2025, 3, 12)}});
        slip(books, outp::table, "S3", "KD00000001", 2, 1050, 0, {{"dtgno", "B"}});
        slip(books, outp::table, "S4", "", 1, 80, 4);
        for (const auto& [line, goods, quantity, price] : {std::tuple(1, "G1", 1, 600), std::tuple(2, "G2", 3, 150)})
            put(books, opitem::table,
                {{"tradeno", "S3"},
                 {"line_no", line},
                 {"pkno", line},
                 {"tradedate", Date(2025, 3, 10)},
                 {"goodno", goods},
                 {"tradeqty", quantity},
                 {"saleprice", price},
                 {"gamount", quantity * price}});
        // Returns: R1 of G1 and G2 on S3, R2 of all of S1 with no invoice number of its own, R3 of S4.
        for (const auto& [number, slip, invoice, taxmark, amount, tax] :
             {std::tuple("R1", "S3", "KD00000001", 2, 105, 0), std::tuple("R2", "S1", "", 1, 50, 3),
              std::tuple("R3", "S4", "", 1, 80, 4)})
            put(books, outback::table,
                {{"tradeno", number},
                 {"otradeno", slip},
                 {"tradedate", Date(2025, 3, 20)},
                 {"ctmno", "C1"},
                 {"titleno", "C1"},
                 {"recpno", invoice},
                 {"taxmark", taxmark},
                 {"amount", amount},
                 {"tax", tax},
                 {"tamount", amount + tax},
                 {"dtgno", "A"}});
        for (const auto& [number, line, goods, amount] : {std::tuple("R1", 1, "G1", 60), std::tuple("R1", 2, "G2", 45),
                                                          std::tuple("R2", 1, "G1", 53), std::tuple("R3", 1, "G1", 84)})
            put(books, obitem::table,
                {{"tradeno", number}, {"line_no", line}, {"pkno", line}, {"goodno", goods}, {"gamount", amount}});
        for (const auto& [number, invoice, taxmark, amount, tax, returned] :
             {std::tuple("A1", "KD00000001", 2, 57, 3, "R1"), std::tuple("A2", "KT00000001", 1, 50, 3, "R2")}) {
            put(books, obrecp::table,
                {{"billno", number},
                 {"datadate", Date(2025, 3, 21)},
                 {"ctmno", "C1"},
                 {"titleno", "C1"},
                 {"amount", amount},
                 {"tax", tax},
                 {"tamount", amount + tax}});
            put(books, obritem::table,
                {{"billno", number},
                 {"recpno", invoice},
                 {"goodno", "G1"},
                 {"taxmark", taxmark},
                 {"amount", amount},
                 {"tax", tax},
                 {"otradeno", returned}});
        }
    }

    void inMarch(const QString& box) {
        clerk.fill(box, Date(2025, 3, 1).toString(firm.session.dateStyle()))
            .fill(box + "_to", Date(2025, 3, 31).toString(firm.session.dateStyle()));
    }
};

TEST_F(InvoiceLists, EveryNumberOfABookIsIssuedVoidedOrUnusedAndTheCountsMakeTheRange) {
    // A number typed with a letter for a digit sorts among the book's and is none of them.
    slip(store, outp::table, "S8", "KT0000000A", 1, 10, 0);
    clerk.open("precplist");
    const std::vector<Name> columns{"bookno", "brecpno", "erecpno", "qty", "status", "note", "tradeno"};
    EXPECT_THAT(previewed("rprecplist", columns),
                ElementsAre("B1 KT00000001  1 1  S1", "B1 KT00000002  1 2  S2", "B1 KT00000003  1 1 歷史銷貨 H1",
                            "B1 KT00000004  1 1 發票登錄 ", "B1 KT00000005  1 2 空白作廢 ",
                            "B1 KT00000006  1 1 已取號,銷貨單已無此號碼 S9", "B1 KT00000007  1 3 跳號 ",
                            "B1 KT00000008 KT00000010 3 3  ", "B1 KD00000001  1 1  S3", "B1 KD00000002  1 3 跳號 ",
                            "B1 KD00000003 KD00000005 3 3  ", "B2 KA00000001 KA00000003 3 3  "));
    const QStringList printed = firm.outputs.at(0).texts();
    for (const QString line :
         {"B1 三聯 小計　已開立 4 張　作廢 2 張　未使用 4 張", "B1 二聯 小計　已開立 1 張　作廢 0 張　未使用 4 張",
          "合計　已開立 5 張　作廢 2 張　未使用 11 張"})
        EXPECT_TRUE(printed.contains(line)) << line.toStdString() << "\n" << printed.join(' ').toStdString();

    // One terminal's books; a slip outside the user's groups keeps its number and hides its customer and total.
    firm.session.user.groups = {true, "A"};
    clerk.fill("machno", "M1").fill("machno_to", "M1");
    const QStringList one = previewed("rprecplist", {"brecpno", "tradeno", "ctmno", "tamount"});
    EXPECT_THAT(one, testing::IsSupersetOf({"KT00000001 S1 C1 105", "KD00000001 S3  0"}));
    EXPECT_TRUE(one.filter("KA").isEmpty());
}

TEST_F(InvoiceLists, ThePeriodsInvoicesAreLoweredByEachAllowanceAndByWhatNoAllowanceStandsForOfTheReturns) {
    clerk.open("poutrecp2");
    inMarch("tradedate");
    const std::vector<Name> columns{"titleno", "taxmark", "rowkind", "recpno", "docno", "amount", "tax", "outmark"};
    // R2 is all allowed by A2 and R3 has no invoice; of R1, G2's 45 of 105 is left: 100 and 5 in that share. The
    // duplicate invoice and its allowance show the tax within their amounts.
    EXPECT_THAT(previewed("rpoutrecp2", columns),
                ElementsAre("C1 1 1 KT00000001 S1 100 5 0", "C1 1 1 KT00000002 S2 200 10 1",
                            "C1 1 1 KT00000003 H1 300 15 0", "C1 1 2 KT00000001 A2 -50 -3 0",
                            "C1 2 1 KD00000001 S3 1000 50 0", "C1 2 2 KD00000001 A1 -54 -3 0",
                            "C1 2 3 KD00000001 R1 -43 -2 0", "C2 3 1 KT00000004  400 0 0"));
    const QStringList printed = firm.outputs.at(0).texts();
    // 100 + 300 - 50 + 1000 - 54 - 43 + 400, the voided invoice left out.
    EXPECT_THAT(printed, testing::IsSupersetOf({"1,653", "合計　開立 4 張　作廢 1 張　折讓 2 筆　退回 1 筆",
                                                "三聯式小計　開立 2 張　作廢 1 張", "C1 小計"}));

    clerk.click("history").click("novoid").fill("titleno", "C1").fill("titleno_to", "C1");
    EXPECT_THAT(previewed("rpoutrecp2", {"recpno", "docno"}),
                ElementsAre("KT00000001 S1", "KT00000001 A2", "KD00000001 S3", "KD00000001 A1", "KD00000001 R1"));
}

/// As it opens, the period runs from the first to the last of what it lists: the register's invoice of 3/9 before the
/// slips and the returns and allowances after them.
TEST_F(InvoiceLists, ThePeriodListOpensOnEverythingThatItLists) {
    clerk.open("poutrecp2");
    EXPECT_THAT(previewed("rpoutrecp2", {"docno"}), testing::IsSupersetOf({"A1", "A2", "R1", ""}));
}

/// R4 returns 30 and 2 of G1 on H1, carried forward, and R5 returns 20 and 1 more of G1 on S1 after A2 allowed R2's.
TEST_F(InvoiceLists, AReturnOfACarriedSlipAndALaterReturnOfAllowedGoodsAreDeducted) {
    for (const auto& [number, slip, amount, tax] : {std::tuple("R4", "H1", 30, 2), std::tuple("R5", "S1", 20, 1)}) {
        put(store, outback::table,
            {{"tradeno", number},
             {"otradeno", slip},
             {"tradedate", Date(2025, 3, 22)},
             {"ctmno", "C1"},
             {"titleno", "C1"},
             {"taxmark", 1},
             {"amount", amount},
             {"tax", tax},
             {"tamount", amount + tax}});
        put(store, obitem::table, {{"tradeno", number}, {"line_no", 1}, {"goodno", "G1"}, {"gamount", amount}});
    }
    clerk.open("poutrecp2");
    inMarch("tradedate");
    EXPECT_THAT(previewed("rpoutrecp2", {"rowkind", "recpno", "docno", "amount", "tax"}),
                testing::IsSupersetOf({"3 KT00000003 R4 -30 -2", "3 KT00000001 R5 -20 -1"}));
}

/// H2 holds goods free of tax for 104 of its 209, which the slip's taxable amount says.
TEST_F(InvoiceLists, TheDuplicateInvoicesShowTheirLinesAndTheTaxWithinTheirTotals) {
    slip(store, houtp::table, "H2", "KD00000002", 2, 209, 0, {{"taxamount", 105}});
    put(store, hopitem::table, {{"tradeno", "H2"}, {"pkno", 1}, {"goodno", "G1"}, {"tradeqty", 1}, {"saleprice", 209}});
    slip(store, outp::table, "S5", "KD00000003", 2, 315, 0, {{"outmark", 1}});
    clerk.open("precplista");
    inMarch("tradedate");
    const std::vector<Name> columns{"recpno", "tradeno", "goodno", "gamount", "tax", "ntxamount", "nfirst"};
    // Without the goods' tax settings the whole total is taxed: 1050 holds 50, 209 holds 10 and 315 holds 15.
    EXPECT_THAT(previewed("rprecplista", columns),
                ElementsAre("KD00000001 S3 G1 600 50 0 1", "KD00000001 S3 G2 450 50 0 0", "KD00000002 H2 G1 209 10 0 1",
                            "KD00000003 S5  0 15 0 1"));
    EXPECT_THAT(firm.outputs.at(0).texts(), testing::IsSupersetOf({"合計 3 張　作廢 1 張", "1,259", "1,199", "60"}));

    settings.set(setting::taxByGoods, true);
    clerk.keys("{Esc}");
    clerk.open("precplista");
    inMarch("tradedate");
    EXPECT_THAT(previewed("rprecplista", {"recpno", "tax", "ntxamount"}),
                ElementsAre("KD00000001 50 0", "KD00000001 50 0", "KD00000002 5 104", "KD00000003 15 0"));
}

// A firm that numbers its customers by digits: the till's walk-in customer 9999, whom the file does not keep, comes
// after every code on file, and the lists at their defaults take its sales with the rest.
TEST_F(InvoiceLists, AtTheirDefaultsTheListsTakeTheTillsWalkInCustomerBeyondTheCodesOnFile) {
    transacted(store, [&] {
        store.update(ctm::table, {{ctm::ctmno, "0001"}}, Condition());
        store.update(outp::table, {{outp::ctmno, "0001"}}, Condition());
        store.update(houtp::table, {{houtp::ctmno, "0001"}}, Condition());
        store.update(outback::table, {{outback::ctmno, "0001"}}, Condition());
    });
    slip(store, outp::table, "S6", "KD00000003", 2, 120, 0, {{"ctmno", "9999"}});
    clerk.open("precplista");
    inMarch("tradedate");
    EXPECT_EQ(clerk.form().entries().value("ctmno_to"), "9999");
    EXPECT_THAT(previewed("rprecplista", {"recpno", "tradeno"}),
                ElementsAre("KD00000001 S3", "KD00000001 S3", "KD00000003 S6"));
    clerk.keys("{Esc}").open("poutrecp2");
    inMarch("tradedate");
    EXPECT_THAT(previewed("rpoutrecp2", {"docno"}), testing::Contains("S6"));
}

TEST_F(InvoiceLists, AnEmptyPeriodSaysSoAndPutsNothingOut) {
    for (const char* form : {"poutrecp2", "precplista"}) {
        SCOPED_TRACE(form);
        clerk.open(form).fill("tradedate", Date(2025, 5, 1).toString(firm.session.dateStyle()));
        clerk.fill("tradedate_to", Date(2025, 5, 31).toString(firm.session.dateStyle()));
        firm.outputs.clear();
        clerk.expect("無此資料").keys("{Alt+V}");
        EXPECT_TRUE(firm.outputs.empty());
        clerk.keys("{Esc}");
    }
    transacted(store, [&] { store.remove(recpseq::table, Condition()); });
    clerk.open("precplist");
    clerk.expect("無此資料").keys("{Alt+V}");
    EXPECT_TRUE(firm.outputs.empty())
        << listed(firm.outputs.at(0).report.rows, {"bookno", "brecpno"}).join(",").toStdString();
}

TEST_F(InvoiceLists, OnTheServerRouteTheListsReadTheServersBooks) {
    NEEDS_TEST_SERVER();
    fill(keepBooksIn(firm.session, newTestDatabase()).store);
    transacted(store, [&] {
        store.remove(recpseq::table, Condition());
        store.remove(outp::table, Condition());
    });
    clerk.open("precplist").fill("tradeno", "B2").fill("tradeno_to", "B2");
    EXPECT_THAT(previewed("rprecplist", {"brecpno", "qty", "status"}), ElementsAre("KA00000001 3 3"));
    // The customers of a book's numbers are named by one question, however many they are.
    Store& server = firm.session.books().store;
    auto& connection = dynamic_cast<OdbcConnection&>(server.connection());
    const auto statements = [&](int customers) {
        for (int customer = 0; customer < customers; ++customer) {
            const QString code = QString("N%1").arg(customer);
            put(server, ctm::table, {{"ctmno", code}, {"ctmname", "客戶" + code}});
            slip(server, outp::table, "N" + code, QString("KA0000000%1").arg(customer + 1), 1, 10, 0,
                 {{"ctmno", code}});
        }
        int sent = 0;
        connection.sending = [&](const std::string&) { ++sent; };
        EXPECT_THAT(previewed("rprecplist", {"ctmname"}), testing::Contains(QString("客戶N%1").arg(customers - 1)));
        connection.sending = {};
        transacted(server, [&] { server.remove(outp::table, startsWith(outp::tradeno, "N")); });
        return sent;
    };
    EXPECT_EQ(statements(3), statements(1));
    clerk.keys("{Esc}").open("poutrecp2");
    inMarch("tradedate");
    EXPECT_EQ(previewed("rpoutrecp2", {"docno"}).size(), 8);
    // So are the customers of the allowances, which the slips' rows do not name.
    clerk.fill("ctmno", "").fill("ctmno_to", "");
    const auto allowances = [&](int customers) {
        for (int customer = 0; customer < customers; ++customer) {
            const QString code = QString("P%1").arg(customer), number = QString("AP%1").arg(customer);
            put(server, ctm::table, {{"ctmno", code}, {"ctmname", "客戶" + code}});
            put(server, obrecp::table,
                {{"billno", number},
                 {"datadate", Date(2025, 3, 21)},
                 {"ctmno", code},
                 {"titleno", "C1"},
                 {"amount", 1},
                 {"tamount", 1}});
            put(server, obritem::table,
                {{"billno", number}, {"recpno", "KT00000001"}, {"goodno", "G1"}, {"taxmark", 1}, {"amount", 1}});
        }
        int sent = 0;
        connection.sending = [&](const std::string&) { ++sent; };
        EXPECT_THAT(previewed("rpoutrecp2", {"ctmname"}), testing::Contains(QString("客戶P%1").arg(customers - 1)));
        connection.sending = {};
        transacted(server, [&] {
            server.remove(obrecp::table, startsWith(obrecp::billno, "AP"));
            server.remove(obritem::table, startsWith(obritem::billno, "AP"));
            server.remove(ctm::table, startsWith(ctm::ctmno, "P"));
        });
        return sent;
    };
    EXPECT_EQ(allowances(3), allowances(1));
    clerk.keys("{Esc}").open("precplista");
    inMarch("tradedate");
    EXPECT_THAT(previewed("rprecplista", {"goodno"}), ElementsAre("G1", "G2"));
}

} // namespace
} // namespace qnvex::invoices
