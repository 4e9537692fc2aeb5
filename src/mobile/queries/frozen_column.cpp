/*
 * Lays a second view of the same model over the list, showing its first column alone, and shows it
 * once the list is scrolled sideways. Signals from the list's scroll bars, header and model, and
 * an event filter for its resizing and showing, lead to `follow`, which sets columns, size and
 * visibility afresh each time.
 */
#include "mobile/queries/frozen_column.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace qnvex::mobile {
namespace {

class FrozenColumn : public QTableView {
public:
    explicit FrozenColumn(QTableView& list) : QTableView(&list), list_(list) {
        setModel(list.model());
        // Has to follow `setModel`, which gives the view a new selection model of its own. Sharing
        // the list's makes both highlight the same rows.
        setSelectionModel(list.selectionModel());
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSelectionBehavior(list.selectionBehavior());
        setFrameShape(QFrame::NoFrame);
        setFont(list.font());
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setDefaultSectionSize(list.verticalHeader()->defaultSectionSize());
        horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        horizontalHeader()->setHighlightSections(false);
        // The hidden bar still scrolls this view, so the rows keep level with the list's.
        connect(list.verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
        connect(list.horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { follow(); });
        connect(list.horizontalHeader(), &QHeaderView::sectionResized, this, [this] { follow(); });
        connect(list.model(), &QAbstractItemModel::modelReset, this, [this] { follow(); });
        connect(list.model(), &QAbstractItemModel::layoutChanged, this, [this] { follow(); });
        connect(list.model(), &QAbstractItemModel::columnsInserted, this, [this] { follow(); });
        list.installEventFilter(this);
        follow();
    }

private:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            follow();
        // False lets the event go on to the list, which still has to handle it.
        return false;
    }

    /// Shown only while the first column has been scrolled out of the list's sight.
    void follow() {
        const int columns = model()->columnCount();
        // Repeated on every call, since a reset or inserted columns can bring in sections that are
        // not hidden yet.
        for (int column = 0; column < columns; ++column)
            setColumnHidden(column, column != 0);
        const int width = list_.columnWidth(0);
        setColumnWidth(0, width);
        horizontalHeader()->setFixedHeight(list_.horizontalHeader()->height());
        // Starts inside the list's frame and ends with its viewport, leaving the horizontal scroll
        // bar uncovered.
        setGeometry(list_.frameWidth(), list_.frameWidth(), width,
                    list_.horizontalHeader()->height() + list_.viewport()->height());
        verticalScrollBar()->setValue(list_.verticalScrollBar()->value());
        setVisible(columns > 1 && list_.horizontalScrollBar()->value() > 0);
    }

    QTableView& list_;
};

} // namespace

void freezeFirstColumn(QTableView& list) {
    // The list is the parent and deletes the view with itself.
    new FrozenColumn(list);
}

} // namespace qnvex::mobile
