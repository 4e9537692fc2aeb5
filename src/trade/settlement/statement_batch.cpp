// The lines of a statement's documents, and the statements of many partners by the same rules, whose documents and
// lines a batch reads for all of them at once and hands each partner's statement its own.

#include "platform/store/cells.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/settlement/statement_reader.h"

#include <algorithm>
#include <tuple>
#include <unordered_set>

namespace qnvex::trade {

using namespace statements;

namespace {

/// A document's lines, in stored order: those of the table with the document's number, of the statement's partner.
using DocumentLines = std::function<std::vector<Row>(const TableDef& table, const QString& number)>;

/// What the statement reads of a line itself: its document, partner, rate and group.
std::vector<Name> lineNames(const StatementSide& side) {
    return {opitem::tradeno.name, side.ledger.partner.name, opitem::exrate.name, opitem::dtgno.name};
}

/// The columns of a statement's lines: those of the slips' lines, or of them those of `read` and what the statement
/// reads, and then the header's.
ShapePtr linesShape(const StatementSide& side, const std::vector<ColumnDef>& header,
                    const std::optional<std::set<QString>>& read = std::nullopt) {
    std::vector<ColumnDef> columns;
    if (read)
        for (const Selected& column : namedColumns(side.slipLines, lineNames(side), *read))
            columns.push_back(column.column);
    else
        for (ColumnDef column : side.slipLines.columns)
            if (!column.isHidden())
                columns.push_back(column);
    columns.insert(columns.end(), header.begin(), header.end());
    for (ColumnDef& column : columns)
        column.table = {};
    return Shape::of(std::move(columns));
}

WorkTable linesOfDocuments(Session& session, const StatementSide& side, const StatementRules& rules,
                           const Statement& statement, const ShapePtr& shape, const std::vector<ColumnDef>& header,
                           const DocumentLines& linesOf) {
    WorkTable lines(shape);
    // Where each column is found in the lines as read, which are all of one shape or of few.
    const Shape* mappedFrom = nullptr;
    std::vector<int> places;
    const auto listLinesOf = [&](const WorkTable& documents, const TableDef& table) {
        for (const Row& document : documents) {
            for (const Row& line : linesOf(table, document[outp::tradeno])) {
                if (rules.groups == GroupsBy::lines && !session.user.groups.admits(line[opitem::dtgno].trimmed()))
                    continue;
                Row& row = lines.append();
                if (mappedFrom != line.shape().get()) {
                    mappedFrom = line.shape().get();
                    places.clear();
                    for (const ColumnDef& column : shape->columns())
                        places.push_back(column.isHidden() ? -1 : line.shape()->find(column.name));
                }
                for (int index = 0; index < int(places.size()); ++index)
                    if (const int from = places[size_t(index)]; from >= 0)
                        row.setAt(index, line.at(from));
                for (const ColumnDef& column : header)
                    if (document.has(column.name))
                        row.setValue(column.name, document.value(column.name));
            }
        }
    };
    listLinesOf(statement.slips, side.slipLines);
    listLinesOf(statement.returns, side.returnLines);
    return lines;
}

/// How many partners a batch asks for in one statement.
constexpr qsizetype partnersAtOnce = 500;

/// The values in lists of at most `partnersAtOnce`.
std::vector<std::vector<Value>> inLists(const std::vector<Value>& values) {
    std::vector<std::vector<Value>> lists;
    for (size_t at = 0; at < values.size(); at += size_t(partnersAtOnce))
        lists.emplace_back(values.begin() + qsizetype(at),
                           values.begin() + qsizetype(std::min(values.size(), at + size_t(partnersAtOnce))));
    return lists;
}

} // namespace

WorkTable statementLines(Session& session, const StatementSide& side, const StatementRules& rules,
                         const StatementOf& of, const Statement& statement, const std::vector<ColumnDef>& header) {
    return linesOfDocuments(session, side, rules, statement, linesShape(side, header), header,
                            [&](const TableDef& table, const QString& number) {
                                const auto own = [&](auto column) { return in(table.name, column); };
                                const WorkTable lines = session.store.fetch(
                                    from(table)
                                        .where(own(opitem::tradeno) == number && own(side.ledger.partner) == of.partner)
                                        .orderBy({rowId(table)}));
                                return std::vector<Row>(lines.begin(), lines.end());
                            });
}

StatementBatch::StatementBatch(Session& session, const StatementSide& side, const StatementRules& rules, StatementOf of,
                               const QStringList& partners, const std::optional<std::set<QString>>& linesRead)
    : session_(session), side_(side), rules_(rules), of_(std::move(of)), read_(std::make_unique<ReadDocuments>()) {
    read_->linesRead = linesRead;
    const StatementReader read(session, side, rules, of_);
    const Ledger& ledger = side.ledger;
    std::vector<Value> chosen(partners.begin(), partners.end());
    std::vector<Value> numbers[2]; // of the months' slips and returns, whose lines are read
    Transaction reading(session.store, Transaction::Mode::read);
    // Each chosen partner's slips by the bytes of its code.
    std::unordered_map<QByteArray, std::vector<Reckoned>*> slipsOf;
    for (const QString& partner : partners)
        slipsOf.emplace(partner.toUtf8(), &read_->slips[partner]);
    const auto readSlips = [&](const std::vector<Value>* some) {
        const Query slips = read.slipsOfPartners(some);
        const int partnerPlace = int(slips.shape()->size()) - 1;
        auto reckonSlip = read.slipReckoner(partnerPlace + 1);
        session.store.forEachCells(slips, [&](const Cells& cells) {
            if (const auto held = slipsOf.find(cells.text(partnerPlace).toByteArray()); held != slipsOf.end())
                reckonSlip(cells, held->second->emplace_back());
        });
    };
    // Of many partners the whole file is read in its order, as their index would find nearly every slip one at a time.
    const bool many = chosen.size() > size_t(partnersAtOnce);
    if (many)
        readSlips(nullptr);
    for (const std::vector<Value>& some : inLists(chosen)) {
        if (!many)
            readSlips(&some);
        Query returns = read.listingOf(ledger.returns);
        if (returns.shape()->find(ledger.partner.name) < 0)
            returns = returns.alsoSelect({Selected(in(ledger.returns.name, ledger.partner))});
        const WorkTable returned = session.store.fetch(returns.where(read.ofPartners(ledger.returns, &some)));
        read_->returnsShape = returned.shape();
        for (const Row& row : returned) {
            read_->returns[row.value(ledger.partner.name).toText()].push_back(row);
            if (!read.reckoned(row).earlier)
                numbers[1].push_back(row[outp::tradeno]);
        }
    }
    // The months' slips, few beside the partners' whole history, by the months alone.
    Query months = read.listingOf(ledger.slips);
    if (months.shape()->find(ledger.partner.name) < 0)
        months = months.alsoSelect({Selected(in(ledger.slips.name, ledger.partner))});
    const WorkTable month = session.store.fetch(months.where(read.ofMonths(ledger.slips)));
    read_->monthSlipsShape = month.shape();
    const std::unordered_set<QString> wanted(partners.begin(), partners.end());
    for (const Row& row : month) {
        if (!wanted.contains(row.value(ledger.partner.name).toText()))
            continue;
        read_->listOrder.emplace(row.id(), qsizetype(read_->listOrder.size()));
        read_->monthSlips.emplace(row.id(), row);
        numbers[0].push_back(row[outp::tradeno]);
    }
    if (!read_->returnsShape)
        read_->returnsShape = read.listingOf(ledger.returns).shape();
    if (!read_->monthSlipsShape)
        read_->monthSlipsShape = read.listingOf(ledger.slips).shape();
    for (const auto& [table, held, wanted] : {std::tuple(&side.slipLines, &read_->slipLines, &numbers[0]),
                                              {&side.returnLines, &read_->returnLines, &numbers[1]}}) {
        Query lines = from(*table);
        if (linesRead)
            lines = lines.select(namedColumns(*table, lineNames(side), *linesRead));
        for (const std::vector<Value>& some : inLists(*wanted))
            for (Row& line : session.store.fetch(
                     lines.where(oneOf(in(table->name, opitem::tradeno), some)).orderBy({rowId(*table)})))
                (*held)[line[opitem::tradeno]].push_back(std::move(line));
    }
    reading.commit();
}

StatementBatch::~StatementBatch() = default;

Statement StatementBatch::statementOf(const QString& partner) const {
    StatementOf of = of_;
    of.partner = partner;
    return reckonedStatement(session_, side_, rules_, of, read_.get());
}

WorkTable StatementBatch::linesOf(const QString& partner, const Statement& statement,
                                  const std::vector<ColumnDef>& header) const {
    if (!read_->linesShape || !std::ranges::equal(read_->linesHeader, header, {}, &ColumnDef::name, &ColumnDef::name)) {
        read_->linesShape = linesShape(side_, header, read_->linesRead);
        read_->linesHeader = header;
    }
    return linesOfDocuments(session_, side_, rules_, statement, read_->linesShape, header,
                            [&](const TableDef& table, const QString& number) {
                                const auto& held = &table == &side_.slipLines ? read_->slipLines : read_->returnLines;
                                std::vector<Row> lines;
                                if (const auto found = held.find(number); found != held.end())
                                    for (const Row& line : found->second)
                                        if (line.value(side_.ledger.partner.name).toText() == partner)
                                            lines.push_back(line);
                                return lines;
                            });
}

} // namespace qnvex::trade
