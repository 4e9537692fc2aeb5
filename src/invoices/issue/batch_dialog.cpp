/*
 * Lists the sales slips without an invoice number and turns the ticked ones into the text list
 * that the batch issue takes. The slips are fetched when the dialog opens, ticks change only the
 * rows held in memory, and choose builds the batch from them. The dialog issues nothing itself:
 * the caller reads batch() after it closes and acts on goAhead.
 */
#include "invoices/issue/batch_dialog.h"

#include "core/output/gathering.h"
#include "framework/grid/grid.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outp.h"

namespace qnvex::invoices {
namespace {

// Not a column of the slip table: the query in opened adds it to the fetched rows as false, so
// each slip starts unticked.
constexpr auto ticked = logicalColumn("ticked");

} // namespace

BatchDialog::BatchDialog(FormContext context) : Dialog(std::move(context), "整批開立發票") {
    extraButtons = {
        button("開立", [this] { choose(true); }).named("issuebtn").hotKey('R').icon(Icon::print),
        button("全選", [this] { tickAll(true); }).named("allbtn").hotKey('A'),
        button("全不選", [this] { tickAll(false); }).named("nonebtn").hotKey('N'),
        label("空白鍵或 Enter 選取,F3 確定"),
    };
    const auto tick = [this](Entry& at) { at.row.set(ticked, !at.row[ticked]); };
    arrange(grid(slips_,
                 {.columns = {check(ticked, "選取"), field(outp::tradeno, "銷貨單號").readOnly(),
                              field(outp::tradedate, "銷貨日期").readOnly(), field(outp::ctmno, "客戶代號").readOnly(),
                              field(ctm::ctmname, "客戶名稱").width(24).readOnly(),
                              options(outp::taxmark, "稅別", {"三聯", "二聯", "零稅"}).readOnly(),
                              field(outp::tamount, "合計").amount().readOnly()},
                  .use = GridSpec::Use::cells,
                  .shownLines = 14,
                  .onChoose = tick}));
}

void BatchDialog::opened() {
    // The slips that a batch can still number, in number order.
    const Query unnumbered = from(outp::table)
                                 .leftJoin(ctm::table, ctm::ctmno == outp::ctmno)
                                 .select({outp::tradeno,
                                          outp::tradedate,
                                          outp::ctmno,
                                          ctm::ctmname,
                                          outp::taxmark,
                                          outp::tamount,
                                          {ticked, false}})
                                 .where(outp::recpno == QString() && openingsLeftOut(outp::hmark) &&
                                        session.user.groups.admitting(outp::dtgno))
                                 .orderBy({outp::tradeno});
    // Fills the same member that the constructor laid the grid over, then moves to the grid so
    // that the keys can tick at once.
    slips_ = store.fetch(unnumbered);
    moveTo(Grid::of(*this));
}

void BatchDialog::tickAll(bool on) {
    for (Row& row : slips_)
        row.set(ticked, on);
}

void BatchDialog::choose(bool goAhead) {
    Batch chosen{.goAhead = goAhead};
    // Ticked slips A001 and A003 give #A001#A003, in number order because the rows were fetched
    // so.
    for (const Row& row : slips_)
        if (row[ticked])
            chosen.list += "#" + row[outp::tradeno];
    // With nothing ticked even 開立 ends as a cancel: batch_ stays empty, and the batch form keeps
    // the list it had.
    if (chosen.list.isEmpty())
        return cancel();
    batch_ = chosen;
    finish();
}

} // namespace qnvex::invoices
