#include "app/exchange/sets/bank_list.h"

#include "app/exchange/transfer_folder.h"
#include "platform/dbf/table_set.h"
#include "schema/tables/tbank.h"

#include <QFileInfo>

namespace qnvex::app::exchange {
namespace {

// The file is any table of banks: a file of another kind, without a bank code, would leave the list empty.
const dbf::TableSet bankFile{.key = tbank::bankno.name, .files = {{.table = &tbank::table, .marks = {"bankno"}}}};

} // namespace

void importBankList(Session& session) {
    Prompter& prompter = session.prompter;
    if (!prompter.confirm("執行本匯入作業,原銀行資料會被刪除,確定執行?"))
        return;
    const QString chosen = prompter
                               .chooseFile({.prompt = "請選擇欲匯入之資料檔",
                                            .filter = "DBF (*.dbf *.DBF)",
                                            .start = startingFolder(session),
                                            .button = "開啟"})
                               .value_or(QString())
                               .trimmed();
    if (chosen.isEmpty()) {
        prompter.stop("放棄匯入作業!");
        return;
    }
    const QString path = session.pathOf(chosen);
    if (!QFileInfo(path).isFile()) {
        prompter.stop("檔案不存在,放棄匯入作業!");
        return;
    }
    // Read whole and checked before the stored list goes.
    const dbf::SetRows read = dbf::readSet(bankFile, path);
    Transaction transaction(session.store);
    session.store.remove(tbank::table, Condition());
    for (const Row& bank : read.files.front())
        session.store.insert(tbank::table, Row(tbank::table).copyFrom(bank));
    transaction.commit();
    rememberFolder(session, path);
    prompter.inform("匯入作業完成!");
}

} // namespace qnvex::app::exchange
