/*
 * Keeps one record per serial number in step with the slips that receive, sell and return its
 * unit. A slip's window gets its units from unitsOf, one row each, and hands them back to
 * recordSlip, which lets dropped numbers go, builds a record for each number typed, checks it and
 * writes it, in one transaction. A record edited by itself passes the same refuseConflicts. A
 * record has room for one incoming and one outgoing slip, so a return overwrites the sale, and
 * undoing it finds the sale again through the return slip. Refusals are thrown as exceptions.
 */
#include "stockdocs/serial_numbers/serials.h"

#include "core/lookup/lookup.h"
#include "core/session/refusal.h"
#include "core/session/refusals.h"
#include "core/settings/links.h"
#include "core/settings/serial_numbers.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/inp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pdsn.h"
#include "trade/document/serial_slips.h"

#include <set>

namespace qnvex::stockdocs::serials {
namespace {

using Side = trade::SerialSlip;

// A side tells which columns of the record name the slip, and which tables hold its header and
// lines. A kind that is not among them is refused, so callers can use the result without a check.
const Side& sideOf(const QString& kind) {
    for (const Side& side : trade::serialSlips())
        if (side.kind == kind.trimmed())
            return side;
    throw Refusal(QString("單據類別 %1 無法登錄序號,請輸入進貨、銷貨或銷退").arg(kind), BoxKind::stop);
}

/// The serial numbers that name the slip, in the order in which they were recorded.
WorkTable namingSlip(Store& store, const Side& side, const QString& number) {
    // The kind must match as well as the number, because sales and returns are named in the same
    // column, otradeno, and are told apart by outype. unitsOf relies on the order by row id to
    // give numbers back to the same units.
    return store.fetch(
        from(pdsn::table).where(side.names == number && side.kindColumn == side.kind).orderBy({rowId(pdsn::table)}));
}

/// How many units of the goods the slip moved, over all its lines of them.
Decimal unitsOnSlip(Store& store, const Side& side, const QString& number, const QString& goods) {
    Decimal units;
    // Lines of 2 and 3 units of the same goods give 5; a line that does not move stock adds
    // nothing. The columns are read by name because the table of lines differs from side to side.
    for (const Row& line : store.fetch(from(*side.lines).where(side.lineNumber == number)))
        if (line.value(opitem::goodno.name).toText() == goods && side.posting.moves(line))
            units += line.value(opitem::tradeqty.name).toDecimal();
    return units;
}

/// Refuses the record's naming of the slip on one side: the slip is on file, and holds a unit of the goods for this
/// serial number besides those that the other serial numbers take.
void refuseUnitless(Store& store, const Side& side, const Row& draft, const Row* stored) {
    const QString number = draft[side.names].trimmed();
    if (!store.any(from(*side.header).where(side.number == number)))
        throw Refusal(QString("%1 %2 不在檔內,無法登錄序號").arg(side.caption, number), BoxKind::stop);
    const QString goods = draft[pdsn::goodno];
    Condition others = side.names == number && side.kindColumn == side.kind && pdsn::goodno == goods;
    // The record's own row does not count against it; otherwise saving a number already on a full
    // slip would be refused.
    if (stored)
        others = others && rowId(pdsn::table) != stored->id();
    const qint64 taken = store.count(from(pdsn::table).where(others));
    const Decimal units = unitsOnSlip(store, side, number, goods);
    // With 3 units on the slip and 2 other numbers recorded, 2 + 1 is not above 3 and the number
    // is taken; with 3 recorded, 3 + 1 is, and it is refused. Goods not on the slip have 0 units,
    // so the first number already fails.
    if (Decimal(taken + 1) > units)
        throw Refusal(QString("%1 %2 貨品代號:%3 數量為%4,已登錄序號%5個,無法再登錄序號 %6")
                          .arg(side.caption, number, goods, units.toString(), QString::number(taken), draft[pdsn::sno]),
                      BoxKind::stop);
}

// A number alone is not enough: an otradeno with another kind beside it belongs to a different
// side.
bool names(const Row& record, const Side& side) {
    return !record[side.names].trimmed().isEmpty() && record[side.kindColumn].trimmed() == side.kind;
}

bool sameSlip(const Row& draft, const Row& stored, const Side& side) {
    return names(stored, side) && names(draft, side) && draft[side.names] == stored[side.names];
}

// A blank receiving slip is accepted, so a serial number may be on file without one; its kind is
// then not looked at either.
void refuseIncoming(Store& store, const Row& draft, const Row* stored) {
    const QString number = draft[pdsn::itradeno].trimmed();
    if (number.isEmpty())
        return;
    const Side& side = sideOf(draft[pdsn::intype]);
    if (side.kind != received)
        throw Refusal("進貨單類請輸入進貨", BoxKind::stop);
    // Received once: while the slip that brought it in stands, no other slip receives it.
    if (stored && names(*stored, side) && !sameSlip(draft, *stored, side) &&
        store.any(from(inp::table).where(inp::tradeno == (*stored)[pdsn::itradeno])))
        throw Refusal(
            QString("序號 %1 已於進貨單 %2 進貨,不可重複進貨").arg(draft[pdsn::sno], (*stored)[pdsn::itradeno]),
            BoxKind::stop);
    // The units are counted when the slip or the goods change, or the record is new. An edit of
    // other fields thus still passes when the slip has since been reduced.
    if (!stored || !sameSlip(draft, *stored, side) || draft[pdsn::goodno] != (*stored)[pdsn::goodno])
        refuseUnitless(store, side, draft, stored);
}

// Looks at the stored record to learn whether the unit is sold at present, then judges the draft
// by its kind: a sale must not follow a sale that stands, and a return must match the sale.
void refuseOutgoing(Store& store, const Row& draft, const Row* stored) {
    const QString number = draft[pdsn::otradeno].trimmed();
    const bool wasSold = stored && names(*stored, sideOf(sold));
    const QString soldOn = wasSold ? (*stored)[pdsn::otradeno] : QString();
    // A sale whose slip is no longer on file does not hold the unit back from being sold again.
    const bool saleStands = wasSold && store.any(from(outp::table).where(outp::tradeno == soldOn));
    if (number.isEmpty())
        return;
    const Side& side = sideOf(draft[pdsn::outype]);
    if (side.kind == received)
        throw Refusal("出貨單類請輸入銷貨或銷退", BoxKind::stop);
    // Neither slip nor goods changed, so there is nothing new to judge. Without this, saving a
    // recorded return again would be counted and checked anew.
    const bool unchanged = stored && sameSlip(draft, *stored, side) && draft[pdsn::goodno] == (*stored)[pdsn::goodno];
    if (unchanged)
        return;
    if (side.kind == sold) {
        // Sold once: a second sale waits for the return of the first.
        if (saleStands && soldOn != number)
            throw Refusal(QString("序號 %1 已於銷貨單 %2 售出,須先登錄銷退才能再銷貨").arg(draft[pdsn::sno], soldOn),
                          BoxKind::stop);
    } else {
        // A return brings back what its own slip sold.
        const QString returnsSlip =
            store.value(outback::otradeno, from(outback::table).where(outback::tradeno == number));
        // Once a return is recorded, the stored record names the return and no longer the sale, so
        // wasSold is false. A change of goods on that same return would otherwise be refused as
        // never sold.
        const bool wasReturnedHere = stored && sameSlip(draft, *stored, side);
        if (!wasReturnedHere && (!wasSold || returnsSlip.trimmed() != soldOn.trimmed()))
            throw Refusal(QString("退貨單 %1 未退回銷貨單 %2 的貨品,序號 %3 無法登錄銷退")
                              .arg(number, wasSold ? soldOn : QString("(未銷貨)"), draft[pdsn::sno]),
                          BoxKind::stop);
    }
    refuseUnitless(store, side, draft, stored);
}

/// A record as a slip's unit gives it: the goods of the line, and what the slip's kind fills.
Row recordOf(Session& session, const Slip& slip, const Side& side, const Row& unit, std::optional<Row> stored) {
    // Starts from the stored record where there is one, so that a sale keeps the receiving slip
    // and supplier, and a return keeps the buyer.
    Store& store = session.store;
    Row record = stored ? *stored : Row(pdsn::table);
    record.set(pdsn::sno, unit[pdsn::sno]);
    if (!stored)
        record.set(pdsn::datadate, Date::today());
    record.set(side.names, slip.number).set(side.kindColumn, side.kind);
    // A return brings back the same unit, so goods and lot stay as recorded and those of the
    // grid's row are ignored. refuseUnitless then checks that the return slip holds the recorded
    // goods.
    if (side.kind != returned) {
        record.set(pdsn::goodno, unit[pdsn::goodno]).set(pdsn::goodname, unit[pdsn::goodname]);
        record.set(pdsn::spec, getfldname(store, goods::spec, goods::goodno, unit[pdsn::goodno]));
        record.set(pdsn::lotno, unit[pdsn::lotno]);
    }
    if (side.kind == received) {
        record.set(pdsn::supno, slip.partner);
        // A new record already has today's date from above; this fills in a stored one that had
        // none.
        if (record[pdsn::datadate].isEmpty())
            record.set(pdsn::datadate, slip.date);
    } else if (side.kind == sold) {
        // One serial number is one unit, so the amount equals the price.
        record.set(pdsn::tradeqty, Decimal(1)).set(pdsn::saleprice, unit[pdsn::saleprice]);
        record.set(pdsn::tamount, unit[pdsn::saleprice]);
        const auto header = store.firstOrBlank(from(outp::table).where(outp::tradeno == slip.number));
        record.set(pdsn::salesno, header[outp::salesno]).set(pdsn::recpno, header[outp::recpno]);
        // Confirming a sales slip again passes here for each of its numbers, so buyer details and
        // warranty dates are set afresh from the customer and the slip's date.
        takeSale(session, record, slip.partner, slip.date);
    }
    return record;
}

/// What the record keeps once the slip lets it go: the other side's slip, or nothing where it named no other.
std::optional<Row> letGo(Store& store, const Side& side, Row record) {
    // An empty result tells recordSlip to delete the record. A receipt cannot be taken back while
    // an outgoing slip is named, since that slip would lose its unit's record.
    if (side.kind == received) {
        if (!record[pdsn::otradeno].trimmed().isEmpty())
            throw Refusal(
                QString("序號 %1 已有出貨單據 %2,不可取消進貨").arg(record[pdsn::sno], record[pdsn::otradeno]),
                BoxKind::stop);
        return std::nullopt;
    }
    if (side.kind == returned) {
        // Back to the sale that the return took it back from.
        const QString slip =
            store.value(outback::otradeno, from(outback::table).where(outback::tradeno == record[pdsn::otradeno]));
        // The buyer and warranty fields need no restoring, because recording the return did not
        // clear them. If the return slip names no sale, number and kind are both left blank.
        return record.set(pdsn::otradeno, slip).set(pdsn::outype, slip.isEmpty() ? QString() : sold);
    }
    record.set(pdsn::otradeno, QString()).set(pdsn::outype, QString());
    // Without a receiving slip the sale was the one thing the record stood for, so it goes too.
    if (record[pdsn::itradeno].trimmed().isEmpty())
        return std::nullopt;
    // The unit is back in stock, so what the sale filled in about the buyer is emptied; goods, lot
    // and supplier stay. The warranty months stay too, and takeSale will use them at the next
    // sale.
    for (const auto& column : {pdsn::ctmno, pdsn::ctmname, pdsn::tel1, pdsn::fax1, pdsn::mobtel, pdsn::addresss,
                               pdsn::email, pdsn::salesno, pdsn::recpno})
        record.set(column, QString());
    for (const auto& column : {pdsn::buydate, pdsn::swddate, pdsn::wddate})
        record.set(column, Date());
    return record;
}

/// Writes the record over the stored one, or as a new one.
void write(Store& store, const Row& record, const Row* stored) {
    if (stored)
        store.update(pdsn::table, *stored, record);
    else
        store.insert(pdsn::table, record);
}

} // namespace

// While the setting is on, changes are refused with a message. markPrinted tests the same setting
// but returns quietly.
void refuseWhileLinked(Session& session) {
    if (session.settings[setting::repairLinked])
        throw Refusal("序號資料由維修系統連結管理,本系統僅供查詢", BoxKind::stop);
}

// The end is the last day covered: 12 months from 2024-03-01 reach 2025-03-01, less a day is
// 2025-02-28. With no months the end is the start itself, and an empty start gives an empty end.
Date warrantyEnd(const Date& start, int months) {
    return start.isEmpty() || months <= 0 ? start : start.addMonths(months).addDays(-1);
}

// Changes the record in memory; storing it is left to the caller. A customer not on file gives a
// blank row, so the code is kept while name, phones and addresses are emptied.
void takeSale(Session& session, Row& record, const QString& customer, const Date& day) {
    const Row buyer = session.store.firstOrBlank(from(ctm::table).where(ctm::ctmno == customer));
    record.set(pdsn::ctmno, customer);
    for (const auto& [to, of] : {std::pair{pdsn::ctmname, ctm::ctmname},
                                 {pdsn::tel1, ctm::tel1},
                                 {pdsn::fax1, ctm::fax1},
                                 {pdsn::mobtel, ctm::mobtel},
                                 {pdsn::addresss, ctm::addresss},
                                 {pdsn::email, ctm::email}})
        record.set(to, buyer[of]);
    // Months already on the record win over the setting's default. This must come before the end
    // date is worked out from them below.
    if (record[pdsn::watype] <= 0)
        record.set(pdsn::watype, int(session.settings[setting::warrantyMonths]));
    record.set(pdsn::buydate, day).set(pdsn::swddate, day);
    record.set(pdsn::wddate, warrantyEnd(day, record[pdsn::watype]));
}

// Reads the store but changes nothing. The goods are checked before the slips, because the slip
// checks count units by goods. A null stored means that the record is new.
void refuseConflicts(Store& store, const Row& draft, const Row* stored) {
    const QString number = draft[pdsn::sno];
    if (number.trimmed().isEmpty())
        throw blankBox({pdsn::sno.name.toString(), {}, "%1不可空白"}, "產品序號");
    Condition same = pdsn::sno == number;
    // A record being saved over itself must not be reported as its own duplicate.
    if (stored)
        same = same && rowId(pdsn::table) != stored->id();
    if (store.any(from(pdsn::table).where(same)))
        throw Refusal(QString("序號 %1 已存在檔內").arg(number), BoxKind::stop);
    const QString goods = draft[pdsn::goodno];
    if (goods.trimmed().isEmpty())
        throw blankBox({pdsn::goodno.name.toString(), {}, "%1不可空白"}, "貨品代號");
    if (!store.any(from(goods::table).where(goods::goodno == goods)))
        throw Refusal(QString("序號 %1 的貨品代號 %2 不在檔內").arg(number, goods), BoxKind::stop);
    refuseIncoming(store, draft, stored);
    refuseOutgoing(store, draft, stored);
}

// A slip line of quantity 2 with one number X1 recorded gives two rows, one with X1 and one left
// blank to be typed.
WorkTable unitsOf(Session& session, const Slip& slip) {
    Store& store = session.store;
    const Side& side = sideOf(slip.kind);
    // The sale price is not among the columns that the slip's window shows; it travels with the
    // unit so that recordOf can store it.
    WorkTable units({pdsn::goodno, pdsn::goodname, pdsn::lotno, pdsn::saleprice, pdsn::sno});
    // Each goods' serial numbers, in the order in which they were recorded, go to its units in the order of the lines.
    std::map<QString, std::vector<QString>> recorded;
    for (const Row& record : namingSlip(store, side, slip.number))
        recorded[record[pdsn::goodno]].push_back(record[pdsn::sno]);
    std::map<QString, std::size_t> given;
    // The row id settles the order of lines with equal numbers, so numbers land on the same units
    // each time the slip is opened.
    const Query lines = from(*side.lines)
                            .where(side.lineNumber == slip.number)
                            .orderBy({*side.lines->column(Name("line_no")), rowId(*side.lines)});
    for (const Row& line : store.fetch(lines)) {
        if (!side.posting.moves(line))
            continue;
        const QString goods = line.value(opitem::goodno.name).toText();
        const Decimal quantity = line.value(opitem::tradeqty.name).toDecimal();
        const QString name = getfldname(store, goods::goodname, goods::goodno, goods);
        for (int unit = 0; Decimal(unit) < quantity; ++unit) {
            Row& row = units.append()
                           .set(pdsn::goodno, goods)
                           .set(pdsn::goodname, name)
                           .set(pdsn::lotno, line.value(opitem::lotno.name))
                           .set(pdsn::saleprice, line.value(opitem::saleprice.name));
            // The counter is a reference into the map, so it carries on over further lines of the
            // same goods: with X1 and X2 recorded and two lines of one unit each, the first line
            // shows X1 and the second X2.
            if (std::size_t& next = given[goods]; next < recorded[goods].size())
                row.set(pdsn::sno, recorded[goods][next++]);
        }
    }
    // A serial number whose unit the slip no longer has is still shown, so that it can be let go.
    for (auto& [goods, numbers] : recorded)
        for (std::size_t next = given[goods]; next < numbers.size(); ++next)
            units.append().set(pdsn::goodno, goods).set(pdsn::sno, numbers[next]);
    return units;
}

// The units are the slip's full list: a number recorded for the slip but absent from them is let
// go, so a partial list would drop the rest.
void recordSlip(Session& session, const Slip& slip, const WorkTable& units) {
    refuseWhileLinked(session);
    const Side& side = sideOf(slip.kind);
    // Repeats are looked for before the transaction begins and reported together. Blank rows are
    // passed over, as a unit may go without a number.
    QStringList twice;
    std::set<QString> typed;
    for (const Row& unit : units)
        if (const QString number = unit[pdsn::sno]; !number.trimmed().isEmpty() && !typed.insert(number).second)
            twice << number;
    if (!twice.isEmpty())
        throw Refusal("序號重複輸入:" + twice.join("、"), BoxKind::stop);

    Store& store = session.store;
    // A refusal at any unit leaves before the commit, so neither the numbers let go nor the units
    // written earlier are committed without the rest.
    Transaction transaction(store);
    // Those let go first, so that a unit may take a serial number that another unit of the slip had.
    for (const Row& record : namingSlip(store, side, slip.number)) {
        if (typed.contains(record[pdsn::sno]))
            continue;
        // On a slip of one unit where X1 is replaced by X2, X1 leaves first and X2 counts 0 + 1
        // against 1. The other way round it would be 1 + 1, and refused.
        if (const auto kept = letGo(store, side, record))
            store.update(pdsn::table, record, *kept);
        else
            store.remove(pdsn::table, record.id());
    }
    for (const Row& unit : units) {
        if (unit[pdsn::sno].trimmed().isEmpty())
            continue;
        // Read inside the loop, after the numbers were let go, so that it sees the store as the
        // steps above left it.
        const auto stored = store.first(from(pdsn::table).where(pdsn::sno == unit[pdsn::sno]));
        // A sale can create its record, but a return needs one to say what was sold and to whom.
        if (side.kind == returned && !stored)
            throw Refusal(QString("序號 %1 不在檔內,無法登錄銷退").arg(unit[pdsn::sno]), BoxKind::stop);
        const Row record = recordOf(session, slip, side, unit, stored);
        // Each record is written before the next is checked, so the count of taken units includes
        // those from earlier rows of this same list.
        refuseConflicts(store, record, stored ? &*stored : nullptr);
        write(store, record, stored ? &*stored : nullptr);
    }
    transaction.commit();
}

void markPrinted(Session& session, const QStringList& numbers, const Date& day) {
    // The certificates are already on paper at this point, so there is nothing left to refuse;
    // while the records are managed elsewhere they simply stay unmarked.
    if (numbers.isEmpty() || session.settings[setting::repairLinked])
        return;
    // The marks are committed together, so a failure part way does not commit some certificates as
    // printed and leave out others of the same run.
    Transaction transaction(session.store);
    for (const QString& number : numbers)
        session.store.update(pdsn::table, {{pdsn::pmark, 1}, {pdsn::prndate, day}}, pdsn::sno == number);
    transaction.commit();
}

} // namespace qnvex::stockdocs::serials
