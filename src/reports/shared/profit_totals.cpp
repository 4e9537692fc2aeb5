// The profit lines added up by their keys, as the reports of many groups read them: in place, in stretches of the
// file at once, each group numbered by the bytes of its key, or by the store where it brings rows dearly
// (profit_totals_by_store.cpp); the groups counted before the first page, and the totals handed out a part at a time.

#include "reports/shared/profit_totals.h"
#include "platform/values/big5.h"
#include "platform/values/code_index.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <set>
#include <string>
#include <thread>

namespace qnvex::reports {

using namespace profit;

LineQuery profit::keysOnly(LineQuery lines, const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& glanced) {
    std::vector<ColumnDef> read = keys;
    read.insert(read.end(), glanced.begin(), glanced.end());
    const auto isRead = [&](const Taken& taken) {
        const Name& name = taken.as.isEmpty() ? taken.column.name : taken.as;
        return std::ranges::any_of(read, [&](const ColumnDef& column) { return column.name == name; });
    };
    std::erase_if(lines.slip, std::not_fn(isRead));
    std::erase_if(lines.goods, std::not_fn(isRead));
    lines.needs = std::move(read);
    return lines;
}

namespace {

/// Where the keys stand among a shape's columns, and a number's decimals; -1 for a text or a day.
using KeyPlaces = std::vector<std::pair<int, int>>;

KeyPlaces keyPlacesOf(const Shape& shape, const std::vector<ColumnDef>& keys) {
    KeyPlaces places;
    for (const ColumnDef& key : keys) {
        const int place = shape.indexOf(key.name);
        const ColumnDef& column = shape.columns()[size_t(place)];
        places.emplace_back(place, column.kind == Kind::number ? column.decimals : -1);
    }
    return places;
}

/// The bytes that tell a line's group by its keys, each ended by a 0: a number by its digits at its column's decimals,
/// alike however the line came, a text without the blanks that end it.
template <class Line>
void keyOf(const Line& line, const KeyPlaces& places, std::string& key) {
    key.clear();
    for (const auto& [place, decimals] : places) {
        if (decimals >= 0) {
            key.append(line.number(place).toFixed(decimals).toStdString());
        } else {
            const auto text = line.text(place);
            key.append(text.data(), size_t(text.size()));
        }
        key.push_back('\0');
    }
}

/// Adds up lines by keys that are texts, each group numbered by the bytes of its key: a row is made only of the
/// first line of a group, and of the others only the figures summed are read.
class TotalsByBytes {
public:
    /// `kept` names the columns that a group's first row keeps, where it keeps only some.
    TotalsByBytes(const Costing& costing, const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& sums,
                  const std::optional<Names>& kept)
        : costing_(costing), keys_(keys), sums_(sums), kept_(kept), totals_(keys, sums) {}

    /// Of a line read in place, or of a row (`RowLine`).
    template <class Line>
    void add(const Line& line, bool returned) {
        const ShapePtr& shape = line.shape();
        if (seen_ != shape) {
            see(shape);
            bySlip_ = !keyPlaces_.empty() &&
                      std::ranges::all_of(keyPlaces_, [&](const auto& key) { return line.ofSlip(key.first); });
        }
        Figures figures = Costing::figuresOf(line, *places_, shape->columns()[size_t(places_->cost)]);
        // The goods item is found only where costing or the grouping reads it, and what costing reads of it only where
        // costing does: most lines are costed by their own columns, and each look at a year's goods items in memory
        // waits on it.
        const bool readsGoods = costing_.readsGoods(figures, returned);
        const int number = byGoods_ || readsGoods ? line.goodsNumber() : -1;
        if (readsGoods)
            Costing::withGoods(figures, goodsFiguresOf(line, number));
        returned ? costing_.returned(figures) : costing_.sold(figures);
        const int group = groupOf(line, number);
        figures_.clear();
        for (const auto& [place, figure] : sumPlaces_)
            // Rounded as a row's column would hold it.
            figures_.push_back(figure ? (figures.*figure).rounded(shape->columns()[size_t(place)].decimals)
                                      : line.number(place));
        totals_.add(
            group,
            [&] {
                Row row = keptShape_ ? line.row(keptShape_, keptPlaces_) : line.row();
                costing_.put(row, figures);
                return row;
            },
            figures_);
    }

    /// Adds the groups of lines that come after those added here, part after part; `later` is given up.
    void absorb(std::span<TotalsByBytes> later) {
        std::vector<RunningTotals*> totals;
        for (TotalsByBytes& part : later)
            totals.push_back(&part.totals_);
        totals_.absorb(
            totals, [&](size_t part, int group) { return (part == 0 ? groups_ : later[part - 1].groups_).at(group); });
    }

