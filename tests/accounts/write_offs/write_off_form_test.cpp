/*
 * Plays a clerk at the customer write-off form and checks what the screen shows, what is stored
 * and what is printed. Each test starts from the same customer, who owes 1,000 on S1 and 500 on
 * S2, has an advance of 200 and has returned goods for 100. The first test hands its figures to
 * the shared story of the desk, while the others type their own keys. A prompt is announced with
 * expect, together with its answer, before the keys that raise it, so those calls cannot change
 * places.
 */
#include "accounts/write_offs/write_off_form.h"
#include "core/settings/operation.h"
#include "masterdata/forms.h"
#include "platform/report/export/export.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/checkin.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctm.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/tbank.h"
#include "support/carried_by_hand.h"
#include "support/write_off_desk.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

// Tells the shared desk which form, tables and field names make up the customer's side of
// settlement.
const SettlementSide receivables{.form = "cashin",
                                 .partners = ctm::table,
                                 .partner = "ctmno",
                                 .partnerName = "ctmname",
                                 .advances = cprepay::table,
                                 .slips = outp::table,
                                 .returns = outback::table,
                                 .writeOffs = cashin::table,
                                 .owed = "ctmunpay"};

struct WriteOffs : WriteOffDesk {
    WriteOffs() : WriteOffDesk(receivables, "C1", "永和水電工程行", 200, {{"salesno", "A1"}}) {
        slip("S1", 1000);
        slip("S2", 500);
        returned("R1", 100);
    }

    // Reads without a filter, so it relies on C1 being the only customer on file.
    Decimal creditUsed() { return store.value(ctm::usecredit, from(ctm::table)); }
    int mode() { return int(clerk.form().mode()); }
};

TEST_F(WriteOffs, ACustomerIsBroughtInAndPaidByAutomaticWriteOffAndAnEditAndADeleteRestoreEveryFigure) {
    // Cash 1,000, discount 50 and the advance of 200 make 1,250; the return of 100 is listed but
    // not counted in. S1 takes its full 1,000 and S2 the remaining 250, which leaves 250 of its
    // 500 unpaid.
    const WriteOffStory story{.advance = "200",
                              .slips = {"S1", "S2"},
                              .returns = {"R1"},
                              .owed = "1,500",
                              .cash = "1000",
                              .discount = "50",
                              .total = "1,250",
                              .discounts = {"50", "0"},
                              .paid = {"1,000", "250"},
                              .saved = 1250,
                              .unpaidBefore = {1000, 500},
                              .unpaidAfter = {0, 250},
                              .advanceBefore = 200};
    // The credit used falls by the whole 1,250 written off, discount and advance included, not by
    // the cash alone.
    const auto numberedAndCredited = [&](const Row& saved) {
        EXPECT_EQ(saved[cashin::cashino], "E00001");
        EXPECT_EQ(creditUsed(), -1250);
    };
    tell(
        story, [] {}, numberedAndCredited, [&] { EXPECT_EQ(creditUsed(), 0); });
}

TEST_F(WriteOffs, EnteringTheEmptySlipsOfANewWriteOffWithAMonthBringsThemIn) {
    // No button brings the slips in here: moving into the empty grid with F6 does it, and the
    // cursor stays on the first slip number.
    clerk.open("cashin").keys("{Alt+A}").fill("ctmno", "C1").fill("monthsec", "11503").keys("{F6}");
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre("S1", "S2"));
    EXPECT_EQ(clerk.cursor(), "tradeno@0");
}

/// 600 typed against S2, which owes 500, paid by 400 in cash and the advance of 200: the clerk is told what the slip
/// owes and asked, and may keep it.
TEST_F(WriteOffs, PayingASlipPastWhatItOwesIsAskedFirst) {
    clerk.open("cashin").keys("{Alt+A}").fill("ctmno", "C1").keys("{Alt+B}").fill("cashpay", "400");
    ASSERT_THAT(clerk.column("tradeno"), ElementsAre("S1", "S2"));
    // S1 is left unpaid, so the 600 on S2 equals the 400 and 200 received, and the overpayment is
    // the one thing asked about.
    clerk.clickCell(1, "tpay").fill("tpay", "600");
    const QString question = "銷貨單 S2 未沖金額為500,本單沖帳600,超過未沖金額100,是否存檔";
    // Answering no leaves the form open with its figures and nothing stored, so the same F3 can
    // ask again below.
    clerk.expect(question, Answer::no).expect("放棄存檔,請修改沖帳資料!").keys("{F3}");
    EXPECT_FALSE(store.any(from(cashin::table)));
    clerk.expect(question, Answer::yes).expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    // The excess is kept as a negative balance: 500 - 600 = -100.
    EXPECT_EQ(store.value(outp::unpay, from(outp::table).where(outp::tradeno == "S2")), -100);
}

