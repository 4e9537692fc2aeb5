/*
 * Gives statement tests a small firm whose slips and returns go through the same trade::save for
 * sales and returns alike. A test calls sell or takeBack, which pick the document kind and hand
 * over to enter, and keeps the number that comes back. It can then pass that number to pay or
 * offset, which change the stored header directly in a transaction without saving the document
 * again.
 */
#pragma once

#include "accounts/forms.h"
#include "core/calendar/accounts_month.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/stock.h"
#include "support/report_clerk.h"
#include "support/transacted.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::accounts {

/// Customers C1 to C3 and one goods item, with whole amounts; slips and returns saved as the forms save them.
struct StatementFirm : ReportClerkOf<&registerForms> {
    StatementFirm() {
        firm.settings.set(setting::quantityDecimals, 0);
        add(stock::table, {{"stno", "A"}, {"stname", "總倉"}});
        add(goods::table, {{"goodno", "G1"}, {"goodname", "螺絲"}, {"unit", "支"}, {"kindno", "五金"}, {"gw", 2}});
        for (const char* code : {"C1", "C2", "C3"})
            add(ctm::table, {{"ctmno", code}, {"ctmname", QString("客戶") + code}});
    }

    /// A document of one line of G1, tax added, billed in its own month as its form fills it; its number.
    QString enter(const trade::DocumentKind& kind, const QString& customer, Date date, Decimal quantity, Decimal price,
                  const Values& more = {}) {
        Row header(*kind.table), line(*kind.lines.table);
        const Values values{
            {kind.date.name, date}, {"ctmno", customer},    {"stno", "A"},        {"taxmark", 1},
            {"goodno", "G1"},       {"tradeqty", quantity}, {"saleprice", price}, {"monthsec", monthOf(date)},
            {"paymark", 1}};
        // The values in `more` come second, so they override the defaults. A name found in both
        // tables goes to header and line alike, and a name found in neither is dropped without a
        // word.
        for (const Values& some : {values, more})
            for (const auto& [name, value] : some) {
                if (header.has(name))
                    header.setValue(name, value);
                if (line.has(name))
                    line.setValue(name, value);
            }
        // The number is read from the header that save returns, not from the row built above.
        return trade::save(firm.session, kind, {header, {line}}).header[kind.number];
    }
    QString sell(const QString& customer, Date date, Decimal quantity, Decimal price, const Values& more = {}) {
        return enter(trade::kinds::salesSlip(), customer, date, quantity, price, more);
    }
    QString takeBack(const QString& customer, Date date, Decimal quantity, Decimal price, const Values& more = {}) {
        return enter(trade::kinds::salesReturn(), customer, date, quantity, price, more);
    }
    /// As a write-off leaves a slip that it settles.
    void pay(const QString& slip, Decimal paid) {
        // The slip must exist, since the result is dereferenced at once. `paid` replaces the
        // amount paid before and is not added to it: on a total of 105, paying 40 leaves 65 and
        // mark N, and paying 105 leaves 0 and mark Y.
        const Row stored = *firm.store.first(from(outp::table).where(outp::tradeno == slip));
        transacted(firm.store, [&] {
            firm.store.update(outp::table,
                              {{outp::moneypay, paid},
                               {outp::unpay, stored[outp::tamount] - paid},
                               {outp::clsmark, stored[outp::tamount] == paid ? "Y" : "N"}},
                              outp::tradeno == slip);
        });
    }
    // Marks the return as settled against slips; its amounts stay as they were.
    void offset(const QString& returned) {
        transacted(firm.store, [&] {
            firm.store.update(outback::table, {{outback::paymark, 2}}, outback::tradeno == returned);
        });
    }

    QString monthOf(Date date) { return accountsMonth(firm.session, date); }

    static Date march(int day) { return {2024, 3, day}; }
    static Date february(int day) { return {2024, 2, day}; }
};

} // namespace qnvex::accounts
