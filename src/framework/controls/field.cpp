/*
 * Builds field declarations as plain values: a free function such as `field` or `key` makes one,
 * and each chained setter changes that temporary and moves it on. The setters are
 * rvalue-qualified, so a named Field must go through std::move before it can be refined. Building
 * a declaration reads neither form nor store; the handlers, lists and computations kept in it run
 * later, on the Entry or Session passed to them, and so capture what they need by value. `place`
 * turns the declaration into a control through FieldBox::make.
 */
#include "framework/controls/field.h"

#include "framework/controls/field_box.h"
#include "framework/form/form.h"
#include "schema/catalogue.h"

namespace qnvex {

Field Field::named(const QString& controlName) && {
    name = controlName;
    return std::move(*this);
}

Field Field::tip(const QString& text) && {
    toolTip = text;
    return std::move(*this);
}

// Quantity, price and amount write the same `mask`, so the last of them in a chain wins.
// `decimals` is kept apart and leaves the mask alone.
Field Field::quantity() && {
    mask = Mask::quantity;
    return std::move(*this);
}

Field Field::price() && {
    mask = Mask::price;
    return std::move(*this);
}

Field Field::amount() && {
    mask = Mask::amount;
    return std::move(*this);
}

Field Field::decimals(int places) && {
    fixedDecimals = places;
    return std::move(*this);
}

Field Field::decimals(std::function<int(Session&, const Row&)> ofRow) && {
    rowDecimals = std::move(ofRow);
    return std::move(*this);
}

Field Field::between(Decimal least, Decimal most) && {
    limits = {least, most};
    return std::move(*this);
}

Field Field::width(int characters) && {
    shownWidth = characters;
    return std::move(*this);
}

Field Field::wide() && {
    isWide = true;
    return std::move(*this);
}

Field Field::over(std::vector<Field> below) && {
    under = std::move(below);
    return std::move(*this);
}

Field Field::lines(int count) && {
    shownLines = count;
    return std::move(*this);
}

Field Field::perLine(int count) && {
    optionsPerLine = count;
    return std::move(*this);
}

Field Field::secret() && {
    isSecret = true;
    return std::move(*this);
}

// Sets both members, so a second call without a reference drops the earlier one. An empty group
// still counts as set; only an absent one means that the field has no phrases.
Field Field::phrases(const QString& group, std::optional<Name> reference) && {
    phraseReference = reference;
    phraseGroup = group;
    return std::move(*this);
}

Field Field::listedOnly() && {
    onlyListed = true;
    return std::move(*this);
}

// Wraps the constant in a function, so that both overloads fill the same `firstValue`; the later
// call replaces the earlier.
Field Field::initially(const Value& value) && {
    firstValue = [value](Session&) { return value; };
    return std::move(*this);
}

Field Field::initially(std::function<Value(Session&)> value) && {
    firstValue = std::move(value);
    return std::move(*this);
}

Field Field::todayIfEmpty() && {
    // The rule takes a copy of the column, because it outlives this temporary. It joins the other
    // enter rules in call order, and a date already in the row is left as it is.
    return std::move(*this).onEnter([date = column](Entry& at) {
        if (at.row.value(date.name).isBlank())
            at.row.set(date, at.session.today());
    });
}

Field Field::readOnly() && {
    isReadOnly = true;
    return std::move(*this);
}

// Tests add up over several calls, whereas `shownIf`, `skippedWhere` and `acceptsUnknown` each
// keep only the last one given.
Field Field::enabledIf(Handler test) && {
    enabledTests.push_back(std::move(test));
    return std::move(*this);
}

Field Field::shownIf(Handler test) && {
    shownTest = std::move(test);
    return std::move(*this);
}

Field Field::alwaysOpen() && {
    isAlwaysOpen = true;
    return std::move(*this);
}

Field Field::skipped() && {
    isSkipped = true;
    return std::move(*this);
}

Field Field::skippedWhere(Handler test) && {
    skipTest = std::move(test);
    return std::move(*this);
}

Field Field::acceptsUnknown(Handler test) && {
    unknownTest = std::move(test);
    return std::move(*this);
}

Field Field::onEnter(Handler rule) && {
    enterRules.push_back(std::move(rule));
    return std::move(*this);
}

Field Field::onLeave(Handler rule) && {
    leaveRules.push_back(std::move(rule));
    return std::move(*this);
}

Field Field::onChange(Handler rule) && {
    // Kept among the leave rules, so it runs in its place between those given before and after it.
    // An unchanged value answers true without calling the rule; otherwise the rule's own answer
    // stands.
    leaveRules.emplace_back([rule](Entry& at) { return !at.changed || rule(at); });
    return std::move(*this);
}

Field Field::onTyping(Handler handler) && {
    typing = std::move(handler);
    return std::move(*this);
}

Field Field::onDoubleClick(Handler command) && {
    doubleClick = std::move(command);
    return std::move(*this);
}

Field Field::onRightClick(Handler command) && {
    rightClick = std::move(command);
    return std::move(*this);
}

Field Field::onLabelDoubleClick(Handler command) && {
    labelClick = std::move(command);
    return std::move(*this);
}

Field Field::stretched(bool fills) && {
    isStretched = fills;
    return std::move(*this);
}

Field Field::asTyped() && {
    keepsCase = true;
    return std::move(*this);
}

Placed Field::place(Form& form) const {
    return FieldBox::make(form, *this).placed();
}

Field field(const ColumnDef& column, const QString& caption) {
    using enum Field::Style;
    // `using enum` makes `check` mean the style here and hides the function of that name.
    return {column, caption, column.kind == Kind::memo ? memo : column.kind == Kind::logical ? check : box};
}

Field key(const ColumnDef& column, const QString& caption, const Reference& reference) {
    return {.column = column, .caption = caption, .reference = reference};
}

// The control is named `fgetkey1` whatever its column, though FieldBox::answersTo still finds it
// by the column's name. The reference points at the key's own column, and is set even when
// `picker` is null.
Field mainKey(const ColumnDef& column, const QString& caption, const char* picker) {
    return {
        .column = column, .caption = caption, .name = "fgetkey1", .reference = {{column, picker}}, .isMainKey = true};
}

Field check(const ColumnDef& column, const QString& caption) {
    return {column, caption, Field::Style::check};
}

// Needs at least one caption, since the first option also supplies the opening value.
Field options(const ColumnDef& column, const QString& caption, const QStringList& captions, int first) {
    Options numbered;
    // Values count up from `first`: three captions with `first` = 0 are numbered 0, 1 and 2, each
    // passed through `column.fit`.
    for (const QString& text : captions)
        numbered.push_back({column.fit(first++), text});
    return {.column = column,
            .caption = caption,
            .style = Field::Style::options,
            .choices = [numbered](Session&) { return numbered; },
            .firstValue = [value = numbered.front().value](Session&) { return value; }};
}

Field combo(const ColumnDef& column, const QString& caption, std::function<Options(Session&)> list) {
    return {.column = column, .caption = caption, .style = Field::Style::combo, .choices = std::move(list)};
}

// Opens on the first entry's value, or on a default Value when the list is empty. A `combo` gets
// no opening value by itself.
Field dropDown(const ColumnDef& column, const QString& caption, Options list) {
    return {.column = column,
            .caption = caption,
            .style = Field::Style::dropDown,
            .choices = [list](Session&) { return list; },
            .firstValue = [list](Session&) { return list.empty() ? Value() : list.front().value; }};
}

Field picture(const ColumnDef& column, const QString& caption) {
    return {.column = column, .caption = caption, .style = Field::Style::picture, .shownLines = 8};
}

Field computed(const ColumnDef& like, const QString& caption, std::function<Value(Entry&)> computation) {
    return {.column = like, .caption = caption, .computation = std::move(computation), .isReadOnly = true};
}

// Reads the code from the row at hand, or from the form's entries when the row has no such column,
// and fetches the wanted column from its own table. Each evaluation with a filled code runs a
// query.
Field lookedUp(const ColumnDef& column, const QString& caption, const ColumnDef& code,
               const std::optional<ColumnDef>& target) {
    ColumnDef keyColumn = target.value_or(code);
    // The code column normally belongs to the referring table, so its copy is moved to the table
    // being read. For goods::goodname with opitem::goodno, the condition then compares goodno in
    // the table of goods; without this line it would name opitem's.
    keyColumn.table = column.table;
    return computed(column, caption, [column, code, keyColumn](Entry& at) {
        const Value& wanted = (at.row.has(code.name) ? at.row : at.form.entries()).value(code.name);
        const Query query = from(tableOf(column)).select({column}).where(keyColumn == wanted);
        // A blank code never reaches the store. Like a code that is not found, it gives the
        // column's blank.
        const auto row = wanted.isBlank() ? std::nullopt : at.session.store.first(query);
        return row ? row->at(0) : column.blank();
    });
}

Field lineNumber(const ColumnDef& column, const QString& caption) {
    return field(column, caption).width(4).skipped();
}

// Command cells share the made-up column `command`, so the caption, given as the name too, is what
// tells two of them apart. Being computed, the cell is read-only.
Field commandCell(const QString& caption, const QString& text, Handler action) {
    Field cell = computed(textColumn("command", 4), caption, [text](Entry&) { return text; });
    cell.style = Field::Style::command;
    return std::move(cell).named(caption).onDoubleClick(std::move(action));
}

// The query is kept and runs at each call of the returned function, so the list follows the table
// as it then stands.
std::function<Options(Session&)> listOf(const Query& rows) {
    return [rows](Session& session) {
        Options list;
        for (const Row& row : session.store.fetch(rows)) {
            QStringList caption;
            // Starts at 1 because column 0 is the value. A row of A1, North, 02 gives the value A1
            // with the caption "North  02"; a row of one column gets an empty caption.
            for (int i = 1; i < row.shape()->size(); ++i)
                caption << row.at(i).toText();
            list.push_back({row.at(0), caption.join("  ")});
        }
        return list;
    };
}

std::function<Options(Session&)> listOf(const ColumnDef& value, const std::optional<ColumnDef>& caption) {
    const Query values = from(tableOf(value)).select({value}).orderBy({value});
    // The caption must be selected after the value, since the overload for queries goes by
    // position.
    return listOf(caption ? values.alsoSelect({*caption}) : values);
}

std::function<Options(Session&)> listOf(const QStringList& values) {
    Options list;
    for (const QString& value : values)
        list.push_back({value, {}});
    return [list](Session&) { return list; };
}

} // namespace qnvex
