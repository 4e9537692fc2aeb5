#pragma once

// What the table maps share: a tile for each table of the shown area, placed in a scrolled room, and the timer that
// reads the tables again while nothing is being chosen. A tile is tapped by a click, or by Enter or the space bar
// when the cursor is on it; the arrow keys move the cursor to the nearest tile in their direction, and a digit presses
// the map's command button of that number.

#include "framework/forms.h"
#include "salesdocs/touch_tables/table_service.h"

#include <QTimer>

class QComboBox;

namespace qnvex::salesdocs::touch_tables {

class TileFace;
class TableRoom;

/// The list of the dining areas, by their codes.
class AreaChooser : public Control {
public:
    AreaChooser(Form& form, std::function<void(const QString&)> chosen);

    void fill(const QStringList& areas, const QString& shown);

    QWidget* widget() const override;
    bool canEnter() const override;
    void refresh() override {}
    QString caption() const override { return "區域"; }
    void setCaption(const QString&) override {}
    QString text() const override;
    /// Up and Down show the area before or after.
    bool keyPressed(const QKeyEvent& event) override;

private:
    QComboBox* list_;
    std::function<void(const QString&)> chosen_;
};

/// What a map does with a tile's tap and with the keys that move a table in layout mode.
class TileHost {
public:
    virtual ~TileHost() = default;
    virtual void tap(int table) = 0;
    /// Ctrl and an arrow on a tile, Shift for its size; false where it moves nothing.
    virtual bool nudge(int table, int key, bool resizes) = 0;
};

/// Where a tile stands and what its caption says.
struct TilePlace {
    QRect place;
    QString caption;
    QString font; // as "Arial,14,"
    int corners = 0;
};

/// One table of the shown area, named as the maps know it: `Tablebtn` and its key.
class TableTile : public Control {
public:
    TableTile(Form& form, TableRoom& room, int key);

    const int key;
    /// The row that the map drew the tile from.
    Row row;

    void draw(const TilePlace& place, const TileLook& look);
    void mark(Mark shown);
    /// The bar and the lights go, as after a move or an undone split.
    void clear();
    void hide();
    QPoint centre() const;
    QRect place() const;
    /// The dining-time bar along the tile's foot, as long as the part of the time allowed that has passed, and so
    /// longer than the tile once the table is past its time.
    QRect barPlace() const;
    /// The first and the second dining-time warnings, as lit.
    std::pair<bool, bool> warnings() const;

    QWidget* widget() const override;
    bool canEnter() const override;
    void enter() override;
    bool leave() override;
    /// Whether it shows the map's cursor on it.
    bool showsCursor() const;
    /// Whether its caption and all its lines fit inside it, as it draws them.
    bool showsEveryLine() const;
    void refresh() override {}
    QString caption() const override;
    void setCaption(const QString&) override {}
    QString text() const override;
    bool keyPressed(const QKeyEvent& event) override;
    bool mousePressed(QWidget&, const QMouseEvent& event) override;

private:
    void placeBar();

    TableRoom& room_;
    TileFace* face_;
    QWidget* bar_;
};

/// The tiles of a map and its refresh timer, which calls `reload` every few seconds while it runs.
class TableRoom {
public:
    TableRoom(Form& form, TileHost& host, std::function<void()> reload);

    /// How often a map reads its tables again while nothing is being chosen.
    static constexpr int refreshMilliseconds = 5000;

    /// The scrolled room, to arrange in the form.
    Item item() const;
    /// The tile of a table, made where there is none yet.
    TableTile& tileFor(int table);
    /// The shown tile of a table; none where the area has no such table.
    TableTile* tile(int table) const;
    /// Hides the tiles of the tables not present and makes the room as large as the tiles need.
    void keepOnly(const std::set<int>& present);
    void hideAll();
    /// Takes the marks off the tiles that a choice has picked: those to clear, reserve or join, the move's source and
    /// the merge's main table.
    void unmark(const MapChoice& choice);
    /// The tile under the cursor's table, 0 none.
    int currentTable() const;
    void step(TableTile& from, int key);
    /// A line of text where the area has no tables, none for an empty text.
    void showNote(const QString& text);
    /// Shows what a tap or an action left: the tiles taken away and emptied, the area read again, the marks; then the
    /// ordering screen by `open` where it asks for one, or else the timer started or stopped as it says.
    void follow(const After& after, const std::function<void(const Opening&)>& open);

    TileHost& host;
    QTimer timer;

private:
    friend class TableTile;

    Form& form_;
    QWidget* scroll_;
    QWidget* room_;
    QWidget* note_ = nullptr;
    std::map<int, TableTile*> tiles_;
    std::function<void()> reload_;
};

} // namespace qnvex::salesdocs::touch_tables
