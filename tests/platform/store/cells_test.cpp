#include "platform/store/cells.h"

#include "platform/store/sample_tables.h"

namespace qnvex::sample {
namespace {

struct ReadInPlace : BothStores {
    void prepare() override {
        fill(store, slip::table,
             {{"S1", "貨品名", "A", Date(2024, 1, 2), 12.3456_d, {}, true, 3, {}},
              {"S2", "", "", {}, -7, {}, false, 0},
              {"S3", "x", "B", Date(2024, 12, 31), 0.5_d, {}, false, 1234567}});
    }
};
ON_BOTH_STORES(ReadInPlace);

TEST_P(ReadInPlace, CellsGiveWhatTheRowsHold) {
    const Query query = from(slip::table).orderBy({slip::no});
    const WorkTable rows = store.fetch(query);
    const ShapePtr shape = query.shape();
    int at = 0;
    store.forEachCells(query, [&](const Cells& cells) {
        const Row& row = rows[at++];
        ASSERT_GT(cells.size(), shape->size());
        for (const ColumnDef& text : {ColumnDef(slip::no), ColumnDef(slip::name), ColumnDef(slip::group)})
            EXPECT_EQ(cells.text(shape->indexOf(text.name)).toByteArray(), row.value(text.name).toText().toUtf8());
        for (const ColumnDef& number : {ColumnDef(slip::amount), ColumnDef(slip::prints)})
            EXPECT_EQ(cells.number(shape->indexOf(number.name)), row.value(number.name).toDecimal());
        // Converted to their columns, the cells are the row's values; the id follows them.
        for (int place = 0; place < shape->size(); ++place)
            EXPECT_EQ(shape->columns()[size_t(place)].convert(cells.value(place)), row.at(place));
        EXPECT_EQ(cells.number(shape->size()).toInt(), row.id());
    });
    EXPECT_EQ(at, 3);
}

TEST_P(ReadInPlace, ATextStoredWithBlanksAtItsEndReadsWithoutThemAndNullIsBlank) {
    // As another program may have written it.
    store.execute(Sql{"UPDATE "} << slip::table << " SET " << slip::name.name << " = 'ab  '");
    store.forEachCells(from(slip::table).select({slip::name, slip::rem, slip::amount}).where(slip::no == "S1"),
                       [&](const Cells& cells) {
                           EXPECT_EQ(cells.text(0), "ab");
                           EXPECT_TRUE(cells.isNull(1));
                           EXPECT_TRUE(cells.text(1).isEmpty());
                           EXPECT_EQ(cells.number(1), 0);
                           EXPECT_EQ(cells.number(2), 12.3456_d);
                       });
}

} // namespace
} // namespace qnvex::sample
