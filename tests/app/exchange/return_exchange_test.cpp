/*
 * Drives the windows for sales returns end to end: one firm exports a period into a folder as a
 * set of DBF files, and another firm imports that set. The tests then read the importing firm's
 * store to see which slips, lines and serial numbers changed. Export has to come first, because
 * the import works on the files it leaves in the fixture's temporary folder.
 */
#include "app/forms.h"
#include "import_window.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pdsn.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"
#include "support/report_clerk.h"

namespace qnvex::app::exchange {
namespace {

// Both registrations are needed because one test hands the files of returns to outputi, the sales
// import window, as well as to outbi.
void registerBoth(FormRegistry& forms) {
    registerReturnExchange(forms);
    registerSalesExchange(forms);
}

// Return R1 falls inside December and R0 one day before it, so an export of December must carry R1
// alone. The importing firm already has the customer, goods, stock and sales slip that the returns
// refer to.
struct ReturnExchange : testing::Test {
    ReturnExchange() {
        for (const auto& [number, day] : {std::pair{"R1", Date(2024, 12, 2)}, {"R0", Date(2024, 11, 30)}}) {
            source.add(outback::table, {{outback::tradeno, number},
                                        {outback::otradeno, "S1"},
                                        {outback::tradedate, day},
                                        {outback::ctmno, "C1"},
                                        {outback::stno, "A"},
                                        {outback::tamount, 105}});
            for (int pkno = 1; pkno <= 2; ++pkno)
                source.add(obitem::table, {{obitem::tradeno, number},
                                           {obitem::pkno, pkno},
                                           {obitem::ctmno, "C1"},
                                           {obitem::tradedate, day},
                                           {obitem::goodno, "G1"},
                                           {obitem::saleprice, 50},
                                           {obitem::rem1, "退貨說明"}});
        }
        target.add(ctm::table, {{ctm::ctmno, "C1"}});
        // The slip that the returns name.
        target.add(outp::table, {{outp::tradeno, "S1"}, {outp::ctmno, "C1"}});
        target.add(goods::table, {{goods::goodno, "G1"}});
        target.add(stock::table, {{stock::stno, "A"}});
    }

    void importInto(const QString& form, const QString& file, int duplicates, const QString& outcome) {
        Clerk clerk(target, registerBoth);
        importThrough(clerk, form, folder.filePath(file), duplicates, outcome);
    }

