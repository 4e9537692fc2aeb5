// 廠商預估採購: what the firm expects to buy of a supplier in a year. Each line names a month, a goods item, a
// quantity and a unit price; a month that has lines is worth what they come to, and a month without lines keeps the
// amount typed for it, for a forecast made by amount alone.

#include "framework/forms.h"
#include "masterdata/references.h"
#include "purchasing/forecasts/forecasts.h"
#include "purchasing/refusals.h"
#include "schema/tables/goods.h"
#include "schema/tables/sdgitem.h"
#include "schema/tables/sup.h"
#include "schema/tables/supgold.h"
#include "schema/views.h"
#include "trade/amounts/totals.h"

#include <array>
#include <set>
#include <tuple>

namespace qnvex::purchasing {
namespace {

Column<Decimal> monthColumn(int month) {
    return {supgold::table.numbered("month", month)};
}

/// A month as the lines keep it, two digits, so that the lines list in calendar order; empty when it is no month.
QString monthCode(const QString& typed) {
    bool number = false;
    const int month = typed.trimmed().toInt(&number);
    return number && month >= 1 && month <= 12 ? QString("%1").arg(month, 2, 10, QChar('0')) : QString();
}

class ForecastForm : public RecordForm {
public:
    explicit ForecastForm(FormContext context) : RecordForm(std::move(context), editor()) {
        lines_ = &addLines(views::sdgitem_v, sdgitem::goodno, {sdgitem::supno, sdgitem::yearno});
        arrange(body());
    }

private:
    static RecordEditor editor() {
        return {.caption = "廠商預估採購建立系統",
                .source = views::supgold_v,
                .key = supgold::tradeno,
                .searchForm = "seeksupgold"};
    }

    Item body() {
        using namespace sdgitem;
        Items months;
        for (int month = 1; month <= 12; ++month)
            months.push_back(field(monthColumn(month), QString("%1月").arg(month)).amount());
        return stack({
            rows({
                {mainKey(supgold::tradeno, "預估單號", "seeksupgold"), field(supgold::yearno, "年    度").width(6)},
                {key(supgold::supno, "廠商代號", refer::supplier),
                 lookedUp(sup::supname, "廠商名稱", supgold::supno).wide()},
            }),
            framed("每月預估金額", flow(6, months)),
            grid(*lines_,
                 {.columns = {field(monthno, "月份").width(4), key(goodno, "貨品代號", refer::goodsItem).width(16),
                              lookedUp(goods::goodname, "貨品名稱", goodno).width(24),
                              field(tradeqty, "預估數量").quantity(), field(saleprice, "單價").price()}}),
            label("*有明細之月份,其金額為該月明細數量×單價之合計;無明細之月份依所輸入之金額"),
        });
    }

    void onNew() override {
        RecordForm::onNew();
        header().set(supgold::yearno, QString::number(session.today().year()));
    }

    void beforeSave() override {
        const QString supplier = header()[supgold::supno];
        if (supplier.isEmpty())
            throw Refusal(refusals::supplierCodeBlank, BoxKind::stop);
        if (!store.any(from(sup::table).where(sup::supno == supplier)))
            throw Refusal(refusals::noSuchSupplierCode, BoxKind::stop);
        const QString year = header()[supgold::yearno];
        if (year.size() != 4 || year.toInt() < 1900)
            throw Refusal("年度請輸入西元年,如 2026", BoxKind::stop);
        RecordForm::beforeSave();
        const int decimals = session.decimals().amount;
        std::array<std::optional<Decimal>, 12> worth;
        std::set<std::tuple<QString, QString, Decimal>> seen;
        for (Row& line : *lines_) {
            const QString month = monthCode(line[sdgitem::monthno]);
            if (month.isEmpty())
                throw Refusal("月份須介於1與12之間", BoxKind::stop);
            line.set(sdgitem::monthno, month);
            if (line[sdgitem::tradeqty].sign() < 0 || line[sdgitem::saleprice].sign() < 0)
                throw Refusal("預估數量及單價不可小於零", BoxKind::stop);
            if (!seen.emplace(month, line[sdgitem::goodno], line[sdgitem::saleprice]).second)
                throw Refusal(QString("%1月 貨品代號:%2 重複設定").arg(month, line[sdgitem::goodno]), BoxKind::stop);
            auto& sum = worth[month.toInt() - 1];
            sum = sum.value_or(Decimal()) + trade::lineAmount(line, decimals);
        }
        for (int month = 1; month <= 12; ++month)
            if (worth[month - 1])
                header().set(monthColumn(month), *worth[month - 1]);
    }

    /// One forecast a year for a supplier, so that the report sets each purchase against one forecast. Checked under
    /// the write lock, where a second workstation's forecast of the same year is already on file.
    void beforeWrite() override {
        const Row other = store.firstOrBlank(from(supgold::table)
                                                 .where(supgold::supno == header()[supgold::supno] &&
                                                        supgold::yearno == header()[supgold::yearno] &&
                                                        supgold::tradeno != header()[supgold::tradeno]));
        if (!other[supgold::tradeno].isEmpty())
            throw Refusal(QString("廠商:%1 %2年度已有預估單 %3")
                              .arg(header()[supgold::supno], header()[supgold::yearno], other[supgold::tradeno]),
                          BoxKind::stop);
    }

    Cursor* lines_ = nullptr;
};

Picker forecastPicker() {
    return {"廠商預估採購選擇視窗",
            views::supgold_sv,
            {field(supgold::tradeno, "預估單號"), field(supgold::yearno, "年度"), field(supgold::supno, "廠商代號"),
             lookedUp(sup::supname, "廠商名稱", supgold::supno)}};
}

} // namespace

void registerForecastForm(FormRegistry& forms) {
    forms.add<ForecastForm>("supgold");
    forms.add("seeksupgold", forecastPicker);
}

} // namespace qnvex::purchasing
