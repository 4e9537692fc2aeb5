// 寄售配貨: which goods go from which customer's counter to which other's. The distribution moves nothing; its 轉單
// makes the counter returns that take the goods off the counters that they leave, into the distribution's warehouse,
// and the placements that put them from there onto the counters that they go to.

#include "masterdata/references.h"
#include "salesdocs/consignment/distribution.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/stock.h"
#include "schema/tables/zb_dsitem.h"
#include "schema/tables/zb_dsorder.h"
#include "schema/views.h"
#include "trade/consignment/distribution.h"
#include "trade/form/document_form.h"
#include "trade/form/header_fields.h"
#include "trade/form/line_cells.h"
#include "trade/kinds/kinds.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::salesdocs {
namespace {

// The last three names are form codes, which must match those that
// `registerCounterDistributionQueries` and `registerCounterDistributionPrint` register.
RecordEditor distributionEditor() {
    return {"寄售配貨管理系統", views::dsorder_v, zb_dsorder::tradeno, "dsorderfmt", "lookdsorderbrs", "pdsorder"};
}

// Edits a distribution's header and lines, and starts its 轉單. The total, the quantity at the
// counter and the placement number are computed for display and have no column in the line; the
// return's number is a column of the line itself.
class CounterDistributionForm : public trade::DocumentForm {
public:
    explicit CounterDistributionForm(FormContext context)
        : DocumentForm(context, trade::kinds::counterDistribution(), distributionEditor(), views::dsitem_v) {
        arrange(stack({
            headerFields(),
            beside({distributeButton(), gap()}),
            goodsLines(),
            beside({gap(), computed(numberColumn("totqty", 13, 3), "調撥數量合計", [this](Entry&) { return total(); })
                               .quantity()}),
        }));
    }

private:
    // The warehouse's name is looked up with `stock::stno` given as well, because the header keeps
    // the warehouse under another column name, `ocstno`.
    Item headerFields() {
        return rows({
            {trade::numberField(*this, "配貨單號", "seekdsorder"),
             beside({trade::dateField(*this, "配貨日期", "配貨日期未輸入"), trade::calendarButton(*this)}),
             combo(zb_dsorder::ocstno, "調撥庫別", refer::warehouses).listedOnly(),
             lookedUp(stock::stname, "庫別名稱", zb_dsorder::ocstno, stock::stno).width(12)},
        });
    }

    // Adds up `dtqty` over the form's lines whatever their goods or units: lines of 5, 3 and 2
    // give 10.
    Decimal total() {
        Decimal quantity;
        for (const Row& line : items)
            quantity += line[zb_dsitem::dtqty];
        return quantity;
    }

    /// The placement that put the line's goods on the counter that they go to.
    QString placedBy(const Row& line) {
        // A line whose `pkno` is 0 shows a blank number without a query; otherwise the search
        // would be for placement lines whose `dpkno` is 0.
        if (line[zb_dsitem::pkno] == 0)
            return {};
        // The placement is tied to the line by two conditions: its header's `dsno` is this
        // distribution, and its line's `dpkno` is the line's `pkno`. For a line with `pkno` 7, a
        // placement line with `dpkno` 7 counts only if its header names this distribution, hence
        // the join.
        return store.value(cabitem::cabino, from(cabitem::table)
                                                .join(cabinet::table, cabinet::cabino == cabitem::cabino)
                                                .where(cabinet::dsno == get(zb_dsorder::tradeno) &&
                                                       cabitem::dpkno == line[zb_dsitem::pkno]));
    }

    Item goodsLines() {
        const auto name = [](Entry& at) { return trade::goodsText(at.session, at.row[zb_dsitem::goodno]); };
        // What `cgoods` holds now for the goods at the counter that they leave. Quantities entered
        // in the grid are not taken off: with 10 at the counter, two lines moving 6 and 4 of the
        // same goods both show 10.
        const auto standing = [this](Entry& at) {
            // Until the line has both its goods and the customer they leave, there is no counter
            // to ask about, so no query is made.
            if (!trade::hasGoods(at.row) || at.row[zb_dsitem::octmno].isEmpty())
                return Decimal();
            // One value is read, so the order by row id settles which row answers if several
            // match.
            return store.value(cgoods::tradeqty, from(cgoods::table)
                                                     .where(cgoods::ctmno == at.row[zb_dsitem::octmno] &&
                                                            cgoods::goodno == at.row[zb_dsitem::goodno])
                                                     .orderBy({rowId(cgoods::table)}));
        };
        const auto placed = [this](Entry& at) { return placedBy(at.row); };
        // 退貨單號 and 上櫃單號 are read-only because 轉單 brings them about, not typing. The first is the
        // line's own `upno`, whose blank `unsentLines` takes to mean that the goods have not left;
        // the second comes from `placedBy`.
        return trade::lineGridOf(*this,
                                 {.columns = {
                                      lineNumber(zb_dsitem::line_no, "項 次").width(5),
                                      trade::goodsCell(*this, "貨品代號"),
                                      computed(goods::goodname, "貨品名稱", name).width(14),
                                      key(zb_dsitem::octmno, "調出客戶", refer::customer),
                                      computed(numberColumn("atcounter", 13, 3), "櫃上數量", standing).quantity(),
                                      key(zb_dsitem::ictmno, "調入客戶", refer::customer),
                                      field(zb_dsitem::dtqty, "調撥數量").quantity(),
                                      trade::unitCell(),
                                      field(zb_dsitem::rem, "備    註").width(10),
                                      field(zb_dsitem::upno, "退貨單號").readOnly(),
                                      computed(cabitem::cabino, "上櫃單號", placed).readOnly(),
                                  }});
    }

    // The button carries no condition of its own; `distribute` decides at the press whether the
    // form is in a state to go on.
    Command distributeButton() {
        return button("轉單", [this] { distribute(); }).named("distribute").hotKey('V').icon(Icon::copy);
    }

    /// The stored distribution, as another workstation may have changed it, makes what its lines still lack.
    void distribute() {
        // Only the record's key is handed on below, so entries not yet saved would have no part in
        // the documents made.
        if (isEditing())
            throw Refusal("於存檔後,才可以轉單");
        // With no distribution on the form there is no key to pass, and the press ends without a
        // message.
        if (!hasRecord())
            return;
        const trade::Distribution made = trade::distribute(session, recordKey());
        QString text = "轉單成功";
        // Each kind of document gets a line only if some were made, its numbers joined by "、". If
        // neither was made, the message is the success line alone.
        if (!made.returns.isEmpty())
            text += "\n寄櫃退貨單號: " + made.returns.join("、");
        if (!made.placements.isEmpty())
            text += "\n寄售上櫃單號: " + made.placements.join("、");
        prompter.inform(text);
        // The lines on the form were read before the documents were made; reading them again
        // brings in the new return and placement numbers.
        reload();
    }
};

} // namespace

void registerCounterDistributionForm(FormRegistry& forms) {
    forms.add<CounterDistributionForm>("dsorder");
}

} // namespace qnvex::salesdocs
