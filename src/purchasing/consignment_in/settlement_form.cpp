// 佣金結算傳票: a period's sales and returns of goods that suppliers placed with the firm are settled with each
// supplier. 代入 brings in the lines of the period and suppliers that no settlement has taken, and shows what the
// settlement will be before it is saved: the totals by supplier and the voucher's entries, whose accounts the clerk
// may type. The save takes each line once, checking again inside its transaction that no other workstation settled it
// meanwhile; a delete frees the lines.

#include "framework/forms.h"
#include "masterdata/references.h"
#include "purchasing/consignment_in/consignment_in.h"
#include "schema/tables/ctm.h"
#include "schema/tables/gcacc.h"
#include "schema/tables/gcacc1.h"
#include "schema/tables/gcacc2.h"
#include "schema/tables/gcacc3.h"
#include "schema/tables/goods.h"
#include "schema/tables/sup.h"
#include "schema/views.h"
#include "trade/amounts/consignment.h"
#include "trade/form/document_form.h"
#include "trade/form/header_fields.h"
#include "trade/form/line_cells.h"
#include "trade/kinds/kinds.h"
#include "trade/print/slip_print.h"

namespace qnvex::purchasing {
namespace {

// "seekgcacc" and "pgcacc" are the names under which registerSettlementForm adds the picker and
// the print, so a change of either must be made in both places.
RecordEditor settlementEditor() {
    return {"佣金結算傳票管理系統", views::gcacc_v, gcacc::tranno, "seekgcacc", nullptr, "pgcacc"};
}

// The lines in items are the input; the header's sums, the voucher's entries and the supplier
// totals are worked out from them. 代入 fills items and calls subtotal(), which passes draft()
// through trade::settle and spreads the result over the three. When a stored settlement is only
// being looked at, onShown() reads the supplier totals from file instead.
class SettlementForm : public trade::DocumentForm {
public:
    // Both entries_ and totals_ have to exist before arrange(), since the tabs build grids on
    // them. totals_ takes its shape from a blank gcacc2 row, so that rows fetched from that table
    // and rows from trade::settle show through the same columns.
    explicit SettlementForm(FormContext context)
        : DocumentForm(context, trade::kinds::commissionSettlement(), settlementEditor(), views::gcacc1_v),
          entries_(addLines(views::gcacc3_v)), totals_(Row(gcacc2::table).shape()) {
        arrange(stack({
            headerFields(),
            tabs({{"結算明細", settledLines()}, {"廠商合計", supplierTotals()}, {"傳票分錄", voucherEntries()}}),
            rows({{field(gcacc::oamo, "銷貨金額").amount().readOnly(),
                   field(gcacc::bamo, "銷退金額").amount().readOnly(),
                   field(gcacc::tamtgc, "佣金合計").amount().readOnly(),
                   field(gcacc::ttamo, "應付廠商").amount().readOnly()}}),
        }));
    }

private:
    Item headerFields() {
        return rows({
            {trade::numberField(*this, "結算單號", "seekgcacc"),
             beside({trade::dateField(*this, "結算日期", "結算日期未輸入"), trade::calendarButton(*this)})},
            {field(gcacc::bdate, "結算期間 從"), field(gcacc::edate, "至")},
            {key(gcacc::bsupno, "廠商代號 從", refer::supplier), key(gcacc::esupno, "至", refer::supplier),
             bringButton()},
        });
    }

    /// The lines of the period and suppliers that no other settlement took, in place of those on the screen.
    Command bringButton() {
        const auto bring = [this] {
            lineGrid().discard();
            // The settlement's own number goes along so that its own lines are not counted as
            // taken when they are brought in again.
            const std::vector<Row> lines =
                trade::unsettledLines(session, get(gcacc::bdate), get(gcacc::edate), get(gcacc::bsupno),
                                      get(gcacc::esupno), get(gcacc::tranno));
            // Tested before the old lines are removed: a period with nothing to settle refuses and
            // leaves the lines on the screen in place.
            if (lines.empty())
                throw Refusal(refusals::noSuchData, BoxKind::stop);
            items.removeAll();
            for (const Row& line : lines)
                items.append(line);
            lineGrid().select(0);
            // Runs once, after the last line is in, because it works from the whole set of lines.
            subtotal();
        };
        return button("代入未結算明細", bring).named("bringlines").hotKey('B').whileEditing();
    }

    Item settledLines() {
        // The mark on the line tells the two kinds apart: set for a return, unset for a sale.
        const auto kindOf = [](Entry& at) { return Value(at.row[gcacc1::tranmark] ? "銷退" : "銷貨"); };
        return trade::lineGridOf(
            *this,
            {.columns = {computed(textColumn("linekind", 4), "類別", kindOf).width(4),
                         field(gcacc1::tradeno, "單據號碼").readOnly(), field(gcacc1::tradedate, "單據日期").readOnly(),
                         field(gcacc1::ctmno, "客戶代號").readOnly(), field(gcacc1::supno, "廠商代號").readOnly(),
                         field(gcacc1::goodno, "貨品代號").readOnly().width(16),
                         lookedUp(goods::goodname, "貨品名稱", gcacc1::goodno).width(20),
                         field(gcacc1::tradeqty, "數量").quantity().readOnly(),
                         field(gcacc1::gamount, "金額").amount().readOnly()},
             .use = GridSpec::Use::cells});
    }

