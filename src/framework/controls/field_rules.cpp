/*
 * Turns typed text into column values and values into shown text, and runs the checks, rules and
 * pop-ups of a field. Reading and showing a number both ask decimalsOf for its places. Helpers
 * report a problem by throwing a Refusal; entering, leaving and commands run inside the form's
 * attempt. Leaving stores the new value first, because the key check and the leave rules read it
 * from the row, and puts the replaced value back if one of them stops it.
 */
#include "framework/controls/field_rules.h"

#include "core/settings/environment.h"
#include "framework/form/registry.h"
#include "framework/refusals.h"
#include "platform/values/big5.h"
#include "platform/values/text.h"
#include "schema/catalogue.h"

#include <QDir>
#include <QLineEdit>

namespace qnvex::fields {
namespace {

Refusal stopBox(const QString& text) {
    return Refusal(text, BoxKind::stop, "訊息視窗");
}

/// Nothing for a plain number, which shows the decimals that it has.
std::optional<int> decimalsOf(const Field& field, const Form& form, const Row* row) {
    // The row's own rule wins, then the fixed number, then the mask. Without a row the first is
    // passed over, even in a field that has one.
    if (field.rowDecimals && row)
        return field.rowDecimals(form.session, *row);
    if (field.fixedDecimals)
        return field.fixedDecimals;
    switch (field.mask) {
    case Field::Mask::quantity:
        return form.decimals.quantity;
    case Field::Mask::price:
        return form.decimals.price;
    case Field::Mask::amount:
        return form.decimals.amount;
    default:
        return std::nullopt;
    }
}

// An empty text counts as a default Decimal and not as an error, but it still has to pass the
// limits and fit the column.
Value parseNumber(const Field& field, const Form& form, QString text, const Row* row) {
    // An input method that is left on types full-width digits.
    text = text.normalized(QString::NormalizationForm_KC).remove(u',').trimmed();
    // Normalizing comes first, since a full-width comma only then turns into the plain one that is
    // removed: "1,234" becomes "1,234" and then "1234".
    const auto number = text.isEmpty() ? Decimal() : Decimal::parse(text);
    if (!number)
        throw stopBox("請輸入數字");
    // The limits are held against the number as typed, before rounding. With limits of 0 to 100,
    // 100.004 is refused although two decimals would make it 100.
    if (field.limits && (*number < field.limits->first || *number > field.limits->second))
        throw stopBox(
            QString("請輸入 %1 至 %2 的數字").arg(field.limits->first.toString(), field.limits->second.toString()));
    try {
        // Where the field, row and form name no decimals, the column's own are used. An Error
        // while rounding or fitting becomes the message below.
        return field.column.fit(number->rounded(decimalsOf(field, form, row).value_or(field.column.decimals)));
    } catch (const Error&) {
        throw stopBox("數字太大,超過欄位寬度");
    }
}

Value parseText(const Field& field, const QString& text) {
    // A code loses its blanks at both ends, so that it matches the stored one. Other text keeps
    // the leading blanks, which may be an indent.
    const QString value = field.reference ? text.trimmed() : withoutTrailingBlanks(text);
    // Width counts a Chinese character as two, so a column of 10 takes five of them or ten Latin
    // letters. Only text columns are measured here.
    if (field.column.kind == Kind::text && big5::width(value) > field.column.width)
        throw stopBox(QString("超過欄位寬度,最多 %1 個字元(中文字算兩個)").arg(field.column.width));
    return value;
}

enum class Stored { nowhere, live, carriedForward };

/// On file live or, for a document's number, in its twin carried forward: a return names its slip, and a new number is
/// taken, either way.
Stored whereStored(Session& session, const ColumnDef& column, const Value& code) {
    try {
        const TableDef& table = tableOf(column);
        // The live table is asked first, so a code found in both places counts as live.
        if (session.store.any(from(table).where(column == code)))
            return Stored::live;
        const TableDef* twin = historyTwin(table);
        // A twin that lacks this column cannot hold the code, and asking it would name a column
        // that it does not have.
        if (!twin || !twin->column(column.name))
            return Stored::nowhere;
        // A copy of the column is pointed at the twin, so that the condition names the table that
        // is searched.
        ColumnDef carried = column;
        carried.table = twin->name;
        return session.store.any(from(*twin).where(carried == code)) ? Stored::carriedForward : Stored::nowhere;
    } catch (const StoreError&) {
        // On a server a failing store is told to the clerk as a lost connection; elsewhere the
        // error goes on to the caller unchanged.
        if (session.isOnServer())
            throw stopBox(refusals::channelLost);
        throw;
    }
}

/// Where a box wants a live document: the one carried forward, named with its date, which finds it in history.
Refusal carriedAway(Session& session, const Reference& reference, const Value& code) {
    // Needs a reference with liveDated and a table with a history twin, as both are used untested.
    // checkCode comes here only after whereStored has answered carriedForward, which takes a twin.
    // If the row is gone by now, the date is a default one.
    ColumnDef number = reference.column, date = *reference.liveDated;
    number.table = date.table = historyTwin(tableOf(reference.column))->name;
    const auto row = session.store.first(from(tableOf(number)).select({date}).where(number == code));
    const Date day = row ? row->value(date.name).toDate() : Date();
    return stopBox(QString(refusals::carriedToHistory).arg(code.toText().trimmed(), session.format(day)));
}

/// What is not on file, named by its box or column and the code typed, as "此資料不在檔內\n庫別:ZZ".
Refusal notOnFile(const Field& field, const Value& code) {
    // Blanks that space out a caption on the screen are dropped, the full-width one too, so "庫 別"
    // is named as "庫別".
    const QString caption =
        QString(field.spokenCaption.isEmpty() ? field.caption : field.spokenCaption).remove(u' ').remove(u'\u3000');
    if (caption.isEmpty())
        return stopBox(refusals::notOnFile);
    return stopBox(QString("%1\n%2:%3").arg(refusals::notOnFile, caption, code.toText().trimmed()));
}

// A blank code passes, so a field that must be filled needs a rule of its own. A main key is
// checked the other way round from other references: it must not be on file yet, while they must
// be, unless unknownTest lets the code through.
void checkCode(const Field& field, Entry& at) {
    const Value& code = at.row.value(field.column.name);
    if (code.isBlank())
        return;
    if (field.onlyListed && !std::ranges::count(field.choices(at.session), code, &Option::value))
        throw notOnFile(field, code);
    if (!field.reference)
        return;
    const ColumnDef& stored = field.reference->column;
    const Stored where = whereStored(at.session, stored, code);
    // Only a reference with liveDated insists on a live document. For the others a number carried
    // forward is as good as a live one.
    if (where == Stored::carriedForward && field.reference->liveDated)
        throw carriedAway(at.session, *field.reference, code);
    const bool found = where != Stored::nowhere;
    if (found && field.isMainKey)
        throw keyExists();
    if (!found && !field.isMainKey && !field.unknownTest(at))
        throw notOnFile(field, code);
}

/// A picture in the working folder is kept by its path from there, which every workstation and print can follow. A
/// path that the column cannot hold whole would name another file, or none.
QString storedPicturePath(const Field& field, const Form& form, const QString& chosen) {
    const QString inside = form.session.folder.relativeFilePath(chosen);
    // A path outside the folder comes back with "../" in front, or absolute when it is on another
    // drive; then the full path is kept. With the folder C:/data, C:/data/pics/a.jpg is stored as
    // pics/a.jpg, but C:/other/a.jpg stays whole.
    const QString path = inside.startsWith("../") || QDir::isAbsolutePath(inside) ? chosen : inside;
    if (big5::width(path) > field.column.width)
        throw stopBox(QString("圖檔路徑超過%1個字元,請將圖檔放在較短的路徑下").arg(field.column.width));
    return path;
}

std::optional<QString> keyOf(const std::optional<Choice>& choice) {
    return choice ? std::optional(choice->key) : std::nullopt;
}

// The order decides for a field that fits several kinds: picker, phrases, picture, and last the
// calendar. The calendar part does not test for a date; it relies on hasCommand having been asked
// before, as TextEntry and MemoBox do. Nothing comes back when the pop-up is cancelled.
std::optional<QString> popUp(const Field& field, Form& form, const QString& text) {
    if (field.reference && field.reference->picker)
        return keyOf(form.ask(field.reference->picker, {.key = text.trimmed()}));
    if (field.phraseGroup) {
        // A phrase group that is set but empty takes the field's caption as its name.
        const QString group = field.phraseGroup->isEmpty() ? field.caption.trimmed() : *field.phraseGroup;
        const char* list =
            form.settings[setting::phrasesFromList] || form.session.isOnServer() ? "lookphrase" : "seekphra";
        const Value tiedTo =
            field.phraseReference ? form.rowWith(*field.phraseReference).value(*field.phraseReference) : "";
        const auto phrase =
            form.ask(list, {.key = text.trimmed(), .options = {{"group", group}, {"reference", tiedTo}}});
        // A phrase is added to what the box holds, so that two picks in a row both stay; a code
        // from a picker replaces the text.
        return phrase ? std::optional(text.trimmed() + phrase->key) : std::nullopt;
    }
    if (field.style == Field::Style::picture) {
        const auto chosen = form.prompter.chooseFile(
            {.prompt = "請選一張圖形檔:", .filter = "JPG (*.jpg *.jpeg *.png *.bmp)", .start = text, .button = "選擇"});
        return chosen ? std::optional(storedPicturePath(field, form, *chosen)) : std::nullopt;
    }
    // Text that is no date yet opens the calendar on a default date instead of being refused.
    // Dates go to the calendar and back in ISO form, and take the session's style only for the
    // box.
    const Date shown = Date::parse(text, form.session.dateStyle()).value_or(Date());
    const auto day = form.ask("zrcalendar", {.key = shown.toIso()});
    return day ? std::optional(form.session.format(Date::fromIso(day->key))) : std::nullopt;
}

} // namespace

Value valueOf(const Field& field, Entry at) {
    return field.computation ? field.computation(at) : at.row.value(field.column.name);
}

QString display(const Field& field, const Form& form, const Value& value, const Row* row) {
    if (field.style == Field::Style::options || field.style == Field::Style::dropDown) {
        const Options list = field.choices(form.session);
        // A stored value that is no longer among the choices shows as empty text, not as the raw
        // value.
        const auto chosen = std::ranges::find(list, value, &Option::value);
        return chosen == list.end() ? QString() : chosen->caption;
    }
    if (value.is<Date>())
        return form.session.format(value.toDate());
    if (value.is<DateTime>())
        return value.toDateTime().toString(form.session.dateStyle());
    if (!value.is<Decimal>())
        return value.toText();
    const auto decimals = decimalsOf(field, form, row);
    if (!decimals)
        return value.toText();
    // A mask of column gets this far only with row or fixed decimals, because decimalsOf has none
    // of its own for it.
    return field.mask == Field::Mask::column ? value.toDecimal().toFixed(*decimals)
                                             : value.toDecimal().toGrouped(*decimals);
}

Value parse(const Field& field, const Form& form, const QString& text, const Row* row) {
    // The style counts as well as the column: a number column shown in another style than box or
    // combo is read by parseText.
    if (isNumeric(field))
        return parseNumber(field, form, text, row);
    if (field.column.kind != Kind::date && field.column.kind != Kind::dateTime)
        return parseText(field, text);
    const auto date = Date::parse(text.normalized(QString::NormalizationForm_KC), form.session.dateStyle());
    if (!date)
        throw stopBox("日期不正確,格式如 " + form.session.format(form.session.today()));
    return field.column.fit(*date);
}

bool isTicked(const Value& value) {
    // A tick may be stored as a number, where anything but zero counts as ticked.
    return value.is<bool>() ? value.toBool() : !value.toDecimal().isZero();
}

bool isNumeric(const Field& field) {
    return (field.column.kind == Kind::number || field.column.kind == Kind::integer) &&
           (field.style == Field::Style::box || field.style == Field::Style::combo);
}

int shownWidth(const Field& field) {
    if (field.shownWidth > 0)
        return field.shownWidth;
    // Without a width of its own the field follows its column, within bounds: a text column of 60
    // gets room for 30 and one of 1 gets room for 2. This limits only the room shown, not what may
    // be typed.
    switch (field.column.kind) {
    case Kind::text:
        return std::clamp(field.column.width, 2, 30);
    case Kind::number:
        return std::clamp(field.column.width, 3, field.mask == Field::Mask::amount ? 12 : 10);
    case Kind::date:
        return 10;
    case Kind::dateTime:
        return 18;
    case Kind::memo:
        return 40;
    default:
        return 6;
    }
}

bool isOpen(const Field& field, Entry at) {
    // A main key opens only while a record is added, and isAlwaysOpen does not change that.
    // Read-only wins over the mode, and each enabled test has to agree; with no tests nothing more
    // is asked.
    const bool modeAllows = field.isMainKey ? at.form.mode() == Mode::add : at.form.isEditing() || field.isAlwaysOpen;
    return modeAllows && !field.isReadOnly &&
           std::ranges::all_of(field.enabledTests, [&](const Handler& test) { return test(at); });
}

bool wantsCapitals(const Field& field, const Form& form) {
    return field.reference && !field.keepsCase && form.settings[setting::codesInCapitals];
}

std::optional<Value> sought(const Field& field, const Form& form, const QString& typed) {
    try {
        // No row is given, so a field whose decimals differ by row is read here with its fixed,
        // masked or column decimals.
        return parse(field, form, form.settings[setting::codesInCapitals] ? typed.toUpper() : typed);
    } catch (const Refusal&) {
        return std::nullopt;
    }
}

void enter(const Field& field, Entry at) {
    if (!field.enterRules.empty())
        at.form.attempt(
            [&](Entry& here) { return std::ranges::all_of(field.enterRules, [&](auto& rule) { return rule(here); }); },
            at);
}

// Even when nothing was typed, the key check runs in an open field and the leave rules run in any.
// `before` is the value from when the field was entered, not from just before the store: if it was
// 5 and typing has already put 7 into the row, the rules see a change although nothing is stored
// here.
bool leave(const Field& field, const std::function<Entry()>& where, const Value& before,
           const std::function<std::optional<Value>()>& typed) {
    const Name& column = field.column.name;
    std::optional<Value> replaced;
    const auto store = [&] {
        if (const auto value = typed()) {
            replaced = where().row.value(column);
            where().row.setValue(column, *value);
        }
    };
    // A rule may add lines, which moves rows in memory: each one is handed the row afresh.
    const auto run = [&](const Handler& rule) {
        Entry at = where();
        at.before = before;
        at.changed = !field.computation && at.row.value(column) != before;
        return rule(at);
    };
    return where().form.attempt([&] {
        // The guard is set before the store, so it covers a rule that answers false as well as a
        // Refusal thrown on the way. Text that cannot be read throws before anything is replaced,
        // and then there is nothing to put back.
        auto putBack = qScopeGuard([&] {
            if (replaced)
                where().row.setValue(column, *replaced);
        });
        store();
        if (isOpen(field, where()))
            run([&](Entry& at) { checkCode(field, at); });
        if (!std::ranges::all_of(field.leaveRules, run))
            return false;
        // Only here, with each check and rule passed, may the new value stay.
        putBack.dismiss();
        return true;
    });
}

bool hasCommand(const Field& field, Gesture gesture) {
    if (gesture == Gesture::rightClick)
        return field.rightClick.isSet() || (field.reference && field.reference->queryDialog);
    return field.doubleClick.isSet() || (field.reference && field.reference->picker) || field.phraseGroup ||
           field.style == Field::Style::picture || (field.column.kind == Kind::date && !field.isReadOnly);
}

// A command of the field's own runs even while the field is closed; the pop-ups need it open. Ask
// hasCommand first: the last branch uses the reference without testing it. An own command gives no
// answer, since it works on the row.
std::optional<QString> runCommand(const Field& field, Gesture gesture, Entry at, const QString& text) {
    const Handler& own = gesture == Gesture::doubleClick ? field.doubleClick : field.rightClick;
    std::optional<QString> answer;
    at.form.attempt(
        [&](Entry& here) {
            if (own.isSet())
                own(here);
            else if (isOpen(field, here) && gesture == Gesture::doubleClick)
                answer = popUp(field, here.form, text);
            else if (isOpen(field, here))
                answer = keyOf(here.form.ask(field.reference->queryDialog));
        },
        at);
    return answer;
}

void continueAtEnd(Form& form) {
    // Refreshing comes first, because a changed value is shown with all its text selected, and the
    // next key would replace it. Moving to the end afterwards drops that selection.
    form.refresh();
    if (auto* editor = qobject_cast<QLineEdit*>(form.focusWidget()))
        editor->end(false);
}

} // namespace qnvex::fields
