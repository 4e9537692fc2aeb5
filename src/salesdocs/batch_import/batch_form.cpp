// 銷貨整批匯入系統: a file of orders becomes a batch, which the clerk looks over and corrects line by line, each line
// naming what keeps it from a slip; 轉銷貨單 then makes a sales slip of each order that has none yet.

#include "framework/forms.h"
#include "masterdata/references.h"
#include "salesdocs/batch_import/batch_import.h"
#include "salesdocs/batch_import/batches.h"
#include "schema/tables/optitem.h"
#include "schema/tables/outpt.h"
#include "schema/views.h"

namespace qnvex::salesdocs {
namespace {

using namespace batches;

// The caption of a line's faults, worked out for the screen from the line itself and no column of
// the batch's table.
const Column<QString> problems = textColumn("problems", 100);

/// What a line's slip was made of.
const ColumnDef madeOf[] = {optitem::godono,   optitem::tradedate, optitem::ctmno, optitem::goodno,
                            optitem::tradeqty, optitem::saleprice, optitem::stno,  optitem::salesno};

/// Correcting a cell that the file did not fill with a number or a date clears its mark.
Handler clears(int unread) {
    // Only the given mark goes. A line marked for both its date and its price still shows the
    // price as wrong after the date is corrected. What the new value is does not matter here; an
    // emptied quantity, for one, is then reported as not entered.
    return [unread](Entry& at) { at.row.set(optitem::chkmk, int(at.row[optitem::chkmk]) & ~unread); };
}

// One batch with its lines. The form edits and saves them, while importing, checking, totalling
// and making slips are left to the functions of `batches`, which work on the stored lines. That is
// why both extra buttons are offered only while browsing, when no edits are waiting to be saved.
class BatchForm : public RecordForm {
public:
    explicit BatchForm(FormContext context)
        : RecordForm(std::move(context),
                     {.caption = caption, .source = views::outpt_v, .key = outpt::tradeno, .searchForm = "seekoutpt"}) {
        extraActions = {
            button("匯入檔案", [this] { importFile(); })
                .named("importbtn")
                .hotKey('F')
                .icon(Icon::importData)
                .needs(Right::add)
                .whileBrowsing(),
            button("轉銷貨單", [this] { makeSlips(); })
                .named("makebtn")
                .hotKey('M')
                .icon(Icon::exchange)
                .needs(Right::add)
                .whileBrowsing(),
        };
        arrange(stack({
            rows({{mainKey(outpt::tradeno, "批次號碼", "seekoutpt").readOnly(),
                   field(outpt::datadate, "匯入日期").todayIfEmpty(), field(outpt::dtime, "匯入時間")},
                  {field(outpt::ipathname, "匯入檔案").wide().readOnly()}}),
            grid(lines_, {.columns = columns(),
                          .shownLines = 14,
                          .lineColour =
                              [this](const Row& line) {
                                  // Worked out by the same check that fills the result column and
                                  // that refuses a slip, so a line's colour and its text agree. A
                                  // line that has its slip has no problems and stays plain.
                                  return problemsOf(session, line).isEmpty() ? QColor() : QColor(255, 228, 225);
                              }}),
            beside({gap(), field(outpt::tqty, "總數量").quantity().readOnly(),
                    field(outpt::cqty, "已轉數量").quantity().readOnly(),
                    field(outpt::gqty, "待修正數量").quantity().readOnly()}),
        }));
    }

private:
    std::vector<Field> columns() {
        using namespace optitem;
        return {
            field(godono, "訂單編號").width(10),
            field(tradedate, "銷貨日期").onChange(clears(dateUnread)),
            key(ctmno, "客戶代號", refer::customer).width(8),
            key(optitem::goodno, "貨品代號", refer::goodsItem).width(12),
            field(tradeqty, "數量").quantity().width(8).onChange(clears(quantityUnread)),
            field(saleprice, "單價").price().width(8).onChange(clears(priceUnread)),
            combo(stno, "庫別", refer::warehouses).width(5),
            field(otradeno, "銷貨單號").readOnly(),
            computed(problems, "檢查結果", [](Entry& at) { return problemsOf(at.session, at.row).join("、"); })
                .width(26)
                .readOnly(),
            field(sgoodno, "匯入貨號").width(14),
            field(ctmname, "購買人").width(10),
            field(rctmname, "收件人").width(10),
            field(addresss, "送貨地址").width(24),
        };
    }

