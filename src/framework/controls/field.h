#pragma once

// Declarations of fields. The same declaration serves as a box on a form and as a column of a grid, and takes its
// kind, width and decimals from its schema column:
//
//     key(outp::ctmno, "客戶代號", customers).onLeave([this] { takeCustomerDefaults(); })

#include "framework/form/item.h"

namespace qnvex {

/// The table that a code must be in, and the forms that help to find one.
struct Reference {
    ColumnDef column;
    const char* picker = nullptr;      // F2 or a double-click
    const char* queryDialog = nullptr; // Shift+F2 or a right-click
    /// Of a document that must be live, as one to settle, its date: a number carried forward into history is refused
    /// as such, with the date of the document, where any other box takes it from the history twin too.
    std::optional<ColumnDef> liveDated = {};
};

/// One entry of a list or an option group.
struct Option {
    Value value;
    QString caption;
};
using Options = std::vector<Option>;

struct Field {
    enum class Style { box, memo, check, options, combo, dropDown, picture, command };
    enum class Mask { column, quantity, price, amount };

    ColumnDef column;
    QString caption;
    Style style = Style::box;
    QString name = {};
    Mask mask = Mask::column;
    std::optional<int> fixedDecimals = {};
    /// Decimals that differ from row to row, as the amounts of documents in several currencies.
    std::function<int(Session&, const Row&)> rowDecimals = {};
    int shownWidth = 0;
    int shownLines = 3;
    int optionsPerLine = 6;
    QString toolTip = {};
    /// What a message calls the box where its caption says less, as the end of a range.
    QString spokenCaption = {};
    std::optional<Reference> reference = {};
    std::function<Options(Session&)> choices = {};
    std::function<Value(Entry&)> computation = {};
    std::function<Value(Session&)> firstValue = {};
    std::optional<QString> phraseGroup = {};
    std::optional<Name> phraseReference = {};
    std::optional<std::pair<Decimal, Decimal>> limits = {};
    std::vector<Handler> enterRules = {}, leaveRules = {}, enabledTests = {};
    Handler shownTest = {}, doubleClick = {}, rightClick = {}, typing = {}, labelClick = {}, unknownTest = false;
    Handler skipTest = false;
    bool isMainKey = false, isReadOnly = false, isSecret = false, isWide = false, isSkipped = false;
    bool isAlwaysOpen = false, onlyListed = false, keepsCase = false, isStretched = false;
    /// In a list: fields that stand under this one in its cell (`over`).
    std::vector<Field> under = {};

    /// The control's name, where it is not the column's.
    Field named(const QString& controlName) &&;
    Field tip(const QString& text) &&;

    /// Shown with thousands separators, and rounded when typed, by the form's decimals of that sort.
    Field quantity() &&;
    Field price() &&;
    Field amount() &&;
    Field decimals(int places) &&;
    /// Shows and rounds each row's value by the decimals that this gives for the row.
    Field decimals(std::function<int(Session&, const Row&)> ofRow) &&;
    /// Refuses a number outside these.
    Field between(Decimal least, Decimal most) &&;
    /// The room on the screen, in Latin characters. What can be typed stays the column's width.
    Field width(int characters) &&;
    /// Takes the spare width.
    Field wide() &&;
    /// In a list, these stand under it in the same cell and under its caption, so that a narrow screen shows every
    /// column without scrolling. A cell's text is still each field's own, read by its name.
    Field over(std::vector<Field> below) &&;
    /// The height of a memo or a picture, in lines of text; 0 takes the spare height.
    Field lines(int count) &&;
    /// How many options of a group stand side by side.
    Field perLine(int count) &&;
    /// A picture that fills its frame, whatever its proportions.
    Field stretched(bool fills = true) &&;
    /// A key box that the setting for capitals leaves alone.
    Field asTyped() &&;
    /// Shows dots for what is typed.
    Field secret() &&;
    /// F2 offers the phrases of a group, by default the one named like the caption.
    /// On the server, a filled `reference` narrows them to the phrases that are tied to its value.
    Field phrases(const QString& group = {}, std::optional<Name> reference = {}) &&;
    /// A combo that refuses what its list lacks.
    Field listedOnly() &&;
    /// What one of the form's own entries holds when the form opens.
    Field initially(const Value& value) &&;
    Field initially(std::function<Value(Session&)> value) &&;
    /// A date that takes the working date when the cursor finds it empty.
    Field todayIfEmpty() &&;

