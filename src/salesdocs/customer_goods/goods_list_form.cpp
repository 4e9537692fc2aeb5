// A customer's goods list: the customer's own codes and names of goods and the agreed prices with their tiers, or,
// where sales are priced by the customer's category rates, a rate for each goods item or category.

#include "core/lookup/lookup.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "platform/values/big5.h"
#include "salesdocs/customer_goods/customer_goods.h"
#include "salesdocs/customer_goods/rules.h"
#include "salesdocs/refusals.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmgood.h"
#include "schema/tables/currency.h"
#include "schema/tables/goods.h"
#include "schema/tables/kind.h"
#include "schema/tables/sup.h"
#include "schema/views.h"
#include "trade/lines/goods_fills.h"
#include "trade/prices/price_rule.h"

namespace qnvex::salesdocs {
namespace {

// One form with two layouts. The price rule in the settings is read once, at construction, and
// decides for the life of the form whether lines carry agreed prices or category rates. Both
// layouts work on the same `lines_`, and the line rules themselves are in rules.cpp.
class CustomerGoodsForm : public RecordForm {
public:
    explicit CustomerGoodsForm(FormContext context)
        : RecordForm(std::move(context), {.caption = "客戶貨品管理系統",
                                          .source = views::ctmgood_v,
                                          .key = ctmgood::ctmno,
                                          .browseForm = "lookcgdbrs",
                                          .printForm = "pctmgood"}),
          byRate_(trade::salesPriceRule(settings) == trade::PriceRule::categoryRate) {
        searchesItself = true;
        std::optional<ColumnDef> required;
        // A rate line may name a category alone, so in that layout no single column makes a line blank.
        if (!byRate_)
            required = cgitem::goodno;
        arrange(stack({heading(), grid(lines_, {.columns = columns(), .required = required}), fillButtons()}));
    }

private:
    Item heading() {
        // A cancelled or blank answer leaves the customer code as it was. The cursor goes back to
        // the code cell in either case.
        const auto query = [this] {
            if (const auto found = ask("ctmsfmt"); found && !found->key.trimmed().isEmpty())
                set(ctmgood::ctmno, found->key.trimmed());
            moveTo(ctmgood::ctmno);
        };
        // The customer code is the key of the record, so the button that writes it works only
        // while a new list is being added.
        const auto isNew = [this] { return mode() == Mode::add; };
        return rows({
            {beside({mainKey(ctmgood::ctmno, "客戶代號", "seekctm"),
                     button(Icon::more, "按此鈕可查詢客戶資料", query).named("ctmsfmt").enabledIf(isNew),
                     keyHint("F5")}),
             lookedUp(ctm::ctmname, "客戶名稱", ctmgood::ctmno, ctm::ctmno).wide()},
            {beside({field(ctmgood::indate, "建檔日期").named("getkey1").todayIfEmpty(), keyHint("F7")}),
             beside({button("複製", [this] { copyLines(); }).hotKey('Q').icon(Icon::copy).whileEditing(), gap()})},
            {field(ctmgood::rem, "備    註").phrases().lines(2).wide()},
        });
    }

    /// The price layout hides the rate and category, and the rate layout everything between name and days of use.
    std::vector<Field> columns() {
        // All columns are built in both layouts and `shownIf` picks among them. Goods code, goods
        // name and days of use have no condition and appear in both.
        const bool byPrice = !byRate_;
        const auto currencies = listOf(currency::curtype);
        // Runs on entering the date cell with the index of the current line, so a date is carried
        // down one line at a time as the user moves through the column.
        const auto carryDate = [this] { carryValidDate(lines_, Grid::of(*this).lineIndex()); };
        // The rates of goods are found by their category, as those of the batch fills are.
        const auto takeCategory = [this](Entry& at) {
            // Set in the price layout as well, although the category column is hidden there.
            at.row.set(cgitem::kindno, getfldname(store, goods::kindno, goods::goodno, at.row[cgitem::goodno]));
        };
        return {
            key(cgitem::goodno, "貨 品 代 號", {goods::goodno, "seekgood", "getgoods"})
                .width(16)
                .onChange(takeCategory),
            lookedUp(goods::goodname, "貨  品  名  稱", cgitem::goodno).width(24),
            field(cgitem::ctmgno, "客  戶   貨    號").width(16).shownIf(byPrice),
            field(cgitem::edate, "有效日期").shownIf(byPrice).onEnter(carryDate),
            lookedUp(goods::unit, "單位", cgitem::goodno).shownIf(byPrice),
            combo(cgitem::curtype, "幣別", currencies).shownIf(byPrice),
            field(cgitem::saleprice, "單          價").price().shownIf(byPrice),
            field(cgitem::limitprice, "最低成交價").price().shownIf(byPrice),
            field(cgitem::ctmgname, "客戶品 名").width(20).shownIf(byPrice),
            field(cgitem::ctmgspec, "客戶貨品規格").width(20).shownIf(byPrice),
            field(cgitem::remark, "說  明").shownIf(byPrice),
            key(cgitem::supno, "廠商代號", refer::supplier).shownIf(byPrice),
            lookedUp(sup::supname, "廠商名稱", cgitem::supno).width(16).shownIf(byPrice),
            combo(cgitem::curtype2, "幣別", currencies).shownIf(byPrice),
            field(cgitem::inprice, "進價").price().shownIf(byPrice),
            field(cgitem::maxqty, "批量").quantity().shownIf(byPrice),
            combo(cgitem::kindno, "類別", listOf(from(kind::table).select({kind::kindno}))).width(16).shownIf(byRate_),
            field(cgitem::corate, "折數%").shownIf(byRate_),
            field(cgitem::useday, "單位使用天數").quantity(),
        };
    }

