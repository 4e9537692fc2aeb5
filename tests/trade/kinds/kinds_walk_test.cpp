// Every kind of document walked for what it needs beside its own declaration, which nothing else would miss: where its
// lines move stock, the movement source that reports and the re-total read them by; where the posting records on a
// line what it moved, the column that keeps it; for each column that names another kind's document, a hold or a
// declared reason for none; its place in the random run, and a rule in the run's model for each line that moves; and
// one name for its documents, which every list that names them says.

#include "schema/catalogue.h"
#include "support/random_documents.h"
#include "trade/amounts/consignment.h"
#include "trade/carry_forward/carry_forward.h"
#include "trade/holds/holds.h"
#include "trade/kinds/every_kind.h"
#include "trade/movements/movements.h"
#include "trade/posting/posting.h"
#include "trade/serials/serial_slips.h"

namespace qnvex::trade {
namespace {

/// Line tables that a movement source reads but that no kind of the engine saves, whose rows would come only from a
/// firm's older data: none, now that every consignment document has its kind.
const std::set<QString> savedByNoKind{};

bool movesStock(const PostingPolicy& policy) {
    return policy.warehouse != Warehouse::none;
}

/// Whether a line keeps what its posting moved, so that the undo moves it back whatever the layout or the settings:
/// stock, lots and order lines. The goods' planning counters always move, and need no mark.
bool recordsWhatItMoved(const PostingPolicy& policy) {
    return movesStock(policy) || policy.order;
}

std::string nameOf(const TableDef& table) {
    return table.name.toString().toStdString();
}

struct KindsWalk : ::testing::Test {
    const std::vector<DocumentKind> kinds = everyKind();

    /// Each kind's line tables that post, with the kind.
    std::vector<std::pair<const DocumentKind*, const LineTable*>> postedLines() const {
        std::vector<std::pair<const DocumentKind*, const LineTable*>> posted;
        for (const DocumentKind& kind : kinds)
            for (const auto& [table, rows] : kind.lineTables())
                if (table.posting)
                    posted.emplace_back(&kind, &table);
        return posted;
    }

