// The purchasing goods picker: one goods item found by a single criterion, the supplier's own codes among them.

#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/goods/search.h"
#include "masterdata/references.h"
#include "platform/values/big5.h"
#include "purchasing/orders/order_form.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/goods.h"
#include "schema/tables/sqitem.h"
#include "trade/document/columns.h"

namespace qnvex::purchasing {
namespace {

using masterdata::customerGoodsCode;
using masterdata::supplierGoodsCode;

/// Codes are told apart over their first 20 characters.
constexpr int comparedWidth = 20;

Condition sameCode(const Term& column, const QString& typed) {
    const QString text = big5::left(typed.trimmed(), comparedWidth);
    return big5::width(text) < comparedWidth ? column == text : startsWith(column, text);
}

/// Goods rows with the two columns that the list of several shows besides.
Query goodsWhere(const Condition& which) {
    return from(goods::table).where(which).alsoSelect({{customerGoodsCode, Term("")}, {supplierGoodsCode, Term("")}});
}

WorkTable firstOf(Session& session, const Condition& which) {
    WorkTable found = session.store.fetch(goodsWhere(which));
    while (found.size() > 1)
        found.remove(found.size() - 1);
    return found;
}

/// The lowest goods code of those that the rows of another table name.
WorkTable lowestOf(Session& session, const Query& codes) {
    const QString code = session.store.value(goods::goodno, codes);
    return code.isEmpty() ? WorkTable() : firstOf(session, goods::goodno == code);
}

/// The criteria in their order; the first that is filled decides. The caller's key is its supplier.
WorkTable findGoods(Session& session, const Criteria& criteria) {
    const QString maker = criteria[goods::sgoodno].trimmed();
    const QString barcode = criteria[goods::gbarcode].trimmed();
    const QString customer = criteria[cgitem::ctmno].trimmed();
    const QString customersCode = criteria[customerGoodsCode].trimmed();
    const QString suppliersCode = criteria[supplierGoodsCode].trimmed();
    const QString category = criteria[goods::kindno].trimmed();
    const QString name = criteria[goods::goodname].trimmed();
    if (!maker.isEmpty())
        return firstOf(session, goods::sgoodno == maker);
    if (!barcode.isEmpty())
        return firstOf(session, goods::gbarcode == barcode);
    if (!customer.isEmpty() && !customersCode.isEmpty())
        return lowestOf(session, from(cgitem::table)
                                     .select({{goods::goodno, Term(cgitem::goodno)}})
                                     .where(cgitem::ctmno == customer && sameCode(cgitem::ctmgno, customersCode))
                                     .orderBy({cgitem::goodno}));
    if (!suppliersCode.isEmpty())
        return lowestOf(session,
                        from(sqitem::table)
                            .select({{goods::goodno, Term(sqitem::goodno)}})
                            .where(sqitem::supno == criteria.key.trimmed() && sameCode(sqitem::sgoodno, suppliersCode))
                            .orderBy({sqitem::goodno}));
    if (!category.isEmpty())
        return session.store.fetch(goodsWhere(goods::kindno == category).orderBy({goods::goodno}));
    if (!name.isEmpty())
        return session.store.fetch(goodsWhere(contains(goods::goodname, name)).orderBy({goods::goodname}));
    return {};
}

QueryDialog purchaseGoodsQuery() {
    // A customer's code of the goods is sought with the customer, and the two boxes stay open together.
    std::vector<Field> boxes = oneAtATime(std::vector<std::vector<Field>>{
        {field(goods::sgoodno, "原廠代號")},
        {field(goods::gbarcode, "條碼編號")},
        {field(goods::goodname, "貨品名稱")},
        {key(cgitem::ctmno, "客戶代號", refer::customer), field(customerGoodsCode, "客戶貨號").width(25)},
        {field(supplierGoodsCode, "廠商貨號").width(25)},
        {masterdata::categoryBox("貨品類別")},
    });
    return {.caption = "貨品資料查詢選擇",
            .criteria = flow(1, {boxes.begin(), boxes.end()}),
            .find = findGoods,
            .key = goods::goodno,
            .list = "lookgetg"};
}

} // namespace

void registerPurchaseGoodsQuery(FormRegistry& forms) {
    forms.add("getgoods1", purchaseGoodsQuery);
}

void pickSuppliersGoods(trade::DocumentForm& form, Row& line) {
    if (!form.isEditing())
        return;
    const QString supplier = form.kind.partner ? form.header()[form.kind.partner->column] : QString();
    if (const auto chosen = form.ask("getgoods1", {.key = supplier}); chosen && !chosen->key.isEmpty())
        line.set(trade::common::goodno, chosen->key);
}

} // namespace qnvex::purchasing