    Item supplierTotals() {
        return grid(
            totals_,
            {.columns = {field(gcacc2::supno, "廠商代號"), lookedUp(sup::supname, "廠商名稱", gcacc2::supno).width(20),
                         field(gcacc2::amount, "銷貨金額").amount(), field(gcacc2::bamount, "銷退金額").amount(),
                         field(gcacc2::amtgc, "佣金").amount(), field(gcacc2::tamount, "應付廠商").amount()},
             .name = "xbrowse2",
             .use = GridSpec::Use::list});
    }

    // The account code is the one cell open to typing. The text and the amounts are read-only
    // because subtotal() replaces them from the settlement's result.
    Item voucherEntries() {
        return grid(entries_,
                    {.columns = {lineNumber(gcacc3::line_no, "項 次").width(5), field(gcacc3::itemno, "科目代號"),
                                 field(gcacc3::memo, "摘        要").readOnly().width(36),
                                 field(gcacc3::pricea, "借方金額").amount().readOnly(),
                                 field(gcacc3::priceb, "貸方金額").amount().readOnly()},
                     .name = "xbrowse3",
                     .use = GridSpec::Use::cells});
    }

    // Adds the voucher's entries to what the base class gathers, so that the accounts typed into
    // them reach trade::settle.
    trade::Document draft() override {
        trade::Document settlement = DocumentForm::draft();
        settlement.extraLines = {entries_.begin(), entries_.end()};
        return settlement;
    }

    /// The settlement as the save will work it out, with the rates as they are now.
    void subtotal() override {
        // The draft is a local document. trade::settle changes its header and extra lines in place
        // and returns the supplier totals; nothing reaches the screen until the steps below.
        trade::Document settlement = draft();
        const std::vector<Row> totals = trade::settle(session, settlement);
        // Just these six sums are copied back, so the rest of the header stays as the clerk typed
        // it. The voucher's two sums, tpricea and tpriceb, are kept up here although the form has
        // no field for them.
        for (const ColumnDef& total :
             {gcacc::oamo, gcacc::bamo, gcacc::tamtgc, gcacc::ttamo, gcacc::tpricea, gcacc::tpriceb})
            header().setValue(total.name, settlement.header.value(total.name));
        // The entries may be emptied only now: draft() had to read them first, with the accounts
        // typed in them.
        entries_.removeAll();
        for (const Row& entry : settlement.extraLines)
            entries_.append(entry);
        showTotals(totals);
    }

    void showTotals(const std::vector<Row>& totals) {
        // A condition that holds for each row empties the table, so an empty list of totals simply
        // clears the tab.
        totals_.removeIf([](const Row&) { return true; });
        for (const Row& total : totals)
            totals_.append(total);
    }

    // Fills the supplier totals for a settlement that is being viewed. They come from the stored
    // gcacc2 rows, so they show what was settled then and not what today's rates would give.
    void onShown() override {
        DocumentForm::onShown();
        const QString number = header()[gcacc::tranno];
        // While editing, the totals belong to subtotal(), and reading the file here would
        // overwrite them with the stored ones.
        if (isEditing())
            return;
        // Without a number the list stays empty, which clears the totals of the settlement shown
        // before.
        std::vector<Row> totals;
        if (!number.isEmpty())
            for (const Row& total :
                 store.fetch(from(gcacc2::table).where(gcacc2::tranno == number).orderBy({gcacc2::supno})))
                totals.push_back(total);
        showTotals(totals);
    }

    void onNew() override {
        DocumentForm::onNew();
        const Date today = session.today();
        // The period starts as the current month so far: on 17 May it runs from 1 May to 17 May.
        header().set(gcacc::bdate, Date(today.year(), today.month(), 1)).set(gcacc::edate, today);
        // Clears the totals left from the settlement that was on the screen.
        showTotals({});
    }

    // Refers to the cursor that addLines returned, whereas totals_ is the form's own working
    // table, filled by showTotals() alone.
    Cursor& entries_;
    WorkTable totals_;
};

Picker settlementPicker() {
    return {"佣金結算單選擇視窗",
            views::gcacc_sv,
            {field(gcacc::tranno, "結算單號"), field(gcacc::datadate, "結算日期"), field(gcacc::bdate, "期間 從"),
             field(gcacc::edate, "至"), field(gcacc::bsupno, "廠商 從"), field(gcacc::esupno, "至"),
             field(gcacc::ttamo, "應付廠商").amount()}};
}

/// The printed settlement: one line per supplier, with what its goods sold for, the commission and what is due.
trade::SlipPrint settlementPrint() {
    return {
        .caption = "佣金結算單列印",
        .numberCaption = "結算單號",
        .kind = trade::kinds::commissionSettlement(),
        .layout = "rpgcacc",
        .complete =
            [](Session& session, const Row& header, Report& report) {
                // The report's rows become the stored supplier totals of the printed number, in
                // supplier order, so the print needs the settlement to be on file.
                report.rows = session.store.fetch(
                    from(gcacc2::table).where(gcacc2::tranno == header[gcacc::tranno]).orderBy({gcacc2::supno}));
            },
        .takesCustomLayout = false,
    };
}

} // namespace

// The form, its picker and its print are tied together by these names, which settlementEditor()
// and numberField() repeat as plain text.
void registerSettlementForm(FormRegistry& forms) {
    forms.add<SettlementForm>("gcacc");
    forms.add("seekgcacc", settlementPicker);
    forms.add("pgcacc", settlementPrint);
}

} // namespace qnvex::purchasing
