// Every registered report form of the large firm to its first page, on the file and on the server, at the criteria
// that it opens with and over a year, each opened afresh in the program's window and timed from its Alt+V, or its run
// button, to the first page painted in the previewer. A new report joins by being registered; QNVEX_SWEEP=<pattern>
// keeps to the forms that match, as in the tests' sweep.

#include "first_pages.h"

#include "desk.h"

#include "core/calendar/accounts_month.h"
#include "core/output/previewer.h"
#include "framework/controls/criteria_fields.h"
#include "framework/controls/field_box.h"
#include "framework/kinds/report_form.h"
#include "schema/catalogue.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <cstdio>

namespace qnvex::bench {
namespace {

constexpr double mostSeconds = 1.5;
/// A run still at work after this long is asked to stop, as F4 asks it, wherever it asks.
constexpr int patience = 60'000; // ms

/// Notes when the previewer first paints a page after it is started: a run may go on to further previews, as a slip for
/// each cheque, after the first.
class FirstPaint : public QObject {
public:
    void start() {
        clock_.start();
        seconds.reset();
    }

    std::optional<double> seconds;

private:
    bool eventFilter(QObject* target, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(target);
        if (!seconds && clock_.isValid() && event->type() == QEvent::Paint && widget &&
            dynamic_cast<Previewer*>(widget->window()))
            seconds = double(clock_.nsecsElapsed()) / 1e9;
        return false;
    }

    QElapsedTimer clock_;
};

/// At one report form, where a dialog that the run opens is answered as a clerk answers it, with OK.
class ReportDesk : public Desk {
public:
    ReportDesk(Firm& firm, const QString& function) : Desk(firm, function) { qApp->installEventFilter(&firstPaint); }
    ~ReportDesk() override { qApp->removeEventFilter(&firstPaint); }

    FirstPaint firstPaint;

private:
    void waitFor(Form& dialog) override {
        paint();
        if (auto* ok = dynamic_cast<Button*>(dialog.control("okbtn")); ok && ok->isAvailable())
            ok->press();
        if (!dialog.isFinished())
            dialog.cancel();
        ++dialogsShown;
    }
};

/// The names of the registered forms that are reports, each made once to see.
QStringList reportForms(Desk& desk) {
    QStringList reports;
    const QRegularExpression wanted(qEnvironmentVariable("QNVEX_SWEEP"));
    for (const QString& name : desk.forms().names().filter(wanted)) {
        try {
            const std::unique_ptr<Form> made = desk.forms().make(desk.forms().context(name));
            if (dynamic_cast<ReportForm*>(made.get()))
                reports << name;
        } catch (const Error&) {
            // Made only where it is opened, and opened below if it is a report: one that cannot be made here is not.
        }
        Desk::paint();
    }
    return reports;
}

QString withoutSpacing(QString caption) {
    return caption.remove(u' ').remove(u'　').remove(u':').remove(u'：');
}

/// Fills a blank box that one of the messages names, as a clerk fills it from its list, with the first code there.
/// Returns what it filled, or nothing.
QString fillNamedBox(Form& form, const std::vector<Box>& said) {
    for (const auto& control : form.controls()) {
        auto* box = dynamic_cast<FieldBox*>(control.get());
        if (!box || !box->column() || !box->field().reference || !box->isShown() ||
            !form.entries().value(box->column()->name).isBlank())
            continue;
        const QString caption = withoutSpacing(box->caption());
        if (caption.isEmpty() ||
            std::ranges::none_of(said, [&](const Box& message) { return message.text.contains(caption); }))
            continue;
        const ColumnDef& code = box->field().reference->column;
        const std::optional<Row> first = form.session.store.first(from(tableOf(code)).orderBy({code}));
        if (!first)
            continue;
        form.set(*box->column(), first->value(code.name));
        form.refresh();
        return caption + " " + first->value(code.name).toText();
    }
    return {};
}

/// Sets the form's period, its first range of days or of accounts months, to the last twelve full months. False where
/// it has none.
bool setAYear(Form& form) {
    const Session& session = form.session;
    const Date first = session.today().firstOfMonth().addMonths(-12), last = session.today().firstOfMonth().addDays(-1);
    const Row& entries = form.entries();
    for (const ColumnDef& column : entries.shape()->columns()) {
        const ColumnDef end = rangeEnd(column);
        if (!entries.has(end.name))
            continue;
        if (column.kind == Kind::date) {
            form.set(column, first);
            form.set(end, last);
        } else if (entries.value(column.name) == Value(accountsMonth(session, session.today()))) {
            form.set(column, accountsMonth(session, first));
            form.set(end, accountsMonth(session, last));
        } else {
            continue;
        }
        form.refresh();
        return true;
    }
    return false;
}

struct FirstPage {
    std::optional<double> seconds; // none where no page was shown
    QStringList said;              // the boxes that the run showed
    QString criteria;
};

/// Alt+V, or the run button of a form that has no preview.
bool run(Desk& desk) {
    Form& form = desk.form();
    if (auto* preview = dynamic_cast<Button*>(form.control("prvbtn")); preview && preview->isAvailable()) {
        desk.press(Qt::Key_V, Qt::AltModifier);
        return true;
    }
    if (auto* ok = dynamic_cast<Button*>(form.control("okbtn")); ok && ok->isAvailable()) {
        ok->press();
        Desk::paint();
        return true;
    }
    return false;
}

/// Runs the form as it stands; where it says that a box it names is blank, fills that box and runs it once more.
FirstPage firstPage(Firm& firm, ReportDesk& desk) {
    QPointer<Form> form = &desk.form();
    std::vector<Box> said;
    firm.answerAsAClerk(&said);
    const auto asBefore = qScopeGuard([&] { firm.answerAsAClerk(nullptr); });
    QString filled;
    for (int attempt = 0;; ++attempt) {
        said.clear();
        FirstPage page{.criteria = describeCriteria(*form).join("; ")};
        if (!filled.isEmpty())
            page.criteria += "; filled in: " + filled;
        const int shown = desk.previewsShown;
        QTimer stop;
        stop.setSingleShot(true);
        QObject::connect(&stop, &QTimer::timeout, [form] {
            if (form)
                QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyPress, Qt::Key_F4, {}));
        });
        stop.start(patience);
        desk.firstPaint.start();
        if (!run(desk))
            return {.said = {"no button runs it"}, .criteria = page.criteria};
        for (const Box& box : said)
            page.said << box.text.simplified();
        if (desk.previewsShown > shown && desk.firstPaint.seconds) {
            page.seconds = desk.firstPaint.seconds;
            return page;
        }
        if (attempt > 0 || !form || (filled = fillNamedBox(*form, said)).isEmpty())
            return page;
    }
}

