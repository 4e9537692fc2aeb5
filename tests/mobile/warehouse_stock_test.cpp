#include "core/settings/companion.h"
#include "mobile/forms.h"
#include "mobile/pickers/pickers.h"
#include "mobile/queries/warehouse_stock.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"
#include "support/transacted.h"

#include <QScrollBar>
#include <QTableView>

namespace qnvex::mobile {
namespace {

struct WarehouseStock : testing::Test {
    WarehouseStock() {
        const auto goods = [&](const char* code, const char* kind, const char* brand, const Decimal& perLarge,
                               int stopped = 0) {
            firm.add(goods::table, {{goods::goodno, code},
                                    {goods::goodname, QString("品") + code},
                                    {goods::spec, "規"},
                                    {goods::unit, "個"},
                                    {goods::kindno, kind},
                                    {goods::model, brand},
                                    {goods::size1, "T1"},
                                    {goods::supno, "S1"},
                                    {goods::stocks, "P1"},
                                    {goods::listprice, 100},
                                    {goods::pquan1, perLarge},
                                    {goods::punit1, "打"},
                                    {goods::pquan2, 6},
                                    {goods::punit2, "盒"},
                                    {goods::stopmark, stopped}});
        };
        goods("A1", "K1", "B", 12);
        goods("A10", "K10", "", 0);
        goods("C", "K1", "A", 12, 1);
        for (const char* warehouse : {"W1", "W2", "W3"})
            firm.add(stock::table, {{stock::stno, warehouse}, {stock::stname, QString("倉") + warehouse}});
        // Stored out of code order, and with a warehouse and a goods item that have gone.
        const auto stocked = [&](const char* warehouse, const char* code, const Decimal& quantity) {
            firm.add(dgoods::table, {{dgoods::stno, warehouse}, {dgoods::goodno, code}, {dgoods::quantity, quantity}});
        };
        stocked("W3", "A1", 6);
        stocked("W9", "X", 3);
        stocked("W1", "A1", 30);
        stocked("W2", "A1", 0);
        stocked("W1", "A10", 5);
        stocked("W2", "C", 7);
    }

    QStringList shown(const WarehouseStockConditions& wanted) { return lines(warehouseStock(firm.session, wanted)); }

    static QStringList lines(const WorkTable& table) {
        QStringList rows;
        for (const Row& row : table)
            rows << QStringList{row[dgoods::goodno], row[dgoods::stno], row[stock::stname],
                                row[dgoods::quantity].toString(), row[goods::unit]}
                        .join(' ')
                        .trimmed();
        return rows;
    }

    TestFirm firm;
};

TEST_F(WarehouseStock, ConditionsUnitsAndOrder) {
    using L = QStringList;
    const struct {
        WarehouseStockConditions wanted;
        L rows;
    } cases[] = {
        // One row per record; ties keep the stored order, and a record whose masters have gone is still listed.
        {{},
         {"A1 W3 倉W3 6 個", "A1 W1 倉W1 30 個", "A1 W2 倉W2 0 個", "A10 W1 倉W1 5 個", "C W2 倉W2 7 個", "X W9  3"}},
        {{.omitZero = true, .omitStopped = true},
         {"A1 W3 倉W3 6 個", "A1 W1 倉W1 30 個", "A10 W1 倉W1 5 個", "X W9  3"}},
        // A typed code ignores the lists and the switches, but not the unit.
        {{.code = "A1", .kinds = "K10", .unit = "2", .omitZero = true},
         {"A1 W3 倉W3 1 盒", "A1 W1 倉W1 5 盒", "A1 W2 倉W2 0 盒"}},
        // A converted quantity stands beside the chosen unit's name; the zero test is made before the conversion.
        {{.goods = "A1,A10", .unit = "1", .omitZero = true},
         {"A1 W3 倉W3 0.5 打", "A1 W1 倉W1 2.5 打", "A10 W1 倉W1 0 打"}},
        {{.kinds = "K10"}, {"A10 W1 倉W1 5 個"}},
        {{.codes = "C", .brands = "A,B", .kinds = "K1"}, {"C W2 倉W2 7 個"}},
        {{.types = "T1", .suppliers = "S1", .places = "P1", .byBrand = true},
         {"A10 W1 倉W1 5 個", "C W2 倉W2 7 個", "A1 W3 倉W3 6 個", "A1 W1 倉W1 30 個", "A1 W2 倉W2 0 個"}},
        // What the class-tree picker hands back when nothing was ticked.
        {{.goods = ","}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.wanted), c.rows) << c.rows.join(" | ").toStdString();
}

TEST_F(WarehouseStock, TheScreenQueriesOnceByCodeOrByConditions) {
    Clerk clerk(firm, registerForms);
    clerk.ask("mpdgqty").photograph();
    EXPECT_EQ(clerk.cursor(), "goodno");
    // The look-up behind the goods box lists the goods not stopped from what was typed.
    clerk.keys("A{F2}");
    EXPECT_EQ(clerk.formName(), "mseekgood");
    EXPECT_EQ(clerk.column("goodno"), (QStringList{"A1", "A10"}));
    clerk.photograph().keys("{Down}{Enter}");
    EXPECT_EQ(clerk.text("goodno"), "A10");
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.column("stno", "showgrid1"), QStringList{"W1"});
    EXPECT_EQ(clerk.text("goodno"), "");

