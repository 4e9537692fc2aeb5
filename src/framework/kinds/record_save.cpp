/*
 * Stores and deletes the record that a RecordForm shows, together with its lines. A save drops
 * blank lines and runs the checks first, then opens one transaction in which the record is
 * numbered, its key checked, its lines linked and everything written. A delete asks its question
 * before its transaction opens. Store failures leave as a Refusal. Afterwards the form reads its
 * records again, so the screen shows what is stored.
 */
#include "core/server/server.h"
#include "core/settings/environment.h"
#include "core/settings/server.h"
#include "framework/form/registry.h"
#include "framework/kinds/record_form.h"
#include "framework/refusals.h"

namespace qnvex {
namespace {

constexpr auto pkno = integerColumn("pkno");
constexpr auto imaxno = integerColumn("imaxno");

} // namespace

void RecordForm::save() {
    // Kept now because reload() puts the form back into browse mode, and both goesOn() and the
    // choice below need the mode that was saved.
    const Mode saved = mode();
    if (!storeRecord())
        return;
    reload();
    refresh();
    if (goesOn(saved))
        saved == Mode::add ? add() : edit();
}

bool RecordForm::goesOn(Mode) {
    return !settings[setting::noQuestionAfterSave] && prompter.confirm("存檔完畢!是否繼續");
}

void RecordForm::beforeSave() {
    if (Entry at = entry(); !editor.beforeSave(at))
        throw Refusal();
}

bool RecordForm::storeRecord() {
    dropBlankLines();
    beforeSave();

    // Any exception from here on puts the header back, including a number given by beforeWrite().
    // It is copied after beforeSave(), so the totals made there survive a failed save.
    auto putBack = qScopeGuard([this, typed = header()] { header() = typed; });
    // One mark for the record and one for each of up to ten sets of lines; "0" is the one that failed.
    QString marks(11, u'1');
    int writing = 0;
    try {
        Transaction transaction(store);
        beforeWrite();
        checkKey();
        linkLines();
        records_.writeBack(lineSets_.empty() ? Cursor::Write::checked : Cursor::Write::forced);
        for (LineSet& set : lineSets_) {
            ++writing;
            set.rows.writeBack();
        }
        // From here a failure counts against the record again. If the second set of lines fails,
        // `writing` is 2 and the marks read 11011111111.
        writing = 0;
        afterWrite();
        transaction.commit();
    } catch (const StoreError& failure) {
        if (failure.reason == StoreError::Reason::unreachable)
            throw Refusal(QString(refusals::recordNotSaved).arg(failure.message()), BoxKind::stop);
        throw Refusal("存檔不成功!請檢查及重新輸入!(" + marks.replace(writing, 1, u'0') + ")\n" + failure.message());
    }
    putBack.dismiss();
    return true;
}

/// The key box has checked this already, but not under the write lock.
void RecordForm::checkKey() {
    const Value& typed = header().value(editor.key.name);
    if (mode() == Mode::edit) {
        // Lines would otherwise be added to a record that another workstation has deleted.
        if (!store.any(from(records_.table()).where(rowId(records_.table()) == header().id())))
            throw Refusal(refusals::deletedByOther, BoxKind::stop);
    } else if (typed.isBlank()) {
        const Control* box = control(editor.key.name.toString());
        // A caption may end in a colon, which the message leaves out.
        const QString name = box ? box->caption().remove(u' ').remove(u':').remove(u'：') : "編號";
        throw Refusal(name + "無法為空白");
    } else if (store.any(from(records_.table()).where(editor.key == typed))) {
        throw keyExists();
    }
}

void RecordForm::dropBlankLines() {
    for (LineSet& set : lineSets_)
        if (set.required)
            set.rows.removeIf([&](const Row& line) { return line.value(set.required->name).isBlank(); });
}

// Has to follow beforeWrite(): the lines copy the key, which may only just have been issued.
void RecordForm::linkLines() {
    for (LineSet& set : lineSets_) {
        for (Row& line : set.rows) {
            for (const ColumnDef& column : set.fromHeader)
                if (line.has(column.name))
                    line.set(column, header().value(column.name));
            issueLineId(line);
        }
    }
}

void RecordForm::issueLineId(Row& line) {
    if (!line.has(pkno.name) || line[pkno] != 0)
        return;
    const bool counts = header().has(imaxno.name);
    int last = counts ? header()[imaxno] : 0;
    for (const LineSet& set : lineSets_)
        if (set.rows.shape()->find(pkno.name) >= 0)
            for (const Row& other : set.rows)
                last = std::max(last, other[pkno]);
    line.set(pkno, last + 1);
    if (counts)
        header().set(imaxno, last + 1);
}

void RecordForm::remove() {
    if (!rights.allows(Right::remove) || !eraseRecord())
        return;
    // Without a held record showNeighbour() cannot step to the next one, as it does for local
    // tables.
    if (session.isOnServer())
        records_.clear(); // with no neighbour to go from, the last record is shown
    showNeighbour();
}

bool RecordForm::deletesSoftly() const {
    return session.isOnServer() && editor.allowsSoftDelete && settings[setting::softDelete];
}

void RecordForm::eraseRows() {
    const TableDef& table = records_.table();
    if (deletesSoftly()) {
        // Only the record is marked; its lines stay as they are.
        store.update(table, {{deletedMark, 1}, {deletedDate, session.today()}}, rowId(table) == header().id());
        return;
    }
    // The lines as they are stored now, not as they were when they were shown.
    for (LineSet& set : lineSets_) {
        set.rows.requery();
        for (const Row& line : set.rows)
            store.remove(set.rows.table(), line.id());
    }
    store.remove(table, header().id());
}

bool RecordForm::eraseRecord() {
    beforeDelete();
    forms.checkErase(store, records_.table(), header());
    if (prompter.show({BoxKind::yesNo, "是否確定刪除?", "訊息視窗", Answer::no}) != Answer::yes)
        return false;
    try {
        Transaction transaction(store);
        beforeErase();
        // Checked again inside the transaction, since the question may have stood open for a long
        // time after the first check.
        forms.checkErase(store, records_.table(), header());
        eraseRows();
        transaction.commit();
    } catch (const StoreError& failure) {
        throw Refusal(QString(refusals::recordNotSaved).arg(failure.message()));
    }
    return true;
}

} // namespace qnvex
