#include "stockdocs/reports/stock_rows.h"

#include "core/lookup/rows_by_key.h"
#include "core/output/waiting.h"
#include "core/settings/links.h"
#include "platform/store/cells.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "stockdocs/goods_rows.h"

#include <QHash>

#include <numeric>

namespace qnvex::stockdocs {
namespace {

namespace moved = trade::moved;

constexpr char adding[] = "庫存計算中,請稍候..";

/// `counts` has the warehouse, the goods code and the quantity, in that order.
WorkTable described(Store& store, const WorkTable& counts, const ColumnDef& quantity,
                    const trade::MovementFilter& filter, const Condition& ofGoods) {
    using namespace goods;
    const std::vector<ColumnDef> master{goodno, goodname, kindno, unit,   gwunit, punit1,   model,     size1,
                                        stocks, supno,    punit2, pquan1, pquan2, stopmark, listprice, gbarcode};
    const GoodsRows items(
        store.fetch(from(table).select({master.begin(), master.end()}).where(filter.admitting(goodno) && ofGoods)));

    // The warehouse, the code and the quantity, then the goods item's own columns in the order read, then the order.
    std::vector<ColumnDef> columns{dgoods::stno, goodno, quantity};
    columns.insert(columns.end(), master.begin() + 1, master.end());
    columns.push_back(nameOrder);
    const ShapePtr shape = Shape::of(columns);
    const ColumnDef &warehouse = shape->columns()[0], &code = shape->columns()[1], &counted = shape->columns()[2];
    // Of a goods row as read.
    const int name = 1;

    /// What the rows of one goods item share, made once.
    struct Item {
        bool isWanted = true;
        Value code;
        /// As read, or blank.
        const Row* goods = nullptr;
        /// Its name and code, the start of its place in the order by name.
        QString named;
    };
    QHash<QString, Item> made;
    made.reserve(counts.size());
    std::vector<Row> rows;
    rows.reserve(size_t(counts.size()));
    for (const Row& count : counts) {
        const QString itemCode = count.at(1).toText();
        auto place = made.find(itemCode);
        if (place == made.end()) {
            const Row* found = items.find(itemCode);
            const Row& goods = found ? *found : items[itemCode];
            place = made.emplace(itemCode, Item{.isWanted = ofGoods.isAlways() || found,
                                                .code = code.fit(itemCode),
                                                .goods = &goods,
                                                .named = goods.at(name).toText().trimmed() + itemCode.trimmed()});
        }
        const Item& item = *place;
        if (!item.isWanted)
            continue;
        // Each row's values are put together in one list, not copied from the item's and changed.
        QList<Value> values;
        values.reserve(shape->size());
        values.append(warehouse.fit(count.at(0)));
        values.append(item.code);
        values.append(counted.fit(count.at(2)));
        for (qsizetype index = 1; index < item.goods->values().size(); ++index)
            values.append(item.goods->at(int(index)));
        values.append(nameOrder.fit(QString(item.named + values.front().toText().trimmed())));
        rows.emplace_back(shape, std::move(values), 0);
    }
    return {shape, std::move(rows)};
}

} // namespace

WorkTable storedStock(Session& session, const trade::MovementFilter& filter, const Condition& ofGoods) {
    Transaction reading(session.store, Transaction::Mode::read);
    const WorkTable counts = session.store.fetch(
        from(dgoods::table)
            .select({dgoods::stno, dgoods::goodno, dgoods::quantity})
            .where(filter.admitting(dgoods::goodno) && within(dgoods::stno, filter.fromWarehouse, filter.toWarehouse)));
    WorkTable rows = described(session.store, counts, dgoods::quantity, filter, ofGoods);
    reading.commit();
    return rows;
}

WorkTable recomputedStock(Session& session, const trade::MovementFilter& filter, const Condition& ofGoods) {
    const Waiting waiting(session.prompter, adding);
    Transaction reading(session.store, Transaction::Mode::read);
    const WorkTable counts = trade::stockTotals(session, trade::MovementProfile::stockReport, filter);
    WorkTable rows = described(session.store, counts, numberColumn("quantity"), filter, ofGoods);
    reading.commit();
    return rows;
}

namespace {

/// The filter of the movements before the period, which its openings add up.
trade::MovementFilter earlierThan(const trade::MovementFilter& filter) {
    trade::MovementFilter earlier = filter;
    earlier.from.reset();
    earlier.until = filter.from.value_or(Date()).addDays(-1);
    return earlier;
}

/// The movements and openings of the goods from one code up to the next part's first, each part's goods read through
/// the indexes of the lines' goods. A part's start is its first code, where the part before it did not end the range.
class MovementStream : public RowStream {
public:
    MovementStream(Session& session, trade::MovementFilter filter, std::vector<QString> firsts, int count,
                   Finish finish)
        : session_(session), filter_(std::move(filter)), firsts_(std::move(firsts)), count_(count),
          finish_(std::move(finish)) {}