    WorkTable result() && { return std::move(totals_).result(); }

private:
    /// Of a goods item by the number that finding it gave its code, read of its first line that costing reads it of:
    /// a year of lines that look them up in the rows of the goods wait on memory for each.
    template <class Line>
    const GoodsFigures& goodsFiguresOf(const Line& line, int number) {
        if (number < 0) {
            unnumbered_ = Costing::goodsFiguresOf(line, *places_);
            return unnumbered_;
        }
        if (std::ssize(goodsFigures_) <= number)
            goodsFigures_.resize(size_t(number) + 1);
        std::optional<GoodsFigures>& figures = goodsFigures_[size_t(number)];
        if (!figures)
            figures = Costing::goodsFiguresOf(line, *places_);
        return *figures;
    }

    /// `number` is that of the line's goods item, or -1.
    template <class Line>
    int groupOf(const Line& line, int number) {
        // Lines by goods item find their group by the number that finding the item gave its code, kept apart from
        // anything else of the item so that a year's goods lie close in memory, and consecutive lines, as those of a
        // slip by customer, mostly share theirs: either spares a look-up in memory that a year of lines has long
        // pushed out of the cache.
        int* known = nullptr;
        if (byGoods_ && number >= 0) {
            if (std::ssize(goodsGroups_) <= number)
                goodsGroups_.resize(size_t(number) + 1, -1);
            known = &goodsGroups_[size_t(number)];
        }
        if (known && *known >= 0)
            return *known;
        // Lines keyed by their slip's columns alone are in the group of their slip's line before.
        const void* const slip = bySlip_ ? line.slip() : nullptr;
        if (slip && slip == lastSlip_)
            return lastGroup_;
        keyOf(line, keyPlaces_, key_);
        if (lastGroup_ < 0 || key_ != lastKey_) {
            lastGroup_ = groups_.insert(QByteArrayView(key_)).first;
            lastKey_ = key_;
        }
        if (known)
            *known = lastGroup_;
        lastSlip_ = slip;
        return lastGroup_;
    }

    void see(const ShapePtr& shape) {
        seen_ = shape;
        places_.emplace(*shape, costing_.query());
        keptShape_ = {};
        keptPlaces_.clear();
        if (kept_) {
            std::vector<ColumnDef> columns;
            for (int place = 0; place < shape->size(); ++place)
                if (const ColumnDef& column = shape->columns()[size_t(place)]; kept_->contains(column.name.view())) {
                    columns.push_back(column);
                    keptPlaces_.push_back(place);
                }
            if (std::ssize(columns) < shape->size())
                keptShape_ = Shape::of(std::move(columns));
        }
        keyPlaces_ = keyPlacesOf(*shape, keys_);
        // The goods code of the line, which the goods item was found by. Each reading numbers its goods anew.
        byGoods_ = keys_.size() == 1 && keys_.front().name == opitem::goodno.name;
        goodsGroups_.clear();
        goodsFigures_.clear();
        // The figures that costing works out stand in for the line's own.
        const std::optional<ColumnDef>& salesInto = costing_.query().salesInto;
        const std::pair<Name, Decimal Figures::*> worked[] = {
            {opitem::tradeqty.name, &Figures::quantity},
            {opitem::cost.name, &Figures::cost},
            {salesInto ? salesInto->name : opitem::saleprice.name, &Figures::sales},
            {salesInto ? Name() : opitem::saleprice2.name, &Figures::costAmount}};
        sumPlaces_.clear();
        for (const ColumnDef& sum : sums_) {
            Decimal Figures::*figure = nullptr;
            for (const auto& [name, member] : worked)
                if (name == sum.name)
                    figure = member;
            sumPlaces_.emplace_back(shape->indexOf(sum.name), figure);
        }
    }

