// What a carry-forward writes: each moved document's rows into their history twins, and the openings that keep what
// the moved documents left, of stock by warehouse and of points by customer, where the re-totals of the live tables
// find it.

#include "core/numbering/numbering.h"
#include "core/numbering/series.h"
#include "core/session/environment.h"
#include "core/session/refusal.h"
#include "core/session/refusals.h"
#include "schema/catalogue.h"
#include "schema/creation.h"
#include "schema/tables/goods.h"
#include "schema/tables/hipitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/amounts/cost.h"
#include "trade/carry_forward/carrying.h"
#include "trade/movements/movements.h"
#include "trade/posting/points.h"
#include "trade/posting/policies.h"
#include "trade/posting/posting.h"

#include <QStorageInfo>

#include <map>
#include <set>

namespace qnvex::trade::carrying {

void addLeft(Session& session, const std::map<QString, QStringList>& numbers, Left& left) {
    for (const MovementQuery& query : movementQueries(session.settings, MovementProfile::retotal)) {
        const MovementSource& source = query.source;
        const auto moved = numbers.find(source.header.name.toString());
        if (moved == numbers.end())
            continue;
        const Term lot = source.lines.column(moved::lotno.name) ? Term(in(source.lines.name, moved::lotno)) : Term("");
        const Query lines = query.lines
                                .select({{moved::stno, source.warehouse},
                                         {moved::goodno, source.goods()},
                                         {moved::lotno, lot},
                                         {moved::tradeqty, source.quantity}})
                                .where(oneOf(in(source.lines.name, source.number), moved->second));
        for (const Row& row : session.store.fetch(lines))
            left[row[moved::stno]][{row[moved::goodno], row[moved::lotno]}] += source.sign * row[moved::tradeqty];
    }
}

namespace {

/// The openings of the day that a carry-forward of that day adds to: the receiving slips, one a warehouse, and the
/// sales slips, one a points customer.
Condition stockOpenings(Date until) {
    return inp::hmark == 1 && inp::tradedate == until;
}

Condition pointsOpenings(Date until) {
    return outp::hmark == 1 && outp::tradedate == until;
}

/// The openings' numbers: in the table of each kind a series of their own, which no numbering of documents gives and no
/// month limits, so that a month of many slips leaves room for an opening per points customer.
const Series openingNumbers{"期初", 6};

qint64 highestOpening(Store& store, const Column<QString>& number) {
    qint64 highest = openingNumbers.highestIn(store, number).value_or(0);
    // An older opening carried forward keeps its number there.
    if (const ColumnDef* twin = carriedForwardTwin(number); twin && store.hasTable(twin->table))
        highest = std::max(highest, openingNumbers.highestIn(store, *twin).value_or(0));
    return highest;
}

QString takeOpening(Store& store, const Column<QString>& number) {
    const qint64 next = highestOpening(store, number) + 1;
    if (next > openingNumbers.capacity())
        throw Refusal(QString(refusals::numbersUsedUp).arg(openingNumbers.format(openingNumbers.capacity())));
    return openingNumbers.format(next);
}

bool leavesStock(const Left::mapped_type& items) {
    return std::ranges::any_of(items, [](const auto& item) { return item.second != 0; });
}

} // namespace

qint64 linesPerOpening() {
    // As many as the line numbers go: the whole digits of `line_no`.
    const ColumnDef& lineNo = ipitem::line_no;
    qint64 most = 1;
    for (int digit = lineNo.width - (lineNo.decimals > 0 ? lineNo.decimals + 1 : 0); digit > 0; --digit)
        most *= 10;
    return most - 1;
}

StockOpenings::StockOpenings(Session& session, Date until) : session_(session), until_(until) {}

StockOpenings::Warehouse& StockOpenings::of(const QString& warehouse) {
    if (const auto found = warehouses_.find(warehouse); found != warehouses_.end())
        return found->second;
    Warehouse& read = warehouses_[warehouse];
    Store& store = session_.store;
    QStringList numbers;
    for (const Row& header :
         store.fetch(from(inp::table).where(stockOpenings(until_) && inp::stno == warehouse).orderBy({inp::tradeno}))) {
        read.headers.push_back(header);
        numbers << header[inp::tradeno];
    }
    if (numbers.isEmpty())
        return read;
    for (const Row& line : store.fetch(from(ipitem::table)
                                           .select({ipitem::tradeno, ipitem::line_no, ipitem::goodno, ipitem::lotno})
                                           .where(oneOf(ipitem::tradeno, numbers)))) {
        read.lines.emplace(std::pair(line[ipitem::goodno], line[ipitem::lotno]),
                           std::pair(line[ipitem::tradeno], line.id()));
        if (line[ipitem::tradeno] == numbers.back())
            read.lastLineNo = std::max(read.lastLineNo, qint64(line[ipitem::line_no].toInt()));
    }
    return read;
}

void StockOpenings::add(const Left& left, std::set<QString>& written) {
    Store& store = session_.store;
    const Column<Decimal> lineId = from(ipitem::table).idColumn();
    const PostingPolicy receiving = policies::receiving();
    const qint64 most = linesPerOpening();
    for (const auto& [warehouse, items] : left) {
        if (!leavesStock(items))
            continue;
        Warehouse& opening = of(warehouse);
        for (const auto& [place, quantity] : items) {
            if (quantity == 0)
                continue;
            if (const auto same = opening.lines.find(place); same != opening.lines.end()) {
                const auto& [number, id] = same->second;
                if (store.update(ipitem::table, {{ipitem::tradeqty, ipitem::tradeqty + quantity}}, lineId == id) != 1)
                    throw Error(QString("期初進貨單 %1 已被其他使用者變更").arg(number));
                written.insert(number);
                continue;
            }
            if (opening.headers.empty() || opening.lastLineNo >= most) {
                Row header(inp::table);
                header.set(inp::tradeno, takeOpening(store, inp::tradeno))
                    .set(inp::tradedate, until_)
                    .set(inp::stno, warehouse)
                    .set(inp::hmark, 1)
                    .set(inp::clsmark, "Y")
                    .set(inp::remark, "單據結轉期初");
                store.insert(inp::table, header);
                opening.headers.push_back(header);
                opening.lastLineNo = 0;
            }
            const Row& header = opening.headers.back();
            const auto& [goodsCode, lot] = place;
            const Row item = store.firstOrBlank(from(goods::table).where(goods::goodno == goodsCode));
            Row line(ipitem::table);
            line.set(ipitem::tradeno, header[inp::tradeno])
                .set(ipitem::line_no, ++opening.lastLineNo)
                .set(ipitem::tradedate, until_)
                .set(ipitem::goodno, goodsCode)
                .set(ipitem::lotno, lot)
                .set(ipitem::unit, item[goods::unit])
                .set(ipitem::tradeqty, quantity)
                .set(ipitem::saleprice, item.value(stockValueCost(session_.settings).name))
                .set(ipitem::hmark, 1);
            // As the posting would have recorded it, so that an edit or a delete undoes what the line stands for.
            line.set(postedColumn, int(postedBy(session_.settings, receiving, header, line).toInt()));
            opening.lines.emplace(place, std::pair(header[inp::tradeno], store.insert(ipitem::table, line)));
            written.insert(header[inp::tradeno]);
        }
    }
}

namespace {

/// What the moved sales slips and returns earned and spent of points, as the points re-total counts them.
std::vector<PointsEntry> pointsMoved(Store& store, const std::map<QString, QStringList>& numbers) {
    const auto moved = [&](const TableDef& table, const Column<QString>& number) {
        const auto found = numbers.find(table.name.toString());
        return found == numbers.end() ? Condition::never() : oneOf(number, found->second);
    };
    if (!numbers.contains(outp::table.name.toString()) && !numbers.contains(outback::table.name.toString()))
        return {};
    return pointsEntries(store, moved(outp::table, outp::tradeno), moved(outback::table, outback::tradeno));
}

} // namespace

std::map<QString, Decimal> pointsLeft(Store& store, const std::map<QString, QStringList>& numbers) {
    std::map<QString, Decimal> left;
    for (const PointsEntry& entry : pointsMoved(store, numbers))
        left[entry.holder] += entry.points.net();
    return left;
}

void writePointsOpenings(Session& session, Date until, const std::map<QString, Decimal>& left,
                         std::set<QString>& openings) {
    Store& store = session.store;
    for (const auto& [holder, net] : left) {
        if (net.isZero())
            continue;
        Row header = store.firstOrBlank(from(outp::table).where(pointsOpenings(until) && outp::ctmno == holder));
        const bool written = !header[outp::tradeno].isEmpty();
        if (!written)
            header = Row(outp::table)
                         .set(outp::tradeno, takeOpening(store, outp::tradeno))
                         .set(outp::tradedate, until)
                         .set(outp::ctmno, holder)
                         .set(outp::hmark, 1)
                         .set(outp::clsmark, "Y")
                         .set(outp::remark, "單據結轉期初點數");
        const Decimal points = header[outp::addpoint] - header[outp::usepoint] + net;
        Row changed = header;
        changed.set(outp::rctmno1, holder)
            .set(outp::addpoint, points > 0 ? points : Decimal())
            .set(outp::usepoint, points < 0 ? -points : Decimal());
        if (written)
            store.update(outp::table, header, changed);
        else
            store.insert(outp::table, changed);
        openings.insert(changed[outp::tradeno]);
    }
}

namespace {

/// Whatever the batches meet, the openings that they number: for each warehouse that the moving documents leave
/// anything of, as many receiving slips as its lines need beyond those of its openings of the day, a line for each
/// goods item and lot that any of the documents moved there; and for each points customer without an opening of the
/// day, one.
std::pair<qint64, qint64> openingsToNumber(Session& session, Date until, const std::map<QString, QStringList>& moving) {
    Store& store = session.store;
    std::map<QString, std::set<std::pair<QString, QString>>> places;
    std::set<QString> warehouses, holders;
    // A part at a time, as a batch reads them, so that no statement names more than a part's numbers.
    for (const auto& [table, numbers] : moving)
        for (const QStringList& part : inParts(numbers)) {
            const std::map<QString, QStringList> some{{table, part}};
            Left left;
            addLeft(session, some, left);
            for (const auto& [warehouse, items] : left) {
                if (leavesStock(items))
                    warehouses.insert(warehouse);
                auto& of = places[warehouse];
                for (const auto& item : items)
                    of.insert(item.first);
            }
            for (const PointsEntry& entry : pointsMoved(store, some))
                if (!entry.points.net().isZero())
                    holders.insert(entry.holder);
        }
    const qint64 most = linesPerOpening();
    qint64 slips = 0;
    for (const QString& warehouse : warehouses) {
        auto& needed = places[warehouse];
        QStringList numbers;
        for (const Row& opening : store.fetch(from(inp::table)
                                                  .select({inp::tradeno})
                                                  .where(stockOpenings(until) && inp::stno == warehouse)
                                                  .orderBy({inp::tradeno})))
            numbers << opening[inp::tradeno];
        qint64 room = 0;
        if (!numbers.isEmpty()) {
            for (const Row& line : store.fetch(from(ipitem::table)
                                                   .select({ipitem::goodno, ipitem::lotno})
                                                   .where(oneOf(ipitem::tradeno, numbers))))
                needed.erase({line[ipitem::goodno], line[ipitem::lotno]});
            const Decimal last =
                store.value(ipitem::line_no, from(ipitem::table)
                                                 .select({{ipitem::line_no, sql::max(ipitem::line_no)}})
                                                 .where(ipitem::tradeno == numbers.back()));
            room = std::max<qint64>(0, most - last.toInt());
        }
        const qint64 beyond = std::max<qint64>(0, qint64(needed.size()) - room);
        slips += (beyond + most - 1) / most;
    }
    for (const Row& opening : store.fetch(from(outp::table).select({outp::ctmno}).where(pointsOpenings(until))))
        holders.erase(opening[outp::ctmno]);
    return {slips, qint64(holders.size())};
}

/// The room that the moving documents take in the twins, at most: their share of the file, as the share of the
/// documents of their kinds on file that they are, since each batch's copies go where the batch before freed pages.
qint64 bytesToMove(Session& session, const std::map<QString, QStringList>& moving, qint64 fileSize) {
    qint64 documents = 0, onFile = 0;
    for (const auto& [table, numbers] : moving) {
        documents += numbers.size();
        onFile += session.store.count(from(*findTable(table)));
    }
    return onFile == 0 ? 0 : qint64(double(fileSize) * double(documents) / double(onFile));
}

} // namespace

void refuseUnfinishable(Session& session, Date until, const std::map<QString, QStringList>& moving) {
    const auto [warehouses, holders] = openingsToNumber(session, until, moving);
    const struct {
        const Column<QString>& number;
        qint64 needed;
        QString what;
    } openings[] = {{inp::tradeno, warehouses, "各庫別之期初進貨單"},
                    {outp::tradeno, holders, "各點數客戶之期初銷貨單"}};
    for (const auto& [number, needed, what] : openings)
        if (const qint64 left = openingNumbers.capacity() - highestOpening(session.store, number); needed > left)
            throw Refusal(QString("結轉需編%1 %2 張,期初單號僅餘 %3 個,未結轉任何單據").arg(what).arg(needed).arg(left),
                          BoxKind::stop);
    if (session.isOnServer())
        return;
    const QFileInfo file(storePath(dataFolder(session.folder)));
    if (!file.exists())
        return;
    const qint64 needed = bytesToMove(session, moving, file.size()), free = QStorageInfo(file.path()).bytesAvailable();
    constexpr qint64 megabyte = 1 << 20;
    if (free >= 0 && needed > free)
        throw Refusal(QString("磁碟空間不足:結轉約需 %1 MB,資料所在磁碟僅餘 %2 MB,未結轉任何單據")
                          .arg(needed / megabyte + 1)
                          .arg(free / megabyte),
                      BoxKind::stop);
}

void move(Store& store, const DocumentKind& kind, const QString& number) {
    for (const TableDef* table : movedTables(kind)) {
        const TableDef& twin = *historyTwin(*table);
        const Condition own = numberIn(*table, kind) == number;
        // The program's own columns are not copied between rows; those that the twin keeps too go with the row.
        std::vector<ColumnDef> ownKept;
        for (const ColumnDef& column : twin.columns)
            if (column.isHidden() && table->column(column.name))
                ownKept.push_back(column);
        for (const Row& row : store.fetch(from(*table).where(own))) {
            Row carried(twin);
            carried.copyFrom(row);
            for (const ColumnDef& column : ownKept)
                carried.set(column, row.value(column.name));
            if (table == &ipitem::table)
                carried.set(hipitem::orgsalepri, row[ipitem::orgsaleprice]);
            store.insert(twin, carried);
        }
        store.remove(*table, own);
    }
}

} // namespace qnvex::trade::carrying
