/*
 * Finds the columns that hold a kind's codes by comparing the name of each text column in the
 * schema with that kind's list, then leaving out the listed exceptions. The name lists, the
 * masters and the finished holders are static tables, each built on the first call that needs it
 * and kept, so the references and spans handed out stay valid. They are indexed by the value of
 * CodeKind, which ties their order to the enum's.
 */
#include "schema/code_holders.h"

#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"

#include <algorithm>
#include <array>

namespace qnvex {
namespace {

/// A column holds the kind's codes where its name, without the number of a run (`goodno1..goodno30`), is one of these.
struct Naming {
    CodeKind kind;
    // Whole names, compared once the run number is off; found goes by these alone.
    std::vector<std::string_view> names;
    // Endings, which play no part in found and are only handed out by stemsOf.
    std::vector<std::string_view> stems;
    std::vector<NotAHolder> exceptions;
};

// The entries must stand in the order of CodeKind, since namingOf takes them by position and does
// not look at `kind`. A new kind needs its entry here, in codeMasters and in holdersOf, and a
// larger array size in each.
const std::array<Naming, 4>& namings() {
    static const std::array<Naming, 4> all{{
        {CodeKind::customer,
         {"ctmno", "rctmno", "ictmno", "octmno", "subctmno"},
         {"ctmno"},
         {
             {"ctmp", "ctmno", "a prospect's own code, which becomes a customer's only when it is taken over"},
             {"cpitem", "ctmno", "the prospect that a contact belongs to"},
             {"chgitemc", "ctmno", "the old code on a change sheet, its record of what was changed"},
             {"chgitemc", "nctmno", "the new code on a change sheet, as it was given then"},
         }},
        {CodeKind::supplier,
         {"supno", "ssupno"},
         {"supno"},
         {
             {"supg", "supno", "a customs broker's own code, which names no supplier"},
             {"gcacc", "bsupno", "the first supplier of the range that a settlement was made for, as it was typed"},
             {"gcacc", "esupno", "the last supplier of the range that a settlement was made for, as it was typed"},
             {"chgitems", "supno", "the old code on a change sheet, its record of what was changed"},
             {"chgitems", "nsupno", "the new code on a change sheet, as it was given then"},
         }},
        {CodeKind::goods,
         {"goodno", "mgoodno", "prodno"},
         {"goodno", "prodno"},
         {
             {"pitem", "goodno2", "the second code that a purchase order prints, the maker's or the supplier's"},
             {"goods", "rgoodno", "the text that invoices print in place of the code"},
             {"goods", "sgoodno", "the maker's part number"},
             {"optitem", "sgoodno", "the buyer's own code in an imported batch"},
             {"sqitem", "sgoodno", "the supplier's code for the goods"},
             {"suppitem", "sgoodno", "the supplier's code for the goods"},
             {"chgitemg", "goodno", "the old code on a change sheet, its record of what was changed"},
             {"chgitemg", "ngoodno", "the new code on a change sheet, as it was given then"},
         }},
        {CodeKind::warehouse,
         {"stno", "istno", "bstno", "ocstno"},
         {"stno"},
         {
             {"qktst", "gtstno", "a flavour group of the shop front's menu"},
             {"qktstm", "gtstno", "a flavour group of the shop front's menu"},
             {"qktstg", "gtstno", "a set-meal group of the shop front's menu"},
             {"qktstgi", "gtstno", "a set-meal group of the shop front's menu"},
             {"qkmmgt", "gtstno", "a flavour group of the shop front's menu"},
             {"qkmmkt", "gtstno", "a flavour group of the shop front's menu"},
             {"qkmmgp", "gtstno", "a set-meal group of the shop front's menu"},
             {"phmst", "phmstno", "a group of phrases"},
             {"phrase", "phmstno", "a group of phrases"},
         }},
    }};
    return all;
}

const Naming& namingOf(CodeKind kind) {
    return namings()[size_t(kind)];
}

// Takes off all the digits at the end: "goodno30" gives "goodno", and "goodno" stays as it is. The
// test for empty keeps back() off an empty view when a name is nothing but digits. The result
// points into the same characters as `name`.
std::string_view withoutRunNumber(std::string_view name) {
    while (!name.empty() && name.back() >= '0' && name.back() <= '9')
        name.remove_suffix(1);
    return name;
}

// Compares the full column name, run number included, and the table as well. So `goodno2` of
// `pitem` is left out although it shortens to "goodno", while a text column `goodno2` of another
// table still counts as a holder.
bool isException(const Naming& naming, const TableDef& table, const ColumnDef& column) {
    return std::ranges::any_of(naming.exceptions, [&](const NotAHolder& not_) {
        return not_.table == table.name && not_.column == column.name;
    });
}

// Walks the whole schema for one kind. The holders point at the schema's own table and column
// definitions, so nothing is copied. A column that is not text is passed over even when its name
// matches.
std::vector<CodeHolder> found(CodeKind kind) {
    const Naming& naming = namingOf(kind);
    std::vector<CodeHolder> holders;
    for (const Database& database : databases())
        for (const TableDef* table : database.tables)
            for (const ColumnDef& column : table->columns)
                if (column.kind == Kind::text &&
                    std::ranges::find(naming.names, withoutRunNumber(column.name.view())) != naming.names.end() &&
                    !isException(naming, *table, column))
                    holders.push_back({table, &column});
    return holders;
}

} // namespace

std::span<const CodeMaster> codeMasters() {
    static const std::array<CodeMaster, 4> masters{{
        {CodeKind::customer, "客戶", &ctm::table, &ctm::ctmno, &ctm::ctmname},
        {CodeKind::supplier, "廠商", &sup::table, &sup::supno, &sup::supname},
        {CodeKind::goods, "貨品", &goods::table, &goods::goodno, &goods::goodname},
        {CodeKind::warehouse, "庫別", &stock::table, &stock::stno, &stock::stname},
    }};
    return masters;
}

const CodeMaster& masterOf(CodeKind kind) {
    return codeMasters()[size_t(kind)];
}

const std::vector<CodeHolder>& holdersOf(CodeKind kind) {
    // The first call for any kind searches the schema for all of them, and later calls only index
    // the result. The order here must be that of CodeKind, or a kind would get another's columns.
    static const std::array<std::vector<CodeHolder>, 4> all{found(CodeKind::customer), found(CodeKind::supplier),
                                                            found(CodeKind::goods), found(CodeKind::warehouse)};
    return all[size_t(kind)];
}

std::span<const NotAHolder> notHolders(CodeKind kind) {
    // The span looks into the static list behind namingOf, which hands out a reference; a copy
    // there would leave the span dangling.
    return namingOf(kind).exceptions;
}

std::span<const std::string_view> stemsOf(CodeKind kind) {
    return namingOf(kind).stems;
}

} // namespace qnvex
