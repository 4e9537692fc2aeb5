// What names a document, as the holds declare it, still finds the document once the carry-forward has moved it: a
// return its slip, a stock receipt its material issue, an allowance its invoice. A holder declared later joins by being
// declared. A holder that checks what it names in its own save, as the commission settlement, is told by its own story.

#include "core/settings/system.h"
#include "schema/catalogue.h"
#include "support/refusal_of.h"
#include "sweep_firm.h"
#include "trade/holds/holds.h"
#include "trade/kinds/every_kind.h"

#include <gmock/gmock.h>

#include <set>

namespace qnvex::app {
namespace {

/// What may not name a document carried forward, and why: it is refused as not on file.
const std::map<QString, const char*> namesLiveOnly{
    {"cashtra.tradeno", "a write-off settles what is still owed, and the carry-forward moves only what is settled"},
    {"cashotra.tradeno", "a payment settles what is still owed, and the carry-forward moves only what is settled"},
};

/// What does not yet find a document carried forward, and is left out.
const std::map<QString, const char*> knownNotToFind{
    {"obritem.recpno", "an allowance does not yet find the invoice of a slip carried forward"},
};

/// The draft of a new document of the kind whose row of `holds` names `number`, and nothing else.
trade::Document naming(const trade::DocumentKind& kind, const TableDef& holds, const Column<QString>& names,
                       const QString& number) {
    trade::Document draft{Row(*kind.table)};
    Row row(holds);
    row.set(names, number);
    if (&holds == kind.table)
        draft.header = row;
    for (const auto& [lines, part] : kind.lineTables())
        if (lines.table == &holds)
            (draft.*part).push_back(row);
    return draft;
}

TEST(CarriedForwardDocuments, AreFoundByEveryDocumentThatMayNameThem) {
    TestFirm firm;
    fillSweepFirm(firm);
    const Date until = middleOfSales(firm.store);
    firm.settings.set(setting::closingDate, until);
    ASSERT_GT(carryForwardUntil(firm.session, until).documents, 40);
    std::set<const trade::Hold*> tried;
    for (const trade::DocumentKind& kind : trade::everyKind()) {
        std::vector<const TableDef*> tables{kind.table};
        for (const auto& [lines, part] : kind.lineTables())
            tables.push_back(lines.table);
        for (const TableDef* table : tables)
            for (const trade::Hold* hold : trade::holdsBy(*table)) {
                const TableDef* twin = historyTwin(*hold->held);
                if (!twin || !hold->namesStoredOnly || hold->holdersOf || hold->held == hold->holder ||
                    tried.contains(hold))
                    continue;
                const Column<QString> number = in(twin->name, hold->heldNumber);
                const std::optional<Row> carried =
                    firm.store.first(from(*twin).select({number}).where(number != QString()));
                if (!carried)
                    continue;
                const QString column = table->name.toString() + "." + hold->names.name.toString();
                if (knownNotToFind.contains(column))
                    continue;
                tried.insert(hold);
                const QString named = (*carried)[number];
                SCOPED_TRACE((column + " " + named).toStdString());
                const QString refused = refusalOf([&] {
                    trade::refuseMissingHeld(firm.store, kind, naming(kind, *table, hold->names, named), nullptr);
                });
                if (namesLiveOnly.contains(column)) {
                    EXPECT_NE(refused, "not refused") << "takes what is carried forward";
                } else {
                    EXPECT_EQ(refused, "not refused");
                }
            }
    }
    // The sample firm carries forward slips, receiving slips and material issues that such documents name.
    EXPECT_GE(tried.size(), 5u);
}

} // namespace
} // namespace qnvex::app
