// The batch issue: the invoice run that only numbers, for pre-printed or electronic invoices. It takes the slips
// without a number by date, so that their numbers follow their dates, and prints nothing.

#include "framework/forms.h"
#include "invoices/books/books.h"
#include "invoices/issue/batch_dialog.h"
#include "invoices/issue/criteria.h"
#include "invoices/issue/issue_form.h"
#include "invoices/issue/run.h"
#include "invoices/refusals.h"
#include "schema/tables/outp.h"
#include "schema/tables/recpseq.h"

#include <QDateTime>

namespace qnvex::invoices {
namespace {

class BatchIssueForm : public Form {
public:
    explicit BatchIssueForm(FormContext context) : Form(std::move(context), batchIssueCaption) {
        arrange(stack({
            rows({
                {key(bookNo, "發票設定序號", books)},
                {range(outp::tradedate, "銷貨日期 從")},
                {range(outp::tradeno, "銷貨單號 從", slips)},
                {check(zeroRate, "零稅率銷貨單由三聯字軌取號")},
                {field(batchList, "整批明細").lines(3).width(50), label("輸入方式:#+單號")},
            }),
            label("依銷貨日期先後,為尚無發票號碼的銷貨單取得發票號碼,不列印發票。"),
            label("已有號碼的銷貨單維持原號碼;列印發票請用整批發票列印處理。"),
            beside({runButton("開立", [this] { run(); }).named("runbtn"),
                    button("選取單據", [this] { pick(); }).named("pickbtn").hotKey('S'), gap(),
                    leaveButton([this] { cancel(); })}),
        }));
    }

private:
    /// Ticks the slips to number in the batch dialog, which may have them numbered at once.
    void pick() {
        BatchDialog dialog(childContext("outptaxt"));
        dialog.exec();
        const auto batch = dialog.batch();
        if (!batch)
            return;
        set(batchList, batch->list);
        refresh();
        if (batch->goAhead)
            run();
    }

    void run() {
        const Criteria criteria = criteriaOf(*this);
        requireBook(store, criteria[bookNo]);
        IssueRequest request{
            .mode = IssueMode::numberOnly,
            .book = criteria[bookNo],
            .firstSlip = criteria[outp::tradeno],
            .lastSlip = criteria.end(outp::tradeno),
            .firstDate = criteria[outp::tradedate],
            .lastDate = criteria.end(outp::tradedate),
            .inDateOrder = true,
            .batch = criteria[batchList],
            .zeroRateFromTriplicate = criteria[zeroRate],
            .runId = QDateTime::currentDateTime().toString("yyyyMMddhh:mm:ss"),
            .caption = batchIssueCaption,
        };
        // What it will number, as it stands now: the slips of the book's months. The run reads each slip again inside
        // its transaction.
        const auto book = trade::invoices::bookOf(store, request.book);
        const auto dated = gatherDatedSlips(session, request);
        const auto waiting =
            book ? std::ranges::count_if(dated,
                                         [&](const auto& slip) {
                                             return trade::invoices::serves(*book, slip.second, session.dateStyle());
                                         })
                 : 0;
        if (waiting > 0 &&
            !prompter.confirm(QString("共 %1 張銷貨單尚無發票號碼,是否依銷貨日期開立發票號碼?").arg(waiting)))
            return;
        request.announced = waiting;
        const IssueOutcome outcome = issueInvoices(session, request, {});
        if (outcome.issued.empty())
            return; // the run has said why
        QStringList numbers;
        for (const auto& [slip, given] : outcome.issued)
            numbers.append(QStringList(given.begin(), given.end()));
        prompter.inform(
            QString("已開立 %1 張發票號碼:%2 ~ %3").arg(numbers.size()).arg(numbers.front(), numbers.back()));
    }
};

} // namespace

void registerBatchIssue(FormRegistry& forms) {
    forms.add<BatchIssueForm>("orecpall");
}

} // namespace qnvex::invoices
