// What a grid holds and shows, and its line operations. Its cursor is in grid_cursor.cpp.

#include "framework/grid/grid.h"

#include "core/settings/system.h"
#include "framework/controls/button.h"
#include "framework/controls/text_entry.h"
#include "framework/form/form.h"
#include "framework/grid/grid_view.h"

namespace qnvex {
namespace {

// A column counts only if its blank value is a Decimal, so a text column called no is passed over;
// line_no wins where both qualify.
std::optional<Name> numberColumnOf(const Shape& shape) {
    for (const Name name : {"line_no", "no"})
        if (const int index = shape.find(name); index >= 0 && shape.columns()[index].blank().is<Decimal>())
            return name;
    return std::nullopt;
}

Item lineButtons(Grid& grid, bool copies) {
    const auto lineButton = [&](Icon glyph, const char* tip, const char* name, void (Grid::*operation)()) {
        return button(glyph, tip, [&grid, operation] { (grid.*operation)(); })
            .named(grid.name == "xbrowse1" ? QString(name) : grid.name + "_" + name)
            .whileEditing();
    };
    Items buttons{
        lineButton(Icon::add, "插入一行 (Insert)", "Scmdbtn1", &Grid::insertLine),
        lineButton(Icon::subtract, "刪除一行 (Ctrl+Delete)", "Scmdbtn2", &Grid::deleteLine).alwaysGetsThrough()};
    if (copies)
        buttons.push_back(lineButton(Icon::copy, "覆製一行 (Ctrl+D)", "Scmdbtn3", &Grid::copyLine));
    return stack(buttons);
}

} // namespace

Item grid(std::shared_ptr<GridRows> rows, GridSpec spec) {
    return Item([rows = std::move(rows), spec = std::move(spec)](Form& form) {
        Grid& made = form.addControl<Grid>(rows, spec);
        const Item table([&made](Form&) { return Placed{made.widget(), nullptr, true, true}; });
        return (spec.use == GridSpec::Use::lines ? beside({table, lineButtons(made, spec.copiesLines)}) : table)(form);
    });
}

// The base is built first, so it reads the name before declared is moved into field.
GridColumn::GridColumn(Control& grid, Field declared)
    : Control(grid.form, declared.name.isEmpty() ? declared.column.name.toString() : declared.name),
      field(std::move(declared)), grid_(grid) {}

// The test is given the form's entry, not a grid line, so a column is shown or hidden for all
// lines at once. It runs even where forcedShown decides.
bool GridColumn::isShown() const {
    Entry at = form.entry();
    return forcedShown.value_or(field.shownTest(at));
}

bool GridColumn::answersTo(const QString& wanted) const {
    return Control::answersTo(wanted) || wanted == field.column.name.toString();
}

Grid::Grid(Form& form, std::shared_ptr<GridRows> rows, GridSpec spec)
    : Control(form, spec.name), rows_(std::move(rows)), spec_(std::move(spec)) {
    // This empties spec_.columns; from here on the fields live in columns_.
    for (Field& declared : std::exchange(spec_.columns, {}))
        columns_.push_back(std::make_unique<GridColumn>(*this, std::move(declared)));
    view_ = new GridView(*this, &form);
    editor_ = new QLineEdit(view_->viewport());
    editor_->hide();
    // showEditor does nothing until this exists. The callback asks for the line anew each time, so
    // the entry follows row_.
    entry_ = std::make_unique<TextEntry>(editor_, [this] { return here(); });
}

// Defined here because destroying entry_ needs the whole TextEntry, which the header only
// declares.
Grid::~Grid() = default;

Grid& Grid::of(Form& form, const QString& name) {
    if (auto* found = dynamic_cast<Grid*>(form.control(name)))
        return *found;
    throw std::logic_error("no grid " + name.toStdString());
}

int Grid::linesShown() const {
    return view_->isVisible() ? view_->linesPerPage() : std::max(spec_.shownLines, 1);
}

QWidget* Grid::widget() const {
    return view_;
}

std::vector<Control*> Grid::parts() {
    std::vector<Control*> all;
    for (const auto& column : columns_)
        all.push_back(column.get());
    return all;
}

Control* Grid::cellShowing(const QString& column) {
    const auto found =
        std::ranges::find_if(columns_, [&](const auto& cell) { return cell->field.column.name.toString() == column; });
    return found == columns_.end() ? nullptr : found->get();
}

void Grid::goToLine(int line, const QString& column) {
    if (line < size())
        goTo(line, column);
}

Row& Grid::line() {
    return here().row;
}

// Past the end it hands out nowhere_, made blank again on each such call, so what is written there
// is gone by the next one.
Entry Grid::at(int row) {
    return {form, form.session, row < size() ? rows_->at(row) : nowhere_ = Row(rows_->shape())};
}

int Grid::indexOf(const QString& wanted) const {
    const auto found = std::ranges::find_if(columns_, [&](const auto& column) { return column->answersTo(wanted); });
    if (found == columns_.end())
        throw std::logic_error("no grid column " + wanted.toStdString());
    return int(found - columns_.begin());
}

QString Grid::cellText(int row, const QString& wanted) {
    for (const auto& column : columns_)
        for (const Field& under : column->field.under)
            if (under.column.name == wanted) {
                const Entry cell = at(row);
                return fields::display(under, form, fields::valueOf(under, cell), &cell.row);
            }
    return cellText(row, indexOf(wanted));
}

QString Grid::cellText(int row, int column) {
    const Field& shown = columns_[column]->field;
    const Entry cell = at(row);
    const Value value = fields::valueOf(shown, cell);
    if (shown.style == Field::Style::check)
        return fields::isTicked(value) ? "1" : "0";
    // A spare line keeps its number, reserved for what is typed into it.
    if (value.is<Decimal>() && shown.column.name != numberColumnOf(*rows_->shape()) && showsBlank(row))
        return {};
    return shown.isSecret && !value.isBlank() ? "●●●●●●" : fields::display(shown, form, value, &cell.row);
}

QRect Grid::cellArea(int row, const QString& wanted) {
    // Scrolling comes first, since it changes where the cell lies; the shift then turns viewport
    // coordinates into those of the widget.
    view_->reveal(row, indexOf(wanted));
    return view_->areaOf(row, indexOf(wanted)).translated(view_->viewport()->pos());
}

bool Grid::isEditable() const {
    return spec_.use != GridSpec::Use::list && form.isEditing() && forcedEnabled.value_or(true);
}

// isAlwaysOpen stands in for isEditable alone, so such a cell can open in a read-only list or
// while the form is not being edited; the other conditions still hold.
bool Grid::isOpen(int column) {
    const GridColumn& wanted = *columns_[column];
    return (isEditable() || wanted.field.isAlwaysOpen) && size() > 0 && wanted.forcedEnabled.value_or(true) &&
           fields::isOpen(wanted.field, here());
}

bool Grid::hasEditor() {
    using enum Field::Style;
    const auto style = field().style;
    return (style == box || style == combo || style == memo || style == picture) && isOpen(column_);
}

// The row must exist. A required column decides alone; without one, read-only and skipped columns
// do not count, so a line holding just a read-only number 3 is blank.
bool Grid::isBlank(int row) {
    const Row& values = rows_->at(row);
    if (spec_.required)
        return values.value(spec_.required->name).isBlank();
    return std::ranges::all_of(columns_, [&](const auto& column) {
        const Field& shown = column->field;
        return shown.isReadOnly || shown.isSkipped || values.value(shown.column.name).isBlank();
    });
}

// Unlike isBlank it takes no notice of the required column, but counts skipped ones. A line with
// number 4 and a computed amount of 0 shows blank until something is typed into another column.
bool Grid::showsBlank(int row) {
    if (spec_.use != GridSpec::Use::lines || row >= size())
        return false;
    const Row& values = rows_->at(row);
    // Its number is given it by its place.
    const std::optional<Name> number = numberColumnOf(*rows_->shape());
    return std::ranges::all_of(columns_, [&](const auto& column) {
        const Field& shown = column->field;
        return shown.isReadOnly || shown.computation || shown.column.name == number ||
               values.value(shown.column.name).isBlank();
    });
}

// Typing that is not yet stored is dropped. refresh clamps row_, so a row past the end becomes the
// last line before the cell opens.
void Grid::select(int row) {
    discard();
    row_ = row;
    refresh();
    view_->reveal(row_, column_);
    // A rule that selects another line is followed by the cursor's own move; otherwise the new cell opens here.
    if (form.current() == this && !leaving_)
        enter();
}

// The lines must ascend by this column. Among 10, 20 and 30, seeking 25 stops at index 2; seeking
// 40 runs on to index 3, which select brings back to 2, and returns false.
bool Grid::seek(const Name& column, const Value& sought) {
    int row = 0;
    for (; row < size() || (rows_->fetchMore() && row < size()); ++row)
        if (!(rows_->at(row).value(column) < sought))
            break;
    select(row);
    return row < size();
}

void Grid::discard() {
    if (editing_)
        entry_->discard();
    inCell_ = editing_ = false;
    // The column is remembered only while the cursor is in this grid; otherwise the next enter
    // begins at the first stop.
    visited_ &= form.current() == this;
}

bool Grid::holdsTyping() const {
    return editing_ && entry_->holdsTyping();
}

void Grid::refresh() {
    row_ = std::clamp(row_, 0, std::max(size() - 1, 0));
    if (form.current() != this || size() == 0)
        inCell_ = editing_ = false;
    view_->setVisible(canEnter());
    view_->follow();
    if (editing_)
        entry_->refresh();
    showEditor();
}

void Grid::showEditor() {
    if (!entry_)
        return;
    // The view takes the focus before the editor is hidden, since Qt would otherwise pass it on to
    // another widget.
    if (editing_)
        editor_->setGeometry(view_->areaOf(row_, column_));
    else if (form.focusWidget() == editor_)
        view_->setFocus();
    editor_->setVisible(editing_);
}

void Grid::takeFocus() {
    (editing_ ? static_cast<QWidget*>(editor_) : view_)->setFocus();
}

Row& Grid::addLine(int row, const Row* model) {
    rows_->insert(row);
    Row& added = rows_->at(row);
    if (model) {
        added.copyFrom(*model);
        // These start blank in the copy, so it does not share the pkno of its model.
        for (const ColumnDef& column : added.shape()->columns())
            if (column.kind == Kind::memo || column.name == Name("pkno"))
                added.set(column, column.blank());
    }
    // One more than the whole part of the number above: 3 follows 2.5, and the first line gets 1.
    // Lines below keep their numbers until renumber is called.
    if (const auto number = numberColumnOf(*added.shape()))
        added.setValue(*number, row == 0 ? Decimal(1) : rows_->at(row - 1).value(*number).toDecimal().floor() + 1);
    Entry entry = at(row);
    spec_.onNewLine(entry);
    return rows_->at(row);
}

Row& Grid::blankLine() {
    if (size() == 0 || !isBlank(size() - 1))
        addLine(size());
    discard();
    row_ = size() - 1;
    return line();
}

void Grid::renumber() {
    if (const auto number = numberColumnOf(*rows_->shape()))
        for (int row = 0; row < size(); ++row)
            rows_->at(row).setValue(*number, row + 1);
}

// The new line goes below the current one: from index 2 it lands at 3. Numbers are settled before
// its first cell opens.
void Grid::insertLine() {
    const int row = size() == 0 ? 0 : row_ + 1;
    addLine(row);
    renumber();
    startLine(row);
}

void Grid::copyLine() {
    if (size() == 0 || !spec_.copiesLines)
        return;
    // Copied by value, since inserting a line may move the row that line() refers to.
    const Row model = line();
    addLine(size(), &model);
    // After 1, 2, 5 the copy has 6; renumbering makes them 1, 2, 3, 4.
    if (!spec_.copyFollowsLastNumber)
        renumber();
    startLine(size() - 1);
}

// The form is settled only when the cursor is in another control. Text half typed in this grid
// goes with its line, so a value that would be refused does not block the deletion.
void Grid::deleteLine() {
    if (size() == 0 || (form.current() != this && !form.settle()))
        return;
    if (Entry doomed = here(); !spec_.beforeDelete(doomed))
        return;
    // The cell is closed while row_ still names the doomed line; after the removal the same index
    // means the line that moved up.
    discard();
    rows_->remove(row_);
    if (form.settings[setting::renumberAfterLineDelete])
        renumber();
    // The line above becomes current, or index 0 after the first was deleted. If no line is left,
    // afterDelete is given the blank nowhere_.
    row_ = std::max(row_ - 1, 0);
    Entry current = here();
    spec_.afterDelete(current);
    startLine(row_);
}

// Clearing visited_ makes enter choose the first stop instead of the old column. select enters at
// once if the grid is current; moveTo brings the cursor here from another control.
void Grid::startLine(int row) {
    visited_ = false;
    select(row);
    form.moveTo(*this);
}

} // namespace qnvex
