#pragma once

// Uniform invoices: the books of numbers, the one way in which a number is drawn and given, and what the printed
// invoice needs. The invoice form, the sales slip form and the cashier all come here.

#include "core/output/report.h"
#include "core/session/refusal.h"
#include "core/session/session.h"

#include <QSet>

#include <map>
#include <set>
#include <span>
#include <unordered_map>

namespace qnvex::trade::invoices {

/// The two ranges of a book. A combined book draws every invoice from the triplicate one.
enum class Range { triplicate = 1, duplicate = 2 };

/// The columns of one range of a book.
struct RangeColumns {
    Column<QString> letters, start, end, counter;
    Column<Date> lastIssue;
};
RangeColumns columnsOf(Range range);
/// The ranges that the book draws from: the triplicate one alone when it is combined.
std::vector<Range> rangesOf(const Row& book);
/// A counter or a bound as a number; a blank one is 0.
qint64 serialOf(const QString& digits);

/// The book of that number, or nothing. Trailing blanks of the number do not matter.
std::optional<Row> bookOf(Store& store, const QString& book);

/// Where the book that a workstation draws from is kept, by 5:316: in the first setting, in the second one on the
/// computer that 5:332 names, or with the terminal in `mach`.
struct BookPlace {
    /// Null for the terminal's.
    const Setting<QString>* setting = nullptr;
};
BookPlace bookPlaceOf(const Settings& settings);
/// The book that the cashier and the sales slip form draw from.
QString bookFor(Session& session, const QString& terminal);

/// The year and month that a book's months are written in: the year in the date style without leading zeros and the
/// two-digit month, as "11310" or "202410".
QString monthOf(Date date, DateStyle style);
/// Whether a slip of that date may take a number of the book.
bool serves(const Row& book, Date date, DateStyle style);

/// The range that a slip of this tax type draws from, or nothing when it draws none. A zero-rate slip draws from the
/// triplicate range only when `zeroRateFromTriplicate`; a slip without a tax type only from a combined book.
std::optional<Range> rangeFor(const Row& book, int taxmark, bool zeroRateFromTriplicate = false);
/// Whether the book is combined.
bool isCombined(const Row& book);

/// Whether a slip without an invoice number may still take one from one of the books, as a run that is not asked to
/// number zero-rate slips would give it: a book that serves its date, with a range for its tax type that has numbers
/// left and has issued none after that day. The carry-forward keeps such a slip live, where the invoice run finds it.
bool awaitsInvoice(const Row& slip, const std::vector<Row>& books, DateStyle style);

/// Whether every range that the book uses has its letters, a start and an end, and an end not below the start.
bool isComplete(const Row& book);
/// What of that the book lacks, one line each in the book form's words; empty when it is complete.
QStringList gapsOf(const Row& book);
/// Whether a range that the book uses has given its last number.
bool isSpent(const Row& book);

/// The digits that a range of the book gives next: the greater of the counter's plus one and the start. Empty when the
/// range has given its end, or has none.
QString nextNumber(const Row& book, Range range);

/// How a draw treats a number that is taken already (`takenBy`). It stays used in either case.
enum class OnUsed {
    stop,     // ends the draw and says which; the caller may ask and draw again
    passOver, // draws the next, for callers that cannot ask
};

/// The numbers of the books that anything holds (`numberHolders`), for one transaction that draws many: each stretch of
/// a range is read once, where a draw alone reads each number from each holder. It holds only while
/// that transaction is open, which keeps other workstations from writing; what its own draws give lies behind the
/// book's counter, which no later draw of it goes back to.
class NumbersInUse {
public:
    explicit NumbersInUse(Store& store) : store_(store) {}

    /// Reads the stretch from that number on when it lies outside those read so far.
    bool holds(const QString& number);

private:
    struct Stretch {
        QString letters;
        qint64 first = 0, last = 0;
    };

