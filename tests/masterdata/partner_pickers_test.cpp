/*
 * Tests the dialogs that search for customers and suppliers: the query forms, the seek lists and
 * the lists in which several are ticked. The fixture limits the user to groups A and B, and that
 * limit holds for the customer dialogs throughout. A query either answers with a code, opens a
 * list, or gives nothing. The last test runs the customer lists on the file store and on a server
 * to show that both sort alike.
 */
#include "core/settings/custom_fields.h"
#include "masterdata/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/sales.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

struct PartnerPickers : testing::Test {
    PartnerPickers() {
        // Opens the first custom field of each partner, which the cases below fill in as udcname1.
        firm.settings.set(setting::customerFieldsShown[0], true);
        firm.settings.set(setting::supplierFieldsShown[0], true);
        // C3 belongs to group C and must stay hidden. C2 belongs to no group and is still shown.
        firm.session.user.groups = {true, "A,B"};
        firm.add(sales::table, {{sales::salesno, "S1"}});
        // C2 is stored before C1, and V2 before V1, so a list in order of codes cannot be mistaken
        // for one in order of entry.
        firm.add(ctm::table, {{ctm::ctmno, "C2"},
                              {ctm::ctmname, "大同商行"},
                              {ctm::tel1, "02-555"},
                              {ctm::idno, "0459525701"},
                              {ctm::udcname1, "北"}});
        firm.add(ctm::table, {{ctm::ctmno, "C1"},
                              {ctm::ctmname, "大成商行"},
                              {ctm::tel1, "(02)555"},
                              {ctm::salesno, "S1"},
                              {ctm::addresss3, "中山路"},
                              {ctm::dtgno, "A"}});
        firm.add(ctm::table, {{ctm::ctmno, "C3"}, {ctm::ctmname, "大有商行"}, {ctm::dtgno, "C"}});
        firm.add(sup::table,
                 {{sup::supno, "V2"}, {sup::supname, "永豐"}, {sup::supkname, "紙"}, {sup::idno, "11111111"}});
        firm.add(sup::table, {{sup::supno, "V1"},
                              {sup::supname, "永和"},
                              {sup::supkname, "紙"},
                              {sup::idno, "11111111"},
                              {sup::udcname1, "北"}});
    }

    TestFirm firm;
    Clerk clerk{firm, masterdata::registerForms};
};

TEST_F(PartnerPickers, SearchByTheFirstCriterionAndListOnlySeveral) {
    // Criteria are not simply combined: supkname with udcname1 lists both suppliers although V2
    // lacks the second, while supname with udcname1 gives V1 alone. A telephone matches from its
    // start, so 02 passes over (02)555. Eight digits of an idno find C2, four do not. The quote in
    // the odd name is taken as text. In outpcsfmt a single match still opens a list.
    const struct {
        const char* dialog;
        std::vector<std::pair<QString, QString>> typed;
        QString outcome; // a code, or a list's name and its codes
    } cases[] = {
        {"ctmsfmt", {}, "lookcsales C1 C2"},
        {"ctmsfmt", {{"ctmno", "C3"}}, ""},
        {"ctmsfmt", {{"idno", "04595257"}}, "C2"},
        {"ctmsfmt", {{"idno", "0459"}}, ""},
        {"ctmsfmt", {{"tel1", "02"}}, "C2"},
        {"ctmsfmt", {{"ctmname", "商行"}}, "lookctm C2 C1"},
        {"ctmsfmt", {{"ctmname", "商行"}, {"udcname1", "北"}}, "C2"},
        {"ctmsfmt", {{"ctmname", "%' or 1=1"}}, ""},
        {"ctmsfmt", {{"salesno", "S1"}}, "C1"},
        {"outpcsfmt", {}, ""},
        {"outpcsfmt", {{"ctmno", "C3"}}, ""},
        {"outpcsfmt", {{"ctmname", "大"}}, "lookctm C2 C1"},
        {"outpcsfmt", {{"addressc", "中山"}}, "lookctm C1"},
        {"supssfmt", {}, "looksup V1 V2"},
        {"supssfmt", {{"idno", "11111111"}}, "V2"},
        {"supssfmt", {{"supkname", "紙"}, {"udcname1", "北"}}, "looksup V2 V1"},
        {"supssfmt", {{"supname", "永"}, {"udcname1", "北"}}, "V1"},
    };
    for (const auto& each : cases) {
        clerk.ask(each.dialog);
        for (const auto& [box, text] : each.typed)
            clerk.fill(box, text);
        clerk.photograph().keys("{F3}");
        // No open form means that the query has ended, with or without an answer. Otherwise a list
        // is waiting, and its name and codes are compared together.
        if (const QString list = clerk.formName(); list.isEmpty()) {
            EXPECT_EQ(clerk.answer().value_or(Choice()).key, each.outcome);
        } else {
            EXPECT_EQ(list + " " + clerk.column(list == "looksup" ? "supno" : "ctmno").join(u' '), each.outcome);
            // Closes the list, so the next case does not start on top of it.
            clerk.photograph().keys("{Esc}");
        }
    }
}

