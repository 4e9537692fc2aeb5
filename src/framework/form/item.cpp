/*
 * Turns nested declarations into Qt widgets and layouts. The builders return an Item that holds a
 * closure, so no widget is created until the Item is called with a form; a container then calls
 * its children in order and puts their bodies into its own layout. What comes back is a Placed,
 * whose widens and grows flags tell the enclosing layout whether to give it spare room. A caption
 * travels beside its body until a grid, a line or captioned() gives it a place. The widgets belong
 * to their Qt parents; Placed merely points at them.
 */
#include "framework/form/item.h"

#include "core/settings/system.h"
#include "framework/form/form.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

namespace qnvex {
namespace {

constexpr int spacing = 4;
constexpr int columnSpacing = 12;

template <class Layout>
Layout* layoutOn(QWidget* panel) {
    auto* layout = new Layout(panel);
    layout->setContentsMargins({});
    layout->setSpacing(spacing);
    return layout;
}

// No alignment lets the body fill the width of its cell; AlignLeft holds it to its own width.
// Neither says anything about height, so fill() adds AlignTop where it needs it.
Qt::Alignment alignmentOf(const Placed& item) {
    return item.widens ? Qt::Alignment() : Qt::AlignLeft;
}

/// More than one line of text high.
bool isTall(const Placed& item) {
    // Two lines leave room for the frame of a one-line box: with a font 16 pixels high, a body of
    // 33 pixels counts as tall and one of 32 does not.
    return item.grows || item.body->sizeHint().height() > 2 * item.body->fontMetrics().height();
}

/// A caption stands level with the first line of its item.
Qt::Alignment levelCaption(const Placed& item, int indent = 0) {
    const bool tall = isTall(item);
    // The caption must not be null here. The top margin lowers a top-aligned caption a little; a
    // centred one needs none.
    item.caption->setContentsMargins(indent, tall ? spacing : 0, 0, 0);
    return tall ? Qt::AlignTop : Qt::AlignVCenter;
}

// An item takes two grid columns, its caption at 2x and its body at 2x + 1, so bodies line up even
// where an item has no caption.
Placed placeRows(Form& form, const std::vector<Items>& lines) {
    Placed whole{new QWidget(&form)};
    auto* grid = layoutOn<QGridLayout>(whole.body);
    int columns = 0;
    for (const Items& line : lines)
        columns = std::max(columns, int(line.size()));

    for (int y = 0; y < int(lines.size()); ++y) {
        for (int x = 0; x < int(lines[y].size()); ++x) {
            // A skipped item still uses up its x, which keeps later items in their columns.
            if (!lines[y][x].isSet())
                continue;
            const Placed item = lines[y][x](form);
            // The last item of a line runs to the right edge. With 3 columns, the second item of a
            // two-item line starts at grid column 3 and spans 2 * (3 - 1) = 4, so it ends at
            // column 6, the one that stretches.
            const int span = x + 1 == int(lines[y].size()) ? 2 * (columns - x) : 1;
            if (item.caption)
                grid->addWidget(item.caption, y, 2 * x, Qt::AlignRight | levelCaption(item, x > 0 ? columnSpacing : 0));
            grid->addWidget(item.body, y, 2 * x + 1, 1, span, alignmentOf(item));
            // One growing item is enough to make the row stretch; the old value is read back so
            // that a later item does not reset it.
            grid->setRowStretch(y, grid->rowStretch(y) || item.grows);
            whole.grows |= item.grows;
        }
    }
    grid->setColumnStretch(2 * columns, 1);
    // With nothing to take spare height, an empty row below takes it and keeps the lines together
    // at the top.
    if (!whole.grows)
        grid->setRowStretch(int(lines.size()), 1);
    whole.widens = true;
    return whole;
}

/// The item with its caption in front, as one widget.
Placed captioned(Form& form, const Item& item) {
    const Placed placed = item(form);
    if (!placed.caption)
        return placed;
    // The caption is null in the result, so that the container does not place it a second time.
    Placed whole{new QWidget(&form), nullptr, placed.widens, placed.grows};
    auto* line = layoutOn<QHBoxLayout>(whole.body);
    line->addWidget(placed.caption, 0, levelCaption(placed));
    line->addWidget(placed.body, 1);
    return whole;
}

void fill(QWidget* panel, const Placed& content) {
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(8, 6, 8, 6);
    // A body that does not grow is held at the top instead of being stretched down the panel.
    layout->addWidget(content.body, 1, content.grows ? alignmentOf(content) : alignmentOf(content) | Qt::AlignTop);
}

} // namespace

Item rows(std::vector<Items> lines) {
    return Item([lines = std::move(lines)](Form& form) { return placeRows(form, lines); });
}

// The last line is padded with empty items, which stops rows() from stretching its last real item:
// 5 items in 3 columns make two lines of 3, and the fifth item spans 1. The column count is a
// divisor and must be at least 1.
Item flow(int columns, Items items) {
    std::vector<Items> lines;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i % columns == 0)
            lines.emplace_back(columns);
        lines.back()[i % columns] = std::move(items[i]);
    }
    return rows(std::move(lines));
}

