/*
 * Draws a Grid as a Qt table. An item model that cannot be written to pulls texts, ticks,
 * alignment and colours from the grid on demand, while the view sets row height, column widths and
 * the frame round the current cell. After the grid's rows or columns change, follow() has to run:
 * it brings the model's row count in line and drops the cached texts before the view measures and
 * repaints. Scrolling and column resizing call the grid's showEditor(), and reaching the bottom of
 * the scroll bar asks the rows for more.
 */
#include "framework/grid/grid_view.h"

#include "framework/controls/field_box.h"
#include "framework/form/form.h"
#include "framework/grid/grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace qnvex {
namespace {

constexpr int lineHeight = 25;
constexpr int widestHint = 1240;
const QColor currentLine(0xd2, 0xf4, 0xf4);
const QColor lockedCell(0xf4, 0xf3, 0xec);

/// Leaves out Qt's focus frame, which would mark Qt's idea of the current cell rather than ours, and puts a tick box
/// in the middle of its cell, under its short caption, where Qt would put it at the left.
class PlainCells : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& cell) const override {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, cell);
        plain.state &= ~QStyle::State_HasFocus;
        QStyle* style = plain.widget ? plain.widget->style() : QApplication::style();
        // Cells without a tick box need no second pass.
        if (!(plain.features & QStyleOptionViewItem::HasCheckIndicator)) {
            style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
            return;
        }
        // Copied before the feature is cleared below, so that the tick keeps the cell's palette,
        // direction and rectangle.
        QStyleOptionViewItem tick = plain;
        // The indicator is measured while plain still has HasCheckIndicator, since the style lays
        // out the box from that feature.
        tick.rect = QStyle::alignedRect(
            plain.direction, Qt::AlignCenter,
            style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &plain, plain.widget).size(), plain.rect);
        // Both flags are cleared first so that just one of them is set; a partly checked state
        // would be drawn as off.
        tick.state = (plain.state & ~(QStyle::State_On | QStyle::State_Off)) |
                     (plain.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        // With the feature gone, the style draws background and text but no box of its own. The
        // centred tick comes after it, or the background would cover it.
        plain.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &tick, painter, plain.widget);
    }
};

} // namespace

// Qt knows as many rows as count_ says, which may differ from the grid's size from a change in the
// grid until the next follow().
class GridView::Model : public QAbstractTableModel {
public:
    Model(Grid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}

    int rowCount(const QModelIndex& = {}) const override { return count_; }
    int columnCount(const QModelIndex& = {}) const override { return int(grid_.columns_.size()); }

