// The customers to get in touch with again, by salesperson, each with the last talk on their card.

#include "framework/forms.h"
#include "masterdata/contacts/contacts.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmrec.h"
#include "schema/tables/ctmritem.h"
#include "schema/tables/sales.h"

namespace qnvex::masterdata {
namespace {

constexpr ColumnDef lastTalk[] = {ctmritem::recdate, ctmritem::atten, ctmritem::wkcond, ctmritem::rnote};

/// Room beside each card for its last talk.
std::vector<Selected> blanks() {
    std::vector<Selected> room;
    for (const ColumnDef& column : lastTalk)
        room.emplace_back(column, Term(Sql{"NULL"}));
    return room;
}

/// Cards of customers that are still followed, due for the next contact within the range; a card without such a day
/// has nothing due.
WorkTable followUpsDue(Session& session, const Criteria& criteria) {
    using namespace ctmrec;
    WorkTable cards = session.store.fetch(
        from(ctmrec::table)
            .leftJoin(ctm::table, ctm::ctmno == ctmno)
            .leftJoin(sales::table, sales::salesno == salesno)
            .select({salesno, sales::salesname, ctmno, ctm::ctmname, mcontact, mtel, mmobile, lastdate, nextdate})
            .alsoSelect(blanks())
            .where(criteria.range(nextdate) && nextdate != Date() && stopmark != 1 && criteria.range(salesno) &&
                   criteria.range(ctmno))
            .orderBy({salesno, nextdate, ctmno}));
    // The latest talk of each card, the later line of a day; read once for every card listed.
    std::map<QString, Row> lastTalks;
    QStringList numbers;
    for (const Row& card : cards)
        numbers << card[ctmno];
    session.store.forEach(from(ctmritem::table)
                              .where(oneOf(ctmritem::ctmno, numbers))
                              .orderBy({ctmritem::ctmno, ctmritem::recdate, ctmritem::line_no}),
                          [&](const Row& talk) { lastTalks.insert_or_assign(talk[ctmritem::ctmno], talk); });
    for (Row& card : cards)
        if (const auto talk = lastTalks.find(card[ctmno]); talk != lastTalks.end())
            for (const ColumnDef& column : lastTalk)
                card.set(column, talk->second.value(column.name));
    return cards;
}

ReportKind followUpReport() {
    Range due = range(ctmrec::nextdate, "下次聯絡 從", Prefill::nothing);
    due.to.firstValue = [](Session& session) { return Value(session.today().addDays(7)); };
    return {
        .caption = "洽談追蹤查詢系統",
        .criteria = rows({
            {due},
            {range(ctmrec::salesno, "業務代號 從", refer::salesperson, Prefill::nothing)},
            {customerRange(ctmrec::ctmno)},
        }),
        .layout = "rptrace",
        .run = [](Session& session,
                  const Criteria& criteria) { return Report{.rows = followUpsDue(session, criteria)}; },
        .whenEmpty = {BoxKind::information, refusals::noSuchData},
    };
}

} // namespace

void registerFollowUps(FormRegistry& forms) {
    forms.add("ptrace", followUpReport);
}

} // namespace qnvex::masterdata