    // The two fills differ in the row they hand over. The batch picker's row brings its own
    // `saleprice`, which takeGoods keeps; the category fill hands over goods records, whose list
    // price has to become the agreed price.
    Item fillButtons() {
        return beside({
            keyHint("F6"),
            trade::batchGoodsButton(*this, lines_, isBlankLine, takeGoods),
            button("％", [this] { discount(); })
                .named("getdiscrate")
                .hotKey('T')
                .tip("整批單價折數")
                .whileEditing()
                .needsForm("getdiscrate"),
            trade::categoryGoodsButton(*this, lines_, takeGoodsAtListPrice),
            gap(),
        });
    }

    void discount() {
        const auto rate = ask("getdiscrate");
        if (!rate)
            return;
        // The rate applies to the prices as they stand now, so repeated use compounds: 200 at 90
        // percent becomes 180, and at 90 percent again 162. Every line is changed, not just the
        // selected one.
        discountPrices(lines_, Decimal::leading(rate->key), decimals.price);
        Grid::of(*this).select(0);
    }

    /// Another customer's stored lines in place of these. They keep that customer's code until the save.
    void copyLines() {
        // The code is demanded before the question is put, so nobody chooses a model customer only
        // to be refused afterwards.
        if (recordKey().isEmpty())
            throw Refusal(refusals::customerCodeBlank);
        const auto model = ask("ctmcopy");
        if (!model || model->key.trimmed().isEmpty())
            return;
        // The stored lines are fetched into a table of their own before the present ones are
        // removed. A customer without stored lines therefore leaves the grid empty, while a
        // cancelled or blank answer above leaves it untouched.
        const WorkTable copied = storedLinesOf(store, model->key.trimmed());
        lines_.removeAll();
        for (const Row& line : copied)
            lines_.append(line);
        Grid::of(*this).select(0);
    }

    /// By customer. A customer without a list, or a cancelled query, shows the first list.
    std::optional<QString> search() override {
        const auto found = ask("ctmsfmt");
        // A cancelled query becomes an empty code, so it takes the same way out as a customer
        // without a list.
        const QString code = found ? found->key.trimmed() : QString();
        // The query offers customers, not lists, so the code must be found in `ctmgood` before it
        // is returned as a record to show.
        if (!code.isEmpty() && store.any(from(ctmgood::table).where(ctmgood::ctmno == code)))
            return code;
        return store.value(ctmgood::ctmno, from(views::ctmgood_v));
    }

    // Only goods and category count here: a line with just a price, date or remark is dropped,
    // while a category with a rate is kept.
    void beforeSave() override { lines_.removeIf(isBlankLine); }

    // Both members are initialised before the constructor's body runs, which it relies on:
    // columns() reads `byRate_`, and the grid is built on `lines_`.
    const bool byRate_;
    Cursor& lines_ = addLines(views::cgitem_v);
};

BrowseWindow allLists() {
    // The left join keeps a list in the window even when its customer has no record in `ctm`; the
    // name is then blank.
    const auto named = [](Session&, const ViewArguments&) {
        return from(ctmgood::table).leftJoin(ctm::table, ctm::ctmno == ctmgood::ctmno).alsoSelect({ctm::ctmname});
    };
    // Cut to the 60 that the computed column declares as its length.
    const auto remark = [](Entry& at) { return big5::left(at.row[ctmgood::rem], 60); };
    return {"客戶貨品資料瀏覽",
            named,
            {field(ctmgood::ctmno, "客戶代號"), field(ctm::ctmname, "客戶名稱").width(30),
             field(ctmgood::indate, "建檔日期"), computed(textColumn("rem", 60), "備註", remark).wide()},
            {{"客戶代號", ctmgood::ctmno}, {"客戶名稱", ctm::ctmname}, {"建檔日期", ctmgood::indate}}};
}

} // namespace

void registerCustomerGoods(FormRegistry& forms) {
    forms.add<CustomerGoodsForm>("ctmgood");
    forms.add("lookcgdbrs", allLists);
}

} // namespace qnvex::salesdocs
