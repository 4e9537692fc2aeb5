#pragma once

#include "framework/controls/field.h"
#include "framework/form/control.h"
#include "framework/grid/grid_rows.h"

#include <QColor>
#include <QElapsedTimer>

class QLineEdit;

namespace qnvex {

class GridView;
class TextEntry;

/// The declaration of a grid. Every handler is given the line in question.
struct GridSpec {
    std::vector<Field> columns;
    /// The column without which a line counts as blank. Enter in it, on a blank last line, leaves the grid.
    std::optional<ColumnDef> required = {};
    QString name = "xbrowse1";
    enum class Use {
        lines, // cells are edited; lines are added, inserted, copied and deleted
        cells, // cells are edited; the lines are fixed
        list,  // read-only
    } use = Use::lines;
    int shownLines = 10;
    /// A copied line is numbered after the last line, and the others keep their numbers.
    bool copyFollowsLastNumber = false;
    /// False where a copy of a line makes no sense: neither the button nor Ctrl+D copies.
    bool copiesLines = true;
    /// False where a tinted column is to be the only colour, as in a list sorted by that column; the frame of the
    /// current cell still shows where the cursor is.
    bool tintsCurrentLine = true;

    Handler onNewLine = {};     // appended, inserted or copied
    Handler beforeDelete = {};  // may refuse
    Handler afterDelete = {};   // given the line that is current then
    Handler onLineEntered = {}; // the cursor came to another line, in any mode
    Handler onChoose = {};      // Enter or a double-click in a cell that cannot be edited
    /// Typing in a cell that is not typed into seeks. It is given what was typed without a pause, Backspace applied.
    std::function<void(const QString& sought)> onSeek = {};
    std::function<QColor(const Row&)> lineColour = {};
};

Item grid(std::shared_ptr<GridRows> rows, GridSpec spec);
inline Item grid(Cursor& rows, GridSpec spec) {
    return grid(gridRows(rows), std::move(spec));
}
inline Item grid(WorkTable& rows, GridSpec spec) {
    return grid(gridRows(rows), std::move(spec));
}

/// A column of a grid, as scripts and tests see it.
class GridColumn : public Control {
public:
    GridColumn(Control& grid, Field declared);

    bool isShown() const;
    QWidget* widget() const override { return grid_.widget(); }
    bool answersTo(const QString& wanted) const override;
    void refresh() override {}
    QString caption() const override { return field.caption; }
    void setCaption(const QString& caption) override { field.caption = caption; }

    Field field;
    QColor tint;

private:
    Control& grid_;
};

/// Lines in a table of cells. The editor is open in the current cell from the moment that it is entered, so an input
/// method always has somewhere to write. Code changes the rows directly; the grid follows at the next refresh.
///
/// Keys: Enter and Tab walk the cells and add a line after the last; Ctrl+Enter leaves the grid;
/// Insert, Ctrl+Delete and Ctrl+D insert, delete and copy a line.
class Grid : public Control {
public:
    Grid(Form& form, std::shared_ptr<GridRows> rows, GridSpec spec);
    ~Grid() override;

    /// The grid of that name; there must be one.
    static Grid& of(Form& form, const QString& name = "xbrowse1");

    int size() const { return rows_->size(); }
    /// The lines that it shows whole; those that it was made for while it is not on the screen.
    int linesShown() const;
    int lineIndex() const { return row_; }
    /// The current line; a blank one that belongs nowhere when the grid is empty.
    Row& line();
    GridColumn& column(const QString& wanted) const { return *columns_[indexOf(wanted)]; }
    GridColumn& currentColumn() const { return *columns_[column_]; }
    /// Also of a field that stands under a column's own.
    QString cellText(int row, const QString& wanted);
    /// Where a cell is within widget(), scrolled into view.
    QRect cellArea(int row, const QString& wanted);

    /// Moves the cursor, leaving and entering cells as a person would. From a rule for leaving it takes effect after.
    bool goTo(int row, const QString& wanted);
    bool goTo(const ColumnDef& column) { return goTo(row_, column.name.toString()); }
    /// Makes a line current without any event, after code has replaced the rows.
    void select(int row);
    /// Makes current the first line whose value in the column does not sort before the sought one, reading further
    /// pages as needed. False when there is none, and the last line is current.
    bool seek(const Name& column, const Value& sought);

    void insertLine();
    void deleteLine();
    void copyLine();
    /// Makes the last line current, after adding a blank one unless it is blank.
    Row& blankLine();
    /// Numbers the lines 1, 2, 3 … in `line_no` or `no`.
    void renumber();

    QWidget* widget() const override;
    void takeFocus() override;
    bool canEnter() const override { return forcedShown.value_or(true); }
    void enter() override;
    bool leave() override;
    void discard() override;
    bool holdsTyping() const override;
    void refresh() override;
    bool keyPressed(const QKeyEvent& event) override;
    bool mousePressed(QWidget& target, const QMouseEvent& event) override;
    QString caption() const override { return {}; }
    void setCaption(const QString&) override {}
    std::vector<Control*> parts() override;
    Control* cellShowing(const QString& column) override;
    void goToLine(int line, const QString& column) override;

private:
    friend class GridView;
    struct Cell {
        int row;
        int column;
    };

    Entry at(int row);
    Entry here() { return at(row_); }
    const Field& field() const { return columns_[column_]->field; }
    int indexOf(const QString& wanted) const;
    QString cellText(int row, int column);
    bool isEditable() const;
    bool addsLines() const { return isEditable() && spec_.use == GridSpec::Use::lines; }
    bool isOpen(int column);
    bool stopsAt(int column);
    bool hasEditor();
    bool isBlank(int row);
    /// A line of a grid of lines into which nothing has been typed, as one left for the next: it shows no figures.
    bool showsBlank(int row);
    /// The next shown column in that direction, or -1.
    int shownColumn(int from, int direction) const;
    int firstStop();

    bool goTo(Cell cell);
    void enterCell(Cell cell, bool isNewLine = false);
    bool leaveCell();
    bool store(const std::optional<Value>& value);
    bool depart();
    bool extend();
    bool seekKeyPressed(const QKeyEvent& event);
    bool lineKeyPressed(const QKeyEvent& event);
    bool moveKeyPressed(const QKeyEvent& event);
    void advance(int direction, Stride stride);
    void moveLines(int distance);
    void moveColumns(int direction);
    void leaveGrid(int direction);
    bool command(bool rightClick);
    bool toggle();
    void dropList();
    Row& addLine(int row, const Row* model = nullptr);
    void startLine(int row);
    void showEditor();

    std::shared_ptr<GridRows> rows_;
    GridSpec spec_;
    std::vector<std::unique_ptr<GridColumn>> columns_;
    GridView* view_;
    QLineEdit* editor_;
    std::unique_ptr<TextEntry> entry_;
    Row nowhere_;
    int row_ = 0;
    int column_ = 0;
    bool visited_ = false; // until then the cursor starts in the first cell that Enter stops at
    bool inCell_ = false;  // its rules for entering have run
    bool editing_ = false; // the editor holds it
    bool leaving_ = false;
    std::optional<Cell> redirected_;
    QString sought_;
    QElapsedTimer lastTyped_;
};

} // namespace qnvex