/// The write-off form, counting what it drafts of the screen.
class DraftCounting : public accounts::WriteOffForm {
public:
    using WriteOffForm::WriteOffForm;
    // Static, because the registry makes the form and the test only reads the count; it outlives
    // each form, so a test must reset it before counting.
    static inline int drafts = 0;

protected:
    trade::Document draft() override {
        ++drafts;
        return WriteOffForm::draft();
    }
};

void registerDraftCounting(FormRegistry& forms) {
    masterdata::registerForms(forms);
    trade::registerForms(forms);
    accounts::registerForms(forms);
    // Registered under a name of its own, so the ordinary forms stay as they are; payable = false
    // puts it on the customer's side, and its save lands in cashin.
    forms.add<DraftCounting>("counted", accounts::WriteOffProfile{.payable = false});
}

// A save takes what is on the screen once, its pages with it, and checks and stores that.
TEST_F(WriteOffs, ASaveDraftsTheScreenOnce) {
    // A second clerk with its own set of forms works on the fixture's firm, so the store checked
    // below is the one it saves to.
    Clerk counting{firm, registerDraftCounting};
    counting.open("counted").keys("{Alt+A}").fill("ctmno", "C1").keys("{Alt+B}").fill("cashpay", "300");
    counting.keys("{Alt+W}");
    // Reset after the typing and the automatic write-off, so that only drafts made by the save
    // itself count.
    DraftCounting::drafts = 0;
    counting.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    EXPECT_EQ(DraftCounting::drafts, 1);
    EXPECT_EQ(store.value(cashin::totpay, from(cashin::table)), 500);
}

/// A slip carried forward is settled and kept in history: the slip cell says so, and on which day the slip was dated.
TEST_F(WriteOffs, ASlipCarriedForwardIsSaidToBeInHistory) {
    carryByHand(store, {&outp::table}, outp::tradeno, "S1");
    clerk.open("cashin").keys("{Alt+A}").fill("ctmno", "C1").keys("{F6}");
    clerk.expect("單號 S1 已結轉至歷史資料(單據日期 " + firm.session.format(Date(2025, 3, 1)) + "),不可使用")
        .fill("tradeno", "S1");
    // A refused number does not stay in the cell.
    EXPECT_EQ(clerk.cell(0, "tradeno"), "");
}

TEST_F(WriteOffs, FromASalesSlipANewWriteOffIsFilledAndTheNextOpeningEditsIt) {
    settings.set(setting::salesSettlementStyle, 1);
    // B2 differs from the A1 given to the fixture, which shows that the form takes salesno from
    // these arguments.
    const Arguments fromSlip{.options = {{"slip", "S1"}, {"partner", "C1"}, {"salesno", "B2"}}};
    clerk.open("cashin", fromSlip);
    EXPECT_EQ(mode(), int(Mode::add));
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    EXPECT_EQ(clerk.text("otradeno"), "S1");
    EXPECT_EQ(clerk.text("salesno"), "B2");
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre("S1", "S2"));
    // 800 in cash and the advance of 200 cover exactly the 1,000 of S1 and leave nothing for S2,
    // which is why the edit below lists a single line.
    clerk.fill("cashpay", "800").click("autopay");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    clerk.keys("{Esc}");

    // The arguments are the same as before; S1 now has a write-off, so the form opens that one
    // instead of starting another.
    clerk.open("cashin", fromSlip);
    EXPECT_EQ(mode(), int(Mode::edit));
    EXPECT_EQ(clerk.text("cashino"), "E00001");
    EXPECT_THAT(clerk.column("tpay"), ElementsAre("1,000"));
}

