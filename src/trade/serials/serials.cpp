#include "trade/serials/serials.h"

#include "core/lookup/lookup.h"
#include "core/session/refusal.h"
#include "core/session/refusals.h"
#include "core/settings/links.h"
#include "core/settings/serial_numbers.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/inp.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pdsn.h"
#include "schema/tables/pdsnio.h"
#include "trade/document/refusals.h"
#include "trade/serials/serial_slips.h"

#include <set>

namespace qnvex::trade::serials {
namespace {

const SerialSlip& sideOf(const QString& kind) {
    for (const SerialSlip& side : trade::serialSlips())
        if (side.kind == kind.trimmed())
            return side;
    throw Refusal(QString("單據類別 %1 無法登錄序號,請輸入進貨、銷貨、銷退或進退").arg(kind), BoxKind::stop);
}

/// The slip's header, live or carried forward, in the live table's shape.
std::optional<Row> slipHeader(Store& store, const SerialSlip& side, const QString& number) {
    for (const trade::SerialSlipTables& tables : trade::serialSlipTables(side))
        if (auto header = store.first(from(*tables.header, side.header->name).where(side.number == number)))
            return header;
    return std::nullopt;
}

/// The serial number's movements, in the order in which they were made.
WorkTable movementsOf(Store& store, const QString& serial) {
    return store.fetch(from(pdsnio::table).where(pdsnio::sno == serial).orderBy({rowId(pdsnio::table)}));
}

bool isOf(const Row& movement, const SerialSlip& side, const QString& number) {
    return movement[pdsnio::iotype] == side.kind && movement[pdsnio::tradeno] == number;
}

/// The serial numbers that name the slip: by a movement, in the order in which they were made, and then those whose
/// record alone names it, which were recorded before their movements were kept. One read of each by the slip's number.
std::vector<Row> namingSlip(Store& store, const SerialSlip& side, const QString& number) {
    QStringList serials;
    for (const Row& movement : store.fetch(from(pdsnio::table)
                                               .where(pdsnio::tradeno == number && pdsnio::iotype == side.kind)
                                               .orderBy({rowId(pdsnio::table)})))
        serials += movement[pdsnio::sno];
    std::vector<Row> records;
    std::map<QString, Row> moved;
    for (const Row& record : store.fetch(from(pdsn::table).where(oneOf(pdsn::sno, serials))))
        moved.emplace(record[pdsn::sno], record);
    serials.removeDuplicates();
    for (const QString& serial : serials)
        if (const auto found = moved.find(serial); found != moved.end())
            records.push_back(found->second);
    for (const Row& record : store.fetch(from(pdsn::table)
                                             .where(side.names == number && side.kindColumn == side.kind)
                                             .orderBy({rowId(pdsn::table)})))
        if (!moved.contains(record[pdsn::sno]))
            records.push_back(record);
    return records;
}

/// How many units of the goods the slip moved, over all its lines of them, live or carried forward.
Decimal unitsOnSlip(Store& store, const SerialSlip& side, const QString& number, const QString& goods) {
    Decimal units;
    for (const trade::SerialSlipTables& tables : trade::serialSlipTables(side))
        for (const Row& line : store.fetch(from(*tables.lines, side.lines->name).where(side.lineNumber == number)))
            if (line.value(opitem::goodno.name).toText() == goods && side.posting.moves(line))
                units += line.value(opitem::tradeqty.name).toDecimal();
    return units;
}

/// Refuses the record's naming of the slip on one side: the slip is on file, and holds a unit of the goods for this
/// serial number besides those that the other serial numbers take.
void refuseUnitless(Store& store, const SerialSlip& side, const Row& draft, const Row* stored) {
    const QString number = draft[side.names].trimmed();
    if (!slipHeader(store, side, number))
        throw Refusal(QString(refusals::serialsDocumentMissing).arg(side.caption, number), BoxKind::stop);
    const QString goods = draft[pdsn::goodno];
    qint64 taken = 0;
    for (const Row& other : namingSlip(store, side, number))
        if (other[pdsn::goodno] == goods && other[pdsn::sno] != draft[pdsn::sno] &&
            (!stored || other.id() != stored->id()))
            ++taken;
    const Decimal units = unitsOnSlip(store, side, number, goods);
    if (Decimal(taken + 1) > units)
        throw Refusal(QString("%1 %2 貨品代號:%3 數量為%4,已登錄序號%5個,無法再登錄序號 %6")
                          .arg(side.caption, number, goods, units.toString(), QString::number(taken), draft[pdsn::sno]),
                      BoxKind::stop);
}

bool names(const Row& record, const SerialSlip& side) {
    return !record[side.names].trimmed().isEmpty() && record[side.kindColumn].trimmed() == side.kind;
}

bool sameSlip(const Row& draft, const Row& stored, const SerialSlip& side) {
    return names(stored, side) && names(draft, side) && draft[side.names] == stored[side.names];
}

/// Where the stored record leaves its unit: sold on a sale that stands, gone back to the supplier, or in stock
/// (received or brought back, or sold on a sale no longer on file).
struct Whereabouts {
    QString soldOn;
    QString wentBackOn;
    bool inStock = false;
};

Whereabouts whereabouts(Store& store, const Row* stored) {
    Whereabouts at;
    if (!stored)
        return at;
    const QString out = (*stored)[pdsn::otradeno].trimmed();
    if (out.isEmpty()) {
        at.inStock = names(*stored, sideOf(received));
    } else if (names(*stored, sideOf(sold))) {
        if (slipHeader(store, sideOf(sold), (*stored)[pdsn::otradeno]))
            at.soldOn = (*stored)[pdsn::otradeno];
        else
            at.inStock = true;
    } else if (names(*stored, sideOf(returnedToSupplier))) {
        at.wentBackOn = (*stored)[pdsn::otradeno];
    } else {
        at.inStock = true;
    }
    return at;
}

void refuseIncoming(Store& store, const Row& draft, const Row* stored) {
    const QString number = draft[pdsn::itradeno].trimmed();
    if (number.isEmpty())
        return;
    const SerialSlip& side = sideOf(draft[pdsn::intype]);
    if (side.kind != received)
        throw Refusal("進貨單類請輸入進貨", BoxKind::stop);
    // Received once: while the slip that brought it in stands, no other slip receives it, unless it went back.
    if (stored && names(*stored, side) && !sameSlip(draft, *stored, side) &&
        whereabouts(store, stored).wentBackOn.isEmpty() && slipHeader(store, side, (*stored)[pdsn::itradeno]))
        throw Refusal(QString("序號 %1 已於%2 %3 進貨,不可重複進貨")
                          .arg(draft[pdsn::sno], side.caption, (*stored)[pdsn::itradeno]),
                      BoxKind::stop);
    if (!stored || !sameSlip(draft, *stored, side) || draft[pdsn::goodno] != (*stored)[pdsn::goodno])
        refuseUnitless(store, side, draft, stored);
}

/// What the return names as the slip that its goods went out or came in on, live or carried forward.
QString returnedSlip(Store& store, const SerialSlip& side, const QString& number) {
    const auto header = slipHeader(store, side, number);
    return header && side.returns ? header->value(side.returns->name).toText().trimmed() : QString();
}

void refuseOutgoing(Store& store, const Row& draft, const Row* stored) {
    const QString number = draft[pdsn::otradeno].trimmed();
    if (number.isEmpty())
        return;
    const SerialSlip& side = sideOf(draft[pdsn::outype]);
    if (side.kind == received)
        throw Refusal("出貨單類請輸入銷貨、銷退或進退", BoxKind::stop);
    const bool unchanged = stored && sameSlip(draft, *stored, side) && draft[pdsn::goodno] == (*stored)[pdsn::goodno];
    if (unchanged)
        return;
    const Whereabouts was = whereabouts(store, stored);
    const QString serial = draft[pdsn::sno];
    const auto refuseAbsent = [&](const QString& doing) {
        if (was.inStock)
            return;
        if (!was.wentBackOn.isEmpty())
            throw Refusal(QString("序號 %1 已於%2 %3 退回廠商,無法%4")
                              .arg(serial, sideOf(returnedToSupplier).caption, was.wentBackOn, doing),
                          BoxKind::stop);
        throw Refusal(QString("序號 %1 未登錄進貨,無法%2").arg(serial, doing), BoxKind::stop);
    };
    if (side.kind == sold) {
        // Sold once: a second sale waits for the return of the first.
        if (!was.soldOn.isEmpty() && was.soldOn != number)
            throw Refusal(
                QString("序號 %1 已於%2 %3 售出,須先登錄銷退才能再銷貨").arg(serial, side.caption, was.soldOn),
                BoxKind::stop);
        refuseAbsent("銷貨");
    } else if (side.kind == returned) {
        // A return brings back what its own slip sold, or what went out to its customer where it names no slip.
        const auto header = slipHeader(store, side, number);
        if (!header)
            throw Refusal(QString(refusals::serialsDocumentMissing).arg(side.caption, number), BoxKind::stop);
        const QString returnsSlip = header->value(outback::otradeno.name).toText().trimmed();
        const bool wasSold = stored && names(*stored, sideOf(sold));
        const QString soldOn = wasSold ? (*stored)[pdsn::otradeno] : QString();
        const bool itsOwn =
            wasSold && (!returnsSlip.isEmpty() ? returnsSlip == soldOn.trimmed()
                                               : header->value(outback::ctmno.name).toText() == (*stored)[pdsn::ctmno]);
        if (!itsOwn)
            throw Refusal(
                QString("%1 %2 未退回%3 %4 的貨品,序號 %5 無法登錄銷退")
                    .arg(side.caption, number, sideOf(sold).caption, wasSold ? soldOn : QString("(未銷貨)"), serial),
                BoxKind::stop);
    } else {
        // Back to the supplier goes a unit in stock, and where the return names a receiving slip, one that came in on
        // it.
        refuseAbsent("登錄進退");
        const QString returnsSlip = returnedSlip(store, side, number);
        if (!returnsSlip.isEmpty() && returnsSlip != (*stored)[pdsn::itradeno].trimmed())
            throw Refusal(QString("%1 %2 未退回%3 %4 的貨品,序號 %5 無法登錄進退")
                              .arg(side.caption, number, sideOf(received).caption, (*stored)[pdsn::itradeno], serial),
                          BoxKind::stop);
    }
    refuseUnitless(store, side, draft, stored);
}

/// A record as a slip's unit gives it: the goods of the line where the slip receives it, and what the slip's kind
/// fills.
Row recordOf(Session& session, const Slip& slip, const SerialSlip& side, const Row& unit, std::optional<Row> stored) {
    Store& store = session.store;
    Row record = stored ? *stored : Row(pdsn::table);
    record.set(pdsn::sno, unit[pdsn::sno]);
    if (!stored)
        record.set(pdsn::datadate, Date::today());
    record.set(side.names, slip.number).set(side.kindColumn, side.kind);
    if (side.kind == received || !stored) {
        record.set(pdsn::goodno, unit[pdsn::goodno]).set(pdsn::goodname, unit[pdsn::goodname]);
        record.set(pdsn::spec, getfldname(store, goods::spec, goods::goodno, unit[pdsn::goodno]));
        record.set(pdsn::lotno, unit[pdsn::lotno]);
    }
    if (side.kind == received) {
        record.set(pdsn::supno, slip.partner);
        if (record[pdsn::datadate].isEmpty())
            record.set(pdsn::datadate, slip.date);
        // Received again after it went back to the supplier: it is in stock once more.
        if (stored && names(*stored, sideOf(returnedToSupplier)))
            record.set(pdsn::otradeno, QString()).set(pdsn::outype, QString());
    } else if (side.kind == sold) {
        record.set(pdsn::tradeqty, Decimal(1)).set(pdsn::saleprice, unit[pdsn::saleprice]);
        record.set(pdsn::tamount, unit[pdsn::saleprice]);
        const auto header = store.firstOrBlank(from(outp::table).where(outp::tradeno == slip.number));
        record.set(pdsn::salesno, header[outp::salesno]).set(pdsn::recpno, header[outp::recpno]);
        takeSale(session, record, slip.partner, slip.date);
    }
    return record;
}

void clearBuyer(Row& record) {
    for (const auto& column : {pdsn::ctmno, pdsn::ctmname, pdsn::tel1, pdsn::fax1, pdsn::mobtel, pdsn::addresss,
                               pdsn::email, pdsn::salesno, pdsn::recpno})
        record.set(column, QString());
    for (const auto& column : {pdsn::buydate, pdsn::swddate, pdsn::wddate})
        record.set(column, Date());
}

/// The record as the movements before the one let go leave it: the last receipt, and what went out or came back after
/// it. A receipt recorded before its movements were kept stays, unless it is the receipt that is let go.
Row replayed(Row record, const SerialSlip& side, const WorkTable& movements) {
    if (side.kind == received)
        record.set(pdsn::itradeno, QString()).set(pdsn::intype, QString());
    record.set(pdsn::otradeno, QString()).set(pdsn::outype, QString());
    for (const Row& movement : movements) {
        const SerialSlip& moved = sideOf(movement[pdsnio::iotype]);
        record.set(moved.names, movement[pdsnio::tradeno]).set(moved.kindColumn, moved.kind);
        if (moved.kind == received)
            record.set(pdsn::otradeno, QString()).set(pdsn::outype, QString());
    }
    if (side.kind == sold)
        clearBuyer(record);
    return record;
}

/// What the record keeps once the slip lets it go: the slips of its movements before, or nothing where it named no
/// other. Only its latest movement is let go: those after it found the unit where this slip had left it.
std::optional<Row> letGo(Store& store, const SerialSlip& side, const QString& number, Row record) {
    WorkTable movements = movementsOf(store, record[pdsn::sno]);
    if (std::ranges::any_of(movements, [&](const Row& movement) { return isOf(movement, side, number); })) {
        if (const Row& last = movements[movements.size() - 1]; !isOf(last, side, number))
            throw Refusal(QString("序號 %1 其後已登錄於%2 %3,無法由%4 %5取消")
                              .arg(record[pdsn::sno], sideOf(last[pdsnio::iotype]).caption, last[pdsnio::tradeno],
                                   side.caption, number),
                          BoxKind::stop);
        store.remove(pdsnio::table, movements[movements.size() - 1].id());
        movements.remove(movements.size() - 1);
        if (!movements.empty())
            return replayed(record, side, movements);
    }
    if (side.kind == received) {
        if (!record[pdsn::otradeno].trimmed().isEmpty())
            throw Refusal(
                QString("序號 %1 已有出貨單據 %2,不可取消進貨").arg(record[pdsn::sno], record[pdsn::otradeno]),
                BoxKind::stop);
        return std::nullopt;
    }
    if (side.kind == returned) {
        // Back to the sale that the return took it back from.
        const QString slip = returnedSlip(store, side, record[pdsn::otradeno]);
        return record.set(pdsn::otradeno, slip).set(pdsn::outype, slip.isEmpty() ? QString() : sold);
    }
    record.set(pdsn::otradeno, QString()).set(pdsn::outype, QString());
    if (record[pdsn::itradeno].trimmed().isEmpty())
        return std::nullopt;
    if (side.kind == sold)
        clearBuyer(record);
    return record;
}

/// Writes the record over the stored one, or as a new one, with its movement onto the slip.
void write(Store& store, const SerialSlip& side, const QString& number, const Row& record, const Row* stored) {
    if (stored)
        store.update(pdsn::table, *stored, record);
    else
        store.insert(pdsn::table, record);
    Row movement(pdsnio::table);
    movement.set(pdsnio::sno, record[pdsn::sno])
        .set(pdsnio::iotype, side.kind)
        .set(pdsnio::tradeno, number)
        .set(pdsnio::goodno, record[pdsn::goodno]);
    store.insert(pdsnio::table, movement);
}

/// A unit of the slip, with the line that it belongs to (0 for a serial number whose unit the slip no longer has).
struct Unit {
    RowId line;
    Row row;
};

/// The units of the slip's goods lines, and each goods' serial numbers that name the slip, in the order in which they
/// were recorded, given to its units in the order of the lines.
std::vector<Unit> unitsOfSlip(Store& store, const SerialSlip& side, const QString& number) {
    const WorkTable shape({pdsn::goodno, pdsn::goodname, pdsn::lotno, pdsn::saleprice, pdsn::sno});
    std::vector<Unit> units;
    std::map<QString, std::vector<QString>> recorded;
    for (const Row& record : namingSlip(store, side, number))
        recorded[record[pdsn::goodno]].push_back(record[pdsn::sno]);
    std::map<QString, std::size_t> given;
    const Query lines = from(*side.lines)
                            .where(side.lineNumber == number)
                            .orderBy({*side.lines->column(Name("line_no")), rowId(*side.lines)});
    for (const Row& line : store.fetch(lines)) {
        if (!side.posting.moves(line))
            continue;
        const QString goods = line.value(opitem::goodno.name).toText();
        const Decimal quantity = line.value(opitem::tradeqty.name).toDecimal();
        const QString name = getfldname(store, goods::goodname, goods::goodno, goods);
        for (int unit = 0; Decimal(unit) < quantity; ++unit) {
            Row row(shape.shape());
            row.set(pdsn::goodno, goods)
                .set(pdsn::goodname, name)
                .set(pdsn::lotno, line.value(opitem::lotno.name))
                .set(pdsn::saleprice, line.value(opitem::saleprice.name));
            if (std::size_t& next = given[goods]; next < recorded[goods].size())
                row.set(pdsn::sno, recorded[goods][next++]);
            units.push_back({line.id(), std::move(row)});
        }
    }
    // A serial number whose unit the slip no longer has is still shown, so that it can be let go.
    for (auto& [goods, serials] : recorded)
        for (std::size_t next = given[goods]; next < serials.size(); ++next) {
            Row row(shape.shape());
            units.push_back({0, row.set(pdsn::goodno, goods).set(pdsn::sno, serials[next])});
        }
    return units;
}

/// Whether the unit is one that the form shows for the slip's line: the line's own, and of its goods those whose unit
/// the slip no longer has.
bool shownFor(const Slip& slip, const Unit& unit, const QString& goods) {
    return slip.line == 0 || unit.line == slip.line || (unit.line == 0 && unit.row[pdsn::goodno] == goods);
}

QString goodsOfLine(const std::vector<Unit>& units, RowId line) {
    const auto found = std::ranges::find(units, line, &Unit::line);
    return found == units.end() ? QString() : found->row[pdsn::goodno];
}

/// Of one goods that a sales return brings back: its sale's serial numbers still out on that sale, and how many of the
/// return's units no serial number names yet.
struct Owed {
    QString goods;
    QStringList out;
    int units = 0;
};

/// What a sales return owes its sale's serial numbers, goods by goods, as the draft's lines and the serial numbers
/// that name it on file stand. None where it names no sale.
std::vector<Owed> owedBack(Store& store, const Document& draft) {
    const QString sale = draft.header[outback::otradeno].trimmed();
    if (sale.isEmpty())
        return {};
    const SerialSlip& side = sideOf(returned);
    std::vector<std::pair<QString, Decimal>> units;
    for (const Row& line : draft.lines) {
        if (!side.posting.moves(line) || line[obitem::tradeqty] <= 0)
            continue;
        const auto found = std::ranges::find(units, line[obitem::goodno], &std::pair<QString, Decimal>::first);
        if (found == units.end())
            units.emplace_back(line[obitem::goodno], line[obitem::tradeqty]);
        else
            found->second += line[obitem::tradeqty];
    }
    std::map<QString, int> named;
    if (const QString number = draft.header[outback::tradeno]; !number.trimmed().isEmpty())
        for (const Row& record : namingSlip(store, side, number))
            ++named[record[pdsn::goodno]];
    std::vector<Owed> owed;
    for (const auto& [goods, quantity] : units) {
        Owed of{.goods = goods};
        for (const Row& record :
             store.fetch(from(pdsn::table)
                             .where(pdsn::goodno == goods && pdsn::otradeno == sale && pdsn::outype == sold)
                             .orderBy({pdsn::sno})))
            of.out << record[pdsn::sno];
        // Whole units only: a serial number names one.
        of.units = int(quantity.toInt()) - named[goods];
        if (!of.out.isEmpty() && of.units > 0)
            owed.push_back(std::move(of));
    }
    return owed;
}

/// A return that brings back fewer units than its sale's serial numbers still out, without those that came back.
Refusal unchosen(const Owed& owed) {
    return Refusal(QString(refusals::serialsOwed).arg(owed.goods, QString::number(owed.units)), BoxKind::stop);
}

} // namespace

void chooseReturned(Session& session, Document& draft) {
    draft.chosenSerials.clear();
    // A linked repair system keeps the serial numbers: it records the return there.
    if (session.settings[setting::repairLinked])
        return;
    for (const Owed& owed : owedBack(session.store, draft)) {
        if (owed.out.size() <= owed.units)
            continue;
        int chosen = 0;
        for (const QString& serial : owed.out) {
            if (chosen == owed.units)
                break;
            const Answer answer = session.prompter.show(
                {BoxKind::yesNoCancel,
                 QString("貨品代號:%1 退回%2個,%3 %4 售出序號 %5\n序號 %6 是否退回?")
                     .arg(owed.goods, QString::number(owed.units), sideOf(sold).caption,
                          draft.header[outback::otradeno].trimmed(), owed.out.join("、"), serial)});
            if (answer == Answer::yes) {
                draft.chosenSerials << serial;
                ++chosen;
            } else if (answer != Answer::no) {
                draft.chosenSerials.clear();
                throw Refusal("未選取退回的序號,本筆未存檔", BoxKind::stop);
            }
        }
        if (chosen < owed.units) {
            draft.chosenSerials.clear();
            throw unchosen(owed);
        }
    }
}

void bringBack(Session& session, const Document& written) {
    if (session.settings[setting::repairLinked])
        return;
    Store& store = session.store;
    const SerialSlip& side = sideOf(returned);
    const Slip slip{.kind = returned,
                    .number = written.header[outback::tradeno],
                    .partner = written.header[outback::ctmno],
                    .date = written.header[outback::tradedate]};
    for (const Owed& owed : owedBack(store, written)) {
        QStringList taken;
        if (owed.out.size() <= owed.units) {
            taken = owed.out;
        } else {
            for (const QString& serial : written.chosenSerials)
                if (owed.out.contains(serial) && taken.size() < owed.units)
                    taken << serial;
            if (taken.size() < owed.units)
                throw unchosen(owed);
        }
        for (const QString& serial : taken) {
            const Row stored = store.first(from(pdsn::table).where(pdsn::sno == serial)).value();
            const Row record = recordOf(session, slip, side, stored, stored);
            refuseConflicts(store, record, &stored);
            write(store, side, slip.number, record, &stored);
        }
    }
}

void refuseWhileLinked(Session& session) {
    if (session.settings[setting::repairLinked])
        throw Refusal("序號資料由維修系統連結管理,本系統僅供查詢", BoxKind::stop);
}

Date warrantyEnd(const Date& start, int months) {
    return start.isEmpty() || months <= 0 ? start : start.addMonths(months).addDays(-1);
}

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
    if (record[pdsn::watype] <= 0)
        record.set(pdsn::watype, int(session.settings[setting::warrantyMonths]));
    record.set(pdsn::buydate, day).set(pdsn::swddate, day);
    record.set(pdsn::wddate, warrantyEnd(day, record[pdsn::watype]));
}

