// The goods withdrawn from sale for a period, which the till, the sales slip and the touch screens refuse.

#include "core/session/refusal.h"
#include "framework/forms.h"
#include "masterdata/front_desk/front_desk.h"
#include "masterdata/references.h"
#include "masterdata/shared/small_forms.h"
#include "schema/tables/endsales.h"
#include "schema/tables/goods.h"
#include "schema/views.h"

namespace qnvex::masterdata {
namespace {

/// One period a goods item, so that the stop that the readers take, the goods' first, is the one on the screen.
class WithdrawnGoodsForm : public CodeTableForm {
public:
    explicit WithdrawnGoodsForm(FormContext context)
        : CodeTableForm(
              std::move(context),
              {"停售商品建立系統",
               views::endsales_v,
               {key(endsales::goodno, "貨品代號", refer::goodsItem).width(16),
                lookedUp(goods::goodname, "貨品名稱", endsales::goodno).width(24), field(endsales::besdate, "停售起日"),
                field(endsales::eesdate, "停售迄日"), check(endsales::gmark, "恢復銷售"), field(endsales::rem, "備註"),
                field(endsales::datadate, "建檔日期").readOnly()},
               std::nullopt,
               [](Entry& at) {
                   const Date first = at.row[endsales::besdate], last = at.row[endsales::eesdate];
                   if (!first.isEmpty() && !last.isEmpty() && first > last)
                       throw Refusal("停售起日不可大於停售迄日: " + at.row[endsales::goodno], BoxKind::information);
               }}) {}

private:
    /// A new row takes the place after the last stored one, read under the save's lock, and today's date.
    void write() override {
        numberNewRows(store, rows, endsales::line_no);
        for (Row& row : rows)
            if (row[endsales::datadate].isEmpty())
                row.set(endsales::datadate, session.today());
        CodeTableForm::write();
        copyToShopFront(session, {{endsales::table, Condition()}});
    }
};

} // namespace

void registerWithdrawnGoods(FormRegistry& forms) {
    forms.add<WithdrawnGoodsForm>("endsales");
}

} // namespace qnvex::masterdata
