// The deletion of carried-forward history: what goes, what stays because a live document names it or a live figure
// counts it, a second workstation that names a document between the preview and the deletion, the backup it asks for,
// and the same on the server route.

#include "app/forms.h"
#include "app/maintenance/backup/backup.h"
#include "app/maintenance/history/deletion.h"
#include "core/session/activity_log.h"
#include "core/settings/system.h"
#include "core/settings/variables.h"
#include "firm_on_disk.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/hcabinet.h"
#include "schema/tables/hcashin.h"
#include "schema/tables/hcashtra.h"
#include "schema/tables/hinp.h"
#include "schema/tables/hipitem.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/hopitembl.h"
#include "schema/tables/houtp.h"
#include "schema/tables/hsmop.h"
#include "schema/tables/hsmpitemg.h"
#include "schema/tables/htran.h"
#include "schema/tables/htritem.h"
#include "schema/tables/incost.h"
#include "schema/tables/incosti.h"
#include "schema/tables/instock.h"
#include "schema/tables/obritem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pdsn.h"
#include "schema/tables/pdsnio.h"
#include "schema/tables/preout.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "support/clerk.h"
#include "support/refusal_of.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/touched_tables.h"
#include "support/transacted.h"
#include "trade/carry_forward/carried_month.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

using testing::ElementsAre;
using testing::Pair;

const Date last(2024, 3, 31);

void put(Store& store, const TableDef& table, const NamedValues& values) {
    transacted(store, [&] { store.insert(table, rowOf(table, values)); });
}

/// Carried-forward slips, up to the end of March:
///   S1 Jan, two lines and an accessory line: nothing names it
///   S2 Feb, a live return R1 names it as the slip its goods went out on
///   S3 Mar, its line shipped the live order O1
///   S5 Jan, a live write-off E1 settles it
///   S6 Jan, a live allowance A1 lowers its invoice KT00000001
///   S4 Jun, after the day
/// Carried-forward receipts: E7 settled S1, E8 spent advances, E9 settled the live slip S10.
/// Transfers: T1 twice under one number (history keeps no unique number there), with a line. Issues: M1, which the live
/// receipt I1 was made from.
void carriedForward(Store& store) {
    Transaction transaction(store);
    for (const auto& [number, date] : std::initializer_list<std::pair<const char*, Date>>{{"S1", Date(2024, 1, 10)},
                                                                                          {"S2", Date(2024, 2, 1)},
                                                                                          {"S3", Date(2024, 3, 31)},
                                                                                          {"S4", Date(2024, 6, 1)},
                                                                                          {"S5", Date(2024, 1, 15)}}) {
        put(store, houtp::table, {{"tradeno", number}, {"tradedate", date}, {"ctmno", "C0"}});
        put(store, hopitem::table,
            {{"tradeno", number}, {"tradedate", date}, {"goodno", "G0"}, {"tradeqty", 1}, {"pkno", 1}});
    }
    put(store, houtp::table,
        {{"tradeno", "S6"}, {"tradedate", Date(2024, 1, 12)}, {"ctmno", "C0"}, {"recpno", "KT00000001"}});
    put(store, obritem::table, {{"billno", "A1"}, {"recpno", "KT00000001"}});
    put(store, hopitem::table, {{"tradeno", "S1"}, {"goodno", "G1"}, {"tradeqty", 2}, {"pkno", 2}});
    put(store, hopitembl::table, {{"tradeno", "S1"}, {"goodno", "G2"}});
    transacted(store, [&] {
        store.update(hopitem::table, {{hopitem::salcno, Term(QString("O1"))}}, hopitem::tradeno == "S3");
    });
    put(store, salc::table, {{"salcno", "O1"}, {"ctmno", "C0"}});
    put(store, sitem::table, {{"salcno", "O1"}, {"goodno", "G0"}, {"tradeqty", 5}, {"shipqty", 1}});
    put(store, outback::table, {{"tradeno", "R1"}, {"otradeno", "S2"}, {"ctmno", "C0"}});
    put(store, cashin::table, {{"cashino", "E1"}, {"ctmno", "C0"}});
    put(store, cashtra::table, {{"cashino", "E1"}, {"tradeno", "S5"}});
    put(store, outp::table, {{"tradeno", "S10"}, {"ctmno", "C0"}});

    for (const auto& [number, date, prepay, slip] :
         std::initializer_list<std::tuple<const char*, Date, int, const char*>>{{"E7", Date(2024, 1, 20), 0, "S1"},
                                                                                {"E8", Date(2024, 1, 21), 100, ""},
                                                                                {"E9", Date(2024, 1, 22), 0, "S10"}}) {
        put(store, hcashin::table, {{"cashino", number}, {"datadate", date}, {"ctmno", "C0"}, {"prepay", prepay}});
        put(store, hcashtra::table, {{"cashino", number}, {"tradeno", slip}});
    }
    // E8 spent of the customer's advance, whose balance counts it still; E10 of one that is gone.
    put(store, preout::table, {{"cashino", "P1"}, {"ctmno", "C0"}});
    put(store, hcashin::table, {{"cashino", "E10"}, {"datadate", Date(2024, 1, 23)}, {"ctmno", "C9"}, {"prepay", 50}});
    for (int twice = 0; twice < 2; ++twice)
        put(store, htran::table, {{"tradeno", "T1"}, {"tradedate", Date(2024, 1, 5)}});
    put(store, htritem::table, {{"tradeno", "T1"}, {"goodno", "G0"}});
    put(store, hsmop::table, {{"smopno", "M1"}, {"datadate", Date(2024, 1, 5)}});
    put(store, hsmpitemg::table, {{"smopno", "M1"}, {"goodno", "G0"}});
    put(store, instock::table, {{"itradeno", "I1"}, {"smopno", "M1"}});
    transaction.commit();
}

