#include "core/settings/system.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/company.h"
#include "schema/tables/ctm.h"
#include "schema/tables/houtp.h"
#include "schema/tables/obitem.h"
#include "schema/tables/obrecp.h"
#include "schema/tables/obritem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/recpseq.h"
#include "support/scripted_prompter.h"
#include "support/transacted.h"
#include "trade/carry_forward/carry_forward.h"
#include "trade/holds/holds.h"
#include "trade/invoices/allowance.h"
#include "trade/invoices/deductions.h"
#include "trade/invoices/invoices.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"
#include "trade/settlement/ledger.h"
#include "trade/settlement/write_off.h"
#include "trade/trading_firm.h"

namespace qnvex::trade::invoices {
namespace {

/// Customer C1 bought 20 of G at 10 on slip S of company T1, invoiced with KT00000001 on a triplicate invoice: 200 and
/// 10 of tax.
struct Allowances : TradingFirm {
    Allowances() {
        add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "大同"}, {ctm::idno, "04595257"}});
        add(ctm::table, {{ctm::ctmno, "C2"}});
        add(company::table, {{company::titleno, "T1"}, {company::titlename, "小華商行"}});
        add(recpseq::table, {{recpseq::tradeno, "B1"},
                             {recpseq::rphead3, "KT"},
                             {recpseq::init3, "00000001"},
                             {recpseq::final3, "99"},
                             {recpseq::rphead2, "KD"},
                             {recpseq::init2, "00000001"},
                             {recpseq::final2, "99"}});
        slip = document(20, {{outp::ctmno, "C1"}, {outp::taxmark, 1}, {outp::titleno, "T1"}, {opitem::saleprice, 10}});
        invoice = issue(session, {.book = "B1", .slip = slip}).last();
    }

    /// A return of G from slip S at 10, the day after unless `today`.
    QString returnOf(Decimal quantity, bool today = true) {
        const DocumentKind returns = kinds::salesReturn();
        return save(session, returns,
                    TradingFirm::draft(returns, quantity,
                                       {{outback::ctmno, "C1"},
                                        {outback::otradeno, slip},
                                        {outback::tradedate, today ? day : day.addDays(1)},
                                        {obitem::saleprice, 10}}))
            .header[outback::tradeno];
    }

    /// The allowance of a return, as 代入銷退 fills it.
    Document allowanceOf(const QString& returned) {
        const ReturnForAllowance taken = returnForAllowance(store, returned);
        Document allowance{Row(obrecp::table).set(obrecp::datadate, day).set(obrecp::ctmno, taken.customer)};
        allowance.lines = {taken.lines.begin(), taken.lines.end()};
        return allowance;
    }

    /// What the lists of the day and the next count against the invoices: "折讓 number" or "銷退 number".
    QStringList counted(bool history = false) {
        QStringList found;
        const std::vector<Filed> filings =
            history ? std::vector{Filed::live, Filed::carriedForward} : std::vector{Filed::live};
        for (const Deduction& each : deductionsOf(store, day, day.addDays(1), 0, filings))
            found << (each.kind == Deduction::Kind::allowance ? "折讓 " : "銷退 ") + each.document;
        return found;
    }

    /// Slip S paid in full and carried forward to history with its receipt.
    void carrySlipForward() {
        save(session, writeOffKind(receivables()), receiptDraft("C1", slip, 210, 0, 210));
        settings.set(setting::closingDate, day);
        const CarryForwardCriteria criteria{.until = day, .kinds = {&outp::table, &cashin::table}};
        carryForward(session, criteria, previewCarryForward(session, criteria), "outptran");
        EXPECT_TRUE(store.any(from(houtp::table).where(houtp::tradeno == slip)));
        EXPECT_FALSE(store.any(from(outp::table).where(outp::tradeno == slip)));
    }

    QString document(Decimal quantity, const Values& values) {
        return enter(sale, quantity, values).header[outp::tradeno];
    }

    Document draft(const QString& number, Decimal amount) const {
        Document allowance{
            Row(obrecp::table).set(obrecp::datadate, day).set(obrecp::ctmno, "C1").set(obrecp::titleno, "T1")};
        allowance.lines = {
            Row(obritem::table).set(obritem::recpno, number).set(obritem::goodno, "G").set(obritem::amount, amount)};
        return allowance;
    }

    QString allow(Decimal amount) { return save(session, kind, draft(invoice, amount)).header[obrecp::billno]; }

    const DocumentKind kind = allowanceKind();
    QString slip, invoice;
};

