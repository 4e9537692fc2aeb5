// A goods item made while a document line is being entered. It is given the typed code, and hands back the stored row.

#include "core/settings/prices.h"
#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/goods/goods.h"
#include "masterdata/goods/records.h"
#include "masterdata/references.h"
#include "masterdata/shared/master_codes.h"
#include "schema/tables/goods.h"

namespace qnvex::masterdata {
namespace {

// The new item lives in item_ alone while it is being edited. The store is touched when the dialog
// is accepted, and the caller gets the row as it was stored.
class QuickAddForm : public Dialog {
public:
    explicit QuickAddForm(FormContext context) : Dialog(std::move(context), "貨品資料線上新增") {
        item_.set(goods::goodno, arguments.key).set(goods::datadate, session.today());
        // The button copies from another goods item only the fields that copiedByQuickAdd() names.
        extraButtons = {copyGoodsButton(copiedByQuickAdd())};
        Items body{beside({particulars(), stack({goodsPicture()})})};
        if (settings[setting::dealerPrices])
            body.push_back(dealerLevels(session, 1));
        body.push_back(field(goods::desc2, "產品描述"));
        arrange(stack(body));
    }

private:
    // The code is shown but can't be edited, since accept() settles it. The two cost boxes are
    // made by costField rather than as plain fields.
    static Item particulars() {
        using namespace goods;
        return rows({
            {field(goodno, "貨品代號").readOnly(), field(datadate, "建檔日期").skipped()},
            {field(goodname, "貨品名稱").wide()},
            {field(spec, "貨品規格").wide()},
            {field(size1, "型別").width(20).phrases(), categoryBox("類別").width(16), field(unit, "計量單位")},
            {field(punit1, "大  單  位"), field(pquan1, "換  算  值"), field(gw, "單位重量")},
            {field(punit2, "中  單  位"), field(pquan2, "換  算  值"), field(safeqty, "安全庫存").quantity()},
            {field(stocks, "存放位置"), costField(cost, "平均成本"), costField(scost, "標準成本")},
            {field(listprice, "標準售價").price(), field(limitprice, "最低成交價").price(),
             field(discrate, "折        數")},
            {barcodeBox().width(20), field(sgoodno, "原廠貨號")},
            {key(supno, "主供應商", refer::supplier), supplierName()},
        });
    }

    Row* record() override { return &item_; }

    void accept() override {
        // A copy, so the code and id set below don't alter the row being edited.
        Row added = item_;
        try {
            Transaction transaction(store);
            // The code issued may differ from the one typed, so everything after this reads it
            // from added. Issuing, checking and inserting share one transaction, and a code
            // already taken ends it before the commit.
            added.set(goods::goodno, MasterCodes(session, Numbered::goods).issue(added[goods::goodno]));
            if (storedGoods(store, added[goods::goodno]).id() != 0)
                throw keyExists();
            // Puts the new id into the row, so that the choice handed back is that of a stored
            // item.
            added.setId(store.insert(goods::table, added));
            transaction.commit();
        } catch (const StoreError& failure) {
            // The transaction has ended with the try block, so it isn't held open while the
            // message waits for an answer. The dialog then closes without a choice.
            prompter.inform("存檔不成功,請重試!\n" + failure.message());
            return cancel();
        }
        finish(choiceOf(added, goods::goodno));
    }

    Row item_{goods::table};
};

} // namespace

// The second call ties this dialog to "goods" as the form that adds to it.
void registerGoodsQuickAdd(FormRegistry& forms) {
    forms.add<QuickAddForm>("newgoods");
    forms.addsFor("newgoods", "goods");
}

} // namespace qnvex::masterdata
