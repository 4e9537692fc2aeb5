#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "stockdocs/lending_returns/return_form.h"
#include "stockdocs/lots/lots.h"
#include "stockdocs/refusals.h"
#include "stockdocs/terminal_import/terminal_import.h"
#include "trade/form/fills.h"
#include "trade/form/header_fields.h"
#include "trade/lending/lent_lines.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::stockdocs {
namespace {

using trade::Fill;

bool isReturned(const Row& line) {
    return trade::hasGoods(line) && !line[retitem::returqty].isZero();
}

} // namespace

WorkTable outstandingLines(Store& store, const QString& lending) {
    WorkTable lines(Row(retitem::table).shape());
    store.forEach(from(britem::table).where(trade::outstandingOf(lending)).orderBy({britem::goodno}),
                  [&](const Row& lent) {
                      lines.append()
                          .copyFrom(lent, {retitem::goodno, retitem::tradeqty, retitem::retqty, retitem::saleprice,
                                           retitem::lotno, retitem::desc2})
                          .set(retitem::bpkno, lent[britem::pkno]);
                  });
    return lines;
}

Item LendingReturnForm::commands() {
    const auto returnsAll = [](Row& line) {
        line.set(retitem::returqty, line[retitem::tradeqty]).set(retitem::saleprice, 0).set(retitem::bpkno, 0);
    };
    const auto listPrice = [this](Row& line) {
        line.set(retitem::saleprice, trade::storedGoods(store, line[retitem::goodno])[goods::listprice])
            .set(retitem::returqty, 0);
    };
    const auto matched = [this](Row& line) { matchLentLine(line); };
    return beside({
        trade::batchFillButton(
            *this, "ogoodadd",
            {.complete = returnsAll, .spareLines = true, .whenEmpty = refusals::nothingToFill, .stays = isReturned}),
        trade::categoryFillButton(*this, listPrice),
        terminalImportButton(*this, "chkrebin", matched, isReturned),
        lotBatchButton(*this, "retlotadd", retbor::stno, lineLot(), matched),
        gap(),
        keyHint("F6"),
    });
}

/// 借貨單未還貨資料: the lending slip's outstanding lines in place of the slip's, its customer, warehouse and project
/// in the header, and today as the day of return, which a notice tells where it replaced another.
void LendingReturnForm::bringOutstanding() {
    trade::requireEditing(*this);
    const QString lending = get(retbor::otradeno);
    // Lines as they were brought, with nothing typed since, are brought again without a question.
    const auto returning = [](const Row& line) {
        return std::tuple(line[retitem::goodno], line[retitem::lotno], line[retitem::bpkno], line[retitem::returqty]);
    };
    const bool untouched = lending == broughtFrom_ && std::ranges::equal(items, asBrought_, {}, returning, returning);
    trade::bringIn(*this, outstandingLines(store, lending),
                   {.lines = Fill::Lines::replace,
                    .whenEmpty = "無此借貨單未還貨資料",
                    .replaceQuestion = untouched ? QString() : "此還貨單已有資料,是否刪除重新抓入"});
    broughtFrom_ = lending;
    asBrought_ = {items.begin(), items.end()};
    if (const auto slip = store.first(from(borrow::table).where(borrow::tradeno == lending))) {
        set(retbor::ctmno, (*slip)[borrow::ctmno]);
        set(retbor::stno, (*slip)[borrow::stno]);
        set(retbor::caseno, (*slip)[borrow::caseno]);
    }
    // A return typed a day late must not be stored as today's unseen.
    const Date typed = get(retbor::pretdate), today = session.today();
    set(retbor::pretdate, today);
    lineGrid().select(0);
    if (!typed.isEmpty() && typed != today)
        prompter.inform(QString("還貨日期 %1 已改為今天 %2").arg(session.format(typed), session.format(today)));
}

/// Enter on 借貨單號 brings in the lending slip's outstanding lines, as the button does, when the number is new to
/// the return and no goods are typed yet.
void LendingReturnForm::bringOnEntry() {
    if (trade::bringsOnEntry(*this, get(retbor::otradeno), broughtFrom_))
        bringOutstanding();
}

void LendingReturnForm::matchLentLine(Row& line) {
    line.set(retitem::returqty, line[retitem::tradeqty]);
    const std::vector<Row> others{items.begin(), items.end()};
    const auto lent = trade::lentLineFor(store, get(retbor::otradeno), line, others);
    if (!lent)
        return;
    line.set(retitem::tradeqty, (*lent)[britem::tradeqty])
        .set(retitem::retqty, (*lent)[britem::retqty])
        .set(retitem::bpkno, (*lent)[britem::pkno])
        .set(retitem::lotno, (*lent)[britem::lotno]);
    if (line[retitem::saleprice].isZero())
        line.set(retitem::saleprice, (*lent)[britem::saleprice]);
}

} // namespace qnvex::stockdocs
