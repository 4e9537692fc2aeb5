/*
 * Reads up to six customers, six goods and the salespeople once, then hands them to helpers that
 * write visit cards, the board and a sale of today. The sale comes before the quote notices,
 * because the goods it sold decide which quotes get a consignment note. Dates are counted from the
 * session's today, so the sample looks current whenever it is made. Customers, salespeople and
 * goods must be in the store beforehand, since the helpers pick rows from these lists by position.
 */
#include "sample/contacts.h"

#include "core/numbering/numbering.h"
#include "masterdata/contacts/contacts.h"
#include "salesdocs/slip_rules/rules.h"
#include "sample/documents.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmaitem.h"
#include "schema/tables/ctmcitem.h"
#include "schema/tables/ctmrec.h"
#include "schema/tables/ctmritem.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitembl.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "schema/tables/sqitem.h"
#include "schema/tables/vz_pubmsg.h"
#include "schema/tables/wkmsg.h"
#include "trade/amounts/cost.h"
#include "trade/document/columns.h"
#include "trade/saving/save.h"

namespace qnvex::sample {
namespace {

constexpr const char* talks[][3] = {
    {"王經理", "介紹年節禮盒新品,索取目錄", "下週再談數量"},
    {"採購林小姐", "詢問乾貨整箱價格", "已報價,等回覆"},
    {"老闆", "拜訪並試吃新到香菇", "有意訂購"},
    {"陳主任", "反映上批包裝破損", "已補寄,客戶接受"},
};

// Writes for each customer a card, two talks, a contact person and a line of goods, spreading
// salespeople, talks and goods by the index modulo the size of the list. Salespeople and items
// must each hold a row, or the modulus divides by zero.
void addVisitCards(Session& session, const WorkTable& customers, const WorkTable& salespeople, const WorkTable& items) {
    Store& store = session.store;
    const Date today = session.today();
    for (int index = 0; const Row& customer : customers) {
        const QString number = customer[ctm::ctmno];
        const QString salesperson = salespeople[index % salespeople.size()][sales::salesno];
        const QString salesname = salespeople[index % salespeople.size()][sales::salesname];
        // Some are due before today, some this week, one later and one no longer followed.
        const Date next = today.addDays(index * 3 - 4);
        // For indexes 0 to 5 the next visit falls -4, -1, 2, 5, 8 and 11 days from today. The stop
        // mark goes to index 5, so with fewer than six customers no card is stopped.
        store.insert(ctmrec::table, Row(ctmrec::table)
                                        .set(ctmrec::ctmno, number)
                                        .set(ctmrec::datadate, today.addDays(-60))
                                        .set(ctmrec::salesno, salesperson)
                                        .set(ctmrec::mcontact, customer[ctm::attention])
                                        .set(ctmrec::mtel, customer[ctm::tel1])
                                        .set(ctmrec::ctmgrade, index % 2 ? "B" : "A")
                                        .set(ctmrec::lastdate, today.addDays(-index - 7))
                                        .set(ctmrec::nextdate, next)
                                        .set(ctmrec::stopmark, index == 5 ? 1 : 0));
        for (int line = 0; line < 2; ++line) {
            const auto& [who, what, result] = talks[(index + line) % std::size(talks)];
            store.insert(ctmritem::table, Row(ctmritem::table)
                                              .set(ctmritem::ctmno, number)
                                              .set(ctmritem::line_no, line + 1)
                                              .set(ctmritem::recdate, today.addDays(-index - 7 - (1 - line) * 14))
                                              .set(ctmritem::salesname, salesname)
                                              .set(ctmritem::atten, who)
                                              .set(ctmritem::artype, line + 1)
                                              .set(ctmritem::wkcond, what)
                                              .set(ctmritem::rnote, result));
        }
        store.insert(ctmcitem::table, Row(ctmcitem::table)
                                          .set(ctmcitem::ctmno, number)
                                          .set(ctmcitem::line_no, 1)
                                          .set(ctmcitem::atten, customer[ctm::attention])
                                          .set(ctmcitem::posiname, "採購")
                                          .set(ctmcitem::tel, customer[ctm::tel1]));
        const Row& item = items[index % items.size()];
        store.insert(ctmaitem::table, Row(ctmaitem::table)
                                          .set(ctmaitem::ctmno, number)
                                          .set(ctmaitem::line_no, 1)
                                          .set(ctmaitem::goodno, item[goods::goodno])
                                          .set(ctmaitem::goodname, item[goods::goodname]));
        ++index;
    }
}

void addBoard(Session& session, const WorkTable& salespeople) {
    Store& store = session.store;
    const Date today = session.today();
    const Numbering numbers(session, Numbered::todo);
    // Due days count from today, not from the day the item was made: the item made 6 days ago with
    // dueIn -1 was due yesterday and is still open.
    const struct {
        int daysAgo;
        const char* kind;
        const char* subject;
        int dueIn;
        bool done;
    } todos[] = {
        {10, "一般", "年終盤點人員排班", 3, false},
        {6, "緊急", "追蹤大同區客戶退貨換貨", -1, false},
        {3, "重要", "準備春節禮盒報價單", 10, false},
        {20, "一般", "更新倉庫滅火器", -5, true},
    };
    for (int index = 0; const auto& todo : todos) {
        // The number is taken for the day the item was made, so that it goes by the same date as
        // tradedate.
        const Date made = today.addDays(-todo.daysAgo);
        Row item(wkmsg::table);
        item.set(wkmsg::tradeno, numbers.take(made)).set(wkmsg::tradedate, made).set(wkmsg::tradetime, "09:00");
        item.set(wkmsg::msgtype, todo.kind).set(wkmsg::wksub, todo.subject);
        item.set(wkmsg::tsalesno, salespeople[0][sales::salesno]);
        // The index is raised before use, so the first item goes to the second salesperson, while
        // tsalesno is the first one throughout. With a single salesperson 1 % 1 is 0 and both
        // fields name the same one.
        item.set(wkmsg::salesno, salespeople[++index % salespeople.size()][sales::salesno]);
        item.set(wkmsg::pshipdate, today.addDays(todo.dueIn)).set(wkmsg::pshiptime, "17:00");
        // A finished item is closed on its due day: this one was made 20 days ago and done 5 days
        // ago.
        if (todo.done)
            item.set(wkmsg::okmark, 1).set(wkmsg::okdate, today.addDays(todo.dueIn)).set(wkmsg::okmemo, "已完成更換");
        store.insert(wkmsg::table, item);
    }
    const struct {
        int daysAgo;
        const char* title;
        const char* text;
        int posted;
    } bulletins[] = {
        {2, "春節出貨時間", "除夕至初三停止出貨,初四起恢復正常出貨,請各業務提早通知客戶。", 1},
        {9, "新進人員", "倉管部新進人員本週報到,請多協助。", 1},
        {40, "秋季員工旅遊", "旅遊已結束,謝謝大家參加。", 0},
    };
    // Each bulletin is stored before the next number is asked for, because the number is drawn
    // from the store. Collecting the rows first would ask again and again with the same contents.
    for (const auto& bulletin : bulletins)
        store.insert(vz_pubmsg::table, Row(vz_pubmsg::table)
                                           .set(vz_pubmsg::pkno, masterdata::nextBulletinNumber(store))
                                           .set(vz_pubmsg::pubdate, today.addDays(-bulletin.daysAgo))
                                           .set(vz_pubmsg::pubrem, bulletin.title)
                                           .set(vz_pubmsg::pubmemo, bulletin.text)
                                           .set(vz_pubmsg::pubmark, bulletin.posted));
}

/// The first quotes of each supplier lapse over the coming weeks, and the goods sold today are on consignment: their
/// suppliers want to hear of each sale.
void addQuoteNotices(Session& session, const QStringList& soldToday) {
    Store& store = session.store;
    const Date today = session.today();
    QString supplier;
    int place = 0;
    for (const Row& quote : store.fetch(from(sqitem::table).orderBy({sqitem::supno, sqitem::goodno}))) {
        // Counts the quote's place within its supplier, starting again at 0 when supno changes,
        // which relies on the rows being sorted by supno first. Places 0, 1 and 2 lapse 3, 15 and
        // 27 days from today; later quotes stay as they are, sold today or not.
        place = quote[sqitem::supno] == supplier ? place + 1 : 0;
        supplier = quote[sqitem::supno];
        if (place >= 3)
            continue;
        Row noticed = quote;
        noticed.set(sqitem::edate, today.addDays(place * 12 + 3)).set(sqitem::gcnote, "報價到期前請向廠商確認新價格");
        if (soldToday.contains(quote[sqitem::goodno]))
            noticed.set(sqitem::opnote, "寄售品,售出後請通知廠商補貨對帳");
        store.update(sqitem::table, quote, noticed);
    }
}

/// The first customer buys two goods again today, with an accessory lent along of which one comes back: the slip
/// dates the refills from how long the customer's list says a unit lasts. Gives the goods sold.
QStringList addRefillsAndAccessories(Session& session, const Row& customer) {
    Store& store = session.store;
    const Pad sale{salesdocs::salesSlip()};
    trade::Document draft{headerFor(session, sale, customer, session.today(), 0)};
    const QString warehouse = draft.header[outp::stno];
    // Lots that hold enough of goods that come in cartons.
    const WorkTable lots = store.fetch(
        from(bgoods::table)
            .join(goods::table, goods::goodno == bgoods::goodno)
            .select({bgoods::goodno, bgoods::lotno})
            .where(bgoods::stno == warehouse && bgoods::lotno != "" && bgoods::quantity >= 10 && goods::pquan1 > 0)
            .orderBy({bgoods::goodno, bgoods::lotno}));
    QStringList sold;
    for (const Row& lot : lots) {
        const QString code = lot[bgoods::goodno];
        // Sorted by goodno, the lots of one goods lie together, so comparing with the last code
        // sold is enough to take only the first lot of each.
        if (!sold.isEmpty() && sold.back() == code)
            continue;
        const Row item = store.firstOrBlank(from(goods::table).where(goods::goodno == code));
        // Once two goods are sold, the next different one serves as the accessory: 2 go out, 1
        // comes back, and the loop ends without adding it to the sold codes. Where fewer than
        // three goods qualify, the slip has no accessory.
        if (sold.size() == 2) {
            for (const auto& [direction, quantity] : {std::pair{"-", 2}, {"+", 1}})
                draft.extraLines.push_back(Row(opitembl::table)
                                               .set(opitembl::goodno, code)
                                               .set(opitembl::ttype, direction)
                                               .set(opitembl::tradeqty, quantity)
                                               .set(opitembl::stno, warehouse)
                                               .set(opitembl::lotno, lot[bgoods::lotno])
                                               .set(opitembl::cost, item[goods::cost]));
            break;
        }
        // The customer's list says how long a unit of it lasts.
        const Condition listed = cgitem::ctmno == customer[ctm::ctmno] && cgitem::goodno == code;
        // Changes the customer's entry if there is one and inserts it only when no row was
        // changed, so the goods are not listed twice. This has to happen before the slip is saved,
        // as the refills are dated from useday.
        if (store.update(cgitem::table, {{cgitem::useday, Decimal(3)}}, listed) == 0)
            store.insert(cgitem::table, Row(cgitem::table)
                                            .set(cgitem::ctmno, customer[ctm::ctmno])
                                            .set(cgitem::goodno, code)
                                            .set(cgitem::useday, Decimal(3)));
        // The quantities are 4 and then 5, well within the 10 pieces that the chosen lot had to
        // hold.
        Row line = lineFor(sale, item, 4 + int(sold.size()), item[goods::listprice], customer[ctm::discrate]);
        line.set(trade::common::lotno, lot[bgoods::lotno]);
        trade::fillCost(session, draft.header, line);
        draft.lines.push_back(std::move(line));
        sold << code;
    }
    if (!draft.lines.empty())
        trade::save(session, sale.kind, draft);
    return sold;
}

} // namespace

void addContacts(Session& session) {
    Store& store = session.store;
    const WorkTable customers = store.fetch(from(ctm::table).orderBy({ctm::ctmno}).limit(6));
    const WorkTable salespeople =
        store.fetch(from(sales::table).select({sales::salesno, sales::salesname}).orderBy({sales::salesno}));
    const WorkTable items = store.fetch(from(goods::table).orderBy({goods::goodno}).limit(6));
    addVisitCards(session, customers, salespeople, items);
    addBoard(session, salespeople);
    // The inner call is evaluated first, so the slip is saved before any quote is changed. If
    // nothing was sold, the quotes still get their end dates, only without consignment notes.
    addQuoteNotices(session, addRefillsAndAccessories(session, customers[0]));
}

} // namespace qnvex::sample
