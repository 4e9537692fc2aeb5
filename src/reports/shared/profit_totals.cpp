// The profit lines added up by their keys, as the reports of many groups read them: in place, in stretches of the
// file at once, each group numbered by the bytes of its key; the groups counted before the first page, and the totals
// handed out a part at a time.

#include "platform/values/big5.h"
#include "platform/values/code_index.h"
#include "reports/shared/profit_costing.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <set>
#include <string>
#include <thread>

namespace qnvex::reports {

using namespace profit;

namespace {

/// Column names, as their views.
using Names = std::set<std::string, std::less<>>;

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

/// What the totals keep of a group's first line, where the query keeps only what is printed, or prints rows of its
/// own: every column that the line query would keep of it but for costing.
std::optional<Names> keptOfFirstLines(const Criteria& criteria, const ProfitQuery& query,
                                      const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& sums) {
    if (!(query.totalsAsPrinted || query.ownRows) || !criteria.layoutReads)
        return std::nullopt;
    Names kept;
    for (const QString& read : criteria.layoutReads())
        kept.emplace(read.toLower().toStdString());
    for (const LineQuery* lines : {&query.sales, query.returns ? &*query.returns : nullptr})
        if (lines)
            for (const ColumnDef& needed : lines->needs)
                kept.emplace(needed.name.view());
    for (const std::vector<ColumnDef>* columns : {&keys, &sums})
        for (const ColumnDef& column : *columns)
            kept.emplace(column.name.view());
    return kept;
}

/// What each line of `reading`, one of the queries of `lines` joined to their slips and goods items, reads as the
/// column: the line's own, its slip's or its goods item's under the name that the query takes it by, or one that the
/// query works out; `constant` where it is alike for every line. None where it is none of these.
std::optional<Term> termOfLines(const Query& reading, const LineQuery& lines, const ColumnDef& column, bool& constant) {
    constant = false;
    const auto named = [](const Taken& taken) { return taken.as.isEmpty() ? taken.column.name : taken.as; };
    if (const ColumnDef* own = reading.table().column(column.name)) {
        ColumnDef mine = *own;
        mine.table = reading.idColumn().table;
        constant =
            std::ranges::any_of(lines.writtenOver, [&](const ColumnDef& over) { return over.name == column.name; });
        return constant ? Term(column.blank()) : Term(mine);
    }
    if (const auto slip = std::ranges::find(lines.slip, column.name, named); slip != lines.slip.end())
        return Term(slip->column);
    if (const auto item = std::ranges::find(lines.goods, column.name, named); item != lines.goods.end())
        return Term(item->column);
    if (const auto also =
            std::ranges::find(lines.also, column.name, [](const Selected& one) { return one.column.name; });
        also != lines.also.end()) {
        constant = also->term.reads().known && also->term.reads().tables.empty();
        return also->term;
    }
    return std::nullopt;
}

/// A term grouped by as it stands, so that the store finds the same term in the groups as among the columns.
Term asGrouped(const Term& term) {
    return term.type() == Term::Type::precise ? Term(term.sql(), Term::Type::plain, false, term.reads()) : term;
}

/// The column by which the store tells a group's first line: the least id of its lines.
constexpr auto firstOfGroup = numberColumn("_firstline", 20, 0);
/// The line's rate, by which groups of a slip's lines are told apart where their sales are the slip's amount converted.
constexpr auto rateOfGroup = numberColumn("_grouprate", 20, 8);

/// The lines of `lines` (sales() or returns() of the costing) added up by the store, each reading in a row per group of
/// lines alike in every column that the totals keep, with the sums of `sums` as costing works them out of each line
/// and the least id of the group's lines; `out` receives the rows. A figure that costing works out and the totals keep
/// of a group's first line without adding it up is one that the group's lines share. False where a column kept is
/// neither the line's, its slip's, its goods item's nor one that the query works out.
bool addedUpByStore(Session& session, const Criteria& criteria, const Costing& costing, const LineQuery& lines,
                    bool returned, const std::vector<ColumnDef>& sums, const Names& kept, std::vector<Row>& out) {
    const std::optional<FigureTerms> figures = costing.terms(lines, returned);
    if (!figures)
        return false;
    const std::optional<ColumnDef>& salesInto = costing.query().salesInto;
    const std::pair<Name, const Term*> worked[] = {
        {opitem::tradeqty.name, &figures->quantity},
        {opitem::cost.name, &figures->cost},
        {salesInto ? salesInto->name : opitem::saleprice.name, &figures->sales},
        {salesInto ? Name() : opitem::saleprice2.name, &figures->costAmount}};
    const auto workedOut = [&](const Name& name) -> const Term* {
        for (const auto& [column, term] : worked)
            if (column == name)
                return term;
        return nullptr;
    };
    // Grouped by the number of the line's slip, a group's lines are of one slip: a number that they read of the slip
    // alone is one figure in each group, and is taken rather than grouped by, so that the store adds the lines up on
    // its workers. A text is still grouped by: the least of texts is the store's own, which adds up in one process.
    const bool bySlip =
        kept.contains(opitem::tradeno.name.view()) &&
        std::ranges::none_of(sums, [](const ColumnDef& sum) { return sum.name == opitem::tradeno.name; });
    const Name slipTable = returned ? Name(outback::table.name) : Name(outp::table.name);
    // Whether the term reads the slip and nothing else than `also`.
    const auto ofSlipAnd = [&](const Term& term, const Name& also) {
        const Reads& reads = term.reads();
        return bySlip && term.type() != Term::Type::text && reads.known && !reads.tables.empty() &&
               std::ranges::all_of(reads.tables,
                                   [&](const Name& table) { return table == slipTable || table == also; });
    };
    for (const Query& reading : returned ? returnedLineQueries(criteria, lines) : soldLineQueries(criteria, lines)) {
        std::vector<Selected> selected;
        std::vector<ColumnDef> groups;
        const ShapePtr shape = reading.shape();
        const bool slipOfLine = bySlip && reading.table().column(opitem::tradeno.name);
        for (const ColumnDef& column : shape->columns()) {
            if (!kept.contains(column.name.view()))
                continue;
            const bool summed =
                std::ranges::any_of(sums, [&](const ColumnDef& sum) { return sum.name == column.name; });
            const Term* const figure = workedOut(column.name);
            // What each line reads as the column, and whether it is alike for every line.
            bool constant = false;
            const std::optional<Term> term = figure ? *figure : termOfLines(reading, lines, column, constant);
            if (!term)
                return false;
            // Under the result's name, by which the group is formed of what the term works out.
            ColumnDef result = column;
            result.table = {};
            if (summed) {
                // Each line's figure as a row's column would hold it, before it is added.
                selected.emplace_back(result, sql::sum(sql::round(*term, column.decimals)));
            } else if (constant) {
                selected.emplace_back(result, *term);
            } else if (slipOfLine && ofSlipAnd(*term, slipTable)) {
                selected.emplace_back(result, sql::min(*term));
            } else if (slipOfLine && figure == &figures->sales && figures->salesRate &&
                       ofSlipAnd(*term, reading.idColumn().table)) {
                // The slip's amount converted by the line's rate (and taxed by no goods item): one figure for the
                // lines of a slip at one rate.
                selected.emplace_back(result, sql::min(*term));
                selected.emplace_back(rateOfGroup, asGrouped(*figures->salesRate));
                groups.push_back(rateOfGroup);
            } else {
                selected.emplace_back(result, asGrouped(*term));
                groups.push_back(result);
            }
        }
        selected.emplace_back(firstOfGroup, sql::min(Term(reading.idColumn())));
        std::vector<Row> part;
        session.store.forEachOwned(reading.select(selected).groupBy(groups, Grouping::byBytes).inAnyOrder(),
                                   [&](Row& row) { part.push_back(std::move(row)); });
        std::ranges::sort(part, {}, [](const Row& row) { return row[firstOfGroup]; });
        std::ranges::move(part, std::back_inserter(out));
    }
    return true;
}

/// The totals of the lines, live and carried forward, added up by the store where it brings rows dearly, so that a
/// year of lines need not cross the network to be costed one by one: each reading's groups of lines alike, added up
/// by `keys` in the order of their first lines, sales before returns, as the lines read in place would be, so that a
/// total keeps the columns of its first line. None where the store brings rows cheaply, the totals keep every column
/// of a line, or costing cannot be asked of the store.
std::optional<WorkTable> totalsByStore(Session& session, const Criteria& criteria, const Costing& costing,
                                       const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& sums,
                                       bool withSales, const std::optional<Names>& kept) {
    if (session.store.bringsRowsCheaply() || !kept)
        return std::nullopt;
    const ProfitQuery& query = costing.query();
    std::vector<Row> groups;
    if (withSales && !addedUpByStore(session, criteria, costing, costing.sales(), false, sums, *kept, groups))
        return std::nullopt;
    if (query.returns && !addedUpByStore(session, criteria, costing, costing.returns(), true, sums, *kept, groups))
        return std::nullopt;
    if (groups.empty())
        return std::nullopt;
    std::vector<ColumnDef> columns = groups.front().shape()->columns();
    std::erase_if(columns, [](const ColumnDef& column) {
        return column.name == firstOfGroup.name || column.name == rateOfGroup.name;
    });
    // A sum as a total holds it, wider than a line's own column.
    for (ColumnDef& column : columns)
        if (std::ranges::any_of(sums, [&](const ColumnDef& sum) { return sum.name == column.name; }))
            column.width = std::max(column.width, numberColumn(Name()).width);
    const ShapePtr shape = Shape::of(std::move(columns));
    RunningTotals totals(shape, keys, sums);
    for (const Row& group : groups) {
        Row row(shape);
        for (int place = 0; place < shape->size(); ++place)
            if (const int from = group.shape()->find(shape->columns()[size_t(place)].name); from >= 0)
                row.setAt(place, group.at(from));
        totals.add(row);
    }
    return std::move(totals).result();
}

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

/// The line query as counting its groups reads it: only the keys and what is glanced at, and of the slip and the goods
/// only what those are.
LineQuery keysOnly(LineQuery lines, const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& glanced = {}) {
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

/// How many groups there are of each value of the first key, in the order of those values.
GroupCount groupsOfFirsts(std::vector<std::pair<QString, qint64>> firsts) {
    GroupCount count;
    std::vector<std::pair<std::string, qint64>> coded;
    coded.reserve(firsts.size());
    for (auto& [first, groups] : firsts) {
        count.total += groups;
        coded.emplace_back(first.toStdString(), groups);
    }
    std::ranges::sort(coded, [](const auto& a, const auto& b) { return big5::compareUtf8(a.first, b.first) < 0; });
    for (auto& [first, groups] : coded)
        count.ofFirst.emplace_back(QString::fromStdString(first), groups);
    return count;
}

/// The groups of the query's lines counted by the store, for one that brings rows dearly, so that a year of lines need
/// not cross to be counted: the keys of every reading of the sales and the returns, live and carried forward, taken
/// once together, and counted for each value of the first key. Only those values and their counts come back. None
/// where a key is neither the line's, its slip's, its goods item's nor one that the query works out.
///
/// Of two keys, each value of the first counts the distinct values of the second among every reading's lines, texts by
/// their bytes: a store sorts the lines for that on its workers, each its share, where the groups of both keys, nearly
/// one a line over a year of customers and goods, would be found by one process alone.
std::optional<GroupCount> countedByStore(Session& session, const Criteria& criteria, const ProfitQuery& query,
                                         const std::vector<ColumnDef>& keys) {
    const bool ofTwo = keys.size() == 2;
    Sql readings;
    const auto add = [&](const std::vector<Query>& queries, const LineQuery& lines) {
        for (const Query& reading : queries) {
            // A table without lines, as the one carried forward often is, is not read: the keys of one reading need
            // not be sorted to be taken once with another's.
            if (!session.store.any(from(reading.table())))
                continue;
            std::vector<Selected> selected;
            std::vector<ColumnDef> groups;
            for (const ColumnDef& key : keys) {
                bool constant = false;
                const std::optional<Term> term = termOfLines(reading, lines, key, constant);
                if (!term)
                    return false;
                ColumnDef result = key;
                result.table = {};
                selected.emplace_back(result, asGrouped(*term));
                groups.push_back(result);
            }
            const Query keyed = reading.select(selected).inAnyOrder();
            readings << (readings.text.empty() ? "("
                         : ofTwo               ? " UNION ALL ("
                                               : " UNION (")
                     << (ofTwo ? keyed : keyed.groupBy(groups, Grouping::byBytes)).sql(Query::Output::rows) << ")";
        }
        return true;
    };
    const LineQuery sold = keysOnly(query.sales, keys);
    if (!add(soldLineQueries(criteria, sold), sold))
        return std::nullopt;
    if (query.returns) {
        const LineQuery returned = keysOnly(*query.returns, keys);
        if (!add(returnedLineQueries(criteria, returned), returned))
            return std::nullopt;
    }
    if (readings.text.empty())
        return GroupCount{};
    // Each reading's keys, then the line's id, or the id that a grouped reading gives as 0.
    const auto inBytes = [](const ColumnDef& key, std::string_view name) {
        return key.kind == Kind::text ? Sql{"/*bytes*/("} << name << ")" : Sql{std::string(name)};
    };
    const Sql firstKey = inBytes(keys.front(), "_key0");
    Sql counting{"SELECT "};
    counting << firstKey << ", ";
    if (ofTwo)
        counting << "count(DISTINCT " << inBytes(keys.back(), "_key1") << ")";
    else
        counting << "count(*)";
    counting << " FROM (" << readings << ") AS keyed(";
    for (size_t key = 0; key < keys.size(); ++key)
        counting << "_key" << std::to_string(key) << ", ";
    counting << "_none) GROUP BY " << firstKey;
    ColumnDef first = keys.front();
    first.table = {};
    std::vector<std::pair<QString, qint64>> firsts;
    for (const Row& row : session.store.fetch(counting, {first, numberColumn("_groups", 20, 0)}))
        firsts.emplace_back(row.at(0).toText(), row.at(1).toDecimal().toInt());
    return groupsOfFirsts(std::move(firsts));
}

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
