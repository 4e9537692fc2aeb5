#pragma once

// The controls of report forms and query dialogs. What they hold is read through Criteria.

#include "core/output/criteria.h"
#include "framework/controls/field.h"

namespace qnvex {

/// What a range holds when the form opens.
enum class Prefill { nothing, stored, today, thisMonth, openingKey };

/// From and to. A right-click on a caption, or Shift+F2 in an end box that has no query dialog, copies the one to
/// the other.
struct Range {
    Field from;
    Field to;
    bool startsFromKey = false;

    Placed place(Form& form) const;
};

/// The least value of the column in its table, or the greatest `isEnd`, in the order in which the store compares them;
/// blank where the table is empty.
Value storedBound(Session& session, const ColumnDef& column, bool isEnd);

/// Of dates, or of any other plain column. `stored` is the least and the greatest value in the column's table.
Range range(const ColumnDef& column, const QString& caption = "查詢範圍 從", Prefill prefill = Prefill::stored);
/// Of codes; `stored` reads the referred table.
Range range(const ColumnDef& column, const QString& caption, const Reference& reference,
            Prefill prefill = Prefill::stored);
/// Of any field: `range(key(…).acceptsUnknown())`.
Range range(Field first, Prefill prefill = Prefill::stored);

/// A list of codes with a button that opens a multi-pick form. A report form empties it after each run.
Item pickList(const ColumnDef& column, const QString& caption, const QString& chooser, const QString& tip);
/// A code with a button that fills it from a query dialog.
Item withQueryButton(Field code, const QString& dialog, const QString& tip);
/// A criterion with the note that leaving it blank takes everything.
Item blankForAll(const Field& criterion);
/// An amount that only a user with the price right sees.
Field guardedAmount(Field amount);
/// The same in the system's amount decimals (1:252).
Field guardedAmount(const Session& session, const ColumnDef& column, const QString& caption);
/// Shows the number of the document that the form was opened to print.
Field openingKey(const ColumnDef& column, const QString& caption);
/// An accounts month, starting as the present one.
Field monthBox(const ColumnDef& column, const QString& caption = "帳款月份");
/// Of accounts months, both starting as the present one; what is typed is compared as text.
Range monthRange(const ColumnDef& column, const QString& caption);
/// The user's data group, shown when data groups are on.
Field dataGroupBox();
/// 已交, 未交 or 全部, starting at 已交; read it with `criteria.delivery(ordered, shipped)`.
Field deliveryOptions(const QString& caption = "資料型態");
/// The document kinds by name; read it with `criteria.ofKind(column)`.
Field kindChoice();
/// Shown and ticked when the history tables are in use.
Field historyBox(const QString& caption = "參考歷史");

/// What a form's entries hold now, and the same in words for the head of a report.
Criteria criteriaOf(Form& form);
QStringList describeCriteria(const Form& form);

} // namespace qnvex
