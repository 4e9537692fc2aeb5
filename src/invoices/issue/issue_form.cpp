// The invoice issue: a book, a range of sales slips and the print panel, whose every output numbers the slips.

#include "invoices/issue/issue_form.h"

#include "core/output/output_check.h"
#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "framework/forms.h"
#include "invoices/books/books.h"
#include "invoices/issue/batch_dialog.h"
#include "invoices/issue/criteria.h"
#include "invoices/issue/run.h"
#include "invoices/refusals.h"
#include "masterdata/references.h"
#include "schema/tables/company.h"
#include "schema/tables/outp.h"
#include "schema/tables/recpitem.h"
#include "schema/tables/recpseq.h"
#include "schema/tables/tkind.h"
#include "trade/invoices/devices.h"

#include <QDateTime>

namespace qnvex::invoices {
namespace {

// arrange() places these boxes, beside those taken from criteria.h, and request(), followFormat()
// and bookFromHandler() read or set them through the same constants.
constexpr auto firstMonth = textColumn("brecpmonth", 6);
constexpr auto lastMonth = textColumn("erecpmonth", 6);
constexpr auto handler = textColumn("wakerno", 20);
constexpr auto titleSource = integerColumn("titlesource");
constexpr auto byInvoiceGoods = logicalColumn("bygoods");
constexpr auto leavesOutIssued = logicalColumn("exclude");
constexpr auto onlyTriplicate = logicalColumn("only3");
constexpr auto onlyDuplicate = logicalColumn("only2");
constexpr auto a4Copy = logicalColumn("a4copy");

// The form only gathers choices: request() turns its boxes into an IssueRequest, and runbtn()
// hands that to InvoicePreview or issueInvoices(). Helpers such as followFormat() and issueBatch()
// work by setting boxes, which the next request() picks up.
class IssueForm : public ReportForm {
public:
    /// The batch print, `printOnly`, prints the slips that have numbers and draws none: it offers neither the batch
    /// issue nor the leaving out of what has a number.
    explicit IssueForm(FormContext context, IssueMode mode = IssueMode::numberAndPrint)
        : ReportForm(std::move(context),
                     {.caption = mode == IssueMode::printOnly ? batchPrintCaption : issueCaption, .layout = "rprecp1"}),
          mode_(mode), runId_(QDateTime::currentDateTime().toString("yyyyMMddhh:mm:ss")) {
        // request() reads these four back: the receipt printer's port, the line count, whether the
        // buffer is cleared and the blank lines. The check behind regbtn reads pComport too, so it
        // tries the port that a run would open.
        switches["pComport"] = 1;
        switches["pRecLineno"] = 0;
        switches["pdelbuffer"] = false;
        switches["pshop_blank"] = 0;
        const bool byHandler = settings[setting::invoiceBookByHandler];
        // Ticking one of these clears the other.
        const auto untick = [](const Column<bool>& box, const Column<bool>& other) {
            // Both columns are captured by value, as the handler outlives the constructor that
            // makes it. It acts only when its box is ticked, so clearing a box leaves the other
            // alone and both may be empty.
            return [box, other](Entry& at) {
                if (at.form.get(box))
                    at.form.set(other, false);
            };
        };
        // Leaving the book box brings the triplicate and duplicate ticks in line with the format
        // of the book's company.
        Items book{key(bookNo, "發票設定序號", books).onLeave([this] { followFormat(); })};
        // The month boxes are there only under this setting, and leaving either one looks the book
        // up anew from both.
        if (byHandler)
            book.insert(book.end(), {field(firstMonth, "發票月份").onLeave([this] { bookFromHandler(); }), label("~"),
                                     field(lastMonth).onLeave([this] { bookFromHandler(); })});
        arrange(rows({
            {range(outp::tradeno, "銷貨單號 從", slips)},
            book,
            {field(handler, "經辦人").shownIf(settings[setting::userRights]).initially([](Session& session) {
                 // Both settings must be on for the user's own code to be filled in. Otherwise the
                 // box starts empty, and an empty handler puts no condition on the slips that the
                 // run gathers.
                 const bool isUser =
                     session.settings[setting::userRights] && session.settings[setting::invoiceHandlerIsUser];
                 return Value(isUser ? session.user.code : QString());
             }),
             dataGroupBox()},
            {combo(outp::stno, "庫別", refer::warehouses), combo(outp::deptno, "部門", refer::departments),
             kindChoice()},
            {options(titleSource, "發票抬頭來源", {"客戶名稱", "發票抬頭"}).initially(1),
             check(byInvoiceGoods, "依發票貨號加總").initially([](Session& session) {
                 return Value(bool(session.settings[setting::invoiceTotalsByInvoiceGoods]));
             })},
            {check(leavesOutIssued, "排除已開")
                 .onChange(untick(leavesOutIssued, onlyDuplicate))
                 .shownIf(mode != IssueMode::printOnly),
             check(onlyTriplicate, "只印三聯").onChange(untick(onlyTriplicate, onlyDuplicate)),
             check(onlyDuplicate, "只印二聯").onChange(untick(onlyDuplicate, onlyTriplicate)),
             check(zeroRate, "印零稅率"), check(a4Copy, "A4列印副聯")},
            {field(batchList, "整批明細").lines(3).width(50), label("輸入方式:#+單號")},
            {button("發票開立", [this] { issueBatch(); })
                 .named("outpbtn")
                 .hotKey('K')
                 .needs(Right::toPrinter)
                 .shownIf(mode != IssueMode::printOnly),
             button(Icon::settings, "註冊通訊元件mscomm32",
                    [this] { trade::checkSerialPort(session, switches["pComport"].to<int>()); })
                 .named("regbtn"),
             label("F4中斷列印")},
        }));
    }

private:
    void opened() override {
        // From a sales slip: that slip, and the book of its workstation.
        const QString slip = arguments.option("slip").toText().trimmed();
        // Opened without a slip, the form keeps its boxes as they started.
        if (slip.isEmpty())
            return;
        set(outp::tradeno, slip);
        set(rangeEnd(outp::tradeno), slip);
        // At 2 the book follows the workstation that the caller names in machno; other values take
        // the first book from the settings.
        const bool byTerminal = settings[setting::invoiceBookChoice] == 2;
        set(bookNo, byTerminal ? trade::invoices::bookFor(session, arguments.option("machno").toText())
                               : settings[setting::firstInvoiceBook]);
        // The book was set by code here, while followFormat() otherwise hangs on leaving the box,
        // so it is called outright.
        followFormat();
    }

