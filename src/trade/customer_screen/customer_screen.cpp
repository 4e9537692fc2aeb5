/*
 * Supplies the column layouts and file paths of the two tables that feed the customer's second
 * screen. Both layouts end with `autoexit`, while `datadate` is in the state alone. Each layout is
 * built on its first call and then handed out by reference for the rest of the program's run.
 */
#include "trade/customer_screen/customer_screen.h"

namespace qnvex::trade::customer_screen {

const std::vector<ColumnDef>& stateColumns() {
    static const std::vector<ColumnDef> columns{
        datadate,
        textColumn("scr_line1", 100),
        textColumn("scr_line2", 100),
        textColumn("scr_line3", 100),
        integerColumn("itemcount"),
        numberColumn("tamount", 14, 4),
        numberColumn("cashpay", 14, 4),
        numberColumn("retcash", 14, 4),
        autoexit,
    };
    return columns;
}

const std::vector<ColumnDef>& lineColumns() {
    static const std::vector<ColumnDef> columns{
        textColumn("goodname2", 100),
        textColumn("gnote2", 40),
        textColumn("rem", 40),
        numberColumn("tradeqty", 13, 3),
        integerColumn("prtmark"),
        numberColumn("saleprice", 14, 4),
        textColumn("okind", 16),
        integerColumn("pkno"),
        integerColumn("bpkno"),
        integerColumn("delmark"),
        autoexit,
    };
    return columns;
}

// Joins the name to the folder given, without checking that the file exists.
QString statePath(const QDir& workingFolder) {
    return workingFolder.filePath("Scr2_data.DBF");
}

QString linesPath(const QDir& workingFolder) {
    return workingFolder.filePath("Scr2_datai.DBF");
}

} // namespace qnvex::trade::customer_screen
