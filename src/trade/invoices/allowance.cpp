#include "trade/invoices/allowance.h"

#include "core/session/refusal.h"
#include "schema/tables/badrecp.h"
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
#include "trade/document/holds.h"
#include "trade/invoices/invoices.h"
#include "trade/posting/policies.h"

namespace qnvex::trade::invoices {
namespace {

constexpr auto closedForSave = "日期小於銷項關帳日(%1)無法存檔";
constexpr auto closedForDelete = "日期小於銷項關帳日(%1)無法刪除";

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
    if (header[obrecp::idno].isEmpty())
        header.set(obrecp::idno, buyer->idno.left(obrecp::idno.width));
    if (header[obrecp::addressr].isEmpty())
        header.set(obrecp::addressr, buyer->address);
}

/// A line takes its invoice's date, slip and tax type, as the invoice has them now.
void takeInvoice(Row& line, const Invoice& invoice) {
    line.set(obritem::recpno, invoice.number)
        .set(obritem::recpdate, invoice.date)
        .set(obritem::tradeno, invoice.slip)
        .set(obritem::taxmark, invoice.taxmark);
}

/// Each line's invoice is on file, not voided, the allowance's customer's and issued no later than the allowance; as
/// the store has them now, and as the line was brought in where `meanwhile` (inside the transaction, where another
/// workstation may have voided or re-issued it since). Together the allowances against an invoice come to no more
/// than its amount.
void checkInvoices(Store& store, const Document& allowance, const Document* stored, bool meanwhile) {
    std::map<QString, Decimal> allowing;
    std::map<QString, Invoice> invoices;
    const QString own = stored ? stored->header[obrecp::billno] : QString();
    for (const Row& line : allowance.lines) {
        const QString number = line[obritem::recpno].trimmed();
        if (number.isEmpty())
            throw Refusal(QString("第%1項 發票號碼未輸入").arg(line[obritem::line_no].toString()), BoxKind::stop);
        const auto invoice = invoiceNumbered(store, number);
        if (!invoice)
            throw Refusal(QString("發票 %1 不在檔內,無法折讓").arg(number), BoxKind::stop);
        if (meanwhile && (invoice->slip != line[obritem::tradeno] || invoice->taxmark != line[obritem::taxmark]))
            throw changedMeanwhile("發票", number);
        if (invoice->voided)
            throw Refusal(QString("發票 %1 已作廢,無法折讓").arg(number), BoxKind::stop);
        if (invoice->customer.trimmed() != allowance.header[obrecp::ctmno].trimmed())
            throw Refusal(QString("發票 %1 非此客戶之發票,無法折讓").arg(number), BoxKind::stop);
        if (allowance.header[obrecp::datadate] < invoice->date)
            throw Refusal(QString("折讓日期不可小於發票 %1 的發票日期").arg(number), BoxKind::stop);
        if (line[obritem::amount] < 0)
            throw Refusal(QString("發票 %1 的折讓金額不可小於零").arg(number), BoxKind::stop);
        allowing[number] += line[obritem::amount];
        invoices.emplace(number, *invoice);
    }
    for (const auto& [number, amount] : allowing) {
        const Decimal left = invoices[number].amount - allowedOf(store, number, own);
        if (amount > left)
            throw Refusal(QString("發票 %1 可折讓金額為%2,折讓金額%3超過可折讓金額")
                              .arg(number, left.toString(), amount.toString()),
                          BoxKind::stop);
    }
}

/// Lines that name an invoice take what it says, before the totals are worked out from its tax type.
void prepare(Session& session, Document& allowance) {
    Row& header = allowance.header;
    takeCustomer(session.store, header);
    if (header[obrecp::monthno].isEmpty() && !header[obrecp::datadate].isEmpty())
        header.set(obrecp::monthno, monthOf(header[obrecp::datadate], session.dateStyle()));
    if (header[obrecp::datatype] == 0)
        header.set(obrecp::datatype, int(AllowanceType::allowed));
    for (Row& line : allowance.lines)
        if (const auto invoice = invoiceNumbered(session.store, line[obritem::recpno]))
            takeInvoice(line, *invoice);
}

/// The header's amount is what the lines allow before tax, its tax theirs, and its total both.
void totals(Session&, Document& allowance, int decimals) {
    Decimal net, tax;
    for (Row& line : allowance.lines) {
        if (!line[obritem::tradeqty].isZero() || !line[obritem::saleprice].isZero())
            line.set(obritem::amount, lineAmount(line, decimals));
        line.set(obritem::tax, allowanceTax(line[obritem::taxmark], line[obritem::amount]));
        const bool included = TaxType(line[obritem::taxmark]) == TaxType::included;
        net += line[obritem::amount] - (included ? line[obritem::tax] : Decimal());
        tax += line[obritem::tax];
    }
    allowance.header.set(obrecp::amount, net).set(obrecp::tax, tax).set(obrecp::tamount, net + tax);
}

} // namespace

