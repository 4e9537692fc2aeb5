// The import's kinds and the uniqueness repair's tables, held against every kind that the engine saves.

#include "app/exchange/sets/every_set.h"
#include "app/exchange/sets/held_documents.h"
#include "app/maintenance/data/uniqueness.h"
#include "support/every_kind_list.h"
#include "trade/carry_forward/carry_forward.h"

namespace qnvex::app {
namespace {

// Runs the check in both directions. The first half asks the lookup about each kind, and the loop
// over the travelling sets asks it about each set's leading table. A kind wrongly left out with a
// reason is therefore still caught when a set leads with its table.
TEST(KindLists, TheImportKnowsEveryKindThatASetBringsAndSaysWhyTheOthersStayOut) {
    const char* noSet = "no set or file of the exchange brings it";
    // Pairs a kind's table name with the reason it is left out. Here salc and po have no entry,
    // although the other two tests in this file do excuse them.
    const LeftOut leftOut{
        {"tran", noSet},   {"sgoods", noSet},     {"smop", noSet},    {"instock", noSet}, {"borrow", noSet},
        {"retbor", noSet}, {"change", noSet},     {"quot", noSet},    {"prepo", noSet},   {"require", noSet},
        {"dorder", noSet}, {"cabinet", noSet},    {"upob", noSet},    {"ctmgchk", noSet}, {"upoi", noSet},
        {"gcacc", noSet},  {"zb_dsorder", noSet}, {"cashin", noSet},  {"cashout", noSet}, {"prein", noSet},
        {"preout", noSet}, {"obrecp", noSet},     {"invoice", noSet}, {"packing", noSet},
    };
    expectEveryKindIn(
        [](const trade::DocumentKind& kind) {
            // The lookup may give null, so that is tested before the table is read. Comparing the
            // addresses of the tables also rejects an answer that belongs to another kind.
            const trade::DocumentKind* found = exchange::documentKind(*kind.table);
            return found && found->table == kind.table;
        },
        leftOut);
    // And the other way: a set whose first file is a kind's headers brings that kind.
    for (const exchange::TravellingSet& set : exchange::travellingSets()) {
        // Takes the set's first file as its header table, so a set must have at least one file. It
        // stays a reference because the comparison below is by address, and a copy would match no
        // kind.
        const TableDef& first = *set.set->files.files.front().table;
        const bool isKind = std::ranges::any_of(trade::everyKind(),
                                                [&](const trade::DocumentKind& kind) { return kind.table == &first; });
        // Reads as "if it is a kind, the lookup finds it". A set that leads with some other table
        // passes without being looked up, and the caption tells which set failed.
        EXPECT_TRUE(!isKind || exchange::documentKind(first)) << set.caption.toStdString();
    }
}

TEST(KindLists, TheUniquenessRepairMendsTheNumbersOfEveryKindItMaySaysWhyTheOthersStayOut) {
    const char* notInOlderFiles =
        "the repair's passes keep to the tables of the older files; the save alone keeps its numbers unique";
    const LeftOut leftOut{
        {"smop", notInOlderFiles},       {"instock", notInOlderFiles}, {"borrow", notInOlderFiles},
        {"retbor", notInOlderFiles},     {"change", notInOlderFiles},  {"salc", notInOlderFiles},
        {"po", notInOlderFiles},         {"prepo", notInOlderFiles},   {"require", notInOlderFiles},
        {"dorder", notInOlderFiles},     {"cabinet", notInOlderFiles}, {"upob", notInOlderFiles},
        {"ctmgchk", notInOlderFiles},    {"upoi", notInOlderFiles},    {"gcacc", notInOlderFiles},
        {"zb_dsorder", notInOlderFiles}, {"prein", notInOlderFiles},   {"preout", notInOlderFiles},
        {"obrecp", notInOlderFiles},     {"invoice", notInOlderFiles}, {"packing", notInOlderFiles},
    };
    // Switches on the headers pass alone by name, so the list holds the tables that this pass
    // reports and the other passes keep their defaults.
    const std::vector<const TableDef*> repaired = Passes{.headers = true}.tables();
    // Matches by table address, and a table listed twice still counts as repaired. The lambda
    // holds the list by reference, so the list has to outlive this call.
    expectEveryKindIn([&](const trade::DocumentKind& kind) { return std::ranges::count(repaired, kind.table) > 0; },
                      leftOut);
}

TEST(KindLists, TheCarryForwardMovesEveryKindWithHistoryTablesAndSaysWhyTheOthersStayLive) {
    const char* noHistory = "has no history tables, and stays live";
    const char* open = "an order or request has no history tables, and stays live; what moved it may move without it";
    // One reason covers the five orders and requests, while the later entries name the documents
    // that stay behind with each kind. A kind that gains history tables has to leave this list and
    // enter the carried kinds together.
    const LeftOut leftOut{
        {"sgoods", noHistory},
        {"borrow", noHistory},
        {"retbor", noHistory},
        {"change", noHistory},
        {"quot", noHistory},
        {"salc", open},
        {"po", open},
        {"prepo", open},
        {"require", open},
        {"dorder", open},
        {"zb_dsorder", "a distribution has no history tables; the returns and placements of its 轉單 stay with it"},
        {"gcacc", "a commission settlement has no history tables; the slips and returns that it settled stay with it"},
        {"prein", "an advance has no history tables; the write-offs that spend it stay with it"},
        {"preout", "an advance has no history tables; the write-offs that spend it stay with it"},
        {"obrecp", "an allowance has no history tables; the invoice and the return that it certifies stay with it"},
        {"invoice", "export documents have no history tables"},
        {"packing", "export documents have no history tables"},
    };
    expectEveryKindIn(
        [](const trade::DocumentKind& kind) {
            // A kind counts as carried when some carried entry has its table as the header. The
            // entry's other tables are not looked at here.
            return std::ranges::any_of(trade::carriedKinds(),
                                       [&](const trade::CarriedKind& carried) { return carried.header == kind.table; });
        },
        leftOut);
}

} // namespace
} // namespace qnvex::app