TEST_F(Allowances, TakeTheInvoicesSlipAndTaxAndNeverExceedIt) {
    const Document saved = save(session, kind, draft(invoice, 120));
    EXPECT_EQ(saved.header[obrecp::billno], "0114031001");
    EXPECT_EQ(saved.header[obrecp::ctmname], "大同");
    EXPECT_EQ(saved.header[obrecp::idno], "04595257");
    EXPECT_EQ(saved.header[obrecp::amount], 120);
    EXPECT_EQ(saved.header[obrecp::tax], 6);
    EXPECT_EQ(saved.header[obrecp::tamount], 126);
    const Row& line = saved.lines.at(0);
    EXPECT_EQ(line[obritem::tradeno], slip);
    EXPECT_EQ(line[obritem::taxmark], 1);
    EXPECT_EQ(line[obritem::recpdate], day);

    // 80 is left of 200, whichever allowance asks for more; its own stored version is not counted.
    EXPECT_EQ(refusalOf([&] { allow(81); }), "發票 " + invoice + " 可折讓金額為80,折讓金額81超過可折讓金額");
    Document edited = *load(store, kind, saved.header[obrecp::billno]);
    edited.lines[0].set(obritem::amount, 200);
    EXPECT_EQ(save(session, kind, edited).header[obrecp::tamount], 210);
    EXPECT_EQ(refusalOf([&] { allow(1); }), "發票 " + invoice + " 可折讓金額為0,折讓金額1超過可折讓金額");
}

TEST_F(Allowances, RefuseWhatIsNoInvoiceOfTheCustomerOrIsClosed) {
    const QString other = document(5, {{outp::ctmno, "C2"}, {outp::taxmark, 1}, {opitem::saleprice, 10}});
    const QString ofC2 = issue(session, {.book = "B1", .slip = other}).last();
    const auto refused = [&](Document allowance) { return refusalOf([&] { save(session, kind, allowance); }); };
    EXPECT_EQ(refused(draft("KT00000077", 10)), "發票 KT00000077 不在檔內,無法折讓");
    EXPECT_EQ(refused(draft(ofC2, 10)), "發票 " + ofC2 + " 非此客戶之發票,無法折讓");
    Document early = draft(invoice, 10);
    early.header.set(obrecp::datadate, day.addDays(-1));
    EXPECT_EQ(refused(early), "折讓日期不可小於發票 " + invoice + " 的發票日期");
    transacted(store, [&] { store.update(company::table, {{company::clsdate1, day}}, {}); });
    EXPECT_EQ(refused(draft(invoice, 10)), "日期小於或等於銷項關帳日(" + session.format(day) + ")無法存檔");
    transacted(store, [&] { store.update(company::table, {{company::clsdate1, day.addDays(-1)}}, {}); });
    const QString number = allow(10);
    transacted(store, [&] { store.update(company::table, {{company::clsdate1, day}}, {}); });
    prompter.answerWhenever(kind.eraseQuestion, Answer::yes);
    EXPECT_EQ(refusalOf([&] { erase(session, kind, number); }),
              "日期小於或等於銷項關帳日(" + session.format(day) + ")無法刪除");
}

TEST_F(Allowances, HoldTheirInvoiceUntilDeleted) {
    const QString number = allow(50);
    prompter.answerWhenever(sale.eraseQuestion, Answer::yes);
    prompter.answerWhenever(kind.eraseQuestion, Answer::yes);
    const QString held = "此發票已由折讓單 " + number + " 折讓";
    EXPECT_EQ(refusalOf([&] { refuseHeldVoid(store, invoice); }), held + ",不可作廢");
    EXPECT_EQ(refusalOf([&] { erase(session, sale, slip); }), held + ",無法刪除");
    Document more = *load(store, sale, slip);
    more.lines[0].set(opitem::tradeqty, 25);
    EXPECT_EQ(refusalOf([&] { save(session, sale, more); }), held + ",金額不可變更");
    Document voided = *load(store, sale, slip);
    voided.header.set(outp::outmark, 1);
    EXPECT_EQ(refusalOf([&] { save(session, sale, voided); }), held + ",發票不可作廢");

    ASSERT_TRUE(erase(session, kind, number));
    EXPECT_EQ(refusalOf([&] { refuseHeldVoid(store, invoice); }), "not refused");
    // Once voided, its slip is free again of every hold but its own number.
    transacted(store, [&] { store.update(outp::table, {{outp::outmark, 1}}, outp::tradeno == slip); });
    more = *load(store, sale, slip);
    more.lines[0].set(opitem::tradeqty, 25);
    EXPECT_EQ(save(session, sale, more).header[outp::tamount], 263);
}

