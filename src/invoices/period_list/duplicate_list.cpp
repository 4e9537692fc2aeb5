// The duplicate invoices of a period, each with the lines of its slip, and its sales and tax worked apart as the period
// list works them.

#include "core/output/gathering.h"
#include "core/session/refusals.h"
#include "framework/forms.h"
#include "invoices/period_list/period_list.h"
#include "masterdata/references.h"
#include "schema/tables/ctm.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"

namespace qnvex::invoices {
namespace {

constexpr auto leavesOutVoided = logicalColumn("novoid");
constexpr auto customerTaxId = textColumn("ctmidno", ctm::idno.width);
/// 1 on the first row of each invoice, which the counts of invoices add up.
constexpr auto firstOfInvoice = integerColumn("nfirst");

Report duplicateInvoices(Session& session, const Criteria& criteria) {
    Condition wanted = criteria.between(outp::tradedate) && criteria.range(outp::ctmno) &&
                       criteria.range(outp::recpno) && outp::recpno != "" && outp::taxmark == 2 &&
                       session.user.groups.admitting(outp::dtgno);
    if (criteria[leavesOutVoided])
        wanted &= outp::outmark != 1;
    const auto slipsOf = [&](const TableDef& table) {
        return from(table, "outp")
            .leftJoin(ctm::table, ctm::ctmno == outp::ctmno)
            .select({outp::tradeno,
                     outp::recpno,
                     outp::tradedate,
                     outp::ctmno,
                     ctm::ctmname,
                     outp::idno,
                     {customerTaxId, ctm::idno},
                     outp::taxmark,
                     outp::tax,
                     outp::tamount,
                     outp::taxamount,
                     outp::taxamount0,
                     outp::outmark})
            .where(wanted && openingsLeftOut(outp::hmark));
    };
    const WorkTable slips =
        gatherRows(session.store, criteria.history(), slipsOf(outp::table), slipsOf(houtp::table), {outp::recpno})
            .widened({untaxed});
    const bool backsOutTax = backsOutTaxOf(session, criteria);
    const int decimals = session.decimals().amount;

    // Each slip's lines, live or carried forward, in their order.
    QStringList numbers;
    for (const Row& slip : slips)
        numbers << slip[outp::tradeno];
    std::map<QString, std::vector<Row>> linesOf;
    const auto readLines = [&](const TableDef& table) {
        if (numbers.isEmpty())
            return;
        session.store.forEach(from(table, "opitem")
                                  .select({opitem::tradeno, opitem::goodno, opitem::tradeqty, opitem::unit,
                                           opitem::saleprice, opitem::gamount})
                                  .where(oneOf(opitem::tradeno, numbers))
                                  .orderBy({opitem::tradeno, opitem::line_no}),
                              [&](const Row& line) { linesOf[line[opitem::tradeno]].push_back(line); });
    };
    readLines(opitem::table);
    if (criteria.history())
        readLines(hopitem::table);

    WorkTable rows({outp::recpno, outp::tradedate, outp::tradeno, outp::ctmno, ctm::ctmname, outp::idno, outp::tamount,
                    outp::tax, untaxed, outp::outmark, firstOfInvoice, opitem::goodno, opitem::tradeqty, opitem::unit,
                    opitem::saleprice, opitem::gamount});
    for (Row slip : slips) {
        separateTax(slip, backsOutTax, decimals);
        if (slip[outp::idno].isEmpty())
            slip.set(outp::idno, slip.value(customerTaxId.name).toText().left(outp::idno.width));
        const auto lines = linesOf.find(slip[outp::tradeno]);
        if (lines == linesOf.end()) {
            rows.append(slip).set(firstOfInvoice, 1);
            continue;
        }
        for (const Row& line : lines->second)
            rows.append(slip)
                .set(firstOfInvoice, &line == &lines->second.front() ? 1 : 0)
                .set(opitem::goodno, line[opitem::goodno])
                .set(opitem::tradeqty, line[opitem::tradeqty])
                .set(opitem::unit, line[opitem::unit])
                .set(opitem::saleprice, line[opitem::saleprice])
                .set(opitem::gamount, line[opitem::gamount]);
    }
    return {.rows = std::move(rows),
            .variables = {{"dBdate", criteria[outp::tradedate]},
                          {"dEdate", criteria.end(outp::tradedate)},
                          {"cBctmno", criteria[outp::ctmno]},
                          {"cEctmno", criteria.end(outp::ctmno)},
                          {"cBrecpno", criteria[outp::recpno]},
                          {"cErecpno", criteria.end(outp::recpno)},
                          {"lHistory", criteria.history()},
                          {"lNovoid", bool(criteria[leavesOutVoided])},
                          {"lTaxback", backsOutTax}}};
}

ReportKind duplicateList() {
    return {
        .caption = "二聯發票明細報表",
        .criteria = rows({
            {range(outp::tradedate, "查詢期間 從")},
            {range(
                key(outp::ctmno, "客戶代號 從", refer::customer).tip("按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢客戶資料"))},
            {range(outp::recpno, "發票號碼 從")},
            {beside({historyBox("參考歷史銷貨"), check(leavesOutVoided, "排除發票作廢"), taxBackingBox()})},
            {dataGroupBox()},
        }),
        .layout = "rprecplista",
        .run = duplicateInvoices,
        .whenEmpty = {BoxKind::information, refusals::noSuchData},
    };
}

} // namespace

void registerDuplicateList(FormRegistry& forms) {
    forms.add("precplista", duplicateList);
}

} // namespace qnvex::invoices
