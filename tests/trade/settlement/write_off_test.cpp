/*
 * Checks how a receipt is spread over slips, which open documents are offered for it, and what
 * saving, editing and deleting a write-off does to slips, returns, cheques, credit and advance
 * balances. The allocation tests work on rows in memory, while the two fixtures store customers,
 * slips and returns first. A write-off test drafts a document, saves it, and loads it back before
 * changing it, because an edit first undoes the stored version and then applies the new one.
 * Questions that a save will ask are queued on the prompter beforehand, and refusals are compared
 * by their full text or its opening.
 */
#include "core/numbering/numbering.h"
#include "core/settings/numbering_sales.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/checkin.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/seqno.h"
#include "support/transacted.h"
#include "trade/holds/holds.h"
#include "trade/settlement/write_off.h"
#include "trade/trading_firm.h"

#include <gmock/gmock.h>

namespace qnvex::trade {
namespace {

using testing::ElementsAre;

// Lines that name a slip and hold no shares yet. An empty name stands for a line without a slip.
std::vector<Row> slipLines(std::vector<QString> slips) {
    std::vector<Row> lines;
    for (const QString& slip : slips)
        lines.push_back(Row(cashtra::table).set(cashtra::tradeno, slip));
    return lines;
}

/// "tdis/tpay" of each line.
QStringList spread(const std::vector<Row>& lines) {
    QStringList shares;
    for (const Row& line : lines)
        shares << line[cashtra::tdis].toString() + "/" + line[cashtra::tpay].toString();
    return shares;
}

// The total includes the discount, and so does tpay: 50/1000 means 950 received and 50 discounted.
// Each slip takes of both what is left, up to what it owes, and the remainder moves on, so 1250
// with a discount of 50 fills A with 1000 and leaves 250 for B.
TEST(Allocation, TheDiscountGoesFirstAndTheRestLandsOnTheLastSlipReached) {
    const std::map<QString, Decimal> owed{{"A", 1000}, {"B", 500}, {"N", -300}, {"Z", 0}};
    const auto unpaid = [&](const QString& slip) { return owed.contains(slip) ? owed.at(slip) : Decimal(); };
    struct Case {
        std::vector<QString> slips;
        Decimal discount, total;
        QStringList expected;
    };
    // In the third case N owes -300 and takes -300 of both, so the discount left grows from 0 to
    // 300 and the total left from 500 to 800; A then takes both whole. In the last case three
    // lines go in and two come out.
    const Case cases[] = {
        {{"A", "B"}, 50, 1250, {"50/1000", "0/250"}},
        {{"A", "B"}, 1200, 1200, {"1000/1000", "200/200"}},
        // More received than the total: the line gives its excess back to what is left to spread.
        {{"N", "A"}, 0, 500, {"-300/-300", "300/800"}},
        // A slip that is settled, or not on file, takes nothing and leaves the rest alone.
        {{"Z", "X", "B"}, 0, 300, {"0/0", "0/0", "0/300"}},
        // Lines without a slip go; the spreading stops when nothing is left.
        {{"A", "", "B"}, 0, 1000, {"0/1000", "0/0"}},
    };
    for (const Case& each : cases) {
        // The lines are changed in place, and those without a slip are removed, so each case needs
        // a vector of its own.
        std::vector<Row> lines = slipLines(each.slips);
        allocate(lines, each.discount, each.total, unpaid);
        EXPECT_EQ(spread(lines), each.expected) << each.total.toString().toStdString();
    }
}

// A owes 500 and takes the whole 400, so the spreading ends before B. The 7/70 that B held is
// neither cleared nor counted against the 400; a caller that wants an entirely fresh spread has to
// clear the lines first.
TEST(Allocation, LinesAfterTheLastOneReachedKeepWhatTheyHeld) {
    std::vector<Row> lines = slipLines({"A", "B"});
    lines[1].set(cashtra::tdis, 7).set(cashtra::tpay, 70);
    allocate(lines, 0, 400, [](const QString&) { return Decimal(500); });
    EXPECT_EQ(spread(lines), (QStringList{"0/400", "7/70"}));
}

// Customers A and B belong to group G through ctmno2, while G itself names no group. The slips of
// A vary in month, currency, kind, mark and sign, so that each filter has something to take and
// something to leave.
class BringIns : public TradingFirm {
protected:
    BringIns() {
        add(ctm::table, {{ctm::ctmno, "A"}, {ctm::ctmno2, "G"}});
        add(ctm::table, {{ctm::ctmno, "B"}, {ctm::ctmno2, "G"}});
        add(ctm::table, {{ctm::ctmno, "G"}});
        slip("S1", "A", "011304", 1000);
        slip("S2", "A", "011305", 500, {{outp::curtype, ""}});
        slip("S3", "A", "011306", 100);
        slip("S4", "A", "011305", 100, {{outp::curtype, "USD"}});
        slip("S5", "A", "011305", 0, {{outp::clsmark, "Y"}});
        slip("S6", "A", "011305", -300, {{outp::tkindno, "批發"}});
        slip("T1", "B", "011305", 100);
        slip("U1", "G", "011305", 100);
        returned("R1", "A", "011304", 1);
        returned("R2", "A", "011305", 2);
        returned("R3", "A", "011305", 1);
    }

