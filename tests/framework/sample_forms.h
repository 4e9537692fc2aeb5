/*
 * Fills a test firm with three goods and one warehouse and gives its clerk a slip to edit, with
 * the windows that the slip calls by name. The forms reach back into the fixture: their handlers
 * add to one list of events, so a test can read in what order fields were entered and left. Tests
 * follow records through a pointer that starts at the firm's own store and can be turned to a
 * server's. Turning it carries over goods and warehouses but no slips, so it comes before slips
 * are added.
 */
#pragma once

// A small header-and-lines form with its pickers, to try the framework on.

#include "schema/tables/goods.h"
#include "schema/tables/houtp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/stock.h"
#include "schema/views.h"
#include "support/clerk.h"
#include "support/server_firm.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex {

struct SampleForms : testing::Test {
    SampleForms() {
        for (const char* code : {"A", "B", "C"})
            firm.add(goods::table, {{goods::goodno, code}, {goods::goodname, QString("貨品") + code}});
        firm.add(stock::table, {{stock::stno, "W1"}, {stock::stname, "總倉"}});
    }

    // The handler outlives this call, so it keeps its own copy of the text, while the fixture is
    // held by pointer and must outlive the forms.
    Handler note(const QString& event) {
        return [this, event] { events << event; };
    }

    // The names given here, seekgood, seekstock and more, must match those in registerForms.
    RecordEditor slip() {
        const std::vector<Field> columns{
            lineNumber(opitem::line_no),
            key(opitem::goodno, "貨品", {goods::goodno, "seekgood"}),
            lookedUp(goods::goodname, "品名", opitem::goodno).onEnter(note("name entered")),
            field(opitem::tradeqty, "數量").quantity().onLeave([](Entry& at) {
                // One quantity is refused as the cursor leaves it: 12 passes, 13 throws.
                if (at.row[opitem::tradeqty] == 13)
                    throw Refusal("不吉利");
            }),
            field(opitem::rem, "備註"),
        };
        // The button throws Error where the quantity throws Refusal, which gives tests both kinds
        // of failure.
        return {
            .caption = "單據",
            .source = views::outp_v,
            .key = outp::tradeno,
            .body = stack({
                rows({{mainKey(outp::tradeno, "單號"), field(outp::tradedate, "日期")},
                      {key(outp::stno, "庫別", {stock::stno, "seekstock"})
                           .onEnter(note("entered"))
                           .onLeave(note("left")),
                       field(outp::exrate, "匯率")},
                      {field(outp::signo, "單尾"), options(outp::taxmark, "稅別", {"三聯", "二聯"}).skipped()},
                      {subWindowButton("更多", "more"), button("故障", [] { throw Error("壞了"); })}}),
                lines(views::opitem_v, {.columns = columns, .required = opitem::goodno}),
            }),
        };
    }

    void registerForms(FormRegistry& forms) {
        forms.add("slip", [this] { return slip(); });
        forms.add("more", [] { return SubWindow{"更多", field(outp::remark, "備註")}; });
        forms.add("seekgood", [] { return Picker{"貨品", goods::table, {field(goods::goodno, "代號")}}; });
        forms.add("seekstock", [] { return Picker{"庫別", views::stock_sv, {field(stock::stno, "代號")}}; });
        // Names no table, unlike seekgood.
        forms.add("lookgood", [] { return Picker{.caption = "貨品", .columns = {field(goods::goodno, "代號")}}; });
        forms.add("browse", [] {
            return BrowseWindow{"單據", outp::table, {field(outp::tradeno, "單號"), field(outp::tradedate, "日期")}};
        });
        forms.add("stock", [] {
            return CodeTable{"庫別", views::stock_v, {field(stock::stno, "代號"), field(stock::stname, "名稱")}};
        });
    }

    // Each slip has a transaction of its own and goes to whichever store is in use at the time.
    void addSlips(const QStringList& numbers) {
        for (const QString& number : numbers)
            transacted(*store, [&] { store->insert(outp::table, Row(outp::table).set(outp::tradeno, number)); });
    }

    void moveToServer(const ServerLogin& login) {
        store = &giveServer(
            firm, {&outp::table, &houtp::table, &opitem::table, &goods::table, &stock::table, &pub_phrase::table},
            login);
        for (const TableDef* table : {&goods::table, &stock::table}) {
            for (const Row& row : firm.store.fetch(from(*table)))
                transacted(*store, [&] { store->insert(*table, row); });
            // Emptied after the copy, so a form that still read the local store would find no
            // codes.
            transacted(firm.store, [&] { firm.store.remove(*table, Condition()); });
        }
        // A form that a test adds for itself needs its own putOnServer.
        for (const char* name : {"slip", "browse", "stock"})
            clerk.forms().putOnServer(name);
    }

    Clerk& startLines() { return clerk.open("slip").keys("{Alt+A}N1{F6}"); }
    // The answer is arranged before the key, because the question comes up while the key is being
    // handled.
    Clerk& save() { return clerk.expect("存檔完畢!是否繼續", Answer::no).keys("{F3}"); }

    QStringList events;
    // Stands before store and clerk, which are initialized from it in the order of declaration.
    TestFirm firm;
    Store* store = &firm.store; // the one that the forms work on
    Clerk clerk{firm, [this](FormRegistry& forms) { registerForms(forms); }};
};

} // namespace qnvex
