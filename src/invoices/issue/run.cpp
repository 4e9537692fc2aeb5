#include "invoices/issue/run.h"

#include "invoices/issue/reading_beside.h"

#include "core/output/gathering.h"
#include "core/output/layout_run.h"
#include "invoices/refusals.h"

#include "core/session/refusal.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "schema/tables/company.h"
#include "schema/tables/outp.h"
#include "schema/tables/recpseq.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <deque>
#include <set>

namespace qnvex::invoices {
namespace {

/// The slips of the range that the filters keep, with their dates and numbers, in the run's order.
std::vector<Row> gatherRows(Session& session, const IssueRequest& request);

using namespace trade::invoices;

using End = IssueOutcome::End;

const QString companyUnset = "公司營業資料中的檢查碼或發票格式未設定正確,請檢查";

/// One pass, with what it has learnt so far.
class Run {
public:
    Run(Session& session, const IssueRequest& request, const IssueHooks& hooks)
        : session(session), store(session.store), request(request), hooks(hooks) {}

    IssueOutcome operator()() {
        start();
        std::optional<End> end;
        while (!(end = batch())) {
        }
        outcome_.end = *end;
        return std::move(outcome_);
    }

    /// Refuses a book that is unknown or incomplete, and finds the slips.
    void start() {
        log(request.runId, "runbtn", "START");
        if (const auto lack = whatTheBookLacks()) {
            log("input", "runbtn", "ABORT", refusals::invoiceSetupWrong);
            throw Refusal(refusals::invoiceSetupWrong + ("\n" + *lack), BoxKind::information);
        }
        for (const Row& slip : gatherRows(session, request)) {
            slips_ << slip[outp::tradeno];
            if (!slip[outp::recpno].isEmpty())
                numberedWhenTaken_.insert(slip[outp::tradeno]);
        }
    }

    /// Numbers and prints the next batch of slips; the run's end once it is over.
    std::optional<End> batch() {
        if (next_ >= slips_.size()) {
            if (outcome_.printed.isEmpty())
                tellWhyNothingCameOut();
            return End::done;
        }
        const qsizetype first = next_;
        const size_t issued = outcome_.issued.size();
        std::optional<End> end;
        try {
            end = numberBatch(next_);
        } catch (const Error& failure) {
            // The batch is undone as a whole, and what the batches before it gave stays.
            steps_.clear();
            numbered_.forget();
            outcome_.issued.resize(issued);
            return failed(slips_[first], failure);
        }
        if (!printBatch())
            return End::printer;
        // The number found in use is spent; the clerk is asked outside the transaction.
        if (end == End::notRedrawn)
            return askRedraw(slips_[next_]) ? std::nullopt : end;
        return end;
    }

    /// What the run tells from now on waits for `tellHeld`, as behind a preview that is being shown.
    void holdTelling() { holds_ = true; }
    void tellHeld() {
        for (const auto& tell : std::exchange(held_, {}))
            tell();
    }

private:
    /// What waits for the batch's commit: a message, or the invoice of a slip.
    struct Step {
        std::function<void()> tell;
        QString slip;
        int counter = 0; // the slip's place in the run
        Report invoice;
    };

    /// Why the book cannot be drawn from, in the book form's words.
    std::optional<QString> whatTheBookLacks() {
        const QString number = request.book.trimmed();
        if (number.isEmpty())
            return refusals::noBookChosen;
        const auto book = bookOf(store, number);
        if (!book)
            return "發票設定序號" + number + "不在檔內";
        QStringList gaps = gapsOf(*book);
        if ((*book)[recpseq::brecpmoth].trimmed().isEmpty() && (*book)[recpseq::erecpmoth].trimmed().isEmpty())
            gaps << "始迄月份未設定";
        return gaps.isEmpty() ? std::nullopt : std::optional("發票設定序號" + number + ": " + gaps.join(", "));
    }

    /// A run that gave and printed nothing, and said nothing, says why.
    void tellWhyNothingCameOut() {
        // Another workstation was first with every slip that this run would have numbered, before it took them or
        // while it did.
        const qsizetype taken = slips_.isEmpty() ? request.announced : takenElsewhere_;
        if (outcome_.issued.empty() && taken > 0)
            return session.prompter.inform(
                QString("共 %1 張銷貨單已由其他工作站開立發票號碼,沒有尚待開立的銷貨單").arg(taken));
        if (slips_.isEmpty())
            return session.prompter.inform(refusals::noData);
        if (inPeriod_ > 0)
            return;
        const auto book = bookOf(store, request.book);
        session.prompter.inform(QString("銷貨單日期不在發票設定序號%1的始迄月份(%2~%3)內")
                                    .arg(request.book.trimmed(), (*book)[recpseq::brecpmoth].trimmed(),
                                         (*book)[recpseq::erecpmoth].trimmed()));
    }