TEST_F(PartnerPickers, SeekFromAStartKeyWithinTheUsersGroups) {
    // The list starts at the key, so C1 is left out before it, and C3 for its group.
    EXPECT_THAT(clerk.ask("seekctm", {.key = "C2"}).photograph().column("ctmno"), ElementsAre("C2"));
    EXPECT_THAT(clerk.keys("{Esc}").ask("ctmctgform").column("ctmno"), ElementsAre("C1", "C2"));
    EXPECT_EQ(clerk.keys("{Esc}").ask("seeksup").keys("{Down}{Enter}").answer()->key, "V2");
}

TEST_F(PartnerPickers, ACodeTypedIntoTheListIsSought) {
    EXPECT_EQ(clerk.ask("seekctm").keys("C2").photograph("typed_seek").keys("{Enter}").answer()->key, "C2");
    // A list that takes several answers with a comma before each code, even for a single one.
    EXPECT_EQ(clerk.ask("supctgform").keys("V2{Enter}{F3}").answer()->key, ",V2");
}

TEST_F(PartnerPickers, TicksOutlastAChangeOfCategory) {
    for (const auto& [code, category] : {std::pair("B1", "筆"), {"A10", "紙"}, {"A1", "紙"}, {"B2", "筆"}})
        firm.add(goods::table, {{goods::goodno, code}, {goods::kindno, category}, {goods::listprice, 25}});

    // {Alt+A} ticks B1 and B2 under the first category before the list changes to the other.
    clerk.ask("gctgform").keys("{F7}").fill("kindno", "筆").keys("{Alt+A}{F7}").fill("kindno", "紙");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("A1", "A10"));
    // Ticks A1 in the second category, then clears the category, finds B2 by the keyword, and
    // takes its tick away with the space. A1 and B1 are left, neither of them on view.
    clerk.clickCell(0, "ticked").photograph().keys("{F7}").fill("kindno", "").fill("keyword", "B2").keys("{F6} {F3}");
    EXPECT_EQ(clerk.answer()->key, ",A1,B1");
    // The rows of ticked goods come back whole though they are out of the list: 25 + 25.
    EXPECT_EQ(clerk.answer()->rows.sum(goods::listprice), 50);

    EXPECT_EQ(clerk.ask("supctgform").keys("{Down}{Enter}{F3}").answer()->key, ",V2");
    EXPECT_FALSE(clerk.ask("supctgform").keys("{F3}").answer());
}

struct CustomersByName : testing::TestWithParam<Engine> {};
ON_BOTH_STORES(CustomersByName);

// A list of customers found by a part of their names comes in the order of the names, and the list of codes from a
// code on, in that of the codes, the same on the file and on the server.
TEST_P(CustomersByName, ComeInTheOrderOfTheFileOnBothRoutes) {
    TestFirm firm;
    // Points at the firm's own store, or at that of the server's books once those are set up, so
    // the lines below serve both engines.
    Store* books = &firm.store;
    if (GetParam() == Engine::server) {
        NEEDS_TEST_SERVER();
        books = &keepBooksIn(firm.session, newTestDatabase()).store;
    }
    // Written in the order expected of the names, with the codes mixed, so the two orders cannot
    // be confused.
    const std::pair<const char*, const char*> byName[] = {
        {"b1", "Ab行"},       {"１號", "ab行"}, {"A1", "（新）大同行"}, {"a1", "１號五金行"},
        {"B1", "ㄅㄆ小舖行"}, {"C1", "大同行"}, {"ㄅ1", "们记行"},
    };
    for (const auto& [code, name] : byName)
        transacted(*books, [&] {
            return books->insert(ctm::table, Row(ctm::table).set(ctm::ctmno, code).set(ctm::ctmname, name));
        });
    Clerk clerk{firm, masterdata::registerForms};
    clerk.ask("ctmsfmt").fill("ctmname", "行").keys("{F3}");
    ASSERT_EQ(clerk.formName(), "lookctm");
    EXPECT_THAT(clerk.column("ctmno"), ElementsAre("b1", "１號", "A1", "a1", "B1", "C1", "ㄅ1"));
    clerk.keys("{Esc}");
    // A1 comes before the start key B and drops out. Capitals precede small letters, and the
    // full-width １ precedes ㄅ, which is not their order in Unicode (U+FF11 and U+3105).
    EXPECT_THAT(clerk.ask("seekctm", {.key = "B"}).column("ctmno"), ElementsAre("B1", "C1", "a1", "b1", "１號", "ㄅ1"));
}

} // namespace
} // namespace qnvex
