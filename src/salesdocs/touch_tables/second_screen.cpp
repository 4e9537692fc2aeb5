/*
 * Keeps the customers' screen program from being started twice by way of a state file: the first
 * row's autoexit says whether it runs, and a start rewrites the file before the launch.
 */
#include "salesdocs/touch_tables/second_screen.h"

#include "core/settings/system.h"
#include "platform/dbf/reader.h"
#include "platform/dbf/writer.h"
#include "trade/customer_screen/customer_screen.h"

#include <QFile>
#include <QProcess>

namespace qnvex::salesdocs::touch_tables {
using namespace trade::customer_screen;

bool launchDetached(const QString& program) {
    return QProcess::startDetached(program, {});
}

bool usesSecondScreen(const Session& session) {
    return session.settings[setting::customerDisplayPort] == 2;
}

bool startSecondScreen(const Session& session, const Launcher& launch) {
    const QString file = statePath(session.folder);
    if (!QFile::exists(file)) {
        WorkTable blank(stateColumns());
        blank.append().set(autoexit, stopped);
        dbf::write(file, blank);
    }
    const WorkTable state = dbf::read(file, stateColumns());
    // Zero or more in the first row's autoexit ends the start here, before the file is touched,
    // and so does a file without rows.
    if (state.empty() || state[0][autoexit] >= 0)
        return false;
    WorkTable started(stateColumns());
    // Of the first row only the date is kept; the rows after it are copied whole.
    started.append().set(datadate, state[0][datadate]).set(autoexit, running);
    for (int row = 1; row < int(state.size()); ++row)
        started.append(state[row]);
    dbf::write(file, started);
    return launch(session.folder.filePath("qkscreen2.exe"));
}

} // namespace qnvex::salesdocs::touch_tables
