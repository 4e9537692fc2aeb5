#include "trade/dialogs/dialogs.h"

#include "core/scripts/library.h"
#include "core/session/site_files.h"
#include "platform/script/script.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/lines/line_file.h"

namespace qnvex::trade {
namespace {

/// The lots of the key's goods that have stock, oldest expiry first.
Picker lotPicker() {
    const auto lots = [](Session&, const ViewArguments& wanted) {
        return from(bgoods::table)
            .where(bgoods::goodno == wanted.key && bgoods::quantity > 0)
            .orderBy({bgoods::limitdate, bgoods::lotno});
    };
    return {"批號庫存選擇",
            lots,
            {field(bgoods::lotno, "批號").width(20), field(bgoods::stno, "庫別"),
             field(bgoods::quantity, "庫存數量").quantity(), field(bgoods::makedate, "製造日期"),
             field(bgoods::limitdate, "有效日期"), field(bgoods::lastin, "最近入庫")}};
}

void pickLot(Entry& at) {
    const auto chosen = at.form.ask("seeklot", {.key = at.row[opitem::goodno]});
    if (at.form.isEditing() && chosen && !chosen->rows.empty())
        for (const Name& column : {bgoods::lotno.name, bgoods::makedate.name, bgoods::limitdate.name})
            if (at.row.has(column))
                at.row.setValue(column, chosen->rows[0].value(column));
}

Picker matchingGoods() {
    return {.caption = "貨品資料瀏覽",
            .columns = {field(goods::goodno, "貨品代號"), field(goods::goodname, "貨品名稱"),
                        field(goods::spec, "規格"), field(goods::unit, "單位"),
                        field(goods::quantity, "目前庫存").quantity()}};
}

/// The file's text, after the site's script of that name has had its say.
QString importedText(Session& session, const QString& path, const QString& scriptName) {
    const QString text = readTextFile(path);
    const auto file = findSiteFile(session.folder, "prg", scriptName + ".js");
    if (!file)
        return text;
    Script script;
    bindLibrary(script, session);
    script.bind("text", text);
    script.run(readTextFile(*file), scriptName + ".js");
    return script.value("text").toText();
}

/// The column of that name in a table, or where there is none the given one.
ColumnDef columnIn(const Shape& shape, const ColumnDef& like) {
    const int index = shape.find(like.name);
    return index < 0 ? like : shape.columns()[index];
}

} // namespace

Prompt taxRateDialog() {
    return {"請輸入稅率", beside({field(numberColumn("rate", 8, 2), "稅率").decimals(2).initially(5), label("％")})};
}

SubWindow dueDateDialog(const QString& caption, const QString& dateCaption) {
    return {caption, field(opitem::shipdate, dateCaption)};
}

std::unique_ptr<Form> LineDetails::make(FormContext context) const {
    const ShapePtr line = context.arguments.record ? context.arguments.record->shape() : Shape::of(opitem::table);
    const auto detail = [&](const ColumnDef& like, const QString& name, bool applies = true) {
        return field(columnIn(*line, like), name).shownIf(applies && line->find(like.name) >= 0);
    };
    const bool isSold = line->find(opitem::ctmno.name) >= 0;
    return SubWindow{caption,
                     rows({
                         {detail(opitem::rem, "備　　註").phrases()},
                         {detail(opitem::gnote1, "說　　明").phrases()},
                         {detail(opitem::okind, "銷售類別", isSold).phrases()},
                         {check(opitem::cobmk, "組合品").shownIf(line->find(opitem::cobmk.name) >= 0)},
                         {detail(opitem::lotno, "批　　號").tip("按滑鼠二下可瀏覽批號庫存").onDoubleClick(pickLot)},
                         {detail(bgoods::makedate, "製造日期")},
                         {detail(bgoods::limitdate, "有效日期")},
                     })}
        .make(std::move(context));
}

std::unique_ptr<Form> LineImport::make(FormContext context) const {
    static constexpr auto path = textColumn("path", 250);
    const auto browse = [](Entry& at) {
        if (const auto chosen = at.form.prompter.chooseFile({.prompt = "請選擇檔案", .filter = "文字檔 (*.txt *.csv)"}))
            at.row.set(path, *chosen);
    };
    const auto read = [](Entry& at) {
        const QString text = importedText(at.session, at.session.folder.filePath(at.row[path]), at.form.name);
        const WorkTable lines = parseLines(at.session.store, text);
        if (lines.empty())
            throw Refusal("無資料代入");
        at.form.finish({.rows = lines});
    };
    return Prompt{caption,
                  stack({beside({field(path, "檔案名稱").width(44).onDoubleClick(browse),
                                 button(Icon::folder, "選擇檔案 (F2)", browse)}),
                         label("每行一筆: 貨品代號或條碼,數量,單價(單價可省略)")}),
                  read}
        .make(std::move(context));
}

std::unique_ptr<Form> HistoryViewer::make(FormContext context) const {
    context.rights = context.rights.without(Right::add).without(Right::edit).without(Right::remove);
    const bool prices = context.rights.allows(Right::prices);
    const auto own = [&](const ColumnDef& like) { return *headers.column(like.name); };
    const auto figure = [&](const ColumnDef& like, const QString& name) {
        return field(own(like), name).amount().shownIf(prices);
    };
    const auto linesOf = [&table = lines](Session&, const ViewArguments& shown) {
        return from(table, opitem::table.name).where(opitem::tradeno == shown.key).orderBy({opitem::line_no});
    };
    const auto visible = [&table = headers](Session&, const ViewArguments& viewer) {
        const ColumnDef* group = table.column(outp::dtgno.name);
        return from(table).where(group ? viewer.groups.admitting(*group, GroupTest::wholeItem) : Condition());
    };
    const auto amount = [](Entry& at) { return at.row[opitem::tradeqty] * at.row[opitem::saleprice]; };
    const std::vector<Field> columns{
        lineNumber(opitem::line_no),
        field(opitem::goodno, "貨品代號"),
        lookedUp(goods::goodname, "貨品名稱", opitem::goodno),
        field(opitem::tradeqty, "數量").quantity(),
        lookedUp(goods::unit, "單位", opitem::goodno),
        field(opitem::saleprice, "單價").price().shownIf(prices),
        computed(numberColumn("lineamount"), "總價", amount).amount().shownIf(prices),
        field(opitem::rem, "備註").width(16),
    };
    return RecordEditor{
        .caption = caption,
        .source = visible,
        .key = own(outp::tradeno),
        .body = stack({
            rows({{field(own(outp::tradeno), "單據號碼"), field(own(outp::tradedate), "單據日期"),
                   field(own(outp::recpno), "發票號碼")},
                  {partner, partnerName},
                  {field(own(outp::stno), "庫別"), field(own(outp::remark), "備註")}}),
            qnvex::lines(linesOf, {.columns = columns, .use = GridSpec::Use::list}),
            totals({figure(outp::amount, "金額小計"), figure(outp::tax, "營業稅"), figure(outp::tamount, "總計金額")}),
        }),
    }
        .make(std::move(context));
}

void registerLineDialogs(FormRegistry& forms) {
    forms.add("seeklot", lotPicker);
    forms.add("lookgood2", matchingGoods);
    registerSizeColourMatrix(forms);
}

} // namespace qnvex::trade
