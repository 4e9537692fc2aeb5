#include "app/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

constexpr auto question = "資料尚未存檔,是否放棄?";

/// Undo throws away only what the clerk agrees to lose: on a document, a record and a code table alike.
struct Undoing : testing::Test {
    Undoing() {
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "永和水電"}});
        firm.add(goods::table,
                 {{goods::goodno, "G1"}, {goods::goodname, "水龍頭"}, {goods::listprice, 100}, {goods::quantity, 50}});
        firm.add(stock::table, {{stock::stno, "W1"}});
        firm.add(dgoods::table, {{dgoods::stno, "W1"}, {dgoods::goodno, "G1"}, {dgoods::quantity, 50}});
        firm.add(sales::table, {{sales::salesno, "A1"}, {sales::salesname, "王小明"}});
    }

    /// A box's text, or a column of the lines.
    QString shownIn(const QString& where) {
        return where == "goodno" || where == "salesno" ? clerk.column(where).join(",") : clerk.text(where);
    }

    TestFirm firm;
    Clerk clerk{firm, registerForms};
};

TEST_F(Undoing, AChangedEntryIsDiscardedOnlyWhenTheClerkSaysSo) {
    const struct {
        const char* form;
        const char* typed;  // keys that start the edit and change it
        const char* where;  // a box, or a column of the lines, that shows the change
        const char* filled; // typed into that box afterwards, when not null
        const TableDef* table;
        int stored; // its rows, before and after
    } cases[] = {
        {"output", "{Alt+A}{Enter}C1{Enter}W1{Enter}G1{Enter}5{Enter}", "goodno", nullptr, &outp::table, 0},
        {"output", "{Alt+A}{Enter}C1", "ctmno", nullptr, &outp::table, 0}, // the cursor still in the box
        {"ctm", "{Alt+A}新客戶{Enter}", "ctmname", nullptr, &ctm::table, 1},
        {"ctm", "{Alt+E}", "ctmname", "永和電器行", &ctm::table, 1},
        {"sales", "{Alt+E}{Down}B2{Enter}李大華{Enter}", "salesno", nullptr, &sales::table, 1},
    };
    // The customer form is opened on C1; the others have no record of that key.
    for (const auto& [form, typed, where, filled, table, stored] : cases) {
        SCOPED_TRACE(std::string(form) + " " + typed);
        clerk.open(form, {.key = "C1"}).keys(typed);
        if (filled)
            clerk.fill(where, filled);
        const QString before = shownIn(where);
        clerk.expect(question, Answer::no).keys("{F4}");
        EXPECT_TRUE(clerk.form().isEditing());
        EXPECT_EQ(shownIn(where), before);

        clerk.expect(question, Answer::yes).keys("{Alt+U}");
        EXPECT_EQ(clerk.form().mode(), Mode::browse);
        EXPECT_NE(shownIn(where), before);
        EXPECT_EQ(firm.store.count(from(*table)), stored);
        clerk.keys("{Esc}");
    }
}

TEST_F(Undoing, AnUntouchedEntryGoesWithoutAQuestion) {
    // Begun, or walked through by Enter.
    clerk.open("output").keys("{Alt+A}{Enter}{Enter}{F4}");
    EXPECT_EQ(clerk.form().mode(), Mode::browse);
    clerk.keys("{Esc}").open("ctm", {.key = "C1"}).keys("{Alt+A}{F4}");
    EXPECT_EQ(clerk.form().mode(), Mode::browse);
    clerk.keys("{Alt+E}{F4}");
    EXPECT_EQ(clerk.form().mode(), Mode::browse);
    clerk.keys("{Esc}").open("sales").keys("{Alt+E}{Down}{Down}{F4}");
    EXPECT_EQ(clerk.form().mode(), Mode::browse);
    // A line that is entered takes an id from the record's counter, which the clerk did not type.
    for (const char* form : {"quot", "borrow"}) {
        clerk.keys("{Esc}").open(form).keys("{Alt+A}{F6}{F4}");
        EXPECT_EQ(clerk.form().mode(), Mode::browse) << form;
    }
}

} // namespace
} // namespace qnvex::app