    /// The receipt printer prints duplicate invoices only, and the 140 × 75 form triplicate ones.
    void followFormat() {
        // An empty or unknown book leaves the ticks as they stand; the run refuses such a book
        // when it starts.
        const auto book = trade::invoices::bookOf(store, get(bookNo));
        if (!book)
            return;
        const int format =
            store.value(company::recpform, from(company::table).where(company::titleno == (*book)[recpseq::titleno]));
        // Both boxes are set, so that a tick left from an earlier book goes. Format 9 gives only2
        // true and only3 false, and the run then keeps slips with tax mark 2; format 10 does the
        // reverse, for tax mark 1. Other formats leave the clerk's choice.
        if (format == 10 || format == 9) {
            set(onlyTriplicate, format == 10);
            set(onlyDuplicate, format == 9);
        }
    }

    /// 1:380: the book of the handler's stretch for those months.
    void bookFromHandler() {
        // The first four characters of each month box are compared, so 202405 looks for stretches
        // whose month begins with 2024, and the code is that of the signed-in user. Where nothing
        // matches, the book is emptied, which a run refuses, rather than an earlier book staying
        // in the box.
        const auto stretch =
            store.first(from(recpitem::table)
                            .select({recpitem::tradeno})
                            .where(startsWith(recpitem::brecpmonth, get(firstMonth).trimmed().left(4)) &&
                                   startsWith(recpitem::erecpmonth, get(lastMonth).trimmed().left(4)) &&
                                   recpitem::wakerno == session.user.code));
        set(bookNo, stretch ? (*stretch)[recpitem::tradeno] : QString());
    }