    clerk.click("cmdcondition").fill("txtkindlist", "K1").click("中").click("chkbox1").photograph("mmoresfmtd");
    clerk.keys("{F3}").click("cmdquery");
    EXPECT_EQ(clerk.column("stno", "showgrid1"), (QStringList{"W3", "W1", "W2"}));
    EXPECT_EQ(clerk.column("quantity", "showgrid1"), (QStringList{"1.00", "5.00", "1.17"}));
    EXPECT_EQ(clerk.cell(0, "unit", "showgrid1"), "盒");
    EXPECT_EQ(clerk.cell(0, "listprice", "showgrid1"), "100.00");
    EXPECT_EQ(clerk.text("txtkindlist"), "");
    // Conditions serve one query, and a cancelled window clears them.
    clerk.click("cmdcondition").fill("txtkindlist", "K10").keys("{F3}");
    EXPECT_EQ(clerk.text("txtkindlist"), "K10");
    clerk.click("cmdcondition").click("取　消");
    EXPECT_EQ(clerk.text("txtkindlist"), "");
    clerk.click("cmdquery");
    EXPECT_EQ(clerk.column("goodno", "showgrid1").size(), 6);
    clerk.fill("txtmodellist", "Z").expect("無此資料").click("cmdquery");
    EXPECT_EQ(clerk.column("goodno", "showgrid1"), QStringList());
    // Enter in the blank goods box queries too, over every record.
    EXPECT_EQ(clerk.cursor(), "goodno");
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.column("goodno", "showgrid1").size(), 6);
    clerk.click("cmdclose");

    firm.settings.set(setting::companionSmallScreen, true);
    clerk.ask("mpdgqty2").click("cmdquery").photograph();
    // Every column stands within the small screen, so nothing is scrolled to.
    const auto* list = clerk.form().findChild<QTableView*>();
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    clerk.click("清除");
    EXPECT_EQ(clerk.column("goodno", "showgrid1"), QStringList());
    clerk.click("cmdcondition").photograph("mmoresfmtd2").click("取　消").click("cmdclose");
}

/// On the small screen a column that no row fills, as the brand and type of a firm that keeps none, gives its room to
/// the goods' names, which are then read whole; a brand on any row of the page brings it back.
TEST_F(WarehouseStock, AColumnThatNoRowFillsGivesItsRoomToTheNames) {
    transacted(firm.store, [&] {
        firm.store.update(goods::table, {{goods::model, QString()}, {goods::size1, QString()}}, {});
    });
    const QString name = "萬豐凍頂烏龍茶禮盒";
    transacted(firm.store, [&] {
        firm.store.update(goods::table, {{goods::goodname, name}, {goods::spec, QString()}}, goods::goodno == "A1");
    });
    firm.settings.set(setting::companionSmallScreen, true);
    Clerk clerk(firm, registerForms);
    clerk.ask("mpdgqty2").click("cmdquery").photograph("mpdgqty2-names");
    const auto* list = clerk.form().findChild<QTableView*>();
    const int brands = 3;
    EXPECT_TRUE(list->isColumnHidden(brands));
    EXPECT_GE(list->columnWidth(0), list->fontMetrics().horizontalAdvance(name) + 4);
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);

    transacted(firm.store, [&] { firm.store.update(goods::table, {{goods::model, "B"}}, goods::goodno == "A1"); });
    clerk.click("cmdquery");
    EXPECT_FALSE(list->isColumnHidden(brands));
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
}

