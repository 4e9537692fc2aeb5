#include "app/start/customer_display.h"

#include "platform/dbf/reader.h"
#include "platform/dbf/writer.h"
#include "platform/values/error.h"

namespace qnvex::app {
namespace {

constexpr auto datadate = dateColumn("datadate");
constexpr auto autoexit = integerColumn("autoexit"); // above 0 while the display runs
constexpr int stopped = -1;

const std::vector<ColumnDef> stateColumns{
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

const std::vector<ColumnDef> lineColumns{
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

void reset(const QString& stateFile, const QString& linesFile) {
    WorkTable cleared(stateColumns);
    if (!QFile::exists(stateFile)) {
        cleared.append().set(autoexit, stopped);
        dbf::write(stateFile, cleared);
    }
    const WorkTable state = dbf::read(stateFile);
    const bool isRunning = !state.empty() && state[0][autoexit] > 0;
    if (isRunning) {
        for (const Row& row : state)
            cleared.append().set(datadate, row[datadate]).set(autoexit, stopped);
        dbf::write(stateFile, cleared);
    }
    if (isRunning || !QFile::exists(linesFile))
        dbf::write(linesFile, WorkTable(lineColumns));
}

} // namespace

void stopCustomerDisplay(const QDir& folder) {
    try {
        reset(folder.filePath("Scr2_data.DBF"), folder.filePath("Scr2_datai.DBF"));
    } catch (const Error& failure) {
        // A display that stays on is no reason to keep the program from ending.
        qWarning("customer display: %s", failure.what());
    }
}

} // namespace qnvex::app