    Store& store_;
    std::vector<Stretch> read_;
    QSet<QString> held_;
};

/// The numbers that slips read without one inside the caller's transaction take there, written into them together
/// before that transaction commits: a write of a slip costs the server most in what it does for each statement, and a
/// run's batch writes fifty. So too the counters and dates of the books that their draws hold (`Draw::heldBook`),
/// once each, in place of a write of the book for each draw between the register's rows.
class SlipsNumbered {
public:
    /// The slip takes the number, and the company title where it names none.
    void note(const QString& slip, const QString& number, const QString& title);
    /// The range of the book, held by the caller until it gives, is written as the book then stands: its counter, its
    /// last issue and whether it is closed.
    void noteBook(const Row& book, Range range);
    /// Writes what was noted: the books, then the slips in one statement, each only while it has no number. Nobody
    /// gives one of them a number while the caller's transaction holds the write lock: one that has one by then fails
    /// the whole, which the caller undoes.
    void give(Store& store);
    void forget();

private:
    struct Noted {
        QString slip, number, title;
    };
    std::vector<Noted> noted_;
    struct HeldBook {
        const Row* row;
        std::set<Range> ranges;
    };
    std::map<RowId, HeldBook> books_;
};

/// What is to be drawn, for one slip.
struct Draw {
    QString book;
    Range range = Range::triplicate;
    QString slip;
    /// Dates the range's last issue.
    Date date;
    /// One number per printed invoice; the slip keeps the last.
    int pages = 1;
    OnUsed onUsed = OnUsed::stop;
    /// What the caller's open transaction knows to be in use; null reads what each number needs.
    NumbersInUse* inUse = nullptr;
    /// The book as the caller's open transaction read it, which the draw reads in place of the store's and keeps as it
    /// writes it, until that transaction ends; a draw that is undone puts it back. Null reads the store's.
    Row* heldBook = nullptr;
    /// Where the slip's number is written with those of the other slips of the caller's transaction, and with
    /// `heldBook` the book's counter; null writes them at once.
    SlipsNumbered* together = nullptr;
};

struct Drawn {
    /// In page order. Empty unless every page got one.
    std::vector<QString> numbers;
    /// A number that was drawn and found in use. It stays used.
    std::optional<QString> inUse;
    /// The range ran out first. Nothing is used then.
    bool spent = false;
    /// The slip had a number already, which comes back as the only one: nothing was drawn.
    bool kept = false;
    /// The slip is dated before the range's last issue, and takes no number: nothing was drawn.
    bool early = false;
    /// With the numbers: the company title of the book (`companyOf`), which a slip that names none takes.
    QString title = {};

    bool ok() const { return !numbers.empty(); }
    const QString& last() const { return numbers.back(); }
};

/// Draws the numbers, registers each under the slip and dates the range, in one transaction, or in the caller's when
/// one is open. A slip dated before the range's last issue takes none, and the last issue never moves back. A number
/// that is taken is never given. The counters of the book serialise workstations: its next
/// number is the greater of the counter's plus one and the start, and the book is closed once its end is given.
Drawn draw(Session& session, const Draw& request);

/// The same for a stored slip, which takes the last number in the same transaction, and only while it has none. A slip
/// that has a number meanwhile, from another workstation too, keeps it and draws nothing (`kept`).
Drawn issue(Session& session, const Draw& request);
/// The same for a slip that the caller read without a number inside its transaction, which is still open: nobody
/// else can have numbered it since, and it is not read again. `slip` has its number and date.
Drawn issue(Session& session, const Draw& request, const Row& slip);

/// What holds an issued or voided number.
enum class Holder {
    none,
    slip,           // a sales slip
    carriedForward, // a sales slip carried forward to history
    registered,     // the register of invoices written elsewhere (`outrecp`)
    drawn,          // only the register of numbers drawn (`id_recp`): the slip it was drawn for holds it no longer
    voids,          // only the register of voids: a spoilt form
};

/// A table that holds invoice numbers, and the slip that a number of it belongs to, where it names one.
struct NumberHolder {
    Holder holder;
    const TableDef* table;
    Column<QString> number;
    std::optional<Column<QString>> slip;
    /// Whether the slip may carry the number as its own; the register of invoices written elsewhere only notes a slip.
    bool slipOwnsIt = true;
};
/// Where the numbers of the books live, from the strongest holder to the weakest: the sales slips, those carried
/// forward, the register of invoices written elsewhere, the register of numbers drawn and the register of voids. A
/// number that any of them holds is taken, and a voided one is never issued again; the draw, the save, the imports,
/// the registers' forms, the book's account and the allowance all read these.
std::span<const NumberHolder> numberHolders();
/// Whether the register of voids holds the number.
bool isVoided(Store& store, const QString& number);

/// What holds a number besides the slip `own` (none: besides nothing), the strongest first.
struct Taken {
    Holder holder = Holder::none;
    QString slip;
};
std::optional<Taken> takenBy(Store& store, const QString& number, const QString& own = {});
/// Whether anything holds the number.
bool isInUse(Store& store, const QString& number);
/// Refuses a number on the slip that anything holds besides the slip itself: no two slips carry one invoice.
void refuseNumberOfAnother(Store& store, const Row& slip);
/// The refusal of a number that `taken` holds.
Refusal numberTaken(const QString& number, const Taken& taken);

/// The check code of an invoice number by the company's method 1 to 5; "未定" for any other.
QString checkCode(Session& session, int method, const QString& number);
/// The eight digits of a whole amount, from ten-millions to units, as capital numerals: 零 壹 貳 … 玖.
std::array<QString, 8> capitalDigits(const Decimal& amount);

/// A company's print format of invoices.
struct Format {
    int code = 0;
    QString layout; // empty for the receipt printer
    int rowsPerForm = 0;
    /// The names that the layout reads, where the caller has them: the lines are then read only for those and for
    /// what the invoice itself works out from them.
    std::shared_ptr<const std::set<QString>> reads = {};
    bool isA4() const { return code == 8; }
    bool isReceiptPrinter() const { return code == 9; }
};
/// Nothing for a code outside 1 to 11. `lineCount` is the rows per form of formats 2 and 11, 0 meaning 8.
std::optional<Format> formatOf(Session& session, int recpform, int lineCount = 0);

/// What the printed invoice of a slip is made of, besides its number.
struct PrintChoices {
    /// 發票抬頭: the buyer is the customer's invoice title where it has one; otherwise the customer's name.
    bool buyerIsTitle = false;
    /// One line per invoice goods code.
    bool sumByInvoiceGoods = false;
    /// Shows the company's title, tax number, phone, fax and address (5:363).
    bool showsCompany = false;
};

/// The kinds of row of an invoice's line table, in its column `rowtype`.
enum class RowType { line = 0, filler = 1 };

/// The invoices of stored slips in one format, for one company, with what their reads ask worked out once: a run that
/// makes one for each of thousands of slips asks the store only for each slip's rows.
class InvoiceMaker {
public:
    InvoiceMaker(Session& session, const Row& company, const Format& format, const PrintChoices& choices);