/// Another workstation writes while this one's save is between its checks and its transaction: an allowance against
/// the same invoice, the invoice voided, or the invoice taken off its slip and given to another. The save finds out
/// inside its transaction and stores nothing.
TEST_F(Allowances, RefuseWhatAnotherWorkstationChangedMeanwhile) {
    ScriptedPrompter other;
    Session workstation{QDir(folder.path()), settings, store, other};
    const auto racing = [&](const std::function<void()>& meanwhile) {
        DocumentKind raced = kind;
        raced.checks = [checks = kind.checks, meanwhile](Session& at, const Document& draft, const Document* stored) {
            checks(at, draft, stored);
            meanwhile();
        };
        return raced;
    };
    const auto count = [&] { return store.count(from(obritem::table)); };

    const DocumentKind competing = racing([&] { save(workstation, kind, draft(invoice, 150)); });
    EXPECT_EQ(refusalOf([&] { save(session, competing, draft(invoice, 100)); }),
              "發票 " + invoice + " 可折讓金額為50,折讓金額100超過可折讓金額");
    EXPECT_EQ(count(), 1);

    const DocumentKind voiding = racing([&] {
        transacted(store, [&] { store.update(outp::table, {{outp::outmark, 1}}, outp::tradeno == slip); });
    });
    EXPECT_EQ(refusalOf([&] { save(session, voiding, draft(invoice, 10)); }), "發票 " + invoice + " 已作廢,無法折讓");
    EXPECT_EQ(count(), 1);
    transacted(store, [&] { store.update(outp::table, {{outp::outmark, 0}}, outp::tradeno == slip); });

    // Given to a slip of a duplicate invoice.
    const QString next = document(3, {{outp::ctmno, "C1"}, {outp::taxmark, 2}, {opitem::saleprice, 10}});
    const DocumentKind reissued = racing([&] {
        transacted(store, [&] {
            store.update(outp::table, {{outp::recpno, QString()}}, outp::tradeno == slip);
            store.update(outp::table, {{outp::recpno, invoice}}, outp::tradeno == next);
        });
    });
    EXPECT_EQ(refusalOf([&] { save(session, reissued, draft(invoice, 10)); }),
              "發票 " + invoice + " 已被其他使用者刪除或變更,請重新代入");
    EXPECT_EQ(count(), 1);
}

TEST_F(Allowances, FillFromAReturnOfAnInvoicedSlipWhichThePeriodListsCountOnce) {
    Document returned = TradingFirm::draft(
        kinds::salesReturn(), 4, {{outback::ctmno, "C1"}, {outback::otradeno, slip}, {obitem::saleprice, 10}});
    const QString number = save(session, kinds::salesReturn(), returned).header[outback::tradeno];
    const ReturnForAllowance taken = returnForAllowance(store, number);
    EXPECT_EQ(taken.customer, "C1");
    ASSERT_EQ(taken.lines.size(), 1u);
    EXPECT_EQ(taken.lines[0][obritem::recpno], invoice);
    EXPECT_EQ(taken.lines[0][obritem::tradeqty], 4);
    EXPECT_EQ(taken.lines[0][obritem::saleprice], 10);
    EXPECT_EQ(taken.lines[0][obritem::otradeno], number);

    // What the period's lists count against the invoice: the return, until its allowance stands for it.
    EXPECT_EQ(counted(), QStringList{"銷退 " + number});
    const Document saved = save(session, kind, allowanceOf(number));
    EXPECT_EQ(saved.header[obrecp::tamount], 42);
    EXPECT_EQ(counted(), QStringList{"折讓 " + saved.header[obrecp::billno]});

    const QString bare = document(3, {{outp::ctmno, "C1"}});
    const Document unbilled =
        TradingFirm::draft(kinds::salesReturn(), 1, {{outback::ctmno, "C1"}, {outback::otradeno, bare}});
    const QString back = save(session, kinds::salesReturn(), unbilled).header[outback::tradeno];
    EXPECT_EQ(refusalOf([&] { returnForAllowance(store, back); }), "退貨單 " + back + " 的銷貨單未開立發票,無須折讓");
}