    // What was received is derived as 1000 - unpaid, so an unpaid of -300 stores 1300 against a
    // total of 1000. The unpay column is not set, so the open amount has to come from the total
    // and what was received.
    void slip(const char* number, const char* customer, const char* month, int unpaid, const Values& more = {}) {
        Row row = with(Row(outp::table), {{outp::tradeno, number},
                                          {outp::ctmno, customer},
                                          {outp::monthsec, month},
                                          {outp::curtype, "NTD"},
                                          {outp::tamount, 1000},
                                          {outp::moneypay, 1000 - unpaid},
                                          {outp::clsmark, "N"}});
        transacted(store, [&] { store.insert(outp::table, with(row, more)); });
    }
    // Neither currency nor kind is set. Such a return counts as one in home currency, so it comes
    // with NTD but not with USD, nor when a kind is asked for.
    void returned(const char* number, const char* customer, const char* month, int mark) {
        add(outback::table, {{outback::tradeno, number},
                             {outback::ctmno, customer},
                             {outback::monthsec, month},
                             {outback::paymark, mark}});
    }

    static QStringList numbers(const WorkTable& rows) {
        QStringList found;
        for (const Row& row : rows)
            found << row.value("tradeno").toText();
        return found;
    }
};

TEST_F(BringIns, OpenDocumentsOfTheCustomerOrGroupInTheCurrencyUpToTheMonth) {
    struct Case {
        BringIn which;
        QStringList slips, returns;
    };
    // The first case leaves out S3 for its later month, S4 for its currency and S5 as settled.
    // Without a month there is no upper limit, so the group's case includes S3. U1 stays out
    // because G does not name itself in ctmno2, and B taken as a group has no members and gives
    // nothing.
    const Case cases[] = {
        // A slip without a currency is in the home currency; one that owes back is open too.
        {{.partner = "A", .month = "011305", .currency = "NTD"}, {"S1", "S2", "S6"}, {"R1", "R3"}},
        {{.partner = "A", .currency = "USD"}, {"S4"}, {}},
        // The group's members, not the group's own code unless it is its own member.
        {{.partner = "G", .group = true, .currency = "NTD"}, {"S1", "S2", "S3", "S6", "T1"}, {"R1", "R3"}},
        {{.partner = "A", .currency = "NTD", .kind = "批發"}, {"S6"}, {}},
        {{.partner = "B", .group = true, .currency = "NTD"}, {}, {}},
    };
    for (const Case& each : cases) {
        const OpenDocuments open = openDocuments(session, receivables(), each.which);
        EXPECT_EQ(numbers(open.slips), each.slips) << each.which.partner.toStdString();
        EXPECT_EQ(numbers(open.returns), each.returns) << each.which.partner.toStdString();
    }
    const OpenDocuments open =
        openDocuments(session, receivables(), {.partner = "A", .month = "011305", .currency = "NTD"});
    // Three slips of 1000 each make the total, and the unpaid is 1000 + 500 - 300, with the slip
    // that owes back lowering it.
    EXPECT_EQ(open.total, 3000);
    EXPECT_EQ(open.unpaid, 1200);
}

// No currency is asked for here, so S4 in USD comes along with the others. The two lists treat the
// month differently: slips are taken up to it, which lets in S1, but returns must be of that very
// month, which leaves out R1. R2 is offset already.
TEST_F(BringIns, EnteringAnEmptyGridTakesUnsettledSlipsUpToTheMonthAndReturnsOfThatMonth) {
    EXPECT_EQ(numbers(unsettledSlips(session, receivables(), "A", "011305")), (QStringList{"S1", "S2", "S4", "S6"}));
    EXPECT_EQ(numbers(unoffsetReturns(session, receivables(), "A", "011305")), (QStringList{"R3"}));
}

// Gives A two open slips and one return, and B one of each. The customers are stored without
// credit or advance figures, so what a test reads there later is just what its write-offs moved,
// such as -1000 after settling 1000.
class WriteOffs : public TradingFirm {
protected:
    WriteOffs() {
        settings.set(setting::amountDecimals, 0);
        for (const char* customer : {"A", "B"})
            add(ctm::table, {{ctm::ctmno, customer}});
        slip("S1", "A", 1000);
        slip("S2", "A", 500);
        slip("T1", "B", 800);
        returned("R1", "A", 100);
        returned("R2", "B", 100);
    }

