// How the cursor of a grid moves from cell to cell.

#include "framework/controls/text_entry.h"
#include "framework/form/form.h"
#include "framework/grid/grid.h"
#include "framework/grid/grid_view.h"

#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>

namespace qnvex {

using fields::Gesture;

int Grid::shownColumn(int from, int direction) const {
    for (int column = from + direction; column >= 0 && column < int(columns_.size()); column += direction)
        if (columns_[column]->isShown())
            return column;
    return -1;
}

/// Enter and Tab stop at the same cells, and Shift+Tab at those going back; a passed cell is reached by a click or by
/// Left and Right.
bool Grid::stopsAt(int column) {
    const Field& wanted = columns_[column]->field;
    Entry at = here();
    return isOpen(column) && !wanted.isSkipped && !wanted.skipTest(at);
}

int Grid::firstStop() {
    for (int column = shownColumn(-1, 1); column >= 0; column = shownColumn(column, 1))
        if (stopsAt(column))
            return column;
    return std::max(shownColumn(-1, 1), 0);
}

void Grid::enter() {
    if (size() == 0 && addsLines())
        form.attempt([this] { addLine(0); });
    if (!std::exchange(visited_, true))
        column_ = firstStop();
    enterCell({row_, column_}, true);
}

bool Grid::leave() {
    return leaveCell();
}

void Grid::enterCell(Cell cell, bool isNewLine) {
    isNewLine |= cell.row != row_;
    editing_ = false;
    row_ = std::clamp(cell.row, 0, std::max(size() - 1, 0));
    column_ = cell.column;
    inCell_ = size() > 0;
    if (inCell_ && hasEditor()) {
        entry_->begin(field());
        editing_ = true;
    }
    view_->follow();
    view_->reveal(row_, column_);
    showEditor();
    takeFocus();
    editor_->selectAll();
    if (isNewLine && spec_.onLineEntered.isSet())
        form.attempt(spec_.onLineEntered, here());
    if (inCell_ && isEditable())
        fields::enter(field(), here());
}

bool Grid::leaveCell() {
    if (leaving_)
        return true;
    redirected_.reset();
    if (!inCell_)
        return true;
    const QScopedValueRollback guard(leaving_, true);
    if (editing_)
        return entry_->leave();
    return !isEditable() || field().leaveRules.empty() || store(std::nullopt);
}

bool Grid::store(const std::optional<Value>& value) {
    return fields::leave(
        field(), [this] { return here(); }, fields::valueOf(field(), here()), [&] { return value; });
}

/// Leaves the cell for a move within the grid. False when that is refused, or a rule has sent the cursor elsewhere.
bool Grid::depart() {
    if (!form.settle() || form.followRedirection())
        return false;
    if (const auto cell = std::exchange(redirected_, {})) {
        enterCell(*cell);
        return false;
    }
    return true;
}

bool Grid::goTo(int row, const QString& wanted) {
    return goTo({row, indexOf(wanted)});
}

bool Grid::goTo(Cell cell) {
    if (leaving_) {
        redirected_ = cell;
        return true;
    }
    if (form.current() != this) {
        row_ = cell.row;
        column_ = cell.column;
        visited_ = true;
        return form.moveTo(*this);
    }
    if (inCell_ && cell.row == row_ && cell.column == column_)
        return true;
    if (!depart())
        return false;
    enterCell(cell);
    return true;
}

void Grid::leaveGrid(int direction) {
    inCell_ = false;
    form.step(direction);
}

/// Cells that are passed over are still entered and left, since rules hang on them too.
void Grid::advance(int direction, Stride stride) {
    do {
        if (!depart())
            return;
        const bool isLast = row_ >= size() - 1;
        const bool inRequired = spec_.required && field().column.name == spec_.required->name;
        if (direction > 0 && isLast && inRequired && stride == Stride::enter && addsLines() && isBlank(row_))
            return leaveGrid(1);

        Cell next{row_, shownColumn(column_, direction)};
        if (next.column < 0)
            next = {row_ + direction, shownColumn(direction > 0 ? -1 : int(columns_.size()), direction)};
        if (next.row < 0 || (next.row >= size() && !extend()))
            return leaveGrid(direction);
        enterCell(next);
    } while (form.current() == this && !stopsAt(column_));
}

/// Makes one more line at the end, by reading or by adding; there is never more than one blank line there.
bool Grid::extend() {
    const int before = size();
    form.attempt([this] {
        if (!rows_->fetchMore() && addsLines() && (size() == 0 || !isBlank(size() - 1)))
            addLine(size());
    });
    return size() > before;
}

void Grid::moveLines(int distance) {
    if (!depart())
        return;
    const bool pastEnd = row_ + distance >= size();
    const bool added = pastEnd && (distance == 1 || !addsLines()) && extend() && addsLines();
    enterCell({row_ + distance, added ? firstStop() : column_});
}

void Grid::moveColumns(int direction) {
    if (const int column = shownColumn(column_, direction); column >= 0)
        goTo({row_, column});
}

bool Grid::keyPressed(const QKeyEvent& event) {
    if (const auto gesture = TextEntry::gestureOf(event))
        return command(gesture == Gesture::rightClick);
    return seekKeyPressed(event) || lineKeyPressed(event) || moveKeyPressed(event);
}

bool Grid::seekKeyPressed(const QKeyEvent& event) {
    // Long enough for a clerk who looks for each key of a code; the usual list's pause is for typists.
    constexpr int pause = 1000;
    if (!spec_.onSeek || editing_)
        return false;
    const bool plain = (event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
    const QString typed = event.text();
    // The space bar ticks, where a list has ticks.
    const bool types = plain && !typed.isEmpty() && typed.front().isPrint() && typed != " ";
    const bool erases = plain && event.key() == Qt::Key_Backspace && !sought_.isEmpty();
    if (!types && !erases) {
        sought_.clear();
        return false;
    }
    if (erases)
        sought_.chop(1);
    else if (!lastTyped_.isValid() || lastTyped_.elapsed() > pause)
        sought_ = typed;
    else
        sought_ += typed;
    lastTyped_.start();
    form.attempt([this] { spec_.onSeek(sought_); });
    return true;
}

bool Grid::lineKeyPressed(const QKeyEvent& event) {
    const bool control = event.modifiers() == Qt::ControlModifier;
    if (event.key() == Qt::Key_Space && !editing_)
        return toggle();
    if (!addsLines())
        return false;
    if (event.key() == Qt::Key_Delete && control)
        form.attempt([this] { deleteLine(); });
    else if (event.key() == Qt::Key_Insert && event.modifiers() == Qt::NoModifier)
        form.settle() && form.attempt([this] { insertLine(); });
    else if (event.key() == Qt::Key_D && control)
        form.settle() && form.attempt([this] { copyLine(); });
    else
        return false;
    return true;
}

bool Grid::moveKeyPressed(const QKeyEvent& event) {
    const int key = event.key();
    const bool control = event.modifiers().testFlag(Qt::ControlModifier);
    const bool backwards = key == Qt::Key_Backtab || key == Qt::Key_Up || key == Qt::Key_PageUp ||
                           key == Qt::Key_Left || key == Qt::Key_Home ||
                           (key == Qt::Key_Tab && event.modifiers().testFlag(Qt::ShiftModifier));
    const int direction = backwards ? -1 : 1;
    // An arrow belongs to the editor until the caret has reached the end of its text.
    const bool caretAtEdge = !editing_ || editor_->selectedText() == editor_->text() ||
                             editor_->cursorPosition() == (backwards ? 0 : editor_->text().size());

    if (isEnter(event) && !control && !editing_ && spec_.onChoose.isSet())
        form.attempt(spec_.onChoose, here());
    else if ((isEnter(event) && !control && !isEditable()) || key == Qt::Key_Up || key == Qt::Key_Down)
        moveLines(direction);
    else if (isEditable() && !control && (isEnter(event) || key == Qt::Key_Tab || key == Qt::Key_Backtab))
        advance(direction, isEnter(event) ? Stride::enter : Stride::tab);
    else if ((key == Qt::Key_PageUp || key == Qt::Key_PageDown) && !control)
        moveLines(direction * view_->linesPerPage());
    else if ((key == Qt::Key_Home || key == Qt::Key_End) && (control || !editing_))
        moveLines(direction * std::max(size(), 2));
    else if ((key == Qt::Key_Left || key == Qt::Key_Right) && event.modifiers() == Qt::NoModifier && caretAtEdge)
        moveColumns(direction);
    else
        return false;
    return true;
}

bool Grid::mousePressed(QWidget& target, const QMouseEvent& event) {
    const auto gesture = TextEntry::gestureOf(event);
    if (&target == view_->viewport()) {
        const QModelIndex cell = view_->indexAt(event.position().toPoint());
        if (!cell.isValid())
            return form.moveTo(*this), true;
        if (!goTo({cell.row(), cell.column()}))
            return true;
        if (event.button() == Qt::LeftButton && toggle())
            return true;
    } else if (&target != editor_) {
        return false;
    }
    if (gesture && command(gesture == Gesture::rightClick))
        return true;
    if (gesture == Gesture::doubleClick && !editing_ && size() > 0)
        form.attempt(spec_.onChoose, here());
    return &target != editor_;
}

bool Grid::command(bool rightClick) {
    const Gesture gesture = rightClick ? Gesture::rightClick : Gesture::doubleClick;
    // A typed cell with a list, and a cell of fixed choices, drop their list.
    const bool ofChoices = field().style == Field::Style::dropDown || field().style == Field::Style::options;
    if (!rightClick && field().choices && !fields::hasCommand(field(), gesture) &&
        (editing_ || (ofChoices && inCell_ && isOpen(column_))))
        return dropList(), true;
    if (editing_) {
        const TextEntry::Commanded done = entry_->command(gesture);
        // A picked code goes on as a typed one does when Enter is pressed, so the next keys fill the next cell.
        if (done == TextEntry::Commanded::codePicked && form.current() == this)
            advance(1, Stride::enter);
        return done != TextEntry::Commanded::nothing;
    }
    if (size() == 0 || !(rightClick ? field().rightClick : field().doubleClick).isSet())
        return false;
    fields::runCommand(field(), gesture, here(), {});
    return true;
}

/// What the space bar or a click does in a cell that is not typed into.
bool Grid::toggle() {
    if (field().style == Field::Style::command)
        return command(false);
    if (editing_ || !isOpen(column_))
        return false;
    const Value held = fields::valueOf(field(), here());
    if (field().style == Field::Style::check)
        return store(fields::isTicked(held) ? 0 : 1), true;
    const Options options = field().choices(form.session);
    const auto chosen = std::ranges::find(options, held, &Option::value);
    store((chosen == options.end() || chosen + 1 == options.end() ? options.begin() : chosen + 1)->value);
    return true;
}

void Grid::dropList() {
    auto* menu = new QMenu(view_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet("QMenu { menu-scrollable: 1; }");
    form.attempt([&] {
        for (const Option& option : field().choices(form.session)) {
            const QString text = fields::display(field(), form, option.value);
            menu->addAction(editing_ ? text + "  " + option.caption : option.caption, [this, text, option] {
                // As a picked code does: the choice is taken, and the next keys fill the next cell.
                if (editing_)
                    entry_->type(text);
                else if (!store(option.value))
                    return;
                if (form.current() == this)
                    advance(1, Stride::enter);
            });
        }
    });
    menu->popup(editor_->mapToGlobal(editor_->rect().bottomLeft()));
}

} // namespace qnvex
