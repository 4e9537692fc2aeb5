/*
 * Times the sum of one column over a million rows in two ways, through sql::sum and through
 * SQLite's own sum(), with the same select on the same store. The store is in memory, filled at
 * the first call and kept, and each timing fetches it before its loop, so the filling is not
 * timed.
 */
#include "measure.h"

#include "platform/store/store.h"

namespace qnvex::bench {
namespace {

constexpr auto amount = in("amounts", numberColumn("amount", 14, 4));
constexpr ColumnDef columns[] = {amount};
constexpr TableDef amounts{"bench", "amounts", columns};

Store& millionAmounts() {
    static Store store = [] {
        Store filled = Store::inMemory();
        filled.createTable(amounts);
        Transaction filling(filled);
        // The amounts climb by 0.35 and wrap below 1000: row 2857 holds 999.95 and row 2858 holds
        // 0.30.
        filled.execute({"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 1000000) "
                        "INSERT INTO amounts (amount) SELECT i * 35 % 100000 / 100.0 FROM n"});
        filling.commit();
        return filled;
    }();
    return store;
}

Measure::Timing summing(const Term& sum) {
    return [sum](benchmark::State& state) {
        Store& store = millionAmounts();
        for (auto _ : state)
            store.first(from(amounts).select({{amount, sum}}));
    };
}

const Measure measure("exact sum of a million amounts against SQLite's sum", 1.5, summing(sql::sum(amount)),
                      summing(Term(Sql{"sum(amount)"}, Term::Type::plain, true)));

} // namespace
} // namespace qnvex::bench
