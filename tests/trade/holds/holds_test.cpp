// Each relation of the list, walked through the save and the delete: what holds a document holds it against every
// change after which the holder no longer fits.

#include "schema/tables/reqitem.h"
#include "schema/tables/require.h"
#include "support/transacted.h"
#include "trade/relations.h"

namespace qnvex::trade {
namespace {

// Runs once for each relation of allRelations(); the parameter supplies the held document, the
// edits that must be refused and, for some, one that must pass.
class HeldDocuments : public Relations, public testing::WithParamInterface<Relation> {};

TEST_P(HeldDocuments, AreNeitherDeletedNorChangedOutOfFitAndTheStoreStaysAsItWas) {
    const Relation& relation = GetParam();
    const HeldDocument held = relation.make(*this);
    const QStringList before = everything();

    // The delete goes first because its refusal also gives the wording that the edits below are
    // checked against.
    const QString deleted = refusalOf([&] { erase(session, held.kind, held.number); });
    EXPECT_TRUE(deleted.endsWith(",無法刪除")) << deleted.toStdString();
    EXPECT_EQ(changesSince(before), QStringList());

    for (const Misfit& misfit : relation.misfits) {
        SCOPED_TRACE(misfit.what);
        // Loaded afresh each time, so that one misfit's edit does not carry over into the next.
        Document edited = *load(store, held.kind, held.number);
        misfit.edit(edited);
        const QString refusal = refusalOf([&] { save(session, held.kind, edited); });
        // Both refusals must open with the same words up to the first comma, which say what holds
        // the document; only the reason after it differs. With 此單據已由收款單 N 沖帳,無法刪除 for the delete,
        // an edit must answer 此單據已由收款單 N 沖帳, and then its own reason.
        EXPECT_TRUE(refusal.startsWith(deleted.left(deleted.indexOf(','))) && refusal.endsWith("," + misfit.why))
            << refusal.toStdString();
        EXPECT_EQ(changesSince(before), QStringList());
    }
    // This comes last because the save goes through and changes the store, after which a
    // comparison with the earlier snapshot would no longer hold.
    if (relation.fits) {
        Document edited = *load(store, held.kind, held.number);
        relation.fits(edited);
        EXPECT_EQ(refusalOf([&] { save(session, held.kind, edited); }), "not refused");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRelation, HeldDocuments, testing::ValuesIn(allRelations()),
                         [](const testing::TestParamInfo<Relation>& info) { return std::string(info.param.name); });

class Releases : public Relations {};

/// What was made from a document is free to be made again once that document is gone.
TEST_F(Releases, ADeleteTakesItsNumberOutOfWhatItWasMadeFrom) {
    Document issue{Row(smop::table).set(smop::datadate, day)};
    issue.extraLines = {
        Row(smpitemg::table).set(smpitemg::goodno, "G").set(smpitemg::tradeqty, 2).set(smpitemg::stno, "A")};
    const QString number = save(session, kinds::materialIssue(), issue).header[smop::smopno];
    const Document receipt = enter(kinds::stockReceipt(), 2, {{instock::smopno, number}});
    // The issue's link to its receipt is written straight into the store, so that there is a
    // number for the delete to clear.
    transacted(store, [&] { store.update(smop::table, {{smop::inpno, receipt.header[instock::itradeno]}}, {}); });
    remove(kinds::stockReceipt(), receipt);
    EXPECT_EQ(stored(smop::inpno), "");

    const Document order = enter(kinds::purchaseOrder(), 2, {{po::supno, "S1"}});
    // Here the link sits on a line, not on the header, and the order is entered first because the
    // line needs its number.
    Document requirement{Row(require::table).set(require::datadate, day),
                         {Row(reqitem::table).set(reqitem::goodno, "G").set(reqitem::pono, order.header[po::pono])}};
    save(session, kinds::requirement(), requirement);
    remove(kinds::purchaseOrder(), order);
    EXPECT_EQ(stored(reqitem::pono), "");
}

} // namespace
} // namespace qnvex::trade