const HistoryKind& kindOf(const QString& caption) {
    return *std::ranges::find(historyKinds(), caption, &HistoryKind::caption);
}

QStringList numbersIn(Store& store, const TableDef& table, const Column<QString>& number) {
    QStringList numbers;
    store.forEach(from(table).select({number}).orderBy({number}), [&](const Row& row) { numbers << row[number]; });
    return numbers;
}

TEST(HistoryDeletion, KeepsWhatLiveDocumentsNameOrLiveFiguresCountAndDeletesTheRestWithTheirLines) {
    TestFirm firm;
    carriedForward(firm.store);

    const HistoryDeletion slips = previewDeletion(firm.store, kindOf("銷貨"), last);
    EXPECT_EQ(slips.deleted, QStringList{"S1"});
    EXPECT_EQ(slips.lines, 3);
    EXPECT_THAT(slips.kept, ElementsAre(Pair("S2", "退貨單 R1 退貨"), Pair("S3", "出貨之訂單 O1 仍在"),
                                        Pair("S5", "收款單 E1 沖帳"), Pair("S6", "折讓單 A1 折讓")));
    const HistoryDeletion receipts = previewDeletion(firm.store, kindOf("應收沖帳"), last);
    EXPECT_EQ(receipts.deleted, (QStringList{"E10", "E7"}));
    EXPECT_THAT(receipts.kept, ElementsAre(Pair("E8", "沖帳之預收款 P1 仍在"), Pair("E9", "沖帳之銷貨單 S10 仍在")));
    const HistoryDeletion issues = previewDeletion(firm.store, kindOf("領料"), last);
    EXPECT_THAT(issues.kept, ElementsAre(Pair("M1", "入庫單 I1 轉入庫")));
    EXPECT_TRUE(issues.deleted.isEmpty());

    EXPECT_EQ(deleteHistory(firm.session, slips, "歷史結轉資料刪除系統"), 1);
    EXPECT_EQ(deleteHistory(firm.session, receipts, "歷史結轉資料刪除系統"), 2);
    EXPECT_EQ(deleteHistory(firm.session, previewDeletion(firm.store, kindOf("調撥"), last), "歷史結轉資料刪除系統"),
              2);
    EXPECT_EQ(numbersIn(firm.store, houtp::table, houtp::tradeno), (QStringList{"S2", "S3", "S4", "S5", "S6"}));
    EXPECT_EQ(numbersIn(firm.store, hopitem::table, hopitem::tradeno), (QStringList{"S2", "S3", "S4", "S5"}));
    EXPECT_FALSE(firm.store.any(from(hopitembl::table)));
    EXPECT_EQ(numbersIn(firm.store, hcashtra::table, hcashtra::cashino), (QStringList{"E8", "E9"}));
    EXPECT_FALSE(firm.store.any(from(htran::table)) || firm.store.any(from(htritem::table)));
    EXPECT_EQ(numbersIn(firm.store, hsmpitemg::table, hsmpitemg::smopno), QStringList{"M1"});
}

