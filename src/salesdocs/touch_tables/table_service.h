#pragma once

#include "core/session/session.h"
#include "salesdocs/touch_tables/table_look.h"

#include <QList>

namespace qnvex::salesdocs::touch_tables {

/// What a tap on the map does, as the map's command buttons choose it.
enum class Command { order = 0, clear = 1, reserve = 2, move = 3, split = 4, merge = 5 };

/// The border of a tile that says what it was chosen for.
enum class Mark { none, layout, chosen, member };

/// What the map screen keeps between two taps.
struct MapChoice {
    int command = int(Command::order);
    int moveSource = 0; // the table whose guests move, 0 none
    QString moveSlip;
    QString moveSourceNumber;
    QString mergeMain; // the number of the table that others join, blank none
    int mergeMainKey = 0;
    QList<int> picked; // the tables chosen to clear, to reserve or to join the main table, in the order tapped
};

/// The ordering screen to open for a table.
struct Opening {
    QString table;
    int key = 0;  // the table's key: its `pkno`, or on the lite map its place in the area's row
    QString time; // HH:MM
    QString area;
    QString salesperson;
    QString shift;             // the current shift, blank while none was chosen
    bool secondScreen = false; // the customers' second screen comes up with it (startSecondScreen)
    bool lite = false;         // the lite map's table, whose state is kept in its area's row
};

/// The salesperson and the shift that the verification screen answers; a blank salesperson is not verified.
struct Staff {
    QString salesperson;
    QString shift;
};

/// A table that a split makes, as the split screen lays it out.
struct SplitTable {
    QString number;
    Decimal top, left, width, height;
    Decimal figure; // the split screen's own figure for the table
};

/// What the map screen does after a tap. Every refusal and every finished action starts the refresh again; only a
/// choice that waits for the next tap, or the ordering screen, keeps it stopped.
struct After {
    bool restartsTimer = true;
    std::vector<std::pair<int, Mark>> marks; // by the tiles' keys
    std::vector<int> cleared;                // tiles whose bar and lights go
    std::vector<int> added;                  // tiles to make
    std::vector<int> removed;                // tiles to take away
    std::optional<Opening> opening;
};

/// What the ordering screen writes of the table that it serves.
struct Serving {
    QString state;  // dining, or settled
    QString intime; // HH:MM, when the guests sat down; a table that has a time keeps it
    int diners = 0;
    Decimal amount;       // the order's total so far
    bool printed = false; // its ticket has just been printed, which the table then shows; else it shows what it did
};

/// Writes it to the row of the table of that number in the area.
void serveTable(Store& store, const QString& area, const QString& table, const Serving& serving);

/// The order that stands at the table of that number: the first kept of the `toutp` rows whose `deskno` it is.
Query standingAt(const QString& table);

/// What a clear of the picked tables shows: every pick unmarked and those in `cleared` emptied. A table left standing
/// because its order is not settled is said once. The picks are forgotten.
After afterClearing(MapChoice& map, const QList<int>& cleared, Prompter& prompter);

/// What the move of a standing order needs of a map's tables, which the two maps keep differently.
class MovingTables {
public:
    virtual ~MovingTables() = default;
    /// Why the guests of this table may not move, if they may not.
    virtual std::optional<QString> cannotLeave(int table) = 0;
    /// Why guests may not move to this table, if they may not, as it was read before the question.
    virtual std::optional<QString> cannotTake(int table) = 0;
    /// Inside the move's transaction: gives the target the source's state while the target is still free, and frees
    /// the source. False where another terminal has seated the target meanwhile, and nothing written.
    virtual bool take(int source, int target) = 0;
};

/// A tap while the map's command is move, on either map: the first tap chooses the table whose standing order
/// moves, the second the table it moves to, after a question. The order, the target and the source change in one
/// transaction, which takes the target only while it is still free, as another terminal may have seated it meanwhile.
After moveStandingOrder(Session& session, MapChoice& map, int table, const QString& number, MovingTables& tables);

/// The dining tables of one area and what staff do with them, without a screen. Each change is one transaction
/// against the tables that every terminal shares: the session's own store, or the server's with `session.onServer()`.
class TableService {
public:
    TableService(Session& session, QString area, Clock clock);

    /// This terminal's name in a table's hold: the computer's name, or this run's id.
    static QString hostOf(const Session& session);

    /// A tap on a table's tile in service mode, by the map's command.
    After tap(MapChoice& map, int table);
    /// A tap in layout mode: the table becomes `selected`, the one whose place and look are edited.
    After select(int table, int& selected);

    /// The ordering screen for a table has closed: this terminal lets go of it, and a merged group shows what its main
    /// table shows.
    After closed(int table);
    /// Takes a table away from a terminal that holds it, as one that has stopped without letting go: for a user who may
    /// remove orders.
    After release(int table);

    /// The host's actions on what the taps collected.
    After clearPicked(MapChoice& map);
    After reservePicked(MapChoice& map);
    After mergePicked(MapChoice& map);

    /// Opens the verification screen of that name (7:323) and answers its salesperson and shift, while 8:369 asks
    /// for it; otherwise the user's own salesperson is taken. Unset, nobody is verified.
    std::function<Staff(const QString& screen)> verify;
    /// Opens the split screen on the main table's row; none when it was abandoned.
    std::function<std::optional<std::vector<SplitTable>>(const Row& main)> divide;

    QString host;
    /// The shift of this terminal's work: the last one that a verification answered, which a blank answer leaves.
    QString shift;

private:
    After order(MapChoice& map, const Row& row);
    After clear(MapChoice& map, const Row& row);
    After reserve(MapChoice& map, const Row& row);
    After move(MapChoice& map, const Row& row);
    After merge(MapChoice& map, int key);
    After split(MapChoice& map, int key);
    After split(const Row& main);
    After undoSplit(const Row& main);
    After guarded(const std::function<After()>& action);
    std::optional<Row> row(int table);
    Row readRow(int table, const QString& refusal);
    bool hasStandingOrder(const Row& table);
    Staff staff();

    Session& session_;
    QString area_;
    Clock clock_;
};

} // namespace qnvex::salesdocs::touch_tables