void report(const QString& name, const char* when, const char* where, const FirstPage& page, bool& passed) {
    if (!page.seconds) {
        std::printf("no first page%s: %s %s (%s): %s\n", where, qPrintable(name), when, qPrintable(page.criteria),
                    qPrintable(page.said.isEmpty() ? "nothing was shown" : page.said.join(" / ")));
    } else if (*page.seconds > mostSeconds) {
        std::printf("over %g s%s: %s %.2f s %s (%s)\n", mostSeconds, where, qPrintable(name), *page.seconds, when,
                    qPrintable(page.criteria));
        passed = false;
    }
    std::fflush(stdout);
}

} // namespace

namespace {

bool everyReportToItsFirstPage(Firm& firm, const char* where) {
    QStringList reports;
    {
        Desk desk(firm, "pdayo");
        reports = reportForms(desk);
    }
    bool passed = true;
    int pages = 0;
    std::pair<double, QString> slowest;
    for (const QString& name : reports) {
        std::unique_ptr<ReportDesk> desk;
        try {
            desk = std::make_unique<ReportDesk>(firm, name);
        } catch (const Error& failure) {
            std::printf("no first page%s: %s does not open: %s\n", where, qPrintable(name),
                        qPrintable(failure.message()));
            continue;
        }
        const QPointer<Form> form = &desk->form();
        for (const char* when : {"at the criteria it opens with", "over a year"}) {
            if (!form || form->isFinished() || (std::string_view(when) == "over a year" && !setAYear(*form)))
                break;
            const FirstPage page = firstPage(firm, *desk);
            report(name, when, where, page, passed);
            if (page.seconds) {
                ++pages;
                slowest = std::max(slowest, std::pair(*page.seconds, name));
            }
        }
    }
    std::printf(
        "every report to its first page%s: %d pages of %lld report forms, the slowest %s in %.2f s (limit %g s)\n",
        where, pages, qlonglong(reports.size()), qPrintable(slowest.second), slowest.first, mostSeconds);
    return passed;
}

} // namespace

bool everyReportToItsFirstPage() {
    return everyReportToItsFirstPage(Firm::large(), "");
}

bool everyReportToItsFirstPageOnTheServer() {
    Firm* firm = Firm::onServer();
    if (!firm) {
        std::printf("every report to its first page on the server: skipped, there is no server: run it with "
                    "scripts/bench\n");
        return true;
    }
    return everyReportToItsFirstPage(*firm, " on the server");
}

} // namespace qnvex::bench
