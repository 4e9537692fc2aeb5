/*
 * Defines what saving a sales slip prepares, checks and charges to the customer's credit.
 * salesSlip() and simpleSalesSlip() each start from a ready DocumentKind and replace or wrap its
 * hooks; the stock check that came with the kind is kept and runs last. Checks refuse a save by
 * throwing Refusal. The credit check and the effects both measure a slip with creditTakenBy(), so
 * the limit is tested with the same figure that is booked.
 */
#include "core/lookup/lookup.h"
#include "core/settings/operation.h"
#include "salesdocs/slip_rules/rules.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/amounts/units.h"
#include "trade/kinds/kinds.h"
#include "trade/lines/line_defaults.h"
#include "trade/saving/save.h"
#include "trade/settlement/settlement.h"

namespace qnvex::salesdocs {
namespace {

using namespace trade;

/// The choices of settings 3:362 and 2:232.
enum class StoppedRule { ask, allow, refuse };
// Both enums are cast straight from the number in the setting, so the order of their values is
// fixed: 0 is unlimited, 1 refuse and 2 warn.
enum class CreditRule { unlimited, refuse, warn };

/// The days that a unit of each goods item lasts the customer.
Query unitDaysOf(const Row& header) {
    // prepare() and preparingAsks() share this query, so what is asked ahead is what is read
    // later.
    return rowsWith({{cgitem::ctmno, header[outp::ctmno]}}).select({cgitem::goodno, cgitem::useday});
}

void prepare(Session& session, Document& slip) {
    // The full layout's time is that of the save.
    if (slip.isNew() || slip.header[outp::tradetime].isEmpty())
        slip.header.set(outp::tradetime, QTime::currentTime().toString("hh:mm"));
    // Read once for the whole slip. emplace() keeps the first row of a goods number and ignores
    // later ones.
    std::map<QString, Decimal> lasts;
    session.store.forEach(unitDaysOf(slip.header),
                          [&](const Row& row) { lasts.emplace(row[cgitem::goodno], row[cgitem::useday]); });
    // A deduction of 5 in btradeqty gets a tradeqty of -5 and no replenishment date. Goods for
    // which the customer has no days on record get no date either.
    for (Row& line : slip.lines) {
        // Without a number, a deduction line is given one after the goods lines.
        if (isDeduction(line))
            line.set(opitem::tradeqty, -line[opitem::btradeqty]).set(opitem::line_no, 0);
        else if (const auto found = lasts.find(line[opitem::goodno]); found != lasts.end())
            dateReplenishment(slip.header, line, found->second);
        // Runs for deductions too, after their quantity has been set above.
        mirrorUnusedUnits(session.settings, line);
    }
}

void checkStopMark(Session& session, const Row& customer) {
    const auto rule = StoppedRule(session.settings[setting::stoppedCustomerRule]);
    if (customer[ctm::stopmk] != 1 || rule == StoppedRule::allow)
        return;
    if (rule == StoppedRule::refuse)
        throw Refusal("此客戶已暫停交易");
    // The refusal carries no text, since the user has just answered the question.
    if (!session.prompter.confirm("此客戶已暫停交易，是否繼續"))
        throw Refusal();
}

void checkCredit(Session& session, const Row& customer, const Document& draft, const Document* stored) {
    // The customer's used credit already includes the stored slip, so its share comes off again.
    // With 900 used, a slip changed from 200 to 300 gives 900 + 300 - 200 = 1000, which a limit of
    // 1000 still admits. If the slip moves to another customer, nothing comes off, as the old
    // amount was not charged to the new one.
    Decimal used = customer[ctm::usecredit] + creditTakenBy(session, draft.header);
    if (stored && stored->header[outp::ctmno] == draft.header[outp::ctmno])
        used -= creditTakenBy(session, stored->header);
    if (used <= customer[ctm::credit])
        return;
    const auto rule = CreditRule(session.settings[setting::creditLimitRule]);
    if (rule == CreditRule::refuse)
        throw Refusal("使用額度大於信用額度,不可出貨");
    // A warning does not stop the save, and under the unlimited rule nothing is said.
    if (rule == CreditRule::warn)
        session.prompter.inform("使用額度大於信用額度");
}

Query standingAsked(const Document& draft) {
    return rowsWith({{ctm::ctmno, draft.header[outp::ctmno]}}).select({ctm::stopmk, ctm::credit, ctm::usecredit});
}

Row standingOf(Session& session, const Document& draft) {
    // A customer who is not on file gives a blank row, so the checks run on blank values.
    return session.store.firstOrBlank(standingAsked(draft));
}

/// What the kind reads before the save's transaction besides what `before` does, to ask it ahead.
auto preparingAsks(std::function<ReadsAhead::Reads(Session&, const Document&)> before, bool unitDays) {
    // Adds to the reads that the kind already had, if any. Each read is marked as it is used
    // later: the unit days row by row, the customer's standing as a first row.
    return [before = std::move(before), unitDays](Session& session, const Document& draft) {
        ReadsAhead::Reads reads = before ? before(session, draft) : ReadsAhead::Reads();
        if (unitDays)
            reads.emplace_back(unitDaysOf(draft.header), Store::Asked::each);
        reads.emplace_back(standingAsked(draft), Store::Asked::first);
        return reads;
    };
}

/// Counted once the blank lines are gone, so that the spare lines of a fill do not count.
void checkLineLimit(Session& session, const Document& draft) {
    // A limit of 0 means no limit. With a limit of 10, ten goods lines and two deductions pass.
    if (const int limit = session.settings[setting::salesLineLimit];
        limit != 0 && std::ranges::count_if(draft.lines, std::not_fn(isDeduction)) > limit)
        throw Refusal("銷貨明細輸入筆數超過系統限制筆數,故不可存檔");
}

// The customer is read once for both tests. Credit comes last here, so its warning appears only
// for a slip that the other tests in this function let through.
void check(Session& session, const Document& draft, const Document* stored, SlipRules rules) {
    const Row customer = standingOf(session, draft);
    checkStopMark(session, customer);
    checkLineLimit(session, draft);
    if (rules.needsSalesperson && draft.header[outp::salesno].isEmpty())
        throw Refusal("未輸入業務代號,故不可存檔", BoxKind::stop);
    checkCredit(session, customer, draft, stored);
}

} // namespace

DocumentKind salesSlip(SlipRules rules) {
    DocumentKind kind = kinds::salesSlip();
    kind.prepare = prepare;
    kind.preparingAsks = preparingAsks(kind.preparingAsks, true);
    kind.totals = [rules](Session& session, Document& draft, int decimals) {
        totalSlip(session, draft, decimals, rules.earnsCommission);
    };
    // The kind's own check is copied into checkStock before the assignment replaces it, and is
    // called after the customer's checks.
    kind.checks = [rules, checkStock = kind.checks](Session& session, const Document& draft, const Document* stored) {
        check(session, draft, stored, rules);
        checkStock(session, draft, stored);
    };
    kind.effects = [](Session& session, Document& slip, Direction direction) {
        useCredit(session.store, slip.header[outp::ctmno], direction * creditTakenBy(session, slip.header));
    };
    return kind;
}

DocumentKind simpleSalesSlip(SlipLayout layout) {
    DocumentKind kind = kinds::simpleSalesSlip();
    // False, because this kind does not read the unit days when it prepares a slip.
    kind.preparingAsks = preparingAsks(kind.preparingAsks, false);
    kind.checks = [checkStock = kind.checks](Session& session, const Document& draft, const Document* stored) {
        checkLineLimit(session, draft);
        checkCredit(session, standingOf(session, draft), draft, stored);
        checkStock(session, draft, stored);
    };
    kind.effects = [](Session& session, Document& slip, Direction direction) {
        useCredit(session.store, slip.header[outp::ctmno], direction * creditTakenBy(session, slip.header));
    };
    // Only this layout replaces the kind's own prepare step; the others keep it.
    if (layout == SlipLayout::atListPrice)
        kind.prepare = [](Session&, Document& slip) {
            for (Row& line : slip.lines)
                if (!isDeduction(line))
                    priceAtListRate(line);
        };
    return kind;
}

void priceAtListRate(Row& line) {
    const Decimal price = line[opitem::saleprice];
    // A price that is zero, or that already matches list price and discount to 4 decimals, is
    // taken from those two. A different price is kept, and the discount is derived from it
    // instead. Without a list price, a price of 150 also becomes the list price.
    if (price == 0 || discountedPrice(line, 4) == price) {
        line.set(opitem::saleprice, discountedPrice(line, 4));
        return;
    }
    if (line[opitem::saleprice2] == 0)
        line.set(opitem::saleprice2, price);
    deriveDiscount(line, 4);
}

void dateReplenishment(const Row& header, Row& line, const Decimal& days) {
    constexpr int century = 36500;
    // 3 units that last 1.5 days each give 4.5, rounded up to 5 days after the slip's date. A date
    // already on the line stays, and a result of zero sets none. The bound of 36500 days, on
    // either side of zero, keeps the number within an int.
    const Decimal lasts = line[opitem::tradeqty] * days;
    if (line[opitem::inpdate].isEmpty() && lasts != 0 && lasts.abs() < century)
        line.set(opitem::inpdate, header[outp::tradedate].addDays(int(lasts.ceil().toInt())));
}

} // namespace qnvex::salesdocs
