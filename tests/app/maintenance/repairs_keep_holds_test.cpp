// The uniqueness repair rewrites and drops document rows apart from the save: it keeps one header of each number and
// drops only duplicates and lines without a header, so every document that something holds stays on file as its
// holders knew it.

#include "app/maintenance/data/uniqueness.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/ctm.h"
#include "schema/tables/doitemg.h"
#include "schema/tables/gcacc1.h"
#include "schema/tables/iitem.h"
#include "schema/tables/obritem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pdsn.h"
#include "schema/tables/pdsnio.h"
#include "schema/tables/pitem.h"
#include "schema/tables/preout.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "support/transacted.h"
#include "trade/holds/holds.h"
#include "trade/settlement/write_off.h"
#include "trade/trading_firm.h"

namespace qnvex::app {
namespace {

using trade::Document;

class RepairsKeepHolds : public trade::TradingFirm {
protected:
    RepairsKeepHolds() {
        for (const char* customer : {"C1", "C2"})
            add(ctm::table, {{ctm::ctmno, customer}});
    }

    /// The document tables as an older installation's files bring them, without the keys that they may break, as the
    /// repair finds them.
    Store staged() {
        Store files = Store::create(QDir(folder.path()).filePath("staged.sqlite"));
        for (const TableDef* table : {&outp::table, &opitem::table, &cashin::table, &cashtra::table, &salc::table,
                                      &sitem::table, &pitem::table, &preout::table, &outback::table, &obritem::table,
                                      &pdsn::table, &pdsnio::table, &gcacc1::table, &doitemg::table, &iitem::table}) {
            files.createTable({table->database, table->name, table->columns});
            transacted(files, [&] {
                for (const Row& row : store.fetch(from(*table)))
                    files.insert(*table, row);
            });
        }
        return files;
    }

    /// The rows that hold a document by its number and name one that is not on file.
    static QStringList dangling(Store& store) {
        QStringList found;
        for (const TableDef* table : {&outp::table, &salc::table})
            for (const trade::Hold* hold : trade::holdsOn(*table)) {
                if (hold->holdersOf)
                    continue;
                for (const Row& holder : store.fetch(from(*hold->holder).where(hold->only)))
                    if (const QString named = holder[hold->names];
                        !named.isEmpty() && !store.any(from(*hold->held).where(hold->heldNumber == named)))
                        found << hold->holderCaption + " " + holder[hold->holderNumber] + " → " + named;
            }
        return found;
    }
};

TEST_F(RepairsKeepHolds, TheUniquenessRepairLeavesEveryHeldNumberOnFileAsItsHoldersKnewIt) {
    const QString order = enter(trade::kinds::customerOrder(), 5, {{salc::ctmno, "C1"}}).header[salc::salcno];
    const QString number =
        enter(sale, 1, {{outp::ctmno, "C1"}, {opitem::saleprice, 100}, {opitem::salcno, order}}).header[outp::tradeno];
    const trade::Ledger& ledger = trade::receivables();
    Document receipt{Row(ledger.writeOffs).set(cashin::ctmno, "C1").set(cashin::datadate, day)};
    receipt.header.set(cashin::totpay, 100).set(cashin::cashpay, 100);
    receipt.lines = {Row(ledger.slipLines).set(cashtra::tradeno, number).set(cashtra::tpay, 100)};
    trade::save(session, trade::writeOffKind(ledger), receipt);
    // What a crash of an older installation left: the slip's number twice, and a line of no slip that names the order.
    Store files = staged();
    transacted(files, [&] {
        files.insert(outp::table, Row(outp::table).set(outp::tradeno, number).set(outp::ctmno, "C2"));
        files.insert(
            opitem::table,
            Row(opitem::table).set(opitem::tradeno, "孤兒").set(opitem::goodno, "G").set(opitem::salcno, order));
    });

    DroppedRows dropped;
    Passes{.headers = true, .lines = true}.run(files, prompter, dropped);
    EXPECT_EQ(dropped.count(outp::table), 1);
    EXPECT_EQ(dropped.count(opitem::table), 1);
    EXPECT_EQ(dangling(files), QStringList());
    const Row kept = *files.first(from(outp::table).where(outp::tradeno == number));
    EXPECT_EQ(kept[outp::ctmno], "C1");
    EXPECT_EQ(kept[outp::moneypay], 100);
}

TEST_F(RepairsKeepHolds, ASettledSalesLineIsFollowedToItsNewIdAndAReturnsLineIsLeftAlone) {
    Document slip = draft(sale, 1, {{outp::ctmno, "C1"}, {opitem::saleprice, 100}});
    slip.lines.push_back(line(opitem::table, 2, {{opitem::goodno, "H"}, {opitem::saleprice, 50}}));
    const QString number = trade::save(session, sale, slip).header[outp::tradeno];
    Store files = staged();
    // An older installation's ids, which the repair numbers afresh by the lines' places.
    transacted(files, [&] {
        files.update(opitem::table, {{opitem::pkno, 7}}, opitem::goodno == "G");
        files.update(opitem::table, {{opitem::pkno, 9}}, opitem::goodno == "H");
        for (const auto& [goods, id, returned] : {std::tuple{"G", 7, false}, {"H", 9, false}, {"H", 9, true}})
            files.insert(gcacc1::table, Row(gcacc1::table)
                                            .set(gcacc1::tranno, "T1")
                                            .set(gcacc1::tradeno, number)
                                            .set(gcacc1::goodno, goods)
                                            .set(gcacc1::pkno, id)
                                            .set(gcacc1::tranmark, returned));
    });
    DroppedRows dropped;
    Passes{.headers = true, .lines = true}.run(files, prompter, dropped);
    std::map<QString, int> ids;
    for (const Row& line : files.fetch(from(opitem::table)))
        ids[line[opitem::goodno]] = line[opitem::pkno];
    QStringList settled;
    for (const Row& row : files.fetch(from(gcacc1::table)))
        settled << QString("%1 %2 %3")
                       .arg(row[gcacc1::goodno])
                       .arg(row[gcacc1::pkno] == ids[row[gcacc1::goodno]])
                       .arg(row[gcacc1::pkno]);
    EXPECT_EQ(settled, QStringList({"G 1 1", "H 1 2", "H 0 9"}));
}

} // namespace
} // namespace qnvex::app
