#pragma once

// A seeded run of saves, edits and deletes, after which the stock must equal a simple model and the re-total must
// change nothing. An area passes its own kinds; it needs to teach the run nothing, as lines are filled and counted by
// their table:
//
//     RandomDocuments(firm, {receivingKind(), returnKind()}).run(1000);

#include "schema/tables/bgoods.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "support/test_firm.h"
#include "trade/document/save.h"
#include "trade/recheck/recheck.h"

#include <random>

namespace qnvex::trade {

class RandomDocuments {
public:
    /// Kinds of one table edit each other's documents. A save that a rule refuses is passed over.
    RandomDocuments(TestFirm& firm, std::vector<DocumentKind> kinds, unsigned seed = 1)
        : firm_(firm), kinds_(std::move(kinds)), dice_(seed) {
        for (const QString& code : goods_)
            firm.add(goods::table, {{goods::goodno, code}});
        for (const QString& code : goods_)
            for (const QString& warehouse : warehouses_)
                firm.add(bgoods::table, {{bgoods::goodno, code}, {bgoods::stno, warehouse}});
    }

    void run(int steps) {
        for (int step = 0; step < steps; ++step) {
            const DocumentKind& kind = kinds_[below(kinds_.size())];
            auto& documents = model_[kind.table];
            const int action = documents.empty() ? 0 : below(10);
            const QString number =
                action < 5 ? QString() : std::next(documents.begin(), below(documents.size()))->first;
            if (action < 9) {
                saveRandom(kind, number);
                continue;
            }
            firm_.prompter.expect("確定刪除本筆資料", Answer::yes);
            erase(firm_.session, kind, number);
            documents.erase(number);
        }
        EXPECT_LT(refused_, steps / 3);
        expectModelStock();
        expectRetotalChangesNothing();
    }

private:
    /// By goods and warehouse, without zeros.
    using Stock = std::map<std::pair<QString, QString>, Decimal>;

    int below(size_t limit) { return int(dice_() % limit); }
    QString oneOf(const QStringList& choices) { return choices[below(choices.size())]; }
    Decimal quantity() { return Decimal::scaled(below(2200) - 200, 2); }

    static void put(Row& row, const std::vector<std::pair<Name, Value>>& values) {
        for (const auto& [name, value] : values)
            if (row.has(name))
                row.setValue(name, value);
    }

    Row randomLine(const TableDef& table) {
        Row line(table);
        const Decimal moved = below(20) ? quantity() : 0;
        put(line, {{"goodno", below(20) ? oneOf(goods_) : ""},
                   {"lotno", below(4) ? "" : oneOf({"L1", "L2"})},
                   {"stno", oneOf(warehouses_)},
                   {"tradeqty", moved},
                   {"btradeqty", -moved},
                   {"returqty", quantity()},
                   {"factqty", quantity()},
                   {"baseqty", quantity()},
                   {"saleprice", below(500)},
                   {"btype", int(below(8) == 0)},
                   {"mpmark", int(below(8) == 0)},
                   {"ttype", oneOf({"-", "+"})},
                   {"outmark", below(2) == 0}});
        return line;
    }

    void change(std::vector<Row>& lines, const TableDef& table) {
        std::erase_if(lines, [this](const Row&) { return below(3) == 0; });
        for (int added = below(3); added >= 0; --added)
            lines.insert(lines.begin() + below(lines.size() + 1), randomLine(table));
        if (below(5) == 0)
            lines.push_back(Row(lines.front()));
    }

    void saveRandom(const DocumentKind& kind, const QString& number) {
        Document draft = number.isEmpty() ? Document{Row(*kind.table)} : *load(firm_.store, kind, number);
        put(draft.header, {{kind.date.name, Date(2025, 1, 1).addDays(below(90))},
                           {"stno", oneOf(warehouses_)},
                           {"istno", oneOf(warehouses_)},
                           {"stmark", int(below(6) == 0)},
                           {"taxmark", 1 + below(3)}});
        for (const auto& [table, rows] : kind.lineTables())
            change(draft.*rows, *table.table);
        try {
            const QString saved = save(firm_.session, kind, draft).header[kind.number];
            Stock& stock = model_[kind.table][saved] = {};
            for (const auto& [table, rows] : kind.lineTables())
                for (const Row& line : draft.*rows)
                    count(stock, table.table->name, draft.header, line);
        } catch (const Refusal& refusal) {
            EXPECT_FALSE(refusal.message().contains("存檔不成功")) << refusal.what();
            ++refused_;
        }
    }

