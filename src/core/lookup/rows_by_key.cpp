#include "core/lookup/rows_by_key.h"

#include "platform/store/cells.h"

#include <algorithm>
#include <iterator>
#include <thread>

namespace qnvex {

struct RowsByKey::Part {
    QByteArray keys;
    std::vector<qsizetype> keyEnds;
    std::vector<bool> wanted;
    std::vector<Value> values;
};

RowsByKey::RowsByKey(Store& store, const Query& lines, const TableDef& source, const Name& alias, const ColumnDef& key,
                     const std::vector<Selected>& taken, const Condition& wanted, Missing missing) {
    const Request request{lines, source, alias, key, taken, wanted, missing};
    *this = std::move(together(store, std::span(&request, 1)).front());
}

std::vector<Query> RowsByKey::prepare(Store& store, const Request& request) {
    width_ = request.taken.size();
    const Selected passes(integerColumn("passes"), sql::choose(request.wanted, Term(1), Term(0)));
    if (request.missing == Missing::blank) {
        std::vector<Selected> blank = request.taken;
        blank.push_back(passes);
        // Joined on a key equal to null, which the key's index answers at once: joined on a constant false, SQLite
        // reads the whole source for the first line.
        const Condition none = request.key == Term(Sql{"NULL"});
        store.forEach(request.lines.leftJoin(request.source, none, request.alias).select(blank).limit(1),
                      [&](const Row& row) {
                          const qsizetype last = row.values().size() - 1;
                          blank_.assign(row.values().begin(), row.values().begin() + last);
                          blankPasses_ = row.at(int(last)).toDecimal() == 1;
                      });
    }
    std::vector<Selected> read{request.key};
    read.insert(read.end(), request.taken.begin(), request.taken.end());
    // Where a blank row passes, a row that is there but not wanted must be told from one that is missing.
    read.push_back(passes);
    const Query all = from(request.source, request.alias).select(read);
    return store.inStretches(blankPasses_ ? all : all.where(request.wanted), stretchesAtOnce());
}

std::vector<RowsByKey> RowsByKey::together(Store& store, std::span<const Request> requests) {
    std::vector<RowsByKey> made;
    for (size_t index = 0; index < requests.size(); ++index)
        made.push_back(RowsByKey());
    // A large table is read in stretches at once, each kept apart and converted as a Row would hold its values, then
    // numbered in the file's order; the stretches of every table are read at once.
    struct Stretch {
        std::vector<Part>* parts;
        size_t part;
        ShapePtr shape;
    };
    std::vector<Query> queries;
    std::vector<Stretch> stretches;
    std::vector<std::vector<Part>> parts(requests.size());
    std::vector<std::vector<Query>> owns;
    for (size_t index = 0; index < requests.size(); ++index) {
        owns.push_back(made[index].prepare(store, requests[index]));
        parts[index].resize(owns.back().size());
    }
    // The tables read in one stretch come first, so that the threads that take them go on to the stretches of the
    // large ones rather than leave a small one to be read after them.
    for (const bool isSmall : {true, false})
        for (size_t index = 0; index < requests.size(); ++index) {
            const std::vector<Query>& own = owns[index];
            if ((own.size() <= 1) != isSmall)
                continue;
            for (size_t part = 0; part < own.size(); ++part)
                stretches.push_back({&parts[index], part, own[part].shape()});
            queries.insert(queries.end(), own.begin(), own.end());
        }
    if (queries.empty())
        return made;
    store.forEachCellsAtOnce(queries, [&](int index, const Cells& row) {
        const Stretch& stretch = stretches[size_t(index)];
        Part& part = (*stretch.parts)[stretch.part];
        const std::vector<ColumnDef>& columns = stretch.shape->columns();
        const int last = int(columns.size()) - 1;
        const bool wanted = row.number(last) == 1;
        part.wanted.push_back(wanted);
        if (wanted)
            for (int column = 1; column < last; ++column)
                part.values.push_back(row.valueAs(columns[size_t(column)], column));
        part.keys.append(row.text(0));
        part.keyEnds.push_back(part.keys.size());
    });
    {
        // Numbering fails only where memory runs out.
        std::vector<std::jthread> others;
        for (size_t index = 1; index < made.size(); ++index)
            others.emplace_back([&, index] { made[index].number(parts[index]); });
        if (!made.empty())
            made.front().number(parts.front());
    }
    return made;
}

void RowsByKey::number(std::vector<Part>& parts) {
    int wantedRows = 0;
    // Each stretch's values are let go as soon as they have moved, so that they are never held twice over.
    size_t valueCount = 0;
    for (const Part& part : parts)
        valueCount += part.values.size();
    values_.reserve(valueCount);
    // The keys are numbered all at once.
    size_t keyCount = 0;
    qsizetype keyBytes = 0;
    for (const Part& part : parts) {
        keyCount += part.wanted.size();
        keyBytes += part.keys.size();
    }
    keys_.reserve(int(keyCount), keyBytes);
    first_.reserve(keyCount);
    for (Part& part : parts) {
        std::ranges::move(part.values, std::back_inserter(values_));
        std::vector<Value>().swap(part.values);
        for (qsizetype row = 0, start = 0; row < std::ssize(part.wanted); start = part.keyEnds[size_t(row++)]) {
            const int stored = part.wanted[size_t(row)] ? wantedRows++ : -1;
            const auto [number, isNew] =
                keys_.insert(QByteArrayView(part.keys).sliced(start, part.keyEnds[size_t(row)] - start));
            if (isNew)
                first_.push_back(stored);
            else if (stored >= 0)
                later_[number].push_back(stored);
        }
    }
}

std::optional<RowsByKey::Values> RowsByKey::first(QByteArrayView key, int* numbered) const {
    const int number = keys_.find(key);
    if (numbered)
        *numbered = number;
    if (number < 0)
        return blankPasses_ ? std::optional(Values(blank_)) : std::nullopt;
    return rowAt(first_[number]);
}

} // namespace qnvex