void refuseConflicts(Store& store, const Row& draft, const Row* stored) {
    const QString number = draft[pdsn::sno];
    if (number.trimmed().isEmpty())
        throw blankBox({pdsn::sno.name.toString(), {}, "%1不可空白"}, "產品序號");
    Condition same = pdsn::sno == number;
    if (stored)
        same = same && rowId(pdsn::table) != stored->id();
    if (store.any(from(pdsn::table).where(same)))
        throw Refusal(QString("序號 %1 已存在檔內").arg(number), BoxKind::stop);
    const QString goods = draft[pdsn::goodno];
    if (goods.trimmed().isEmpty())
        throw blankBox({pdsn::goodno.name.toString(), {}, "%1不可空白"}, "貨品代號");
    if (!store.any(from(goods::table).where(goods::goodno == goods)))
        throw Refusal(QString("序號 %1 的貨品代號 %2 不在檔內").arg(number, goods), BoxKind::stop);
    // Its movements name it and its goods: a serial number that has moved keeps both.
    if (stored && (number != (*stored)[pdsn::sno] || goods != (*stored)[pdsn::goodno]) &&
        store.any(from(pdsnio::table).where(pdsnio::sno == (*stored)[pdsn::sno])))
        throw Refusal(QString("序號 %1 已有進出單據,產品序號及貨品代號不可變更").arg((*stored)[pdsn::sno]),
                      BoxKind::stop);
    refuseIncoming(store, draft, stored);
    refuseOutgoing(store, draft, stored);
}

