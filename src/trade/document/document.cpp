#include "trade/document/document.h"

#include "schema/tables/opitem.h"
#include "trade/document/kind.h"
#include "trade/document/lines.h"

namespace qnvex::trade {

bool isDeduction(const Row& line) {
    return line.has(opitem::btype.name) && line[opitem::btype] != 0;
}

Refusal changedMeanwhile(const QString& caption, const QString& number) {
    return Refusal(QString("%1 %2 已被其他使用者刪除或變更,請重新代入").arg(caption, number), BoxKind::stop);
}

std::optional<Document> load(Store& store, const DocumentKind& kind, const QString& number) {
    Transaction reading(store, Transaction::Mode::read);
    const auto header = store.first(from(*kind.table).where(kind.number == number));
    if (!header)
        return {};
    Document document{*header};
    for (const auto& [table, rows] : kind.lineTables()) {
        store.forEach(from(*table.table).where(in(table.table->name, kind.number) == number),
                      [&lines = document.*rows](const Row& line) { lines.push_back(line); });
        sortLines(document.*rows);
    }
    reading.commit();
    document.opened = std::make_shared<const Document>(document);
    return document;
}

} // namespace qnvex::trade