// The first caption is handed on, not placed, so that an enclosing rows() can put it in its
// caption column. An empty item is not skipped as it is there: calling it would throw
// std::bad_function_call.
Item beside(Items items) {
    return Item([items = std::move(items)](Form& form) {
        Placed whole{new QWidget(&form)};
        auto* line = layoutOn<QHBoxLayout>(whole.body);
        for (const Item& item : items) {
            const Placed placed = item(form);
            if (&item == &items.front())
                whole.caption = placed.caption;
            else if (placed.caption)
                line->addWidget(placed.caption, 0, levelCaption(placed, spacing));
            else if (isTall(placed) && placed.widens)
                line->addSpacing(columnSpacing);
            // The flag serves as the stretch factor: 1 for a body that widens, 0 for one that
            // keeps its width.
            line->addWidget(placed.body, placed.widens);
            whole.widens |= placed.widens;
            whole.grows |= placed.grows;
        }
        return whole;
    });
}

Item stack(Items items) {
    return Item([items = std::move(items)](Form& form) {
        Placed whole{new QWidget(&form)};
        auto* column = layoutOn<QVBoxLayout>(whole.body);
        column->setSpacing(2 * spacing);
        for (const Item& item : items) {
            // A stack has no caption column, so a caption is folded into the body first.
            const Placed placed = captioned(form, item);
            column->addWidget(placed.body, placed.grows, alignmentOf(placed));
            whole.widens |= placed.widens;
            whole.grows |= placed.grows;
        }
        if (!whole.grows)
            column->addStretch();
        return whole;
    });
}

Item totals(Items items, int columns) {
    return Item([figures = flow(columns, std::move(items))](Form& form) {
        // The outer widget widens to reach the right edge, while the alignment below holds the
        // grid inside it to its own width.
        Placed whole{.body = new QWidget(&form), .widens = true};
        layoutOn<QHBoxLayout>(whole.body)->addWidget(figures(form).body, 0, Qt::AlignRight);
        return whole;
    });
}

Item framed(const QString& title, Item content) {
    return Item([title, content = std::move(content)](Form& form) {
        const Placed inside = captioned(form, content);
        auto* frame = new QGroupBox(title, &form);
        fill(frame, inside);
        return Placed{frame, nullptr, inside.widens, inside.grows};
    });
}

Item tabs(std::vector<Tab> pages) {
    return Item([pages = std::move(pages)](Form& form) {
        auto* book = new QTabWidget(&form);
        // Keeps Tab moving among the controls without a stop on the tab bar.
        book->tabBar()->setFocusPolicy(Qt::NoFocus);
        Placed whole{.body = book, .widens = true};
        for (const Tab& tab : pages) {
            const Placed inside = captioned(form, tab.content);
            // The page needs no parent: addTab() hands it to the tab widget.
            auto* page = new QWidget;
            page->setAutoFillBackground(true);
            fill(page, inside);
            book->addTab(page, tab.title);
            whole.grows |= inside.grows;
        }
        // Connected after the pages are in, because adding the first one already emits
        // currentChanged. With the form as context, the connection ends when the form does.
        QObject::connect(book, &QTabWidget::currentChanged, &form,
                         [&form, book] { form.pageTurned(book->currentWidget()); });
        return whole;
    });
}

Item label(const QString& text) {
    return Item([text](Form& form) {
        auto* note = new QLabel(text, &form);
        // Otherwise QLabel guesses the format, and a text that looks like HTML would lose its
        // tags.
        note->setTextFormat(Qt::PlainText);
        return Placed{note};
    });
}

Item keyHint(const QString& key) {
    return Item([key](Form& form) {
        const Placed hint = label(key)(form);
        QFont font = hint.body->font();
        const int points = form.settings[setting::keyHintFontSize];
        // Qt refuses a point size of 0 or less, so such a setting falls back to 6.
        font.setPointSize(points > 0 ? points : 6);
        hint.body->setFont(font);
        if (form.settings[setting::hideKeyHints])
            hint.body->hide();
        return hint;
    });
}

Item gap() {
    // In beside() the flag gives this empty widget a stretch of 1, so it shares the spare width
    // with other widening items.
    return Item([](Form& form) { return Placed{.body = new QWidget(&form), .widens = true}; });
}

} // namespace qnvex
