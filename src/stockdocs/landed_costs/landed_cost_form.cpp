/*
 * Edits a cost sheet: a header with the basis of the spread, the charges, and the goods lines that
 * bear them. The lines are typed, or brought in by bringReceiving from the goods received under
 * the sheet's number. A change to a charge, the basis or a figure of a line runs subtotal, which
 * has allocate work out the sheet and puts the results back on the screen. The read-only boxes and
 * cells are therefore results, not input.
 */
#include "core/settings/import_cost.h"
#include "core/settings/operation.h"
#include "masterdata/references.h"
#include "schema/tables/goods.h"
#include "schema/tables/incost.h"
#include "schema/tables/incosti.h"
#include "schema/tables/supg.h"
#include "schema/views.h"
#include "stockdocs/landed_costs/landed_costs.h"
#include "trade/form/fills.h"
#include "trade/form/header_fields.h"
#include "trade/form/line_cells.h"

namespace qnvex::stockdocs {
namespace {

RecordEditor editorOf() {
    return {"成本分攤作業處理", views::incost_v, incost::sgateno};
}

// The order matters: chargeFields pairs these with the last five charges by position.
const std::array otherNames{incost::othname1, incost::othname2, incost::othname3, incost::othname4, incost::othname5};

} // namespace

LandedCostForm::LandedCostForm(FormContext context)
    : DocumentForm(context, landedCost(), editorOf(), views::incosti_v) {
    arrange(stack({headerFields(), chargeFields(), lineColumns()}));
}

Item LandedCostForm::headerFields() {
    // Only the caption follows the setting; the number is kept in sgateno either way.
    const QString number = settings[setting::ladingNumberFollowsReceiving] ? "進貨單號" : "提單單號";
    return rows({
        {trade::numberField(*this, number, nullptr), trade::dateField(*this, "分攤日期", "請輸入分攤日期")},
        {beside({field(incost::supno, "報 關 行").width(10),
                 lookedUp(supg::supname, "", incost::supno).width(20).tip("報關行名稱")}),
         // A shipment is costed at its rate even where documents carry no currency.
         beside({trade::currencyFields(*this, trade::CurrencyShown::always),
                 field(incost::exrate, "匯率NT$")
                     .width(7)
                     .skipped()
                     .shownIf(!settings[setting::documentsHaveCurrency])
                     .onChange([this] { subtotal(); })})},
        {options(incost::costtype, "分攤方式", {"依金額", "依數量", "依重量", "依稅率"}).onChange([this] {
             subtotal();
         }),
         button("代入進貨", [this] { bringReceiving(); })
             .named("inpadd")
             .hotKey('I')
             .tip("依提單單號代入進貨明細")
             .whileEditing()},
        {field(incost::remark, "備　　註").width(40).skipped()},
    });
}

/// Four charges a row, the firm's own names before the last five.
Item LandedCostForm::chargeFields() {
    const auto& charges = sheetCharges();
    std::vector<std::vector<Item>> lines;
    std::vector<Item> line;
    for (size_t at = 0; at < charges.size(); ++at) {
        const Charge& charge = charges[at];
        Field amount = field(charge.column, charge.caption).amount().width(11).onChange([this] { subtotal(); });
        if (charge.caption.isEmpty()) {
            // An empty caption marks a charge that the user names. With 12 charges, the one at
            // index 7 gets 7 - (12 - 5) = 0, which is othname1, and index 11 gets othname5. Only
            // the last five charges may have an empty caption, as an earlier one would have no
            // name to pair with.
            const auto name = otherNames[at - (charges.size() - otherNames.size())];
            line.push_back(beside({field(name, "其他").width(8), std::move(amount)}));
        } else {
            line.push_back(std::move(amount));
        }
        // A row is closed at four charges or at the last one, so ten charges give rows of 4, 4 and
        // 2. The exchange hands the row over and leaves an empty one for the next charges.
        if (line.size() == 4 || at + 1 == charges.size())
            lines.push_back(std::exchange(line, {}));
    }
    lines.push_back({field(incost::amount, "外幣貨價").amount().readOnly(),
                     field(incost::totprice2, "台幣貨價").amount().readOnly(),
                     field(incost::totincost, "費用合計").amount().readOnly(),
                     field(incost::totcost2, "到岸成本").amount().readOnly().shownIf(session.seesCosts())});
    return rows(std::move(lines));
}

Item LandedCostForm::lineColumns() {
    // Both the goods code and the typed figures need this, since each can change how the charges
    // are spread over the lines.
    const auto recount = [this] { subtotal(); };
    return trade::lineGridOf(
        *this, {.columns = {
                    trade::plainGoodsCell(*this, "貨品代號").onChange(recount),
                    lookedUp(goods::goodname, "貨品名稱", incosti::goodno).wide(),
                    field(incosti::tradeqty, "數　量").quantity().onLeave(recount),
                    field(incosti::saleprice, "外幣單價").price().onLeave(recount),
                    field(incosti::grate, "稅率%").onLeave(recount),
                    field(incosti::gamount, "台幣金額").amount().readOnly(),
                    field(incosti::tcost, "分攤費用").amount().readOnly().shownIf(session.seesCosts()),
                    field(incosti::unitcost, "到岸單位成本").price().readOnly().shownIf(session.seesCosts()),
                }});
}

// The basis is set after the base class has done its part, so that nothing there replaces it. The
// column holds the number of the enumerator, here 1.
void LandedCostForm::onNew() {
    DocumentForm::onNew();
    set(incost::costtype, int(CostBasis::amount));
}

/// Screen figures only: a basis that adds up to nothing is named by the save.
void LandedCostForm::subtotal() {
    trade::Document sheet{.header = header()};
    // Remembers the grid row of each line handed to allocate. With rows 0 and 2 filled and row 1
    // blank it holds 0 and 2, so the second calculated line goes back to row 2.
    std::vector<int> places;
    for (int at = 0; at < items.size(); ++at)
        if (trade::hasGoodsAndQuantity(items[at])) {
            sheet.lines.push_back(items[at]);
            places.push_back(at);
        }
    try {
        allocate(session, sheet, amountDecimals());
    } catch (const Refusal&) {
        // While a sheet is being typed its basis may still be missing, for instance weights of
        // zero beside a charge. Leaving here skips the updates below, so the figures already on
        // screen stay.
        return;
    }
    for (const auto& total : {incost::amount, incost::totprice2, incost::totincost, incost::totcost2})
        set(total, sheet.header[total]);
    // Only calculated columns are copied back; the quantity, foreign price and duty rate that the
    // user types are left alone.
    for (size_t at = 0; at < places.size(); ++at)
        items[places[at]].copyFrom(sheet.lines[at], {incosti::chgrate, incosti::price2, incosti::gamount,
                                                     incosti::tcost, incosti::unitpay, incosti::unitcost});
    lineGrid().refresh();
}

void LandedCostForm::bringReceiving() {
    const QString lading = get(incost::sgateno);
    if (lading.trimmed().isEmpty())
        throw Refusal(settings[setting::ladingNumberFollowsReceiving] ? "請輸入進貨單號" : "請輸入提單單號");
    WorkTable lines = receivedUnder(store, lading);
    // The rate of the first received line fills in only for a rate of zero, so one already entered
    // is kept.
    if (!lines.empty() && get(incost::exrate).isZero())
        set(incost::exrate, lines[0][incosti::chgrate]);
    trade::bringIn(*this, lines,
                   {.lines = trade::Fill::Lines::replace,
                    .whenEmpty = QString("提單單號 %1 無進貨資料").arg(lading.trimmed()),
                    .replaceQuestion = "是否以進貨明細取代目前明細"});
    // Runs once the lines are in place, because the shares depend on all of them together.
    subtotal();
}

void registerLandedCostForms(FormRegistry& forms) {
    forms.add<LandedCostForm>("incost");
}

} // namespace qnvex::stockdocs
