#include "sample/trading.h"

#include "sample/buying.h"
#include "sample/invoicing.h"
#include "sample/issues.h"
#include "sample/lending.h"
#include "sample/requirements.h"
#include "sample/transfers.h"

#include "accounts/cheques/registers.h"
#include "core/calendar/accounts_month.h"
#include "core/lookup/lookup.h"
#include "core/settings/operation.h"
#include "purchasing/orders/rules.h"
#include "purchasing/slips/rules.h"
#include "salesdocs/orders/rules.h"
#include "salesdocs/returns/return_form.h"
#include "salesdocs/slip_rules/rules.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashotra.h"
#include "schema/tables/cashout.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/checkin.h"
#include "schema/tables/checkout.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/po.h"
#include "schema/tables/poitem.h"
#include "schema/tables/preout.h"
#include "schema/tables/salc.h"
#include "schema/tables/sgitem.h"
#include "schema/tables/sgoods.h"
#include "schema/tables/sitem.h"
#include "stockdocs/costing/closing.h"
#include "stockdocs/stocktaking/stocktaking.h"
#include "trade/amounts/cost.h"
#include "trade/amounts/units.h"
#include "trade/kinds/kinds.h"
#include "trade/lines/line_defaults.h"
#include "trade/saving/save.h"
#include "trade/settlement/advance.h"
#include "trade/settlement/settlement.h"
#include "trade/settlement/write_off.h"

#include <deque>

namespace qnvex::sample {
namespace {

using namespace trade;

constexpr int daysPerWeek = 7;
constexpr int daysToPay = 30;
/// Suppliers are paid by cheque on this day of the month.
constexpr int payday = 25;
/// Orders are only written for the last days, since none is shipped.
constexpr int daysOfOpenOrders = 14;

/// A customer-order line that a slip ships from.
struct OrderedLine {
    int article;
    int quantity;
    QString order;
    Date due;
    Decimal price;
};

/// What a customer will buy on one day: quantities by article, and what comes of the customer's orders.
struct Purchase {
    Date date;
    int customer;
    std::vector<std::pair<int, int>> articles;
    std::vector<OrderedLine> ordered = {};
};

struct Debt {
    Date date;
    QString slip;
    Decimal amount;
};

class Trader {
public:
    Trader(Session& session, const Size& size, const Masters& masters, Dice& dice)
        : session_(session), size_(size), masters_(masters), dice_(dice) {}

    /// What is sold in a week was ordered from the suppliers at the end of the week before, and arrives on its first
    /// day. Its slips are invoiced at the end of the week, when the cheques that have fallen due are cashed.
    void runWeek(int firstDay) {
        const int endDay = std::min(firstDay + daysPerWeek, size_.days);
        if (firstDay == 0) {
            Transaction transaction(session_.store);
            openInvoiceBooks(session_, dateOf(0), session_.today());
            prepareWeek(firstDay, dateOf(0));
            transaction.commit();
        }
        Transaction transaction(session_.store);
        for (const Delivery& delivery : buyer_.arrivals(dateOf(firstDay)))
            receive(dateOf(firstDay), delivery);
        std::vector<std::pair<QString, Date>> invoiced;
        // A transfer for every twenty slips, and a tasting for every hundred in every fourth week.
        const int week = firstDay / daysPerWeek, slips = std::ssize(upcoming_), days = endDay - firstDay;
        for (const Purchase& purchase : std::exchange(upcoming_, {}))
            if (auto slip = sell(purchase); !slip.first.isEmpty())
                invoiced.push_back(std::move(slip));
        for (int transfer = 0; transfer < std::max(1, slips / 20); ++transfer)
            transferStock(session_, masters_, stockroom_, dice_, dateOf(firstDay + transfer % days),
                          1 + (week + transfer) % 2);
        for (int tasting = 0; week % 4 == 1 && days > 4 && tasting < std::max(1, slips / 100); ++tasting)
            holdTasting(session_, masters_, stockroom_, dice_, dateOf(firstDay + tasting % 3));
        for (int day = firstDay; day < endDay; ++day) {
            collect(day);
            pay(day);
        }
        // Today's slips are invoiced tomorrow.
        std::erase_if(invoiced, [&](const auto& slip) { return slip.second == session_.today(); });
        invoiceSlips(session_, invoiced);
        // The returns of invoiced slips get their allowances, those of today's with their invoices tomorrow.
        std::erase_if(returned_, [&](const auto& back) { return back.second == session_.today(); });
        allowReturns(session_, std::exchange(returned_, {}));
        // Each month ends with a count of one warehouse, in turn.
        for (int day = firstDay; day < endDay; ++day)
            if (const Date date = dateOf(day); date == date.lastOfMonth())
                countStock(date, date.month() % std::ssize(warehouses), true);
        const Date lastDay = dateOf(endDay - 1);
        for (const accounts::cheques::Register* book : {&accounts::cheques::received(), &accounts::cheques::issued()})
            accounts::cheques::cash(session_.store, *book,
                                    accounts::cheques::dueForCashing(session_.store, *book, lastDay), lastDay);
        if (endDay < size_.days)
            prepareWeek(endDay, lastDay);
        transaction.commit();
    }