    /// The invoice of a stored slip: its lines, each with its goods name and invoice goods code, blank rows up to
    /// whole forms of the format, the first of them saying 以下空白, and the print variables that the invoice layouts
    /// read. `nRecLineno` is the rows per form. The slip must have its number.
    Report operator()(const QString& slip);
    /// Reads the salespeople's names afresh for the next invoice. They are kept from one invoice to the next, for a
    /// caller that makes many under one read of the store and forgets them when it leaves that read.
    void forget();
    /// Reads the slips' headers, customers, lines and first orders at once, which the invoices of these slips then take
    /// in place of a read of each for each: on a server, four round trips in all where each invoice took four. Kept
    /// until forgotten. The names of their goods are read once for all the invoices that the maker makes, since a
    /// month's slips name most goods in several batches: only those of goods that no batch before has named.
    void readAhead(const QStringList& slips);
    /// The same for slips whose headers the caller has read, of `headerColumns()`, with their numbers.
    void readAhead(std::span<const Row> headers);
    /// What the invoices of slips read besides their headers: their lines with their goods' names, the customers, the
    /// first orders' texts and the salespeople's names.
    struct Reading {
        std::map<QString, std::vector<Row>> lines;
        std::map<QString, std::optional<Row>> buyers;
        std::map<QString, QString> orders;
        std::map<QString, QString> salesNames;
    };
    /// Reads it for the slips of the headers through `store`, any store over the same books, on any thread: the names
    /// of the goods that no reading before has named, which only this reading meanwhile may read or keep. The headers
    /// need only their slips', customers' and salespeople's codes, which their numbers do not change.
    Reading read(Store& store, std::span<const Row> headers);
    /// Takes what was read for slips among which are those of the headers, as `readAhead` reads it.
    void readAhead(std::span<const Row> headers, Reading reading);
    /// What an invoice takes of its slip's header.
    static const std::vector<Selected>& headerColumns();

private:
    Session& session_;
    Row company_;
    Format format_;
    PrintChoices choices_;
    /// The slip's header and its lines, of any slip; the lines of slips read ahead, with their goods' names blank.
    Query header_, linesQuery_, unnamedLines_;
    /// An invoice's rows: the lines with what the invoice adds to them.
    ShapePtr rowsShape_;
    std::map<QString, QString> salesNames_; // by their codes
    /// What was read ahead: the headers and lines by their slips' numbers, the customers' rows and the orders' texts by
    /// their codes, with none for a code that was asked for and not found.
    std::map<QString, Row> headers_;
    std::map<QString, WorkTable> lines_;
    std::map<QString, std::optional<Row>> buyers_;
    std::map<QString, QString> orders_;
    /// The goods' names and invoice codes read ahead, by the codes that lines name, with none for a code not on file;
    /// not forgotten.
    std::unordered_map<QString, std::optional<Row>> goods_;
};

/// The invoice of one stored slip, as `InvoiceMaker` makes it. `company` is the row of the book's company.
Report invoiceOf(Session& session, const QString& slip, const Row& company, const Format& format,
                 const PrintChoices& choices);

} // namespace qnvex::trade::invoices