TEST_F(WarehouseStock, ThePagesInEitherDirectionAreTheWholeListAsTheRowsWereOnceSifted) {
    // Ties of code and of brand across pages, and a goods item whose brand and kind are blank.
    for (int warehouse = 1; warehouse <= 7; ++warehouse)
        firm.add(dgoods::table, {{dgoods::stno, QString("W%1").arg(warehouse % 3 + 1)},
                                 {dgoods::goodno, warehouse % 2 ? "A1" : "A10"},
                                 {dgoods::quantity, warehouse % 3}});
    // How the list was sifted when every row was held: each list by whole items, and the switches.
    const auto sifted = [&](const WarehouseStockConditions& wanted) {
        WorkTable rows = warehouseStock(firm.session, {.unit = wanted.unit, .byBrand = wanted.byBrand});
        rows.removeIf([&](const Row& row) {
            const QString goodno = row[dgoods::goodno];
            return !passes(goodno, wanted.goods) || !passes(goodno, wanted.codes) ||
                   !passes(row[goods::model], wanted.brands) || !passes(row[goods::size1], wanted.types) ||
                   !passes(row[goods::kindno], wanted.kinds) || !passes(row[goods::supno], wanted.suppliers) ||
                   !passes(row[goods::stocks], wanted.places) || (wanted.omitZero && row[dgoods::quantity].isZero()) ||
                   (wanted.omitStopped && row[goods::stopmark] == 1);
        });
        return lines(rows);
    };
    const WarehouseStockConditions cases[] = {
        {},
        {.byBrand = true},
        {.goods = " A1 , C", .unit = "2"},
        {.codes = "A1,A", .omitZero = true},
        {.brands = "B,A", .byBrand = true},
        {.types = "T1", .omitStopped = true, .byBrand = true},
        {.kinds = "K1", .suppliers = "S1", .places = "P1", .omitZero = true, .omitStopped = true},
        {.places = "P"},
    };
    for (const auto& wanted : cases) {
        const QStringList whole = sifted(wanted);
        EXPECT_EQ(shown(wanted), whole);
        for (const int size : {1, 4, 20}) {
            SCOPED_TRACE(whole.join(" | ").toStdString() + " by " + std::to_string(size));
            Pages pages(warehouseStockPages(wanted), size);
            QStringList forward = lines(pages.first(firm.session.store));
            std::vector<QStringList> read{forward};
            while (const auto page = pages.next(firm.session.store)) {
                EXPECT_EQ(page->size(), std::min<qsizetype>(size, whole.size() - forward.size()));
                read.push_back(lines(*page));
                forward << read.back();
            }
            EXPECT_EQ(forward, whole);
            // Back from the last page, each page is the one read before it.
            for (auto before = read.rbegin() + 1; before != read.rend(); ++before) {
                const auto page = pages.previous(firm.session.store);
                ASSERT_TRUE(page);
                EXPECT_EQ(lines(*page), *before);
            }
            EXPECT_FALSE(pages.previous(firm.session.store));
            if (read.size() > 1) {
                const auto again = pages.next(firm.session.store);
                ASSERT_TRUE(again);
                EXPECT_EQ(lines(*again), read[1]);
            }
        }
    }
}

TEST_F(WarehouseStock, TheScreenShowsAPageAndGoesToTheNextAndBack) {
    for (int line = 0; line < 25; ++line)
        firm.add(dgoods::table,
                 {{dgoods::stno, "W1"}, {dgoods::goodno, "P" + QString::number(100 + line)}, {dgoods::quantity, 1}});
    QStringList whole;
    for (const Row& row : warehouseStock(firm.session, {}))
        whole << row[dgoods::goodno];
    Clerk clerk(firm, registerForms);
    clerk.ask("mpdgqty").click("cmdquery");
    // A page is what the grid shows whole; by the buttons to the last, which stays, and back to the first.
    const QStringList first = clerk.column("goodno", "showgrid1");
    ASSERT_FALSE(first.empty());
    QStringList read = first;
    for (QStringList page = first; read.size() < whole.size(); read << page) {
        page = clerk.click("cmdpagedown").column("goodno", "showgrid1");
        ASSERT_LE(page.size(), first.size());
        ASSERT_FALSE(page.empty());
    }
    EXPECT_EQ(read, whole);
    const QStringList last = clerk.column("goodno", "showgrid1");
    EXPECT_EQ(clerk.click("cmdpagedown").column("goodno", "showgrid1"), last);
    for (int page = 0; page < whole.size(); ++page)
        clerk.click("cmdpageup");
    EXPECT_EQ(clerk.column("goodno", "showgrid1"), first);
    clerk.click("cmdclose");
}

} // namespace
} // namespace qnvex::mobile