/// The certificate of a return lowers the invoice once: a second allowance of it is refused, and the return is neither
/// deleted nor changed while its allowance stands.
TEST_F(Allowances, CertifyAReturnOnceAndHoldItWhileTheyStand) {
    const QString back = returnOf(4);
    const QString certified = save(session, kind, allowanceOf(back)).header[obrecp::billno];
    const QString once = "退貨單 " + back + " 已由折讓單 " + certified + " 折讓,不可重複折讓";
    EXPECT_EQ(refusalOf([&] { returnForAllowance(store, back); }), once);
    // The same lines typed into another allowance.
    Document again{Row(obrecp::table).set(obrecp::datadate, day).set(obrecp::ctmno, "C1")};
    const Document first = *load(store, kind, certified);
    for (const Row& line : first.lines)
        again.lines.push_back(Row(obritem::table)
                                  .set(obritem::recpno, line[obritem::recpno])
                                  .set(obritem::goodno, line[obritem::goodno])
                                  .set(obritem::amount, line[obritem::amount])
                                  .set(obritem::otradeno, line[obritem::otradeno]));
    EXPECT_EQ(refusalOf([&] { save(session, kind, again); }), once);
    EXPECT_EQ(store.count(from(obrecp::table)), 1);

    const DocumentKind returns = kinds::salesReturn();
    prompter.answerWhenever(returns.eraseQuestion, Answer::yes);
    prompter.answerWhenever(kind.eraseQuestion, Answer::yes);
    const QString held = "此退貨單已由折讓單 " + certified + " 折讓";
    EXPECT_EQ(refusalOf([&] { erase(session, returns, back); }), held + ",無法刪除");
    Document fewer = *load(store, returns, back);
    fewer.lines[0].set(obitem::tradeqty, 3);
    EXPECT_EQ(refusalOf([&] { save(session, returns, fewer); }), held + ",總計不可變更");

    // Once the allowance is gone the return is free, and may be allowed again.
    ASSERT_TRUE(erase(session, kind, certified));
    EXPECT_EQ(save(session, returns, fewer).header[outback::amount], 30);
    EXPECT_EQ(allowanceOf(back).lines.size(), 1u);
}

