// Every column that names a customer, supplier, goods item or warehouse is known as one, wherever its table is.

#include "schema/code_holders.h"

#include <gtest/gtest.h>

namespace qnvex {
namespace {

constexpr CodeKind kinds[] = {CodeKind::customer, CodeKind::supplier, CodeKind::goods, CodeKind::warehouse};

bool holds(CodeKind kind, const TableDef& table, const ColumnDef& column) {
    return std::ranges::any_of(holdersOf(kind), [&](const CodeHolder& holder) {
        return holder.table == &table && holder.column->name == column.name;
    });
}

bool declaredNot(CodeKind kind, const TableDef& table, const ColumnDef& column) {
    return std::ranges::any_of(notHolders(kind), [&](const NotAHolder& not_) {
        return not_.table == table.name && not_.column == column.name;
    });
}

/// A column whose name ends in the kind's stem is either a holder or declared as none, with its reason: a table added
/// with `ctmno` is renamed by being declared, and one that names a customer otherwise must say which it is.
TEST(CodeHolders, EveryColumnNamedLikeACodeIsAHolderOrSaysWhyNot) {
    for (const CodeKind kind : kinds) {
        SCOPED_TRACE(masterOf(kind).caption.toStdString());
        for (const Database& database : databases())
            for (const TableDef* table : database.tables)
                for (const ColumnDef& column : table->columns) {
                    const std::string_view name = column.name.view();
                    std::string_view bare = name;
                    while (!bare.empty() && bare.back() >= '0' && bare.back() <= '9')
                        bare.remove_suffix(1);
                    const bool named =
                        std::ranges::any_of(stemsOf(kind), [&](std::string_view stem) { return bare.ends_with(stem); });
                    if (named && column.kind == Kind::text) {
                        EXPECT_NE(holds(kind, *table, column), declaredNot(kind, *table, column))
                            << table->name.view() << "." << name;
                    }
                }
        for (const NotAHolder& not_ : notHolders(kind)) {
            const TableDef* table = findTable(not_.table);
            ASSERT_NE(table, nullptr) << not_.table.view();
            EXPECT_NE(table->column(not_.column), nullptr) << not_.table.view() << "." << not_.column.view();
        }
        const CodeMaster& master = masterOf(kind);
        EXPECT_TRUE(holds(kind, *master.table, *master.code)) << "the master's own code";
    }
}

TEST(CodeHolders, HistoryRunsAndOtherDatabasesAreAmongThem) {
    const auto holder = [](CodeKind kind, const char* table, const char* column) {
        const TableDef* found = findTable(table);
        return found && found->column(column) && holds(kind, *found, *found->column(column));
    };
    EXPECT_TRUE(holder(CodeKind::customer, "hopitem", "ctmno"));
    EXPECT_TRUE(holder(CodeKind::customer, "ctm", "rctmno1"));
    EXPECT_TRUE(holder(CodeKind::customer, "cgoods", "ctmno"));  // a consignment counter
    EXPECT_TRUE(holder(CodeKind::customer, "outrecp", "ctmno")); // the invoice register
    EXPECT_TRUE(holder(CodeKind::supplier, "gcrate", "supno"));
    EXPECT_TRUE(holder(CodeKind::goods, "posgset", "goodno30"));
    EXPECT_TRUE(holder(CodeKind::goods, "bitem", "prodno"));
    EXPECT_TRUE(holder(CodeKind::warehouse, "tran", "istno"));
    EXPECT_FALSE(holder(CodeKind::customer, "ctmp", "ctmno")); // a prospect
    EXPECT_FALSE(holder(CodeKind::customer, "chgitemc", "ctmno"));
}

} // namespace
} // namespace qnvex
