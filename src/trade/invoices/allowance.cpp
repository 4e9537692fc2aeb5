/*
 * Keeps the allowances that certify returned goods against issued invoices, and drafts the lines
 * of one from a return. allowanceKind hands its hooks to the document machinery: prepare copies
 * customer and invoice data into the draft, totals works out amounts and tax from the copied tax
 * types, and the checks measure the result against closing dates, invoices and returns. What is
 * left of an invoice or a return is not stored here but measured from the store at each check, as
 * other workstations write to the same tables. invoiceNumbered is the one lookup behind prepare,
 * checkInvoices and returnForAllowance, so they judge an invoice by the same data.
 */
#include "trade/invoices/allowance.h"

#include "core/output/gathering.h"
#include "core/session/refusal.h"
#include "schema/tables/company.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/obrecp.h"
#include "schema/tables/obritem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/outrecp.h"
#include "trade/amounts/totals.h"
#include "trade/document/refusals.h"
#include "trade/invoices/deductions.h"
#include "trade/invoices/invoices.h"
#include "trade/posting/policies.h"

#include <utility>

namespace qnvex::trade::invoices {
namespace {

// Both texts take the closing date as %1, which checkInvoicesOpen fills in; the caller picks the
// one that fits a save or a delete.
constexpr auto closedForSave = "日期小於或等於銷項關帳日(%1)無法存檔";
constexpr auto closedForDelete = "日期小於或等於銷項關帳日(%1)無法刪除";

// Decides which lines the document keeps, as its `keeps` hook. An invoice number of blanks counts
// as empty, and a line with nothing but a quantity or a price is not typed.
bool isTyped(const Row& line) {
    return !line[obritem::recpno].trimmed().isEmpty() || !line[obritem::goodno].isEmpty() ||
           !line[obritem::goodname].isEmpty() || !line[obritem::amount].isZero();
}

/// The buyer's name, business number and invoice address, where the clerk left them blank.
void takeCustomer(Store& store, Row& header) {
    const auto buyer = buyerOf(store, header[obrecp::ctmno]);
    if (!buyer)
        return;
    if (header[obrecp::ctmname].isEmpty())
        header.set(obrecp::ctmname, buyer->name);
    // The number is cut to the column's width, as the customer's record may hold a longer one.
    if (header[obrecp::idno].isEmpty())
        header.set(obrecp::idno, buyer->idno.left(obrecp::idno.width));
    if (header[obrecp::addressr].isEmpty())
        header.set(obrecp::addressr, buyer->address);
}

/// A line takes its invoice's date, slip and tax type, as the invoice has them now.
void takeInvoice(Row& line, const Invoice& invoice) {
    // What the line held before is overwritten, so its tax type cannot differ from the invoice's
    // when totals reads it. The slip and tax type copied here are also what checkInvoices later
    // compares with the store to notice a change.
    line.set(obritem::recpno, invoice.number)
        .set(obritem::recpdate, invoice.date)
        .set(obritem::tradeno, invoice.slip)
        .set(obritem::taxmark, invoice.taxmark);
}

/// The allowance, other than `except`, that certifies the return, or an empty text.
QString certifierOf(Store& store, const QString& returned, const QString& except) {
    // `except` is the allowance being saved, whose own stored lines would otherwise make it refuse
    // itself.
    return store.value(obritem::billno,
                       from(obritem::table).where(obritem::otradeno == returned && obritem::billno != except));
}

/// A return is certified by one allowance only. Asked wherever what the return has left is measured, since another
/// workstation may certify it between two readings.
void refuseCertifiedElsewhere(Store& store, const QString& returned, const QString& except) {
    if (const QString other = certifierOf(store, returned, except); !other.isEmpty())
        throw Refusal(QString(refusals::returnCertified).arg(returned, other), BoxKind::stop);
}

/// The lines of a return, live or carried forward, that took goods back.
std::vector<Row> returnedLines(Store& store, const QString& returned) {
    const PostingPolicy goods = policies::salesReturn();
    // The closure is run once for the live table and once for the carried-forward one. Naming both
    // "obitem" lets the same column conditions serve either.
    const auto linesOf = [&](Filed filed) {
        return from(filedIn(obitem::table, filed), "obitem").where(obitem::tradeno == returned);
    };
    std::vector<Row> lines;
    // Only lines that the sales return policy counts as moving goods are kept, so a line that
    // brought nothing back gives no room for an allowance.
    for (const Row& line :
         gatherRows(store, {Filed::live, Filed::carriedForward}, linesOf, {obitem::line_no, obitem::pkno}))
        if (goods.moves(line))
            lines.push_back(line);
    return lines;
}

/// What allowance lines certify of each return, by goods: quantity and amount.
struct Certified {
    Decimal quantity, amount;
};
using CertifiedOf = std::map<QString, std::map<QString, Certified>>;

CertifiedOf certifiedBy(const std::vector<Row>& lines) {
    CertifiedOf certified;
    // Lines of the same return and goods are added up, so splitting a quantity over two lines does
    // not get round a limit. Lines without a return are left out: refuseBeyondReturns does not
    // bound them, and only their invoice does, in checkInvoices.
    for (const Row& line : lines)
        if (const QString returned = line[obritem::otradeno].trimmed(); !returned.isEmpty()) {
            Certified& goods = certified[returned][line[obritem::goodno]];
            goods.quantity += line[obritem::tradeqty];
            goods.amount += line[obritem::amount];
        }
    return certified;
}

/// An allowance certifies of each return no more than it took back, goods by goods, in quantity and in amount, net of
/// what every allowance of it certifies, this one's lines included and its stored version not counted. One that
/// certified more before may keep it.
void refuseBeyondReturns(Session& session, const Document& allowance, const Document* stored) {
    Store& store = session.store;
    const int decimals = session.decimals().amount;
    // The stored number is preferred, so that an edit leaves out the rows it is about to replace.
    const QString own = stored ? stored->header[obrecp::billno] : allowance.header[obrecp::billno];
    const CertifiedOf before = stored ? certifiedBy(stored->lines) : CertifiedOf();
    for (const auto& [returned, certifying] : certifiedBy(allowance.lines)) {
        refuseCertifiedElsewhere(store, returned, own);
        // `left` starts as what the return took back of each goods, priced by lineAmount at the
        // session's decimals, and is then reduced by what other allowances certify.
        std::map<QString, Certified> left;
        for (const Row& line : returnedLines(store, returned)) {
            Certified& goods = left[line[obitem::goodno]];
            goods.quantity += line[obitem::tradeqty];
            goods.amount += lineAmount(line, decimals);
        }
        Condition others = obritem::otradeno == returned;
        if (!own.isEmpty())
            others = others && obritem::billno != own;
        // Goods that the return did not take back have no entry to reduce, so they are passed over
        // here and dealt with below.
        for (const Row& line : store.fetch(
                 from(obritem::table).select({obritem::goodno, obritem::tradeqty, obritem::amount}).where(others)))
            if (const auto goods = left.find(line[obritem::goodno]); goods != left.end()) {
                goods->second.quantity -= line[obritem::tradeqty];
                goods->second.amount -= line[obritem::amount];
            }
        const auto had = before.find(returned);
        for (const auto& [goods, asked] : certifying) {
            // `was` stays zero for a new allowance, or for goods that the stored version did not
            // certify of this return.
            Certified was;
            if (had != before.end())
                if (const auto kept = had->second.find(goods); kept != had->second.end())
                    was = kept->second;
            const auto back = left.find(goods);
            // With no entry the return never brought these goods back. The line passes only if it
            // asks no more than the stored version had, in both quantity and amount.
            if (back == left.end()) {
                if (asked.quantity > was.quantity || asked.amount > was.amount)
                    throw Refusal(QString("退貨單 %1 未退回貨品代號:%2,無法折讓").arg(returned, goods.trimmed()),
                                  BoxKind::stop);
                continue;
            }
            const Certified& most = back->second;
            // Both comparisons must fail the line. If 10 are left and the stored version certified
            // 12, asking 12 passes as no more than before, while 13 is refused; without a stored
            // version, 11 is already too many.
            if (asked.quantity > most.quantity && asked.quantity > was.quantity)
                throw Refusal(QString("退貨單 %1 貨品代號:%2 可折讓數量為%3,折讓數量%4超過可折讓數量")
                                  .arg(returned, goods.trimmed(), most.quantity.toString(), asked.quantity.toString()),
                              BoxKind::stop);
            // The amount is bounded apart from the quantity, so a right quantity at a raised price
            // is still refused.
            if (asked.amount > most.amount && asked.amount > was.amount)
                throw Refusal(QString("退貨單 %1 貨品代號:%2 可折讓金額為%3,折讓金額%4超過可折讓金額")
                                  .arg(returned, goods.trimmed(), most.amount.toString(), asked.amount.toString()),
                              BoxKind::stop);
        }
    }
}

/// What the allowance must be, on every road that stores one: lines, each of a return within what it took back.
void refuseUnallowable(Session& session, const Document& allowance, const Document* stored) {
    if (allowance.lines.empty())
        throw Refusal(refusals::noLines, BoxKind::stop);
    refuseBeyondReturns(session, allowance, stored);
}

/// Each line's invoice is on file, not voided, the allowance's customer's and company's and issued no later than the
/// allowance; as the store has them now, and as the line was brought in where `meanwhile` (inside the transaction,
/// where another workstation may have voided or re-issued it since). A return is certified by one allowance only, and
/// an allowance takes of an invoice no more than the returns and allowances that stand against it have left.
void checkInvoices(Session& session, const Document& allowance, const Document* stored, bool meanwhile) {
    Store& store = session.store;
    // Amounts are gathered per invoice over the whole allowance first, since several lines may
    // draw on the same invoice and each could fit alone while their sum does not.
    std::map<QString, Decimal> allowing;
    std::map<QString, Invoice> invoices;
    CertifiedGoods certifying;
    const QString own = stored ? stored->header[obrecp::billno] : QString();
    const QString title = allowance.header[obrecp::titleno].trimmed();
    int place = 0;
    for (const Row& line : allowance.lines) {
        ++place;
        const QString number = line[obritem::recpno].trimmed();
        if (number.isEmpty())
            throw Refusal(QString("第%1項 發票號碼未輸入").arg(line[obritem::line_no].toString()), BoxKind::stop);
        const auto invoice = invoiceNumbered(store, number);
        if (!invoice)
            throw Refusal(QString("發票 %1 不在檔內,無法折讓").arg(number), BoxKind::stop);
        // prepare has filled the slip and tax type from the invoice, so a difference inside the
        // transaction means that the invoice changed after that. The tax worked out from the old
        // type would then be wrong, so the save stops instead of going on with it.
        if (meanwhile && (invoice->slip != line[obritem::tradeno] || invoice->taxmark != line[obritem::taxmark]))
            throw changedMeanwhile("發票", number);
        if (invoice->voided)
            throw Refusal(QString("發票 %1 已作廢,無法折讓").arg(number), BoxKind::stop);
        if (invoice->customer.trimmed() != allowance.header[obrecp::ctmno].trimmed())
            throw Refusal(QString("發票 %1 非此客戶之發票,無法折讓").arg(number), BoxKind::stop);
        // prepare gives the header the company of the first invoice found, so this refuses a later
        // line whose invoice another company issued.
        if (invoice->title.trimmed() != title)
            throw Refusal(QString("第%1項 發票 %2 非公司代號 %3 之發票,無法與其他發票同單折讓")
                              .arg(QString::number(place), number, title),
                          BoxKind::stop);
        // An allowance dated the same day as its invoice is accepted.
        if (allowance.header[obrecp::datadate] < invoice->date)
            throw Refusal(QString("折讓日期不可小於發票 %1 的發票日期").arg(number), BoxKind::stop);
        // Refused line by line, before the sum: on an invoice with 700 left, lines of 900 and -300
        // would add up to 600 and pass.
        if (line[obritem::amount] < 0)
            throw Refusal(QString("發票 %1 的折讓金額不可小於零").arg(number), BoxKind::stop);
        if (const QString returned = line[obritem::otradeno].trimmed(); !returned.isEmpty()) {
            refuseCertifiedElsewhere(store, returned, own);
            // The returns and goods that this allowance certifies are handed to deductionsAgainst
            // along with its own number, so they must all be collected before any invoice is
            // measured.
            certifying.emplace(returned, line[obritem::goodno]);
        }
        allowing[number] += line[obritem::amount];
        invoices.emplace(number, *invoice);
    }
    // For an invoice of 1000 with a standing deduction of 300, 700 is left: lines of 300 and 500
    // sum to 800 and are refused, though each would fit alone.
    for (const auto& [number, amount] : allowing) {
        const Invoice& invoice = invoices[number];
        Decimal left = invoice.amount;
        for (const Deduction& standing :
             deductionsAgainst(store, number, invoice.slip, own, certifying, session.decimals().amount))
            left -= standing.ofInvoice();
        if (amount > left)
            throw Refusal(QString("發票 %1 可折讓金額為%2,折讓金額%3超過可折讓金額")
                              .arg(number, left.toString(), amount.toString()),
                          BoxKind::stop);
    }
}

/// Lines that name an invoice take what it says, before the totals are worked out from its tax type.
void prepare(Session& session, Document& allowance) {
    // Numbers that match no invoice are passed over without complaint here; checkInvoices refuses
    // them later. If no line finds an invoice, the header keeps the company it had.
    Row& header = allowance.header;
    takeCustomer(session.store, header);
    if (header[obrecp::monthno].isEmpty() && !header[obrecp::datadate].isEmpty())
        header.set(obrecp::monthno, monthOf(header[obrecp::datadate], session.dateStyle()));
    if (header[obrecp::datatype] == 0)
        header.set(obrecp::datatype, int(AllowanceType::allowed));
    bool titled = false;
    for (Row& line : allowance.lines)
        if (const auto invoice = invoiceNumbered(session.store, line[obritem::recpno])) {
            takeInvoice(line, *invoice);
            // The allowance is its first invoice's company's, as the certificate names the seller.
            if (!std::exchange(titled, true))
                header.set(obrecp::titleno, invoice->title);
        }
}

/// The header's amount is what the lines allow before tax, its tax theirs, and its total both.
void totals(Session&, Document& allowance, int decimals) {
    Decimal net, tax;
    // A line with neither quantity nor price keeps its typed amount, which allows a plain sum;
    // otherwise the amount is worked out anew and a typed one is lost. The tax must be set before
    // allowedBeforeTax reads it. An included amount of 105 that contains 5 of tax adds 100 to the
    // net and 5 to the tax, so the total is 105 again.
    for (Row& line : allowance.lines) {
        if (!line[obritem::tradeqty].isZero() || !line[obritem::saleprice].isZero())
            line.set(obritem::amount, lineAmount(line, decimals));
        line.set(obritem::tax, allowanceTax(line[obritem::taxmark], line[obritem::amount]));
        net += allowedBeforeTax(line);
        tax += line[obritem::tax];
    }
    allowance.header.set(obrecp::amount, net).set(obrecp::tax, tax).set(obrecp::tamount, net + tax);
}

} // namespace

// The name and business number kept for invoices, `ctmnamer` and `ctmidno`, come first, each
// falling back on its own to the general one. A customer not on file gives nothing, and
// takeCustomer then leaves the header as typed.
std::optional<Buyer> buyerOf(Store& store, const QString& customer) {
    const auto found = store.first(from(ctm::table).where(ctm::ctmno == customer));
    if (!found)
        return {};
    const QString title = (*found)[ctm::ctmnamer], number = (*found)[ctm::ctmidno];
    return Buyer{title.isEmpty() ? (*found)[ctm::ctmname] : title, number.isEmpty() ? (*found)[ctm::idno] : number,
                 (*found)[ctm::addressr]};
}

// A slip or invoice that names no company counts as that of the company table's first row, so that
// checkInvoices can compare companies even then.
QString companyOf(Store& store, const QString& named) {
    if (!named.trimmed().isEmpty())
        return named;
    return store.value(company::titleno, from(company::table));
}

// Slips that carry the number are asked first, live and carried forward, and the register of
// separately issued invoices only when no slip has it. A blank number finds nothing, without a
// query, so it cannot match slips that were never invoiced.
std::optional<Invoice> invoiceNumbered(Store& store, const QString& number) {
    const QString wanted = number.trimmed();
    if (wanted.isEmpty())
        return {};
    const bool voidedInRegister = isVoided(store, wanted);
    const auto slipsOf = [&](Filed filed) {
        return from(filedIn(outp::table, filed), "outp")
            .select({outp::tradeno, outp::tradedate, outp::ctmno, outp::taxmark, outp::amount, outp::tax, outp::tamount,
                     outp::outmark, outp::titleno})
            .where(outp::recpno == wanted);
    };
    const WorkTable slips = gatherRows(store, {Filed::live, Filed::carriedForward}, slipsOf, {outp::tradeno});
    if (!slips.empty()) {
        const Row& slip = slips[0];
        // Either mark voids the invoice: the slip's own or the register's.
        return Invoice{.number = wanted,
                       .date = slip[outp::tradedate],
                       .slip = slip[outp::tradeno],
                       .customer = slip[outp::ctmno],
                       .taxmark = slip[outp::taxmark],
                       .amount = slip[outp::amount],
                       .tax = slip[outp::tax],
                       .total = slip[outp::tamount],
                       .voided = slip[outp::outmark] == 1 || voidedInRegister,
                       .title = companyOf(store, slip[outp::titleno])};
    }
    if (const auto issued = store.first(from(outrecp::table).where(outrecp::recpno == wanted)))
        return Invoice{.number = wanted,
                       .date = (*issued)[outrecp::recpdate],
                       .slip = (*issued)[outrecp::tradeno],
                       .customer = (*issued)[outrecp::ctmno],
                       .taxmark = (*issued)[outrecp::taxmark],
                       .amount = (*issued)[outrecp::amount],
                       .tax = (*issued)[outrecp::tax],
                       .total = (*issued)[outrecp::tamount],
                       .voided = voidedInRegister,
                       .title = companyOf(store, (*issued)[outrecp::titleno])};
    return {};
}

// Relies on the line's tax being up to date; for types other than included, the amount is already
// net.
Decimal allowedBeforeTax(const Row& line) {
    const bool included = TaxType(line[obritem::taxmark]) == TaxType::included;
    return line[obritem::amount] - (included ? line[obritem::tax] : Decimal());
}

// Added tax comes on top of the amount and included tax is taken out of it; any other type carries
// none.
Decimal allowanceTax(int taxmark, const Decimal& amount) {
    switch (TaxType(taxmark)) {
    case TaxType::added:
        return taxAt(amount, 0);
    case TaxType::included:
        return containedTax(amount, 0);
    default:
        return {};
    }
}

// The closing date is that of the allowance's company, so the header must have its company before
// this is asked. The closing day itself is closed. A company that is not found, or has no closing
// date, closes nothing.
void checkInvoicesOpen(Session& session, const Row& allowance, const char* closed) {
    const QString title = allowance[obrecp::titleno];
    const auto company =
        session.store.first(from(company::table).select({company::clsdate1}).where(company::titleno == title));
    const Date closing = company ? (*company)[company::clsdate1] : Date();
    if (!closing.isEmpty() && allowance[obrecp::datadate] <= closing)
        throw Refusal(QString(closed).arg(session.format(closing)), BoxKind::stop);
}

DocumentKind allowanceKind() {
    return {
        .caption = "銷貨折讓管理系統",
        .documentName = "折讓單",
        .table = &obrecp::table,
        .number = obrecp::billno,
        .date = obrecp::datadate,
        .partner = customerIn(obrecp::ctmno),
        .numbering = Numbered::allowance,
        // The invoices' own closing date stands in for the books'.
        .obeysClosingDate = false,
        .lines = {.table = &obritem::table, .keeps = isTyped, .copied = {{obrecp::datadate, obritem::datadate}}},
        .prepare = prepare,
        .totals = totals,
        .checks =
            [](Session& session, const Document& allowance, const Document* stored) {
                if (allowance.header[obrecp::datadate].isEmpty())
                    throw Refusal("折讓日期未輸入", BoxKind::stop);
                if (allowance.header[obrecp::ctmno].isEmpty())
                    throw Refusal("客戶代號未輸入", BoxKind::stop);
                checkInvoicesOpen(session, allowance.header, closedForSave);
                // The stored date is checked as well as the new one; otherwise an allowance could
                // be moved out of a closed period by changing its date.
                if (stored)
                    checkInvoicesOpen(session, stored->header, closedForSave);
                checkInvoices(session, allowance, stored, false);
                refuseUnallowable(session, allowance, stored);
            },
        .complete =
            [](Session& session, Document& allowance, const Document* stored) {
                if (stored)
                    checkInvoicesOpen(session, stored->header, closedForSave);
                // With `meanwhile` set, the invoices are read again and also compared with what
                // the lines were prepared from.
                checkInvoices(session, allowance, stored, true);
            },
        // Again inside the transaction, and of what an import brings.
        .refuses = refuseUnallowable,
        .eraseChecks = [](Session& session,
                          const Document& stored) { checkInvoicesOpen(session, stored.header, closedForDelete); },
    };
}

// Follows the return to its sales slip and from there to the slip's invoice, refusing wherever the
// chain breaks. Nothing is stored: the caller gets the customer and draft lines, and the checks
// are made again when the allowance is saved, as the return may be certified meanwhile.
ReturnForAllowance returnForAllowance(Store& store, const QString& returned) {
    const QString number = returned.trimmed();
    const auto returnsOf = [&](Filed filed) {
        return from(filedIn(outback::table, filed), "outback")
            .select({outback::tradeno, outback::otradeno, outback::ctmno})
            .where(outback::tradeno == number);
    };
    const WorkTable headers = gatherRows(store, {Filed::live, Filed::carriedForward}, returnsOf, {outback::tradeno});
    if (headers.empty())
        throw Refusal(QString("退貨單 %1 不在檔內").arg(number), BoxKind::stop);
    const Row& header = headers[0];
    if (const QString other = certifierOf(store, number, {}); !other.isEmpty())
        throw Refusal(QString(refusals::returnCertified).arg(number, other), BoxKind::stop);
    const QString slip = header[outback::otradeno];
    const auto slipsOf = [&](Filed filed) {
        return from(filedIn(outp::table, filed), "outp")
            .select({outp::tradeno, outp::recpno})
            .where(outp::tradeno == slip);
    };
    std::optional<Invoice> invoice;
    // A return without a slip, a slip not on file and a slip without an invoice number all leave
    // `invoice` empty and meet the same refusal.
    if (!slip.isEmpty())
        if (const WorkTable invoiced =
                gatherRows(store, {Filed::live, Filed::carriedForward}, slipsOf, {outp::tradeno});
            !invoiced.empty())
            invoice = invoiceNumbered(store, invoiced[0][outp::recpno]);
    if (!invoice)
        throw Refusal(QString("退貨單 %1 的銷貨單未開立發票,無須折讓").arg(number), BoxKind::stop);
    if (invoice->voided)
        throw Refusal(QString("退貨單 %1 的發票 %2 已作廢,無法折讓").arg(number, invoice->number), BoxKind::stop);
    ReturnForAllowance taken{header[outback::ctmno], WorkTable(Shape::of(obritem::table))};
    // Only lines that took goods back are offered, the same ones that refuseBeyondReturns later
    // measures against. Each carries the return's number, which ties it to that limit.
    for (const Row& line : returnedLines(store, number)) {
        Row& allowed = taken.lines.append();
        allowed.set(obritem::goodno, line[obitem::goodno])
            .set(obritem::goodname, getfldname(store, goods::goodname, goods::goodno, line[obitem::goodno]))
            .set(obritem::tradeqty, line[obitem::tradeqty])
            .set(obritem::unit, line[obitem::unit])
            .set(obritem::saleprice, line[obitem::saleprice])
            .set(obritem::amount, lineAmount(line, obritem::amount.decimals))
            .set(obritem::otradeno, number);
        takeInvoice(allowed, *invoice);
    }
    return taken;
}

} // namespace qnvex::trade::invoices
