/*
 * Assigns sample receipts, payments and goods issues to the firm's projects after the documents
 * themselves have been saved. Receipts and issues are stored already and only have their project
 * filled in, while payments to suppliers are created anew as write-off documents. The projects
 * must exist from the masters, and the slips must carry their project before this runs.
 */
#include "sample/projects.h"

#include "core/calendar/accounts_month.h"
#include "core/settings/operation.h"
#include "sample/masters.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashotra.h"
#include "schema/tables/cashout.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/inp.h"
#include "schema/tables/outp.h"
#include "schema/tables/smop.h"
#include "trade/saving/save.h"
#include "trade/settlement/write_off.h"

namespace qnvex::sample {
namespace {

/// How many receiving slips of each project are paid apart.
constexpr int paidApart = 5;

// A receipt may settle several slips, so its project is gathered from all its lines first and
// written afterwards.
void chargeReceipts(Session& session) {
    const WorkTable lines = session.store.fetch(from(cashtra::table)
                                                    .leftJoin(outp::table, outp::tradeno == cashtra::tradeno)
                                                    .select({cashtra::cashino, outp::caseno}));
    // Each receipt's one project, or blank where its slips have none or several.
    std::map<QString, QString> projectOf;
    for (const Row& line : lines) {
        // The first line sets the project and any later one that differs blanks it. Slips of
        // PJ001, PJ002 and PJ001 end blank, because the third differs from the blank again.
        const auto [found, added] = projectOf.try_emplace(line[cashtra::cashino], line[outp::caseno]);
        if (!added && found->second != line[outp::caseno])
            found->second = QString();
    }
    Transaction transaction(session.store);
    for (const auto& [number, project] : projectOf)
        if (!project.isEmpty())
            session.store.update(cashin::table, {{cashin::caseno, project}}, cashin::cashino == number);
    transaction.commit();
}

// Goes through unpaid slips oldest first, so the five paid for each project are its earliest.
void payProjectsApart(Session& session) {
    const trade::DocumentKind kind = trade::writeOffKind(trade::payables());
    std::map<QString, int> paid;
    for (const Row& slip :
         session.store.fetch(from(inp::table)
                                 .select({inp::tradeno, inp::supno, inp::tradedate, inp::unpay, inp::caseno})
                                 .where(inp::caseno != "" && inp::unpay > 0)
                                 .orderBy({inp::tradedate, inp::tradeno}))) {
        const Date date = slip[inp::tradedate].addDays(30);
        // The date is tested first, so a slip whose payment would lie in the future does not use
        // up one of the five.
        if (date > session.today() || paid[slip[inp::caseno]]++ >= paidApart)
            continue;
        trade::Document payment{Row(cashout::table)};
        // Pays the whole open amount: totpay, ttpay and the line's tpay all take the slip's unpay
        // and must stay equal. The accounts month follows the slip's date, not that of the payment
        // thirty days later.
        payment.header.set(cashout::supno, slip[inp::supno])
            .set(cashout::datadate, date)
            .set(cashout::exrate, 1)
            .set(cashout::curtype, session.settings[setting::homeCurrency])
            .set(cashout::monthsec, accountsMonth(session, slip[inp::tradedate]))
            .set(cashout::caseno, slip[inp::caseno])
            .set(cashout::totpay, slip[inp::unpay])
            .set(cashout::ttpay, slip[inp::unpay])
            .set(cashout::ttdate, date);
        payment.lines.push_back(
            Row(cashotra::table).set(cashotra::tradeno, slip[inp::tradeno]).set(cashotra::tpay, slip[inp::unpay]));
        trade::save(session, kind, payment);
    }
}

/// Every third tasting is held in the renovated shop, and what it takes out is the renovation's.
void chargeTastings(Session& session) {
    const WorkTable issues = session.store.fetch(from(smop::table).select({smop::smopno}).orderBy({smop::smopno}));
    Transaction transaction(session.store);
    // Of seven issues in order of number, the first, fourth and seventh are charged to PJ002.
    for (int index = 0; index < issues.size(); index += 3)
        session.store.update(smop::table, {{smop::caseno, projectCode(2)}},
                             smop::smopno == issues[index][smop::smopno]);
    transaction.commit();
}

} // namespace

void chargeToProjects(Session& session) {
    chargeReceipts(session);
    payProjectsApart(session);
    chargeTastings(session);
}

} // namespace qnvex::sample
