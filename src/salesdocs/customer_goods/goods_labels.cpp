// 客戶貨品標籤列印處理: labels of the goods on a customer's list, under the customer's own code, name and
// specification where the list gives them, at the agreed price.

#include "framework/forms.h"
#include "masterdata/references.h"
#include "masterdata/shared/labels.h"
#include "salesdocs/customer_goods/customer_goods.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"

namespace qnvex::salesdocs {
namespace {

constexpr auto copies = numberColumn("nw");
constexpr auto labelName = textColumn("goodname", 98);
constexpr auto labelSpec = textColumn("spec", 98);

Report customerLabels(Session& session, const Criteria& criteria) {
    // A blank customer takes every customer's list.
    const QString customer = criteria[cgitem::ctmno].trimmed();
    WorkTable labels({goods::goodno, cgitem::ctmgno, labelName, labelSpec, copies, goods::unit, goods::listprice});
    session.store.forEach(from(cgitem::table)
                              .join(goods::table, goods::goodno == cgitem::goodno)
                              .select({cgitem::goodno, cgitem::ctmgno, cgitem::ctmgname, cgitem::ctmgspec,
                                       cgitem::saleprice, goods::goodname, goods::spec, goods::unit, goods::listprice})
                              .where((customer.isEmpty() ? Condition() : cgitem::ctmno == customer) &&
                                     criteria.range(goods::goodno, Term(cgitem::goodno)))
                              .orderBy({cgitem::ctmno, cgitem::goodno}),
                          [&](const Row& line) {
                              const auto either = [&](const ColumnDef& own, const ColumnDef& general) {
                                  const QString text = line.value(own.name).toText();
                                  return text.trimmed().isEmpty() ? line.value(general.name).toText() : text;
                              };
                              labels.append()
                                  .set(goods::goodno, line[cgitem::goodno])
                                  .set(cgitem::ctmgno, line[cgitem::ctmgno])
                                  .set(labelName, either(cgitem::ctmgname, goods::goodname))
                                  .set(labelSpec, either(cgitem::ctmgspec, goods::spec))
                                  .set(copies, 1)
                                  .set(goods::unit, line[goods::unit])
                                  .set(goods::listprice, line[cgitem::saleprice].isZero() ? line[goods::listprice]
                                                                                          : line[cgitem::saleprice]);
                          });
    return {.rows = std::move(labels), .variables = {{"nFormat", 1}}};
}

masterdata::LabelKind customerGoodsLabels() {
    return {
        .caption = "客戶貨品標籤列印處理",
        .criteria = rows({
            {beside({key(cgitem::ctmno, "客戶代號", refer::customer).tip("空白表示全部客戶"),
                     lookedUp(ctm::ctmname, "客戶名稱", cgitem::ctmno).width(30)})},
            {range(goods::goodno, "貨品代號 從", refer::goodsItem)},
        }),
        .papers = {{"連續標籤紙", masterdata::continuousLabelSize, "lplabelgc"},
                   {"A4 標籤紙", masterdata::sheetLabelSize, "lplabelgc2"}},
        .select = customerLabels,
        .editor = "plabbrog",
        .whenEmpty = "無此資料",
    };
}

} // namespace

void registerCustomerGoodsLabels(FormRegistry& forms) {
    forms.add("plabelgctm", customerGoodsLabels);
}

} // namespace qnvex::salesdocs