    /// A line that became a slip, here or meanwhile at another workstation, keeps what the slip was made of.
    void beforeWrite() override {
        // A batch entered by hand has no number until its first save; it gets the next one of its
        // import date.
        if (recordKey().isEmpty())
            header().set(outpt::tradeno, nextBatchNumber(store, get(outpt::datadate)));
        // Whether a line has a slip is read from the store, since the screen may have been loaded
        // before another workstation made it. A new line has id 0 and nothing stored to compare
        // with.
        for (const Row& line : lines_) {
            const auto stored = line.id() == 0
                                    ? std::nullopt
                                    : store.first(from(optitem::table).where(rowId(optitem::table) == line.id()));
            // Only the columns of `madeOf` are held fast. The delivery address of a line with a
            // slip, for one, can still be changed.
            if (stored && !QString((*stored)[optitem::otradeno]).isEmpty() &&
                std::ranges::any_of(madeOf, [&](const ColumnDef& column) {
                    return line.value(column.name) != stored->value(column.name);
                }))
                throw Refusal(
                    QString("訂單 %1 已轉銷貨單 %2,不可修改").arg(line[optitem::godono], (*stored)[optitem::otradeno]),
                    BoxKind::stop);
        }
    }

    // The header's three quantities come from the stored lines, so they are added up after the
    // lines are written.
    void afterWrite() override { retotal(session, recordKey()); }

    void importFile() {
        const auto path =
            prompter.chooseFile({.prompt = "請選擇匯入檔案", .filter = "匯入檔案 (*.csv *.txt *.xlsx *.xls)"});
        if (!path)
            return;
        // The new batch is shown at once, with its faulty lines coloured for correcting.
        showRecord(importBatch(session, *path));
        refresh();
    }

    void makeSlips() {
        const QString batch = recordKey();
        // Orders are counted here rather than lines, and those with problems count too; they are
        // refused one by one later.
        const int orders = batch.isEmpty() ? 0 : ordersToMake(store, batch);
        if (orders == 0)
            throw Refusal("本批次無未轉銷貨單的訂單");
        if (!prompter.confirm(QString("本批次共 %1 筆訂單未轉銷貨單,是否轉入?").arg(orders)))
            return;
        // The name is qualified because this class has a `makeSlips` of its own, which would be
        // found first. The orders are read again inside, so the result may differ from the number
        // confirmed, and the message below counts what came back.
        const std::vector<OrderOutcome> made = batches::makeSlips(session, batch);
        // The slip numbers were written straight to the store, so the screen's copy of the lines
        // is out of date until it is loaded again.
        reload();
        refresh();
        QStringList told;
        int slips = 0;
        // An empty slip number means the order was refused. Of five orders with two refused, the
        // message starts with 3 slips made and 2 not, then gives a reason for each of the two.
        for (const OrderOutcome& order : made)
            if (order.slip.isEmpty())
                told << QString("訂單 %1 未轉入:%2").arg(order.order, order.refusal);
            else
                ++slips;
        told.prepend(QString("轉入銷貨單 %1 張,未轉入 %2 筆").arg(slips).arg(int(made.size()) - slips));
        prompter.inform(told.join("\n"));
    }

    // Set up before the constructor's body runs, which hands it to the grid.
    Cursor& lines_ = addLines(views::optitem_v);
};

Picker batchPicker() {
    return {"銷貨匯入批次選擇視窗",
            views::outpt_sv,
            {field(outpt::tradeno, "批次號碼"), field(outpt::datadate, "匯入日期"), field(outpt::dtime, "時間"),
             field(outpt::tqty, "總數量").quantity()}};
}

} // namespace

// The picker's name must match the one that the form gives as its search form and on its batch
// number.
void registerSalesBatchImport(FormRegistry& forms) {
    forms.addFactory("outpt", [](FormContext context) { return std::make_unique<BatchForm>(std::move(context)); });
    forms.add("seekoutpt", batchPicker);
}

} // namespace qnvex::salesdocs
