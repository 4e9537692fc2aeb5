// 客戶貨品標籤: a label for each goods item of the customers' goods lists, with the customer's own name, specification
// and code for it and the agreed price, in the goods labels' manner: chosen, counted in the editor, then printed.

#include "framework/forms.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/labels.h"
#include "salesdocs/customer_goods/customer_goods.h"
#include "salesdocs/refusals.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/goods.h"

namespace qnvex::salesdocs {
namespace {

/// The number of copies, as the goods labels keep it.
constexpr auto copies = numberColumn("nw");
constexpr auto labelName = textColumn("goodname", 98);
constexpr auto labelSpec = textColumn("spec", 98);
constexpr auto labelFormat = integerColumn("format");

/// One label for each goods item of the lists, with the customer's name and specification where the list gives them
/// and the goods' own otherwise; a line of a category alone names no goods and gets none.
Report customerGoodsLabels(Session& session, const Criteria& criteria) {
    const Condition wanted = criteria.range(cgitem::ctmno) && criteria.range(cgitem::goodno) && cgitem::goodno != "";
    const Query lines = from(cgitem::table)
                            .join(goods::table, goods::goodno == cgitem::goodno)
                            .select({cgitem::ctmno, cgitem::goodno, cgitem::ctmgno, cgitem::ctmgname, cgitem::ctmgspec,
                                     cgitem::saleprice, goods::goodname, goods::spec, goods::unit})
                            .where(wanted)
                            .orderBy({cgitem::ctmno, cgitem::goodno});
    WorkTable labels(
        {copies, cgitem::ctmno, goods::goodno, cgitem::ctmgno, labelName, labelSpec, goods::unit, cgitem::saleprice});
    for (const Row& line : session.store.fetch(lines)) {
        const auto either = [](const QString& own, const QString& goods) { return own.isEmpty() ? goods : own; };
        labels.append()
            .set(copies, 1)
            .set(cgitem::ctmno, line[cgitem::ctmno])
            .set(goods::goodno, line[cgitem::goodno])
            .set(cgitem::ctmgno, line[cgitem::ctmgno])
            .set(labelName, either(line[cgitem::ctmgname], line[goods::goodname]))
            .set(labelSpec, either(line[cgitem::ctmgspec], line[goods::spec]))
            .set(goods::unit, line[goods::unit])
            .set(cgitem::saleprice, line[cgitem::saleprice]);
    }
    return {.rows = std::move(labels), .variables = {{"nFormat", criteria[labelFormat]}}};
}

masterdata::LabelKind customerGoodsLabelKind() {
    return {
        .caption = "客戶貨品標籤列印",
        .criteria = rows({{masterdata::customerRange(cgitem::ctmno)},
                          {range(cgitem::goodno, "貨品代號 從", refer::goodsItem)},
                          {options(labelFormat, "列印格式", {"印名稱", "僅規格"})}}),
        .papers = {{"連續標籤紙", masterdata::continuousLabelSize, "lplabelgctm"},
                   {"A4 標籤紙", masterdata::sheetLabelSize, "lplabelogctm"}},
        .select = customerGoodsLabels,
        .editor = "plabbrocg",
        .whenEmpty = refusals::noSuchData,
    };
}

masterdata::CopiesEditor customerGoodsCopies() {
    return {.caption = "客戶貨品標籤列印",
            .columns = {field(copies, "列印數量").amount(), field(cgitem::ctmno, "客戶代號"),
                        field(goods::goodno, "貨品代號"), field(cgitem::ctmgno, "客戶貨號").width(16),
                        field(labelName, "貨品名稱").width(24), field(labelSpec, "貨品規格").width(20),
                        field(goods::unit, "單位"), field(cgitem::saleprice, "單價").price()},
            .code = goods::goodno,
            .copies = copies,
            .copiesLines = false};
}

} // namespace

void registerCustomerGoodsLabels(FormRegistry& forms) {
    forms.add("plabelgctm", customerGoodsLabelKind);
    forms.add("plabbrocg", customerGoodsCopies);
}

} // namespace qnvex::salesdocs