    // Changes are told to Qt as if they happened at the end, wherever they did: going from 10 rows
    // to 12 inserts 10 and 11, going back removes 10 and 11. That is enough because no text
    // outlives the call and the view repaints afterwards. With the same count nothing is
    // announced.
    void follow() {
        texts_.clear();
        const int count = grid_.size();
        if (count > count_ && count_ == 0 && !grid_.view_->isVisible()) {
            // Rows that come before the grid is shown come as a new model, which the rows' header takes at once:
            // inserted, a hundred thousand took it as long as reading a page of them.
            beginResetModel();
            count_ = count;
            endResetModel();
        } else if (count > count_) {
            beginInsertRows({}, count_, count - 1);
            // Set between begin and end, as Qt expects rowCount() to give the new number once the
            // end call tells the views.
            count_ = count;
            endInsertRows();
        } else if (count < count_) {
            beginRemoveRows({}, count, count_ - 1);
            count_ = count;
            endRemoveRows();
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Vertical || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        const Field& field = grid_.columns_[section]->field;
        if (role == Qt::ToolTipRole)
            return field.toolTip;
        // The captions stand over each other in the same order as the fields in text(), and the
        // header is given the height of a row to hold them.
        QStringList captions{field.caption};
        for (const Field& under : field.under)
            captions << under.caption;
        return captions.join(u'\n');
    }

    QVariant data(const QModelIndex& cell, int role) const override {
        // The grid may already have shrunk while Qt still asks by the old count; such rows stay
        // blank until follow().
        if (cell.row() >= grid_.size())
            return {};
        // Painting cannot show a box; whatever failed here fails again, and is reported, at the next action.
        try {
            return cellData(cell, role);
        } catch (const Error&) {
            return {};
        }
    }

private:
    QVariant cellData(const QModelIndex& cell, int role) const {
        const Field& field = grid_.columns_[cell.column()]->field;
        const bool isCheck = field.style == Field::Style::check;
        switch (role) {
        case Qt::DisplayRole:
            // A check cell gives no text, or its value would be written beside the box.
            return isCheck ? QVariant() : text(cell);
        case Qt::CheckStateRole:
            // An invalid value means no box at all, while Unchecked draws an empty one. Anything
            // but "1", an empty text included, counts as not ticked.
            return !isCheck ? QVariant() : text(cell) == "1" ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            // Where a row holds several lines, the lines of every cell start at its top, so that they stand in line.
            return int((grid_.view_->rowHeight() > lineHeight ? Qt::AlignTop : Qt::AlignVCenter) |
                       (field.style == Field::Style::command ? Qt::AlignHCenter
                        : fields::isNumeric(field)           ? Qt::AlignRight
                                                             : Qt::AlignLeft));
        case Qt::BackgroundRole:
            if (const QColor colour = background(cell); colour.isValid())
                return colour;
            return {};
        case Qt::ToolTipRole:
            return field.toolTip;
        default:
            return {};
        }
    }

    /// Kept until the next refresh, since a looked-up cell costs a query.
    QString text(const QModelIndex& cell) const {
        const std::pair key(cell.row(), cell.column());
        if (const auto known = texts_.find(key); known != texts_.end())
            return known->second;
        // Breaks inside a value become spaces, so that the separators between stacked fields are
        // the only breaks and each field keeps to its own line across the row.
        QString shown = grid_.cellText(cell.row(), cell.column()).replace(u'\n', u' ');
        for (const Field& under : grid_.columns_[cell.column()]->field.under)
            shown +=
                QChar::LineSeparator + grid_.cellText(cell.row(), under.column.name.toString()).replace(u'\n', u' ');
        // Stored only once every part has been read: if cellText() throws, nothing is kept and the
        // next paint tries again.
        return texts_[key] = shown;
    }

    // The first rule that applies wins: command cell, current line, the row's own colour, the
    // column's tint, then the locked shade. That shade is given only in an editable grid, where it
    // sets read-only columns apart. An invalid colour leaves the background to Qt.
    QColor background(const QModelIndex& cell) const {
        const GridColumn& column = *grid_.columns_[cell.column()];
        if (column.field.style == Field::Style::command)
            return {0xdd, 0xdd, 0xdd};
        if (cell.row() == grid_.row_ && grid_.spec_.tintsCurrentLine)
            return currentLine;
        if (grid_.spec_.lineColour)
            if (const QColor own = grid_.spec_.lineColour(grid_.rows_->at(cell.row())); own.isValid())
                return own;
        return column.tint.isValid()                           ? column.tint
               : grid_.isEditable() && column.field.isReadOnly ? lockedCell
                                                               : QColor();
    }

    Grid& grid_;
    int count_ = 0;
    // Mutable because data() is const yet fills it; keyed by row and column.
    mutable std::map<std::pair<int, int>, QString> texts_;
};

GridView::GridView(Grid& grid, QWidget* parent) : QTableView(parent), grid_(grid), model_(new Model(grid, this)) {
    setModel(model_);
    // Qt's own selection and editing are switched off, since the current cell is the grid's row_
    // and column_.
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setAutoScroll(false);
    setWordWrap(false);
    setHorizontalScrollMode(ScrollPerPixel);
    setItemDelegate(new PlainCells(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(lineHeight);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setFixedHeight(lineHeight);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { grid_.showEditor(); });
    // Rows that do not come by pages answer false from fetchMore(), so reaching the bottom then
    // changes nothing. The call runs through the form's attempt() because it starts from a signal,
    // not from an action of the form.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int position) {
        if (position == verticalScrollBar()->maximum())
            grid_.form.attempt([this] { grid_.rows_->fetchMore(); });
    });
}

void GridView::follow() {
    // The model goes first, and columns are hidden before widths are fitted, because
    // naturalWidth() counts a hidden column as 0.
    model_->follow();
    bool columnsChanged = false;
    for (int column = 0; column < model_->columnCount(); ++column) {
        const bool hidden = !grid_.columns_[column]->isShown();
        if (hidden != isColumnHidden(column)) {
            setColumnHidden(column, hidden);
            columnsChanged = true;
        }
    }
    // Set again only when it changes: setting it passes over every row's section.
    if (const int height = rowHeight(); verticalHeader()->defaultSectionSize() != height)
        verticalHeader()->setDefaultSectionSize(height);
    horizontalHeader()->setFixedHeight(rowHeight());
    // While the view is visible and the same columns are shown, widths are left alone, so a width
    // dragged by the user lasts until the next resize.
    if (columnsChanged || !isVisible())
        fitColumns();
    // The model emits no dataChanged, so changed values in rows that stay would otherwise not be
    // redrawn.
    viewport()->update();
}