    /// Numbers the slips from `next` on in one transaction, up to `slipsPerCommit` of them, and leaves
    /// `next` at the first slip not handled. What is told and printed waits in `steps_` for the commit. Throws Error,
    /// having undone the batch, when the store fails.
    std::optional<End> numberBatch(qsizetype& next) {
        std::optional<Transaction> transaction;
        if (!request.preview)
            transaction.emplace(store);
        book_ = bookOf(store, request.book);
        // What is in use holds while the batch keeps the write lock, and no longer.
        inUse_.emplace(store);
        const auto forget = qScopeGuard([this] { inUse_.reset(); });
        // The receipt printer takes its time over each invoice, and a number waits for it no longer than it must.
        const int batch = format_ && format_->isReceiptPrinter() ? 1 : slipsPerCommit;
        readNow(slips_.mid(next, batch));
        askBeside();
        std::optional<End> end;
        for (int handled = 0; next < slips_.size() && handled < batch; ++handled) {
            if (hooks.shouldStop())
                return commit(transaction, End::stopped);
            end = handle(slips_[next], int(next) + 1);
            if (end == End::notRedrawn)
                break; // the slip is asked about once the batch is committed
            ++next;
            if (end)
                break;
            if (hooks.shouldStop())
                return commit(transaction, End::stopped);
            if (format_ && format_->isReceiptPrinter())
                break;
        }
        return commit(transaction, end);
    }

    std::optional<End> commit(std::optional<Transaction>& transaction, std::optional<End> end) {
        if (transaction) {
            // The first batch's reading, whose maker came with its first slip, goes while it commits.
            askBeside();
            numbered_.give(store);
            transaction->commit();
        }
        return end;
    }

    /// Tells and prints what the committed batch left to be told and printed, in the run's order. False when printing
    /// failed, which ends the run.
    bool printBatch() {
        std::vector<Step> steps = std::move(steps_);
        steps_.clear();
        // The batch's invoices are made under one read of the store rather than a lock for each of their reads, and
        // printed in their turn.
        if (std::ranges::any_of(steps, [](const Step& step) { return !step.slip.isEmpty(); })) {
            Transaction reading(store, Transaction::Mode::read);
            maker_->forget();
            QStringList slips;
            slips.reserve(qsizetype(steps.size()));
            for (const Step& step : steps)
                if (!step.slip.isEmpty())
                    slips << step.slip;
            // The headers as the batch read them, with the numbers that it gave.
            std::vector<Row> headers;
            for (const QString& slip : slips)
                if (const auto read = now_.find(slip); read != now_.end())
                    headers.push_back(read->second);
            // Read beside the batch where it could be, else now.
            if (std::optional<InvoiceMaker::Reading> read = beside_ ? beside_->take() : std::nullopt)
                maker_->readAhead(headers, std::move(*read));
            else
                maker_->readAhead(headers);
            for (Step& step : steps)
                if (!step.slip.isEmpty())
                    step.invoice = (*maker_)(step.slip);
            reading.commit();
        }
        for (size_t each = 0; each < steps.size(); ++each) {
            if (!steps[each].slip.isEmpty()) {
                try {
                    printStep(steps[each]);
                } catch (const Error& failure) {
                    tellUnprinted(std::span(steps).subspan(each), failure);
                    return false;
                }
            } else {
                say(steps[each].tell);
            }
        }
        return true;
    }