WorkTable unitsOf(Session& session, const Slip& slip) {
    const std::vector<Unit> all = unitsOfSlip(session.store, sideOf(slip.kind), slip.number);
    const QString goods = goodsOfLine(all, slip.line);
    WorkTable units({pdsn::goodno, pdsn::goodname, pdsn::lotno, pdsn::saleprice, pdsn::sno});
    for (const Unit& unit : all)
        if (shownFor(slip, unit, goods))
            units.append(unit.row);
    return units;
}

void recordSlip(Session& session, const Slip& slip, const WorkTable& units) {
    refuseWhileLinked(session);
    const SerialSlip& side = sideOf(slip.kind);
    QStringList twice;
    std::set<QString> typed;
    for (const Row& unit : units)
        if (const QString number = unit[pdsn::sno]; !number.trimmed().isEmpty() && !typed.insert(number).second)
            twice << number;
    if (!twice.isEmpty())
        throw Refusal("序號重複輸入:" + twice.join("、"), BoxKind::stop);

    Store& store = session.store;
    Transaction transaction(store);
    // What the form showed of the slip: a line's units leave the other lines' serial numbers as they are.
    const std::vector<Unit> all = unitsOfSlip(store, side, slip.number);
    const QString lineGoods = goodsOfLine(all, slip.line);
    std::set<QString> shown;
    for (const Unit& unit : all)
        if (shownFor(slip, unit, lineGoods))
            shown.insert(unit.row[pdsn::sno]);
    // Those let go first, so that a unit may take a serial number that another unit of the slip had.
    std::set<QString> naming;
    for (const Row& record : namingSlip(store, side, slip.number)) {
        naming.insert(record[pdsn::sno]);
        if (typed.contains(record[pdsn::sno]) || !shown.contains(record[pdsn::sno]))
            continue;
        if (const auto kept = letGo(store, side, slip.number, record))
            store.update(pdsn::table, record, *kept);
        else
            store.remove(pdsn::table, record.id());
    }
    for (const Row& unit : units) {
        const QString serial = unit[pdsn::sno];
        if (serial.trimmed().isEmpty() || naming.contains(serial))
            continue;
        const auto stored = store.first(from(pdsn::table).where(pdsn::sno == serial));
        if (side.kind != received && !stored)
            throw Refusal(QString("序號 %1 不在檔內,須先登錄進貨才能%2").arg(serial, side.kind), BoxKind::stop);
        if (side.kind != received && (*stored)[pdsn::goodno] != unit[pdsn::goodno])
            throw Refusal(QString("序號 %1 為貨品 %2 的序號,不是本筆貨品 %3")
                              .arg(serial, (*stored)[pdsn::goodno], unit[pdsn::goodno]),
                          BoxKind::stop);
        const Row record = recordOf(session, slip, side, unit, stored);
        refuseConflicts(store, record, stored ? &*stored : nullptr);
        write(store, side, slip.number, record, stored ? &*stored : nullptr);
    }
    transaction.commit();
}

