/*
 * Reads a stored document by its number into a header and sorted line lists, all within one read
 * transaction, and attaches a copy of what it read for later comparison with the edited draft.
 */
#include "trade/document/document.h"

#include "schema/tables/opitem.h"
#include "trade/document/kind.h"
#include "trade/document/lines.h"

namespace qnvex::trade {

// The column test comes first because lines of other tables may lack `btype`.
bool isDeduction(const Row& line) {
    return line.has(opitem::btype.name) && line[opitem::btype] != 0;
}

Refusal changedMeanwhile(const QString& caption, const QString& number) {
    return Refusal(QString("%1 %2 已被其他使用者刪除或變更,請重新代入").arg(caption, number), BoxKind::stop);
}

std::optional<Document> load(Store& store, const DocumentKind& kind, const QString& number) {
    Transaction reading(store, Transaction::Mode::read);
    // The header and the lines of each table together, since each is found by the number alone.
    std::vector<Query> asked{from(*kind.table).where(kind.number == number).limit(1)};
    for (const auto& [table, rows] : kind.lineTables())
        asked.push_back(from(*table.table).where(in(table.table->name, kind.number) == number));
    const std::vector<WorkTable> found = store.fetchTogether(asked);
    if (found[0].empty())
        return {};
    Document document{found[0][0]};
    // Results come back in the order asked: 0 is the header, so two line tables are read from 1
    // and 2. Both loops must walk the line tables in the same order.
    size_t read = 1;
    for (const auto& [table, rows] : kind.lineTables()) {
        for (const Row& line : found[read++])
            (document.*rows).push_back(line);
        sortLines(document.*rows);
    }
    reading.commit();
    // Copied after sorting and before `opened` is set, so the snapshot has the same line order and
    // no snapshot of its own.
    document.opened = std::make_shared<const Document>(document);
    return document;
}

} // namespace qnvex::trade