    /// Printing failed after numbers were drawn: the numbers stay with their slips, and the clerk learns which they
    /// are and how to print them.
    void tellUnprinted(std::span<const Step> left, const Error& failure) {
        QStringList given;
        for (const Step& step : left) {
            const auto issued =
                std::ranges::find_if(outcome_.issued, [&](const auto& each) { return each.first == step.slip; });
            if (issued == outcome_.issued.end())
                continue;
            outcome_.unprinted.push_back(*issued);
            given << step.slip.trimmed() + ": " + QStringList(issued->second.begin(), issued->second.end()).join(", ");
        }
        log(left.front().slip, "runbtn", "ABORT", failure.message());
        if (given.isEmpty())
            return session.prompter.stop(failure.message());
        session.prompter.stop(failure.message() + "\n\n以下銷貨單已取得發票號碼,但未列印:\n" + given.join("\n") +
                              "\n\n號碼已存在銷貨單上。備妥印表機後,以本作業再列印這些銷貨單(不勾選排除已開),"
                              "不會另取號碼。");
    }

    /// Told in its turn once the batch is committed.
    void tell(std::function<void()> step) { steps_.push_back({.tell = std::move(step)}); }

    void say(std::function<void()> told) {
        if (holds_)
            held_.push_back(std::move(told));
        else
            told();
    }

    void printStep(const Step& step) {
        printInvoice(step.invoice, *company_, *format_, print_,
                     {.output = hooks.output, .receiptPrinter = printer_.get()});
        outcome_.printed << step.slip;
        if (format_->isReceiptPrinter())
            waitAfterSending(step.slip, step.counter);
    }

    /// The store failed in the middle of a batch.
    End failed(const QString& slip, const Error& failure) {
        try {
            log(slip, "runbtn", "ABORT", failure.message());
        } catch (const Error&) {
            // The store that failed may not take the entry either.
        }
        say([this, text = QString("銷貨單%1起未取得發票號碼,之前的發票號碼已保存\n%2")
                              .arg(slip.trimmed(), failure.message())] { session.prompter.stop(text); });
        outcome_.stoppedAt = slip;
        return End::failed;
    }

    /// After a draw found its number in use: whether the clerk has the slip draw again.
    bool askRedraw(const QString& slip) {
        const QString number = *foundInUse_;
        foundInUse_.reset();
        if (session.prompter.confirm("發票號碼已使用,是否重抓? (" + number + ")")) {
            log(slip, number, "LOOP", "發票號碼已使用,是否重抓");
            return true;
        }
        log(slip, number, "EXIT", "發票號碼已使用,不重抓");
        return false;
    }

    /// The batch's slips as they are now, inside its transaction, in one read: another workstation may have numbered
    /// them, or deleted them, since the slips were gathered, and nobody else writes them while the batch holds the
    /// write lock. Where the run prints, with what their invoices take of them, which is then not read again.
    void readNow(const QStringList& slips) {
        now_.clear();
        askedBeside_ = false;
        static const std::vector<Selected> checked{outp::tradeno, outp::tradedate, outp::recpno, outp::taxmark};
        store.forEach(from(outp::table)
                          .select(prints() ? InvoiceMaker::headerColumns() : checked)
                          .where(oneOf(outp::tradeno, slips)),
                      [&](const Row& slip) { now_.try_emplace(slip[outp::tradeno], slip); });
    }

    /// Has what the invoices of the batch's slips print read beside it, once and where it can, while the batch holds
    /// the write lock: the lines stand then as the headers that it read.
    void askBeside() {
        if (!beside_ || std::exchange(askedBeside_, true))
            return;
        std::vector<Row> headers;
        headers.reserve(now_.size());
        for (const auto& [number, slip] : now_)
            headers.push_back(slip);
        beside_->ask(std::move(headers));
    }