    /// Something from each supplier is still to come, for a receiving slip to draw on.
    void placePurchaseOrders() {
        constexpr size_t linesPerOrder = 3;
        const Date today = session_.today();
        std::map<int, std::vector<Asked>> wanted; // by supplier
        for (int article = 0; article < size_.goods; ++article) {
            std::vector<Asked>& lines = wanted[masters_.articles[article].supplier];
            if (lines.size() < linesPerOrder)
                lines.push_back({article, 10 * cartonOf(article)});
        }
        for (const auto& [supplier, lines] : wanted)
            buyer_.place(supplier, 0, lines, today, today.addDays(daysPerWeek));
    }

    /// What the buyer means to order next from the first suppliers, at standard cost.
    void planRequisitions() {
        constexpr int requisitions = 3;
        const Date today = session_.today();
        for (int article = 0; article < std::min(requisitions, size_.goods); ++article) {
            Row line = requisition_.line;
            line.copyFrom(goodsOf(article), {goods::goodno, goods::unit});
            line.set(poitem::shipdate, today.addDays(2 * daysPerWeek))
                .set(poitem::tradeqty, 5 * cartonOf(article))
                .set(poitem::saleprice, goodsOf(article)[goods::scost]);
            save(session_, requisition_.kind,
                 {headerFor(session_, requisition_, masters_.suppliers[masters_.articles[article].supplier], today, 0),
                  {line}});
        }
    }

    /// A count of the fullest lots of a warehouse, which finds what the books hold, but for a unit broken in the first
    /// one where `breakage`.
    void countStock(Date date, int warehouse, bool breakage) {
        constexpr int counted = 5;
        Document count{.header = Row(sgoods::table)};
        count.header.set(sgoods::tradedate, date).set(sgoods::stno, warehouses[warehouse]);
        for (const Row& lot : session_.store.fetch(from(bgoods::table)
                                                       .where(bgoods::stno == warehouses[warehouse])
                                                       .orderBy({descending(bgoods::quantity), bgoods::goodno})
                                                       .limit(counted))) {
            Row& line = count.lines.emplace_back(sgitem::table);
            line.copyFrom(lot, {bgoods::goodno, bgoods::stno, bgoods::lotno});
            line.set(sgitem::baseqty, lot[bgoods::quantity]).set(sgitem::factqty, lot[bgoods::quantity]);
            line.set(sgitem::cost, storedGoods(session_.store, lot[bgoods::goodno])[goods::cost]);
        }
        if (breakage && !count.lines.empty() && breakUnitOf(count.lines.front(), warehouse))
            count.lines.front().add(sgitem::factqty, -1);
        save(session_, stockdocs::stocktaking(), count);
    }

