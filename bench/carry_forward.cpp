// The carry-forward of the large firm's first year at its form, as a clerk runs it: the preview from Alt+V to the list
// shown, and the apply from Alt+S, answered yes, to the box that says it is done. Each within a lunch break.

#include "carry_forward.h"

#include "desk.h"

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

} // namespace

bool carryingForwardTheFirstYear() {
    Firm& firm = Firm::large();
    Session& session = firm.session();
    const Date first =
        session.store.value(outp::tradedate, from(outp::table).select({{outp::tradedate, sql::min(outp::tradedate)}}));
    const Date until = first.addMonths(12).addDays(-1);
    // The books are closed up to the day, as before any carry-forward.
    session.settings.set(setting::closingDate, until);
    std::vector<Box> said;
    firm.answerAsAClerk(&said);
    Desk desk(firm, "outptran");
    desk.form().set(dateColumn("cfdate"), until);
    desk.form().refresh();
    const double preview = timed(desk, Qt::Key_V);
    const double apply = timed(desk, Qt::Key_S);
    firm.answerAsAClerk(nullptr);
    QStringList boxes;
    for (const Box& box : said)
        boxes << box.text.simplified();
    const bool done = !boxes.isEmpty() && boxes.back().startsWith("結轉完畢");
    std::printf("carry forward the large firm's first year to %s: preview %.1f s (limit %g s), apply %.1f s (limit %g "
                "s): %s\n",
                qPrintable(session.format(until)), preview, mostPreviewSeconds, apply, mostApplySeconds,
                qPrintable(boxes.join(" / ")));
    return done && preview <= mostPreviewSeconds && apply <= mostApplySeconds;
}

} // namespace qnvex::bench