/// An allowance certifies of a return no more than it took back, goods by goods, on every road: its line brought in
/// twice, a quantity or an amount typed over, and an edit of a stored allowance to more, to other goods or with a
/// second line of the same return.
TEST_F(Allowances, CertifyNoMoreOfAReturnThanItTookBack) {
    const QString back = returnOf(4);
    const QString eight = "退貨單 " + back + " 貨品代號:G 可折讓數量為4,折讓數量8超過可折讓數量";
    const auto changed = [&](Document allowance, const std::function<void(std::vector<Row>&)>& change) {
        change(allowance.lines);
        return allowance;
    };
    const auto twice = [](std::vector<Row>& lines) { lines.push_back(lines[0]); };
    const auto eightUnits = [](std::vector<Row>& lines) { lines[0].set(obritem::tradeqty, 8); };
    const auto dearer = [](std::vector<Row>& lines) { lines[0].set(obritem::saleprice, 12.5_d); };
    const auto otherGoods = [](std::vector<Row>& lines) { lines[0].set(obritem::goodno, "H"); };
    for (const auto& [allowance, refusal] : {
             std::pair{changed(allowanceOf(back), twice), eight},
             std::pair{changed(allowanceOf(back), eightUnits), eight},
             std::pair{changed(allowanceOf(back), dearer),
                       "退貨單 " + back + " 貨品代號:G 可折讓金額為40,折讓金額50超過可折讓金額"},
             std::pair{changed(allowanceOf(back), otherGoods), "退貨單 " + back + " 未退回貨品代號:H,無法折讓"},
         })
        EXPECT_EQ(refusalOf([&] { save(session, kind, allowance); }), refusal);
    EXPECT_FALSE(store.any(from(obrecp::table)));

    const QString certified =
        save(session, kind,
             changed(allowanceOf(back), [](std::vector<Row>& lines) { lines[0].set(obritem::tradeqty, 3); }))
            .header[obrecp::billno];
    const Document kept = *load(store, kind, certified);
    const auto secondLine = [](std::vector<Row>& lines) {
        lines.push_back(Row(lines[0]).set(obritem::line_no, 2).set(obritem::tradeqty, 2));
    };
    for (const auto& [change, refusal] : std::vector<std::pair<std::function<void(std::vector<Row>&)>, QString>>{
             {eightUnits, eight},
             {otherGoods, "退貨單 " + back + " 未退回貨品代號:H,無法折讓"},
             {secondLine, "退貨單 " + back + " 貨品代號:G 可折讓數量為4,折讓數量5超過可折讓數量"},
         }) {
        EXPECT_EQ(refusalOf([&] { save(session, kind, changed(kept, change)); }), refusal);
        EXPECT_EQ(stored(obritem::tradeqty, obritem::billno == certified), 3);
    }
    // All that came back is still within it.
    EXPECT_EQ(save(session, kind, changed(kept, [](std::vector<Row>& lines) { lines[0].set(obritem::tradeqty, 4); }))
                  .header[obrecp::tamount],
              42);
}

/// An allowance of no lines would only spend a number: one whose return was refused, or an edit that leaves none.
TEST_F(Allowances, OfNoLinesAreNotSaved) {
    const Document bare{Row(obrecp::table).set(obrecp::datadate, day).set(obrecp::ctmno, "C1")};
    EXPECT_EQ(refusalOf([&] { save(session, kind, bare); }), "未輸入明細,故不可存檔");
    EXPECT_FALSE(store.any(from(obrecp::table)));
    const QString number = allow(30);
    EXPECT_EQ(number, "0114031001");
    Document emptied = *load(store, kind, number);
    emptied.lines.clear();
    EXPECT_EQ(refusalOf([&] { save(session, kind, emptied); }), "未輸入明細,故不可存檔");
    EXPECT_EQ(store.count(from(obritem::table)), 1);
}

/// A return that an allowance certifies stays when the books are carried forward, and the preview names the allowance
/// that keeps it, as the forms call one.
TEST_F(Allowances, KeepTheReturnThatTheyCertifyFromTheCarryForward) {
    const QString back = returnOf(4);
    const QString certified = save(session, kind, allowanceOf(back)).header[obrecp::billno];
    Document receipt = receiptDraft("C1", slip, 210, 0, 210);
    receipt.header.set(cashin::cashpay, 210 - stored(outback::tamount, outback::tradeno == back));
    receipt.extraLines = {Row(cashtrb::table).set(cashtrb::tradeno, back).set(cashtrb::cashmark, true)};
    save(session, writeOffKind(receivables()), receipt);
    settings.set(setting::closingDate, day);
    std::map<QString, QString> why;
    for (const Row& row :
         previewCarryForward(session, {.until = day, .kinds = {&outp::table, &outback::table, &cashin::table}}))
        why[row[carried::number]] = row[carried::why];
    EXPECT_EQ(why.at(back), "與折讓單 " + certified + " 相關,其無歷史資料表");
}

/// What an allowance may take of an invoice is what the returns and allowances that stand against it have left.
TEST_F(Allowances, TakeNoMoreThanTheInvoiceHasLeftAfterItsReturns) {
    const QString back = returnOf(6);
    EXPECT_EQ(refusalOf([&] { allow(150); }), "發票 " + invoice + " 可折讓金額為140,折讓金額150超過可折讓金額");
    // The return's own allowance takes what the return took, not again.
    save(session, kind, allowanceOf(back));
    EXPECT_EQ(refusalOf([&] { allow(141); }), "發票 " + invoice + " 可折讓金額為140,折讓金額141超過可折讓金額");
    EXPECT_EQ(refusalOf([&] { allow(140); }), "not refused");
}

