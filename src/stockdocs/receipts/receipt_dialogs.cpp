// What the receipt form opens: its pickers and lists, the viewer of carried-forward receipts, its print and the
// choice of how an issue's lines come in.

#include "framework/forms.h"
#include "schema/tables/goods.h"
#include "schema/tables/hinsitem.h"
#include "schema/tables/hinstock.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/stock.h"
#include "schema/views.h"
#include "stockdocs/lots/lots.h"
#include "stockdocs/receipts/receipt_form.h"
#include "stockdocs/refusals.h"
#include "stockdocs/terminal_import/terminal_import.h"
#include "trade/amounts/totals.h"
#include "trade/print/slip_print.h"

namespace qnvex::stockdocs {
namespace {

constexpr auto way = integerColumn("way");

std::vector<Field> receiptColumns(std::vector<Field> further = {}) {
    std::vector<Field> columns{field(instock::itradeno, "入庫單號"), field(instock::datadate, "入庫日期")};
    std::ranges::move(further, std::back_inserter(columns));
    return columns;
}

DocumentQuery receiptQuery() {
    return {
        .caption = "入庫資料查詢處理",
        .number = key(instock::itradeno, "入庫單號", {instock::itradeno, "seekinst"}),
        .date = field(instock::datadate, "查詢入庫日期範圍 從:"),
        .list = "lookinst1",
        .history = &hinstock::table,
        // By date, the live receipts of a day before those carried forward.
        .order = {instock::datadate, withHistory},
    };
}

BrowseWindow allReceipts() {
    return {"入庫資料瀏覽",
            views::instock_v,
            receiptColumns({field(instock::deptno, "部門代號"), field(instock::smopno, "領料單號"),
                            field(instock::supno, "廠商代號"), field(instock::ctmno, "客戶代號"),
                            field(instock::remark, "備註").width(30)}),
            {{"入庫單號", instock::itradeno}, {"入庫日期", instock::datadate}, {"領料單號", instock::smopno}}};
}

/// A carried-forward receipt, to be looked at only.
std::unique_ptr<Form> archivedReceipt(FormContext context) {
    context.rights = context.rights.without(Right::add).without(Right::edit).without(Right::remove);
    const auto linesOf = [](Session&, const ViewArguments& shown) {
        return from(hinsitem::table).where(hinsitem::itradeno == shown.key).orderBy({hinsitem::line_no});
    };
    const std::vector<Field> columns{
        lineNumber(hinsitem::line_no),
        field(hinsitem::goodno, "貨品代號"),
        lookedUp(goods::goodname, "貨品名稱", hinsitem::goodno).wide(),
        field(hinsitem::tradeqty, "數量").quantity(),
        lookedUp(goods::unit, "單位", hinsitem::goodno),
        field(hinsitem::stno, "庫別"),
        field(hinsitem::lotno, "批號").width(14),
        field(hinsitem::cost, "成本").price(),
        field(hinsitem::grem, "說明").width(14),
    };
    return RecordEditor{
        .caption = "歷史入庫資料",
        .source = views::hinstock_v,
        .key = hinstock::itradeno,
        .body = stack({
            rows({{field(hinstock::itradeno, "入庫單號"), field(hinstock::datadate, "入庫日期"),
                   field(hinstock::deptno, "部門代號")},
                  {field(hinstock::smopno, "領料單號"), field(hinstock::supno, "廠商代號"),
                   field(hinstock::ctmno, "客戶代號")},
                  {field(hinstock::remark, "備        註").width(40)}}),
            lines(linesOf, {.columns = columns, .use = GridSpec::Use::list}),
        }),
    }
        .make(std::move(context));
}

/// The receipt prints its cost where a slip prints its price, so that 不印單價 and the price right keep it back too.
/// One without lines has nothing to print, not even a blank form.
void costAsPrice(Session& session, const Row&, Report& report) {
    if (report.rows.empty())
        throw Refusal(refusals::noData, BoxKind::information);
    const int decimals = session.decimals().amount;
    Decimal total;
    for (Row& line : report.rows) {
        const Decimal money = trade::lineAmount(line, decimals, insitem::cost);
        line.set(insitem::saleprice, line[insitem::cost]).setValue("money", money);
        total += money;
    }
    report.variables["nAmount"] = total;
}

trade::SlipPrint receiptPrint() {
    return {.caption = "入庫單列印",
            .numberCaption = "入庫單號",
            .kind = stockReceipt(),
            .layout = "rpinstock",
            .complete = costAsPrice,
            .fillsPages = true};
}

Prompt issueWays() {
    return {"領料資料代入型式輸入視窗",
            options(way, "代入型式", {"(1)領料明細", "(2)成品明細", "(3)領料拆解明細"}).initially(1)};
}

} // namespace

void registerReceiptDialogs(FormRegistry& forms) {
    forms.add("instsfmt", receiptQuery);
    forms.add("lookinst1",
              [] { return Picker{.caption = "入庫日期查詢視窗", .columns = receiptColumns({historyMark()})}; });
    forms.add("seekinst", [] {
        return Picker{"入庫資料查詢視窗", views::instock_sv, receiptColumns({field(instock::remark, "備     註")})};
    });
    forms.add("lookinstbrs", allReceipts);
    forms.addFactory("hinstock", archivedReceipt);
    forms.add("pinstock", receiptPrint);
    forms.add("getsmop", issueWays);
    forms.add("insitemrem", [] { return LotDetails{"入庫明細批號資料"}; });
    forms.add("chkinstin", [] { return TerminalImport{"盤點機匯入", insitem::stno}; });
    // The lots of every warehouse, each line to its lot's. The material issue opens it too.
    forms.add("smplotadd", [] { return LotBatch{.caption = "批號庫存整批代入", .everyWarehouse = true}; });
}

} // namespace qnvex::stockdocs