WorkTable takeable(Session& session, const Slip& slip, const QString& goods) {
    Store& store = session.store;
    const SerialSlip& side = sideOf(slip.kind);
    WorkTable serials({pdsn::sno, pdsn::lotno, pdsn::itradeno, pdsn::otradeno});
    if (side.kind == received)
        return serials;
    const QString returnsSlip = returnedSlip(store, side, slip.number);
    for (const Row& record : store.fetch(from(pdsn::table).where(pdsn::goodno == goods).orderBy({pdsn::sno}))) {
        const Whereabouts at = whereabouts(store, &record);
        const bool takes =
            side.kind == sold ? at.inStock && at.soldOn.isEmpty()
            : side.kind == returned
                ? !at.soldOn.isEmpty() &&
                      (returnsSlip.isEmpty() ? record[pdsn::ctmno] == slip.partner : at.soldOn.trimmed() == returnsSlip)
                : at.inStock && (returnsSlip.isEmpty() || record[pdsn::itradeno].trimmed() == returnsSlip);
        if (takes)
            serials.append(record);
    }
    return serials;
}

void forget(Store& store, const QString& serial) {
    store.remove(pdsnio::table, pdsnio::sno == serial);
}

void markPrinted(Session& session, const QStringList& numbers, const Date& day) {
    if (numbers.isEmpty() || session.settings[setting::repairLinked])
        return;
    Transaction transaction(session.store);
    for (const QString& number : numbers)
        session.store.update(pdsn::table, {{pdsn::pmark, 1}, {pdsn::prndate, day}}, pdsn::sno == number);
    transaction.commit();
}

} // namespace qnvex::trade::serials