/// A price lowered on goods that come back later: the allowance and the return each lower the invoice.
TEST_F(Allowances, AndLaterReturnsOfTheSameGoodsAreEachCounted) {
    const QString lowered = allow(30);
    const QString back = returnOf(2);
    EXPECT_EQ(counted(), QStringList({"折讓 " + lowered, "銷退 " + back}));
}

/// On a duplicate invoice the allowance's amount holds its tax, which the lists take out.
TEST_F(Allowances, OnADuplicateInvoiceCountBeforeTaxAndTheTaxWithin) {
    const QString cash =
        document(10, {{outp::ctmno, "C1"}, {outp::taxmark, 2}, {outp::titleno, "T1"}, {opitem::saleprice, 52.5_d}});
    const QString duplicate = issue(session, {.book = "B1", .range = Range::duplicate, .slip = cash}).last();
    const QString number = save(session, kind, draft(duplicate, 105)).header[obrecp::billno];
    // Stored as the certificate gives it: 100 before tax and the 5 within, 105 in all.
    const Row header = *store.first(from(obrecp::table).where(obrecp::billno == number));
    EXPECT_EQ(header[obrecp::amount], 100);
    EXPECT_EQ(header[obrecp::tax], 5);
    EXPECT_EQ(header[obrecp::tamount], 105);
    const std::vector<Deduction> found = deductionsOf(store, day, day, 0, {Filed::live});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].document, number);
    EXPECT_EQ(found[0].amount, 100);
    EXPECT_EQ(found[0].tax, 5);
}

/// An allowance is its invoices' company's: it takes the company of the slip that the invoice was issued for, or the
/// firm's first where the slip names none, as the period list lists the slip.
TEST_F(Allowances, BelongToTheCompanyOfTheirInvoices) {
    add(company::table, {{company::titleno, "T2"}});
    Document typed = draft(invoice, 10);
    typed.header.set(obrecp::titleno, "T2");
    EXPECT_EQ(save(session, kind, typed).header[obrecp::titleno], "T1");
    const QString other =
        document(5, {{outp::ctmno, "C1"}, {outp::taxmark, 1}, {outp::titleno, "T2"}, {opitem::saleprice, 10}});
    const QString ofT2 = issue(session, {.book = "B1", .slip = other}).last();
    EXPECT_EQ(save(session, kind, draft(ofT2, 10)).header[obrecp::titleno], "T2");
    const QString untitled = document(5, {{outp::ctmno, "C1"}, {outp::taxmark, 1}, {opitem::saleprice, 10}});
    EXPECT_EQ(
        save(session, kind, draft(issue(session, {.book = "B1", .slip = untitled}).last(), 10)).header[obrecp::titleno],
        "T1");
    Document mixed = draft(invoice, 10);
    mixed.lines.push_back(Row(obritem::table).set(obritem::recpno, ofT2).set(obritem::amount, 10));
    EXPECT_EQ(refusalOf([&] { save(session, kind, mixed); }),
              "第2項 發票 " + ofT2 + " 非公司代號 T1 之發票,無法與其他發票同單折讓");
}

/// A slip carried forward keeps its invoice: it is allowed and its returns are brought in and counted as a live one's.
TEST_F(Allowances, LowerAnInvoiceCarriedForward) {
    carrySlipForward();
    const QString number = save(session, kind, draft(invoice, 50)).header[obrecp::billno];
    EXPECT_EQ(load(store, kind, number)->lines.at(0)[obritem::tradeno], slip);
    const QString back = returnOf(4, false);
    const Document saved = save(session, kind, allowanceOf(back));
    EXPECT_EQ(saved.lines.at(0)[obritem::recpno], invoice);
    const QString later = returnOf(2, false);
    EXPECT_EQ(counted(), QStringList({"折讓 " + number, "折讓 " + saved.header[obrecp::billno], "銷退 " + later}));
    // 50 and 40 allowed and 20 returned leave 90 of 200.
    EXPECT_EQ(refusalOf([&] { allow(91); }), "發票 " + invoice + " 可折讓金額為90,折讓金額91超過可折讓金額");
}

} // namespace
} // namespace qnvex::trade::invoices
