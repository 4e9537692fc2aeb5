#include "core/calendar/accounts_month.h"
#include "core/output/gathering.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "salesdocs/refusals.h"
#include "salesdocs/returns/return_form.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/form/barcode_entry.h"
#include "trade/form/fills.h"
#include "trade/form/header_fields.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::salesdocs {
namespace {

using trade::storedGoods;

constexpr char replaceQuestion[] = "此退貨單已有資料,是否刪除重新抓入";

} // namespace

Item ReturnForm::commands() {
    const auto& options = profile_.atListPrice() ? trade::pricing::listPriceReturnBatch : trade::pricing::salesReturn;
    const auto priced = [this, &options](Row& line) {
        // The goods' own cost is in home currency.
        line.set(obitem::cost, costOf(storedGoods(store, line[obitem::goodno])));
        takeGoodsDefaults(line, options);
        fillListPrice(line);
    };
    const auto batchPriced = [this, &options](Row& line) {
        line.set(obitem::cost, costOf(storedGoods(store, line[obitem::goodno])));
        if (profile_.atListPrice()) {
            line.set(obitem::saleprice, 0);
            takeGoodsDefaults(line, options);
        } else {
            trade::takeUnits(line, storedGoods(store, line[obitem::goodno]));
        }
    };
    const Field slipNumber = key(outback::otradeno, "出貨單號", {outp::tradeno, "seekoutp"}).skipped();
    Items all{
        profile_.isFull() ? beside({slipNumber, keyHint("F8")}) : Item(slipNumber),
        button(profile_.isFull() ? "代銷貨" : "帶銷貨單", [this] { copySlip(); })
            .named("copyslip")
            .hotKey('Q')
            .tip(profile_.isFull()       ? "按右鍵由銷單抓取資料"
                 : profile_.inPackages() ? "按右鍵由銷貨抓取資料"
                                         : "按右鍵由客戶訂單抓取資料")
            .whileEditing(),
        // The plainer layouts add the chosen goods after every line there is, with no spare ones.
        trade::batchFillButton(*this, "ogoodadd",
                               {.complete = profile_.isFull() ? std::function<void(Row&)>(priced) : batchPriced,
                                .spareLines = profile_.isFull(),
                                .whenEmpty = QString(refusals::nothingToFill)}),
    };
    if (profile_.isFull()) {
        const auto scan = [this](const QString& barcode) {
            return trade::addScannedBarcode(store, items, barcode, [&](Row& added, const Row& record) {
                added.set(obitem::saleprice, record[goods::listprice]).set(obitem::cost, costOf(record));
            });
        };
        all.insert(all.end(), {trade::categoryFillButton(*this, priced),
                               trade::sizeColourFillButton(*this, priced, trade::Repriced::everyLine),
                               trade::importButton(*this, "盤點機", "chkoutbin", priced).hotKey('M').shownIf([this] {
                                   return !switches["pclosechkwz"].toBool();
                               }),
                               trade::BarcodeEntry{.startCaption = "刷條碼",
                                                   .quantityCaption = "退貨數量",
                                                   .partner = outback::ctmno,
                                                   .withoutPartner = refusals::customerCodeFirst,
                                                   .scan = scan}});
    }
    // The serial numbers of the line's units, which the return brings back from the slip that it names.
    const auto serialNumbers = [this] {
        trade::requireBrowsing(*this);
        ask("pdsn", {.options = {{"kind", "銷退"},
                                 {"slip", recordKey()},
                                 {"partner", get(outback::ctmno)},
                                 {"date", get(outback::tradedate)},
                                 {"line", lineGrid().line().id()}}});
    };
    all.push_back(button("序號", serialNumbers).hotKey('3').needsForm("pdsn"));
    all.push_back(gap());
    all.push_back(trade::removeTaxButton(*this, "...").tip("將單價含稅轉未稅").shownIf(settings[setting::taxIsTyped]));
    return beside(all);
}

/// The slip's lines, deductions among them, in place of the return's, and what its header says of the sale.
/// The return keeps its own number, date and tax type.
void ReturnForm::copySlip() {
    trade::requireEditing(*this);
    const QString number = get(outback::otradeno);
    WorkTable lines = returnLinesOf(session, number, profile_.isFull());
    const auto slip = firstLiveOrCarried(store, outp::table, outp::tradeno == number);
    if (!slip)
        throw Refusal(refusals::notOnFile);
    trade::confirmReplacing(*this, replaceQuestion);
    header().copyFrom(*slip, {outp::curtype, outp::exrate, outp::ctmno, outp::salcno, outp::addresss, outp::remark,
                              outp::salesno, outp::stno, outp::recpno, outp::sendtype, outp::amount, outp::tax,
                              outp::tamount});
    if (profile_.isFull())
        header().copyFrom(*slip, {outp::caseno, outp::deptno});
    const Row customer = store.firstOrBlank(from(ctm::table).where(ctm::ctmno == (*slip)[outp::ctmno]));
    // The plainer layouts bill a copied return in the month of its own date.
    if (!profile_.isFull())
        set(outback::monthsec, accountsMonth(session, get(outback::tradedate)));
    else if (!settings[setting::returnMonthByClosingDay])
        set(outback::monthsec, getdebtm(session, 0, get(outback::tradedate)));
    else if (get(outback::monthsec).left(4).trimmed().isEmpty())
        set(outback::monthsec, getdebtm(session, customer[ctm::debtday], get(outback::tradedate)));
    // Fresh ids: the save gives each line the next of this return's own. What is returned is of the slip's lines, so
    // no empty ones are left under them to type into.
    trade::bringIn(*this, lines,
                   {.lines = trade::Fill::Lines::replace,
                    .whenEmpty = QString(refusals::nothingToFill),
                    .leftOut = {obitem::pkno}});
}

} // namespace qnvex::salesdocs
