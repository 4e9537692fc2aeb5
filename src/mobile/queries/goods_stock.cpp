#include "mobile/queries/goods_stock.h"

#include "core/settings/system.h"
#include "mobile/forms.h"
#include "mobile/pickers/pickers.h"
#include "mobile/queries/query_screen.h"
#include "mobile/queries/stock_rows.h"
#include "schema/tables/goods.h"

namespace qnvex::mobile {
namespace {

const std::vector<ColumnDef> read{goods::goodno,  goods::goodname, goods::spec,     goods::unit,    goods::quantity,
                                  goods::safeqty, goods::scqty,    goods::mpqty,    goods::uniqty,  goods::kindno,
                                  goods::supno,   goods::stocks,   goods::stopmark, goods::mgoodno, goods::mgrate,
                                  goods::pquan1,  goods::punit1,   goods::pquan2,   goods::punit2};

/// What a material's total takes from the material's own record, or blanks where it has none.
const std::vector<ColumnDef> ofMaterial{goods::pquan1,   goods::punit1,  goods::pquan2, goods::punit2, goods::unit,
                                        goods::goodname, goods::safeqty, goods::scqty,  goods::supno};

WorkTable asMaterials(Session& session, const WorkTable& rows, bool inBaseUnit) {
    const int decimals = session.settings[setting::quantityDecimals];
    const Query materials = from(goods::table).select({read.begin(), read.end()});
    std::map<QString, Row> known;
    WorkTable totals(rows.shape());
    std::map<QString, int> lineOf;
    for (Row row : rows) {
        if (!row[goods::mgoodno].isEmpty())
            row.set(goods::goodno, row[goods::mgoodno]);
        const QString code = row[goods::goodno];
        auto [material, isNew] = known.try_emplace(code);
        if (isNew)
            material->second = session.store.firstOrBlank(materials.where(goods::goodno == code));
        row.copyFrom(material->second, ofMaterial);
        if (inBaseUnit) {
            const Decimal rate = row[goods::mgrate].isZero() ? Decimal(1) : row[goods::mgrate];
            row.set(goods::quantity, (row[goods::quantity] * rate).rounded(decimals));
        }
        if (const auto line = lineOf.find(code); line != lineOf.end())
            totals[line->second].add(goods::quantity, row[goods::quantity]);
        else {
            lineOf.emplace(code, totals.size());
            totals.append(row);
        }
    }
    totals.sort({goods::goodno});
    return totals;
}

} // namespace

WorkTable goodsStock(Session& session, const StockConditions& wanted) {
    Query query = from(goods::table).select({read.begin(), read.end()}).orderBy({goods::goodno});
    const QString code = wanted.code.trimmed();
    if (!code.isEmpty())
        query = query.where(goods::goodno == code);
    WorkTable rows = session.store.fetch(query);
    if (code.isEmpty()) {
        rows.removeIf([&](const Row& row) {
            return !passes(row[goods::goodno], wanted.goods) || !passes(row[goods::kindno], wanted.kinds) ||
                   !passes(row[goods::supno], wanted.suppliers) || !passes(row[goods::stocks], wanted.places) ||
                   (wanted.omitZero && row[goods::quantity].isZero()) ||
                   (wanted.omitStopped && row[goods::stopmark] == 1);
        });
        if (wanted.byMaterial)
            rows = asMaterials(session, rows, wanted.unit != "1" && wanted.unit != "2");
    }
    return shownInUnit(rows, wanted.unit);
}

namespace {

constexpr auto byMaterial = logicalColumn("chkbox3");

QueryScreen goodsStockScreen() {
    return {
        .caption = "貨品庫存查詢",
        .title = "貨品庫存查詢",
        .key = key(goods::goodno, "貨品", {goods::goodno, "mseekgood"}).width(12),
        .conditionWindow = "mmoresfmt",
        .conditions = {field(kindList, "類別"), field(supplierList, "廠商"), field(placeList, "位置"),
                       field(unitChoice, "單位"), check(omitZero, "不列印零庫存"), check(omitStopped, "不列印停產"),
                       check(byMaterial, "原料貨號合計")},
        .listsGoods = true,
        .columns = {field(goods::goodno, "貨品代號").width(10), field(namespec, "名稱/規格").width(16),
                    field(goods::unit, "單位"), field(goods::quantity, "目前庫存").quantity(),
                    field(goods::safeqty, "安全庫存").quantity(), field(goods::scqty, "訂單庫存").quantity(),
                    field(goods::mpqty, "多採庫存").quantity(), field(goods::uniqty, "在途庫存").quantity()},
        .query =
            [](Session& session, const Criteria& criteria) {
                return goodsStock(session, {.code = criteria[goods::goodno],
                                            .goods = criteria[goodsList],
                                            .kinds = criteria[kindList],
                                            .suppliers = criteria[supplierList],
                                            .places = criteria[placeList],
                                            .unit = criteria[unitChoice],
                                            .omitZero = criteria[omitZero],
                                            .omitStopped = criteria[omitStopped],
                                            .byMaterial = criteria[byMaterial]});
            },
        .clears = true,
    };
}

ConditionWindow goodsStockConditions() {
    const auto unit = [](const char* caption, const char* code) {
        Command choose = button(caption, [code](Entry& at) { at.form.set(unitChoice, QString(code)); });
        choose.look = Command::Look::small;
        return choose;
    };
    return {stack({
        codeList(kindList, "貨品類別", "mgkindform"),
        codeList(supplierList, "廠商代號", "msupform"),
        codeList(placeList, "存放位置", "mstocksform"),
        beside({field(unitChoice, "顯示單位").readOnly(), unit("大", "1"), unit("中", "2"), unit("小", "3")}),
        check(omitZero, "不列印零庫存"),
        check(omitStopped, "不列印停產"),
        check(byMaterial, "原料貨號合計"),
    })};
}

} // namespace

void registerGoodsStock(FormRegistry& forms) {
    forms.add("mpgqty", goodsStockScreen);
    forms.add("mpgqty2", goodsStockScreen);
    forms.add("mmoresfmt", goodsStockConditions);
}

} // namespace qnvex::mobile
