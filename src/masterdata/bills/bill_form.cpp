#include "core/settings/cost.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "framework/forms.h"
#include "masterdata/bills/bills.h"
#include "masterdata/bills/explosion.h"
#include "masterdata/goods/fields.h"
#include "masterdata/goods/records.h"
#include "masterdata/references.h"
#include "masterdata/refusals.h"
#include "masterdata/shared/copy_fields.h"
#include "platform/values/big5.h"
#include "schema/tables/bitem.h"
#include "schema/tables/bom.h"
#include "schema/tables/goods.h"
#include "schema/views.h"

namespace qnvex::masterdata {
namespace {

constexpr int byMovingAverage = 1;

bool hasBill(Store& store, const QString& product) {
    return store.any(from(bom::table).where(bom::prodno == product));
}

Field componentDescription() {
    return computed(goods::goodname, "貨品名稱/規格/廠牌/型別", [](Entry& at) {
        const Row item = storedGoods(at.session.store, at.row[bitem::goodno]);
        return item[goods::goodname].trimmed() + item[goods::spec].trimmed() + item[goods::model].trimmed() +
               item[goods::size1].trimmed();
    });
}

class BillForm : public RecordForm {
public:
    explicit BillForm(FormContext context)
        : RecordForm(std::move(context), {.caption = "貨品組立管理系統",
                                          .source = views::bom_v,
                                          .key = bom::prodno,
                                          .searchForm = "bomsfmt",
                                          .browseForm = "lookbombrs",
                                          .printForm = "pbom"}) {
        arrange(stack({
            heading(),
            grid(lines_, {.columns = columns(), .required = bitem::goodno, .afterDelete = [this] { total(); }}),
            beside({
                keyHint("F6"),
                button("整批代入", [this] { fillFromPicker(); }).hotKey('B').tip("整批代入資料做代入").whileEditing(),
                button("類別代入", [this] { fillByCategory(); })
                    .hotKey('G')
                    .tip("按此鈕可依貨品類別整批帶入")
                    .whileEditing(),
                gap(),
                costField(bom::tcost, "總計成本"),
            }),
            beside({field(bom::rem, "備  註").named("getkey1").phrases(), keyHint("F7"),
                    field(bom::rem2, "附    註").phrases()}),
        }));
    }

private:
    Item heading() {
        const auto isGoods = [this] { return recordKey().isEmpty() || storedGoods(store, recordKey()).id() != 0; };
        return rows({
            {beside({mainKey(bom::prodno, "成品代號", "seekgood").onLeave(isGoods), keyHint("F5"),
                     button("覆製", [this] { copy(); })
                         .hotKey('Q')
                         .icon(Icon::copy)
                         .tip("按此鈕可拷貝已存在資料")
                         .whileEditing()}),
             lookedUp(goods::goodname, "成品名稱", bom::prodno, goods::goodno).wide()},
            {field(bom::datadate, "建檔日期").todayIfEmpty(),
             beside(
                 {field(bom::stdqty, "基本單位").quantity(), lookedUp(goods::unit, "/", bom::prodno, goods::goodno)})},
        });
    }

    std::vector<Field> columns() {
        const auto takeSelfMade = [this](Entry& at) {
            at.row.set(bitem::selfmark, storedGoods(store, at.row[bitem::goodno])[goods::selfmark]);
        };
        return {
            key(bitem::goodno, "貨 品 代 號", {goods::goodno, "seekgood", "getgoods"}).width(16).onLeave(takeSelfMade),
            componentDescription().width(24).wide(),
            field(bitem::bomqty, "標準用量")
                .decimals(settings[setting::bomQuantityDecimals])
                .onLeave([this](Entry& at) { fillDefaults(at.row, storedGoods(store, at.row[bitem::goodno])); })
                .onLeave([this] { total(); }),
            lookedUp(goods::unit, "單位", bitem::goodno),
            // A line is its goods and its quantity; what the goods fill in is changed by a click or by Left and Right.
            costField(bitem::unitcost, "單位成本").onLeave([this] { total(); }).skipped(),
            field(bitem::desc2, "說明").width(12).skipped(),
            key(bitem::mgoodno, "原料代號", refer::goodsItem).width(14).skipped(),
            field(bitem::mbomqty, "原料用量").skipped(),
            check(bitem::selfmark, "自製").skipped(),
        };
    }

