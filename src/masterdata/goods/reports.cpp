// Lists of the goods, and their labels.

#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/goods/goods.h"
#include "masterdata/references.h"
#include "masterdata/refusals.h"
#include "masterdata/shared/choosers.h"
#include "masterdata/shared/labels.h"
#include "schema/tables/goods.h"
#include "schema/tables/sup.h"

namespace qnvex::masterdata {
namespace {

using namespace goods;

// One layout of the goods listing. Those with showsCosts are offered only to users who may see
// costs.
struct ListType {
    const char* caption;
    const char* layout;
    const char* title;
    bool showsCosts = false;
};

// The type option holds a one-based position in this table. The cost layouts must stay last:
// goodsPrint leaves them out for some users, and one in the middle would shift the numbers of all
// that follow it.
constexpr ListType listTypes[] = {
    {"一般表格", "rpgoods", "貨品基本資料表"},
    {"規格表", "rpgood1", "貨品規格表"},
    {"包裝表", "rpgood2", "貨品包裝表"},
    {"圖片表", "rpgood3", "貨品圖片表"},
    {"單價表", "rpgood4", "貨品單價表"},
    {"成本表", "rpgood5", "貨品成本表", true},
    {"圖片(成本)", "rpgood6", "貨品成本圖片表", true},
};
// Same order as the captions of the sort option in goodsPrint, because the option number less one
// is the index here: option 3 sorts by kindno.
constexpr ColumnDef sortKeys[] = {goodno, supno, kindno, model, size1, spec};
// The columns that goodsListing sets to zero for a user who may not see costs. A cost column that
// is not listed here keeps its value in the rows.
constexpr ColumnDef costColumns[] = {cost,    scost,    lastcost, artcost,  mancost,  manucost, oemcost,
                                     totcost, levelman, levelmau, leveloem, totlevel, pdcost,   pdcost1};

constexpr auto listType = integerColumn("type");
constexpr auto sortKey = integerColumn("sort");
constexpr auto consignedOnly = logicalColumn("consigned");
constexpr auto description = textColumn("description", 40);
constexpr auto labelFormat = integerColumn("format");

/// The three options of a mark: all goods, those without it, those with it.
Condition byMark(const Criteria& criteria, const ColumnDef& mark) {
    // Option 2 leaves out marked goods and 3 keeps only those. Every other value, including 1,
    // gives the empty condition and so restricts nothing.
    const int option = criteria.entries().value(mark.name).to<int>();
    return option == 2 ? mark != 1 : option == 3 ? mark == 1 : Condition();
}

Condition byCode(const Criteria& criteria) {
    return criteria.between(goodno) && criteria.listed(goodno);
}

Condition listedGoods(const Criteria& criteria) {
    // The description box has a column name of its own and is matched against desc2, which is why
    // it passes two columns where the boxes below pass one.
    Condition wanted = byCode(criteria) && criteria.between(datadate) && byMark(criteria, stopmark) &&
                       byMark(criteria, cobmk) && criteria.contains(description, desc2);
    for (const auto& column : {kindno, stocks, supno})
        wanted &= criteria.equals(column);
    for (const auto& column : {size1, model, spec, goodname})
        wanted &= criteria.contains(column);
    // The two prices may be entered in either order: 500 to 100 searches 100 to 500. With an
    // initializer list std::minmax returns values, not references, so the pair stays valid after
    // the temporaries are gone.
    const auto [least, most] = std::minmax({criteria[listprice], criteria.end(listprice)});
    // Zero in both bounds means no price limit. One filled bound is enough to apply it: a start of
    // 100 with an end of 0 searches 0 to 100.
    if (!least.isZero() || !most.isZero())
        wanted &= between(listprice, least, most);
    // Consignment is a mark on the supplier, not on the item, so the goods are chosen through
    // their main supplier.
    if (criteria[consignedOnly])
        wanted &= oneOf(supno, from(sup::table).select({sup::supno}).where(sup::csmark == 1));
    return wanted;
}

Report goodsListing(Session& session, const Criteria& criteria) {
    // The option is one-based and is not checked here, so it must lie between 1 and the number of
    // sort keys. goodno follows as second key to give items with equal values a fixed order.
    const ColumnDef& sortedBy = sortKeys[criteria[sortKey] - 1];
    WorkTable listed = session.store.fetch(
        criteria.narrowed(from(table).where(listedGoods(criteria)), {sortedBy, goodno}).orderBy({sortedBy, goodno}));
    // The rows can be exported too, so withholding the cost layouts is not enough.
    if (!session.seesCosts())
        for (Row& item : listed)
            for (const ColumnDef& column : costColumns)
                if (item.has(column.name))
                    item.set(column, 0);
    // Eight totals for an export program to fill, such as the total row that prg/pctmtott_e.js writes.
    return {.rows = std::move(listed),
            .variables = {{"cTitle", listTypes[criteria[listType] - 1].title}},
            .arrays = {{"nFuntot", std::vector<Value>(8)}}};
}

ReportKind goodsPrint(Session& session) {
    // Cost captions are dropped for users who may not see costs. The remaining ones keep their
    // numbers because the cost layouts stand at the end of listTypes.
    QStringList types;
    for (const ListType& type : listTypes)
        if (!type.showsCosts || session.seesCosts())
            types << type.caption;
    Range created = range(datadate, "建檔日期 從");
    // Whatever first value range() gives it, the start of the creation dates opens empty.
    created.from.firstValue = {};
    // When the dialog is left without a choice the supplier stays as it was. The cursor goes to
    // the supplier box either way.
    const auto findSupplier = [](Entry& at) {
        if (const auto found = at.form.ask(refer::supplier.queryDialog))
            at.form.set(supno, found->key);
        at.form.moveTo(supno);
    };
    return {
        .caption = "貨品基本資料列印",
        .criteria = rows({
            {range(goodno, "貨品代號 從", refer::goodsItem)},
            {goodsList(goodno)},
            {created},
            {range(field(listprice, "標準售價範圍 從").price(), Prefill::nothing)},
            {categoryBox("貨品類別"), blankForAll(field(stocks, "存放位置"))},
            {beside(
                 {key(supno, "主供應商", refer::supplier), button(Icon::more, "按此鈕可查詢廠商資料", findSupplier)}),
             supplierName()},
            {field(goodname, "貨品名稱"), field(spec, "貨品規格")},
            {field(model, "貨品廠牌"), field(size1, "貨品型別")},
            {field(description, "貨品描述"), check(consignedOnly, "印託售")},
            {options(stopmark, "停產", {"全部", "排除", "印停產"}), options(cobmk, "組合", {"全部", "排除", "印組合"})},
            {options(sortKey, "排序", {"貨號", "主廠商", "類別", "廠牌", "型別", "規格"})},
            {options(listType, "報表類型", types).perLine(7)},
        }),
        .layout = [](Session&, const Criteria& criteria) { return listTypes[criteria[listType] - 1].layout; },
        .run = goodsListing,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

// Labels keep the name and the specification in columns of their own, forty wide, which
// labelCopies shows for editing.
constexpr auto labelName = textColumn("goodname", 40);
constexpr auto labelSpec = textColumn("spec", 40);

// Chooses goods by code range and list only and makes one row for each. Here nw holds the number
// of copies, not the net weight that it stands for on the goods pages. It is left out of the
// select and starts at 1.
Report oneLabelEach(Session& session, const Criteria& criteria) {
    WorkTable labels({goodno, labelName, labelSpec, nw, unit, listprice});
    session.store.forEach(from(table).select({goodno, goodname, spec, unit, listprice}).where(byCode(criteria)),
                          [&](const Row& item) { labels.append(item).set(nw, 1); });
    return {.rows = std::move(labels), .variables = {{"nFormat", criteria[labelFormat]}}};
}

// The editor name must match the one under which registerGoodsReports adds labelCopies.
LabelKind goodsLabels() {
    return {
        .caption = "貨品標籤列印",
        .criteria = rows({{range(goodno, "貨品代號 從", refer::goodsItem)},
                          {goodsList(goodno)},
                          {options(labelFormat, "列印格式", {"印名稱", "僅規格"})}}),
        .papers = {{"連續標籤紙", continuousLabelSize, "lplabelg"}, {"A4 標籤紙", sheetLabelSize, "lplabelo"}},
        .select = oneLabelEach,
        .editor = "plabbrog",
        .whenEmpty = refusals::noSuchData,
    };
}

// Works on the rows that oneLabelEach made: nw is both the editable quantity and the column named
// as the copies, so the two functions must agree on it.
CopiesEditor labelCopies() {
    return {.caption = "貨品標籤列印",
            .columns = {field(nw, "列印數量").amount(), field(goodno, "貨品代號"), field(labelName, "貨品名稱").wide(),
                        field(labelSpec, "貨品規格"), field(unit, "單位"), field(listprice, "標準售價").price()},
            .code = goodno,
            .copies = nw,
            .copiesLines = false};
}

} // namespace

void registerGoodsReports(FormRegistry& forms) {
    forms.add("pgoods", goodsPrint);
    forms.add("plabelg", goodsLabels);
    forms.add("plabbrog", labelCopies);
}

} // namespace qnvex::masterdata
