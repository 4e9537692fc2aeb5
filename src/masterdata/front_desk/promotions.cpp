// The time-limited and the quantity promotions: a header of terms, and lines of goods. The readers look at the lines
// alone, so every line repeats its header's terms, as the save writes them.

#include "core/session/refusal.h"
#include "core/settings/touch_ordering.h"
#include "core/settings/where_set.h"
#include "framework/forms.h"
#include "masterdata/front_desk/front_desk.h"
#include "masterdata/references.h"
#include "masterdata/refusals.h"
#include "schema/tables/goods.h"
#include "schema/tables/prom1.h"
#include "schema/tables/prom2.h"
#include "schema/tables/promotion1.h"
#include "schema/tables/promotion2.h"
#include "schema/tables/qkmmg.h"
#include "schema/views.h"

namespace qnvex::masterdata {
namespace {

/// The two kinds share the names of their header's columns.
struct PromotionKind {
    QString caption;
    const TableDef& header;
    const TableDef& lines;
    Source headerSource, lineSource;
    const char* picker;
    /// The day flags that a reader of its lines acts on beyond the weekdays.
    bool holidaysAdmitted, refusesOnOtherDays;
    /// What switches the kind on, each for its roads: the till, the item tiles and the sales slip; the ordering
    /// screens and the tables.
    std::vector<std::pair<const Setting<bool>*, QString>> switches;
};

const ColumnDef& columnOf(const TableDef& table, const Name& name) {
    return *table.column(name);
}

/// What the lines repeat of the header: all of it but the key and the last line id.
std::vector<ColumnDef> termsOf(const PromotionKind& kind) {
    std::vector<ColumnDef> terms;
    for (const ColumnDef& column : kind.header.columns)
        if (!(column.name == Name("promno")) && !(column.name == Name("imaxno")) && kind.lines.column(column.name))
            terms.push_back(column);
    return terms;
}

/// The goods of a line and, where a touch menu sells it, the first of its menu goods, which the ordering screens
/// know it by; `menu` and `goodsRow` are the line's columns for them.
void takeMenuGoods(Session& session, Row& line, const QString& goodno, const QString& menu, const QString& goodsRow) {
    const Row menuGoods = session.store.firstOrBlank(
        from(qkmmg::table).where(qkmmg::goodno == goodno).orderBy({qkmmg::tsmno, qkmmg::pkno}));
    line.setValue(menu, menuGoods[qkmmg::tsmno]).setValue(goodsRow, menuGoods[qkmmg::pkno]);
    if (menu != u"tsmno")
        return;
    const Row item = session.store.firstOrBlank(from(goods::table).where(goods::goodno == goodno));
    const bool onMenu = !menuGoods[qkmmg::tsmno].isEmpty();
    for (const auto& [column, value] :
         {std::pair<QString, Value>("goodname2", onMenu ? menuGoods[qkmmg::goodname2] : item[goods::goodname]),
          {"saleprice", onMenu ? menuGoods[qkmmg::listprice] : item[goods::listprice]},
          {"kpkno", menuGoods[qkmmg::kpkno]},
          {"mkdname", menuGoods[qkmmg::mkdname]}})
        if (line.has(column))
            line.setValue(column, value);
}

class PromotionForm : public RecordForm {
public:
    PromotionForm(FormContext context, PromotionKind kind)
        : RecordForm(std::move(context), {.caption = kind.caption,
                                          .source = kind.headerSource,
                                          .key = columnOf(kind.header, "promno"),
                                          .searchForm = kind.picker}),
          kind_(std::move(kind)) {
        arrange(stack({headerBoxes(), lines(kind_.lineSource, lineSpec(), termsOf(kind_))}));
    }

private:
    const ColumnDef& head(const Name& name) const { return columnOf(kind_.header, name); }
    const ColumnDef& line(const Name& name) const { return columnOf(kind_.lines, name); }

    Item headerBoxes() {
        Items weekdays;
        const QStringList names{"一", "二", "三", "四", "五", "六", "日"};
        for (int day = 1; day <= 7; ++day)
            weekdays.push_back(check(head(QString("day%1").arg(day)), "星期" + names[day - 1]));
        Items holidays{check(head("day8"), "假日不適用")};
        if (kind_.holidaysAdmitted)
            holidays.push_back(check(head("day9"), "假日亦適用"));
        if (kind_.refusesOnOtherDays)
            holidays.push_back(check(head("day10"), "非適用日停售"));
        const auto hour = [this](const char* name, const QString& caption) {
            return field(head(name), caption).between(0, 23).width(3);
        };
        const auto minute = [this](const char* name, const QString& caption) {
            return field(head(name), caption).between(0, 59).width(3);
        };
        return stack({
            rows({{mainKey(head("promno"), "促銷代號", kind_.picker), field(head("promname"), "促銷名稱").width(40),
                   field(head("datadate"), "建檔日期")},
                  {field(head("begdate"), "開始日期"), field(head("enddate"), "結束日期")}}),
            beside({hour("beghour", "每日開始 時"), minute("begmin", "分"), hour("endhour", "每日結束 時"),
                    minute("endmin", "分"), gap()}),
            framed("適用日 (皆未勾選為每日適用)", beside({flow(7, weekdays), flow(3, holidays)})),
        });
    }