    /// That of the first part, which is kept for the first reading.
    ShapePtr shape() const override {
        if (!shape_)
            first_ = const_cast<MovementStream*>(this)->read({});
        return shape_;
    }

    int count() override { return count_; }

    Part read(const Start& from) override {
        if (from.empty() && first_)
            return *std::exchange(first_, std::nullopt);
        const size_t part = from.empty() ? 0 : size_t(from.front().front().toDecimal().toInt());
        trade::MovementFilter ofPart = filter_;
        if (part > 0)
            ofPart.fromGoods = firsts_[part];
        const bool isLast = part + 1 >= firsts_.size();
        if (!isLast)
            ofPart.toGoods = firsts_[part + 1];
        WorkTable rows = movementsWithOpenings(session_, ofPart);
        rows.removeIf([&](const Row& row) {
            return row[trade::moved::tradeqty].isZero() || (!isLast && row[trade::moved::goodno] == firsts_[part + 1]);
        });
        if (finish_)
            finish_(rows);
        shape_ = rows.shape();
        return {.rows = std::move(rows),
                .next = isLast ? Start() : Start{Position{Value(int(part + 1))}},
                .isLast = isLast};
    }

private:
    Session& session_;
    trade::MovementFilter filter_;
    /// The first code of each part; the first part's is the range's own.
    std::vector<QString> firsts_;
    int count_;
    Finish finish_;
    mutable ShapePtr shape_;
    mutable std::optional<Part> first_;
};

} // namespace

WorkTable movementsWithOpenings(Session& session, const trade::MovementFilter& filter) {
    std::vector<ColumnDef> lineColumns;
    std::ranges::remove_copy_if(opitem::table.columns, std::back_inserter(lineColumns), &ColumnDef::isHidden);
    const trade::MovementFilter earlier = earlierThan(filter);
    const Waiting waiting(session.prompter, adding);
    Transaction reading(session.store, Transaction::Mode::read);
    WorkTable rows = trade::movementRows(session, filter, lineColumns).widened({ctm::ctmname});
    const WorkTable openings = trade::stockTotals(session, trade::MovementProfile::movementReport, earlier);
    reading.commit();

    // Lines without a date are in the openings, even of a period without a start.
    rows.removeIf([](const Row& row) { return row[moved::tradedate].isEmpty(); });
    for (Row& row : rows)
        if (!row[opitem::ctmno].isEmpty())
            row.set(ctm::ctmname, row[moved::remark]);
    for (const Row& opening : openings)
        rows.append(opening).set(moved::gmark2, "上期庫存").set(moved::tradedate, *earlier.until);
    rows.sort({moved::goodno, moved::tradedate, moved::tradeno});
    return rows;
}

namespace {

/// How many of the source's lines the query takes, each as often as the join pairs it with a header: in stretches of
/// the file at once, each line finding its header among those read once, by the bytes of its number.
qint64 movingLines(Store& store, const trade::MovementQuery& query) {
    const trade::MovementSource& source = query.source;
    const Query lines = from(source.lines).where(query.ofLine);
    if (!store.any(lines))
        return 0;
    std::optional<RowsByKey> headers;
    if (query.header != trade::HeaderJoin::none)
        headers.emplace(store, from(source.lines), source.header, source.header.name, source.number,
                        std::vector<Selected>{}, query.ofHeader,
                        query.header == trade::HeaderJoin::inner ? RowsByKey::Missing::leftOut
                                                                 : RowsByKey::Missing::blank);
    const std::vector<Query> stretches = store.inStretches(
        lines.select({{trade::moved::tradeno, in(source.lines.name, source.number)}}), stretchesAtOnce());
    std::vector<qint64> counts(stretches.size());
    store.forEachCellsAtOnce(stretches, [&](int part, const Cells& line) {
        qint64& counted = counts[size_t(part)];
        if (!headers)
            ++counted;
        else
            headers->forEachJoined(line.text(0), [&](RowsByKey::Values) { ++counted; });
    });
    return std::accumulate(counts.begin(), counts.end(), qint64(0));
}

} // namespace

std::shared_ptr<RowStream> movementsWithOpeningsStream(Session& session, const trade::MovementFilter& filter,
                                                       RowStream::Finish finish) {
    const Settings& settings = session.settings;
    if (settings[setting::manufacturingLinked] || settings[setting::repairLinked])
        return nullptr;
    // The parts begin at every so many goods codes on file; a code not on file goes with the part whose range holds it.
    constexpr int goodsPerPart = 100, goodsOfFirstPart = 40;
    std::vector<QString> firsts{filter.fromGoods};
    const Waiting waiting(session.prompter, adding);
    Transaction reading(session.store, Transaction::Mode::read);
    int index = 0;
    session.store.forEach(
        from(goods::table).select({goods::goodno}).where(filter.admitting(goods::goodno)).orderBy({goods::goodno}),
        [&](const Row& item) {
            if (index > 0 && (index == goodsOfFirstPart || (index - goodsOfFirstPart) % goodsPerPart == 0) &&
                item[goods::goodno] != firsts.back())
                firsts.push_back(item[goods::goodno]);
            ++index;
        });
    if (firsts.size() < 3)
        return nullptr;
    // The rows are those of the sources' lines that are dated and move something, and the openings that hold
    // something: those of every goods item at once, each source's lines counted in the file's order, in stretches of
    // their table at once.
    std::vector<trade::MovementQuery> dated;
    // Nor does the range of goods, which takes most of them, lead the reading to the index of the lines' goods.
    trade::MovementFilter wide = filter;
    wide.fromGoods = wide.toGoods = QString();
    wide.goods.clear();
    qint64 count = 0;
    for (const trade::MovementQuery& counted :
         trade::movementQueries(settings, trade::MovementProfile::movementReport, wide, true)) {
        trade::MovementQuery& of = dated.emplace_back(counted);
        const Condition ofGoods = filter.admitting(unindexed(counted.source.goods()));
        of.ofLine &= ofGoods;
        (counted.date.table == counted.source.header.name ? of.ofHeader : of.ofLine) &= Term(counted.date) != Date();
        of.lines = counted.lines.where(ofGoods && Term(counted.date) != Date());
        trade::MovementQuery moving = of;
        moving.ofLine &= counted.source.quantity != 0;
        count += movingLines(session.store, moving);
    }
    const WorkTable openings = trade::stockTotals(session, trade::MovementProfile::movementReport, earlierThan(filter));
    reading.commit();
    for (const Row& opening : openings)
        count += opening[trade::moved::tradeqty].isZero() ? 0 : 1;
    // Nothing at all is no report; movements that move nothing are a report without rows.
    if (count == 0 && openings.empty() && std::ranges::none_of(dated, [&](const trade::MovementQuery& of) {
            return session.store.any(trade::testedAgainstHeaders(of));
        }))
        return nullptr;
    return std::make_shared<MovementStream>(session, filter, std::move(firsts), int(count), std::move(finish));
}

} // namespace qnvex::stockdocs