    Date dateOf(int day) const { return session_.today().addDays(day + 1 - size_.days); }

private:
    const Row& goodsOf(int article) const { return masters_.articles[article].record; }
    int cartonOf(int article) const { return sample::cartonOf(goodsOf(article)); }
    std::deque<Lot>& lotsOf(int article, int warehouse) { return stockroom_.lotsOf(article, warehouse); }

    /// On `date`, the last day before the week that starts on `firstDay`: its purchases are planned, and what the
    /// warehouses will lack is ordered from the suppliers. The customers who order ahead have done so in the week
    /// before.
    void prepareWeek(int firstDay, Date date) {
        const int endDay = std::min(firstDay + daysPerWeek, size_.days);
        for (int day = firstDay; day < endDay; ++day)
            while (planned_ < qint64(size_.slips) * (day + 1) / size_.days)
                upcoming_.push_back(plan(dateOf(day)));
        // A customer who orders ahead does so a week before, which the first week has no room for.
        for (Purchase& purchase : upcoming_)
            if (firstDay > 0 && purchase.articles.size() > 1 && ++ahead_ % 4 == 0)
                orderAhead(purchase, purchase.date.addDays(-daysPerWeek));
        order(date, dateOf(firstDay));
    }

    Purchase plan(Date date) {
        Purchase purchase{date, dice_.favouring(size_.customers)};
        // Each pair of slips has the average number of lines.
        swing_ = planned_++ % 2 ? -swing_ : dice_.between(1 - size_.linesPerSlip, size_.linesPerSlip - 1);
        while (std::ssize(purchase.articles) < size_.linesPerSlip + swing_) {
            const int article = dice_.favouring(size_.goods);
            if (std::ranges::count(purchase.articles | std::views::keys, article) == 0)
                purchase.articles.emplace_back(article, cartonOf(article) * dice_.between(1, 6) / 2);
        }
        // What the customer's orders still owe comes with the next slip.
        purchase.ordered = std::exchange(backorders_[purchase.customer], {});
        return purchase;
    }

    /// The customer asks for a quotation two days before, and orders the goods to be delivered on the day.
    void orderAhead(Purchase& purchase, Date date) {
        const Customer& customer = masters_.customers[purchase.customer];
        std::vector<Asked> asked;
        for (const auto& [article, quantity] : purchase.articles)
            asked.push_back({article, quantity});
        const Document quotation = orderDesk_.quote(customer, asked, date.addDays(-2));
        // Now and then a quotation goes to another customer too, who does not order.
        if (++quoted_ % 5 == 0)
            orderDesk_.quote(masters_.customers[(purchase.customer + 7) % size_.customers], asked, date.addDays(-1));
        const Document order = orderDesk_.order(quotation, date, purchase.date);
        for (size_t index = 0; const Row& line : order.lines)
            purchase.ordered.push_back({asked[index++].article, int(line[sitem::tradeqty].toInt()),
                                        order.header[salc::salcno], line[sitem::shipdate], line[sitem::saleprice]});
        purchase.articles.clear();
        if (++ordered_ % 3 == 0)
            payInAdvance(order.header, date);
    }

    /// What the week's slips need of each warehouse beyond what it holds, ordered from each article's supplier.
    void order(Date date, Date due) {
        using Place = std::pair<int, int>; // an article or a supplier, and a warehouse
        std::map<Place, int> demand;
        for (const Purchase& purchase : upcoming_) {
            const int warehouse = masters_.customers[purchase.customer].warehouse;
            for (const auto& [article, quantity] : purchase.articles)
                demand[{article, warehouse}] += quantity;
            for (const OrderedLine& line : purchase.ordered)
                demand[{line.article, warehouse}] += line.quantity;
        }
        std::map<Place, std::vector<Asked>> wanted;
        for (auto [place, lacking] : demand) {
            const auto [article, warehouse] = place;
            lacking -= stockroom_.onHand(article, warehouse);
            if (lacking > 0)
                wanted[{masters_.articles[article].supplier, warehouse}].push_back(
                    {article, (lacking / cartonOf(article) + dice_.between(4, 10)) * cartonOf(article)});
        }
        for (const auto& [place, articles] : wanted)
            buyer_.place(place.first, place.second, articles, date, due);
    }

