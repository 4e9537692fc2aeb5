/*
 * Drives the launcher's bank import with dbf files written by the tests and with scripted answers
 * to its questions. The fixture stores one old bank and writes a list with awkward rows. One test
 * lets the import run and expects the new list in place of the old one, and the other goes through
 * the ways it can stop and expects the old bank to be still there.
 */
#include "app/forms.h"
#include "platform/dbf/writer.h"
#include "schema/tables/goods.h"
#include "schema/tables/tbank.h"
#include "support/clerk.h"

namespace qnvex::app::exchange {
namespace {

using testing::HasSubstr;

struct BankList : testing::Test {
    BankList() {
        firm.add(tbank::table, {{tbank::bankno, "OLD"}, {tbank::bankname, "舊銀行"}});
        // The nationwide list: a deleted bank, a code twice, and a column that the bank table lacks.
        const ColumnDef branch = textColumn("branch", 10);
        dbf::Writer file(path, std::vector<ColumnDef>{tbank::bankno, tbank::bankname, tbank::rem, branch});
        Row row(Shape::of({tbank::bankno, tbank::bankname, tbank::rem, branch}));
        // The one row is filled again for each bank, and append writes it out each time. The last
        // argument marks the record as deleted in the file, where it still takes up its place.
        const auto bank = [&](const char* code, const char* name, bool deleted = false) {
            file.append(row.set(tbank::bankno, code).set(tbank::bankname, name).set(tbank::rem, "許功蓋"), deleted);
        };
        bank("0040000", "臺灣銀行");
        bank("0050000", "土地銀行", true);
        bank("0070000", "第一銀行");
        bank("0040000", "臺灣銀行總行");
        file.commit();
    }

    /// Presses the launcher's button and answers as told.
    void importBanks(const std::function<void()>& answers) {
        Clerk clerk(firm, registerExchangeLauncher);
        // The launcher is opened first, then the answers are set up, and the click that needs them
        // comes last.
        clerk.ask("dataio");
        answers();
        clerk.click("全省銀行初始匯入").keys("{Esc}");
    }

    QStringList banks() {
        QStringList rows;
        for (const Row& bank : firm.store.fetch(from(tbank::table)))
            rows << bank[tbank::bankno] + " " + bank[tbank::bankname] + " " + bank[tbank::rem];
        return rows;
    }

    TestFirm firm;
    QTemporaryDir folder;
    // Built from folder, so it must stay declared after it. The constructor's body already writes
    // to this path.
    const QString path = folder.filePath("banks.dbf");
};

TEST_F(BankList, TheChosenFileTakesThePlaceOfTheStoredList) {
    importBanks([&] {
        firm.prompter.expect("執行本匯入作業,原銀行資料會被刪除,確定執行?", Answer::yes);
        firm.prompter.expectFile(path);
        firm.prompter.expect("匯入作業完成!");
    });
    // The deleted 0050000 is left out, both rows of 0040000 are kept in the file's order, the
    // extra column is ignored and OLD is gone.
    EXPECT_EQ(banks(),
              (QStringList{"0040000 臺灣銀行 許功蓋", "0070000 第一銀行 許功蓋", "0040000 臺灣銀行總行 許功蓋"}));
}

TEST_F(BankList, ANoACancelledChoiceAMissingFileOrAFileOfAnotherKindChangeNothing) {
    dbf::Writer goodsFile(folder.filePath("goods.dbf"), std::vector<ColumnDef>{goods::goodno, goods::goodname});
    goodsFile.append(Row(Shape::of({goods::goodno, goods::goodname})).set(goods::goodno, "G1"));
    goodsFile.commit();
    QFile truncated(folder.filePath("short.dbf"));
    // A copy of the good list without its last 30 bytes, so its header promises more than the file
    // holds.
    ASSERT_TRUE(QFile::copy(path, truncated.fileName()) && truncated.resize(truncated.size() - 30));

    const QString question = "執行本匯入作業,原銀行資料會被刪除,確定執行?";
    const std::vector<std::function<void()>> stories = {
        [&] { firm.prompter.expect(question, Answer::no); },
        [&] {
            firm.prompter.expect(question, Answer::yes);
            firm.prompter.expectFile(std::nullopt);
            firm.prompter.expect("放棄匯入作業!");
        },
        [&] {
            firm.prompter.expect(question, Answer::yes);
            firm.prompter.expectFile(folder.filePath("none.dbf"));
            firm.prompter.expect("檔案不存在,放棄匯入作業!");
        },
        [&] {
            firm.prompter.expect(question, Answer::yes);
            firm.prompter.expectFile(folder.filePath("goods.dbf"));
            firm.prompter.expect("goods.dbf 不是本作業的資料檔:沒有欄位 bankno");
        },
        [&] {
            firm.prompter.expect(question, Answer::yes);
            firm.prompter.expectFile(truncated.fileName());
            firm.prompter.expect("short.dbf");
        },
    };
    for (const auto& story : stories) {
        importBanks(story);
        // Checked after each story, so a story that changed the table is caught at once. The blank
        // at the end belongs to the old bank's empty remark.
        EXPECT_EQ(banks(), QStringList{"OLD 舊銀行 "});
    }
}

} // namespace
} // namespace qnvex::app::exchange
