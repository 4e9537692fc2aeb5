// A year of the period sales details of the large firm exported through 報表轉檔, as the previewer hands the report to
// each format, against the best bare program that writes the same cells: it reads the year's lines with their slips'
// columns and their customers' and goods items' names from the firm's file with SQLite at the program's cache, and
// writes each line's cells, its remark on a row below, the headings and the totals, with the library that the program
// writes that format with; and the peak memory of each format.

#include "desk.h"
#include "firms.h"
#include "measure.h"
#include "sales_form.h"

#include "core/output/file_export.h"
#include "core/output/layout_run.h"
#include "framework/kinds/report_form.h"
#include "platform/values/big5.h"
#include "schema/tables/outp.h"

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace qnvex::bench {
namespace {

// The code has to be the exact code of one of exportFormats(), case included.
const ExportFormat& formatOf(const char* code) {
    const auto formats = exportFormats();
    return *std::ranges::find_if(formats, [&](const ExportFormat& format) { return qstrcmp(format.code, code) == 0; });
}

/// The year to the last day of last month.
std::pair<Date, Date> aYear() {
    // Counted from the firm's own today(): on 2026-05-17 the year runs from 2025-05-01 to
    // 2026-04-30. Both days belong to it, which suits the form's range as well as the BETWEEN of
    // the bare queries.
    const Date first = Firm::large().session().today().firstOfMonth();
    return {first.addMonths(-12), first.addDays(-1)};
}

/// As the form hands it to its layout.
Report aYearOfSales(Desk& desk) {
    // Both ends of the date range are set before gathering, so that the report covers the same
    // days as eachLineOfAYear(). The desk has to be at a report form, or the cast throws.
    desk.form().set(outp::tradedate, aYear().first);
    desk.form().set(rangeEnd(outp::tradedate), aYear().second);
    return dynamic_cast<ReportForm&>(desk.form()).gather(ReportForm::Gathering::forLayout);
}

/// Gathered and laid out anew each time, as a press of the preview and then of the format's button does.
void exporting(benchmark::State& state, const char* code) {
    // The form is opened before the loop, so its opening is not timed, while gathering, laying out
    // and writing are. The bare writers likewise read their data anew in each round. Every round
    // overwrites the same file in a folder that is removed at the end.
    Desk desk(Firm::large(), "pdayo");
    Session& session = Firm::large().session();
    const QTemporaryDir folder;
    for (auto _ : state) {
        const auto pages = layOutPages(session, aYearOfSales(desk));
        formatOf(code).write(*pages, {}, folder.filePath(QString("year.") + code));
    }
}

/// One of the year's lines as the report lists it. The texts last until the next line.
struct SaleLine {
    // Views into SQLite's current row or into the hashes of eachLineOfAYear(). A writer that needs
    // a text beyond its callback has to copy it.
    std::string_view date, number, customer, customerName, salesperson, invoice, goods, goodsName, unit, remark;
    // The amount is already in whole units of the local currency. The tax is that of the whole
    // slip, given on the slip's first line and 0 on the others, so that adding up the lines counts
    // it once.
    double quantity, price, amount, tax;
    bool beginsSlip; // the slip's columns are shown on its first line only
};

// The text is asked for before its length, because sqlite3_column_bytes() then gives the length of
// that same UTF-8 text. A null column becomes an empty view.
std::string_view viewOf(sqlite3_stmt* row, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return text ? std::string_view(text, size_t(sqlite3_column_bytes(row, column))) : std::string_view();
}

/// A plain connection of its own to the bare copy of the large firm, at the program's cache.
class Reader {
public:
    // The deleter is given here because the pointer's type names only a function pointer, which
    // would otherwise be null.
    Reader() : database_(nullptr, sqlite3_close_v2) {
        sqlite3* opened = nullptr;
        // Read only, and without SQLite's mutexes, which a connection used by a single thread does
        // not need.
        const int result = sqlite3_open_v2(Firm::large().bare().path().toUtf8().constData(), &opened,
                                           SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        // Owned before the result is looked at, since a failed open usually still yields a handle
        // that has to be closed.
        database_.reset(opened);
        if (result != SQLITE_OK)
            throw Error("bare SQLite cannot open the large firm");
        // A negative cache size counts in KiB, so this is 32 MiB.
        sqlite3_exec(opened, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
        // The indexes of texts are in Big5 order, which the query must know of to use them.
        sqlite3_create_collation(opened, "big5", SQLITE_UTF8, nullptr,
                                 [](void*, int sizeA, const void* a, int sizeB, const void* b) {
                                     // SQLite passes lengths and does not promise a terminating
                                     // zero, so the comparison gets views of exactly those bytes.
                                     // A collation belongs to the connection and not to the file,
                                     // which is why each Reader registers it before any statement
                                     // is prepared.
                                     return big5::compareUtf8({static_cast<const char*>(a), size_t(sizeA)},
                                                              {static_cast<const char*>(b), size_t(sizeB)});
                                 });
    }

    /// Each row of the statement, bound to the texts given.
    void run(const char* sql, const std::vector<const char*>& values, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(database_.get(), sql, -1, &statement, nullptr) != SQLITE_OK)
            throw Error(QString("bare SQLite: ") + sqlite3_errmsg(database_.get()));
        // Finalizes the statement on every way out, also when the callback throws.
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(statement, sqlite3_finalize);
        // Parameters are numbered from 1, hence the increment before the use. With SQLITE_STATIC
        // the texts are not copied, so they have to stay in place until the last row has been
        // read; the callers keep them in local byte arrays.
        for (int index = 0; const char* value : values)
            sqlite3_bind_text(statement, ++index, value, -1, SQLITE_STATIC);
        while (sqlite3_step(statement) == SQLITE_ROW)
            row(statement);
    }

private:
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> database_;
};

/// The year's lines in date order, each with its slip's columns and its names from hashes read once: the slips of the
/// year, the customers and the goods.
void eachLineOfAYear(const std::function<void(const SaleLine& line)>& use) {
    // A new connection for each call, so that every timed round pays for opening the file, filling
    // the cache and building the hashes, and none profits from the round before.
    Reader reader;
    // ISO dates sort as texts in the order of time, so BETWEEN can compare them directly.
    const QByteArray first = aYear().first.toIso().toUtf8(), last = aYear().second.toIso().toUtf8();
    struct Slip {
        std::string salesperson, invoice;
        double tax;
    };
    std::unordered_map<std::string, Slip> slips;
    reader.run("SELECT tradeno, salesno, recpno, tax FROM outp WHERE tradedate BETWEEN $1 AND $2",
               {first.constData(), last.constData()}, [&](sqlite3_stmt* row) {
                   // Copied into strings, because the views die with the next step of the
                   // statement while the hash has to outlast the whole query.
                   slips.emplace(viewOf(row, 0), Slip{std::string(viewOf(row, 1)), std::string(viewOf(row, 2)),
                                                      sqlite3_column_double(row, 3)});
               });
    std::unordered_map<std::string, std::string> customers;
    reader.run("SELECT ctmno, ctmname FROM ctm", {},
               [&](sqlite3_stmt* row) { customers.emplace(viewOf(row, 0), viewOf(row, 1)); });
    std::unordered_map<std::string, std::pair<std::string, std::string>> goods;
    reader.run("SELECT goodno, goodname, unit FROM goods", {}, [&](sqlite3_stmt* row) {
        goods.emplace(viewOf(row, 0), std::pair(std::string(viewOf(row, 1)), std::string(viewOf(row, 2))));
    });
    // Both live outside the callback. The first carries the slip number from one row to the next;
    // the second is reused for every lookup, so that a hash keyed by strings can be searched
    // without a new string each time.
    std::string slipBefore, key;
    // A named empty string lets both arms of the choices below be strings in place, so that a name
    // that is found is viewed and not copied.
    const std::string nothing;
    // The order by date and number keeps the lines of a slip together, on which the test for a
    // slip's first line relies. A line whose hmark is null is left out like one marked 1, since
    // the comparison is then not true.
    reader.run(R"(
        SELECT tradedate, tradeno, ctmno, goodno, tradeqty, unit, saleprice, exrate, rem FROM opitem
        WHERE tradedate BETWEEN $1 AND $2 AND hmark <> 1 ORDER BY tradedate, tradeno, btype)",
               {first.constData(), last.constData()}, [&](sqlite3_stmt* row) {
                   const std::string_view number = viewOf(row, 1);
                   const bool begins = number != slipBefore;
                   if (begins)
                       slipBefore = number;
                   key = number;
                   const auto slip = slips.find(key);
                   key = viewOf(row, 2);
                   const auto customer = customers.find(key);
                   key = viewOf(row, 3);
                   const auto item = goods.find(key);
                   // A rate of 0 counts as 1, and so does a null one, which SQLite reads as 0.
                   const double rate = sqlite3_column_double(row, 7) == 0 ? 1 : sqlite3_column_double(row, 7);
                   const double quantity = sqlite3_column_double(row, 4), price = sqlite3_column_double(row, 6);
                   const std::string_view unit = viewOf(row, 5);
                   // The order follows the fields of SaleLine. The amount is rounded line by line,
                   // with halves away from zero: 3 at 0.5 and a rate of 1 make 1.5, given as 2.
                   // The slip's tax is converted at the rate of its first line. A slip, customer
                   // or item that is not in its hash leaves its texts empty, and a line without a
                   // unit takes the item's.
                   use({viewOf(row, 0), number, viewOf(row, 2),
                        customer == customers.end() ? nothing : customer->second,
                        slip == slips.end() ? nothing : slip->second.salesperson,
                        slip == slips.end() ? nothing : slip->second.invoice, viewOf(row, 3),
                        item == goods.end() ? nothing : item->second.first,
                        unit.empty() && item != goods.end() ? item->second.second : unit, viewOf(row, 8), quantity,
                        price, std::round(quantity * price * rate),
                        begins && slip != slips.end() ? std::round(slip->second.tax * rate) : 0, begins});
               });
}

// The position in this list is the column number in all three writers, and textWidths runs
// parallel to it.
const char* const headings[] = {"日期",     "單號", "客戶", "業務", "發票號碼", "貨品代號",
                                "貨品名稱", "數量", "單位", "單價", "本幣金額", "稅額"};

/// The totals of the lines, as the report ends with.
struct Totals {
    // Sums of the rounded figures, so that the totals agree with the cells above them.
    double amount = 0, tax = 0;

    void add(const SaleLine& line) {
        amount += line.amount;
        tax += line.tax;
    }
};

void writingXlsxBarely(benchmark::State& state) {
    Firm::large().bare(); // copied before it is timed
    const QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath("bare.xlsx")), scratch = QFile::encodeName(folder.path());
    for (auto _ : state) {
        // With constant memory the library keeps only the current row and writes it to a scratch
        // file once a later row begins. Cells therefore have to be written from the top down, and
        // a row that has been left cannot be filled in any more.
        lxw_workbook_options options{.constant_memory = LXW_TRUE, .tmpdir = const_cast<char*>(scratch.constData())};
        lxw_workbook* book = workbook_new_opt(path.constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        lxw_format* bold = workbook_add_format(book);
        format_set_bold(bold);
        format_set_top(bold, LXW_BORDER_THIN);
        format_set_bottom(bold, LXW_BORDER_THIN);
        lxw_format* text = workbook_add_format(book);
        format_set_num_format(text, "@");
        lxw_format* day = workbook_add_format(book);
        format_set_num_format(day, "yyyy/mm/dd");
        lxw_format* quantity = workbook_add_format(book);
        format_set_num_format(quantity, "#,##0.00");
        lxw_format* amount = workbook_add_format(book);
        format_set_num_format(amount, "#,##0");
        for (lxw_col_t column = 0; column < std::size(headings); ++column)
            worksheet_set_column(sheet, column, column, 12, nullptr);
        lxw_row_t row = 0;
        worksheet_write_string(sheet, row++, 0, "大同貿易", text);
        worksheet_write_string(sheet, row++, 0, "期間銷貨明細報表", text);
        worksheet_write_string(sheet, row++, 0, "列印日期: 2026/12/31　第 1 / 1 頁", text);
        for (lxw_col_t column = 0; column < std::size(headings); ++column)
            worksheet_write_string(sheet, row, column, headings[column], bold);
        ++row;
        Totals totals;
        std::string cell;
        // Writes into whatever row is current, as the row is captured by reference. An empty text
        // makes no cell. The library wants a text that ends with a zero, which a view does not
        // promise, so it goes through the shared buffer.
        const auto string = [&](lxw_col_t column, std::string_view value) {
            if (!value.empty()) {
                cell.assign(value);
                worksheet_write_string(sheet, row, column, cell.c_str(), text);
            }
        };
        eachLineOfAYear([&](const SaleLine& line) {
            if (line.beginsSlip) {
                // atoi() stops at the first character that is no digit, so "2026-03-09" read from
                // 0, 5 and 8 gives 2026, 3 and 9. The day ends at the zero that SQLite puts after
                // its texts.
                lxw_datetime moment{std::atoi(line.date.data()),
                                    std::atoi(line.date.data() + 5),
                                    std::atoi(line.date.data() + 8),
                                    0,
                                    0,
                                    0};
                worksheet_write_datetime(sheet, row, 0, &moment, day);
                string(1, line.number);
                cell.assign(line.customer).append(" ").append(line.customerName);
                worksheet_write_string(sheet, row, 2, cell.c_str(), text);
                string(3, line.salesperson);
                string(4, line.invoice);
            }
            string(5, line.goods);
            string(6, line.goodsName);
            worksheet_write_number(sheet, row, 7, line.quantity, quantity);
            string(8, line.unit);
            worksheet_write_number(sheet, row, 9, line.price, quantity);
            worksheet_write_number(sheet, row, 10, line.amount, amount);
            // The cell stays blank for a slip without tax and for each line after a slip's first.
            if (line.tax != 0)
                worksheet_write_number(sheet, row, 11, line.tax, amount);
            ++row;
            // The remark takes a row of its own in the second column, so the row is moved on a
            // second time.
            if (!line.remark.empty()) {
                string(1, line.remark);
                ++row;
            }
            totals.add(line);
        });
        // The first entry spells out std::pair, from which the list and its two braced entries get
        // their type.
        for (const auto& [caption, figure] :
             {std::pair("銷貨金額:", totals.amount), {"稅額:", totals.tax}, {"總計:", totals.amount + totals.tax}}) {
            worksheet_write_string(sheet, row, 9, caption, text);
            worksheet_write_number(sheet, row++, 11, figure, amount);
        }
        // The workbook is put together and compressed here, so the close has to be within the
        // timing. It also frees the book with its sheet and formats, which is why each round makes
        // them anew.
        if (workbook_close(book) != LXW_NO_ERROR)
            throw Error("the bare spreadsheet was not written");
    }
}

/// A number with its thousands grouped, as the report shows it.
void appendGrouped(std::string& out, double number, int decimals) {
    char digits[64];
    const int length = std::snprintf(digits, sizeof digits, "%.*f", decimals, std::abs(number));
    // The digits before the decimal point: "1234567.50" has 10 characters, of which 7 are whole.
    const int whole = decimals > 0 ? length - decimals - 1 : length;
    if (number < 0)
        out += '-';
    for (int at = 0; at < length; ++at) {
        // A comma goes wherever a multiple of three whole digits is still to come. With 7 whole
        // digits that is before positions 1 and 4, which gives 1,234,567.50; the digits after the
        // point are not grouped.
        if (at > 0 && at < whole && (whole - at) % 3 == 0)
            out += ',';
        out += digits[at];
    }
}

/// Of the text as it lies in columns of characters: a character of more than one byte in UTF-8 takes two.
int widthOf(std::string_view text) {
    int width = 0;
    for (const char byte : text) {
        const auto unit = static_cast<unsigned char>(byte);
        // The lead byte of a longer character counts two and its continuation bytes, 0x80 to 0xBF,
        // count nothing. "A5貨" is five bytes and has a width of 4.
        width += unit < 0x80 ? 1 : unit >= 0xC0 ? 2 : 0;
    }
    return width;
}

/// Each cell of a line in a file of text, padded to a column of that many characters; a number to the right.
class TextCells {
public:
    explicit TextCells(std::FILE* file) : file_(file) {}

    // Only adds to the line, which reaches the file in end(). A text wider than its column is not
    // cut but pushes the rest of the line to the right, and a width of 0 puts the text as it is.
    // Two spaces part the columns.
    void put(std::string_view text, int width, bool right = false) {
        const int spare = std::max(width - widthOf(text), 0);
        if (right)
            line_.append(size_t(spare), ' ');
        line_.append(text);
        if (!right)
            line_.append(size_t(spare), ' ');
        line_ += "  ";
    }
    void number(double value, int decimals, int width) {
        figure_.clear();
        appendGrouped(figure_, value, decimals);
        put(figure_, width, true);
    }
    void end() {
        // Drops the padding of the last cells, so that a line without tax or remark does not end
        // in blanks.
        while (!line_.empty() && line_.back() == ' ')
            line_.pop_back();
        line_ += "\r\n";
        std::fwrite(line_.data(), 1, line_.size(), file_);
        line_.clear();
    }

private:
    std::FILE* file_;
    std::string line_, figure_;
};

// In columns of characters as widthOf() counts them, one for each heading.
const int textWidths[] = {10, 14, 30, 8, 10, 16, 40, 12, 6, 12, 14, 12};

void writingTextBarely(benchmark::State& state) {
    Firm::large().bare(); // copied before it is timed
    const QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath("bare.txt"));
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.constData(), "wb");
        TextCells out(file);
        for (const char* line : {"大同貿易", "期間銷貨明細報表", "列印日期: 2026/12/31　第 1 / 1 頁"}) {
            out.put(line, 0);
            out.end();
        }
        for (size_t column = 0; column < std::size(headings); ++column)
            out.put(headings[column], textWidths[column]);
        out.end();
        Totals totals;
        std::string customer, day;
        eachLineOfAYear([&](const SaleLine& line) {
            const bool begins = line.beginsSlip;
            // One character is replaced by one, so the second position still holds: "2026-03-09"
            // becomes "2026/03/09".
            day.assign(line.date).replace(4, 1, "/").replace(7, 1, "/");
            customer.assign(line.customer).append(" ").append(line.customerName);
            // The slip's five cells are put even when they are empty, since only their padding
            // brings the goods code to its column.
            out.put(begins ? day : std::string_view(), textWidths[0]);
            out.put(begins ? line.number : std::string_view(), textWidths[1]);
            out.put(begins ? customer : std::string_view(), textWidths[2]);
            out.put(begins ? line.salesperson : std::string_view(), textWidths[3]);
            out.put(begins ? line.invoice : std::string_view(), textWidths[4]);
            out.put(line.goods, textWidths[5]);
            out.put(line.goodsName, textWidths[6]);
            out.number(line.quantity, 2, textWidths[7]);
            out.put(line.unit, textWidths[8]);
            out.number(line.price, 2, textWidths[9]);
            out.number(line.amount, 0, textWidths[10]);
            if (line.tax != 0)
                out.number(line.tax, 0, textWidths[11]);
            out.end();
            if (!line.remark.empty()) {
                // An empty date cell of 10 and the two spaces after it place the remark at the
                // 13th character, under the slip numbers.
                out.put({}, textWidths[0]);
                out.put(line.remark, 0);
                out.end();
            }
            totals.add(line);
        });
        for (const auto& [caption, figure] :
             {std::pair("銷貨金額:", totals.amount), {"稅額:", totals.tax}, {"總計:", totals.amount + totals.tax}}) {
            out.put(caption, 100, true);
            out.number(figure, 0, 14);
            out.end();
        }
        // The last buffered bytes are written on closing, so a full disk may show only here.
        if (std::fclose(file) != 0)
            throw Error("the bare text was not written");
    }
}

