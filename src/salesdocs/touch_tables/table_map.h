#pragma once

// The dining-table map, `tablemap`: the tables of one area as tiles placed and sized from their rows, an area chooser,
// and the commands that open, clear, reserve, move, split and merge tables. A tap is a click on a tile, or Enter or
// the space bar on the tile under the cursor, which the arrow keys move.

#include "salesdocs/touch_tables/table_tiles.h"

namespace qnvex::salesdocs::touch_tables {

/// The ordering screen that the map opens for a table: its key is the table's number, and its options carry the
/// rest of the opening.
Arguments orderingArguments(const Opening& opening);

/// The tables that a split into `parts` makes of the main table: side by side in its place, the first keeping its
/// number, the others numbered after it with a dash.
std::vector<SplitTable> splitInto(const Row& main, int parts);

/// Writes the place and look of a table that layout mode edited.
void storeLayout(Store& store, const QString& area, int table, const std::vector<Selected>& values);

class TableMapForm : public Form, private TileHost {
public:
    explicit TableMapForm(
        FormContext context, Clock clock = [] { return QDateTime::currentDateTime(); });
    ~TableMapForm() override;

    static constexpr int refreshMilliseconds = TableRoom::refreshMilliseconds;

    /// Reads the shown area's tables again and redraws them, as the timer does.
    void reload();
    QString area() const { return area_; }
    void showArea(const QString& area);
    bool timerRuns() const { return room_.timer.isActive(); }
    int command() const { return map_.command; }
    /// The tile under the cursor's table, 0 none.
    int currentTable() const;
    TableTile* tile(int table) const;
    /// How long a table's dining-time bar is drawn, 0 without one.
    int barLength(int table) const;
    /// Whether a table's first and second dining-time warnings are lit.
    std::pair<bool, bool> warnings(int table) const;

protected:
    void opened() override;

private:
    Item commandButtons();
    Item actionButtons();
    Item layoutFields();
    QString modeText() const;
    void switchLayout();
    void unselect();
    void select(int table);
    bool nudge(int table, int key, bool resizes) override;
    void saveLayout();
    void choose(Command command);
    void tap(int table) override;
    void follow(const After& after, int tapped = 0);
    void open(int table, const Opening& opening);
    void carryOut(After (TableService::*action)(MapChoice&));
    void forget();
    void releaseCurrent();
    bool collecting() const;

    Clock clock_;
    QString area_;
    std::unique_ptr<TableService> service_;
    MapChoice map_;
    bool layout_ = false;
    int selected_ = 0; // in layout mode, the table whose place and look are edited
    AreaChooser* areas_ = nullptr;
    TableRoom room_;
};

/// The map, on this clock, its split screen and the verification screens that it opens.
void registerTableMap(
    FormRegistry& forms, const Clock& clock = [] { return QDateTime::currentDateTime(); });

} // namespace qnvex::salesdocs::touch_tables
