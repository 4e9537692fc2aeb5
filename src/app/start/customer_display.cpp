/*
 * Tells a running customer display to stop by rewriting its state file, then empties its lines
 * file. When the display is already stopped, existing files stay as they are.
 */
#include "app/start/customer_display.h"

#include "platform/dbf/reader.h"
#include "platform/dbf/writer.h"
#include "platform/values/error.h"
#include "trade/customer_screen/customer_screen.h"

namespace qnvex::app {
namespace {

using namespace trade::customer_screen;

void reset(const QString& stateFile, const QString& linesFile) {
    WorkTable cleared(stateColumns());
    if (!QFile::exists(stateFile)) {
        cleared.append().set(autoexit, stopped);
        dbf::write(stateFile, cleared);
    }
    const WorkTable state = dbf::read(stateFile);
    // The first row alone decides; a state file without rows counts as not running.
    const bool isRunning = !state.empty() && state[0][autoexit] > 0;
    if (isRunning) {
        // Each row is carried over with its datadate, but with autoexit set to stopped.
        for (const Row& row : state)
            cleared.append().set(datadate, row[datadate]).set(autoexit, stopped);
        dbf::write(stateFile, cleared);
    }
    if (isRunning || !QFile::exists(linesFile))
        dbf::write(linesFile, WorkTable(lineColumns()));
}

} // namespace

void stopCustomerDisplay(const QDir& folder) {
    try {
        reset(statePath(folder), linesPath(folder));
    } catch (const Error& failure) {
        // A display that stays on is no reason to keep the program from ending.
        qWarning("customer display: %s", failure.what());
    }
}

} // namespace qnvex::app