    /// What a typed line should do to the stock, worked out without the posting policies.
    void count(Stock& stock, const Name& table, const Row& header, const Row& line) const {
        const auto number = [](const Row& row, Name name) { return row.value(name).toDecimal(); };
        const auto move = [&](const Row& row, const Decimal& moved, Name warehouse = "stno") {
            if (hasGoods(line))
                stock[{line[common::goodno], row.value(warehouse).toText()}] += moved;
        };
        const Decimal moved = number(line, "tradeqty");
        const bool marked = header.has("stmark") && number(header, "stmark") == 1;
        if (table == "opitem" && !marked && number(line, "btype") == 0)
            move(header, -moved);
        if (table == "opitembl" && !marked)
            move(line, line.value("ttype") == Value("-") ? -moved : moved);
        if (table == "ipitem" && !(marked && firm_.settings.get2mark(350, 1) == "1"))
            move(header, moved);
        if (table == "obitem")
            move(header, moved);
        if (table == "ibitem" || table == "britem" || table == "tritem")
            move(header, -moved);
        if (table == "tritem")
            move(header, moved, "istno");
        if (table == "retitem")
            move(header, number(line, "returqty"));
        if (table == "sgitem")
            move(line, number(line, "factqty") - number(line, "baseqty"));
        if (table == "smpitemp")
            move(line, -moved);
        if (table == "insitem")
            move(line, moved);
        if (table == "chitem")
            move(line, line.value("outmark").toBool() ? -moved : moved);
    }

    static Stock withoutZeros(Stock stock) {
        std::erase_if(stock, [](const auto& entry) { return entry.second.isZero(); });
        return stock;
    }

    Stock warehouseStock() {
        Stock stock;
        for (const Row& row : firm_.store.fetch(from(dgoods::table)))
            EXPECT_TRUE(stock.emplace(std::pair(row[dgoods::goodno], row[dgoods::stno]), row[dgoods::quantity]).second);
        return withoutZeros(stock);
    }

    void expectModelStock() {
        Stock expected;
        std::map<QString, Decimal> totals;
        for (const auto& [table, documents] : model_) {
            for (const auto& [number, stock] : documents) {
                for (const auto& [place, moved] : stock) {
                    expected[place] += moved;
                    totals[place.first] += moved;
                }
            }
        }
        EXPECT_EQ(warehouseStock(), withoutZeros(expected));
        for (const Row& item : firm_.store.fetch(from(goods::table)))
            EXPECT_EQ(item[goods::quantity], totals[item[goods::goodno]]) << item[goods::goodno].toStdString();
    }

    void expectRetotalChangesNothing() {
        const Stock stock = warehouseStock();
        const WorkTable items = firm_.store.fetch(from(goods::table));
        for (const auto retotal : {retotalStock, retotalOrderStock, retotalOverPurchaseStock, retotalInTransitStock})
            retotal(firm_.session);
        EXPECT_EQ(warehouseStock(), stock);
        for (int index = 0; const Row& item : firm_.store.fetch(from(goods::table)))
            EXPECT_EQ(item.values(), items[index++].values());
    }

    TestFirm& firm_;
    const std::vector<DocumentKind> kinds_;
    std::mt19937 dice_;
    const QStringList goods_{"G1", "G2", "G3", "G4", "螺絲", "墊片"};
    const QStringList warehouses_{"A", "B", "門市"};
    /// What each stored document moved, by header table and number.
    std::map<const TableDef*, std::map<QString, Stock>> model_;
    int refused_ = 0;
};

} // namespace qnvex::trade
