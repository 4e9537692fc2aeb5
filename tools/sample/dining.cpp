#include "sample/dining.h"

#include "schema/tables/possch.h"
#include "schema/tables/psusermark.h"
#include "schema/tables/qkarea.h"
#include "schema/tables/qktable.h"
#include "schema/tables/sales.h"

namespace qnvex::sample {

namespace {

/// The digest of 1234, made once so that the sample stays the same from run to run and costs no time to make.
constexpr char passwordOf1234[] =
    "$argon2id$v=19$m=65536,t=2,p=1$fyA8u7zWuBerWu9aqOGmkQ$9Fj/JCDTIte4aEDliIoVu0Bwzx8Ibvlb/O1oIRkPks0";

} // namespace

void addDiningRoom(Store& store) {
    const QString area = "一樓";
    struct Table {
        const char* number;
        const char* name;
        int left, top, width, height, corners;
    };
    static constexpr Table tables[] = {
        {"1", "窗邊", 20, 20, 110, 90, 0},  {"2", "窗邊", 150, 20, 110, 90, 0},  {"3", "", 280, 20, 110, 90, 0},
        {"5", "包廂", 410, 20, 170, 90, 0}, {"6", "", 20, 140, 110, 90, 9},      {"7", "", 150, 140, 110, 90, 9},
        {"8", "", 280, 140, 110, 90, 9},    {"9", "吧台", 410, 140, 170, 90, 0},
    };
    int key = 0;
    for (const Table& table : tables) {
        ++key;
        Row row(qktable::table);
        row.set(qktable::areano, area)
            .set(qktable::pkno, key)
            .set(qktable::line_no, key)
            .set(qktable::tableno, table.number)
            .set(qktable::tablename, table.name)
            .set(qktable::tbleft, table.left)
            .set(qktable::tbtop, table.top)
            .set(qktable::tbwidth, table.width)
            .set(qktable::tbheight, table.height)
            .set(qktable::tbtype, table.corners)
            .set(qktable::usetime, 90);
        if (key == 8)
            row.set(qktable::nowcond, QStringLiteral("保留中"));
        store.insert(qktable::table, row);
    }
    store.insert(qkarea::table, Row(qkarea::table).set(qkarea::areano, area).set(qkarea::imaxno, key));
    // The front desk's staff member, whom opening a table finds when it does not ask: the firm has no user rights, so
    // everyone works as SA. Where it asks, SA signs with the password 1234.
    const QString salesperson = store.value(sales::salesno, from(sales::table).orderBy({sales::salesno}));
    store.insert(psusermark::table, Row(psusermark::table)
                                        .set(psusermark::logno, "SA")
                                        .set(psusermark::logname, "店長")
                                        .set(psusermark::logid, passwordOf1234)
                                        .set(psusermark::salesno, salesperson));
    int line = 0;
    for (const auto& [code, name, starts, ends] :
         {std::tuple("1", "早班", "07:00", "15:00"), {"2", "晚班", "15:00", "23:00"}})
        store.insert(possch::table, Row(possch::table)
                                        .set(possch::line_no, ++line)
                                        .set(possch::schno, code)
                                        .set(possch::schname, name)
                                        .set(possch::scbdate, starts)
                                        .set(possch::scedate, ends));
}

} // namespace qnvex::sample
