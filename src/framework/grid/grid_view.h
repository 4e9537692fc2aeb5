#pragma once

#include <QTableView>

namespace qnvex {

class Grid;

/// Paints and scrolls a Grid. It takes no decision: keys and clicks never reach it.
class GridView : public QTableView {
public:
    GridView(Grid& grid, QWidget* parent);

    /// Catches up with the grid's rows and columns.
    void follow();
    QRect areaOf(int row, int column) const;
    void reveal(int row, int column);
    int linesPerPage() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    class Model;

    int naturalWidth(int column) const;
    /// Taller where fields stand over each other in a cell.
    int rowHeight() const;
    void fitColumns();
    int firstShown() const;

    Grid& grid_;
    Model* model_;
};

} // namespace qnvex
