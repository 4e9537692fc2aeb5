#include "core/lookup/lookup.h"
#include "core/settings/links.h"
#include "core/settings/operation.h"
#include "platform/dbf/reader.h"
#include "salesdocs/orders/order_form.h"
#include "salesdocs/refusals.h"
#include "schema/tables/goods.h"
#include "schema/tables/qitem.h"
#include "schema/tables/quot.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "trade/form/fills.h"
#include "trade/form/header_fields.h"
#include "trade/lines/line_defaults.h"
#include "trade/movements/linked_systems.h"
#include "trade/prices/price_options.h"

namespace qnvex::salesdocs {
namespace {

constexpr char replaceQuestion[] = "此客戶訂單已有資料,是否刪除重新抓入";
constexpr char sourceTip[] = "按右鍵由報價單抓取資料";

/// The header columns that a quotation hands on to the order along with its lines.
constexpr Column<QString> quotationFields[] = {quot::udf1, quot::udf2, quot::udf3};
constexpr Column<QString> orderFields[] = {salc::udfkey1, salc::udfkey2, salc::udfkey3};

/// Quotation lines, each with its quotation's project, user fields and address and its goods' name: those of one
/// quotation, or of all.
WorkTable quotationLines(Store& store, const QString& number = {}) {
    std::vector<ColumnDef> columns = Shape::of(qitem::table)->columns();
    for (const ColumnDef& column : std::initializer_list<ColumnDef>{quot::caseno, quot::udf1, quot::udf2, quot::udf3,
                                                                    quot::addresss, goods::goodname})
        if (std::ranges::none_of(columns, [&](const ColumnDef& held) { return held.name == column.name; }))
            columns.push_back(column);
    WorkTable lines(columns);
    std::map<QString, Row> quotations;
    const Condition headers = number.isEmpty() ? Condition() : quot::quotno == number;
    const Condition ofNumber = number.isEmpty() ? Condition() : qitem::quotno == number;
    store.forEach(from(quot::table).where(headers),
                  [&](const Row& header) { quotations.emplace(header[quot::quotno], header); });
    store.forEach(from(qitem::table).where(ofNumber).orderBy({qitem::quotno, qitem::goodno}), [&](const Row& line) {
        Row& row = lines.append(line);
        if (const auto header = quotations.find(line[qitem::quotno]); header != quotations.end())
            row.copyFrom(header->second, {quot::caseno, quot::udf1, quot::udf2, quot::udf3, quot::addresss});
        row.set(goods::goodname, trade::storedGoods(store, line[qitem::goodno])[goods::goodname]);
    });
    return lines;
}

bool linksEngineering(const Settings& settings) {
    const QString folder = settings[setting::engineeringFolder];
    return !folder.trimmed().isEmpty() && folder != QString(30, '0');
}

/// What a goods record chosen in a batch passes on to its line besides units.
void takePacking(Row& line, const Row& item) {
    line.copyFrom(item, {goods::packing, goods::pquan, goods::nw, goods::gw, goods::meas, goods::desc2});
}

} // namespace

/// Above the grid: what fills and sorts the lines.
Item OrderForm::lineTools() {
    Items all{keyHint("F6")};
    std::ranges::move(sourceButtons(), std::back_inserter(all));
    all.push_back(gap());
    std::ranges::move(fillButtons(), std::back_inserter(all));
    return beside(all);
}

Items OrderForm::sourceButtons() {
    const auto importFile = [this] {
        // The file's own prices stand; only lines without one are priced, and the discounts stay as they are.
        trade::bringIn(*this, ask("salcimport").value_or(Choice()).rows,
                       {.complete = [this](Row& line) { takeGoodsUnits(line); }});
        priceUnpricedLines();
    };
    return {
        button("代報價", [this] { copyQuotation(); }).named("quotadd").hotKey('Q').tip(sourceTip),
        button("代工程", [this] { copyJob(); })
            .named("engadd")
            .tip(sourceTip)
            .whileEditing()
            .shownIf(linksEngineering(settings)),
        button("匯入", importFile)
            .named("salcimport")
            .hotKey('I')
            .tip(sourceTip)
            .whileEditing()
            .needsForm("salcimport"),
    };
}

Items OrderForm::fillButtons() {
    const auto brought = [this](Row& line) {
        takePacking(line, trade::storedGoods(store, line[sitem::goodno]));
        line.set(sitem::saleprice, 0);
        priceBrought(session, questionFor(line), line);
    };
    const auto byCategory = [this](Row& line) {
        // A row starts at the list price, so the dealer and customer prices fill only goods without one.
        const Row item = trade::storedGoods(store, line[sitem::goodno]);
        takePacking(line, item);
        line.set(sitem::saleprice, item[goods::listprice])
            .set(sitem::saleprice2, item[goods::listprice])
            .set(sitem::discrate, item[goods::discrate]);
        priceBrought(session, questionFor(line), line);
    };
    const auto repriced = [this](Row& line) { priceBrought(session, questionFor(line), line); };
    return {
        trade::sortByGoodsButton(*this, "以貨品代號排序", {sitem::salcno, sitem::goodno, sitem::shipdate}),
        trade::batchFillButton(*this, "ogoodadd", {.complete = brought, .spareLines = true}),
        trade::categoryFillButton(*this, byCategory, replaceQuestion),
        trade::sizeColourFillButton(*this, repriced, trade::Repriced::everyLine),
    };
}

/// "代報價": the lines of the quotation in the header, or lines chosen from all quotations, by setting 3:359.
void OrderForm::copyQuotation() {
    if (!isEditing())
        throw Refusal("必需在新增或修改狀態下才能執行!", BoxKind::stop);
    if (!profile_.inPacks && settings[setting::orderTakesManyQuotations])
        return copyQuotationLines();
    const QString number = get(salc::quotno);
    if (number.isEmpty()) {
        moveTo(salc::quotno);
        throw Refusal("請輸入報價單號");
    }
    const auto quotation = store.first(rowsWith({{quot::quotno, number}}));
    // One that the user may not see is as good as none, and neither costs the order its lines.
    if (!quotation || !session.user.groups.admits((*quotation)[quot::dtgno]))
        throw Refusal("無此報價單號,無資料代入");
    const WorkTable lines = quotationLines(store, number);
    if (lines.empty())
        throw Refusal(refusals::nothingToFill);
    trade::confirmReplacing(*this, replaceQuestion);
    std::vector<ColumnDef> taken{quot::ctmno,   quot::salesno, quot::curtype, quot::exrate, quot::payment,
                                 quot::taxmark, quot::amount,  quot::tax,     quot::tamount};
    if (!profile_.inPacks)
        taken.push_back(quot::rem);
    header().copyFrom(*quotation, taken);
    takeLines(lines);
    // The quotation's amounts stand until the order is saved, which adds the lines up again.
    header().copyFrom(*quotation, {quot::amount, quot::tax, quot::tamount});
    moveTo(salc::ctmno);
}

void OrderForm::copyQuotationLines() {
    WorkTable lines = quotationLines(store).filtered([&](const Row& line) {
        return session.user.groups.admits(line[qitem::dtgno]) &&
               (get(salc::caseno).isEmpty() || line[quot::caseno] == get(salc::caseno)) &&
               (get(salc::ctmno).isEmpty() || line[qitem::ctmno] == get(salc::ctmno));
    });
    const auto chosen = ask("quotadd2", {.rows = lines});
    if (!chosen || chosen->rows.empty())
        throw Refusal(refusals::nothingToFill);
    trade::confirmReplacing(*this, replaceQuestion);
    takeLines(chosen->rows);
    moveTo(salc::ctmno);
}

/// Quotation lines in place of the order's, numbered 1 to n, with the first one's user fields and address. The packing
/// form takes neither, and leaves blank lines to go on with.
void OrderForm::takeLines(const WorkTable& rows) {
    const auto complete = [this](Row& line) {
        line.set(sitem::rem, sitem::rem.fit(line[sitem::rem]));
        if (line[sitem::packing].isEmpty())
            line.set(sitem::packing, trade::storedGoods(store, line[sitem::goodno])[goods::packing]);
    };
    const Row first = rows[0];
    trade::bringIn(*this, rows,
                   {.lines = trade::Fill::Lines::replace, .complete = complete, .spareLines = profile_.inPacks});
    set(salc::imaxno, items.size());
    if (profile_.inPacks)
        return;
    for (size_t i = 0; i < std::size(orderFields); ++i)
        set(orderFields[i], first.value(quotationFields[i].name));
    set(salc::addresss, first.value(quot::addresss.name));
}

/// "代工程": the material lines of the job that the order's project names, from the engineering system's folder.
void OrderForm::copyJob() {
    const QString project = get(salc::caseno);
    if (project.isEmpty())
        throw Refusal("專案代號未輸入,請確認設定!", BoxKind::stop);
    const QString file = trade::linkedFile(session, setting::engineeringFolder, "citemi.dbf");
    if (!QFile::exists(file))
        throw Refusal("工程未連結,請確認設定!", BoxKind::stop);
    const WorkTable material =
        dbf::read(file).filtered([&](const Row& row) { return row.value("engeno").toText().trimmed() == project; });
    if (material.empty())
        throw Refusal(refusals::nothingToFill);
    WorkTable lines({sitem::goodno, sitem::tradeqty, sitem::saleprice, sitem::rem});
    for (const Row& row : material)
        lines.append(row).set(sitem::rem, sitem::rem.fit(row.value("spec").toText()));
    trade::bringIn(*this, lines,
                   {.lines = trade::Fill::Lines::replace,
                    .complete = [this](Row& line) { takeGoodsUnits(line); },
                    .replaceQuestion = replaceQuestion});
    set(salc::imaxno, items.size());
    if (get(salc::ctmno).isEmpty())
        set(salc::ctmno, material[0].value("ctmno").toText().trimmed());
    moveTo(salc::ctmno);
}

void OrderForm::takeGoodsUnits(Row& line) {
    trade::takeUnits(line, trade::storedGoods(store, line[sitem::goodno]));
}

/// As leaving each line's goods code would, but only where the line has no price.
void OrderForm::priceUnpricedLines() {
    for (Row& line : items)
        if (trade::hasGoods(line) && line[sitem::saleprice] == 0)
            orderPrice(session, questionFor(line), trade::pricing::orderEntry).writeTo(line);
    subtotal();
}

} // namespace qnvex::salesdocs