    TestFirm source, target;
    QTemporaryDir folder;
};

TEST_F(ReturnExchange, SalesReturnsTravelReplacingOrKeepingAndPassForNoSalesSet) {
    {
        Clerk clerk(source, registerBoth);
        clerk.ask("outbo").fill("tradedate", "2024/12/01").fill("tradedate_to", "2024/12/31");
        clerk.fill("exportpath", folder.path()).photograph();
        EXPECT_EQ(clerk.text("exportname2"), "R241231A2.DBF");
        clerk.expect("匯出成功").click("匯出").keys("{Esc}");
    }
    target.add(outback::table, {{outback::tradeno, "R1"}, {outback::ctmno, "OLD"}});
    target.add(obitem::table, {{obitem::tradeno, "R1"}, {obitem::pkno, 9}});

    // The names end as a sales set's do, but the files are not of one.
    importInto("outputi", "R241231A1.DBF", 1, "R241231A1.DBF 不是本作業的資料檔:有欄位 otradeno");
    {
        Clerk clerk(target, registerBoth);
        clerk.ask("outbi");
        // The sales import window lets the clerk choose a pricing; returns offer no such control,
        // so importInto here takes no pricing.
        EXPECT_EQ(clerk.form().control("pricing"), nullptr);
        clerk.fill("importpath", folder.filePath("R241231.DBF")).expect("所選擇匯入的檔案,無銷退檔,無法匯入");
        clerk.click("匯入資料").keys("{Esc}");
    }

    // Choice 2 keeps what is stored: R1 stays with customer OLD and its one line, and nothing of
    // the set's R1 is added, although the import reports success.
    importInto("outbi", "R241231A2.DBF", 2, "匯入存檔成功!");
    EXPECT_EQ(target.store.value(outback::ctmno, from(outback::table)), "OLD");
    EXPECT_EQ(target.store.count(from(obitem::table)), 1);

    importInto("outbi", "R241231A2.DBF", 1, "匯入存檔成功!");
    EXPECT_EQ(target.store.value(outback::tamount, from(outback::table).where(outback::ctmno == "C1")), 105);
    EXPECT_EQ(target.store.count(from(outback::table)), 1);
    EXPECT_EQ(target.store.count(from(obitem::table).where(obitem::goodno == "G1")), 2);
    EXPECT_EQ(target.store.count(from(obitem::table)), 2);
}

// A return brought in by a set takes back the serial numbers that its sale sold, as its form's save does: all of them
// where it brings back as many units, and where it brings back fewer, which ones is not in the set, so it is refused.
TEST_F(ReturnExchange, AReturnBroughtInTakesBackItsSalesSerialNumbersOrIsRefused) {
    // Sale S7 sold two serials. For a return of 2 both change over to R7 and 銷退; for a return of 1
    // both must still read S7 and 銷貨, and no return header may be stored.
    const struct {
        int returned;
        const char* outcome;
        QStringList serials;
    } cases[] = {
        {2, "匯入存檔成功!", {"A-1 R7 銷退", "A-2 R7 銷退"}},
        {1, "退貨單 R7 無法匯入:貨品代號:G1 退回1個,須選取1個退回的序號,本筆未存檔", {"A-1 S7 銷貨", "A-2 S7 銷貨"}},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.returned);
        // Firms are new for each case, so that serials taken back in the first do not count in the
        // second. The folder is shared, and the second export writes under the same file name.
        TestFirm seller, buyer;
        const Date day(2024, 12, 5);
        seller.add(outback::table, {{outback::tradeno, "R7"},
                                    {outback::otradeno, "S7"},
                                    {outback::tradedate, day},
                                    {outback::ctmno, "C1"},
                                    {outback::stno, "A"}});
        seller.add(obitem::table, {{obitem::tradeno, "R7"},
                                   {obitem::pkno, 1},
                                   {obitem::ctmno, "C1"},
                                   {obitem::tradedate, day},
                                   {obitem::goodno, "G1"},
                                   {obitem::tradeqty, one.returned},
                                   {obitem::saleprice, 50}});
        {
            Clerk clerk(seller, registerBoth);
            clerk.ask("outbo").fill("tradedate", "2024/12/01").fill("tradedate_to", "2024/12/31");
            clerk.fill("exportpath", folder.path()).expect("匯出成功").click("匯出").keys("{Esc}");
        }
        buyer.add(ctm::table, {{ctm::ctmno, "C1"}});
        buyer.add(goods::table, {{goods::goodno, "G1"}});
        buyer.add(stock::table, {{stock::stno, "A"}});
        buyer.add(outp::table, {{outp::tradeno, "S7"}, {outp::ctmno, "C1"}, {outp::stno, "A"}});
        buyer.add(opitem::table, {{opitem::tradeno, "S7"},
                                  {opitem::goodno, "G1"},
                                  {opitem::tradeqty, 2},
                                  {opitem::saleprice, 50},
                                  {opitem::pkno, 1}});
        for (const char* serial : {"A-1", "A-2"})
            buyer.add(pdsn::table, {{pdsn::sno, serial},
                                    {pdsn::goodno, "G1"},
                                    {pdsn::otradeno, "S7"},
                                    {pdsn::outype, "銷貨"},
                                    {pdsn::ctmno, "C1"}});
        Clerk clerk(buyer, registerBoth);
        importThrough(clerk, "outbi", folder.filePath("R241231A1.DBF"), 1, one.outcome);
        QStringList serials;
        // Sorted by serial, since the lists are compared in order; each row becomes one text such
        // as A-1 R7 銷退.
        for (const Row& row : buyer.store.fetch(from(pdsn::table).orderBy({pdsn::sno})))
            serials << listed(std::vector{row}, {"sno", "otradeno", "outype"});
        EXPECT_EQ(serials, one.serials);
        EXPECT_EQ(buyer.store.count(from(outback::table)), one.returned == 2 ? 1 : 0);
    }
}

} // namespace
} // namespace qnvex::app::exchange
