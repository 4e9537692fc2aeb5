// Each number of the chosen books, as issued on a slip, voided or unused: a book is accounted for number by number, and
// a gap in its numbers is explained.

#include "core/session/refusals.h"
#include "framework/forms.h"
#include "invoices/period_list/period_list.h"
#include "schema/tables/ctm.h"
#include "schema/tables/mach.h"
#include "schema/tables/outp.h"
#include "schema/tables/recpseq.h"
#include "trade/invoices/book_numbers.h"

namespace qnvex::invoices {
namespace {

using namespace trade::invoices;

constexpr auto bookNo = textColumn("bookno", 10);
constexpr auto copies = textColumn("copies", 4);
constexpr auto rangeText = textColumn("rangetext", 60);
constexpr auto firstNumber = textColumn("brecpno", 10);
constexpr auto lastNumber = textColumn("erecpno", 10);
constexpr auto invoices = numberColumn("qty", 10, 0);
constexpr auto state = integerColumn("status");
constexpr auto note = textColumn("note", 40);

const Reference books{recpseq::tradeno, "seekrecpseq"};
const Reference terminals{mach::machno, "seekmach"};

/// Why a number stands where it does, where the state alone does not say.
QString noteOn(const NumberStretch& stretch) {
    switch (stretch.holder) {
    case Holder::carriedForward:
        return "歷史銷貨";
    case Holder::registered:
        return "發票登錄";
    case Holder::drawn:
        return "已取號,銷貨單已無此號碼";
    case Holder::voids:
        return "空白作廢";
    case Holder::slip:
        return {};
    case Holder::none:
        break;
    }
    return stretch.passed ? "跳號" : QString();
}

Report numberStatus(Session& session, const Criteria& criteria) {
    WorkTable rows({bookNo, recpseq::machno, recpseq::titleno, copies, rangeText, firstNumber, lastNumber, invoices,
                    state, note, outp::tradeno, outp::tradedate, outp::ctmno, ctm::ctmname, outp::tamount});
    // The customers' names are read once for all the codes that the numbers name, not a question for each.
    std::map<QString, std::vector<int>> named; // the rows of each customer's code
    // A terminal's books: those entered for it, and the one that it draws from.
    Condition ofTerminals = criteria.range(recpseq::machno);
    std::map<QString, QString> terminalOf; // by the books that terminals draw from
    session.store.forEach(
        from(mach::table)
            .select({mach::machno, mach::tno})
            .where(criteria.range(recpseq::machno, mach::machno) && mach::tno != ""),
        [&](const Row& terminal) { terminalOf.try_emplace(terminal[mach::tno], terminal[mach::machno]); });
    if (!terminalOf.empty()) {
        QStringList drawnFrom;
        for (const auto& [book, terminal] : terminalOf)
            drawnFrom << book;
        ofTerminals = ofTerminals || oneOf(recpseq::tradeno, drawnFrom);
    }
    const Query chosen =
        from(recpseq::table).where(criteria.range(recpseq::tradeno) && ofTerminals).orderBy({recpseq::tradeno});
    for (const Row& book : session.store.fetch(chosen)) {
        QString terminal = book[recpseq::machno];
        if (const auto drawing = terminalOf.find(book[recpseq::tradeno]);
            terminal.isEmpty() && drawing != terminalOf.end())
            terminal = drawing->second;
        for (const RangeAccount& account : accountOf(session.store, book)) {
            const QString range = account.letters + account.start + "~" + account.letters + account.end +
                                  "　目前號碼 " + (account.counter.isEmpty() ? "-" : account.counter);
            for (const NumberStretch& stretch : account.stretches) {
                Row& row = rows.append();
                row.set(bookNo, book[recpseq::tradeno])
                    .set(recpseq::machno, terminal)
                    .set(recpseq::titleno, book[recpseq::titleno])
                    .set(copies, account.range == trade::invoices::Range::triplicate ? "三聯" : "二聯")
                    .set(rangeText, range)
                    .set(firstNumber, stretch.first)
                    .set(lastNumber, stretch.count > 1 ? stretch.last : QString())
                    .set(invoices, Decimal(stretch.count))
                    .set(state, int(stretch.state))
                    .set(note, noteOn(stretch))
                    .set(outp::tradeno, stretch.slip)
                    .set(outp::tradedate, stretch.date);
                // A slip outside the user's data groups is named, so that its number is accounted for, but not shown.
                if (stretch.holder == Holder::none || !session.user.groups.admits(stretch.group))
                    continue;
                row.set(outp::ctmno, stretch.customer).set(outp::tamount, stretch.total);
                named[stretch.customer].push_back(rows.size() - 1);
            }
        }
    }
    if (!named.empty()) {
        QStringList codes;
        for (const auto& [code, places] : named)
            codes << code;
        std::map<QString, QString> names;
        session.store.forEach(
            from(ctm::table).select({ctm::ctmno, ctm::ctmname}).where(oneOf(ctm::ctmno, codes)),
            [&](const Row& customer) { names.try_emplace(customer[ctm::ctmno], customer[ctm::ctmname]); });
        for (const auto& [code, places] : named)
            if (const auto name = names.find(code); name != names.end())
                for (const int place : places)
                    rows[place].set(ctm::ctmname, name->second);
    }
    return {.rows = std::move(rows),
            .variables = {{"cBtradeno", criteria[recpseq::tradeno]},
                          {"cEtradeno", criteria.end(recpseq::tradeno)},
                          {"cBmachno", criteria[recpseq::machno]},
                          {"cEmachno", criteria.end(recpseq::machno)}}};
}

ReportKind numberStatusList() {
    // A book that names no terminal is listed unless a first terminal is typed.
    qnvex::Range terminalRange = range(recpseq::machno, "機台編號 從", terminals);
    terminalRange.from = std::move(terminalRange.from).initially(QString());
    return {
        .caption = "發票明細狀況報表",
        .criteria = rows({
            {range(recpseq::tradeno, "發票設定序號 從", books)},
            {terminalRange},
        }),
        .layout = "rprecplist",
        .run = numberStatus,
        .whenEmpty = {BoxKind::information, refusals::noSuchData},
    };
}

} // namespace

void registerNumberStatus(FormRegistry& forms) {
    forms.add("precplist", numberStatusList);
}

} // namespace qnvex::invoices
