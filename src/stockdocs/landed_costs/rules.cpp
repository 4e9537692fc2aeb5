// What a cost sheet keeps, and when it may change: only while every month of its receiving is open, and only over
// what came in under its bill of lading, live or carried forward to history.

#include "core/output/gathering.h"
#include "schema/tables/goods.h"
#include "schema/tables/incost.h"
#include "schema/tables/incosti.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/monthsec.h"
#include "stockdocs/costing/month.h"
#include "stockdocs/landed_costs/landed_costs.h"

namespace qnvex::stockdocs {
namespace {

// Serves the refusal in spreadCharge, which names the basis that adds up to nothing. Amount leaves
// the switch by its break, so the last line answers for it and for a value outside the four.
QString basisName(CostBasis by) {
    switch (by) {
    case CostBasis::quantity:
        return "數量";
    case CostBasis::weight:
        return "重量";
    case CostBasis::duty:
        return "稅率";
    case CostBasis::amount:
        break;
    }
    return "金額";
}

// Types 1 to 4 are taken as they stand; 0 on a blank header, or a number such as 7, means
// spreading by amount.
CostBasis basisOf(const Row& header) {
    const int type = header[incost::costtype];
    return type >= 1 && type <= 4 ? CostBasis(type) : CostBasis::amount;
}

// A rate of zero counts as 1, so a sheet in home currency needs none entered. Multiplying by the
// zero itself would wipe out the home price and amount of each line.
Decimal rateOf(const Row& header) {
    return header[incost::exrate].isZero() ? Decimal(1) : header[incost::exrate];
}

// The line's weight in the spreading. Only the proportion between lines matters, so the unit of a
// weight or a duty rate cancels out. Duty and amount read gamount, which allocate must have set on
// the line beforehand; weight reads the goods record once for each line.
Decimal basisOf(Store& store, CostBasis by, const Row& line) {
    switch (by) {
    case CostBasis::quantity:
        return line[incosti::tradeqty];
    case CostBasis::weight:
        return line[incosti::tradeqty] *
               store.value(goods::unitgw, from(goods::table).where(goods::goodno == line[incosti::goodno]));
    case CostBasis::duty:
        return line[incosti::gamount] * line[incosti::grate];
    case CostBasis::amount:
        break;
    }
    return line[incosti::gamount];
}

/// The receiving lines that carry the bill of lading, live and carried forward, read at one moment in the order
/// received: the month-end priced them all by the sheet.
WorkTable ladingLines(Store& store, const QString& lading) {
    // One query shape for both places a receiving can be filed, so that the rows can be gathered
    // into one table. Lines without goods are left out, and so count neither as received nor
    // towards a closed month.
    const auto under = [&lading](Filed filed) {
        return from(filedIn(ipitem::table, filed), ipitem::table.name)
            .select({ipitem::tradeno, ipitem::line_no, ipitem::tradedate, ipitem::goodno, ipitem::tradeqty,
                     ipitem::saleprice, ipitem::exrate})
            .where(ipitem::sgateno == lading && ipitem::goodno != "");
    };
    return gatherRows(store, {Filed::live, Filed::carriedForward}, under, {ipitem::tradeno, ipitem::line_no});
}

/// The month-end has fixed the cost of a closed month, which a sheet would change under it.
void refuseClosedMonth(Session& session, const QString& lading) {
    QSet<QString> closed;
    session.store.forEach(from(monthsec::table).select({monthsec::monthno}),
                          [&](const Row& row) { closed.insert(row[monthsec::monthno].trimmed()); });
    // With no month closed nothing can be refused, and the receiving lines need not be read.
    if (closed.isEmpty())
        return;
    WorkTable lines = ladingLines(session.store, lading);
    // In date order the refusal names the earliest receiving that lies in a closed month, and one
    // such line is enough to refuse the whole sheet.
    lines.sort({ipitem::tradedate});
    for (const Row& line : lines)
        if (const QString code = closingMonthCode(session, line[ipitem::tradedate]); closed.contains(code))
            throw Refusal(
                QString("進貨單 %1 之月份 %2 已月結,不可變更其進口成本").arg(line[ipitem::tradeno].trimmed(), code));
}

/// Every line is goods received under the sheet's number, each once and as many as came in; read again inside the
/// save, so that a receiving deleted or changed at another workstation meanwhile is not costed as it was.
void refuseUnreceived(Session& session, const trade::Document& sheet) {
    const QString lading = sheet.header[incost::sgateno];
    // Receipts of the same goods are added up: 30 on one slip and 20 on another make 50, and the
    // sheet's single line has to say 50.
    std::map<QString, Decimal> received;
    for (const Row& line : ladingLines(session.store, lading))
        received[line[ipitem::goodno]] += line[ipitem::tradeqty];
    if (received.empty())
        throw Refusal(QString("提單單號 %1 無進貨資料,無法分攤成本").arg(lading.trimmed()));
    QSet<QString> seen;
    for (int at = 0; at < int(sheet.lines.size()); ++at) {
        const Row& line = sheet.lines[at];
        const QString goods = line[incosti::goodno];
        const auto came = received.find(goods);
        if (came == received.end())
            throw Refusal(QString("貨品 %1 不在提單單號 %2 之進貨明細中").arg(goods.trimmed(), lading.trimmed()));
        // The quantity check alone would let a repeated line through: two lines of 50 each match
        // the 50 received, and together they would cost 100.
        if (seen.contains(goods))
            throw Refusal(QString("貨品 %1 重複輸入").arg(goods.trimmed()));
        seen.insert(goods);
        // The quantities must be equal, so a line is refused for too few as well as for too many.
        if (line[incosti::tradeqty] != came->second) {
            Refusal refusal(QString("貨品 %1 之數量為%2,提單單號 %3 之進貨數量為%4,請重新代入進貨")
                                .arg(goods.trimmed(), line[incosti::tradeqty].toString(), lading.trimmed(),
                                     came->second.toString()),
                            BoxKind::stop);
            // Points at the quantity column of the offending line, counted from 0 as in
            // sheet.lines.
            refusal.box = RefusedBox{.column = incosti::tradeqty.name.toString(), .line = at};
            throw refusal;
        }
    }
}

} // namespace

// Divides one charge in proportion to the basis, one share for each entry and in the same order.
// The shares add up to exactly the charge: 100 over a basis of 1, 1, 1 at 0 decimals gives 33, 33
// and 34.
std::vector<Decimal> spreadCharge(const Decimal& charge, const std::vector<Decimal>& basis, int decimals,
                                  CostBasis by) {
    std::vector<Decimal> shares(basis.size());
    // A zero charge returns its zero shares before the basis is added up, so a sheet spread by
    // weight whose goods have no weight is refused only once it has a charge to spread.
    if (charge.isZero() || basis.empty())
        return shares;
    Decimal whole;
    for (const Decimal& part : basis)
        whole += part;
    if (whole.isZero())
        throw Refusal(QString("分攤基準「%1」合計為0,無法分攤費用").arg(basisName(by)));
    Decimal given;
    // Leaves out the last entry, which takes the remainder below. With a single entry the loop
    // does not run and that entry gets the whole charge.
    for (size_t at = 0; at + 1 < basis.size(); ++at)
        given += shares[at] = (charge * basis[at] / whole).rounded(decimals);
    shares.back() = charge - given;
    return shares;
}

// The list is built once and shared. allocate walks it both to spread the charges and to total
// them, so a charge column absent from it would be neither spread nor counted.
const std::vector<Charge>& sheetCharges() {
    static const std::vector<Charge> charges{
        {incost::freight, "運　　費"}, {incost::dppay, "保 險 費"},   {incost::import, "進 口 稅"},
        {incost::make, "報 關 費"},    {incost::house, "倉　　租"},   {incost::driver, "拖 車 費"},
        {incost::stl, "商 港 費"},     {incost::gspay, "推 廣 費"},   {incost::smake, "簽 審 費"},
        {incost::workpay, "工　　資"}, {incost::loadpay, "裝 卸 費"}, {incost::advpay, "代 墊 款"},
        {incost::othpay1, ""},         {incost::othpay2, ""},         {incost::othpay3, ""},
        {incost::othpay4, ""},         {incost::othpay5, ""},
    };
    return charges;
}

// Works in two passes, since no share can be worked out before the basis of every line is known.
// For 10 pieces at 2 and a rate of 30, gamount is 600; with charges of 60 on the line, unitpay is
// 6 and unitcost 66.
void allocate(Session& session, trade::Document& sheet, int decimals) {
    Row& header = sheet.header;
    const Decimal rate = rateOf(header);
    const CostBasis by = basisOf(header);
    Decimal foreign;
    Decimal home;
    std::vector<Decimal> basis;
    for (Row& line : sheet.lines) {
        const Decimal quantity = line[incosti::tradeqty];
        foreign += (quantity * line[incosti::saleprice]).rounded(decimals);
        // gamount is worked out from the entered price and the rate, not from the rounded price2,
        // so the rounding of a unit price is not multiplied by the quantity.
        line.set(incosti::chgrate, rate)
            .set(incosti::price2, (line[incosti::saleprice] * rate).rounded(incosti::price2.decimals))
            .set(incosti::gamount, (quantity * line[incosti::saleprice] * rate).rounded(decimals))
            .set(incosti::datadate, header[incost::datadate]);
        home += line[incosti::gamount];
        // Has to follow the setting of gamount, which the amount and duty bases read.
        basis.push_back(basisOf(session.store, by, line));
    }
    std::vector<Decimal> shares(sheet.lines.size());
    Decimal charges;
    // Each charge is spread by itself and the shares are added up line by line, so tcost over the
    // lines equals the total of the charges without a rounding difference.
    for (const Charge& charge : sheetCharges()) {
        const Decimal amount = header[charge.column];
        charges += amount;
        const std::vector<Decimal> parts = spreadCharge(amount, basis, decimals, by);
        for (size_t at = 0; at < parts.size(); ++at)
            shares[at] += parts[at];
    }
    for (size_t at = 0; at < sheet.lines.size(); ++at) {
        Row& line = sheet.lines[at];
        const Decimal quantity = line[incosti::tradeqty];
        line.set(incosti::tcost, shares[at]);
        // A line of no quantity keeps its share in tcost, but its unit figures are zero, as there
        // is nothing to divide by.
        line.set(incosti::unitpay,
                 quantity.isZero() ? Decimal() : (shares[at] / quantity).rounded(incosti::unitpay.decimals));
        line.set(incosti::unitcost,
                 quantity.isZero()
                     ? Decimal()
                     : ((line[incosti::gamount] + shares[at]) / quantity).rounded(incosti::unitcost.decimals));
    }
    // A sheet of no basis has been spread by amount, and says so once stored.
    header.set(incost::exrate, rate)
        .set(incost::costtype, int(by))
        .set(incost::amount, foreign)
        .set(incost::totprice2, home)
        .set(incost::totincost, charges)
        .set(incost::totcost2, home + charges);
}

// One sheet line for each goods, in the order first received, with the quantities added up and the
// price averaged by quantity: 10 at 5 and 30 at 7 give 40 at 6.5. It reads the same lines as
// refuseUnreceived, so its quantities pass that check while the receiving stays unchanged.
WorkTable receivedUnder(Store& store, const QString& lading) {
    WorkTable lines(Row(incosti::table).shape());
    std::map<QString, qsizetype> places;
    std::vector<Decimal> paid;
    for (const Row& received : ladingLines(store, lading)) {
        const QString goods = received[ipitem::goodno];
        // The size before the append is the index the new line will have. The same index finds its
        // sum in paid, so both must grow together.
        auto [place, isNew] = places.try_emplace(goods, lines.size());
        // The exchange rate is that of the goods' first receiving line; later lines add only
        // quantity and money.
        if (isNew) {
            lines.append()
                .set(incosti::goodno, goods)
                .set(incosti::chgrate, received[ipitem::exrate])
                .set(incosti::grate, store.value(goods::grate, from(goods::table).where(goods::goodno == goods)));
            paid.emplace_back();
        }
        Row& line = lines[place->second];
        line.set(incosti::tradeqty, line[incosti::tradeqty] + received[ipitem::tradeqty]);
        paid[place->second] += received[ipitem::tradeqty] * received[ipitem::saleprice];
    }
    for (qsizetype at = 0; at < lines.size(); ++at)
        if (const Decimal quantity = lines[at][incosti::tradeqty]; !quantity.isZero())
            lines[at].set(incosti::saleprice, (paid[at] / quantity).rounded(incosti::saleprice.decimals));
    return lines;
}

trade::DocumentKind landedCost() {
    trade::DocumentKind kind{.caption = "成本分攤作業處理",
                             .table = &incost::table,
                             .number = incost::sgateno,
                             .date = incost::datadate,
                             .lines = {.table = &incosti::table, .identity = {incosti::goodno}},
                             .logging = trade::Logging::standard};
    kind.totals = allocate;
    // These checks and the completion below make the same two refusals, so a rule added to one
    // belongs in the other too.
    kind.checks = [](Session& session, const trade::Document& draft, const trade::Document*) {
        refuseUnreceived(session, draft);
        refuseClosedMonth(session, draft.header[incost::sgateno]);
    };
    kind.complete = [](Session& session, trade::Document& draft, const trade::Document*) {
        refuseUnreceived(session, draft);
        refuseClosedMonth(session, draft.header[incost::sgateno]);
    };
    // Deleting a sheet gives its receiving back its own price, which a closed month has costed already.
    kind.eraseChecks = [](Session& session, const trade::Document& stored) {
        // The received quantities are not compared here, so a sheet whose receiving is gone can
        // still be deleted: with no lines found, no month stands against it.
        refuseClosedMonth(session, stored.header[incost::sgateno]);
    };
    return kind;
}

} // namespace qnvex::stockdocs