    const Costing& costing_;
    const std::vector<ColumnDef>& keys_;
    const std::vector<ColumnDef>& sums_;
    const std::optional<Names>& kept_;
    /// Of the first rows, where they keep only some columns, and where those stand among the line's.
    ShapePtr keptShape_;
    std::vector<int> keptPlaces_;
    RunningTotals totals_;
    CodeIndex groups_;
    std::string key_;
    std::string lastKey_;
    int lastGroup_ = -1;
    bool byGoods_ = false;
    bool bySlip_ = false;
    const void* lastSlip_ = nullptr;
    /// By the goods item's number: its group, where the lines are added up by goods item, and what costing reads of it.
    std::vector<int> goodsGroups_;
    std::vector<std::optional<GoodsFigures>> goodsFigures_;
    GoodsFigures unnumbered_;
    std::vector<Decimal> figures_;
    ShapePtr seen_;
    std::optional<FigurePlaces> places_;
    KeyPlaces keyPlaces_;
    std::vector<std::pair<int, Decimal Figures::*>> sumPlaces_;
};

/// The criteria of a reading of lines whose columns no layout prints: only those that the report needs are read.
Criteria readingOnlyNeeds(Criteria criteria) {
    criteria.layoutReads = [] { return std::set<QString>(); };
    return criteria;
}

/// The lines of the query, or only its returns, added up by `keys`.
WorkTable totalsOf(Session& session, const Criteria& asked, const ProfitQuery& query,
                   const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& sums, bool withSales) {
    const Criteria criteria = query.ownRows ? readingOnlyNeeds(asked) : asked;
    const std::vector<ColumnDef> summed =
        sums.empty() ? std::vector<ColumnDef>{opitem::saleprice, opitem::saleprice2} : sums;
    const Costing costing(session, query);
    const std::optional<Names> kept = keptOfFirstLines(criteria, query, keys, summed);
    Transaction reading(session.store, Transaction::Mode::read);
    if (std::optional<WorkTable> added = totalsByStore(session, criteria, costing, keys, summed, withSales, kept)) {
        reading.commit();
        return std::move(*added);
    }
    // A year of lines in the file's order is read in stretches at once, each added up apart, and the stretches' totals
    // then added up in their order: what comes first of a group is still of its first line.
    const int stretches = withSales && query.sales.wholeFile ? stretchesAtOnce() : 1;
    std::vector<TotalsByBytes> parts;
    parts.reserve(size_t(stretches));
    for (int part = 0; part < stretches; ++part)
        parts.emplace_back(costing, keys, summed, kept);
    // A day is numbered by the bytes of its text as a code is, a number by its digits.
    const bool byTexts = std::ranges::all_of(keys, [](const ColumnDef& key) {
        return key.kind == Kind::text || key.kind == Kind::date || key.kind == Kind::number;
    });
    const bool inPlace = byTexts && (!withSales || forEachSoldLineInPlace(session, criteria, costing.sales(), stretches,
                                                                          [&](int part, const LineCells& line) {
                                                                              parts[size_t(part)].add(line, false);
                                                                          }));
    if (!inPlace) {
        RunningTotals totals(keys, summed);
        eachProfitLine(session, criteria, query, withSales, [&](const Row& line) { totals.add(line); });
        reading.commit();
        return std::move(totals).result();
    }
    TotalsByBytes& last = parts.back();
    if (query.returns) {
        const LineQuery returned = costing.returns();
        if (!forEachReturnedLineInPlace(session, criteria, returned, 1,
                                        [&](int, const LineCells& line) { last.add(line, true); }))
            forEachReturnedLine(session, criteria, returned, [&](Row& line) { last.add(RowLine(line), true); });
    }
    reading.commit();
    parts.front().absorb(std::span(parts).subspan(1));
    // What the stretches leave once their groups are given up, a year's goods in each, is let go beside the ordering of
    // the totals.
    TotalsByBytes first = std::move(parts.front());
    const std::jthread letGo([spent = std::move(parts)]() mutable { spent.clear(); });
    return std::move(first).result();
}

/// Counts the groups of lines by the bytes of their keys, each key in one of several lanes by its hash, so that the
/// lanes of every stretch can be matched on threads at once.
class GroupCounter {
public:
    explicit GroupCounter(const std::vector<ColumnDef>& keys) : keys_(keys), lanes_(size_t(stretchesAtOnce())) {}

    template <class Line>
    void add(const Line& line) {
        if (seen_ != line.shape()) {
            seen_ = line.shape();
            places_ = keyPlacesOf(*seen_, keys_);
            last_.clear();
        }
        keyOf(line, places_, key_);
        // The lines of a slip by customer mostly share their key.
        if (key_ == last_)
            return;
        lanes_[qHash(QByteArrayView(key_)) % lanes_.size()].insert(QByteArrayView(key_));
        last_ = key_;
    }

