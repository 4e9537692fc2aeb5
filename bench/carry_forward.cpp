// The carry-forward of the large firm's first year at its form, as a clerk runs it, and then of the months after it:
// the preview from Alt+V to the list shown, and the apply from Alt+S, answered yes, to the box that says it is done.
// Each within a lunch break, and the second, which moves the first's openings, within the first's time.

#include "carry_forward.h"

#include "desk.h"
#include "measure.h"

#include "core/settings/system.h"
#include "schema/tables/outp.h"

#include <QElapsedTimer>

#include <cstdio>

namespace qnvex::bench {
namespace {

constexpr double mostPreviewSeconds = 30;
constexpr double mostApplySeconds = 600;

/// Alt+ the key at the form, in seconds.
double timed(Desk& desk, Qt::Key key) {
    QElapsedTimer clock;
    clock.start();
    desk.press(key, Qt::AltModifier);
    return double(clock.nsecsElapsed()) / 1e9;
}

/// The carry-forward to the day at its form, the books closed up to it: the preview's and the apply's seconds, and the
/// boxes that it said.
struct Run {
    double preview = 0;
    double apply = 0;
    QStringList boxes;

    bool done() const { return !boxes.isEmpty() && boxes.back().startsWith("結轉完畢"); }
};

Run carriedForwardTo(Firm& firm, Date until) {
    firm.session().settings.set(setting::closingDate, until);
    std::vector<Box> said;
    firm.answerAsAClerk(&said);
    Desk desk(firm, "outptran");
    desk.form().set(dateColumn("cfdate"), until);
    desk.form().refresh();
    Run run;
    run.preview = timed(desk, Qt::Key_V);
    run.apply = timed(desk, Qt::Key_S);
    firm.answerAsAClerk(nullptr);
    for (const Box& box : said)
        run.boxes << box.text.simplified();
    return run;
}

} // namespace

// The first year, and then on top of it the months after it up to the end of last month, as the firm's next
// carry-forward: its openings of the first year move with the rest.
bool carryingForwardTheFirstYear() {
    Firm& firm = Firm::large();
    Session& session = firm.session();
    const Date first =
        session.store.value(outp::tradedate, from(outp::table).select({{outp::tradedate, sql::min(outp::tradedate)}}));
    const Date year = first.addMonths(12).addDays(-1);
    const Date today = session.today();
    const Date lastMonth = Date(today.year(), today.month(), 1).addDays(-1);
    bool passed = true;
    double firstApply = 0;
    for (const Date until : {year, lastMonth}) {
        const Run run = carriedForwardTo(firm, until);
        const bool first = until == year;
        if (first)
            firstApply = run.apply;
        const auto slowPreview = [](double seconds) { return seconds > mostPreviewSeconds; };
        const auto slowApply = [&](double seconds) {
            return seconds > mostApplySeconds || (!first && seconds > firstApply);
        };
        const bool fast = !slowPreview(run.preview) && !slowApply(run.apply);
        std::printf("carry forward the large firm %s to %s: preview %s s (limit %g s), apply %s s (limit %g s%s): "
                    "%s\n",
                    first ? "first year" : "then the months after it", qPrintable(session.format(until)),
                    figure(run.preview, 1, slowPreview).c_str(), mostPreviewSeconds,
                    figure(run.apply, 1, slowApply).c_str(), mostApplySeconds, first ? "" : ", and the first's",
                    qPrintable(run.boxes.join(" / ")));
        passed = passed && run.done() && fast;
    }
    return passed;
}

} // namespace qnvex::bench
