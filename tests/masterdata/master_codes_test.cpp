/*
 * Checks the issuing of master codes straight through MasterCodes, without forms: customer codes
 * drawn from a group's counter, and category codes that go on from a stored one.
 */
#include "core/session/refusal.h"
#include "core/settings/numbering_sales.h"
#include "masterdata/shared/master_codes.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmkseq.h"
#include "schema/tables/kind.h"
#include "support/test_firm.h"

#include <gmock/gmock.h>

namespace qnvex::masterdata {
namespace {

TEST(MasterCodes, OfAGroupPassOverStoredCodesAndNeverWrap) {
    // The outcome is a code or the text of a refusal. With three digits, seven letters make a code
    // of ten characters and eight are too many. After 998 the last number, 999, is taken, and the
    // count must not start over.
    const struct {
        QString typed, counter;
        QStringList stored;
        QString outcome;
    } cases[] = {
        {"?AB", "", {}, "AB001"},
        {"? AB", "007", {"AB123"}, "AB008"},
        {"?AB", "007", {"AB008", "AB009"}, "AB010"},
        {"AB123", "007", {}, "AB123"},
        {"?ABCDEFG", "", {}, "ABCDEFG001"},
        {"?ABCDEFGH", "", {}, "ABCDEFGH長度超過允許範圍,請修正!"},
        {"?AB", "0005", {}, "此群組流水碼應為4碼,不可變更為3碼,請重新輸入群組代號!"},
        {"?AB", "998", {"AB999"}, "此群組流水碼已用到 AB999,請重新輸入群組代號!"},
    };
    for (const auto& each : cases) {
        // A firm for each case, so no counter or code carries over.
        TestFirm firm;
        firm.settings.set(setting::customerNumbering, 2);
        firm.settings.set(setting::customerGroupDigits, 3);
        if (!each.counter.isEmpty())
            firm.add(ctmkseq::table, {{ctmkseq::ckno, "AB"}, {ctmkseq::seqno, each.counter}});
        for (const QString& code : each.stored)
            firm.add(ctm::table, {{ctm::ctmno, code}});
        try {
            EXPECT_EQ(MasterCodes(firm.session, Numbered::customer).issue(each.typed), each.outcome);
            // The counter follows the code issued, even past stored ones: 007 becomes 010 for
            // AB010. A code typed without a question mark leaves it alone.
            EXPECT_EQ(firm.store.value(ctmkseq::seqno, from(ctmkseq::table)),
                      each.typed.startsWith(u'?') ? each.outcome.right(3) : each.counter);
        } catch (const Refusal& refusal) {
            EXPECT_EQ(refusal.message(), each.outcome);
        }
    }
}

TEST(MasterCodes, OfCategoriesPassOverStoredOnes) {
    TestFirm firm;
    firm.add(kind::table, {{kind::line_no, "K0001"}});
    EXPECT_EQ(MasterCodes(firm.session, Numbered::category).issue("K0001"), "K0002");
}

} // namespace
} // namespace qnvex::masterdata
