/*
 * Carries master records between test firms as DBF files, through the registered forms, and checks
 * what ends up in the store. The first test exports from one firm and imports into another; the
 * others write their files with dbf::Writer and import them into a single firm. importFile starts
 * a new clerk for each import, so just the firm's store carries over from one import to the next.
 * Where records are accepted, duplicates 2 keeps a stored one and 1 overwrites it. The tests
 * therefore import with 2 first, while the old value is still there to be kept.
 */
#include "app/forms.h"
#include "import_window.h"
#include "platform/dbf/writer.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/kind.h"
#include "schema/tables/rphead.h"
#include "schema/tables/rphitem.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"

namespace qnvex::app::exchange {
namespace {

void registerMasters(FormRegistry& forms) {
    registerPartnerExchange(forms);
    registerGoodsExchange(forms);
    registerInvoiceTrackImport(forms);
}

// A refusal is checked like a success: outcome is the text that the import must bring up, and the
// caller then looks into the store for itself.
void importFile(TestFirm& firm, const QString& form, const QString& path, int duplicates, const QString& outcome) {
    Clerk clerk(firm, registerMasters);
    importThrough(clerk, form, path, duplicates, outcome);
}

/// A master table that travels one file by code, and a figure that this firm's documents post to it.
struct MasterFile {
    const char *exporting, *importing;
    const TableDef* table;
    ColumnDef code, name;
    // Follows the session's day in the exported file's name: on 2025-01-31 customers would go to
    // 20250131CTM.DBF.
    const char* suffix;
    ColumnDef posted;
};

// Customers stand here twice because two of their figures are posted; each entry runs with firms
// of its own.
const MasterFile masterFiles[] = {
    {"ctmo", "ctmi", &ctm::table, ctm::ctmno, ctm::ctmname, "CTM.DBF", ctm::usecredit},
    {"ctmo", "ctmi", &ctm::table, ctm::ctmno, ctm::ctmname, "CTM.DBF", ctm::prepay},
    {"supo", "supi", &sup::table, sup::supno, sup::supname, "SUP.DBF", sup::prepay},
};

TEST(PartnerExchange, PartnersTravelByCodeAndKeepWhatThisFirmPosted) {
    for (const MasterFile& m : masterFiles) {
        SCOPED_TRACE(m.importing);
        TestFirm source, target;
        QTemporaryDir folder;
        // Both partners carry 100, unlike the 7 that the target has posted for A1, so the figure
        // stored later tells which firm it came from.
        source.add(*m.table, {{m.code, "A1"}, {m.name, "甲公司"}, {m.posted, 100}});
        source.add(*m.table, {{m.code, "A2"}, {m.name, "乙公司"}, {m.posted, 100}});
        source.add(*m.table, {{m.code, "A3"}, {m.name, "範圍外"}});
        target.add(*m.table, {{m.code, "A1"}, {m.name, "舊名"}, {m.posted, 7}});

        Clerk clerk(source, registerMasters);
        clerk.ask(m.exporting);
        EXPECT_EQ(clerk.text(m.code.name.toString()), "A1");
        // A9 is not on file, so the end of the range is refused at once; the next fill puts A2
        // there, which leaves A3 out of the file.
        clerk.expect("此資料不在檔內").fill(rangeEnd(m.code).name.toString(), "A9");
        clerk.fill(rangeEnd(m.code).name.toString(), "A2").fill("exportpath", folder.path()).photograph();
        const QString file = source.session.today().toQDate().toString("yyyyMMdd") + m.suffix;
        EXPECT_EQ(clerk.text("exportname1"), file);
        clerk.expect("匯出成功").click("匯出").keys("{Esc}");

        // Reads the store anew at each call, so the same lambda serves after both imports.
        const auto stored = [&](const char* code) {
            return target.store.firstOrBlank(from(*m.table).where(m.code == code));
        };
        // With 2, A1 keeps its old name while A2, unknown to the target, is added.
        importFile(target, m.importing, folder.filePath(file), 2, "匯入存檔成功!");
        EXPECT_EQ(stored("A1").value(m.name.name), "舊名");
        EXPECT_EQ(stored("A2").value(m.name.name), "乙公司");

        importFile(target, m.importing, folder.filePath(file), 1, "匯入存檔成功!");
        EXPECT_EQ(target.store.count(from(*m.table)), 2);
        EXPECT_EQ(stored("A1").value(m.name.name), "甲公司");
        // A1 takes the file's name but keeps the 7 posted here. A2 was new at the first import and
        // so came in with the file's 100.
        EXPECT_EQ(stored("A1").value(m.posted.name), 7);
        EXPECT_EQ(stored("A2").value(m.posted.name), 100);
    }
}

TEST(PartnerExchange, AFileOfOtherPartnersIsRefusedAndChangesNothing) {
    TestFirm firm;
    QTemporaryDir folder;
    firm.add(sup::table, {{sup::supno, "A1"}, {sup::supname, "舊名"}, {sup::ctmno, "A1"}});
    // A supplier file bears the customer that the supplier also is; a customer file a supplier's tax id.
    dbf::Writer suppliers(folder.filePath("XCTM.DBF"), std::vector<ColumnDef>{sup::supno, sup::ctmno, sup::idno});
    // Committed without a row, so the columns alone can give the file away; its name ends as a
    // customer file's does.
    suppliers.commit();
    dbf::Writer customers(folder.filePath("XSUP.DBF"), std::vector<ColumnDef>{ctm::ctmno, ctm::ctmname, sup::supno});
    customers.commit();
    importFile(firm, "ctmi", folder.filePath("XCTM.DBF"), 1, "XCTM.DBF 不是本作業的資料檔");
    importFile(firm, "supi", folder.filePath("XSUP.DBF"), 1, "XSUP.DBF 不是本作業的資料檔");
    // The name in small letters gets another answer than wrong columns do: that there is no
    // supplier file in the choice.
    importFile(firm, "supi", folder.filePath("xsup.dbf"), 1, "所選擇匯入的檔案,無廠商檔,無法匯入");
    EXPECT_EQ(firm.store.value(sup::supname, from(sup::table)), "舊名");
    EXPECT_EQ(firm.store.count(from(ctm::table)), 0);
}

TEST(GoodsCategoryImport, CategoriesComeInByCode) {
    TestFirm firm;
    QTemporaryDir folder;
    firm.add(kind::table, {{kind::kindno, "K1"}, {kind::line_no, "1"}, {kind::cname1, "舊"}});
    dbf::Writer file(folder.filePath("QKIND.DBF"), std::vector<ColumnDef>{kind::kindno, kind::line_no, kind::cname1});
    // One row serves for both records. Each append follows a set of all three fields, so nothing
    // of K1 is left in K2.
    Row row(kind::table);
    file.append(row.set(kind::kindno, "K1").set(kind::line_no, "1").set(kind::cname1, "顏色"));
    file.append(row.set(kind::kindno, "K2").set(kind::line_no, "2").set(kind::cname1, "尺寸"));
    file.commit();
    const auto captionOf = [&](const char* code) {
        return firm.store.value(kind::cname1, from(kind::table).where(kind::kindno == code));
    };

    importFile(firm, "gkindi", folder.filePath("QKIND.DBF"), 2, "匯入存檔成功!");
    EXPECT_EQ(captionOf("K1"), "舊");
    EXPECT_EQ(captionOf("K2"), "尺寸");
    importFile(firm, "gkindi", folder.filePath("QKIND.DBF"), 1, "匯入存檔成功!");
    EXPECT_EQ(captionOf("K1"), "顏色");
    EXPECT_EQ(firm.store.count(from(kind::table)), 2);

    // A goods file has category codes too.
    dbf::Writer goodsFile(folder.filePath("GKIND.DBF"), std::vector<ColumnDef>{goods::goodno, goods::kindno});
    // The name ends in KIND.DBF and kindno is among the columns, yet the import refuses the file,
    // which also has goodno.
    goodsFile.commit();
    importFile(firm, "gkindi", folder.filePath("GKIND.DBF"), 1, "GKIND.DBF 不是本作業的資料檔");
    EXPECT_EQ(firm.store.count(from(kind::table)), 2);
}

TEST(InvoiceTrackImport, APeriodComesInWithItsTrackLettersOrIsKeptWhole) {
    TestFirm firm;
    QTemporaryDir folder;
    firm.add(rphead::table, {{rphead::monthno, "11401"}, {rphead::rpbdate, Date(2025, 1, 1)}});
    firm.add(rphitem::table, {{rphitem::monthno, "11401"}, {rphitem::recphead, "ZZ"}});

    dbf::Writer heads(folder.filePath("T1RPHEAD.DBF"),
                      std::vector<ColumnDef>(rphead::table.columns.begin(), rphead::table.columns.end()));
    for (const char* period : {"11401", "11403"})
        heads.append(Row(rphead::table)
                         .set(rphead::monthno, period)
                         .set(rphead::rpbdate, Date(2025, 1, 1))
                         .set(rphead::rpedate, Date(2025, 2, 28)));
    heads.commit();
    dbf::Writer letters(folder.filePath("T1RPHITEM.DBF"),
                        std::vector<ColumnDef>(rphitem::table.columns.begin(), rphitem::table.columns.end()));
    // The first element fixes the type, a pair of const char*, and the bare braces after it take
    // the same.
    for (const auto& [period, track] : {std::pair{"11401", "AB"}, {"11401", "AC"}, {"11403", "CD"}})
        letters.append(
            Row(rphitem::table).set(rphitem::monthno, period).set(rphitem::recphead, track).set(rphitem::taxtype, "3"));
    letters.commit();
    const auto tracksOf = [&](const char* period) {
        QStringList tracks;
        for (const Row& line : firm.store.fetch(from(rphitem::table).where(rphitem::monthno == period)))
            tracks << line[rphitem::recphead];
        return tracks;
    };

    importFile(firm, "recpheadtran", folder.filePath("T1RPHEAD.DBF"), 2, "匯入存檔成功!");
    // The period is the unit that is kept: AB and AC are not added beside ZZ, as 11401 was stored
    // already.
    EXPECT_EQ(tracksOf("11401"), QStringList{"ZZ"});
    EXPECT_EQ(tracksOf("11403"), QStringList{"CD"});
    importFile(firm, "recpheadtran", folder.filePath("T1RPHITEM.DBF"), 1, "匯入存檔成功!");
    // With 1 the letters are replaced and not merged, so ZZ is gone. The letters' file was chosen
    // this time, and the result covers both files.
    EXPECT_EQ(tracksOf("11401"), (QStringList{"AB", "AC"}));
    EXPECT_EQ(tracksOf("11403"), QStringList{"CD"});
    EXPECT_EQ(firm.store.count(from(rphead::table)), 2);

    QFile::remove(folder.filePath("T1RPHITEM.DBF"));
    // The message names the absent partner file. The three letters AB, AC and CD stay, although 1
    // would have let them be replaced.
    importFile(firm, "recpheadtran", folder.filePath("T1RPHEAD.DBF"), 1, "T1RPHITEM.DBF");
    EXPECT_EQ(firm.store.count(from(rphitem::table)), 3);
}

} // namespace
} // namespace qnvex::app::exchange