// The widest of the stacked fields and captions decides: contents of 80 under a caption of 100
// give 114, with 14 as margin for the caption. A hidden column takes 0, so that sums over the
// columns need no test of their own.
int GridView::naturalWidth(int column) const {
    const Field& field = grid_.columns_[column]->field;
    int content = field.style == Field::Style::check ? 30 : boxWidth(*this, fields::shownWidth(field)) - 4;
    int caption = fontMetrics().horizontalAdvance(field.caption);
    for (const Field& under : field.under) {
        content = std::max(content, boxWidth(*this, fields::shownWidth(under)) - 4);
        caption = std::max(caption, fontMetrics().horizontalAdvance(under.caption));
    }
    return isColumnHidden(column) ? 0 : std::max(content, caption + 14);
}

// The column with the most stacked fields sets the height of every row: two fields under another
// make three lines, so with a line spacing of 15 the height is 25 + 2 * 15 = 55.
int GridView::rowHeight() const {
    std::size_t lines = 1;
    for (const auto& column : grid_.columns_)
        lines = std::max(lines, column->field.under.size() + 1);
    return lineHeight + int(lines - 1) * fontMetrics().lineSpacing();
}

/// Spare width goes to the column that asks for it, or else to the widest text. A short text in the first column is the
/// code that names the line and wants no more; when there is no other text, the spare is shared out evenly.
void GridView::fitColumns() {
    // Below, column 0 is taken as the first candidate, so there has to be one.
    if (model_->columnCount() == 0)
        return;
    constexpr int shortText = 20;
    const auto claim = [this](int column) {
        const Field& field = grid_.columns_[column]->field;
        const bool isText = field.column.kind == Kind::text || field.column.kind == Kind::memo;
        const bool isCode = column == firstShown() && fields::shownWidth(field) < shortText;
        // Compared from left to right: a shown column beats a hidden one, then isWide, then text
        // that is no code, and only then the width. On a tie the leftmost column stays.
        return std::tuple(!isColumnHidden(column), field.isWide, isText && !isCode, naturalWidth(column));
    };
    int spare = viewport()->width(), widest = 0, shown = 0;
    for (int column = 0; column < model_->columnCount(); ++column) {
        spare -= naturalWidth(column);
        widest = claim(column) > claim(widest) ? column : widest;
        shown += !isColumnHidden(column);
    }
    // When the columns need more than the viewport has, they keep their natural widths and the
    // view scrolls sideways.
    spare = std::max(spare, 0);
    const bool oneTakesAll = std::get<1>(claim(widest)) || std::get<2>(claim(widest));
    for (int column = 0, sharing = 0; column < model_->columnCount(); ++column) {
        int share = 0;
        if (oneTakesAll) {
            share = column == widest ? spare : 0;
        } else if (!isColumnHidden(column)) {
            // The difference of running totals loses no pixel to rounding: 10 spare over 3 columns
            // gives 3, 3 and 4.
            share = spare * (sharing + 1) / shown - spare * sharing / shown;
            ++sharing;
        }
        setColumnWidth(column, naturalWidth(column) + share);
    }
}

// Stops at the last column even when that is hidden too, so the result is a valid index whenever
// there is a column.
int GridView::firstShown() const {
    int column = 0;
    while (column < model_->columnCount() - 1 && isColumnHidden(column))
        ++column;
    return column;
}

// In viewport coordinates; a place outside the model gives an empty rectangle.
QRect GridView::areaOf(int row, int column) const {
    return visualRect(model_->index(row, column));
}

// Does nothing before the view is visible; resizeEvent() reveals the current cell again.
void GridView::reveal(int row, int column) {
    if (isVisible())
        scrollTo(model_->index(row, column));
}

// Whole rows only, but at least 1, even in a viewport lower than one row.
int GridView::linesPerPage() const {
    return std::max(1, viewport()->height() / rowHeight());
}

QSize GridView::sizeHint() const {
    int width = verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
    for (int column = 0; column < model_->columnCount(); ++column)
        width += naturalWidth(column);
    // The extra line is the header, which is as high as a row: 16 lines of 25 ask for 17 * 25 =
    // 425 plus the frame.
    return {std::min(width, widestHint), (grid_.spec_.shownLines + 1) * rowHeight() + 2 * frameWidth()};
}

QSize GridView::minimumSizeHint() const {
    return {200, 4 * lineHeight};
}

void GridView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (grid_.form.current() != &grid_ || grid_.size() == 0)
        return;
    // Painted after the base class, so that the frame lies over the cells. The pen is 2 wide, and
    // moving the rectangle in by 1 keeps it inside the cell.
    QPainter painter(viewport());
    painter.setPen(QPen(palette().highlight(), 2));
    painter.drawRect(areaOf(grid_.row_, grid_.column_).adjusted(1, 1, -1, -1));
}

void GridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    fitColumns();
    reveal(grid_.row_, grid_.column_);
}

void GridView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // Called after the base class has moved the contents, so that areaOf() already gives the new
    // place.
    grid_.showEditor();
}

} // namespace qnvex
