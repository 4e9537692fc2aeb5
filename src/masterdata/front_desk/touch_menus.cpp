// What the touch screens and the full table map show: the menus, their categories and goods, the lite screen's goods,
// and the tables of the map's areas. Each is a small table edited whole; the screens read them as they open.

#include "core/lookup/withdrawn.h"
#include "framework/forms.h"
#include "masterdata/front_desk/front_desk.h"
#include "masterdata/references.h"
#include "masterdata/shared/small_forms.h"
#include "schema/tables/goods.h"
#include "schema/tables/qkmenu.h"
#include "schema/tables/qkmenui.h"
#include "schema/tables/qkmmg.h"
#include "schema/tables/qkmmk.h"
#include "schema/tables/qktable.h"

namespace qnvex::masterdata {
namespace {

/// A tile that no one has sized yet gets a size that its caption fits.
constexpr int tableWidth = 80, tableHeight = 80;

/// The rows key a category, a menu's goods and a table by `pkno`, which a new row gets as the next one; the screens
/// show the category's key, by which its goods name it.
class NumberedRows : public CodeTableForm {
public:
    NumberedRows(FormContext context, CodeTable declared, ColumnDef key)
        : CodeTableForm(std::move(context), std::move(declared)), key_(std::move(key)) {}

private:
    void write() override {
        numberNewRows(store, rows, key_);
        CodeTableForm::write();
    }

    const ColumnDef key_;
};

/// Goods typed by code take the goods' name and list price where the row has none of its own.
Handler takingGoods(Column<QString> code, ColumnDef name, ColumnDef price) {
    return [=](Entry& at) {
        const auto item = at.form.store.first(from(goods::table).where(goods::goodno == at.row[code]));
        if (!item)
            return true;
        if (at.row.value(name.name).toText().trimmed().isEmpty())
            at.row.setValue(name.name.toString(), (*item)[goods::goodname]);
        if (at.row.value(price.name).toDecimal().isZero())
            at.row.setValue(price.name.toString(), (*item)[goods::listprice]);
        return true;
    };
}

/// The goods of a menu by code. Goods withdrawn from sale today are not taken onto a menu, from which they could not be
/// ordered.
Field menuGoodsCode(const Column<QString>& code) {
    return key(code, "貨品代號", refer::goodsItem).width(14).onLeave([code](Entry& at) {
        if (at.changed)
            refuseWithdrawn(at.session, at.form.store, at.row[code], at.session.today());
    });
}

CodeTable menus() {
    return {"觸控菜單建立",
            qkmenu::table,
            {field(qkmenu::tsmno, "菜單代號"), field(qkmenu::tsmname, "菜單名稱").width(20),
             check(qkmenu::showmk, "簡易點餐顯示")}};
}

CodeTable categories() {
    return {"菜單類別建立",
            qkmmk::table,
            {field(qkmmk::tsmno, "菜單代號").width(10), field(qkmmk::pkno, "類別序號").readOnly(),
             field(qkmmk::line_no, "排列順序"), field(qkmmk::mkdname, "類別名稱").width(20)},
            qkmmk::mkdname};
}

CodeTable menuGoods() {
    return {"菜單餐點建立",
            qkmmg::table,
            {field(qkmmg::tsmno, "菜單代號").width(10), field(qkmmg::kpkno, "類別序號"),
             field(qkmmg::line_no, "排列順序"), menuGoodsCode(qkmmg::goodno),
             field(qkmmg::goodname2, "餐點名稱").width(20), field(qkmmg::listprice, "售價").price(),
             check(qkmmg::stopmark, "停售")},
            qkmmg::goodno,
            takingGoods(qkmmg::goodno, qkmmg::goodname2, qkmmg::listprice)};
}

CodeTable liteGoods() {
    return {"簡易點餐餐點建立",
            qkmenui::table,
            {field(qkmenui::tsmno, "類別代號").width(10), menuGoodsCode(qkmenui::goodno),
             field(qkmenui::goodname, "餐點名稱").width(20), field(qkmenui::saleprice, "售價").price()},
            qkmenui::goodno,
            takingGoods(qkmenui::goodno, qkmenui::goodname, qkmenui::saleprice)};
}

CodeTable tables() {
    return {"餐廳桌位建立",
            qktable::table,
            {field(qktable::areano, "區域代號").width(10), field(qktable::tableno, "桌號").width(10),
             field(qktable::tablename, "桌名").width(16), field(qktable::tbleft, "左").width(6),
             field(qktable::tbtop, "上").width(6), field(qktable::tbwidth, "寬").width(6),
             field(qktable::tbheight, "高").width(6)},
            qktable::tableno,
            [](Entry& at) {
                if (at.row[qktable::areano].trimmed().isEmpty())
                    throw Refusal("請輸入區域代號");
                if (at.row[qktable::tbwidth].isZero())
                    at.row.set(qktable::tbwidth, tableWidth);
                if (at.row[qktable::tbheight].isZero())
                    at.row.set(qktable::tbheight, tableHeight);
                return true;
            }};
}

} // namespace

void registerTouchMenus(FormRegistry& forms) {
    forms.add("qkmenu", menus);
    forms.add<NumberedRows>("qkmmk", categories(), ColumnDef(qkmmk::pkno));
    forms.add<NumberedRows>("qkmmg", menuGoods(), ColumnDef(qkmmg::pkno));
    forms.add<NumberedRows>("qkmenui", liteGoods(), ColumnDef(qkmenui::pkno));
    forms.add<NumberedRows>("qktable", tables(), ColumnDef(qktable::pkno));
}

} // namespace qnvex::masterdata
