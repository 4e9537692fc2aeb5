// Real processes on one data folder settling, deleting and invoicing the same slips at once.

#include "firm_on_disk.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/id_recp.h"
#include "schema/tables/obitem.h"
#include "schema/tables/obrecp.h"
#include "schema/tables/obritem.h"
#include "schema/tables/outback.h"
#include "schema/tables/preout.h"
#include "schema/tables/recpseq.h"
#include "support/meeting.h"
#include "support/refusal_of.h"
#include "support/relations_model.h"
#include "trade/invoices/allowance.h"
#include "trade/invoices/invoices.h"
#include "trade/kinds/kinds.h"
#include "trade/recheck/recheck.h"
#include "trade/settlement/advance.h"
#include "trade/settlement/write_off.h"
#include "workstation.h"
#include <random>
#include <thread>

#include <random>

namespace qnvex::app {
namespace {

/// Sells, and writes off, deletes, invoices or allows the latest slips of anybody's, edits and deletes write-offs and
/// deletes allowances: each save adds its own lines to what the slips show, whoever else is settling
/// them, and whatever holds a slip keeps it. The clerks also take advances, spend them in write-offs as the balance
/// shows when the customer is brought in, delete them, ship orders that others delete or give to another customer or
/// other goods, pay by cheques and cash them; each cashing is told as its cheque stands. Each first sells a slip of the
/// first day and has it invoiced, and goes on once every clerk has: eight draws from the book meet as the workstations
/// start, and each must give its number, since no slip is dated before the first day. Once every clerk is through the
/// random steps, each sells a last slip on an order, has it invoiced, pays some of it from an advance, takes one back
/// from it and allows both the return and the invoice, so that each of these stands at the end whatever the dice gave
/// before.
void settleAtRandom(int seed, int steps, const Meeting& opening, const Meeting& closing, Session& session,
                    const Workstation::Tell& tell) {
    const trade::DocumentKind kind = trade::writeOffKind(trade::receivables());
    const trade::DocumentKind advances = trade::advanceKind(trade::receivables());
    const trade::DocumentKind orders = trade::kinds::customerOrder();
    std::mt19937 dice(seed);
    const auto latestOf = [&](const QStringList& numbers) {
        return numbers[numbers.size() - 1 - dice() % std::min<qsizetype>(numbers.size(), 3)];
    };
    const auto invoice = [&](const QString& slip) {
        trade::invoices::issue(session, {.book = "B1", .slip = slip});
        if (const auto row = session.store.first(from(outp::table).where(outp::tradeno == slip)))
            if (!(*row)[outp::recpno].isEmpty())
                tell("invoiced\t" + (*row)[outp::recpno] + "\t" + trade::RelationsModel::issuedFor(*row));
    };
    // One of G2 back from the slip.
    const auto takeBackOne = [&](const QString& slip, const Date& day) {
        const QString customer = session.store.value(outp::ctmno, from(outp::table).where(outp::tradeno == slip));
        return trade::save(
                   session, trade::kinds::salesReturn(),
                   {Row(outback::table)
                        .set(outback::ctmno, customer)
                        .set(outback::otradeno, slip)
                        .set(outback::tradedate, day)
                        .set(outback::stno, "A"),
                    {Row(obitem::table).set(obitem::goodno, "G2").set(obitem::tradeqty, 1).set(obitem::saleprice, 10)}})
            .header[outback::tradeno];
    };
    // The allowance of the return, as 代入銷退 fills it.
    const auto allowReturn = [&](const QString& returned, const Date& day) {
        const auto taken = trade::invoices::returnForAllowance(session.store, returned);
        trade::Document allowance{Row(obrecp::table).set(obrecp::ctmno, taken.customer).set(obrecp::datadate, day)};
        allowance.lines = {taken.lines.begin(), taken.lines.end()};
        trade::save(session, trade::invoices::allowanceKind(), allowance);
    };
    // An allowance typed against the invoice of the slip as it stood when it was brought in; none while it has none.
    const auto allowInvoice = [&](const QString& number, int amount) {
        const Row slip = session.store.firstOrBlank(from(outp::table).where(outp::tradeno == number));
        if (!slip[outp::recpno].isEmpty())
            trade::save(
                session, trade::invoices::allowanceKind(),
                {Row(obrecp::table).set(obrecp::datadate, Date(2025, 6, 30)).set(obrecp::ctmno, slip[outp::ctmno]),
                 {Row(obritem::table).set(obritem::recpno, slip[outp::recpno]).set(obritem::amount, amount)}});
    };
    opening.join();
    closing.join();
    // Also where a step fails, so that the others are not kept waiting.
    auto through = qScopeGuard([&] { closing.reach(); });
    {
        // Also where the first slip fails, so that the others are not kept waiting.
        const auto met = qScopeGuard([&] { opening.reach(); });
        trade::Document first = slipOf(3);
        first.header.set(outp::tradedate, Date(2025, 3, 1));
        const QString number = saveSlip(session, first);
        invoice(number);
        if (session.store.value(outp::recpno, from(outp::table).where(outp::tradeno == number)).isEmpty())
            tell("failed: the first slip took no invoice number");
    }
    for (int count = 0; count != steps; ++count) {
        const int action = dice() % 20;
        const QStringList slips = slipNumbers(session.store);
        const QStringList writeOffs = linesOf(session.store, from(cashin::table).select({cashin::cashino}));
        const QStringList taken = linesOf(session.store, from(preout::table).select({preout::cashino}));
        const QStringList ordered = linesOf(session.store, from(salc::table).select({salc::salcno}));
        const auto latestSlip = [&] { return latestOf(slips); };
        try {
            if (action == 0 || slips.empty()) {
                trade::Document slip = slipOf(2 * (1 + dice() % 4) + 1);
                // Dated more or less as the firm's slips come, so that the workstations draw invoice numbers in and
                // out of date order.
                slip.header.set(outp::tradedate, Date(2025, 3, 1).addDays(int(slips.size() / 4 + dice() % 3)));
                if (!ordered.empty() && dice() % 2)
                    slip.lines[0].set(opitem::salcno, latestOf(ordered));
                const QString number = saveSlip(session, slip);
                if (dice() % 2 == 0)
                    invoice(number);
            } else if (action == 1 && !writeOffs.empty()) {
                trade::erase(session, kind, writeOffs[dice() % writeOffs.size()]);
            } else if (action == 5) {
                trade::erase(session, salesdocs::salesSlip(), latestSlip());
            } else if (action == 6) {
                invoice(latestSlip());
            } else if (action == 12) {
                // Another clerk's slip edited whole: its customer and lines as typed anew, held or not.
                const QString number = latestSlip();
                if (const auto stored = trade::load(session.store, salesdocs::salesSlip(), number)) {
                    trade::Document slip = slipOf(2 * (1 + dice() % 4) + int(dice() % 2), *stored);
                    if (!ordered.empty() && dice() % 2)
                        slip.lines[0].set(opitem::salcno, latestOf(ordered));
                    saveSlip(session, slip);
                }
            } else if (action == 13 && !ordered.empty()) {
                // An order cut below what was shipped of it, or emptied of its lines.
                if (auto order = trade::load(session.store, orders, latestOf(ordered))) {
                    if (dice() % 2 || order->lines.empty())
                        order->lines.clear();
                    else
                        order->lines[0].set(sitem::tradeqty, 1);
                    trade::save(session, orders, *order);
                }
            } else if (action == 14 && !ordered.empty()) {
                // An order given to the other customer, or its line to other goods: what still ships on it as it
                // was brought in is refused, and what shipped of it holds it.
                if (auto order = trade::load(session.store, orders, latestOf(ordered));
                    order && !order->lines.empty()) {
                    if (dice() % 2)
                        order->header.set(salc::ctmno, order->header[salc::ctmno] == "C1" ? "C0" : "C1");
                    else
                        order->lines[0].set(sitem::goodno, order->lines[0][sitem::goodno] == "G0" ? "G1" : "G0");
                    trade::save(session, orders, *order);
                }
            } else if (action == 15) {
                // From anybody's latest slip, which another clerk may be deleting.
                takeBackOne(latestSlip(), Date(2025, 3, 12));
            } else if (action == 16) {
                // Of one of the latest returns, which another clerk may be allowing too.
                const QStringList returns = linesOf(session.store, from(outback::table).select({outback::tradeno}));
                if (!returns.empty())
                    allowReturn(latestOf(returns), Date(2025, 3, 20));
            } else if (action == 17 || action == 18) {
                // Of one of the latest slips: another workstation may be deleting the slip or allowing the same
                // invoice.
                const QString slip = latestSlip();
                allowInvoice(slip, int(1 + dice() % 60));
            } else if (action == 19 && dice() % 4 == 0) {
                if (const QString allowance = oneOfTheLatest(session.store, obrecp::billno, dice); !allowance.isEmpty())
                    trade::erase(session, trade::invoices::allowanceKind(), allowance);
            } else if (action == 7) {
                Row advance = Row(preout::table)
                                  .set(preout::ctmno, "C1")
                                  .set(preout::datadate, Date(2025, 3, 12))
                                  .set(preout::cashpay, int(1 + dice() % 30));
                if (dice() % 2) {
                    const int cheque = int(1 + dice() % 30);
                    advance.set(preout::chkpay, cheque).set(preout::amount, cheque);
                    advance.set(preout::checkno, QString("A%1-%2").arg(seed).arg(count));
                }
                trade::save(session, advances, {advance});
            } else if (action == 8 && !taken.empty()) {
                trade::erase(session, advances, latestOf(taken));
            } else if (action == 9) {
                trade::save(session, orders,
                            {Row(salc::table).set(salc::ctmno, "C1").set(salc::datadate, Date(2025, 3, 1)),
                             {Row(sitem::table).set(sitem::goodno, "G0").set(sitem::tradeqty, 20)}});
            } else if (action == 10 && !ordered.empty()) {
                trade::erase(session, orders, latestOf(ordered));
            } else if (action == 11) {
                const WorkTable outstanding = session.store.fetch(from(checkin::table).where(checkin::outchk != 2));
                if (!outstanding.empty()) {
                    const Row& cheque = outstanding[dice() % outstanding.size()];
                    if (trade::RelationsModel::cash(session.store, checkin::table, cheque))
                        tell("cashed\t" + trade::RelationsModel::chequeAsPaid(cheque));
                }
            } else {
                const bool edits = action == 2 && !writeOffs.empty();
                std::optional<trade::Document> writeOff =
                    edits ? trade::load(session.store, kind, writeOffs[dice() % writeOffs.size()])
                          : trade::Document{
                                Row(cashin::table).set(cashin::ctmno, "C1").set(cashin::datadate, Date(2025, 3, 12))};
                if (!writeOff)
                    continue; // deleted meanwhile
                const Decimal paid(int(1 + dice() % 40));
                writeOff->lines = {Row(cashtra::table).set(cashtra::tradeno, latestSlip()).set(cashtra::tpay, paid)};
                // The advance as the balance showed it when the customer was brought in, or as a clerk typed it.
                const Decimal left =
                    edits ? Decimal() : trade::advanceLeft(session, trade::receivables(), "C1", "NTD").value_or(0);
                const Decimal advance = action != 3 ? Decimal() : dice() % 4 ? std::clamp(left, Decimal(), paid) : paid;
                writeOff->header.set(cashin::cashpay, paid - advance).set(cashin::totpay, paid);
                if (!edits)
                    writeOff->header.set(cashin::prepay, advance);
                if (action == 4 && !edits) {
                    writeOff->header.set(cashin::cashpay, 0).set(cashin::checkpay, paid);
                    writeOff->cheques = {Row(checkin::table)
                                             .set(checkin::checkno, QString("K%1-%2").arg(seed).arg(count))
                                             .set(checkin::amount, paid)};
                }
                trade::save(session, kind, *writeOff);
            }
        } catch (const Refusal& refusal) {
            // Deleted or changed meanwhile, no longer fitting an order changed since it was brought in, an advance
            // spent since it was brought in, held by a write-off, an invoice, an allowance, a slip or a cashed cheque,
            // or more allowed than the invoice has left.
            const QString message = refusal.message();
            // A return of more than is still out, and an allowance of a return whose slip has no invoice standing
            // or that another allowance certifies, or of more than its invoice or its return has left: another
            // workstation may allow the same return between its bringing-in and the save.
            if (!message.contains("已被其他使用者") && !message.contains("本單為") && !message.endsWith("的明細") &&
                !message.startsWith("預收款餘額為") && !message.endsWith("無法刪除") &&
                !message.contains("不在檔內,無法") && !message.contains("不可") &&
                !message.startsWith("客戶代號與明細銷貨資料不合") && !message.contains("超過可退數量") &&
                !message.contains("無須折讓") && !message.contains("無法折讓") && !message.contains("超過可折讓金額") &&
                !message.contains("超過可折讓數量"))
                throw;
        }
    }
    through.dismiss();
    closing.reach();
    // Dated after every slip before, so that its invoice is drawn in date order, and nobody touches it after.
    const Date last(2025, 3, 31);
    trade::Document slip = slipOf(3);
    slip.header.set(outp::tradedate, last);
    slip.lines[0].set(opitem::salcno,
                      trade::save(session, orders,
                                  {Row(salc::table).set(salc::ctmno, "C1").set(salc::datadate, last),
                                   {Row(sitem::table).set(sitem::goodno, "G0").set(sitem::tradeqty, 20)}})
                          .header[salc::salcno]);
    const QString number = saveSlip(session, slip);
    invoice(number);
    // Each clerk spends what it took, so that the others' spending leaves it enough.
    trade::save(session, advances,
                {Row(preout::table).set(preout::ctmno, "C1").set(preout::datadate, last).set(preout::cashpay, 5)});
    trade::save(session, kind,
                {Row(cashin::table)
                     .set(cashin::ctmno, "C1")
                     .set(cashin::datadate, last)
                     .set(cashin::prepay, 5)
                     .set(cashin::totpay, 5),
                 {Row(cashtra::table).set(cashtra::tradeno, number).set(cashtra::tpay, 5)}});
    allowReturn(takeBackOne(number, last), last);
    allowInvoice(number, 5);
    tell("end");
}

/// What the write-offs paid of each slip is what it shows paid, and no line names a slip that is gone.
void expectSlipsPaidAsWrittenOff(Store& store) {
    std::map<QString, Decimal> paid;
    for (const Row& line : store.fetch(from(cashtra::table)))
        paid[line[cashtra::tradeno]] += line[cashtra::tpay];
    for (const Row& slip : store.fetch(from(outp::table))) {
        EXPECT_EQ(slip[outp::moneypay] + slip[outp::discount], paid[slip[outp::tradeno]])
            << slip[outp::tradeno].toStdString();
        paid.erase(slip[outp::tradeno]);
    }
    for (const auto& [slip, amount] : paid)
        ADD_FAILURE() << "a write-off pays " << amount.toString().toStdString() << " of " << slip.toStdString()
                      << ", which is gone";
}

/// Each number drawn stays on its slip, and in number order the slips are in date order.
void expectInvoicesOnTheirSlipsInDateOrder(Store& store) {
    std::map<QString, std::pair<QString, Date>> numbered;
    for (const Row& slip : store.fetch(from(outp::table).where(outp::recpno != QString())))
        numbered[slip[outp::recpno]] = {slip[outp::tradeno], slip[outp::tradedate]};
    EXPECT_GT(numbered.size(), 8u);
    Date last;
    for (const auto& [number, slip] : numbered) {
        EXPECT_LE(last, slip.second) << number.toStdString() << " on " << slip.first.toStdString();
        last = std::max(last, slip.second);
    }
    for (const Row& drawn : store.fetch(from(id_recp::table))) {
        const auto on = numbered.find(drawn[id_recp::recpno]);
        EXPECT_TRUE(on != numbered.end() && on->second.first == drawn[id_recp::tradeno])
            << drawn[id_recp::recpno].toStdString() << " has left the slips";
    }
}

TEST(Workstations, EightSettleDeleteAndInvoiceTheSameSlips) {
    FirmOnDisk firm;
    firm.add(recpseq::table, {{recpseq::tradeno, "B1"},
                              {recpseq::rphead3, "KT"},
                              {recpseq::init3, "00000001"},
                              {recpseq::final3, "99999999"}});
    Meeting opening(8), closing(8);
    std::list<Workstation> clerks;
    for (int seed = 0; seed < 8; ++seed)
        clerks.emplace_back(firm, std::bind_front(settleAtRandom, seed, 80, std::cref(opening), std::cref(closing)));
    EXPECT_EQ(opening.gather(), 8) << "not every clerk invoiced a first slip";
    EXPECT_EQ(closing.gather(), 8) << "not every clerk came through the random steps";
    trade::RelationsModel relations;
    for (Workstation& clerk : clerks) {
        QStringList lines = clerk.rest();
        for (const QString& line : lines.filter("cashed\t"))
            relations.cashedElsewhere(checkin::table, line.section(u'\t', 1));
        for (const QString& line : lines.filter("invoiced\t"))
            relations.invoicedElsewhere(line.section(u'\t', 1, 1), line.section(u'\t', 2));
        lines.removeIf(
            [](const QString& line) { return line.startsWith("cashed\t") || line.startsWith("invoiced\t"); });
        ASSERT_EQ(lines, QStringList{"end"}) << lines.join(u'\n').toStdString();
    }
    EXPECT_GT(firm.store.count(from(cashtra::table)), 20);
    EXPECT_GT(firm.store.count(from(cashin::table).where(cashin::prepay > 0)), 0);
    EXPECT_GT(firm.store.count(from(opitem::table).where(opitem::salcno != QString())), 0);
    EXPECT_GT(relations.invoiceCount(), 8u);
    EXPECT_GT(firm.store.count(from(obritem::table).where(obritem::otradeno != QString())), 0);
    EXPECT_GT(firm.store.count(from(obritem::table)), 5);
    relations.expectWhole(firm.session);
    expectSlipsPaidAsWrittenOff(firm.store);
    expectInvoicesOnTheirSlipsInDateOrder(firm.store);
    const QStringList slips = linesOf(firm.store, from(outp::table));
    trade::recheckReceipts(firm.session, {}, {});
    EXPECT_EQ(linesOf(firm.store, from(outp::table)), slips);
    expectWholeFile(firm.store);
    expectSoundBooks(firm.session);
}

/// Two workstations on one file each pay 63 of a slip of 105: the second, whose question found 105 owed, is measured
/// inside its transaction against the 42 that the first left, and refused; saved again, its clerk is told of the 42.
TEST(Workstations, TwoPayingOneSlipMeasureTheSecondAgainstWhatTheFirstLeft) {
    FirmOnDisk firm;
    trade::Document sold = slipOf(1);
    sold.header.set(outp::ctmno, "C1");
    sold.lines.resize(1);
    sold.lines[0].set(opitem::tradeqty, 1).set(opitem::saleprice, 105);
    const QString slip = trade::save(firm.session, trade::kinds::salesSlip(), sold).header[outp::tradeno];
    ASSERT_EQ(firm.store.value(outp::tamount, from(outp::table).where(outp::tradeno == slip)), 105);
    const auto paying = [&] {
        trade::Document receipt{Row(cashin::table)
                                    .set(cashin::ctmno, "C1")
                                    .set(cashin::datadate, Date(2025, 3, 11))
                                    .set(cashin::cashpay, 63)
                                    .set(cashin::totpay, 63)};
        receipt.lines = {Row(cashtra::table).set(cashtra::tradeno, slip).set(cashtra::tpay, 63)};
        return receipt;
    };
    const trade::DocumentKind receipts = trade::writeOffKind(trade::receivables());
    Agreeing otherClerk;
    Environment other(firm.session.folder, otherClerk);
    trade::DocumentKind racing = receipts;
    racing.checks = [&, checks = receipts.checks](Session& own, const trade::Document& draft,
                                                  const trade::Document* stored) {
        checks(own, draft, stored);
        trade::save(other.session(), receipts, paying());
    };
    const auto paid = [&] { return firm.store.value(outp::moneypay, from(outp::table).where(outp::tradeno == slip)); };
    EXPECT_EQ(refusalOf([&] { trade::save(firm.session, racing, paying()); }),
              "銷貨單 " + slip + " 已被其他使用者沖帳,未沖金額為42,本單沖帳63,請重新代入");
    EXPECT_EQ(paid(), 63);
    EXPECT_EQ(firm.store.count(from(cashin::table)), 1);

    firm.prompter.expect("銷貨單 " + slip + " 未沖金額為42,本單沖帳63,超過未沖金額21,是否存檔", Answer::yes);
    trade::save(firm.session, receipts, paying());
    EXPECT_EQ(paid(), 126);
    EXPECT_EQ(firm.store.value(outp::unpay, from(outp::table).where(outp::tradeno == slip)), -21);
}

} // namespace
} // namespace qnvex::app