TEST_F(WriteOffs, TheProfitBlockTakesTheMoneyReceivedAndOnRequestTheCostOfTheSlipsSettled) {
    settings.set(setting::writeOffShowsPerformance, true);
    firm.add(opitem::table, {{opitem::tradeno, "S1"}, {opitem::tradeqty, 4}, {opitem::cost, 150}});
    firm.add(opitem::table, {{opitem::tradeno, "S2"}, {opitem::tradeqty, 1}, {opitem::cost, 90}});
    clerk.open("cashin").keys("{Alt+A}").fill("ctmno", "C1").keys("{Alt+B}");
    clerk.fill("cashpay", "500").fill("dispay", "100").fill("taxpay", "30");
    // The advance of 200 is money received; the discount is not.
    EXPECT_EQ(clerk.text("amount"), "700");
    EXPECT_EQ(clerk.text("profit"), "670");
    // The money received falls short of the 1,000 of S1, so S2 is not settled and its 90 stays
    // out. Answering yes takes the cost of S1 in full, 4 x 150 = 600, and the profit is 700 - 30 -
    // 600 = 70.
    clerk.keys("{Alt+W}").expect("成本是否全額代入", Answer::yes).expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    const Row saved = *store.first(from(cashin::table));
    EXPECT_EQ(saved[cashin::cost], 600);
    EXPECT_EQ(saved[cashin::profit], 70);
}

TEST_F(WriteOffs, TheDetailsAndTheBankQueryFillTheWriteOffAndItsCheques) {
    firm.add(tbank::table, {{tbank::bankno, "004"}, {tbank::bankname, "臺灣銀行"}});
    // The 300 typed here and the advance of 200 make the total of 500 checked after the details
    // are entered.
    clerk.open("cashin").keys("{Alt+A}").fill("ctmno", "C1").fill("ttpay", "300").click("getttrem");
    EXPECT_EQ(clerk.formName(), "getttrem");
    clerk.fill("ttno", "TT-9").keys("{F3}");
    EXPECT_EQ(clerk.text("totpay"), "500");
    // F4 pays the chosen slip all it owes, even though that is more than the 500 received so far.
    clerk.click("getunpay").clickCell(0, "tpay").keys("{F4}");
    EXPECT_THAT(clerk.column("tpay"), ElementsAre("1,000", "0"));
    clerk.run([&] { clerk.form().moveTo("xbrowse2"); }).keys("A1{Enter}300{Enter}");
    EXPECT_EQ(clerk.text("checkpay"), "300"); // what the cheque pays
    EXPECT_EQ(clerk.text("totpay"), "800");
    clerk.clickCell(0, "paybank", Qt::RightButton, "xbrowse2");
    EXPECT_EQ(clerk.formName(), "tbanksfmt");
    clerk.fill("bankno", "004").keys("{F3}");
    EXPECT_EQ(clerk.cell(0, "paybank", "xbrowse2"), "臺灣銀行");
    // The total of 800 and the 1,000 set against S1 differ, so the save asks about it before it
    // stores.
    clerk.expect("沖帳總計不等於沖帳明細,是否存檔", Answer::yes).expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    EXPECT_EQ(store.value(cashin::ttno, from(cashin::table)), "TT-9");

    // Printing from the saved write-off carries its number into the print form, so nothing is
    // typed there.
    clerk.keys("{Alt+P}");
    EXPECT_EQ(clerk.formName(), "pcashi");
    EXPECT_EQ(clerk.text("cashino"), "E00001");
    clerk.keys("{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 1u);
    const QStringList printed = firm.outputs.front().texts();
    for (const char* text : {"E00001", "永和水電工程行", "S1", "A1  ", "臺灣銀行", "沖帳總計"})
        EXPECT_TRUE(printed.join('|').contains(text)) << text;
    // The variable itself is tested, not the folder, because QDir takes an empty path as the
    // current directory; without it no picture is written.
    if (const QDir folder(qEnvironmentVariable("QNVEX_PICTURES")); qEnvironmentVariableIsSet("QNVEX_PICTURES")) {
        const auto& pages = firm.outputs.front().pages;
        report::toImage(pages.pages.front(), pages.paper, 96).save(folder.filePath("rpcashi.png"));
    }
}

} // namespace
} // namespace qnvex