    /// Nothing while the run goes on.
    std::optional<End> handle(const QString& number, int counter) {
        const auto found = now_.find(number);
        const std::optional<Row> slip = found == now_.end() ? std::nullopt : std::optional(found->second);
        // The book as the batch found it, with what its draws have written since: nobody else writes it while the
        // batch holds the write lock.
        const std::optional<Row>& book = book_;
        if (!slip || !book)
            return std::nullopt;
        const Date date = (*slip)[outp::tradedate];
        if (!serves(*book, date, session.dateStyle()))
            return std::nullopt;
        ++inPeriod_;
        const QString neverPrinted = session.settings[setting::skippedInvoiceMark];
        if (!neverPrinted.isEmpty() && number == neverPrinted)
            return std::nullopt;
        const int taxmark = (*slip)[outp::taxmark];
        const bool numbered = !(*slip)[outp::recpno].isEmpty();
        // Another workstation may have taken the number away since the slip was gathered, or given it one, and then
        // it prints that invoice: a run prints what it numbered, and what had its number when the run took it.
        if (!numbered && request.mode == IssueMode::printOnly)
            return std::nullopt;
        if (numbered && !numberedWhenTaken_.contains(number)) {
            ++takenElsewhere_;
            return std::nullopt;
        }
        if (!numbered && isBeforeLastIssue(*book, number, date, taxmark))
            return std::nullopt;
        if (const auto end = prepare(*book, number))
            return end;
        if (request.preview && format_ && format_->isReceiptPrinter()) {
            tell([this] { session.prompter.inform("發票列印機列印的發票無法預視"); });
            return End::printer;
        }

        if (!numbered) {
            const auto range = rangeFor(*book, taxmark, request.zeroRateFromTriplicate);
            if (!range)
                return std::nullopt; // a zero-rate slip or one without a tax type
            // A preview shows the slip as it is.
            if (!request.preview) {
                const int pages = printer_ ? printer_->pagesOf(number, request.choices) : 1;
                std::optional<End> end;
                const std::vector<QString> numbers = drawFor(*slip, *range, pages, end);
                if (end)
                    return end;
                if (numbers.empty())
                    return std::nullopt; // gone meanwhile, or numbered by another workstation, which prints it
                outcome_.issued.emplace_back(number, numbers);
                found->second.set(outp::recpno, numbers.back()); // as the batch writes it
            }
        }
        if (prints())
            steps_.push_back({.slip = number, .counter = counter});
        return std::nullopt;
    }

    bool prints() const { return request.mode != IssueMode::numberOnly; }

    /// Once, at the first slip that is to be numbered or printed: the company, the format and, for the receipt
    /// printer, its port, so that nothing is drawn for an invoice that cannot come out.
    std::optional<End> prepare(const Row& book, const QString& slip) {
        if (format_ || !prints())
            return std::nullopt;
        const QString code = book[recpseq::titleno].trimmed();
        company_ = store.first(from(company::table).where(company::titleno == book[recpseq::titleno]));
        QStringList lacks;
        if (code.isEmpty())
            lacks << "發票設定序號" + request.book.trimmed() + "未設定公司代號";
        else if (!company_)
            lacks << "公司代號" + code + "不在公司營業資料內";
        if (company_ && (*company_)[company::chkrpno] == 0)
            lacks << "公司代號" + code + "的發票檢查碼未設定";
        if (company_ && (*company_)[company::recpform] == 0)
            lacks << "公司代號" + code + "的發票格式未設定";
        if (!lacks.isEmpty()) {
            log(slip, "runbtn", "ABORT", companyUnset);
            tell([this, lacks] { session.prompter.inform(companyUnset + "\n" + lacks.join("\n")); });
            return End::company;
        }
        format_ = formatOf(session, (*company_)[company::recpform], request.lineCount);
        if (!format_) {
            log(slip, "runbtn", "ABORT", refusals::invoiceFormatIncomplete);
            tell([this] { session.prompter.stop(refusals::invoiceFormatIncomplete); });
            return End::format;
        }
        // Each invoice then reads only what its layout prints of the lines; a layout that cannot be read is
        // reported when the first invoice is printed.
        if (!format_->layout.isEmpty()) {
            try {
                format_->reads = std::make_shared<const std::set<QString>>(namesReadBy(session, format_->layout));
            } catch (const Error&) {
            }
        }
        if (!request.preview) {
            try {
                if (format_->isReceiptPrinter())
                    printer_ = openReceiptPrinter(session, request.receiptPrinter);
                else
                    hooks.checkOutput();
            } catch (const Error& failure) {
                log(slip, "runbtn", "ABORT", failure.message());
                tell([this, text = failure.message()] { session.prompter.stop(text); });
                format_.reset();
                return End::printer;
            }
        }
        maker_.emplace(invoiceMaker(session, *company_, *format_, print_));
        if (!request.preview)
            if (auto open = store.openerBeside())
                beside_.emplace(std::move(open), *maker_);
        return std::nullopt;
    }

