// Serial numbers as a firm records them: typed unit by unit on the receiving slip and on the sales slip, sold once
// until a return brings them back, kept from a second workstation's sale, imported all or nothing, listed, and recorded
// among slips saved, edited and deleted at random.

#include "core/settings/links.h"
#include "core/settings/serial_numbers.h"
#include "core/settings/system.h"
#include "schema/tables/ctm.h"
#include "schema/tables/houtp.h"
#include "schema/tables/inp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pdsn.h"
#include "schema/tables/pdsnio.h"
#include "schema/tables/sup.h"
#include "support/files.h"
#include "support/random_documents.h"
#include "support/refusal_of.h"
#include "trade/carry_forward/carry_forward.h"
#include "trade/saving/save.h"
#include "trade/serials/serials.h"
#include "trading_firm.h"

namespace qnvex::stockdocs {
namespace serials = trade::serials;
namespace {

using testing::Contains;
using testing::ElementsAre;
namespace kinds = trade::kinds;

struct SerialNumbers : TradingFirm {
    SerialNumbers() {
        add(ctm::table, {{"ctmno", "C1"}, {"ctmname", "大同商行"}, {"tel1", "02-1234"}});
        add(ctm::table, {{"ctmno", "C2"}, {"ctmname", "永和電器"}});
        add(sup::table, {{"supno", "S1"}});
        received = slip(kinds::receiving(), march(1), "G1", 3, {{"supno", "S1"}});
    }

    QString slip(const trade::DocumentKind& kind, Date date, const QString& goods, Decimal quantity,
                 const Values& more) {
        save(kind, date, goods, quantity, 100, more);
        return store.value(kind.number, from(*kind.table).orderBy({{rowId(*kind.table), true}}));
    }

    /// Opens the form as the slip's 序號 button does, and types the serial numbers unit by unit.
    void typeSerials(const QString& kind, const QString& number, const QString& partner, Date date,
                     const QStringList& serials) {
        clerk.ask("pdsn", {.options = {{"kind", kind}, {"slip", number}, {"partner", partner}, {"date", date}}});
        for (const QString& serial : serials)
            clerk.fill("sno", serial);
    }

    serials::Slip saleOf(const QString& number, const QString& customer, Date date) {
        return {serials::sold, number, customer, date};
    }

    WorkTable unitsWith(const serials::Slip& slip, const QStringList& serials) {
        WorkTable units = serials::unitsOf(firm.session, slip);
        for (int unit = 0; unit < serials.size(); ++unit)
            units[unit].set(pdsn::sno, serials[unit]);
        return units;
    }

