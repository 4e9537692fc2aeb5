// A record form's toolbar, and how it moves among the records. Saving and deleting are in record_save.cpp.

#include "framework/kinds/record_form.h"

#include "core/server/server.h"
#include "core/settings/environment.h"
#include "framework/refusals.h"

namespace qnvex {

std::unique_ptr<Form> RecordEditor::make(FormContext context) const {
    return std::make_unique<RecordForm>(std::move(context), *this);
}

// The grid is built only when the item is placed, because its line set has to belong to that form.
// On a form that is not a RecordForm the cast throws std::bad_cast.
Item lines(Source source, GridSpec spec, std::vector<ColumnDef> fromHeader) {
    return Item([=](Form& form) {
        return grid(dynamic_cast<RecordForm&>(form).addLines(source, spec.required, fromHeader), spec)(form);
    });
}

// The base is built first, so the caption is read before `declared` is moved into `editor`.
// `records_` is declared ahead of `none_` in the class, which makes its shape available for the
// blank row; keep the two in that order.
RecordForm::RecordForm(FormContext context, RecordEditor declared)
    : EntryForm(std::move(context), declared.caption), editor(std::move(declared)),
      records_(store, [this] { return records(); }), none_(records_.shape()) {
    if (editor.body.isSet())
        RecordForm::arrange(editor.body);
}

Query RecordForm::records() const {
    Query rows = editor.source.orderedQuery(session, editor.key);
    // A column as the source's table declares it, or `wanted` itself where the table declares
    // none. It is then tied to the table of the id column, so that the conditions below name the
    // same table as the id.
    const auto own = [&](const ColumnDef& wanted) {
        const ColumnDef* declared = rows.table().column(wanted.name);
        ColumnDef column = declared ? *declared : wanted;
        column.table = rows.idColumn().table;
        return column;
    };
    if (constexpr auto group = textColumn("dtgno", 20); editor.clientSide && rows.table().column(group.name))
        rows = rows.where(session.user.groups.admitting(own(group)));
    // eraseRows() asks the same question before it marks a record instead of deleting it, so a
    // record marked there drops out of this query.
    if (deletesSoftly())
        rows = rows.where(own(deletedMark) != own(deletedMark).fit(1));
    return rows;
}

// The blank row stands in when no record is held, so callers need not test first. Which row this
// is changes with the cursor: ask again after a move instead of keeping the reference.
Row& RecordForm::header() {
    return hasRecord() ? records_[0] : none_;
}

// The returned reference outlasts later calls because a std::list does not move its elements. The
// key joins `fromHeader`, so linkLines() copies it like any other column. The query takes key and
// header when it runs, not now, and so follows the shown record.
Cursor& RecordForm::addLines(Source source, std::optional<ColumnDef> required, std::vector<ColumnDef> fromHeader) {
    fromHeader.push_back(editor.key);
    Cursor rows(store, [this, source] { return source.query(session, recordKey(), &header()); });
    return lineSets_.emplace_back(std::move(rows), required, std::move(fromHeader)).rows;
}

void RecordForm::arrange(const Item& body) {
    const auto hasRecord = [this] { return this->hasRecord(); };
    const auto find = [this] {
        if (const auto found = search())
            showRecord(*found);
    };
    // A print form that is still to come leaves the button grey rather than failing when it is pressed.
    Command printing = printButton([this] { print(); }).shownIf(editor.printForm || printsItself);
    if (editor.printForm)
        printing = std::move(printing).needsForm(editor.printForm);
    std::vector<Command> actions{
        button("新增", [this] { add(); }).named("newbtn").hotKey('A').icon(Icon::add).needs(Right::add).whileBrowsing(),
        button("查詢", find)
            .named("seabtn")
            .hotKey('R')
            .icon(Icon::search)
            .needs(Right::search)
            .whileBrowsing()
            .shownIf(editor.searchForm || searchesItself),
        editButton([this] { edit(); }).enabledIf(hasRecord),
        button("刪除", [this] { remove(); })
            .named("delbtn")
            .hotKey('D')
            .icon(Icon::remove)
            .needs(Right::remove)
            .whileBrowsing()
            .enabledIf(hasRecord),
        saveButton([this] { save(); }),
        undoButton([this] { undo(); }),
        printing,
        editor.adjustable ? adjustButton() : adjustButton().shownIf(false),
    };
    std::ranges::copy(extraActions, std::back_inserter(actions));
    std::vector<Command> aids = pointerButtons();
    std::ranges::move(deskTools(), std::back_inserter(aids));
    aids.push_back(closeButton());
    Form::arrange(stack({toolbar(actions, aids), body}));
}

std::vector<Command> RecordForm::pointerButtons() {
    const auto mover = [this](const char* caption, const char* name, char key, Icon glyph, Move where) {
        // Bound to the form's own flag and not copied, so the button's test sees what showHeld()
        // and move() set later. First and previous share one flag, next and last the other.
        const bool& blocked = where == Move::first || where == Move::previous ? atFirst_ : atLast_;
        return button(caption, [this, where] { move(where); })
            .named(name)
            .hotKey(key)
            .icon(glyph)
            .shownIf(editor.hasPointer)
            .whileBrowsing()
            .enabledIf([&blocked] { return !blocked; });
    };
    return {
        mover("首筆", "topbtn", 'I', Icon::first, Move::first).tip("最前一筆"),
        mover("上筆", "backbtn", 'J', Icon::previous, Move::previous),
        mover("下筆", "nextbtn", 'K', Icon::next, Move::next),
        mover("尾筆", "endbtn", 'L', Icon::last, Move::last).tip("最後一筆"),
        button("瀏灠", [this] { browse(); })
            .named("browbtn")
            .hotKey('M')
            .icon(Icon::list)
            .whileBrowsing()
            .shownIf(editor.browseForm && !settings[setting::hideBrowseButton]),
    };
}

void RecordForm::opened() {
    setMode(Mode::browse);
    try {
        // A key that is not on file leads to the starting record, just as a missing key does.
        if (arguments.key.isEmpty() || !showRecord(arguments.key))
            showFirstRecord();
    } catch (const StoreError& failure) {
        if (failure.reason == StoreError::Reason::unreachable)
            cancel();
        throw;
    }
}

void RecordForm::showFirstRecord() {
    using enum RecordEditor::Start;
    // With `empty` the cursor is left alone, and showHeld() puts up the blank row.
    if (editor.start != empty)
        editor.start == first ? records_.first() : records_.last();
    showHeld();
    if (editor.start == last && !hasRecord() && session.isOnServer())
        prompter.stop(refusals::fileEmpty);
}

// Brings the screen into line with the record that `records_` now holds, so position the cursor
// before calling it. onShown() comes last, when lines, mode and grid selections already fit the
// new record.
void RecordForm::showHeld(Mode mode) {
    // header() hands this row out for writing, so it is made afresh lest old values show up in it.
    none_ = Row(records_.shape());
    for (LineSet& set : lineSets_)
        hasRecord() && mode != Mode::add ? set.rows.requery() : set.rows.clear();
    // Both ends count as unknown after any change of record. A caller that knows it stands at an
    // end sets the flag after this call, or it would be lost here.
    atFirst_ = atLast_ = false;
    setMode(mode);
    for (const auto& control : controls())
        if (auto* grid = dynamic_cast<Grid*>(control.get()))
            grid->select(0);
    onShown();
}

bool RecordForm::showRecord(const QString& key) {
    if (!records_.seek(editor.key == editor.key.fit(key)))
        return false;
    showHeld();
    return true;
}

void RecordForm::reload() {
    reread() ? showHeld() : showNeighbour();
}

/// By id, or else by key: a document's protocol may have stored it as another row.
bool RecordForm::reread() {
    // The second search takes its key from header(), so it relies on a failed seek leaving the
    // held row in place.
    return hasRecord() && (records_.seek(rowId(records_.table()) == header().id()) ||
                           records_.seek(editor.key == header().value(editor.key.name)));
}

/// The shown record is gone: shows the one after it, or else the last.
void RecordForm::showNeighbour() {
    // A row with id 0, or none at all, gives no place to step from, so the last record is taken.
    // If the table is empty too, the cursor is cleared and the blank row shows.
    const bool hasNext = hasRecord() && header().id() != 0 && records_.next();
    if (!hasNext && !records_.last())
        records_.clear();
    showHeld();
    atLast_ = !hasNext;
}

// A step that succeeds ends at once. One that fails reads the end record again, greys the buttons
// of that direction and then reports: from record 3 of 3, next shows 3 again and sets `atLast_`.
// With nothing shown, a step acts as first or last and says nothing unless the table is empty.
void RecordForm::move(Move where) {
    const bool backwards = where == Move::first || where == Move::previous;
    const bool isStep = hasRecord() && (where == Move::previous || where == Move::next);
    if (isStep && (backwards ? records_.previous() : records_.next()))
        return showHeld();

    if (!(backwards ? records_.first() : records_.last()))
        return reportEnd(where, true);
    showHeld();
    (backwards ? atFirst_ : atLast_) = true;
    refresh();
    if (isStep)
        reportEnd(where, false);
}

void RecordForm::reportEnd(Move where, bool isEmpty) {
    const bool asServer = editor.clientSide || session.isOnServer();
    const bool backwards = where == Move::previous;
    // move() sends these two here only when there is no record at all, so one message is enough.
    if (where == Move::first || where == Move::last) {
        prompter.show({asServer ? BoxKind::stop : BoxKind::information, refusals::fileEmpty});
    } else if (asServer) {
        prompter.stop(backwards ? "檔內無任何資料或已是最上筆資料" : "檔內無任何資料或已是最後筆資料");
    } else {
        const char* ifEmpty = backwards ? refusals::fileEmpty : "無任何資料";
        const char* atEnd = backwards ? "已最上一筆" : "已最後一筆";
        // Only running into an end sounds; stepping back with nothing shown is just told.
        if (!(backwards && isEmpty))
            prompter.beep();
        prompter.show({.kind = BoxKind::information, .text = isEmpty ? ifEmpty : atEnd, .exclamation = true});
    }
}

void RecordForm::browse() {
    if (const auto chosen = ask(editor.browseForm, {.key = recordKey()}))
        showRecord(chosen->key);
}

std::optional<QString> RecordForm::search() {
    const auto chosen = ask(editor.searchForm);
    return chosen ? std::optional(chosen->key) : std::nullopt;
}

void RecordForm::print() {
    ask(editor.printForm, {.key = recordKey()});
}

void RecordForm::add() {
    if (!rights.allows(Right::add))
        return;
    // Clearing first leaves the new row as the only one, which makes it the row that header()
    // returns.
    records_.clear();
    records_.append();
    showHeld(Mode::add);
    onNew();
    refresh();
    // onNew() may have put the cursor somewhere itself; then it is not moved again.
    if (current())
        return takeAsOpened();
    const Control* key = control(editor.key.name.toString());
    // A key without a box, or with a box that cannot be entered, is not typed by the user. Only
    // then does `startWhenKeyIssued` apply, and if moveTo() fails the usual first step is taken.
    const bool issued = !key || !key->canEnter();
    if (!(issued && editor.startWhenKeyIssued && moveTo(*editor.startWhenKeyIssued)))
        step();
    takeAsOpened();
}

void RecordForm::onNew() {
    Entry at = entry();
    editor.onNew(at);
}

void RecordForm::edit() {
    if (!rights.allows(Right::edit))
        return;
    // What is edited is what is stored now, however long the record has been on the screen.
    if (!reread()) {
        showNeighbour();
        throw Refusal(refusals::deletedByOther);
    }
    // Shows the fresh values and lines while still browsing, so beforeEdit() can refuse before the
    // mode changes. onShown() therefore runs twice, once for each mode.
    showHeld();
    beforeEdit();
    setMode(Mode::edit);
    onShown();
    step();
    takeAsOpened();
}

EntryForm::Values RecordForm::editedValues() {
    // The counters from which lines take their ids move as the cursor enters a line, typed into or not.
    Row record = header();
    for (const ColumnDef& counter : {integerColumn("imaxno"), integerColumn("imaxno2"), integerColumn("bmaxno")})
        if (record.has(counter.name))
            record.set(counter, 0);
    Values values{record.values()};
    // A line is blank until it has what a save keeps it by: its required column, or else the goods of a document's
    // line.
    constexpr auto goods = textColumn("goodno", 20);
    for (const LineSet& set : lineSets_) {
        // An empty entry opens each set and keeps the sets apart: a record with sets of two lines
        // and none gives header, empty, line, line, empty.
        values.emplace_back();
        const std::optional<ColumnDef> kept = set.required                              ? set.required
                                              : set.rows.shape()->find(goods.name) >= 0 ? std::optional(goods)
                                                                                        : std::nullopt;
        for (const Row& line : set.rows)
            if (!kept || !line.value(kept->name).isBlank())
                values.push_back(line.values());
    }
    return values;
}

void RecordForm::undo() {
    log(recordKey(), "abortbtn");
    records_.revert();
    // Reads from the store again; if the record cannot be found there, a neighbour is shown in its
    // place.
    reload();
}

} // namespace qnvex
