#include "masterdata/bills/explosion.h"

#include "core/session/refusal.h"
#include "core/settings/operation.h"
#include "schema/tables/bitem.h"
#include "schema/tables/goods.h"

namespace qnvex::masterdata {
namespace {

constexpr auto leafMark = "*";
/// Quantities multiply from level to level, and soon outgrow the stored column.
constexpr auto cumulative = numberColumn(bitem::bomqty.name, 26, bitem::bomqty.decimals);

WorkTable walk(Store& store, const QString& product, int levels, const Decimal& quantity,
               std::optional<int> heldDecimals) {
    const auto multiplied = [heldDecimals](const Decimal& perUnit, const Decimal& above) {
        const Decimal formed = (perUnit * above).rounded(bitem::bomqty.decimals);
        return heldDecimals ? formed.rounded(*heldDecimals) : formed;
    };
    const WorkTable own = billLines(store, product);
    std::vector<ColumnDef> columns = own.shape()->columns();
    columns[own.shape()->indexOf(cumulative.name)] = cumulative;
    WorkTable exploded(std::move(columns));
    for (const Row& line : own)
        exploded.append(line)
            .set(bitem::bomlevel, 1)
            .set(bitem::bomfinal, "")
            .set(bitem::bomqty, multiplied(line[bitem::bomqty], quantity));
    std::vector<QStringList> assembliesAbove(exploded.size(), {product});
    std::map<QString, WorkTable> bills;

    // Breadth first: the rows that are appended are visited in their turn.
    for (int i = 0; i < exploded.size(); ++i) {
        const Row line = exploded[i];
        const QString component = line[bitem::goodno];
        const bool opens = line[bitem::bomlevel] < levels && !isLeaf(line);
        if (opens && !bills.contains(component))
            bills.emplace(component, billLines(store, component));
        if (!opens || bills.at(component).empty()) {
            exploded[i].set(bitem::bomfinal, leafMark);
            continue;
        }
        const QStringList path = assembliesAbove[i] + QStringList{component};
        if (assembliesAbove[i].contains(component))
            throw Refusal("組立資料循環引用,請修正: " + path.join(" → "), BoxKind::stop);
        for (const Row& part : bills.at(component)) {
            exploded.append(part)
                .set(bitem::bomlevel, line[bitem::bomlevel] + 1)
                .set(bitem::bomqty, multiplied(part[bitem::bomqty], line[bitem::bomqty]));
            assembliesAbove.push_back(path);
        }
    }
    exploded.sort({bitem::bomlevel, bitem::prodno});
    return exploded;
}

} // namespace

WorkTable billLines(Store& store, const QString& product) {
    return store.fetch(from(bitem::table)
                           .leftJoin(goods::table, goods::goodno == bitem::goodno)
                           .alsoSelect({goods::goodname, goods::unit})
                           .where(bitem::prodno == product)
                           .orderBy({bitem::line_no}));
}

WorkTable explodeBill(Store& store, const QString& product, int levels) {
    return walk(store, product, levels, 1, std::nullopt);
}

WorkTable explodeBill(Store& store, const QString& product, int levels, const Decimal& quantity, int heldDecimals) {
    return walk(store, product, levels, quantity, heldDecimals);
}

WorkTable explodeBill(Session& session, const QString& product) {
    return explodeBill(session.store, product, session.settings[setting::bomLevels]);
}

bool isLeaf(const Row& exploded) {
    return exploded[bitem::bomfinal] == leafMark;
}

} // namespace qnvex::masterdata