    /// The delivery's lines, drawn from its purchase order.
    void receive(Date date, const Delivery& delivery) {
        const auto& [supplier, warehouse, arriving] = delivery;
        Document draft{headerFor(session_, receiving_, masters_.suppliers[supplier], date, warehouse)};
        draft.header.set(inp::pono, arriving.front().order);
        // For the project of its purchase order, as a slip brought in from the order is.
        draft.header.set(inp::caseno, getfldname(session_.store, po::caseno, po::pono, arriving.front().order));
        for (const Arrival& arrival : arriving) {
            Row line = lineFor(receiving_, goodsOf(arrival.article), arrival.quantity, arrival.price, 100);
            line.set(ipitem::pono, arrival.order).set(ipitem::shipdate, arrival.due);
            const Date made = date.addDays(-dice_.between(5, 40));
            draft.lines.push_back(line.set(ipitem::makedate, made).set(ipitem::limitdate, made.addMonths(24)));
        }
        const Document slip = save(session_, receiving_.kind, draft);
        bills_[slip.header[inp::supno]].push_back({date, slip.header[inp::tradeno], slip.header[inp::tamount]});
        for (size_t index = 0; const Arrival& arrival : arriving)
            lotsOf(arrival.article, warehouse).push_back({slip.lines[index++][common::lotno], arrival.quantity});
        // One unit is less than the cartons bought beyond the demand.
        if (++received_ % 25 == 0) {
            save(session_, purchaseReturn_.kind, returnOf(purchaseReturn_, slip, date));
            --lotsOf(arriving.front().article, warehouse).back().left;
        }
    }

    /// A damaged unit of the slip's first line.
    static Document returnOf(const Pad& pad, const Document& slip, Date date) {
        Document draft{Row(pad.header).copyFrom(slip.header), {Row(pad.line).copyFrom(slip.lines.front())}};
        draft.header.set(outback::otradeno, slip.header[outp::tradeno]).set(outback::tradedate, date);
        draft.header.set(outback::paymark, 1).set(outback::remark, "外包裝破損");
        Row& line = draft.lines.front().set(common::tradeqty, 1).set(opitem::pqty1, 0).set(opitem::pqty4, 1);
        if (line.has(opitem::gamount.name))
            line.set(opitem::gamount, lineAmount(line, 0));
        return draft;
    }

    /// Takes a unit out of the lot that a count line names, where the sample's own records know it.
    bool breakUnitOf(const Row& line, int warehouse) {
        const int article = masters_.articleOf(line[sgitem::goodno]);
        if (article < 0)
            return false;
        for (Lot& lot : lotsOf(article, warehouse))
            if (lot.number == line[sgitem::lotno] && lot.left > 1) {
                --lot.left;
                return true;
            }
        return false;
    }

    /// The oldest lot goes first, and its remainder is not topped up from the next. Returns how many the line takes.
    int takeFromLot(Row& line, int article, int warehouse, int wanted) {
        std::deque<Lot>& lots = lotsOf(article, warehouse);
        if (lots.empty())
            return 0;
        const int quantity = std::min(wanted, lots.front().left);
        line.set(common::lotno, lots.front().number);
        if ((lots.front().left -= quantity) == 0)
            lots.pop_front();
        return quantity;
    }