    /// The groups of every counter, and how many of them each value of the first key has, in the order of those values.
    static GroupCount together(std::span<GroupCounter> counters) {
        const size_t lanes = counters.empty() ? 0 : counters.front().lanes_.size();
        struct Lane {
            qint64 groups = 0;
            CodeIndex firsts;
            std::vector<qint64> ofFirst;
        };
        std::vector<Lane> merged(lanes);
        {
            std::vector<std::jthread> matching;
            for (size_t lane = 0; lane < lanes; ++lane)
                matching.emplace_back([&, lane] {
                    Lane& mine = merged[lane];
                    CodeIndex groups;
                    for (GroupCounter& counter : counters) {
                        const CodeIndex& keys = counter.lanes_[lane];
                        for (int number = 0; number < keys.size(); ++number) {
                            const QByteArrayView key = keys.at(number);
                            if (!groups.insert(key).second)
                                continue;
                            ++mine.groups;
                            const auto [first, isNew] = mine.firsts.insert(key.first(key.indexOf('\0')));
                            if (isNew)
                                mine.ofFirst.push_back(0);
                            ++mine.ofFirst[size_t(first)];
                        }
                        counter.lanes_[lane] = CodeIndex();
                    }
                });
        }
        GroupCount count;
        CodeIndex firsts;
        std::vector<qint64> ofFirst;
        for (const Lane& lane : merged) {
            count.total += lane.groups;
            for (int number = 0; number < lane.firsts.size(); ++number) {
                const auto [first, isNew] = firsts.insert(lane.firsts.at(number));
                if (isNew)
                    ofFirst.push_back(0);
                ofFirst[size_t(first)] += lane.ofFirst[size_t(number)];
            }
        }
        std::vector<int> order(size_t(firsts.size()));
        std::iota(order.begin(), order.end(), 0);
        const auto bytes = [&](int number) {
            const QByteArrayView code = firsts.at(number);
            return std::string_view(code.data(), size_t(code.size()));
        };
        std::ranges::sort(order, [&](int a, int b) { return big5::compareUtf8(bytes(a), bytes(b)) < 0; });
        for (const int number : order)
            count.ofFirst.emplace_back(QString::fromUtf8(firsts.at(number)), ofFirst[size_t(number)]);
        return count;
    }

private:
    const std::vector<ColumnDef>& keys_;
    std::vector<CodeIndex> lanes_;
    ShapePtr seen_;
    KeyPlaces places_;
    std::string key_;
    std::string last_;
};

/// The lines of a part of the totals: those of `table` whose first key lies from `from` up to `before`, a blank end
/// open, found through the index of that key, in the order of their ids within each value, as the file gives them.
LineQuery partLines(LineQuery lines, const TableDef& table, ColumnDef firstKey, const QString& from,
                    const QString& before) {
    // The line's own, or its slip's as the line takes it.
    const auto slip = std::ranges::find(lines.slip, firstKey.name, [](const Taken& taken) {
        return taken.as.isEmpty() ? taken.column.name : taken.as;
    });
    if (table.column(firstKey.name) || slip == lines.slip.end())
        firstKey.table = table.name;
    else
        firstKey = slip->column;
    if (!from.isEmpty())
        lines.wanted = Term(firstKey) >= Value(from) && lines.wanted;
    if (!before.isEmpty())
        lines.wanted = Term(firstKey) < Value(before) && lines.wanted;
    lines.anyOrder = false;
    lines.wholeFile = false;
    lines.order = {firstKey, ColumnDef(rowId(table))};
    return lines;
}

} // namespace

std::optional<GroupCount> countProfitTotals(Session& session, const Criteria& asked, const ProfitQuery& query,
                                            const std::vector<ColumnDef>& keys, const LinesGlance& glance) {
    const Criteria criteria = readingOnlyNeeds(asked);
    // A glance that only adds the lines up is given by a store that brings rows dearly as groups of lines alike, apart
    // from the count, which then need not see each line.
    if (!session.store.bringsRowsCheaply() && glance.visit && !glance.adds.empty()) {
        LineQuery glanced = keysOnly(query.sales, {}, glance.reads);
        // What the query works out for its totals the glance does not read.
        glanced.also.clear();
        glanced.writtenOver.clear();
        glanced.adds = glance.adds;
        Transaction reading(session.store, Transaction::Mode::read);
        if (glanceAtSoldLines(session, criteria, glanced, glance.visit)) {
            std::optional<GroupCount> counted = countProfitTotals(session, asked, query, keys);
            reading.commit();
            return counted;
        }
        reading.commit();
    }
    // A glance sees every line, which the store's count does not.
    if (!session.store.bringsRowsCheaply() && !glance.visit) {
        Transaction reading(session.store, Transaction::Mode::read);
        std::optional<GroupCount> counted = countedByStore(session, criteria, query, keys);
        reading.commit();
        if (counted)
            return counted;
    }
    const int stretches = query.sales.wholeFile ? stretchesAtOnce() : 1;
    std::vector<GroupCounter> counters;
    for (int part = 0; part < stretches; ++part)
        counters.emplace_back(keys);
    Transaction reading(session.store, Transaction::Mode::read);
    if (!forEachSoldLineInPlace(session, criteria, keysOnly(query.sales, keys, glance.reads), stretches,
                                [&](int part, const LineCells& line) {
                                    counters[size_t(part)].add(line);
                                    if (glance.visit)
                                        glance.visit(part, line);
                                }))
        return std::nullopt;
    if (query.returns) {
        GroupCounter& last = counters.back();
        const LineQuery returned = keysOnly(*query.returns, keys);
        if (!forEachReturnedLineInPlace(session, criteria, returned, 1,
                                        [&](int, const LineCells& line) { last.add(line); }))
            forEachReturnedLine(session, criteria, returned, [&](Row& line) { last.add(RowLine(line)); });
    }
    reading.commit();
    return GroupCounter::together(counters);
}

std::shared_ptr<RowStream> profitTotalStream(Session& session, const Criteria& criteria, const ProfitQuery& query,
                                             const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& sums,
                                             const ProfitQuery& ofParts, RowStream::Finish finish,
                                             const LinesGlance& glance) {
    // The parts' runs are told apart by the texts' order here, which the store's conditions must share. A first key of
    // the slips is found through no index of the lines: only a store that adds up each part itself reads them so.
    if (!session.store.ordersTextsInBig5() ||
        (session.store.bringsRowsCheaply() && !opitem::table.column(keys.front().name)))
        return nullptr;
    const std::optional<GroupCount> counted = countProfitTotals(session, criteria, query, keys, glance);
    if (!counted || counted->total == 0 || counted->total > std::numeric_limits<int>::max())
        return nullptr;
    // The first part is a fifth of the others, for a first page soon; a value of the first key is never split.
    constexpr qint64 partTotals = 2000;
    std::vector<QString> firsts;
    qint64 inPart = 0;
    for (const auto& [code, groups] : counted->ofFirst) {
        if (firsts.empty() || inPart >= (firsts.size() == 1 ? partTotals / 5 : partTotals)) {
            firsts.push_back(firsts.empty() ? QString() : code);
            inPart = 0;
        }
        inPart += groups;
    }
    // The first parts are each read through the index of the first key, for the first pages soon. The pages after them
    // are mostly all asked for, to the last or to the printer: what follows is added up at once, in the file's order,
    // as profitTotals() adds it up, and handed out a part at a time.
    constexpr size_t throughIndex = 4;
    auto rest = std::make_shared<std::optional<WorkTable>>();
    const ColumnDef firstKey = keys.front();
    return inParts(
        firsts.size(), int(counted->total),
        [&session, criteria, query, keys, sums, firsts, firstKey, ofParts, rest](size_t part) {
            const QString before = part + 1 < firsts.size() ? firsts[part + 1] : QString();
            if (part >= throughIndex) {
                if (!*rest)
                    *rest = totalsOf(session, criteria, query, keys, sums, true);
                const WorkTable& all = **rest;
                const int at = all.shape()->indexOf(firstKey.name);
                const auto below = [&](const QString& code) {
                    return [&, code](const Row& row) { return row.at(at) < Value(code); };
                };
                const auto begin = std::partition_point(all.begin(), all.end(), below(firsts[part]));
                const auto end = before.isEmpty() ? all.end() : std::partition_point(begin, all.end(), below(before));
                return WorkTable(all.shape(), std::vector<Row>(begin, end));
            }
            ProfitQuery of = ofParts;
            of.sales = partLines(std::move(of.sales), opitem::table, firstKey, firsts[part], before);
            if (of.returns)
                of.returns = partLines(std::move(*of.returns), obitem::table, firstKey, firsts[part], before);
            return totalsOf(session, criteria, of, keys, sums, true);
        },
        std::move(finish));
}

WorkTable profitTotals(Session& session, const Criteria& criteria, const ProfitQuery& query,
                       const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& sums) {
    return totalsOf(session, criteria, query, keys, sums, true);
}

WorkTable returnTotals(Session& session, const Criteria& criteria, const ProfitQuery& query,
                       const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& sums) {
    return query.returns ? totalsOf(session, criteria, query, keys, sums, false) : WorkTable(keys);
}

} // namespace qnvex::reports