    void fillDefaults(Row& line, const Row& item) {
        if (line[bitem::unitcost].isZero())
            line.set(bitem::unitcost,
                     item[settings[setting::unitCostRule] == byMovingAverage ? goods::cost : goods::scost]);
        if (line[bitem::mgoodno].isEmpty())
            line.set(bitem::mgoodno, item[goods::mgoodno]);
    }

    void total() {
        Decimal cost;
        for (const Row& line : lines_)
            cost += (line[bitem::bomqty] * line[bitem::unitcost]).rounded(decimals.price);
        set(bom::tcost, cost);
    }

    Row& appendLine(const Row& source = {}) {
        const Decimal last = lines_.empty() ? Decimal() : lines_[lines_.size() - 1][bitem::line_no];
        return lines_.append(source).set(bitem::line_no, last.floor() + 1);
    }

    void leaveRoomForEntry() {
        for (int i = 0; i < settings[setting::batchBlankLines]; ++i)
            appendLine();
        Grid::of(*this).select(0);
    }

    void fillFromPicker() {
        const auto ticked = ask("ogoodadd");
        if (!ticked)
            throw Refusal(refusals::nothingToFill);
        dropBlankLines();
        for (const Row& item : ticked->rows)
            appendLine(item);
        leaveRoomForEntry();
    }

    void fillByCategory() {
        auto chosen = ask("gctgform");
        if (!chosen)
            return;
        chosen->rows.sort({goods::goodno});
        lines_.removeAll();
        for (const Row& item : chosen->rows)
            fillDefaults(appendLine(item), item);
        Grid::of(*this).select(0);
    }

    void copy() {
        if (recordKey().isEmpty())
            throw Refusal("請先輸入成品代號");
        const auto model = ask("bomcopy");
        if (!model || model->key.isEmpty())
            return;
        copyFields(store, {bom::prodno, model->key}, header(), {bom::stdqty, bom::tcost, bom::rem});
        set(bom::datadate, session.today());
        lines_.removeAll();
        for (const Row& line : billLines(store, model->key))
            lines_.append(line);
        leaveRoomForEntry();
    }

    std::optional<QString> search() override {
        const auto product = RecordForm::search();
        return product && !hasBill(store, *product) ? store.value(bom::prodno, from(views::bom_v)) : product;
    }

    void beforeSave() override {
        QStringList components;
        for (const Row& line : lines_) {
            const QString padded = big5::padRight(line[bitem::goodno].trimmed(), bitem::goodno.width);
            if (components.contains(padded))
                throw Refusal("貨品代號重複: " + line[bitem::goodno], BoxKind::stop);
            components << padded;
        }
        if (const QString separator = settings[setting::bomRemarkSeparator]; !separator.isEmpty())
            set(bom::rem, components.join(separator));
    }

    Cursor& lines_ = addLines(views::bitem_v, bitem::goodno);
};

Item productBox() {
    return withGoodsQuery(key(bom::prodno, "成品代號", {bom::prodno, "seekbom"}));
}

Prompt billQuery() {
    const auto noticeUnknown = [](Entry& at) {
        if (!hasBill(at.session.store, at.row[bom::prodno]))
            at.session.prompter.stop(refusals::notInFile);
    };
    return {"貨品組立資料查詢", productBox(), noticeUnknown};
}

Picker productPicker() {
    return {"成品查詢視窗",
            views::bom_sv,
            {field(bom::prodno, "成品代號"), field(goods::goodname, "成品名稱").wide(), field(goods::unit, "單位"),
             field(goods::quantity, "目前庫存量").quantity()}};
}

BrowseWindow allBills() {
    return {"貨品組立資料瀏覽",
            views::bom_v,
            {
                field(bom::prodno, "成品代號"),
                field(goods::goodname, "成  品  名  稱").wide(),
                field(bom::stdqty, "基本單位").quantity(),
                field(goods::unit, "單位"),
                costField(bom::tcost, "總計成本"),
                computed(textColumn("rem", 100), "備 註", [](Entry& at) { return big5::left(at.row[bom::rem], 100); }),
                field(bom::datadate, "建檔日期"),
            },
            {{"成品代號", bom::prodno}, {"成品名稱", goods::goodname}}};
}

} // namespace

void registerBills(FormRegistry& forms) {
    forms.add<BillForm>("bom");
    forms.add("bomsfmt", billQuery);
    forms.add("bomcopy", [] { return Prompt{"bom成品複製視窗", productBox()}; });
    forms.add("seekbom", productPicker);
    forms.add("lookbombrs", allBills);
}

} // namespace qnvex::masterdata