    /// The slip's number and date, for its invoice.
    std::pair<QString, Date> sell(const Purchase& purchase) {
        const auto& [customer, warehouse] = masters_.customers[purchase.customer];
        Document draft{headerFor(session_, sale_, customer, purchase.date, warehouse)};
        draft.header.set(outp::sendtype, warehouse == 0 ? "自送" : "貨運").set(outp::payment, "月結30天");
        draft.header.set(outp::caseno, projectOf(purchase.customer));
        for (const auto& [article, wanted] : purchase.articles) {
            Row line =
                lineFor(sale_, goodsOf(article), wanted, goodsOf(article)[goods::listprice], customer[ctm::discrate]);
            const int quantity = takeFromLot(line, article, warehouse, wanted);
            if (quantity == 0)
                continue;
            line.set(common::tradeqty, quantity).set(opitem::pqty1, quantity / cartonOf(article));
            line.set(opitem::pqty4, quantity % cartonOf(article));
            fillCost(session_, draft.header, line);
            draft.lines.push_back(std::move(line));
        }
        // Every third order leaves a carton of its last line for the next slip.
        const bool holdsBack = !purchase.ordered.empty() && ++shipped_ % 3 == 0;
        for (const OrderedLine& ordered : purchase.ordered) {
            const bool last = &ordered == &purchase.ordered.back();
            const int carton = cartonOf(ordered.article);
            const int wanted =
                holdsBack && last && ordered.quantity > carton ? ordered.quantity - carton : ordered.quantity;
            Row line = lineFor(sale_, goodsOf(ordered.article), wanted, goodsOf(ordered.article)[goods::listprice],
                               customer[ctm::discrate]);
            const int quantity = takeFromLot(line, ordered.article, warehouse, wanted);
            if (quantity < ordered.quantity)
                backorders_[purchase.customer].push_back(
                    {ordered.article, ordered.quantity - quantity, ordered.order, ordered.due, ordered.price});
            if (quantity == 0)
                continue;
            line.set(common::tradeqty, quantity)
                .set(opitem::pqty1, quantity / carton)
                .set(opitem::pqty4, quantity % carton);
            line.set(common::saleprice, ordered.price)
                .set(opitem::salcno, ordered.order)
                .set(opitem::shipdate, ordered.due);
            fillCost(session_, draft.header, line);
            draft.lines.push_back(std::move(line));
        }
        if (draft.lines.empty())
            return {};
        const Document slip = save(session_, sale_.kind, draft);
        debts_[purchase.customer].push_back({purchase.date, slip.header[outp::tradeno], slip.header[outp::tamount]});

        if (++sold_ % 25 == 0)
            returned_.emplace_back(
                save(session_, salesReturn_.kind, returnOf(salesReturn_, slip, purchase.date)).header[outback::tradeno],
                purchase.date);
        if (purchase.date.daysTo(session_.today()) < daysOfOpenOrders && sold_ % 2 == 0)
            takeOrder(purchase);
        return {slip.header[outp::tradeno], purchase.date};
    }

    /// The customer wants the same again.
    /// One customer in ten buys for the first project and one for the second.
    static QString projectOf(int customer) {
        const int project = customer % 10;
        return project < 2 ? projectCode(project + 1) : QString();
    }

    void takeOrder(const Purchase& purchase) {
        const auto& [customer, warehouse] = masters_.customers[purchase.customer];
        Document draft{headerFor(session_, order_, customer, purchase.date, warehouse)};
        // Every fourth order is for the first project.
        if (ordered_ % 4 == 3)
            draft.header.set(salc::caseno, projectCode(1));
        const Date due = purchase.date.addDays(dice_.between(7, 21));
        for (const auto& [article, quantity] : purchase.articles)
            draft.lines.push_back(
                lineFor(order_, goodsOf(article), quantity, goodsOf(article)[goods::listprice], customer[ctm::discrate])
                    .set(sitem::shipdate, due));
        if (draft.lines.empty())
            return;
        const Document order = save(session_, order_.kind, draft);
        // Every third order is paid a third in advance, by cheque.
        if (++ordered_ % 3 == 0)
            payInAdvance(order.header, purchase.date);
    }