    QString received;
};

TEST_F(SerialNumbers, AReceivedUnitIsSoldOnceUntilAReturnBringsItBack) {
    typeSerials("進貨", received, "S1", march(1), {"A-1", "A-2", "a-1"});
    clerk.photograph("pdsn-slip").keys("{F3}");
    EXPECT_THAT(stored(pdsn::table, {"sno", "goodno", "itradeno", "intype", "supno"}),
                ElementsAre("A-1 G1 " + received + " 進貨 S1", "A-2 G1 " + received + " 進貨 S1",
                            "a-1 G1 " + received + " 進貨 S1"));

    const QString sale = slip(kinds::salesSlip(), march(10), "G1", 1, {{"ctmno", "C1"}});
    typeSerials("銷貨", sale, "C1", march(10), {"A-1"});
    clerk.keys("{F3}");
    // The warranty runs a year from the day of the sale, at the factory's length.
    EXPECT_THAT(
        stored(pdsn::table, {"sno", "otradeno", "outype", "ctmno", "ctmname", "tel1", "buydate", "watype", "wddate"}),
        testing::Contains("A-1 " + sale + " 銷貨 C1 大同商行 02-1234 2024-03-10 12 2025-03-09"));

    // Another sale of the same unit is refused while the first stands, by the form and by the rule.
    const QString second = slip(kinds::salesSlip(), march(12), "G1", 1, {{"ctmno", "C2"}});
    typeSerials("銷貨", second, "C2", march(12), {"A-1"});
    clerk.expect("序號 A-1 已於銷貨單 " + sale + " 售出,須先登錄銷退才能再銷貨").keys("{F3}").keys("{Esc}");
    EXPECT_THROW(serials::recordSlip(firm.session, saleOf(second, "C2", march(12)),
                                     unitsWith(saleOf(second, "C2", march(12)), {"A-1"})),
                 Refusal);

    // A return of another slip does not free it; the return of its own does.
    const QString otherReturn = slip(kinds::salesReturn(), march(13), "G1", 1, {{"ctmno", "C2"}, {"otradeno", second}});
    const serials::Slip wrongReturn{serials::returned, otherReturn, "C2", march(13)};
    EXPECT_THROW(serials::recordSlip(firm.session, wrongReturn, unitsWith(wrongReturn, {"A-1"})), Refusal);
    // Nor does a return that names no slip, from a customer who did not buy it.
    const QString loose = slip(kinds::salesReturn(), march(13), "G1", 1, {{"ctmno", "C2"}});
    const serials::Slip looseReturn{serials::returned, loose, "C2", march(13)};
    EXPECT_THROW(serials::recordSlip(firm.session, looseReturn, unitsWith(looseReturn, {"A-1"})), Refusal);
    const QString back = slip(kinds::salesReturn(), march(14), "G1", 1, {{"ctmno", "C1"}, {"otradeno", sale}});
    const serials::Slip itsReturn{serials::returned, back, "C1", march(14)};
    serials::recordSlip(firm.session, itsReturn, unitsWith(itsReturn, {"A-1"}));
    EXPECT_EQ(store.value(pdsn::outype, from(pdsn::table).where(pdsn::sno == "A-1")), "銷退");
    serials::recordSlip(firm.session, saleOf(second, "C2", march(12)),
                        unitsWith(saleOf(second, "C2", march(12)), {"A-1"}));
    EXPECT_EQ(store.value(pdsn::otradeno, from(pdsn::table).where(pdsn::sno == "A-1")), second);
    EXPECT_EQ(store.value(pdsn::ctmno, from(pdsn::table).where(pdsn::sno == "A-1")), "C2");

    // Only the latest movement is taken back: the first sale's window still shows the unit, and cannot let it go.
    const serials::Slip firstSale = saleOf(sale, "C1", march(10));
    EXPECT_THAT(listed(serials::unitsOf(firm.session, firstSale), {"sno"}), ElementsAre("A-1"));
    EXPECT_THROW(serials::recordSlip(firm.session, firstSale, unitsWith(firstSale, {""})), Refusal);
    EXPECT_THROW(serials::recordSlip(firm.session, itsReturn, unitsWith(itsReturn, {""})), Refusal);
    // Let go of the second sale, then of the return, the unit goes back where each movement before left it.
    serials::recordSlip(firm.session, saleOf(second, "C2", march(12)),
                        unitsWith(saleOf(second, "C2", march(12)), {""}));
    EXPECT_THAT(stored(pdsn::table, {"sno", "otradeno", "outype", "ctmno"}), Contains("A-1 " + back + " 銷退 "));
    serials::recordSlip(firm.session, itsReturn, unitsWith(itsReturn, {""}));
    EXPECT_THAT(stored(pdsn::table, {"sno", "otradeno", "outype"}), Contains("A-1 " + sale + " 銷貨"));
    // The return, which no serial number names now, goes; the sale that it names still holds its unit.
    firm.prompter.answerWhenever("確定刪除本筆資料", Answer::yes);
    EXPECT_TRUE(trade::erase(firm.session, kinds::salesReturn(), back));
    EXPECT_THROW(trade::erase(firm.session, kinds::salesSlip(), sale), Refusal);
    // The record deleted at its own form takes its movements with it, and the sale is free.
    clerk.open("pdsn", {.key = "A-1"}).expect("是否確定刪除?", Answer::yes).keys("{Alt+D}");
    EXPECT_FALSE(store.any(from(pdsnio::table).where(pdsnio::sno == "A-1")));
    EXPECT_TRUE(trade::erase(firm.session, kinds::salesSlip(), sale));
}

TEST_F(SerialNumbers, ASlipTakesNoMoreSerialNumbersThanUnitsNorOneTwice) {
    const serials::Slip slip{serials::received, received, "S1", march(1)};
    WorkTable units = serials::unitsOf(firm.session, slip);
    ASSERT_EQ(units.size(), 3u);
    units[0].set(pdsn::sno, "X");
    units[2].set(pdsn::sno, "X");
    EXPECT_EQ(refusalOf([&] { serials::recordSlip(firm.session, slip, units); }), "序號重複輸入:X");
    // Cleared on the slip, a serial number that nothing sold goes.
    serials::recordSlip(firm.session, slip, unitsWith(slip, {"X", "Y"}));
    serials::recordSlip(firm.session, slip, unitsWith(slip, {"X", ""}));
    EXPECT_THAT(stored(pdsn::table, {"sno"}), ElementsAre("X"));
    // A unit that its slip does not have cannot be named by hand either.
    Row record(pdsn::table);
    record.set(pdsn::sno, "Z").set(pdsn::goodno, "G2").set(pdsn::itradeno, received).set(pdsn::intype, "進貨");
    EXPECT_THROW(serials::refuseConflicts(store, record, nullptr), Refusal);
}

// The other workstation sells the unit while this one has it on the screen: the save finds out in its transaction.
TEST_F(SerialNumbers, TwoWorkstationsCannotSellOneUnit) {
    serials::recordSlip(firm.session, {serials::received, received, "S1", march(1)},
                        unitsWith({serials::received, received, "S1", march(1)}, {"A-1"}));
    const QString mine = slip(kinds::salesSlip(), march(10), "G1", 1, {{"ctmno", "C1"}});
    const QString theirs = slip(kinds::salesSlip(), march(10), "G1", 1, {{"ctmno", "C2"}});
    typeSerials("銷貨", mine, "C1", march(10), {"A-1"});

    ScriptedPrompter otherPrompter;
    Session workstation{QDir(firm.folder.path()), firm.settings, store, otherPrompter};
    serials::recordSlip(workstation, saleOf(theirs, "C2", march(10)),
                        unitsWith(saleOf(theirs, "C2", march(10)), {"A-1"}));

    clerk.expect("序號 A-1 已於銷貨單 " + theirs + " 售出,須先登錄銷退才能再銷貨").keys("{F3}").keys("{Esc}");
    EXPECT_THAT(stored(pdsn::table, {"sno", "otradeno", "ctmno"}), ElementsAre("A-1 " + theirs + " C2"));
}

// The other workstation deletes the sale while this one types its serial numbers: they name no slip that is gone.
TEST_F(SerialNumbers, ASaleDeletedMeanwhileTakesNoSerialNumber) {
    serials::recordSlip(firm.session, {serials::received, received, "S1", march(1)},
                        unitsWith({serials::received, received, "S1", march(1)}, {"A-1"}));
    const QString sale = slip(kinds::salesSlip(), march(10), "G1", 1, {{"ctmno", "C1"}});
    typeSerials("銷貨", sale, "C1", march(10), {"A-1"});
    ScriptedPrompter otherPrompter;
    otherPrompter.answerWhenever("確定刪除本筆資料", Answer::yes);
    Session workstation{QDir(firm.folder.path()), firm.settings, store, otherPrompter};
    ASSERT_TRUE(trade::erase(workstation, kinds::salesSlip(), sale));
    clerk.expect("銷貨單 " + sale + " 不在檔內,無法登錄序號").keys("{F3}").keys("{Esc}");
    EXPECT_THAT(stored(pdsn::table, {"sno", "otradeno"}), ElementsAre("A-1 "));
}

TEST_F(SerialNumbers, WhileARepairSystemKeepsThemTheFormsOnlyRead) {
    settings.set(setting::repairLinked, true);
    typeSerials("進貨", received, "S1", march(1), {"A-1"});
    clerk.expect("序號資料由維修系統連結管理,本系統僅供查詢").keys("{F3}").keys("{Esc}");
    clerk.open("pdsn").expect("序號資料由維修系統連結管理,本系統僅供查詢").keys("{Alt+A}");
    EXPECT_TRUE(store.fetch(from(pdsn::table)).empty());
}

TEST_F(SerialNumbers, TheMenuFormEntersASerialNumberAndItsWarranty) {
    settings.set(setting::warrantyMonths, 24);
    clerk.open("pdsn").keys("{Alt+A}").fill("sno", "M-1").fill("goodno", "G2").fill("ctmno", "C1");
    clerk.fill("buydate", firm.session.format(march(5))).fill("swddate", firm.session.format(march(5)));
    clerk.fill("watype", "24").photograph("pdsn").expect("存檔完畢!是否繼續", Answer::no).keys("{Alt+S}");
    EXPECT_THAT(stored(pdsn::table, {"sno", "goodno", "goodname", "ctmname", "wddate"}),
                ElementsAre("M-1 G2 墊片 大同商行 2026-03-04"));
    // The same number again is refused.
    clerk.keys("{Alt+A}").expect("此編號已存在檔內").fill("sno", "M-1");
    EXPECT_EQ(store.count(from(pdsn::table)), 1);
}

TEST_F(SerialNumbers, TheListsAndTheCertificates) {
    serials::recordSlip(firm.session, {serials::received, received, "S1", march(1)},
                        unitsWith({serials::received, received, "S1", march(1)}, {"A-1", "A-2", "A-3"}));
    const QString sale = slip(kinds::salesSlip(), march(10), "G1", 2, {{"ctmno", "C1"}});
    serials::recordSlip(firm.session, saleOf(sale, "C1", march(10)),
                        unitsWith(saleOf(sale, "C1", march(10)), {"A-1", "A-3"}));

    clerk.open("pdaysn");
    EXPECT_THAT(previewed("rppdaysn", {"sno", "ctmno", "otradeno"}),
                ElementsAre("A-1 C1 " + sale, "A-2  ", "A-3 C1 " + sale));
    clerk.open("pdaybuysn")
        .fill("buydate", firm.session.format(march(1)))
        .fill("buydate_to", firm.session.format(march(31)));
    const RecordedOutput& bought = preview("rppdaybuysn");
    EXPECT_THAT(listed(bought.report.rows, {"ctmno", "sno", "saleprice"}), ElementsAre("C1 A-1 100", "C1 A-3 100"));
    EXPECT_TRUE(bought.texts().contains("合計 2 件")) << bought.texts().join(' ').toStdString();
    clerk.open("pdaywd")
        .fill("wddate", firm.session.format(Date(2025, 3, 1)))
        .fill("wddate_to", firm.session.format(Date(2025, 3, 31)));
    EXPECT_THAT(previewed("rppdaywd", {"wddate", "sno"}), ElementsAre("2025-03-09 A-1", "2025-03-09 A-3"));
    clerk.fill("wddate_to", firm.session.format(Date(2025, 3, 8)));
    clerk.expect("無此資料").keys("{Alt+V}");

    // Printed, the certificates are marked, and the next run has nothing left to print.
    clerk.open("ppdsn").keys("{Alt+W}");
    EXPECT_THAT(stored(pdsn::table, {"sno", "pmark"}), ElementsAre("A-1 1", "A-2 0", "A-3 1"));
    EXPECT_EQ(store.value(pdsn::prndate, from(pdsn::table).where(pdsn::sno == "A-1")), firm.session.today());
    clerk.expect("無此資料").keys("{Alt+V}");
}

// The sale of a unit is carried forward: its serial number goes on naming it, and the return typed later against it
// still brings the unit back and frees it for another sale.
TEST_F(SerialNumbers, AUnitSoldOnASlipCarriedForwardComesBackAndIsSoldAgain) {
    const serials::Slip receipt{serials::received, received, "S1", march(1)};
    serials::recordSlip(firm.session, receipt, unitsWith(receipt, {"A-1"}));
    save(kinds::salesSlip(), march(10), "G1", 1, 0, {{"ctmno", "C1"}});
    const QString sale = store.value(outp::tradeno, from(outp::table));
    serials::recordSlip(firm.session, saleOf(sale, "C1", march(10)), unitsWith(saleOf(sale, "C1", march(10)), {"A-1"}));
    settings.set(setting::closingDate, march(15));
    const trade::CarryForwardCriteria criteria{.until = march(15), .kinds = {&outp::table}};
    trade::carryForward(firm.session, criteria, trade::previewCarryForward(firm.session, criteria), "outptran");
    ASSERT_TRUE(store.any(from(houtp::table).where(houtp::tradeno == sale)));

    const QString back = slip(kinds::salesReturn(), march(20), "G1", 1, {{"ctmno", "C1"}, {"otradeno", sale}});
    // The return of the whole line takes the unit's serial number back as it is saved.
    EXPECT_THAT(stored(pdsn::table, {"sno", "otradeno", "outype"}), ElementsAre("A-1 " + back + " 銷退"));
    const QString again = slip(kinds::salesSlip(), march(21), "G1", 1, {{"ctmno", "C2"}});
    serials::recordSlip(firm.session, saleOf(again, "C2", march(21)),
                        unitsWith(saleOf(again, "C2", march(21)), {"A-1"}));
    EXPECT_THAT(stored(pdsn::table, {"sno", "otradeno", "ctmno"}), ElementsAre("A-1 " + again + " C2"));
}

/// Records the serial numbers of a slip's units as its 序號 button does, each typed over the one shown or picked from
/// those that the slip may take, as the form's list offers them, each once.
void recordAsTheButtonDoes(Session& session, const trade::SerialSlip& side, const QString& number,
                           const QString& partner, const Date& date, const trade::RandomDocuments::SerialTyping& type) {
    const serials::Slip slip{side.kind, number, partner, date};
    WorkTable units = serials::unitsOf(session, slip);
    std::map<QString, QStringList> takeable;
    for (Row& unit : units) {
        const QString goods = unit[pdsn::goodno];
        if (!takeable.contains(goods))
            for (const Row& serial : serials::takeable(session, slip, goods))
                takeable[goods] << serial[pdsn::sno];
        unit.set(pdsn::sno, type(goods, unit[pdsn::sno], takeable[goods]));
    }
    serials::recordSlip(session, slip, units);
}

// Receiving slips, sales, sales returns and purchase returns saved, edited and deleted at random, with serial numbers
// recorded, let go and mistyped on them now and then: the run's model fails on a serial number sold twice, one naming a
// slip that is gone or that has fewer units than serial numbers, and a record that is not where its movements put it.
TEST(SerialNumberRun, LeavesEverySerialNumberWhereItsMovementsPutIt) {
    TestFirm firm;
    trade::RandomDocuments(firm,
                           {kinds::receiving(), kinds::salesSlip(), kinds::salesReturn(), kinds::purchaseReturn()})
        .recordingSerials(recordAsTheButtonDoes)
        .run(800);
    EXPECT_GT(firm.store.count(from(pdsnio::table).where(pdsnio::iotype == serials::sold)), 10);
}

} // namespace
} // namespace qnvex::stockdocs