/// Escaped as the markup needs.
void appendEscaped(std::string& out, std::string_view text) {
    // Going byte by byte is sound in UTF-8: every byte of a longer character is 0x80 or above and
    // cannot be taken for one of the five signs.
    for (const char character : text) {
        switch (character) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '\'':
            out += "&#39;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += character;
        }
    }
}

void writingHtmlBarely(benchmark::State& state) {
    Firm::large().bare(); // copied before it is timed
    const QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath("bare.html"));
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.constData(), "wb");
        // Holds the markup until there is enough to write; the head and the headings go out
        // together with the first lines.
        std::string out = "<!DOCTYPE html>\n<html lang='zh-Hant'><head><meta charset='utf-8'><title>期間銷貨明細報表"
                          "</title><style>td { white-space: pre } .r { text-align: right }</style></head><body>\n"
                          "<table>\n<tr><td colspan='12'>大同貿易</td></tr>\n<tr><td colspan='12'>期間銷貨明細報表"
                          "</td></tr>\n<tr><td colspan='12'>列印日期: 2026/12/31　第 1 / 1 頁</td></tr>\n<tr>";
        for (const char* heading : headings)
            out.append("<td class='b'>").append(heading).append("</td>");
        out += "</tr>\n";
        const auto text = [&](std::string_view value) {
            out += "<td>";
            appendEscaped(out, value);
            out += "</td>";
        };
        const auto number = [&](double value, int decimals) {
            out += "<td class='r'>";
            appendGrouped(out, value, decimals);
            out += "</td>";
        };
        Totals totals;
        std::string day;
        eachLineOfAYear([&](const SaleLine& line) {
            out += "<tr>";
            if (line.beginsSlip) {
                day.assign(line.date).replace(4, 1, "/").replace(7, 1, "/");
                text(day);
                text(line.number);
                out += "<td>";
                appendEscaped(out, line.customer);
                out += ' ';
                appendEscaped(out, line.customerName);
                out += "</td>";
                text(line.salesperson);
                text(line.invoice);
            } else {
                // One cell stands for the five columns of the slip, so that the goods code stays
                // in the sixth.
                out += "<td colspan='5'></td>";
            }
            text(line.goods);
            text(line.goodsName);
            number(line.quantity, 2);
            text(line.unit);
            number(line.price, 2);
            number(line.amount, 0);
            if (line.tax != 0)
                number(line.tax, 0);
            out += "</tr>\n";
            if (!line.remark.empty()) {
                out += "<tr><td></td><td colspan='11'>";
                appendEscaped(out, line.remark);
                out += "</td></tr>\n";
            }
            totals.add(line);
            // Looked at once for each line, so the buffer passes 64 KiB by no more than the markup
            // of a line and its remark. Clearing keeps the memory for the next lines.
            if (out.size() > (1 << 16)) {
                std::fwrite(out.data(), 1, out.size(), file);
                out.clear();
            }
        });
        for (const auto& [caption, figure] :
             {std::pair("銷貨金額:", totals.amount), {"稅額:", totals.tax}, {"總計:", totals.amount + totals.tax}}) {
            // Nine blank columns and two for the caption put the figure in the twelfth, under the
            // tax.
            out.append("<tr><td colspan='9'></td><td colspan='2' class='r'>").append(caption).append("</td>");
            number(figure, 0);
            out += "</tr>\n";
        }
        out += "</table></body></html>\n";
        // What has gathered since the last write, with the closing tags.
        std::fwrite(out.data(), 1, out.size(), file);
        if (std::fclose(file) != 0)
            throw Error("the bare markup was not written");
    }
}