    void payInAdvance(const Row& order, Date date) {
        const Decimal third = (order[salc::tamount] / 3).rounded(0);
        Row advance(preout::table);
        advance.copyFrom(order, {salc::ctmno, salc::salcno, salc::curtype, salc::salesno, salc::deptno})
            .set(preout::datadate, date)
            .set(preout::exrate, 1)
            .set(preout::chkpay, third)
            .set(preout::preamt, third)
            .set(preout::checkno, cheques_.next())
            .set(preout::amount, third)
            .set(preout::cashdate, date.addDays(30))
            .set(preout::paybank, "合作金庫")
            .set(preout::accno, bankAccounts[ordered_ % 2].code);
        save(session_, advance_, Document{advance});
        advancesPaid_[order[salc::ctmno]].push_back({date, third});
    }

    /// Each customer has a day of the month for paying what is due, and sometimes lets it pass.
    void collect(int day) {
        const Date date = dateOf(day);
        for (int customer = day % daysToPay; customer < size_.customers; customer += daysToPay) {
            if (dice_.oneIn(5))
                continue;
            Document receipt{receipt_.header};
            for (auto& debts = debts_[customer]; !debts.empty() && debts.front().date.daysTo(date) >= daysToPay;
                 debts.pop_front()) {
                const Debt& debt = debts.front();
                receipt.lines.push_back(
                    Row(receipt_.line).set(cashtra::tradeno, debt.slip).set(cashtra::tpay, debt.amount));
                receipt.header.add(cashin::totpay, debt.amount).add(cashin::ttpay, debt.amount);
            }
            if (receipt.lines.empty())
                continue;
            receipt.header.copyFrom(masters_.customers[customer].record, {ctm::ctmno, ctm::curtype, ctm::salesno});
            receipt.header.set(cashin::datadate, date).set(cashin::ttdate, date).set(cashin::exrate, 1);
            receipt.header.set(cashin::monthsec, accountsMonth(session_, date.addDays(-daysToPay)));
            // What the customer paid in advance by that day goes first.
            const QString code = receipt.header[cashin::ctmno];
            Decimal paid = -advancesSpent_[code];
            for (const auto& [day, amount] : advancesPaid_[code])
                if (day <= date)
                    paid += amount;
            const Decimal left =
                trade::advanceLeft(session_, trade::receivables(), code, receipt.header[cashin::curtype])
                    .value_or(Decimal());
            const Decimal advance = std::max(Decimal(), std::min({receipt.header[cashin::totpay], paid, left}));
            if (advance > 0) {
                receipt.header.set(cashin::prepay, advance).add(cashin::ttpay, -advance);
                advancesSpent_[code] += advance;
            }
            // Every third customer pays by cheque, due in a month.
            if (const Decimal total = receipt.header[cashin::totpay] - advance; customer % 3 == 1 && total > 0) {
                receipt.header.set(cashin::ttpay, 0).set(cashin::checkpay, total);
                receipt.cheques = {Row(checkin::table)
                                       .set(checkin::checkno, cheques_.next())
                                       .set(checkin::amount, total)
                                       .set(checkin::cashdate, date.addDays(30))
                                       .set(checkin::paybank, "華南銀行")
                                       .set(checkin::accno, bankAccounts[customer % 2].code)
                                       .set(checkin::cashday, 30)
                                       .set(checkin::pcashdate, date.addDays(30))};
            }
            save(session_, receipt_.kind, receipt);
        }
    }