// What stands at a counter is worked out from every placement, return, sale and count, those carried forward too: a
// deletion of the whole history leaves the counters as they were.
TEST(HistoryDeletion, LeavesTheCountersAsTheirCarriedDocumentsLeftThem) {
    TestFirm firm;
    trade::Month month(firm.session);
    month.make();
    const Date closing = firm.settings[setting::closingDate];
    firm.settings.set(setting::closingDate, Date());
    trade::save(
        firm.session, trade::kinds::placement(),
        {Row(cabinet::table).set(cabinet::datadate, month.day).set(cabinet::ctmno, "C1").set(cabinet::stno, "A"),
         {Row(cabitem::table).set(cabitem::goodno, "H").set(cabitem::tradeqty, 2)}});
    firm.settings.set(setting::closingDate, closing);
    trade::carryForward(firm.session, month.everything(), trade::previewCarryForward(firm.session, month.everything()),
                        "outptran");
    ASSERT_TRUE(firm.store.any(from(hcabinet::table)));
    for (const HistoryKind& kind : historyKinds())
        deleteHistory(firm.session, previewDeletion(firm.store, kind, month.day), "歷史結轉資料刪除系統");
    trade::retotalConsignedStock(firm.session);
    EXPECT_EQ(firm.store.value(cgoods::tradeqty, from(cgoods::table).where(cgoods::ctmno == "C1")), 2);
}

// A unit sold on S6, brought back and sold again: its record names the second sale, its movement the first.
TEST(HistoryDeletion, KeepsASlipThatASerialNumberMovedOnBeforeItsLatest) {
    TestFirm firm;
    put(firm.store, houtp::table, {{"tradeno", "S6"}, {"tradedate", Date(2024, 1, 10)}, {"ctmno", "C0"}});
    put(firm.store, hopitem::table, {{"tradeno", "S6"}, {"goodno", "G0"}, {"tradeqty", 1}, {"pkno", 1}});
    put(firm.store, pdsnio::table, {{"sno", "SN-1"}, {"iotype", "銷貨"}, {"tradeno", "S6"}, {"goodno", "G0"}});
    put(firm.store, pdsn::table, {{"sno", "SN-1"}, {"goodno", "G0"}, {"otradeno", "S7"}, {"outype", "銷貨"}});
    const HistoryDeletion slips = previewDeletion(firm.store, kindOf("銷貨"), last);
    EXPECT_TRUE(slips.deleted.isEmpty());
    EXPECT_THAT(slips.kept, ElementsAre(Pair("S6", "產品序號 SN-1 登錄")));
}

// A live cost sheet names the receiving it priced by its bill of lading, and guards its closed month by it.
TEST(HistoryDeletion, KeepsTheReceivingThatALiveCostSheetPricedByItsBillOfLading) {
    TestFirm firm;
    for (const auto& [number, lading] : {std::pair{"R7", "BL7"}, {"R8", "BL8"}}) {
        put(firm.store, hinp::table, {{"tradeno", number}, {"tradedate", Date(2024, 2, 1)}, {"sgateno", lading}});
        put(firm.store, hipitem::table, {{"tradeno", number}, {"sgateno", lading}, {"goodno", "G0"}, {"tradeqty", 1}});
    }
    put(firm.store, incost::table, {{"sgateno", "BL7"}});
    put(firm.store, incosti::table, {{"sgateno", "BL7"}, {"goodno", "G0"}, {"tradeqty", 1}});
    const HistoryDeletion receiving = previewDeletion(firm.store, kindOf("進貨"), last);
    EXPECT_EQ(receiving.deleted, QStringList{"R8"});
    EXPECT_THAT(receiving.kept, ElementsAre(Pair("R7", "成本分攤單 BL7 分攤成本")));
}

TEST(HistoryDeletion, IsRefusedWholeWhenAnotherWorkstationNamesADocumentAfterThePreview) {
    TestFirm firm;
    carriedForward(firm.store);
    const HistoryDeletion slips = previewDeletion(firm.store, kindOf("銷貨"), last);
    put(firm.store, outback::table, {{"tradeno", "R2"}, {"otradeno", "S1"}, {"ctmno", "C0"}});
    EXPECT_EQ(refusalOf([&] { deleteHistory(firm.session, slips, "歷史結轉資料刪除系統"); }),
              "銷貨單號 S1 已由退貨單 R2 退貨,無法刪除,請重新預覽");
    EXPECT_EQ(numbersIn(firm.store, hopitem::table, hopitem::tradeno).count("S1"), 2);

    // A document carried forward meanwhile that the preview did not count is not deleted unseen.
    const HistoryDeletion transfers = previewDeletion(firm.store, kindOf("調撥"), last);
    put(firm.store, htran::table, {{"tradeno", "T2"}, {"tradedate", Date(2024, 2, 5)}});
    EXPECT_THROW(deleteHistory(firm.session, transfers, "歷史結轉資料刪除系統"), Refusal);
    EXPECT_EQ(firm.store.count(from(htran::table)), 3);
}

