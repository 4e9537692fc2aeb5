#include "masterdata/addresses/tree.h"

#include "platform/dbf/csv.h"
#include "schema/tables/addr.h"

#include <QSet>

#include <map>
#include <set>

namespace qnvex::masterdata {
namespace {

/// Hands out six-digit serials that no place has. A shared one would give a place the children of another.
class FreeSerials {
public:
    /// A level goes on 100000 above its last serial, while there is room there.
    FreeSerials(Store& store, int lastOfLevel) : last_(levelStep + lastOfLevel) {
        store.forEach(from(addr::table).select({addr::serno}),
                      [this](const Row& place) { used_.insert(place[addr::serno].toInt()); });
    }

    QString take() {
        for (int tried = levelStep; tried < highest; ++tried) {
            last_ = last_ >= highest || last_ < levelStep ? levelStep + 1 : last_ + 1;
            if (!used_.contains(last_)) {
                used_.insert(last_);
                return QString::number(last_);
            }
        }
        throw Error("地址序號已用完");
    }

private:
    static constexpr int levelStep = 100'000, highest = 999'999;

    int last_;
    QSet<int> used_;
};

} // namespace

WorkTable placesUnder(Store& store, const QString& parent) {
    return store.fetch(from(addr::table).where(addr::fatherno == parent).orderBy({addr::serno}));
}

void storePlaces(Store& store, const QString& parent, const WorkTable& places) {
    Transaction transaction(store);
    const Row last =
        store.firstOrBlank(from(addr::table).where(addr::fatherno == parent).orderBy({descending(addr::serno)}));
    FreeSerials serials(store, last[addr::serno].toInt());
    for (const Row& place : places) {
        const QString serial = place[addr::serno];
        const auto stored =
            serial.isEmpty() ? std::nullopt : store.first(from(addr::table).where(addr::serno == serial));
        Row row = stored.value_or(last);
        row.copyFrom(place, {addr::name, addr::areano, addr::scoop});
        if (stored)
            store.update(addr::table, *stored, row);
        else
            store.insert(addr::table, row.set(addr::serno, serials.take()).set(addr::fatherno, parent));
    }
    transaction.commit();
}

int importPlaces(Store& store, const QString& list) {
    enum Cell { postalCode, city, district, road, remark, cellCount };

    Transaction transaction(store);
    const auto identity = [](const Row& place) {
        return std::tuple(place[addr::fatherno], place[addr::name], place[addr::areano], place[addr::scoop]);
    };
    // Cities and districts go by name alone; a long road has a row for each stretch with a postal code of its own.
    std::map<std::pair<QString, QString>, QString> named;
    std::set<std::tuple<QString, QString, QString, QString>> roads;
    store.forEach(from(addr::table), [&](const Row& place) {
        named.emplace(std::pair(place[addr::fatherno], place[addr::name]), place[addr::serno]);
        roads.insert(identity(place));
    });

    FreeSerials serials(store, 0);
    int added = 0;
    for (const CsvRecord& record : readCsv(list)) {
        QStringList cells = record.cells;
        cells.resize(cellCount);
        if (std::ranges::any_of(cells[postalCode], [](QChar digit) { return !digit.isDigit(); }))
            continue;
        QString parent;
        for (int level = city; level <= road && !cells[level].isEmpty(); ++level) {
            Row place(addr::table);
            place.set(addr::fatherno, parent).set(addr::name, cells[level]).set(addr::type, QString::number(level));
            if (level == road || cells[level + 1].isEmpty())
                place.set(addr::areano, cells[postalCode]).set(addr::scoop, cells[remark]);
            QString& serial = named[{parent, place[addr::name]}];
            if (level == road ? roads.insert(identity(place)).second : serial.isEmpty()) {
                serial = serials.take();
                store.insert(addr::table, place.set(addr::serno, serial));
                ++added;
            }
            parent = serial;
        }
    }
    transaction.commit();
    return added;
}

WorkTable listPlaces(Store& store) {
    static constexpr auto postalCode = textColumn("郵遞區號", 5), remark = textColumn("備註", 100);
    static constexpr std::array levels{textColumn("縣市", 16), textColumn("鄉鎮市區", 16), textColumn("路村街", 16)};

    WorkTable list({postalCode, levels[0], levels[1], levels[2], remark});
    const auto visit = [&](const auto& self, const WorkTable& places, size_t level, const Row& above) -> void {
        for (const Row& place : places) {
            Row line = above;
            line.set(levels[level], place[addr::name]);
            const WorkTable below = level + 1 < levels.size() ? placesUnder(store, place[addr::serno]) : WorkTable();
            if (below.empty())
                list.append(line).set(postalCode, place[addr::areano]).set(remark, place[addr::scoop]);
            self(self, below, level + 1, line);
        }
    };
    visit(visit, placesUnder(store, {}), 0, Row(list.shape()));
    return list;
}

} // namespace qnvex::masterdata
