#pragma once

// The lite dining-table map, `litetablemap`: the tables of one lite area in rows, an area chooser, and the commands
// that open, clear and move tables. Its layout mode makes an area and sets how many tables it has, the minutes
// allowed and a table's own colour.

#include "salesdocs/touch_tables/lite_tables.h"
#include "salesdocs/touch_tables/table_tiles.h"

namespace qnvex::salesdocs::touch_tables {

class LiteTableMapForm : public Form, private TileHost {
public:
    explicit LiteTableMapForm(
        FormContext context, Clock clock = [] { return QDateTime::currentDateTime(); });

    /// Reads the shown area's row again and redraws its tables, as the timer does.
    void reload();
    QString area() const { return area_; }
    void showArea(const QString& area);
    bool timerRuns() const { return room_.timer.isActive(); }
    int command() const { return map_.command; }
    TableTile* tile(int table) const { return room_.tile(table); }

protected:
    void opened() override;

private:
    Item commandButtons();
    Item layoutFields();
    QString modeText() const;
    void switchLayout();
    void choose(Command command);
    void tap(int table) override;
    bool nudge(int, int, bool) override { return false; }
    void follow(const After& after);
    void open(const Opening& opening);
    void forget();
    void fillAreas();
    void makeArea();
    void saveLayout();

    Clock clock_;
    QString area_;
    std::unique_ptr<LiteTables> tables_;
    MapChoice map_;
    bool layout_ = false;
    int selected_ = 0; // in layout mode, the table whose colour is edited
    AreaChooser* areas_ = nullptr;
    TableRoom room_;
};

/// The lite map, on this clock.
void registerLiteTableMap(
    FormRegistry& forms, const Clock& clock = [] { return QDateTime::currentDateTime(); });

} // namespace qnvex::salesdocs::touch_tables