    /// On the payday each supplier but every third is sent one cheque for what has been due a month, due a month later.
    void pay(int day) {
        const Date date = dateOf(day);
        if (date.day() != payday)
            return;
        for (int supplier = 0; auto& [code, bills] : bills_) {
            if (supplier++ % 3 == 2)
                continue;
            Document payment{payment_.header};
            for (; !bills.empty() && bills.front().date.daysTo(date) >= daysToPay; bills.pop_front()) {
                const Debt& bill = bills.front();
                payment.lines.push_back(
                    Row(payment_.line).set(cashotra::tradeno, bill.slip).set(cashotra::tpay, bill.amount));
                payment.header.add(cashout::totpay, bill.amount).add(cashout::checkpay, bill.amount);
            }
            if (payment.lines.empty())
                continue;
            payment.header.set(cashout::supno, code).set(cashout::datadate, date).set(cashout::exrate, 1);
            payment.header.set(cashout::curtype, session_.settings[setting::homeCurrency]);
            payment.header.set(cashout::monthsec, accountsMonth(session_, date.addDays(-daysToPay)));
            payment.cheques.push_back(Row(checkout::table)
                                          .set(checkout::checkno, cheques_.next())
                                          .set(checkout::amount, payment.header[cashout::totpay])
                                          .set(checkout::cashdate, date.addDays(daysToPay)));
            save(session_, payment_.kind, payment);
        }
    }

    Session& session_;
    const Size& size_;
    const Masters& masters_;
    Dice& dice_;
    Chequebook cheques_;
    Buyer buyer_{session_, masters_, dice_, cheques_};
    OrderDesk orderDesk_{session_, masters_};
    Stockroom stockroom_{size_.goods};
    const Pad receiving_{purchasing::receiving()};
    const Pad purchaseReturn_{kinds::purchaseReturn()};
    // The firm's site works out each slip's commission at its salesperson's rate.
    const Pad sale_{salesdocs::salesSlip({.earnsCommission = true})};
    /// The week's returns of sales, with their days.
    std::vector<std::pair<QString, Date>> returned_;
    const Pad salesReturn_{salesdocs::salesReturn({salesdocs::ReturnProfile::Layout::full})};
    const Pad order_{salesdocs::customerOrder()};
    const Pad requisition_{kinds::requisition()};
    const Pad receipt_{writeOffKind(receivables())};
    const DocumentKind advance_{advanceKind(receivables())};
    const Pad payment_{writeOffKind(payables())};
    /// The purchases of the coming week.
    std::vector<Purchase> upcoming_;
    /// What each customer's orders still owe.
    std::vector<std::vector<OrderedLine>> backorders_{size_t(size_.customers)};
    std::vector<std::deque<Debt>> debts_{size_t(size_.customers)};
    std::map<QString, std::vector<std::pair<Date, Decimal>>> advancesPaid_;
    std::map<QString, Decimal> advancesSpent_;
    /// What is owed to each supplier, by its code.
    std::map<QString, std::deque<Debt>> bills_;
    int planned_ = 0, received_ = 0, sold_ = 0, swing_ = 0, ordered_ = 0, quoted_ = 0, shipped_ = 0, ahead_ = 0;
};

} // namespace

Closings::Closings(Session& session, Date firstDay) : session_(session), month_(firstDay.firstOfMonth()) {}

void Closings::closeBefore(Date next) {
    for (const Date until = std::min(next, session_.today()); month_.lastOfMonth() < until;
         month_ = month_.addMonths(1)) {
        const QString code = stockdocs::closingMonthCode(session_, month_);
        stockdocs::closeMonth(session_, {previous_, code, month_, month_.lastOfMonth()});
        previous_ = code;
    }
}

Closings doBusiness(Session& session, const Size& size, const Masters& masters, Dice& dice) {
    Trader trader(session, size, masters, dice);
    Closings closings(session, trader.dateOf(0));
    // The firm's last week is left open, for what is dated in it after the business of the weeks.
    const Date lastWeek = session.today().addDays(-daysPerWeek);
    for (int day = 0; day < size.days; day += daysPerWeek) {
        trader.runWeek(day);
        closings.closeBefore(std::min(trader.dateOf(day + daysPerWeek), lastWeek));
    }
    trader.placePurchaseOrders();
    trader.planRequisitions();
    trader.countStock(session.today(), 0, false);
    lendAndTakeBack(session, masters);
    exchangeGoods(session, masters);
    planRequirement(session);
    return closings;
}

} // namespace qnvex::sample