    void slip(const char* number, const char* customer, int amount) {
        add(outp::table, {{outp::tradeno, number},
                          {outp::ctmno, customer},
                          {outp::amount, amount},
                          {outp::tamount, amount},
                          {outp::unpay, amount},
                          {outp::clsmark, "N"}});
    }
    void returned(const char* number, const char* customer, int amount) {
        add(outback::table, {{outback::tradeno, number},
                             {outback::ctmno, customer},
                             {outback::tamount, amount},
                             {outback::unpay, amount},
                             {outback::paymark, 1}});
    }

    // Each tuple is a slip, its tpay and its tdis, the discount being part of tpay. Unless the
    // header gives a totpay, it becomes the sum of tpay, so that the save has no difference to ask
    // about. The sum is taken once, here: a test that changes a line later has to set totpay as
    // well.
    Document draft(const QString& customer, const Values& header,
                   const std::vector<std::tuple<QString, Decimal, Decimal>>& lines) {
        Document writeOff{with(Row(cashin::table), {{cashin::ctmno, customer}, {cashin::datadate, day}})};
        writeOff.header = with(writeOff.header, header);
        Decimal total;
        for (const auto& [slip, paid, discount] : lines) {
            writeOff.lines.push_back(
                Row(cashtra::table).set(cashtra::tradeno, slip).set(cashtra::tpay, paid).set(cashtra::tdis, discount));
            total += paid;
        }
        if (writeOff.header[cashin::totpay].isZero())
            writeOff.header.set(cashin::totpay, total);
        return writeOff;
    }
    // The document is taken by value, so a refused save leaves the caller's draft unchanged and it
    // can be altered and tried again.
    Document saved(Document writeOff) { return save(session, kind, std::move(writeOff)); }
    // Loads the stored version by its number, as an edit has to start from it. The result is
    // dereferenced unchecked, so the write-off must exist.
    Document edited(const Document& stored) { return *load(store, kind, stored.header[cashin::cashino]); }

    Row slipRow(const char* number) { return *store.first(from(outp::table).where(outp::tradeno == number)); }
    // The two figures on the customer are in home currency over all currencies, while cprepay
    // keeps a balance for each currency in that currency.
    Decimal credit(const char* customer) { return stored(ctm::usecredit, ctm::ctmno == customer); }
    Decimal advance(const char* customer) { return stored(ctm::prepay, ctm::ctmno == customer); }
    Decimal balance(const char* customer) { return stored(cprepay::prepay, cprepay::ctmno == customer); }
    // The true cashmark is what offsets the return; with false the line stays on the write-off and
    // the return stays open.
    static Row offset(const char* number) {
        return Row(cashtrb::table).set(cashtrb::tradeno, number).set(cashtrb::cashmark, true);
    }