    /// Invoice numbers follow the dates of the slips: a slip dated before the last issue of its range takes none.
    /// A slip that draws from no range is not checked; a zero-rate one, or one without a tax type in a combined book,
    /// is checked against the range that it draws from.
    bool isBeforeLastIssue(const Row& book, const QString& slip, Date date, int taxmark) {
        const auto range = rangeFor(book, taxmark, request.zeroRateFromTriplicate);
        if (!range)
            return false;
        const bool combined = isCombined(book);
        const Date last = *range == Range::triplicate ? book[recpseq::rpdate3] : book[recpseq::rpdate2];
        if (last.isEmpty() || !(date < last))
            return false;
        const QString note = combined ? "銷貨日小於發票日" : "銷貨日小於此發票最後日期";
        log(slip, "runbtn", "ABORT", note);
        const QString text =
            "銷貨單:" + slip + (combined ? "的銷貨日小於發票日不可列印" : "的銷貨日小於此發票最後日期");
        tell([this, text] { session.prompter.inform(text); });
        return true;
    }

    /// The slip's numbers, or none, with `end` set when the run ends here.
    std::vector<QString> drawFor(const Row& held, Range range, int pages, std::optional<End>& end) {
        const QString slip = held[outp::tradeno];
        const Drawn drawn = issue(session,
                                  {.book = request.book,
                                   .range = range,
                                   .slip = slip,
                                   .date = held[outp::tradedate],
                                   .pages = pages,
                                   .inUse = &*inUse_,
                                   .heldBook = &*book_,
                                   .together = &numbered_},
                                  held);
        if (drawn.kept) {
            ++takenElsewhere_;
            return {}; // another workstation was first, and this run has given it nothing
        }
        if (drawn.ok()) {
            for (const QString& number : drawn.numbers) {
                log(slip, number, "OK", "發票本" + request.book.trimmed());
                log(slip, number, "OK", "銷貨單in發票號碼");
            }
            return drawn.numbers;
        }
        if (drawn.inUse) {
            // Asked once the batch is committed; the slip is drawn for again in the next batch.
            foundInUse_ = *drawn.inUse;
            end = End::notRedrawn;
            return {};
        }
        if (drawn.spent) {
            log(slip, "NODATA", "ABORT", refusals::invoiceNumbersSpent);
            tell([this] { session.prompter.inform(refusals::invoiceNumbersSpent); });
            end = End::spent;
            return {};
        }
        return {}; // the slip is gone
    }

    /// 5:390: the receipt printer is given time for each invoice, which a key cuts short.
    void waitAfterSending(const QString& slip, int counter) {
        const int seconds = session.settings[setting::invoicePauseSeconds];
        if (!session.settings[setting::pauseBetweenInvoices] || seconds <= 0)
            return;
        session.prompter.progress(QString("單號:%1資料傳送列印中,請稍後..目前第%2共%3筆")
                                      .arg(slip.trimmed())
                                      .arg(counter)
                                      .arg(slips_.size()));
        session.prompter.pause(std::chrono::seconds(seconds));
        session.prompter.progress({});
    }

    void log(const QString& number, const QString& command, const QString& phase, const QString& note = {}) {
        session.insertlog({request.caption, number, command, phase, note.isEmpty() ? QString() : request.runId + note});
    }

