// Finding transfers, and the documents and prices that a transfer's lines are taken from.

#include "framework/forms.h"
#include "masterdata/references.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/htran.h"
#include "schema/tables/htritem.h"
#include "schema/tables/inp.h"
#include "schema/tables/instock.h"
#include "schema/tables/outp.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "schema/tables/tran.h"
#include "schema/tables/tritem.h"
#include "schema/views.h"
#include "stockdocs/lots/lots.h"
#include "stockdocs/terminal_import/terminal_import.h"
#include "stockdocs/transfers/transfer_form.h"

namespace qnvex::stockdocs {
namespace {

// Shared by the result list, the number picker and the browse window, so a column added here shows
// in all three. It returns a fresh vector, which the callers may extend.
std::vector<Field> transferColumns() {
    return {field(tran::tradeno, "調撥單號"), field(tran::tradedate, "調撥日期"), field(tran::stno, "調出庫別"),
            field(tran::istno, "調入庫別")};
}

// Searches live and carried-forward transfers together by number, or by date and source warehouse.
// The warehouse field is enabled while the number is blank, and the results are shown in the form
// registered as "looktran".
DocumentQuery transferQuery() {
    // A typed number is looked for alone.
    const auto withoutNumber = [](Entry& at) { return at.row.value(tran::tradeno.name).isBlank(); };
    // Takes the query built so far and hands it back narrowed by the source warehouse, so the
    // number and date conditions stay in force.
    const auto fromWarehouse = [](Session&, const Criteria& criteria, const Query& found) {
        return found.where(criteria.equals(tran::stno));
    };
    return {
        .caption = "貨品調撥查詢處理",
        .number = key(tran::tradeno, "調撥單號", {tran::tradeno, "seektran"}),
        .date = field(tran::tradedate, "查詢調撥日期範圍 從:"),
        .further = {{key(tran::stno, "調撥庫別", refer::warehouse).onTyping(true).enabledIf(withoutNumber),
                     lookedUp(stock::stname, "庫別名稱", tran::stno)}},
        .list = "looktran",
        .widen = fromWarehouse,
        .history = &htran::table,
        // Live transfers come before those carried forward on the same day.
        .order = {tran::tradedate, withHistory, tran::tradeno},
    };
}

// The shared columns plus a history mark, since `transferQuery` also reads `htran` and a user has
// to tell carried-forward rows from live ones.
Picker transferList() {
    Picker list{.caption = "貨品調撥單瀏覽", .columns = transferColumns()};
    list.columns.push_back(historyMark());
    return list;
}

// The shared columns come first, then the names looked up for both warehouses and the customer.
// The pairs at the end offer number, date and the two warehouses by caption.
BrowseWindow transferBrowse() {
    std::vector<Field> columns = transferColumns();
    // The destination is held in `istno`, while the warehouse table is keyed by `stno`; that
    // lookup therefore names the key column as well, which the lookup by `tran::stno` can do
    // without.
    columns.insert(columns.end(), {lookedUp(stock::stname, "調出庫名", tran::stno).width(12),
                                   lookedUp(stock::stname, "調入庫名", tran::istno, stock::stno).width(12),
                                   field(tran::ctmno, "調入客戶"), lookedUp(ctm::ctmname, "客戶名稱", tran::ctmno),
                                   field(tran::remark, "備註").width(24)});
    return {"貨品調撥資料瀏覽",
            views::tran_v,
            columns,
            {{"調撥單號", tran::tradeno},
             {"調撥日期", tran::tradedate},
             {"調出庫別", tran::stno},
             {"調入庫別", tran::istno}}};
}

/// A carried-forward transfer, to be looked at only.
RecordEditor archivedTransfer() {
    // Runs for the transfer on show: its number arrives as `shown.key`, and the lines come back in
    // their stored order.
    const auto linesOf = [](Session&, const ViewArguments& shown) {
        return from(htritem::table).where(htritem::tradeno == shown.key).orderBy({htritem::line_no});
    };
    const std::vector<Field> columns{
        lineNumber(htritem::line_no, "項次"),
        field(htritem::goodno, "貨品代號"),
        lookedUp(goods::goodname, "貨品名稱", htritem::goodno).wide(),
        field(htritem::tradeqty, "數量").quantity(),
        lookedUp(goods::unit, "單位", htritem::goodno),
        field(htritem::istno, "調入庫別"),
        field(htritem::lotno, "批號").width(14),
        field(htritem::desc2, "說明").width(14),
    };
    // The body puts the header fields above a grid used as a plain list. The transfer form passes
    // this dialog's name, "htran", to its base class.
    return {
        .caption = "歷史調撥資料",
        .source = views::htran_v,
        .key = htran::tradeno,
        .body = stack({
            rows({{field(htran::tradeno, "調撥單號"), field(htran::tradedate, "調撥日期")},
                  {field(htran::stno, "調出庫別"), lookedUp(stock::stname, "", htran::stno).width(12)},
                  {field(htran::istno, "調入庫別"), lookedUp(stock::stname, "", htran::istno, stock::stno).width(12)},
                  {field(htran::remark, "備        註").width(40)}}),
            lines(linesOf, {.columns = columns, .use = GridSpec::Use::list}),
        }),
    };
}

// Shows the rows that `TransferForm::pickEarlierPrice` has fetched. The fields here must be among
// the columns selected there, and `salepricea` must stay the returned column, because that is what
// the form reads from the chosen row.
Picker earlierPrices() {
    return {.caption = "最近調撥單價",
            .columns = {field(tritem::tradedate, "調撥日期"), field(tritem::tradeno, "調撥單號"),
                        field(tritem::ctmno, "客戶代號"), field(ctm::ctmname, "客戶名稱").width(20),
                        field(tritem::salepricea, "單價").price(), field(tritem::tradeqty, "數量").quantity(),
                        field(tritem::saleprice2, "標準售價").price(), field(tritem::discrate, "折數%")},
            .returns = tritem::salepricea};
}

} // namespace

// The names are the contract with the callers: `editorOf` asks for "transfmt" and "looktranbrs",
// `transferQuery` for "looktran", and the number fields for "seektran". Renaming one here means
// renaming it there too.
void registerTransferQueries(FormRegistry& forms) {
    forms.add("transfmt", transferQuery);
    forms.add("looktran", transferList);
    forms.add("seektran", [] { return Picker{"貨品調撥單瀏覽", views::tran_sv, transferColumns()}; });
    forms.add("looktranbrs", transferBrowse);
    forms.add("htran", archivedTransfer);
    forms.add("lookpricet", earlierPrices);
    // `TransferForm::copySale` takes the chosen key as a sale number and reads the slip and its
    // lines by it.
    forms.add("tran_outadd", [] {
        return Picker{"銷貨單據選擇",
                      views::outp_sv,
                      {field(outp::tradeno, "銷貨單號"), field(outp::tradedate, "銷貨日期"),
                       field(outp::ctmno, "客戶代號"), field(ctm::ctmname, "客戶名稱").width(24)}};
    });
    // The key chosen here is matched with `insitem::itradeno` by `copyStockReceipt`, not with a
    // `tradeno` as for the other two sources.
    forms.add("tran_instadd", [] {
        return Picker{"入庫單據選擇",
                      views::instock_sv,
                      {field(instock::itradeno, "入庫單號"), field(instock::datadate, "入庫日期"),
                       field(instock::deptno, "部門代號"), field(instock::remark, "備註").width(24)}};
    });
    // The key goes to `copyReceiving`, which finds both the receipt and its lines by it.
    forms.add("tran_inpadd", [] {
        return Picker{"進貨單據選擇",
                      views::inp_sv,
                      {field(inp::tradeno, "進貨單號"), field(inp::tradedate, "進貨日期"),
                       field(inp::supno, "廠商代號"), lookedUp(sup::supname, "廠商名稱", inp::supno).width(24)}};
    });
    // Opened by a right click on a line's goods name, with the slip's source warehouse as key.
    forms.add("tritemrem2", [] { return LotDetails{"調撥明細批號資料"}; });
    forms.add("tranlotadd", [] { return LotBatch{"批號庫存整批代入"}; });
    // A warehouse named in the terminal's file is a destination, so it goes to the line's `istno`
    // and not to the slip's source.
    forms.add("chktranin", [] { return TerminalImport{"盤點機匯入", tritem::istno}; });
}

} // namespace qnvex::stockdocs