std::optional<Buyer> buyerOf(Store& store, const QString& customer) {
    const auto found = store.first(from(ctm::table).where(ctm::ctmno == customer));
    if (!found)
        return {};
    const QString title = (*found)[ctm::ctmnamer], number = (*found)[ctm::ctmidno];
    return Buyer{title.isEmpty() ? (*found)[ctm::ctmname] : title, number.isEmpty() ? (*found)[ctm::idno] : number,
                 (*found)[ctm::addressr]};
}

std::optional<Invoice> invoiceNumbered(Store& store, const QString& number) {
    const QString wanted = number.trimmed();
    if (wanted.isEmpty())
        return {};
    const bool voidedInRegister = store.any(from(badrecp::table).where(badrecp::recpno == wanted));
    if (const auto slip = store.first(from(outp::table)
                                          .select({outp::tradeno, outp::tradedate, outp::ctmno, outp::taxmark,
                                                   outp::amount, outp::tax, outp::tamount, outp::outmark})
                                          .where(outp::recpno == wanted)))
        return Invoice{.number = wanted,
                       .date = (*slip)[outp::tradedate],
                       .slip = (*slip)[outp::tradeno],
                       .customer = (*slip)[outp::ctmno],
                       .taxmark = (*slip)[outp::taxmark],
                       .amount = (*slip)[outp::amount],
                       .tax = (*slip)[outp::tax],
                       .total = (*slip)[outp::tamount],
                       .voided = (*slip)[outp::outmark] == 1 || voidedInRegister};
    if (const auto issued = store.first(from(outrecp::table).where(outrecp::recpno == wanted)))
        return Invoice{.number = wanted,
                       .date = (*issued)[outrecp::recpdate],
                       .slip = (*issued)[outrecp::tradeno],
                       .customer = (*issued)[outrecp::ctmno],
                       .taxmark = (*issued)[outrecp::taxmark],
                       .amount = (*issued)[outrecp::amount],
                       .tax = (*issued)[outrecp::tax],
                       .total = (*issued)[outrecp::tamount],
                       .voided = voidedInRegister};
    return {};
}

Decimal allowedOf(Store& store, const QString& invoice, const QString& except) {
    Decimal allowed;
    for (const Row& line : store.fetch(from(obritem::table)
                                           .select({obritem::amount})
                                           .where(obritem::recpno == invoice.trimmed() && obritem::billno != except)))
        allowed += line[obritem::amount];
    return allowed;
}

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
                if (stored)
                    checkInvoicesOpen(session, stored->header, closedForSave);
                checkInvoices(session.store, allowance, stored, false);
            },
        .complete =
            [](Session& session, Document& allowance, const Document* stored) {
                if (stored)
                    checkInvoicesOpen(session, stored->header, closedForSave);
                checkInvoices(session.store, allowance, stored, true);
            },
        .eraseChecks = [](Session& session,
                          const Document& stored) { checkInvoicesOpen(session, stored.header, closedForDelete); },
    };
}

ReturnForAllowance returnForAllowance(Store& store, const QString& returned) {
    const auto header = store.first(from(outback::table).where(outback::tradeno == returned.trimmed()));
    if (!header)
        throw Refusal(QString("退貨單 %1 不在檔內").arg(returned.trimmed()), BoxKind::stop);
    const QString slip = (*header)[outback::otradeno];
    const auto invoiced = store.first(from(outp::table).select({outp::recpno}).where(outp::tradeno == slip));
    const auto invoice = invoiceNumbered(store, invoiced ? (*invoiced)[outp::recpno] : QString());
    if (slip.isEmpty() || !invoice)
        throw Refusal(QString("退貨單 %1 的銷貨單未開立發票,無須折讓").arg(returned.trimmed()), BoxKind::stop);
    if (invoice->voided)
        throw Refusal(QString("退貨單 %1 的發票 %2 已作廢,無法折讓").arg(returned.trimmed(), invoice->number),
                      BoxKind::stop);
    ReturnForAllowance taken{(*header)[outback::ctmno], WorkTable(Shape::of(obritem::table))};
    const PostingPolicy goods = policies::salesReturn();
    for (const Row& line : store.fetch(
             from(obitem::table).where(obitem::tradeno == returned.trimmed()).orderBy({rowId(obitem::table)}))) {
        if (!goods.moves(line))
            continue;
        Row& allowed = taken.lines.append();
        allowed.set(obritem::goodno, line[obitem::goodno])
            .set(obritem::goodname, getfldname(store, goods::goodname, goods::goodno, line[obitem::goodno]))
            .set(obritem::tradeqty, line[obitem::tradeqty])
            .set(obritem::unit, line[obitem::unit])
            .set(obritem::saleprice, line[obitem::saleprice])
            .set(obritem::amount, lineAmount(line, obritem::amount.decimals));
        takeInvoice(allowed, *invoice);
    }
    return taken;
}

} // namespace qnvex::trade::invoices