    const DocumentKind kind = writeOffKind(receivables());
};

// The line's 1000 includes the discount of 50, so S1 gets 950 received, 50 discounted and nothing
// unpaid, and is closed. The customer's credit moves by the full 1000, discount included.
TEST_F(WriteOffs, ASaveSettlesItsSlipsAndAnEditUndoesTheStoredVersionFirst) {
    Document writeOff = saved(draft("A", {{cashin::cashpay, 950}, {cashin::dispay, 50}}, {{"S1", 1000, 50}}));
    Row s1 = slipRow("S1");
    EXPECT_THAT((std::vector{s1[outp::moneypay], s1[outp::discount], s1[outp::unpay]}), ElementsAre(950, 50, 0));
    EXPECT_EQ(s1[outp::clsmark], "Y");
    EXPECT_EQ(s1[outp::paydate], day);
    EXPECT_EQ(credit("A"), -1000);
    EXPECT_EQ(writeOff.header[cashin::tottdis], 50);

    writeOff = edited(writeOff);
    // The stored 950 and 50 are taken back before the new 600 goes on. Without that step S1 would
    // show 1550 received and the credit would stand at -1600.
    writeOff.header.set(cashin::cashpay, 600).set(cashin::dispay, 0).set(cashin::totpay, 600);
    writeOff.lines[0].set(cashtra::tpay, 600).set(cashtra::tdis, 0);
    writeOff = saved(writeOff);
    s1 = slipRow("S1");
    EXPECT_THAT((std::vector{s1[outp::moneypay], s1[outp::discount], s1[outp::unpay]}), ElementsAre(600, 0, 400));
    EXPECT_EQ(s1[outp::clsmark], "N");
    EXPECT_EQ(credit("A"), -600);

    // A line taken off gives its slip back, dated by the stored write-off.
    writeOff = edited(writeOff);
    writeOff.header.set(cashin::datadate, day.addDays(5));
    writeOff.lines.clear();
    writeOff.lines.push_back(Row(cashtra::table).set(cashtra::tradeno, "S2").set(cashtra::tpay, 600));
    // S2 owes 500 and the line pays 600, which the save allows after asking. Answered yes, the
    // slip goes to -100 instead of the line being cut to 500.
    prompter.expect("銷貨單 S2 未沖金額為500,本單沖帳600,超過未沖金額100,是否存檔", Answer::yes);
    saved(writeOff);
    EXPECT_EQ(slipRow("S1")[outp::unpay], 1000);
    EXPECT_EQ(slipRow("S1")[outp::paydate], day);
    EXPECT_EQ(slipRow("S2")[outp::unpay], -100);
    EXPECT_EQ(slipRow("S2")[outp::paydate], day.addDays(5));
}

// At a rate of 32.5 the 100 settled moves the credit by 3250 and the 300 of advance spent moves
// the customer's advance by 9750. The USD balance and the slip move by the plain 300 and 100.
TEST_F(WriteOffs, AnotherCustomerOrCurrencyMovesTheBalancesOfBoth) {
    for (const char* customer : {"A", "B"})
        add(cprepay::table, {{cprepay::ctmno, customer}, {cprepay::curtype, "USD"}, {cprepay::prepay, 300}});
    Document writeOff = saved(
        draft("A", {{cashin::prepay, 300}, {cashin::curtype, "USD"}, {cashin::exrate, 32.5_d}}, {{"S1", 100, 0}}));
    EXPECT_EQ(credit("A"), -3250);
    EXPECT_EQ(advance("A"), -9750);
    EXPECT_EQ(balance("A"), 0);
    EXPECT_EQ(slipRow("S1")[outp::moneypay], 100);

    writeOff = edited(writeOff);
    // Customer, rate and slip change in one edit, so the undo has to go by the stored header. With
    // the new rate, 0 taken as 1, A would get back 100 of credit rather than 3250, and B would be
    // credited for what A spent.
    writeOff.header.set(cashin::ctmno, "B").set(cashin::exrate, 0);
    writeOff.lines[0].set(cashtra::tradeno, "T1");
    saved(writeOff);
    EXPECT_EQ(credit("A"), 0);
    EXPECT_EQ(advance("A"), 0);
    EXPECT_EQ(balance("A"), 300);
    // A rate of 0 counts as 1.
    EXPECT_EQ(credit("B"), -100);
    EXPECT_EQ(advance("B"), -300);
    EXPECT_EQ(balance("B"), 0);
}

// Slips marked paid by an advance that never came in would be paid by nothing: a write-off spends no more than the
// balance of its currency, whether none was ever there, less was typed than spent, or an edit spends more.
TEST_F(WriteOffs, SpendsNoMoreAdvanceThanTheBalanceHolds) {
    add(cprepay::table, {{cprepay::ctmno, "A"}, {cprepay::curtype, "NTD"}, {cprepay::prepay, 100}});
    // Every value of the tables for write-offs, their lines, advance balances, slips and
    // customers, as one flat list. Taken before and after a refused save, the two must be equal,
    // or the refusal came after something was already written.
    const auto contents = [&] {
        QStringList rows;
        for (const TableDef* table : {&cashin::table, &cashtra::table, &cprepay::table, &outp::table, &ctm::table})
            for (const Row& row : store.fetch(from(*table)))
                for (const Value& value : row.values())
                    rows << value.toText();
        return rows;
    };
    QStringList before = contents();
    // Nobody else changed anything: the refusal says what is short.
    for (const auto& [currency, spent, refusal] : std::vector<std::tuple<QString, int, QString>>{
             {"USD", 80, "預收款餘額為0,本單沖預收80,不足80"}, {"NTD", 101, "預收款餘額為100,本單沖預收101,不足1"}}) {
        SCOPED_TRACE(currency.toStdString());
        EXPECT_EQ(refusalOf([&] {
                      saved(draft("A", {{cashin::prepay, spent}, {cashin::curtype, currency}}, {{"S1", spent, 0}}));
                  }),
                  refusal);
        EXPECT_EQ(contents(), before);
    }
    Document writeOff = saved(draft("A", {{cashin::prepay, 100}, {cashin::curtype, "NTD"}}, {{"S1", 100, 0}}));
    EXPECT_EQ(balance("A"), 0);
    // What it spent already is its own to spend again.
    writeOff = edited(writeOff);
    writeOff.header.set(cashin::datadate, day.addDays(1));
    writeOff = saved(writeOff);
    writeOff = edited(writeOff);
    // The balance on file is 0, but the 100 this write-off already holds is given back first. That
    // makes 100 available, as the message says, and 120 falls short by 20.
    writeOff.header.set(cashin::prepay, 120).set(cashin::totpay, 120);
    writeOff.lines[0].set(cashtra::tpay, 120);
    before = contents();
    EXPECT_EQ(refusalOf([&] { saved(writeOff); }), "預收款餘額為100,本單沖預收120,不足20");
    EXPECT_EQ(contents(), before);
}

// A new write-off records what remains after it, 500 - 200 = 300. The edit to 100 brings the
// balance itself to 400 but leaves the recorded 300 as it was.
TEST_F(WriteOffs, TheAdvanceBalanceIsShownOnANewWriteOffOnly) {
    settings.set(setting::writeOffShowsPrepaymentBalance, true);
    add(cprepay::table, {{cprepay::ctmno, "A"}, {cprepay::curtype, "NTD"}, {cprepay::prepay, 500}});
    Document writeOff = saved(draft("A", {{cashin::prepay, 200}, {cashin::curtype, "NTD"}}, {{"S1", 200, 0}}));
    EXPECT_EQ(writeOff.header[cashin::nowprepay], 300);
    writeOff = edited(writeOff);
    writeOff.header.set(cashin::prepay, 100).set(cashin::totpay, 100);
    writeOff.lines[0].set(cashtra::tpay, 100);
    EXPECT_EQ(saved(writeOff).header[cashin::nowprepay], 300);
    EXPECT_EQ(balance("A"), 400);

    // One saved without a currency, as a sales slip's quick receipt may be, is in the home currency's balance too.
    saved(draft("A", {{cashin::prepay, 50}}, {{"S2", 50, 0}}));
    EXPECT_EQ(balance("A"), 350);
    // The blank currency draws on the NTD row, 400 - 50 = 350, and must not start a row of its
    // own.
    EXPECT_EQ(store.count(from(cprepay::table)), 1);
}

// A return is offset for its full amount or not at all: its moneypay goes to 100 and its unpay to
// 0 in one step, and its paymark from 1 to 2.
TEST_F(WriteOffs, AReturnIsOffsetWholeOnceAndOnlyForItsCustomer) {
    Document writeOff = draft("A", {}, {{"S1", 100, 0}});
    writeOff.extraLines = {offset("R1")};
    writeOff = saved(writeOff);
    // Reads the row afresh on each call, since every save in between may change it.
    const auto r1 = [&] { return *store.first(from(outback::table).where(outback::tradeno == "R1")); };
    EXPECT_EQ(r1()[outback::paymark], 2);
    EXPECT_EQ(r1()[outback::moneypay], 100);
    EXPECT_EQ(r1()[outback::unpay], 0);

    // Saved again, its own return is no second offset.
    saved(edited(writeOff));
    // S2 belongs to A and is still open, so the return is the sole ground for the two refusals
    // that follow.
    Document another = draft("A", {}, {{"S2", 100, 0}});
    another.extraLines = {offset("R1")};
    EXPECT_EQ(refusalOf([&] { saved(another); }), "退貨單 R1 已由其他沖帳單沖帳,不可重複沖帳");
    another.extraLines = {offset("R2")};
    EXPECT_EQ(refusalOf([&] { saved(another); }), "退貨單 R2 不是本客戶的退貨,不可沖帳");

    writeOff = edited(writeOff);
    // The line stays on the write-off with its mark off. Saving it opens the return again, with
    // its unpay back at 100 and its closing mark at N.
    writeOff.extraLines[0].set(cashtrb::cashmark, false);
    saved(writeOff);
    EXPECT_EQ(r1()[outback::paymark], 1);
    EXPECT_EQ(r1()[outback::unpay], 100);
    EXPECT_EQ(r1()[outback::clsmark], "N");
}

/// The bank has paid a cashed cheque: its write-off keeps it as it was paid, and is not deleted from under it.
TEST_F(WriteOffs, ACashedChequeKeepsItsStateAndHoldsItsWriteOff) {
    Document writeOff = draft("A", {{cashin::checkpay, 300}}, {{"S1", 300, 0}});
    writeOff.cheques = {Row(checkin::table).set(checkin::checkno, "K1").set(checkin::amount, 300)};
    writeOff = saved(writeOff);
    // The draft gave just a number and an amount. The save adds the customer and sets outchk to 1,
    // which is outstanding; 2 is cashed.
    EXPECT_EQ(stored(checkin::outchk), 1);
    EXPECT_EQ(stored(checkin::ctmno), "A");
    transacted(store, [&] { store.update(checkin::table, {{checkin::outchk, 2}}, checkin::checkno == "K1"); });

    writeOff = saved(edited(writeOff));
    EXPECT_EQ(stored(checkin::outchk), 2);
    const QString number = writeOff.header[cashin::cashino];
    EXPECT_EQ(refusalOf([&] { erase(session, kind, number); }), "此收款單的支票 K1 已兌現,無法刪除");
    Document dropped = edited(writeOff);
    // A cheque with the same number and another amount is refused just as one taken off the
    // write-off is, which the cleared list checks next.
    dropped.cheques[0].set(checkin::amount, 200);
    EXPECT_EQ(refusalOf([&] { saved(dropped); }), "此收款單的支票 K1 已兌現,不可刪除或變更");
    dropped.cheques.clear();
    EXPECT_EQ(refusalOf([&] { saved(dropped); }), "此收款單的支票 K1 已兌現,不可刪除或變更");
    EXPECT_EQ(stored(checkin::amount), 300);
    // Nor does the register change it out of what the write-off paid.
    const Row cheque = *store.first(from(checkin::table));
    // Each turn changes one column of a copy of the stored row. The cashino is among them because
    // moving the cheque to another number would take it from the write-off it paid, just as a new
    // amount or customer would.
    for (const auto& [column, value] : std::vector<std::pair<ColumnDef, Value>>{
             {checkin::amount, 200}, {checkin::checkno, "K2"}, {checkin::cashino, "0000"}, {checkin::ctmno, "B"}}) {
        Row changed = cheque;
        changed.setValue(column.name, value);
        EXPECT_EQ(refusalOf([&] { refuseHeldEdit(store, checkin::table, changed, cheque); }),
                  "此支票屬於收款單 " + number + ",已兌現,支票號碼、票面金額及對象不可變更")
            << column.name.toString().toStdString();
    }

    // Outstanding again, as when the cashing was a mistake, it goes with its write-off.
    transacted(store, [&] { store.update(checkin::table, {{checkin::outchk, 1}}, checkin::checkno == "K1"); });
    remove(kind, writeOff);
    EXPECT_FALSE(store.any(from(checkin::table)));
    EXPECT_EQ(slipRow("S1")[outp::unpay], 1000);
    EXPECT_EQ(credit("A"), 0);
}

// Equal cheques have to be matched one to one. If number and amount were merely looked up, the one
// line left would answer for both cashed rows, and the second would be dropped without a refusal.
TEST_F(WriteOffs, TwoCashedChequesOfOneNumberAndAmountStayBoth) {
    Document writeOff = draft("A", {{cashin::checkpay, 200}}, {{"S1", 200, 0}});
    const Row cheque = Row(checkin::table).set(checkin::checkno, "K1").set(checkin::amount, 100);
    writeOff.cheques = {cheque, cheque};
    writeOff = saved(writeOff);
    transacted(store, [&] { store.update(checkin::table, {{checkin::outchk, 2}}, {}); });
    Document dropped = edited(writeOff);
    dropped.cheques.pop_back();
    EXPECT_EQ(refusalOf([&] { saved(dropped); }), "此收款單的支票 K1 已兌現,不可刪除或變更");
    EXPECT_EQ(store.count(from(checkin::table).where(checkin::outchk == 2)), 2);
    // Typed again, each still finds its cashed row.
    Document retyped = edited(writeOff);
    // An id of 0 makes the lines look newly typed, so number and amount are what is left to match
    // them by. Both cashed rows must still be there afterwards, neither replaced nor doubled.
    for (Row& line : retyped.cheques)
        line.setId(0);
    saved(retyped);
    EXPECT_EQ(store.count(from(checkin::table).where(checkin::outchk == 2)), 2);
}

// The document passed to the delete still says 1000, while the stored one says 400. Giving back
// 1000 would leave S1 with 1600 unpaid and the credit at 600; giving back the stored 400 returns
// both to where they started.
TEST_F(WriteOffs, ADeleteUndoesWhatIsStoredNotWhatAnOlderScreenShowed) {
    const Document first = saved(draft("A", {}, {{"S1", 1000, 0}}));
    Document changed = edited(first);
    changed.header.set(cashin::totpay, 400);
    changed.lines[0].set(cashtra::tpay, 400);
    saved(changed);
    remove(kind, first);
    EXPECT_EQ(slipRow("S1")[outp::unpay], 1000);
    EXPECT_EQ(credit("A"), 0);
}

// Answering no turns the question into a refusal, and nothing is stored. Answering yes keeps both
// figures as they are, 1000 in totpay from the header and 900 in tottpay from the lines, without
// adjusting either.
TEST_F(WriteOffs, ChecksBeforeTheSave) {
    prompter.expect("沖帳總計不等於沖帳明細,是否存檔", Answer::no);
    EXPECT_EQ(refusalOf([&] {
                  saved(draft("A", {{cashin::totpay, 1000}}, {{"S1", 900, 0}}));
              }),
              "放棄存檔,請修改沖帳資料!");
    prompter.expect("沖帳總計不等於沖帳明細,是否存檔", Answer::yes);
    const Document both = saved(draft("A", {{cashin::totpay, 1000}}, {{"S1", 900, 0}}));
    EXPECT_EQ(both.header[cashin::totpay], 1000);
    EXPECT_EQ(both.header[cashin::tottpay], 900);

    // T1 is a slip of customer B on a write-off of A.
    EXPECT_EQ(refusalOf([&] {
                  saved(draft("A", {}, {{"T1", 100, 0}}));
              }),
              "客戶代號與明細銷貨資料不合,請檢查,或重代銷貨資料");
    // With this setting on, a write-off may settle no more than the advance it spends, here 50
    // against a line of 100. There is no advance balance on file either, so this check has to come
    // before the one on the balance to give this message.
    settings.set(setting::limitWriteOffToPrepayment, true);
    EXPECT_EQ(refusalOf([&] {
                  saved(draft("A", {{cashin::prepay, 50}}, {{"S1", 100, 0}}));
              }),
              "只能沖預收款金額，請檢查");
}

// The line's 600 includes its discount of 100, so S1 shows 400 unpaid to a new write-off. Given
// the number of the stored write-off, its own 600 is added back, and an edit may use the full 1000
// again. A slip that is not on file counts as 0.
TEST_F(WriteOffs, UnpaidBeforeAnEditCountsBackWhatTheWriteOffTook) {
    const Document writeOff = saved(draft("A", {}, {{"S1", 600, 100}}));
    EXPECT_EQ(unpaidBefore(session, receivables(), {})("S1"), 400);
    EXPECT_EQ(unpaidBefore(session, receivables(), writeOff.header[cashin::cashino])("S1"), 1000);
    EXPECT_EQ(unpaidBefore(session, receivables(), {})("none"), 0);
}

// U1 leaves 10 - 4 = 6, which is 180 at a rate of 30, and U2 has no rate and counts 7 as it
// stands. S1 and S2 add 1500. The open return R1 is not taken off, and B's T1 is not included.
TEST_F(WriteOffs, TheUnpaidOfACustomerIsInHomeCurrencyOverAllCurrencies) {
    add(outp::table, {{outp::tradeno, "U1"},
                      {outp::ctmno, "A"},
                      {outp::curtype, "USD"},
                      {outp::exrate, 30},
                      {outp::tamount, 10},
                      {outp::moneypay, 4}});
    add(outp::table, {{outp::tradeno, "U2"}, {outp::ctmno, "A"}, {outp::curtype, "USD"}, {outp::tamount, 7}});
    EXPECT_EQ(unpaidInHomeCurrency(session, receivables(), "A"), 1000 + 500 + 180 + 7);
}

// S1 costs 4 × 150 + 2 × 10.25 = 620.50, and the offset return R1 takes off 150, leaving 470.50.
// The whole slip counts, however much of it the line settles.
TEST_F(WriteOffs, WhatIsSettledCostsTheLinesOfItsSlipsLessThoseOfTheReturnsOffset) {
    add(opitem::table, {{opitem::tradeno, "S1"}, {opitem::tradeqty, 4}, {opitem::cost, 150}});
    add(opitem::table,
        {{opitem::tradeno, "S1"}, {opitem::pkno, 2}, {opitem::tradeqty, 2}, {opitem::cost, Decimal::scaled(1025, 2)}});
    add(opitem::table, {{opitem::tradeno, "S2"}, {opitem::tradeqty, 1}, {opitem::cost, 90}});
    add(obitem::table, {{obitem::tradeno, "R1"}, {obitem::tradeqty, 1}, {obitem::cost, 150}});
    EXPECT_EQ(costOf(session, receivables(), slipLines({"S1"}), {offset("R1")}), 600 + Decimal::scaled(2050, 2) - 150);
    // A slip on two lines counts twice; a slip without goods lines, nothing.
    EXPECT_EQ(costOf(session, receivables(), slipLines({"S2", "S2", "S9"}), {}), 180);
    // Receiving lines keep no cost of their own.
    add(ipitem::table, {{ipitem::tradeno, "S1"}, {ipitem::tradeqty, 4}});
    // On the payable side the goods lines are those of ipitem. The opitem lines that share the
    // number S1 must not be taken for them, so the cost is 0 and not 620.50.
    EXPECT_EQ(costOf(session, payables(), slipLines({"S1"}), {}), 0);
}

// The stored counter stands at R00100, behind the highest number on file, R00120. The next number
// follows the file, R00121, and the counter is brought up to it by the save.
TEST_F(WriteOffs, NumbersFollowTheHighestStoredAndEndWithARefusal) {
    add(cashin::table, {{cashin::cashino, "R00120"}});
    settings.set(setting::receiptHead, "R");
    // Changes the counter row where there is one; where there is none the update touches nothing
    // and the row is added below.
    transacted(store, [&] { store.update(seqno::table, {{seqno::ocashseqno, "R00100"}}, Condition()); });
    if (!store.any(from(seqno::table)))
        add(seqno::table, {{seqno::ocashseqno, "R00100"}});
    EXPECT_EQ(saved(draft("A", {}, {{"S1", 10, 0}})).header[cashin::cashino], "R00121");
    EXPECT_EQ(stored(seqno::ocashseqno), "R00121");

    settings.set(setting::receiptNumbering, 2);
    const QString next = Numbering(session, Numbered::receipt).preview(day);
    // Keeps the first eight characters of the next number and puts 99 behind them, which uses up
    // the two digits that count. The next save has to refuse rather than run over into another
    // number.
    add(cashin::table, {{cashin::cashino, next.left(8) + "99"}});
    EXPECT_THAT(refusalOf([&] {
                    saved(draft("A", {}, {{"S1", 10, 0}}));
                }).toStdString(),
                testing::StartsWith("編號已用到"));
    // The numbers are still used up here, yet the refusal names the missing date, so the date is
    // checked before a number is drawn.
    EXPECT_EQ(refusalOf([&] { saved(draft("A", {{cashin::datadate, Date()}}, {{"S1", 10, 0}})); }), "收款日期未輸入");
}

} // namespace
} // namespace qnvex::trade
