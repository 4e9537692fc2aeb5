#include "salesdocs/touch_tables/second_screen.h"

#include "core/settings/system.h"
#include "platform/dbf/reader.h"
#include "platform/dbf/writer.h"

#include <QFile>
#include <QProcess>

namespace qnvex::salesdocs::touch_tables {
namespace {

constexpr auto datadate = dateColumn("datadate");
constexpr auto autoexit = integerColumn("autoexit"); // above 0 while the second screen runs, -1 once it has stopped
constexpr int stopped = -1;
constexpr int running = 1;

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

} // namespace

bool launchDetached(const QString& program) {
    return QProcess::startDetached(program, {});
}

bool usesSecondScreen(const Session& session) {
    return session.settings[setting::customerDisplayPort] == 2;
}

bool startSecondScreen(const Session& session, const Launcher& launch) {
    const QString file = session.folder.filePath("Scr2_data.DBF");
    if (!QFile::exists(file)) {
        WorkTable blank(stateColumns);
        blank.append().set(autoexit, stopped);
        dbf::write(file, blank);
    }
    const WorkTable state = dbf::read(file, stateColumns);
    if (state.empty() || state[0][autoexit] >= 0)
        return false;
    WorkTable started(stateColumns);
    started.append().set(datadate, state[0][datadate]).set(autoexit, running);
    for (int row = 1; row < int(state.size()); ++row)
        started.append(state[row]);
    dbf::write(file, started);
    return launch(session.folder.filePath("qkscreen2.exe"));
}

} // namespace qnvex::salesdocs::touch_tables
