// Lists from which a document takes many goods at once. They hand back the ticked rows, with the columns of
// emptyBatch(), and nothing when they were closed or nothing was listed. The sales slip's is given the customer as key.

#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/goods/goods.h"
#include "masterdata/goods/search.h"
#include "masterdata/references.h"
#include "schema/tables/goods.h"
#include "schema/tables/kind.h"
#include "schema/tables/opitem.h"

namespace qnvex::masterdata {
namespace {

// Belongs to no table: it only carries the choice made under 資料選擇方式 from criteria() to list().
constexpr auto source = integerColumn("source");
// The choices count from 1, so 2 is the second one, 銷貨資料檔. Reordering the captions in criteria()
// would turn the two sources round.
constexpr int fromSales = 2;

// What tells the registered lists apart. The defaults describe a list with all filters, no sales
// and no supplier, so a registration names only where it differs.
struct BatchPicker {
    QString quantityCaption;
    bool hasFilters = true; // besides the codes and the main supplier
    // Works only together with hasFilters, since criteria() returns before it adds the choice of
    // source when there are none.
    bool offersSales = false;
    /// A purchase's: the list starts narrowed to the goods of the key's supplier, and each row's price may be changed.
    bool forSupplier = false;
};

class BatchForm : public Dialog {
public:
    BatchForm(FormContext context, const BatchPicker& picker)
        : Dialog(std::move(context), "貨品基本檔整批代入"), picker_(picker) {
        // Without the filters there are no buttons for ticking all rows either, and the rows are
        // ticked one by one.
        if (picker.hasFilters) {
            extraButtons = {button("全選", [this] { tickAll(1); }).hotKey('A'),
                            button("取消", [this] { tickAll(0); }).named("untick").hotKey('N')};
        }
        // The grid shows listed_ itself, which list() extends, tickAll() marks and accept()
        // filters.
        arrange(stack({criteria(), customBoxes(), actions(),
                       grid(listed_, {.columns = columns(), .use = GridSpec::Use::cells})}));
        // 取消 already names the button that unticks the rows, so the one that closes the window
        // reads 離開.
        control("cancelbtn")->setCaption("離開");
    }

private:
    // Boxes and grid columns both take their number from here, so what can be searched is also
    // shown. Zero leaves both out.
    int customCount() const { return picker_.hasFilters ? searchedGoodsFields : 0; }

    Item criteria() {
        const Item codes = range(goods::goodno, "貨品代號從", {goods::goodno, "seekgood"});
        // The key is a supplier only for a purchase. The sales slip passes its customer there,
        // which must not land in this box.
        const Item supplier =
            key(goods::supno, "主供應商", refer::supplier).initially(picker_.forSupplier ? arguments.key : QString());
        if (!picker_.hasFilters)
            return rows({{codes, supplier}});

        // The upper end starts at the greatest category code: with A, B and C stored it shows C,
        // while Prefill::nothing is given for the range itself.
        Range categories = range(categoryBox("貨品類別從").width(16), Prefill::nothing);
        categories.to.firstValue = [](Session& session) {
            return session.store.value(kind::kindno, from(kind::table).orderBy({descending(kind::kindno)}));
        };
        std::vector<Items> lines{
            {codes, supplier},
            {categories, field(goods::sgoodno, "原廠貨號").width(25)},
            {beside({field(goods::goodname, "貨品名稱").width(20), field(goods::spec, "規        格").width(20)}),
             field(goods::gbarcode, "條碼編號")},
        };
        // Further lines must go in before this return value is built, in the order in which they
        // are to appear.
        if (picker_.offersSales)
            lines.push_back({options(source, "資料選擇方式", {"貨品基本檔", "銷貨資料檔"}),
                             range(opitem::tradedate, "銷貨日期從", Prefill::today)});
        return rows(lines);
    }

    // The boxes are laid out from the start but stay hidden until 自訂欄位 sets showsCustom_, which
    // nothing sets back while the window is open.
    Item customBoxes() {
        Items boxes;
        for (Field box : customGoodsFields(session, customCount()))
            boxes.push_back(std::move(box).width(12).shownIf([this] { return showsCustom_; }));
        return flow(5, boxes);
    }

    Item actions() {
        return beside({
            button("資料代入", [this] { list(); }).hotKey('L').icon(Icon::importData).asStop(),
            button("自訂欄位", [this] { showsCustom_ = true; })
                .hotKey('F')
                .tip("可查詢自定的欄位")
                .shownIf(picker_.hasFilters),
            gap(),
        });
    }

    // All but the tick, the quantity and a purchase's unit price are skipped, since those are what
    // the user fills in here.
    std::vector<Field> columns() const {
        std::vector<Field> all{
            check(batch::chktype, "選擇"),
            field(goods::goodno, "貨品代號").skipped(),
            field(goods::goodname, "貨品名稱").wide().skipped(),
            field(goods::quantity, "目前庫存").quantity().skipped(),
            field(batch::tradeqty, picker_.quantityCaption).quantity(),
            field(goods::unit, "單位").skipped(),
            field(goods::listprice, "標準售價").price().skipped().shownIf(seesPrices() && !picker_.forSupplier),
        };
        // Takes the place of the list price, which the line above hides for a purchase. Either one
        // needs the right to see prices.
        if (picker_.forSupplier)
            all.push_back(field(batch::saleprice, "單價").price().shownIf(seesPrices()));
        for (Field column : customGoodsColumns(session, customCount()))
            all.push_back(std::move(column).width(10).skipped());
        return all;
    }

    // Appends to what is listed instead of replacing it, so several searches with different
    // criteria build up one list and earlier ticks stay.
    void list() {
        const Criteria wanted = criteriaOf(*this);
        const bool sold = picker_.offersSales && wanted[source] == fromSales;
        listed_.append(sold ? batchFromSales(session, wanted, arguments.key) : batchFromGoods(session, wanted));
        Grid::of(*this).select(0);
        // An empty list has no row whose tick could be entered.
        if (!listed_.empty())
            Grid::of(*this).goTo(batch::chktype);
    }

    void tickAll(int tick) {
        for (Row& row : listed_)
            row.set(batch::chktype, tick);
        Grid::of(*this).select(0);
    }

    // An empty list closes as a cancel, so the caller gets no result. With goods listed but none
    // ticked it gets a result without rows, which a caller must allow for.
    void accept() override {
        if (listed_.empty())
            return cancel();
        finish({.rows = listed_.filtered([](const Row& row) { return row[batch::chktype] != 0; })});
    }

    const BatchPicker picker_;
    bool showsCustom_ = false;
    // Gives the grid its columns before the first search has run.
    WorkTable listed_ = emptyBatch();
};

} // namespace

void registerGoodsBatchPickers(FormRegistry& forms) {
    forms.add<BatchForm>("ogoodadd", BatchPicker{"本次數量"});
    forms.add<BatchForm>("opgoodadd", BatchPicker{.quantityCaption = "本次出貨數", .offersSales = true});
    // The plainest list: codes and supplier only, without tick buttons, custom boxes or custom
    // columns.
    forms.add<BatchForm>("ipgoodadd", BatchPicker{.quantityCaption = "本次進貨數", .hasFilters = false});
    forms.add<BatchForm>("pegoodadd", BatchPicker{.quantityCaption = "本次請購數", .forSupplier = true});
}

} // namespace qnvex::masterdata
