/*
 * Builds the fields in which a form asks for criteria, and reads back what was entered. range()
 * derives the end field from the start field and gives both their first values, and Range::place()
 * puts them side by side and lets a right click copy the start into the end. The other builders
 * pair a field with a chooser or preset its value and visibility. Afterwards criteriaOf() gathers
 * the entries for a query, and describeCriteria() puts them into words; the latter recognises an
 * end field by the caption that range() gave it.
 */
#include "framework/controls/criteria_fields.h"

#include "core/calendar/accounts_month.h"
#include "core/settings/modules.h"
#include "framework/controls/button.h"
#include "framework/controls/field_box.h"
#include "framework/form/form.h"
#include "schema/catalogue.h"
#include "schema/tables/tkind.h"

#include <QLabel>

namespace qnvex {
namespace {

const QString upTo = QStringLiteral("至");
const QString blankEnd = QStringLiteral("(空白)");

// Returns a function, so the date or the stored bound is worked out when a session asks for it and
// not when the field is declared. An opening key yields a blank here, as Range::place() fills it
// in later.
std::function<Value(Session&)> prefilled(const ColumnDef& stored, Prefill prefill, bool isEnd) {
    return [=](Session& session) -> Value {
        if (prefill == Prefill::today)
            return session.today();
        if (prefill == Prefill::thisMonth)
            return isEnd ? session.today().lastOfMonth() : session.today().firstOfMonth();
        if (prefill != Prefill::stored || stored.table.isEmpty())
            return stored.blank();
        return storedBound(session, stored, isEnd);
    };
}

} // namespace

// Reads one row, with isEnd turning the sort order round to get the other bound. A table without
// rows gives the column's blank value.
Value storedBound(Session& session, const ColumnDef& column, bool isEnd) {
    const auto row = session.store.first(from(tableOf(column)).select({column}).orderBy({{column, isEnd}}));
    return row ? row->at(0) : column.blank();
}

Placed Range::place(Form& form) const {
    // Holds its own copies of the columns, because it runs on later clicks, when this Range may be
    // gone.
    const auto copy = [&form, first = from.column, last = to.column] {
        form.set(last, form.entries().value(first.name));
    };
    Field end = to;
    // A right click that the end field already has is kept.
    if (!fields::hasCommand(end, fields::Gesture::rightClick))
        end.rightClick = copy;
    const Placed placed = beside({from, end})(form);
    // Must follow the placing of both fields; the key goes into the start and from there into the
    // end.
    if (startsFromKey) {
        form.set(from.column, form.arguments.key);
        copy();
    }
    // placed.caption may be null, hence the test inside the loop.
    for (QLabel* caption : placed.body->findChildren<QLabel*>() + QList{placed.caption}) {
        if (!caption)
            continue;
        caption->setContextMenuPolicy(Qt::CustomContextMenu);
        // Settling first brings in what is still being typed in the current field; if that is
        // refused, nothing is copied.
        QObject::connect(caption, &QWidget::customContextMenuRequested, &form,
                         [&form, copy] { form.settle() && form.attempt(copy); });
    }
    return placed;
}

Range range(Field first, Prefill prefill) {
    // For a field with a reference, the stored bounds come from the referenced column and not from
    // the criterion's own.
    const ColumnDef stored = first.reference ? first.reference->column : first.column;
    Field last = first;
    // The end begins as a copy of the start, so it needs a column of its own to hold a separate
    // value, and its name is cleared so as not to repeat the start's.
    last.column = rangeEnd(first.column);
    last.caption = upTo;
    // Named by the range and its end, as "貨品代號 至" beside "貨品代號 從".
    const QString from = QStringLiteral("從");
    // Only a closing 從 is cut off; a caption without it is used whole.
    const QString ranged = first.caption.trimmed();
    last.spokenCaption = (ranged.endsWith(from) ? ranged.chopped(from.size()).trimmed() : ranged) + " " + upTo;
    last.name.clear();
    first.firstValue = prefilled(stored, prefill, false);
    last.firstValue = prefilled(stored, prefill, true);
    return {first, last, prefill == Prefill::openingKey};
}

Range range(const ColumnDef& column, const QString& caption, Prefill prefill) {
    return range(field(column, caption), prefill);
}

Range range(const ColumnDef& column, const QString& caption, const Reference& reference, Prefill prefill) {
    return range(key(column, caption, reference), prefill);
}

Item pickList(const ColumnDef& column, const QString& caption, const QString& chooser, const QString& tip) {
    const ColumnDef list = codeList(column);
    // Closing the chooser without a choice empties the list, whereas withQueryButton() then leaves
    // its field as it was.
    const auto choose = [list, chooser](Entry& at) {
        const auto chosen = at.form.ask(chooser);
        at.form.set(list, chosen ? chosen->key : QString());
    };
    Field box = field(list, caption).width(30).wide().onDoubleClick(choose);
    box.style = Field::Style::box;
    return beside({box, button(Icon::list, tip, choose).named(chooser).needsForm(chooser)});
}

Item withQueryButton(Field code, const QString& dialog, const QString& tip) {
    const auto find = [column = code.column, dialog](Entry& at) {
        if (const auto found = at.form.ask(dialog)) {
            at.form.set(column, found->key);
            at.form.refresh();
            at.form.moveTo(column);
        }
    };
    Command query = button(Icon::more, tip, find).named(dialog);
    // The button takes over the field's tests, so a code that is closed to typing cannot be
    // changed through the query either.
    query.enabledTests = code.enabledTests;
    return beside({code, query});
}

Item blankForAll(const Field& criterion) {
    return beside({criterion, label("(空白表全部)")});
}

// The field is hidden as long as the form does not show prices.
Field guardedAmount(Field amount) {
    return std::move(amount).amount().shownIf([](Entry& at) { return at.form.seesPrices(); });
}

Field guardedAmount(const Session& session, const ColumnDef& column, const QString& caption) {
    return guardedAmount(field(column, caption)).decimals(session.decimals().amount);
}

Field openingKey(const ColumnDef& column, const QString& caption) {
    return computed(column, caption, [](Entry& at) { return at.form.arguments.key; });
}

Field monthBox(const ColumnDef& column, const QString& caption) {
    return field(column, caption).initially([](Session& session) {
        return Value(accountsMonth(session, session.today()));
    });
}

Range monthRange(const ColumnDef& column, const QString& caption) {
    Range months = range(column, caption, Prefill::nothing);
    // Only the end field of the plain range is kept. It receives the same first value as the new
    // start, so the range opens on a single month.
    months.from = monthBox(column, caption);
    months.to.firstValue = months.from.firstValue;
    return months;
}

Field dataGroupBox() {
    return computed(textColumn("datagroup", 20), "資料群組", [](Entry& at) { return at.session.user.group; })
        .shownIf([](Entry& at) { return at.session.settings[setting::dataGroups]; })
        .onDoubleClick([](Entry& at) { at.session.prompter.inform("子群組明細:" + at.session.user.groups.list); });
}

Field deliveryOptions(const QString& caption) {
    return options(deliveryState, caption, {"已 交", "未 交", "全 部"});
}

Field kindChoice() {
    return combo(tkind::tkindname, "單據類別", listOf(tkind::tkindname));
}

// One setting decides both: when it is off, the box starts unticked and is hidden.
Field historyBox(const QString& caption) {
    return check(withHistory, caption)
        .initially([](Session& session) { return Value(session.settings[setting::historyTables]); })
        .shownIf([](Entry& at) { return at.session.settings[setting::historyTables]; });
}

Criteria criteriaOf(Form& form) {
    Criteria criteria(form.entries(), form.historyAsked);
    criteria.key = form.arguments.key;
    criteria.seesPrices = form.seesPrices();
    criteria.switches = form.switches;
    return criteria;
}

// Depends on the order of the controls, since an end field is joined to the start just before it.
// "A01" with a blank end reads "A01 至 (空白)", a blank start with "B99" reads "(空白) 至 B99", and two
// blanks give no line.
QStringList describeCriteria(const Form& form) {
    static const QRegularExpression fromAtEnd("從$");
    QStringList lines;
    QString caption;
    bool hasStart = false;
    for (const auto& control : form.controls()) {
        const auto* box = dynamic_cast<const FieldBox*>(control.get());
        if (!box || !box->column() || !box->isShown())
            continue;
        const bool filled = !form.entries().value(box->column()->name).isBlank();
        const bool isEnd = box->caption() == upTo;
        // Kept from the start field, because an end field's own caption is only 至 and its line
        // needs the name of the range.
        if (!isEnd)
            caption = box->caption().remove(u' ').remove(u':').remove(fromAtEnd);
        // A range is said as it was chosen, a blank end as blank: a blank start alone reads as no start at all.
        if (isEnd && hasStart)
            lines.back() += " 至 " + (filled ? box->text() : blankEnd);
        else if (filled && isEnd && !caption.isEmpty())
            lines << caption + ": " + blankEnd + " 至 " + box->text();
        else if (filled && box->field().style == Field::Style::options && !caption.isEmpty())
            lines << caption + ": " + box->text().remove(u' '); // its blanks only line it up on the screen
        else if (filled && box->field().style == Field::Style::check)
            lines << caption;
        else if (filled && !caption.isEmpty())
            lines << caption + ": " + box->text();
        // Tells the next box whether there is a line to which it can add its end.
        hasStart = filled;
    }
    return lines;
}

} // namespace qnvex
