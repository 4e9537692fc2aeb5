#pragma once

// The issue of sales invoices: one pass over a range of sales slips that gives each slip without a number the next
// number of its range of the book, and prints the invoice of each slip that has one.

#include "core/output/report.h"
#include "core/session/session.h"
#include "invoices/issue/printing.h"
#include "trade/invoices/invoices.h"

#include <functional>

namespace qnvex::invoices {

inline const QString issueCaption = "銷貨發票列印處理";

/// The slips that one transaction of the run numbers. A commit syncs the file, some 2 ms, which a batch of 50 spreads
/// over its slips; the batch keeps the write lock for a few dozen milliseconds, which a save at another workstation
/// waits out unnoticed. The receipt printer's format commits each slip, which waits for the printer anyway.
inline constexpr int slipsPerCommit = 50;

inline const QString batchIssueCaption = "整批發票開立處理";
inline const QString batchPrintCaption = "整批發票列印處理";

/// What a run does with the slips it takes: numbers and prints them, only numbers them (for pre-printed or electronic
/// invoices), or only prints those that have numbers and draws none.
enum class IssueMode { numberAndPrint, numberOnly, printOnly };

/// What a run is given: the book, the slips and what is printed of them.
struct IssueRequest {
    IssueMode mode = IssueMode::numberAndPrint;
    QString book;
    QString firstSlip, lastSlip;
    /// The slips' dates, a blank end open.
    Date firstDate, lastDate;
    /// Takes the slips by date, and by number within a day, so that their numbers follow their dates; otherwise by
    /// number.
    bool inDateOrder = false;
    // Filters; a blank one takes every slip.
    QString department, warehouse, kind, handler;
    /// Entries "#" and a slip number; only the slips listed when it is not blank.
    QString batch;
    bool onlyTriplicate = false;
    bool onlyDuplicate = false;
    bool leavesOutIssued = false;
    /// Zero-rate slips draw from the triplicate range; otherwise they are passed over.
    bool zeroRateFromTriplicate = false;
    /// The A4 format prints a further copy, without the lines' remarks.
    bool a4Copy = false;
    trade::invoices::PrintChoices choices;
    /// The rows per form of formats 2 and 11; 0 means 8.
    int lineCount = 0;
    trade::invoices::InvoicePrinter receiptPrinter;
    /// The slips that the clerk was told the run would number; where it finds none of them left, another workstation
    /// was first.
    qsizetype announced = 0;
    /// Names the run in the activity log, under the caption of its form.
    QString runId;
    QString caption = issueCaption;
    /// Shows what the run would print and gives no number: a slip without one is shown without one. The receipt
    /// printer, which has nothing to show, is left alone.
    bool preview = false;
};

/// What a run does not decide itself.
struct IssueHooks {
    /// Asked between two slips: the person has asked the run to stop.
    std::function<bool()> shouldStop = [] { return false; };
    /// Prints, previews or exports one invoice form made by a layout.
    std::function<void(const Report&)> output = [](const Report&) {};
    /// Before the first number is drawn: throws Error when the invoices cannot come out, as without a printer.
    std::function<void()> checkOutput = [] {};
};

struct IssueOutcome {
    enum class End { done, stopped, spent, notRedrawn, company, format, printer, failed };
    End end = End::done;
    /// The slips that took a number in this run, with their numbers in page order.
    std::vector<std::pair<QString, std::vector<QString>>> issued;
    /// The slips printed, in order.
    QStringList printed;
    /// When the store failed: the first slip of the batch that it undid, which took no number, nor any after it.
    QString stoppedAt;
    /// When printing failed: the slips that took a number in this run and were not printed, with their numbers.
    std::vector<std::pair<QString, std::vector<QString>>> unprinted;
};

/// The slips of the range that the filters keep, in number order or by date.
QStringList gatherSlips(Session& session, const IssueRequest& request);
/// The same with their dates.
std::vector<std::pair<QString, Date>> gatherDatedSlips(Session& session, const IssueRequest& request);

/// Whether the batch list names the slip, as a whole entry.
bool isListed(const QString& batch, const QString& slip);

/// Runs the issue. Refuses a book that is unknown or incomplete before it looks at a slip; any other end is told
/// to the person and comes back in the outcome. What was numbered and printed before the end stays so. A preview
/// writes nothing.
IssueOutcome issueInvoices(Session& session, const IssueRequest& request, const IssueHooks& hooks);

/// The run of a preview, whose invoices are made as they are asked for, a batch at a time: the previewer shows the
/// first at once and asks for the others as it reaches them. Nothing is written.
class InvoicePreview {
public:
    InvoicePreview(Session& session, IssueRequest request);
    ~InvoicePreview();

    /// The next invoice form, or none after the last. The first call refuses a book that is unknown or incomplete, as
    /// the run does. `shouldStop` is asked between two slips. Where `quietly`, what the run tells, as a slip dated
    /// before the last issue, waits for `tellHeld`.
    std::optional<Report> next(const std::function<bool()>& shouldStop, bool quietly);
    /// Tells what waited, in order.
    void tellHeld();

private:
    /// The run, and the invoices that it has made and not yet handed out.
    struct Running;
    std::unique_ptr<Running> running_;
};

} // namespace qnvex::invoices
