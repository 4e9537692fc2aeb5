#pragma once

// Slips and returns of either side stored as their forms and write-offs leave them, without posting, for the
// statements and the reports of what partners owe.

#include "support/test_firm.h"

namespace qnvex {

struct DocumentLine {
    QString goods;
    Decimal quantity;
    Decimal price;
};

/// Documents whose partner is in the column `partner` (`ctmno` or `supno`).
struct StatementDocuments {
    using Values = std::vector<std::pair<ColumnDef, Value>>;

    /// Stores the lines at rate 1, each with its place in the document where `numbered`, and gives their amount.
    Decimal storeLines(const TableDef& table, const QString& number, Date date, const QString& code,
                       const std::vector<DocumentLine>& lines, bool numbered) const {
        Decimal amount;
        int pkno = 0;
        for (const DocumentLine& line : lines) {
            NamedValues values{{"tradeno", number},    {"tradedate", date},         {partner, code},
                               {"goodno", line.goods}, {"tradeqty", line.quantity}, {"saleprice", line.price},
                               {"exrate", 1}};
            if (numbered)
                values.push_back({"pkno", ++pkno});
            firm.add(table, values);
            amount += line.quantity * line.price;
        }
        return amount;
    }

    /// The header of lines of that amount, not yet stored: tax added at 5%, at rate 1 and open, unless `extra` says
    /// otherwise; with the tax included (taxmark 2) the total is the amount.
    Row header(const TableDef& table, const QString& number, Date date, const QString& month, const QString& code,
               Decimal amount, const Values& extra) const {
        Row header(table);
        const NamedValues values{
            {"tradeno", number}, {"tradedate", date},  {"monthsec", month},          {partner, code}, {"taxmark", 1},
            {"amount", amount},  {"tax", amount / 20}, {"tamount", amount * 1.05_d}, {"exrate", 1},   {"clsmark", "N"}};
        for (const auto& [name, value] : values)
            header.setValue(name, value);
        for (const auto& [column, value] : extra)
            header.setValue(column.name, value);
        if (header.value("taxmark").toDecimal() == 2)
            header.setValue("tamount", amount);
        return header;
    }

    TestFirm& firm;
    Name partner;
};

} // namespace qnvex