    GridSpec lineSpec() {
        const auto goodsOf = [this](const char* code, const char* menu, const char* goodsRow) {
            return key(line(code), code == QString("goodno") ? "貨品代號" : "加購貨品", refer::goodsItem)
                .width(14)
                .onLeave([this, code, menu, goodsRow](Entry& at) {
                    if (at.changed)
                        takeMenuGoods(session, at.row, at.row.value(code).toText(), menu, goodsRow);
                });
        };
        std::vector<Field> columns{lineNumber(line("line_no")), goodsOf("goodno", "tsmno", "gpkno")};
        if (kind_.lines.column("goodname2"))
            columns.push_back(field(line("goodname2"), "品名").width(16));
        else
            columns.push_back(lookedUp(goods::goodname, "品名", line("goodno")).width(16));
        columns.push_back(field(line("tsmno"), "菜單代號").width(8));
        columns.push_back(field(line("gpkno"), "菜單品號").width(6));
        if (kind_.lines.column("goodname2")) {
            columns.push_back(field(line("gsize"), "尺寸").width(8));
            columns.push_back(field(line("saleprice"), "原價").price().readOnly());
            columns.push_back(field(line("promprice"), "促銷價").price());
        } else {
            columns.push_back(field(line("tradeqty"), "需購數量").quantity());
            columns.push_back(goodsOf("goodno2", "tsmno2", "gpkno2"));
            columns.push_back(
                lookedUp(goods::goodname, "加購品名", line("goodno2"), goods::goodno).named("addonname").width(14));
            columns.push_back(field(line("tradeqty2"), "加購數量").quantity());
            columns.push_back(field(line("promprice"), "加購價").price());
        }
        columns.push_back(field(line("promdis"), "折數%").between(0, 100).width(6));
        return {.columns = std::move(columns), .required = line("goodno")};
    }

    void onNew() override { header().setValue("datadate", session.today()); }

    void beforeSave() override {
        const Row& terms = header();
        if (terms.value("begdate").toDate() > terms.value("enddate").toDate())
            throw Refusal("開始日期不可大於結束日期", BoxKind::information);
        const auto clock = [&](const char* hour, const char* minute) {
            return terms.value(hour).toDecimal() * 60 + terms.value(minute).toDecimal();
        };
        if (clock("beghour", "begmin") > clock("endhour", "endmin"))
            throw Refusal("每日結束時間不可早於開始時間", BoxKind::information);
        RecordForm::beforeSave();
    }

    /// Every stored line of the promotion repeats the header, also one that another workstation added meanwhile.
    void afterWrite() override {
        const Value promotion = header().value("promno");
        std::vector<Selected> terms;
        for (const ColumnDef& column : termsOf(kind_))
            terms.emplace_back(line(column.name), header().value(column.name));
        store.update(kind_.lines, terms, line("promno") == promotion);
        copyToShopFront(session, parts(promotion));
    }

    /// A promotion of a kind that no reader uses does nothing: the clerk is told where it is switched on, and the form
    /// stands on the promotion saved, from which the clerk may leave to switch it on.
    bool goesOn(Mode saved) override {
        QStringList off;
        for (const auto& [used, roads] : kind_.switches) {
            if (settings[*used])
                return RecordForm::goesOn(saved);
            off << roads + ":" + whereSet(*used);
        }
        prompter.inform("促銷已存檔,但前台未啟用此類促銷,不會套用,請至下列設定啟用:\n" + off.join(u'\n'));
        return false;
    }

    void beforeErase() override { removeFromShopFront(session, parts(header().value("promno"))); }

    std::vector<ShopFrontRows> parts(const Value& promotion) const {
        return {{kind_.header, head("promno") == promotion}, {kind_.lines, line("promno") == promotion}};
    }

    const PromotionKind kind_;
};

/// The roads that each of a kind's two switches governs, as its notice names them.
const QString tillRoads = "前檯收銀、觸控銷貨及銷貨單", tableRoads = "點餐畫面及餐廳桌位";

PromotionKind timedPromotions() {
    return {.caption = "限時促銷商品設定",
            .header = prom1::table,
            .lines = promotion1::table,
            .headerSource = views::prom1_v,
            .lineSource = views::promotion1_v,
            .picker = "seekprom1",
            .holidaysAdmitted = true,
            .refusesOnOtherDays = true,
            .switches = {{&setting::touchTimedPromotions, tillRoads}, {&setting::orderingTimedPromotions, tableRoads}}};
}

PromotionKind quantityPromotions() {
    return {.caption = "數量促銷商品設定",
            .header = prom2::table,
            .lines = promotion2::table,
            .headerSource = views::prom2_v,
            .lineSource = views::promotion2_v,
            .picker = "seekprom2",
            .holidaysAdmitted = false,
            .refusesOnOtherDays = false,
            .switches = {{&setting::touchQuantityPromotions, tillRoads},
                         {&setting::orderingQuantityPromotions, tableRoads}}};
}

} // namespace

void registerPromotions(FormRegistry& forms) {
    forms.add<PromotionForm>("prom1", timedPromotions());
    forms.add<PromotionForm>("prom2", quantityPromotions());
    forms.add("seekprom1", [] {
        return Picker{"限時促銷選擇視窗",
                      views::prom1_sv,
                      {field(prom1::promno, "促銷代號"), field(prom1::promname, "促銷名稱"),
                       field(prom1::begdate, "開始日期"), field(prom1::enddate, "結束日期")}};
    });
    forms.add("seekprom2", [] {
        return Picker{"數量促銷選擇視窗",
                      views::prom2_sv,
                      {field(prom2::promno, "促銷代號"), field(prom2::promname, "促銷名稱"),
                       field(prom2::begdate, "開始日期"), field(prom2::enddate, "結束日期")}};
    });
}

} // namespace qnvex::masterdata