    // Built afresh at each call, so it holds the boxes as they are at that moment. Of the two
    // title sources, 1 is the initial customer name and 2, the invoice title, makes buyerIsTitle
    // true.
    IssueRequest request() {
        const Criteria criteria = criteriaOf(*this);
        return {
            .mode = mode_,
            .book = criteria[bookNo],
            .firstSlip = criteria[outp::tradeno],
            .lastSlip = criteria.end(outp::tradeno),
            .department = criteria[outp::deptno],
            .warehouse = criteria[outp::stno],
            .kind = criteria[tkind::tkindname],
            .handler = criteria[handler],
            .batch = criteria[batchList],
            .onlyTriplicate = criteria[onlyTriplicate],
            .onlyDuplicate = criteria[onlyDuplicate],
            .leavesOutIssued = criteria[leavesOutIssued],
            .zeroRateFromTriplicate = criteria[zeroRate],
            .a4Copy = criteria[a4Copy],
            .choices = {.buyerIsTitle = criteria[titleSource] == 2, .sumByInvoiceGoods = criteria[byInvoiceGoods]},
            .lineCount = switches["pRecLineno"].to<int>(),
            .receiptPrinter = {.port = switches["pComport"].to<int>(),
                               .clearsBuffer = switches["pdelbuffer"].toBool(),
                               .blankLines = switches["pshop_blank"].to<int>()},
            .runId = runId_,
            .caption = mode_ == IssueMode::printOnly ? batchPrintCaption : issueCaption,
        };
    }

    /// A preview gives no number, and shows every invoice of the run in one window, the first as soon as it is made.
    void runbtn(const OutputRequest& output) override {
        // Clears the progress line on every way out, a thrown error included; the run shows one
        // while it waits after sending to the receipt printer.
        const auto cleared = qScopeGuard([this] { prompter.progress({}); });
        // The preview hands out one invoice per turn, and none once its run is over. Messages that
        // come up while it is asked quietly are held until tellHeld(), after the series.
        if (output.mode == OutputMode::preview) {
            InvoicePreview invoices(session, request());
            putOutSeries([&](const SeriesTurn& turn) { return invoices.next(turn.stopAsked, turn.quietly); }, output);
            invoices.tellHeld();
            return;
        }
        // The hooks capture output by reference and must not be kept beyond this call;
        // issueInvoices() returns only when the run is over. The parameter hides the method of the
        // same name, hence this->output. The run calls checkOutput before it draws its first
        // number, so an output that fails the check spends none.
        const IssueHooks hooks{.shouldStop = [this] { return stopAsked(); },
                               .output = [&](const Report& invoice) { this->output(invoice, output); },
                               .checkOutput = [&] { checkOutput(session, output); }};
        issueInvoices(session, request(), hooks);
    }

    /// Ticks slips without a number and issues their invoices to the printer at once, if so asked.
    void issueBatch() {
        // The book is asked for before the dialog opens, so that the clerk does not tick slips for
        // a run without one.
        requireBook(store, get(bookNo));
        BatchDialog dialog(childContext("outptaxt"));
        dialog.exec();
        const auto batch = dialog.batch();
        // Without a batch from the dialog, the boxes stay untouched.
        if (!batch)
            return;
        set(batchList, batch->list);
        set(leavesOutIssued, true);
        set(onlyDuplicate, false);
        // Without the go-ahead the list and the ticks stay in the boxes, and the clerk can still
        // start the run by hand.
        if (!batch->goAhead)
            return;
        // The first and the last number in the order in which the run compares them, which a server's min and max of a
        // text need not give.
        set(outp::tradeno, storedBound(session, outp::tradeno, false));
        set(rangeEnd(outp::tradeno), storedBound(session, outp::tradeno, true));
        refresh();
        // The run keeps slips that are both in the range and in the list, so the full range leaves
        // the choice to the list and the other filters. request() reads the boxes during this
        // call, so they must be filled before it.
        runbtn({.mode = OutputMode::printer});
    }

    void escape() override {
        // Logged under the form's run id, so that the entry can be matched with those of its runs.
        log(runId_, "exitbtn", "END_EXIT");
        cancel();
    }

    // Both are fixed when the form is made. Runs started from one open form share the run id, 16
    // characters of date and time, which the run puts before its log notes.
    const IssueMode mode_;
    const QString runId_;
};

} // namespace

void registerIssue(FormRegistry& forms) {
    // One class serves two names: here the mode is the constructor's default, numberAndPrint,
    // while poutrecp1 passes printOnly.
    forms.add<IssueForm>("outptax");
    forms.add<IssueForm>("poutrecp1", IssueMode::printOnly);
    forms.add<BatchDialog>("outptaxt");
}

} // namespace qnvex::invoices