double peakExporting(const char* code) {
    // Has to come first, so that the peak covers opening the form, gathering, laying out and
    // writing. It starts from what the process holds at this moment, so memory kept from earlier
    // work counts in the result.
    forgetPeakMemory();
    Desk desk(Firm::large(), "pdayo");
    const QTemporaryDir folder;
    const auto pages = layOutPages(Firm::large().session(), aYearOfSales(desk));
    formatOf(code).write(*pages, {}, folder.filePath(QString("year.") + code));
    return peakMemory();
}

// Long enough that a few repetitions do, with a median that no one busy moment of the machine decides.
constexpr int few = 3;

// Each pairs the program's export with the bare writer of the same format. PDF has no bare writer
// here and is measured by its peak memory alone.
const Measure measures[] = {
    {"export a year of the period sales details to XLSX against a bare writer of the same cells", 3,
     [](auto& state) { exporting(state, "XLSX"); }, writingXlsxBarely, few},
    {"export a year of the period sales details to TXT against a bare writer of the same cells", 3,
     [](auto& state) { exporting(state, "TXT"); }, writingTextBarely, few},
    {"export a year of the period sales details to HTML against a bare writer of the same cells", 3,
     [](auto& state) { exporting(state, "HTML"); }, writingHtmlBarely, few},
};

} // namespace

// This and the three below each run one whole export in the calling process and return its peak in
// MB.
double peakMemoryExportingAYearOfSalesToXlsx() {
    return peakExporting("XLSX");
}

double peakMemoryExportingAYearOfSalesToText() {
    return peakExporting("TXT");
}

double peakMemoryExportingAYearOfSalesToHtml() {
    return peakExporting("HTML");
}

double peakMemoryExportingAYearOfSalesToPdf() {
    return peakExporting("PDF");
}

} // namespace qnvex::bench