    Session& session;
    Store& store;
    const IssueRequest& request;
    const IssueHooks& hooks;
    QStringList slips_;
    qsizetype next_ = 0; // the first slip that no batch has handled
    /// Whether what is told waits, and what waits.
    bool holds_ = false;
    std::vector<std::function<void()>> held_;
    int inPeriod_ = 0; // slips that the book's months serve
    std::optional<Row> company_;
    std::optional<Format> format_;
    std::unique_ptr<ReceiptPrinter> printer_;
    /// Once the format is known.
    std::optional<InvoiceMaker> maker_;
    /// What reads for the maker beside the batches, where the store gives a connection for it; gone before the maker.
    std::optional<ReadingBeside> beside_;
    bool askedBeside_ = false; // by the open batch
    IssueOutcome outcome_;
    std::vector<Step> steps_;
    const InvoicePrint print_{.choices = request.choices, .a4Copy = request.a4Copy};
    /// The book, read afresh by each batch.
    std::optional<Row> book_;
    /// The number that the last draw found in use.
    std::optional<QString> foundInUse_;
    /// What the open batch knows to be in use.
    std::optional<NumbersInUse> inUse_;
    /// The numbers that the open batch's slips take, written into them as it commits.
    SlipsNumbered numbered_;
    /// The open batch's slips as they were at its start, by their numbers.
    std::map<QString, Row> now_;
    /// The slips that another workstation numbered after this run took them.
    qsizetype takenElsewhere_ = 0;
    /// The slips that had an invoice number when the run took them.
    std::set<QString> numberedWhenTaken_;
};

std::vector<Row> gatherRows(Session& session, const IssueRequest& request) {
    Condition wanted = within(outp::tradeno, request.firstSlip.trimmed(), request.lastSlip.trimmed()) &&
                       within(outp::tradedate, request.firstDate, request.lastDate) &&
                       session.user.groups.admitting(outp::dtgno) && openingsLeftOut(outp::hmark);
    if (!request.department.trimmed().isEmpty())
        wanted &= outp::deptno == request.department.trimmed();
    if (!request.warehouse.trimmed().isEmpty())
        wanted &= outp::stno == request.warehouse.trimmed();
    // A slip keeps as much of its kind's name as fits.
    if (!request.kind.trimmed().isEmpty())
        wanted &= outp::tkindno == outp::tkindno.fit(request.kind.trimmed());
    if (!request.handler.trimmed().isEmpty())
        wanted &= outp::erpuser == request.handler.trimmed();
    if (request.onlyDuplicate)
        wanted &= outp::taxmark == 2;
    if (request.onlyTriplicate)
        wanted &= outp::taxmark == 1;
    if (request.leavesOutIssued || request.mode == IssueMode::numberOnly)
        wanted &= outp::recpno == QString();
    // A print that draws nothing prints only what has a number.
    if (request.mode == IssueMode::printOnly)
        wanted &= outp::recpno != QString();
    const std::vector<SortKey> order = request.inDateOrder ? std::vector<SortKey>{outp::tradedate, outp::tradeno}
                                                           : std::vector<SortKey>{outp::tradeno};
    std::vector<Row> slips;
    for (Row& slip : session.store.fetch(
             from(outp::table).select({outp::tradeno, outp::tradedate, outp::recpno}).where(wanted).orderBy(order)))
        if (request.batch.trimmed().isEmpty() || isListed(request.batch, slip[outp::tradeno]))
            slips.push_back(std::move(slip));
    return slips;
}

} // namespace

bool isListed(const QString& batch, const QString& slip) {
    static const QRegularExpression separators("[#,\\s]+");
    return batch.split(separators, Qt::SkipEmptyParts).contains(slip.trimmed());
}

std::vector<std::pair<QString, Date>> gatherDatedSlips(Session& session, const IssueRequest& request) {
    std::vector<std::pair<QString, Date>> slips;
    for (const Row& slip : gatherRows(session, request))
        slips.emplace_back(slip[outp::tradeno], slip[outp::tradedate]);
    return slips;
}

QStringList gatherSlips(Session& session, const IssueRequest& request) {
    QStringList slips;
    for (const auto& [slip, date] : gatherDatedSlips(session, request))
        slips << slip;
    return slips;
}

IssueOutcome issueInvoices(Session& session, const IssueRequest& request, const IssueHooks& hooks) {
    return Run(session, request, hooks)();
}

struct InvoicePreview::Running {
    Running(Session& session, IssueRequest asked) : request(std::move(asked)), run(session, request, hooks) {}

    IssueRequest request;
    const std::function<bool()>* shouldStop = nullptr; // of the turn being made
    std::deque<Report> waiting;                        // made by the last batch, not yet handed out
    const IssueHooks hooks{.shouldStop = [this] { return (*shouldStop)(); },
                           .output = [this](const Report& invoice) { waiting.push_back(invoice); }};
    Run run;
    bool started = false;
    bool isOver = false;
};

InvoicePreview::InvoicePreview(Session& session, IssueRequest request) {
    request.preview = true;
    running_ = std::make_unique<Running>(session, std::move(request));
}

InvoicePreview::~InvoicePreview() = default;

std::optional<Report> InvoicePreview::next(const std::function<bool()>& shouldStop, bool quietly) {
    Running& running = *running_;
    running.shouldStop = &shouldStop;
    const auto forget = qScopeGuard([&running] { running.shouldStop = nullptr; });
    if (quietly)
        running.run.holdTelling();
    if (!std::exchange(running.started, true))
        running.run.start();
    while (running.waiting.empty() && !running.isOver)
        running.isOver = running.run.batch().has_value();
    if (running.waiting.empty())
        return std::nullopt;
    Report invoice = std::move(running.waiting.front());
    running.waiting.pop_front();
    return invoice;
}

void InvoicePreview::tellHeld() {
    running_->run.tellHeld();
}

} // namespace qnvex::invoices
