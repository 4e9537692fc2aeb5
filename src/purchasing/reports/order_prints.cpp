// The purchase order as the supplier gets it.

#include "core/lookup/lookup.h"
#include "core/settings/printing.h"
#include "framework/forms.h"
#include "purchasing/orders/rules.h"
#include "purchasing/refusals.h"
#include "purchasing/reports/reports.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/sales.h"
#include "schema/tables/sqitem.h"
#include "schema/tables/sup.h"
#include "trade/amounts/totals.h"
#include "trade/print/slip_print.h"

namespace qnvex::purchasing {
namespace {

constexpr auto goodsCode = integerColumn("codekind");
constexpr auto byLineNumber = logicalColumn("bylineno");
constexpr auto withPhotos = logicalColumn("photo");
constexpr auto withoutPrices = logicalColumn("noprice");
enum GoodsCode { ours = 1, makers, suppliers };

void completeOrder(Session& session, const Row& header, Report& report) {
    if (report.rows.empty())
        throw Refusal(refusals::noData, BoxKind::information);
    const Row supplier = session.store.firstOrBlank(rowsWith({{sup::supno, header[po::supno]}}));
    report.variables.insert({
        {"cSupname", supplier[sup::supname]},
        {"cTel", supplier[sup::tel1]},
        {"cFax", supplier[sup::fax1]},
        {"cAttention", supplier[sup::attention]},
        {"cSalesname", getfldname(session.store, sales::salesname, sales::salesno, header[po::salesno])},
        {"cCtmname", getfldname(session.store, ctm::ctmname, ctm::ctmno, header[po::ctmno])},
        // A text, as the masks read it, so that it stays when the prices are withheld.
        {"cPridec", QString::number(session.decimals().price)},
        {"cTaxmark", trade::taxChargeText(header[po::taxmark])},
    });
    // An order prints and exports its 備註 (`rem`) as its remark, in place of the 說明 (`remark`) that every slip's
    // print gives.
    report.variables["cRemark"] = header[po::rem];
    // The order's own `shipdate` is not the one printed: that of its first line is.
    report.variables["dShipdate"] = report.rows[0][pitem::shipdate];
}

/// The second code of each line, and the order of the lines, as chosen.
void arrangeLines(Session& session, const Criteria& criteria, Report& report) {
    const QString supplier = getfldname(session.store, po::supno, po::pono, criteria.key);
    for (Row& line : report.rows) {
        const QString code = line[pitem::goodno];
        QString second;
        if (criteria[goodsCode] == makers)
            second = getfldname(session.store, goods::sgoodno, goods::goodno, code);
        else if (criteria[goodsCode] == suppliers)
            second = session.store.value(
                sqitem::sgoodno, from(sqitem::table).where(sqitem::goodno == code && sqitem::supno == supplier));
        line.set(pitem::goodno2, second);
    }
    if (criteria[byLineNumber])
        report.rows.sort({pitem::line_no});
    else
        report.rows.sort({pitem::goodno});
    // The amount and tax go with the prices; an export program's closing rows would show the total as well.
    if (criteria[withoutPrices]) {
        report.variables["cTaxmark"] = QString();
        report.variables["nTamount"] = 0;
    }
}

trade::SlipPrint orderPrint(Session& session) {
    const QString plain = session.settings[setting::purchaseOrderExtendsNames] ? "rppoe" : "rppo";
    return {.caption = "採購單資料列印",
            .numberCaption = "採購單號",
            .kind = purchaseOrder(),
            .layout = plain,
            .complete = completeOrder,
            .fillsBlocks = true,
            .options = std::vector<Items>{{options(goodsCode, "貨號種類", {"公司貨號", "原廠貨號", "廠商貨號"})},
                                          {check(byLineNumber, "輸入順序排序")},
                                          {check(withPhotos, "列印照片")},
                                          {check(withoutPrices, "不印單價")}},
            .layoutBy = [plain](const Criteria& criteria) { return criteria[withPhotos] ? QString("rppop") : plain; },
            .arrangeLines = arrangeLines,
            .customLayout = "udf_rppoe",
            .missingLayout = refusals::layoutMissing};
}

} // namespace

void registerOrderPrints(FormRegistry& forms) {
    forms.add("ppo", orderPrint);
}

} // namespace qnvex::purchasing
