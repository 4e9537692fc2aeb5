#pragma once

#include "sample/dice.h"
#include "sample/sample_firm.h"

namespace qnvex::sample {

/// One for each region.
inline constexpr const char* warehouses[] = {"A", "B", "C"};

/// Where the firm banks the cheques that it receives.
struct BankAccount {
    const char* code;
    const char* name;
    const char* number;
};
inline constexpr BankAccount bankAccounts[] = {{"B01", "台灣銀行中山分行", "012-001-123456"},
                                               {"B02", "第一銀行松山分行", "007-102-654321"}};

struct Customer {
    Row record;
    int warehouse;
};

struct Article {
    Row record;
    int supplier;
};

struct Masters {
    std::vector<Row> suppliers;
    std::vector<Customer> customers;
    std::vector<Article> articles;

    /// The place of a goods item among the articles, or -1 for one that is not among them.
    int articleOf(const QString& goodno) const;
};

/// The code of the firm's project of that place, counted from 1: PJ001, PJ002 and PJ003, the last of them closed.
QString projectCode(int place);

/// Stores the warehouses, staff, categories, partners, goods and projects, and what the first suppliers quote.
Masters addMasters(Session& session, const Size& size, Dice& dice);

} // namespace qnvex::sample
