#pragma once

// Bringing many lines into a document at once.

#include "trade/form/document_form.h"

namespace qnvex::trade {

struct Fill {
    enum class Lines {
        append,  // after the lines that have goods and a quantity
        replace, // in place of all lines
        merge,   // adding to the quantity of a line with the same goods
    } lines = Lines::append;
    /// Prices and completes each new line, after it has taken the source row's columns by name.
    std::function<void(Row& line)> complete = {};
    /// Blank lines after them, as many as the settings say.
    bool spareLines = false;
    /// What a source without rows says; nothing where the person chose none.
    std::optional<QString> whenEmpty = {};
    /// Asked before lines with goods are replaced.
    QString replaceQuestion = {};
    /// Columns of the source rows that the lines must not take, besides the document's own: the quantities that other
    /// documents write into its lines, which a new line has none of.
    std::vector<ColumnDef> leftOut = {};
    /// Of a batch picker's rows, what the lines take besides goods and quantity, as a price typed in it.
    std::vector<ColumnDef> alsoTaken = {};
    /// The lines that an append or a merge keeps: a count keeps those without a difference too.
    bool (*stays)(const Row& line) = hasGoodsAndQuantity;
};

/// Source rows, taken by column name, become lines; then each is completed, and the lines are numbered and totalled.
/// With no rows, or when a line fails or the person does not want the lines replaced, nothing changes.
void bringIn(DocumentForm& form, const WorkTable& rows, const Fill& fill);
/// A line's goods units from its goods record, and then `complete`, where given.
std::function<void(Row&)> withUnits(DocumentForm& form, std::function<void(Row&)> complete);
/// The rows without the columns that a line must not take over.
WorkTable only(std::vector<ColumnDef> columns, const WorkTable& rows);
/// Leaves out the rows that are priced in another currency than the document, and says so.
void dropOtherCurrencies(DocumentForm& form, WorkTable& rows, const QString& message);
/// A document belongs to one project: the header takes the first that the rows name (their `caseno`), as a return takes
/// its slip's. Rows of another project are left out, and the person is told; rows of none stay. Where no row names
/// one, the header keeps its own.
void takeOneProject(DocumentForm& form, WorkTable& rows);
/// Refuses silently unless no line has goods, or the person agrees to lose them.
void confirmReplacing(DocumentForm& form, const QString& question);
/// Whether any line of the form has goods.
bool hasGoodsTyped(const DocumentForm& form);
/// Whether Enter on the box of a source document's number brings its lines in: while the form is edited, for a number
/// that is not the one last brought in or stored, and before any goods are typed.
bool bringsOnEntry(const DocumentForm& form, const QString& number, const QString& brought);

/// Buttons beside the grid, on Alt+W, Alt+G and Alt+F, and the sort on Alt+O. Each hands `complete` lines that have
/// goods, units and, where given, a quantity.
Command batchFillButton(DocumentForm& form, const char* picker, Fill fill);
Command categoryFillButton(DocumentForm& form, std::function<void(Row&)> complete, const QString& replaceQuestion = {});
/// Which lines the size and colour fill prices, and gives the grid's common price.
enum class Repriced {
    broughtLines, // those that were there before keep what was typed in them
    everyLine,
};
/// The grid's common price goes to `price`, the line's unit price.
Command sizeColourFillButton(DocumentForm& form, std::function<void(Row&)> reprice,
                             Repriced repriced = Repriced::broughtLines, Column<Decimal> price = common::saleprice);
/// By goods code, numbered afresh; or by `keys`, each line keeping its number.
Command sortByGoodsButton(DocumentForm& form, const QString& tip = "按此鈕可依貨品重新排序",
                          std::vector<SortKey> keys = {});
/// Lines from a text file, through the dialog of that name.
Command importButton(DocumentForm& form, const QString& caption, const char* dialog,
                     std::function<void(Row&)> complete);

} // namespace qnvex::trade