struct HistoryDeletionForm : testing::Test {
    HistoryDeletionForm() {
        firm.settings.set(setting::backupDrive, firm.folder.path());
        firm.settings.set(setting::backupFolder, "backups");
        firm.settings.set(setting::programCode, "ZRQN");
        firm.settings.set(setting::activityLog, true);
        firm.settings.save();
        QDir(firm.folder.path()).mkpath("backups/QN");
        carriedForward(firm.store);
    }

    FirmOnDisk firm;
    Clerk clerk{firm, registerForms};
};

TEST_F(HistoryDeletionForm, CountsFirstAsksForTodaysBackupAndDeletes) {
    clerk.open("clshdata").photograph("clshdata-empty");
    EXPECT_EQ(clerk.text("lastbackup"), "尚無備份資料");
    clerk.expect("請輸入刪除截止日期").keys("{Alt+V}");
    clerk.fill("enddate", firm.session.format(Date(2023, 12, 31))).expect("無此資料").keys("{Alt+V}");
    EXPECT_FALSE(clerk.canUse("okbtn"));
    clerk.fill("enddate", firm.session.format(last)).keys("{Alt+V}");
    EXPECT_EQ(clerk.column("kindname").mid(0, 3), (QStringList{"銷貨", "銷退", "進貨"}));
    EXPECT_EQ(clerk.column("docqty").mid(0, 1), QStringList{"1"});
    EXPECT_EQ(clerk.column("keepqty").mid(0, 1), QStringList{"4"});
    EXPECT_THAT(clerk.column("reason", "xbrowse2"), testing::Contains("出貨之訂單 O1 仍在"));
    clerk.photograph("clshdata-preview");

    // Without a backup of today nothing goes.
    clerk.expect("確定執行", Answer::yes).expect("是否執行資料備份處理", Answer::no).expect("今日尚未備份,不執行刪除");
    clerk.keys("{Alt+S}");
    EXPECT_EQ(firm.store.count(from(houtp::table)), 6);

    clerk.expect("確定執行", Answer::yes).expect("是否執行資料備份處理", Answer::yes).keys("{Alt+S}");
    clerk.expect("備份完成").expect("刪除完畢,共 5 筆單據").keys("{F3}");
    EXPECT_EQ(numbersIn(firm.store, houtp::table, houtp::tradeno), (QStringList{"S2", "S3", "S4", "S5", "S6"}));
    EXPECT_FALSE(clerk.canUse("okbtn"));
    EXPECT_NE(clerk.text("lastbackup"), "尚無備份資料");
    crtzrlog(firm.store);
    QStringList logged;
    firm.store.forEach(
        from(syszrlog::table).where(syszrlog::okmark == "歷史資料刪除").orderBy({rowId(syszrlog::table)}),
        [&](const Row& row) { logged << row[syszrlog::rem]; });
    EXPECT_THAT(logged, testing::Contains("銷貨: 單據 1 筆,明細 3 筆,保留 4 筆"));
}

TEST(HistoryDeletionOnTheServerRoute, DeletesThereAndLeavesTheFileAlone) {
    NEEDS_TEST_SERVER();
    TestFirm firm;
    Session& books = keepBooksIn(firm.session, newTestDatabase());
    carriedForward(books.store);
    TouchedTables touched(firm.store);

    const HistoryDeletion slips = previewDeletion(books.store, kindOf("銷貨"), last);
    EXPECT_EQ(slips.deleted, QStringList{"S1"});
    EXPECT_EQ(slips.kept.size(), 4);
    EXPECT_EQ(deleteHistory(books, slips, "歷史結轉資料刪除系統"), 1);
    EXPECT_EQ(numbersIn(books.store, houtp::table, houtp::tradeno), (QStringList{"S2", "S3", "S4", "S5", "S6"}));
    EXPECT_EQ(books.store.count(from(hopitem::table)), 4);
    EXPECT_THAT(touched.names(), testing::IsEmpty());
}

} // namespace
} // namespace qnvex::app