    bool isLineTableOfAKind(const QString& table) const {
        return std::ranges::any_of(kinds, [&](const DocumentKind& kind) {
            return std::ranges::any_of(kind.lineTables(), [&](const DocumentKind::Part& part) {
                return part.table.table->name.toString() == table;
            });
        });
    }
};

TEST_F(KindsWalk, LinesThatMoveStockHaveTheirMovementSource) {
    for (const auto& [kind, lines] : postedLines()) {
        if (!movesStock(*lines->posting))
            continue;
        EXPECT_TRUE(std::ranges::any_of(movementSources(),
                                        [&](const MovementSource& source) { return &source.lines == lines->table; }))
            << kind->caption.toStdString() << ": no movement source reads " << nameOf(*lines->table);
    }
}

TEST_F(KindsWalk, LinesKeepWhatTheirPostingMoved) {
    for (const auto& [kind, lines] : postedLines()) {
        if (!recordsWhatItMoved(*lines->posting))
            continue;
        EXPECT_TRUE(lines->table->column(postedColumn.name))
            << kind->caption.toStdString() << ": " << nameOf(*lines->table) << " has no "
            << postedColumn.name.toString().toStdString();
    }
}

/// A movement source or a posting column without a kind is a kind that this list misses.
TEST_F(KindsWalk, WhatMovesIsSavedByAKindOfTheList) {
    std::set<QString> moving;
    for (const MovementSource& source : movementSources())
        moving.insert(source.lines.name.toString());
    for (const Database& database : databases())
        for (const TableDef* table : database.tables)
            if (table->column(postedColumn.name))
                moving.insert(table->name.toString());
    for (const QString& table : moving)
        EXPECT_TRUE(isLineTableOfAKind(table) != savedByNoKind.contains(table))
            << table.toStdString() << " is saved by no kind of everyKind(), or is declared so and is";
}

/// A column of a kind's header or lines named as another kind's number, or as the document it was made from
/// (`otradeno`), names that document: a hold keeps it whole, or the column is declared to hold nothing.
TEST_F(KindsWalk, ColumnsThatNameADocumentHoldItOrSayWhyNot) {
    std::set<QString> numbers;
    for (const DocumentKind& kind : kinds)
        numbers.insert(kind.number.name.toString());
    const auto declared = [](const TableDef& table, const ColumnDef& column) {
        return std::ranges::any_of(unheldNames(), [&](const UnheldNames& names) {
            return !names.why.isEmpty() && std::ranges::any_of(names.columns, [&](const ColumnDef& one) {
                return one.table == table.name && one.name == column.name;
            });
        });
    };
    std::set<std::pair<QString, QString>> walked;
    for (const DocumentKind& kind : kinds) {
        std::vector<const TableDef*> tables{kind.table};
        for (const auto& [table, rows] : kind.lineTables())
            tables.push_back(table.table);
        for (const TableDef* table : tables)
            for (const ColumnDef& column : table->columns) {
                const QString name = column.name.toString();
                if (column.name == kind.number.name ||
                    (!numbers.contains(name) && !(name.startsWith('o') && numbers.contains(name.mid(1)))))
                    continue;
                walked.emplace(table->name.toString(), name);
                const bool held = std::ranges::any_of(
                    holdsBy(*table), [&](const Hold* hold) { return hold->names.name == column.name; });
                EXPECT_TRUE(held != declared(*table, column))
                    << kind.caption.toStdString() << ": " << nameOf(*table) << "." << name.toStdString()
                    << (held ? " is held and declared to hold nothing"
                             : " names a document and neither holds it "
                               "nor is declared in unheldNames()");
            }
    }
    // A declaration that no column needs is a hold forgotten or a column gone.
    for (const UnheldNames& names : unheldNames())
        for (const ColumnDef& column : names.columns)
            EXPECT_TRUE(walked.contains({column.table.toString(), column.name.toString()}))
                << column.table.toString().toStdString() << "." << column.name.toString().toStdString();
}

/// A document is called one thing wherever it is named: by every layout of its table, by the holds on it and by it,
/// by the lists of kinds that name their documents, and by the commission's settlement of the lines it takes.
TEST_F(KindsWalk, EachKindsDocumentsHaveOneNameThatTheListsSay) {
    std::map<const TableDef*, const DocumentKind*> byTable;
    for (const DocumentKind& kind : kinds) {
        EXPECT_FALSE(kind.documentName.isEmpty()) << kind.caption.toStdString() << " names no document";
        const auto [first, isNew] = byTable.emplace(kind.table, &kind);
        EXPECT_EQ(first->second->documentName, kind.documentName)
            << kind.caption.toStdString() << ": two names for a document of " << nameOf(*kind.table);
    }
    const auto says = [&](const TableDef& table, const QString& caption, const char* where) {
        const auto kind = byTable.find(&table);
        ASSERT_NE(kind, byTable.end()) << where << " names " << nameOf(table) << ", the table of no kind";
        EXPECT_EQ(caption, kind->second->documentName) << where << " of " << nameOf(table);
    };
    for (const DocumentKind& kind : kinds) {
        for (const Hold* hold : holdsOn(*kind.table))
            if (hold->heldNumber.name == kind.number.name)
                says(*kind.table, hold->heldCaption, "a hold on a document");
        std::vector<const TableDef*> tables{kind.table};
        for (const auto& [table, rows] : kind.lineTables())
            tables.push_back(table.table);
        for (const TableDef* table : tables)
            for (const Hold* hold : holdsBy(*table))
                if (hold->holderNumber.name == kind.number.name)
                    says(*kind.table, hold->holderCaption, "a hold by a document");
    }
    for (const CarriedKind& carried : carriedKinds())
        says(*carried.header, carried.caption, "the carry-forward");
    for (const SerialSlip& slip : serialSlips())
        says(*slip.header, slip.caption, "the serial numbers");
    for (const auto& [lines, caption] : commissionedDocuments()) {
        const auto kind = std::ranges::find(kinds, lines, [](const DocumentKind& one) { return one.lines.table; });
        ASSERT_NE(kind, kinds.end()) << "the commission's settlement takes " << nameOf(*lines) << ", lines of no kind";
        says(*kind->table, caption, "the commission's settlement");
    }
}

/// The slips that a serial number names are written out beside the serial numbers' rules, which stand below the kinds:
/// each is what its kind says of its table, its number, its partner, its lines and which of them move goods.
TEST_F(KindsWalk, TheSerialNumbersSlipsAreTheirKinds) {
    for (const SerialSlip& slip : serialSlips()) {
        SCOPED_TRACE(nameOf(*slip.header));
        const auto kind = std::ranges::find_if(kinds, [&](const DocumentKind& one) {
            return one.table == slip.header && one.lines.posting && one.lines.posting->leftOut == PostedMarks();
        });
        ASSERT_NE(kind, kinds.end()) << "no kind in its fullest layout saves the slip";
        EXPECT_EQ(slip.number.name, kind->number.name);
        ASSERT_TRUE(kind->partner);
        EXPECT_EQ(slip.partner.name, kind->partner->column.name);
        EXPECT_EQ(slip.partnerCaption, kind->partner->caption);
        EXPECT_EQ(slip.lines, kind->lines.table);
        EXPECT_EQ(slip.lineNumber.name, kind->number.name);
        const PostingPolicy& posting = *kind->lines.posting;
        EXPECT_EQ(slip.posting.moves, posting.moves);
        EXPECT_EQ(slip.posting.quantity, posting.quantity);
        EXPECT_EQ(slip.posting.sign, posting.sign);
        EXPECT_EQ(slip.posting.warehouse, posting.warehouse);
    }
}

TEST_F(KindsWalk, EveryKindIsInTheRandomRunOrSaysWhyNot) {
    const std::vector<DocumentKind> run = kindsOfTheRun();
    for (const DocumentKind& kind : kinds) {
        const bool runs = std::ranges::any_of(run, [&](const DocumentKind& one) { return one.table == kind.table; });
        const auto leftOut = leftOutOfTheRun().find(kind.table);
        EXPECT_TRUE(runs != (leftOut != leftOutOfTheRun().end() && !leftOut->second.isEmpty()))
            << kind.caption.toStdString();
    }
    for (const auto& [table, why] : leftOutOfTheRun())
        EXPECT_TRUE(std::ranges::any_of(kinds, [&](const DocumentKind& kind) { return kind.table == table; }))
            << nameOf(*table) << " is the table of no kind";
}

/// The run checks the stock and the counters against its model, which follows each line table by a rule of its own:
/// a line that moves must move something there too.
TEST_F(KindsWalk, TheRunsModelFollowsEveryLineThatMoves) {
    for (const auto& [kind, lines] : postedLines()) {
        const PostingPolicy& policy = *lines->posting;
        if (!movesStock(policy) && policy.counters.empty() && !policy.counter)
            continue;
        SCOPED_TRACE(kind->caption.toStdString() + ": " + nameOf(*lines->table));
        const auto put = [](Row& row, const std::vector<std::pair<Name, Value>>& values) {
            for (const auto& [name, value] : values)
                if (row.has(name))
                    row.setValue(name, value);
        };
        Document typed{Row(*kind->table)};
        put(typed.header, {{"stno", QString("A")}, {"istno", QString("B")}});
        Row line(*lines->table);
        put(line, {{"goodno", QString("G1")},
                   {"stno", QString("A")},
                   {"tradeqty", Decimal(3)},
                   {"returqty", Decimal(3)},
                   {"factqty", Decimal(5)},
                   {"baseqty", Decimal(2)},
                   {"qtya", Decimal(2)},
                   {"qtyb", Decimal(5)},
                   {"ttype", QString("-")},
                   {"outmark", true}});
        for (const auto& [table, rows] : kind->lineTables())
            if (&table == lines)
                (typed.*rows).push_back(line);
        ASSERT_TRUE(policy.moves(line));
        DocumentModel model([] { return false; }, [] { return false; });
        const DocumentModel::Moves moves = model.follow(*kind, typed, typed);
        if (movesStock(policy)) {
            EXPECT_FALSE(moves.stock.empty()) << "the model moves no stock";
        }
        if (!policy.counters.empty()) {
            EXPECT_FALSE(moves.counters.empty()) << "the model moves no counter";
        }
        if (policy.counter) {
            EXPECT_FALSE(moves.counterStock.empty()) << "the model moves nothing at the customer's counter";
        }
    }
}

} // namespace
} // namespace qnvex::trade
