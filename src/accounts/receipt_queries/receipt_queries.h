#pragma once

// Finding the money documents of one side: write-offs and advances. Every kind is one row of ReceiptQueries, and its
// search dialog, the list of what the search found, its picker, its browse window and, for a kind that is carried
// forward, the viewer of those are all made from that row.

#include "framework/form/registry.h"
#include "framework/kinds/query_dialog.h"
#include "trade/settlement/ledger.h"

namespace qnvex::accounts {

/// The partner of a side as the queries show it.
struct Partner {
    /// Its code, with its picker and query dialog; its name is the ledger's.
    Reference code;
    /// "客戶" or "廠商": the captions of code and name start with it.
    QString noun;
};

/// Where the documents of a kind go once they are carried forward, and what they settled.
struct CarriedForward {
    const TableDef& documents;
    /// The slips each settled and the returns each offset, by its number.
    const TableDef& slipLines;
    const TableDef& returnLines;
    /// Where those slips and returns have gone by then.
    const TableDef& slips;
    const TableDef& returns;
};

/// An amount of a side's documents: guarded, and in the decimals of their amounts.
Field sideAmount(const trade::Ledger& ledger, Field amount);

struct ReceiptQueries {
    struct Names {
        const char* search;
        const char* list;
        const char* picker;
        const char* browse;
        /// The viewer of the carried-forward documents.
        const char* history = nullptr;
    };
    /// A column's caption in the search dialog, in the list it opens, and in the picker and the browse window.
    struct Captions {
        QString search;
        QString list;
        QString picker;
    };
    /// A criterion besides the partner, which selects in place of it when given.
    struct Criterion {
        Field code;
        /// Of the button that opens the code's query dialog.
        QString tip;
    };

    Names names;
    const trade::Ledger& ledger;
    Partner partner;
    /// The documents, numbered `cashino` and dated `datadate`, with the partner's code by the side's name.
    const TableDef& documents;
    /// From a number on, with the partner's name.
    const ViewDef& fromNumber;

    QString searchCaption;
    QString listCaption;
    QString pickerCaption;
    QString browseCaption;
    Captions number;
    Captions date;
    /// "客戶名稱", or its spaced-out form where a list shows it so.
    QString listedName;
    QString partnerTip;

    /// After number, date, partner and name: in the search's list, in the picker, and in the browse window.
    std::vector<Field> listed;
    std::vector<Field> picked;
    std::vector<Field> browsed;

    std::optional<Criterion> further = {};
    std::optional<CarriedForward> carried = {};
    /// The caption of the viewer of the carried-forward documents, and what it calls the cash, the advance used and
    /// the cheques.
    QString historyCaption = {};
    QString historyCash = "現金";
    QString historyAdvance = "預收";
    QString historyCheques = "收受票據";
};

/// The write-offs and advances of customers.
const ReceiptQueries& customerWriteOffs();
const ReceiptQueries& customerAdvances();
/// The advances paid to suppliers.
const ReceiptQueries& supplierAdvances();

/// The payments to suppliers.
const ReceiptQueries& supplierWriteOffs();

/// The forms of one kind, under the names of its row.
void registerQueries(FormRegistry& forms, const ReceiptQueries& kind);
/// Those of the customers' write-offs and advances, and of the suppliers' payments and advances.
void registerReceiptQueries(FormRegistry& forms);

} // namespace qnvex::accounts
