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
    store.forEach(
        from(britem::table)
            .where(britem::tradeno == lending && britem::tradeqty > britem::retqty && britem::closemark != "Y")
            .orderBy({britem::goodno}),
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
        terminalImportButton(*this, "chkrebin", matched),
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
    trade::bringIn(*this, outstandingLines(store, lending),
                   {.lines = Fill::Lines::replace,
                    .spareLines = true,
                    .whenEmpty = "無此借貨單未還貨資料",
                    .replaceQuestion = "此還貨單已有資料,是否刪除重新抓入"});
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

void LendingReturnForm::matchLentLine(Row& line) {
    line.set(retitem::returqty, line[retitem::tradeqty]);
    const auto isNamed = [this](const Row& lent) {
        return std::ranges::any_of(items,
                                   [&](const Row& other) { return other[retitem::bpkno] == lent[retitem::bpkno]; });
    };
    const auto fits = [&](const Row& lent) {
        return lent[retitem::goodno] == line[retitem::goodno] && lent[retitem::bpkno] != 0 &&
               (line[retitem::lotno].isEmpty() || lent[retitem::lotno] == line[retitem::lotno]) && !isNamed(lent);
    };
    const WorkTable outstanding = outstandingLines(store, get(retbor::otradeno));
    const auto lent = std::ranges::find_if(outstanding, fits);
    if (lent == outstanding.end())
        return;
    line.copyFrom(*lent, {retitem::tradeqty, retitem::retqty, retitem::bpkno, retitem::lotno});
    if (line[retitem::saleprice].isZero())
        line.set(retitem::saleprice, (*lent)[retitem::saleprice]);
}

} // namespace qnvex::stockdocs