    Field readOnly() &&;
    Field enabledIf(Handler test) &&;
    Field shownIf(Handler test) &&;
    /// Can be entered while browsing too.
    Field alwaysOpen() &&;
    /// Enter passes it; Tab, the arrows and the mouse still reach it.
    Field skipped() &&;
    /// The same, where the test holds for the record or line.
    Field skippedWhere(Handler test) &&;
    /// A key box that takes a code that its table lacks: always, or when the test passes.
    Field acceptsUnknown(Handler test = true) &&;

    /// These fire by key and by mouse, while editing, whether or not anything changed. Several run in the order given.
    /// A rule for leaving finds the new value in the row already; when it refuses, the old one is put back.
    Field onEnter(Handler rule) &&;
    Field onLeave(Handler rule) &&;
    /// A rule for leaving that runs only when the value changed. Check boxes, options and lists run it at the click.
    Field onChange(Handler rule) &&;
    /// After each keystroke, with the text so far in the row.
    Field onTyping(Handler handler) &&;
    /// Also F2. It replaces the picker, the calendar or the phrases.
    Field onDoubleClick(Handler command) &&;
    /// Also Shift+F2.
    Field onRightClick(Handler command) &&;
    /// A double-click on the caption, or on a picture, in any mode.
    Field onLabelDoubleClick(Handler command) &&;

    Placed place(Form& form) const;
};

/// A text, number or date box, a memo, or for a logical column a check box.
Field field(const ColumnDef& column, const QString& caption = {});
/// A code that must be in another table.
Field key(const ColumnDef& column, const QString& caption, const Reference& reference);
/// The record's own key: open only for a new record, and refused when it is stored already.
Field mainKey(const ColumnDef& column, const QString& caption, const char* picker = nullptr);
/// Stores 1 and 0, or true and false.
Field check(const ColumnDef& column, const QString& caption);
/// One of a few, stored as 1, 2, 3 … or counted from `first`.
Field options(const ColumnDef& column, const QString& caption, const QStringList& captions, int first = 1);
/// A box with a drop-down list, which shows each value beside its caption.
Field combo(const ColumnDef& column, const QString& caption, std::function<Options(Session&)> list);
/// A drop-down list of captions that stores the chosen one's value.
Field dropDown(const ColumnDef& column, const QString& caption, Options list);
/// The path of a picture, with the picture above it.
Field picture(const ColumnDef& column, const QString& caption = "照片檔名");

/// Read-only and not stored; `like` says how it is shown.
Field computed(const ColumnDef& like, const QString& caption, std::function<Value(Entry&)> computation);
/// A column of the row that a code refers to: `lookedUp(goods::goodname, "貨品名稱", opitem::goodno)`.
/// `target` is the code's column in that table, where it has another name.
Field lookedUp(const ColumnDef& column, const QString& caption, const ColumnDef& code,
               const std::optional<ColumnDef>& target = {});
/// The column `line_no` or its like.
Field lineNumber(const ColumnDef& column, const QString& caption = "項次");
/// A grid column of buttons.
Field commandCell(const QString& caption, const QString& text, Handler action);

/// Lists for combos: the first column of each row is the value, the others are its caption.
std::function<Options(Session&)> listOf(const Query& rows);
std::function<Options(Session&)> listOf(const ColumnDef& value, const std::optional<ColumnDef>& caption = {});
std::function<Options(Session&)> listOf(const QStringList& values);

} // namespace qnvex
