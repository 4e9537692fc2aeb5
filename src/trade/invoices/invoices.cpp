#include "trade/invoices/invoices.h"

#include "core/lookup/lookup.h"
#include "core/scripts/library.h"
#include "core/session/refusal.h"
#include "core/settings/printing.h"
#include "core/settings/report_formats.h"
#include "core/settings/system.h"
#include "core/text/numbers.h"
#include "platform/script/script.h"
#include "platform/store/writes_together.h"
#include "platform/values/text.h"
#include "schema/tables/badrecp.h"
#include "schema/tables/company.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/houtp.h"
#include "schema/tables/id_recp.h"
#include "schema/tables/mach.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/outrecp.h"
#include "schema/tables/recpseq.h"
#include "schema/tables/salc.h"
#include "schema/tables/sales.h"
#include "trade/invoices/allowance.h"

#include <QSysInfo>

namespace qnvex::trade::invoices {
namespace {

constexpr int numberDigits = 8;

} // namespace

RangeColumns columnsOf(Range range) {
    if (range == Range::triplicate)
        return {recpseq::rphead3, recpseq::init3, recpseq::final3, recpseq::nowcount3, recpseq::rpdate3};
    return {recpseq::rphead2, recpseq::init2, recpseq::final2, recpseq::nowcount2, recpseq::rpdate2};
}

std::vector<Range> rangesOf(const Row& book) {
    return isCombined(book) ? std::vector{Range::triplicate} : std::vector{Range::triplicate, Range::duplicate};
}

qint64 serialOf(const QString& digits) {
    return std::max<qint64>(Decimal::leading(digits.trimmed()).toInt(), 0);
}

namespace {

/// The serial after `counter`, or nothing when the range has given its end.
std::optional<qint64> nextAfter(qint64 counter, const Row& book, const RangeColumns& range) {
    const qint64 next = std::max(counter + 1, serialOf(book[range.start]));
    if (next > serialOf(book[range.end]))
        return std::nullopt;
    return next;
}

} // namespace

std::optional<Row> bookOf(Store& store, const QString& book) {
    if (book.trimmed().isEmpty())
        return std::nullopt;
    return store.first(from(recpseq::table).where(recpseq::tradeno == book.trimmed()));
}

namespace {

bool isSecondComputer(const Settings& settings) {
    const QString computer = QSysInfo::machineHostName().section(u'#', 0, 0).trimmed().left(15);
    const QString second = settings[setting::secondComputerName];
    return !second.isEmpty() && computer.compare(second, Qt::CaseInsensitive) == 0;
}

} // namespace

BookPlace bookPlaceOf(const Settings& settings) {
    switch (settings[setting::invoiceBookChoice]) {
    case 1:
        return {isSecondComputer(settings) ? &setting::secondInvoiceBook : &setting::firstInvoiceBook};
    case 2:
        return {};
    default:
        return {&setting::firstInvoiceBook};
    }
}

QString bookFor(Session& session, const QString& terminal) {
    const BookPlace place = bookPlaceOf(session.settings);
    return place.setting ? session.settings[*place.setting]
                         : getfldname(session.store, mach::tno, mach::machno, terminal.trimmed());
}

QString monthOf(Date date, DateStyle style) {
    const int year = style == DateStyle::era ? date.year() - Date::eraOffset : date.year();
    return QString::number(year) + zeroFilled(date.month(), 2);
}

bool serves(const Row& book, Date date, DateStyle style) {
    if (date.isEmpty())
        return false;
    const QString month = monthOf(date, style);
    return month == book[recpseq::brecpmoth].trimmed() || month == book[recpseq::erecpmoth].trimmed();
}

bool isCombined(const Row& book) {
    return book[recpseq::rfixmark] == 1;
}

std::optional<Range> rangeFor(const Row& book, int taxmark, bool zeroRateFromTriplicate) {
    if (taxmark == 3)
        return zeroRateFromTriplicate ? std::optional(Range::triplicate) : std::nullopt;
    if (isCombined(book))
        return Range::triplicate;
    if (taxmark == 1)
        return Range::triplicate;
    if (taxmark == 2)
        return Range::duplicate;
    return std::nullopt;
}

bool isComplete(const Row& book) {
    return gapsOf(book).isEmpty();
}

QStringList gapsOf(const Row& book) {
    QStringList gaps;
    for (const Range range : rangesOf(book)) {
        const RangeColumns columns = columnsOf(range);
        const QString copies = range == Range::triplicate ? "三聯" : "二聯";
        const QString start = book[columns.start], end = book[columns.end];
        if (book[columns.letters].isEmpty())
            gaps << copies + "字軌未設定";
        if (start.isEmpty())
            gaps << copies + "啟始號碼未設定";
        if (end.isEmpty())
            gaps << copies + "終止號碼未設定";
        if (!start.isEmpty() && !end.isEmpty() && end < start)
            gaps << copies + "終止號碼小於啟始號碼";
    }
    return gaps;
}

bool isSpent(const Row& book) {
    return std::ranges::any_of(rangesOf(book), [&](Range range) {
        const RangeColumns columns = columnsOf(range);
        return book[columns.counter] >= book[columns.end];
    });
}

QString nextNumber(const Row& book, Range range) {
    const RangeColumns columns = columnsOf(range);
    const auto next = nextAfter(serialOf(book[columns.counter]), book, columns);
    return next ? zeroFilled(*next, numberDigits) : QString();
}

bool awaitsInvoice(const Row& slip, const std::vector<Row>& books, DateStyle style) {
    if (!slip[outp::recpno].isEmpty() || slip[outp::hmark] == 1)
        return false;
    const Date date = slip[outp::tradedate];
    return std::ranges::any_of(books, [&](const Row& book) {
        const auto range = rangeFor(book, slip[outp::taxmark]);
        return range && serves(book, date, style) && !nextNumber(book, *range).isEmpty() &&
               !(date < book[columnsOf(*range).lastIssue]);
    });
}

std::span<const NumberHolder> numberHolders() {
    static const NumberHolder holders[] = {
        {Holder::slip, &outp::table, outp::recpno, outp::tradeno},
        {Holder::carriedForward, &houtp::table, houtp::recpno, houtp::tradeno},
        {Holder::registered, &outrecp::table, outrecp::recpno, outrecp::tradeno, false},
        {Holder::drawn, &id_recp::table, id_recp::recpno, id_recp::tradeno},
        {Holder::voids, &badrecp::table, badrecp::recpno, std::nullopt, false},
    };
    return holders;
}

bool isVoided(Store& store, const QString& number) {
    const auto voids = std::ranges::find(numberHolders(), Holder::voids, &NumberHolder::holder);
    return store.any(from(*voids->table).where(voids->number == number.trimmed()));
}

std::optional<Taken> takenBy(Store& store, const QString& number, const QString& own) {
    for (const NumberHolder& holder : numberHolders()) {
        Condition held = holder.number == number;
        if (!own.isEmpty() && holder.slip && holder.slipOwnsIt)
            held = held && *holder.slip != own;
        const Column<QString> read = holder.slip.value_or(holder.number);
        if (const auto row = store.first(from(*holder.table).select({read}).where(held)))
            return Taken{holder.holder, holder.slip ? (*row)[read] : QString()};
    }
    return std::nullopt;
}

bool isInUse(Store& store, const QString& number) {
    return takenBy(store, number).has_value();
}

Refusal numberTaken(const QString& number, const Taken& taken) {
    if (taken.holder == Holder::voids)
        return Refusal(QString("發票號碼 %1 已作廢").arg(number), BoxKind::stop);
    if (taken.holder == Holder::registered || taken.slip.isEmpty())
        return Refusal(QString("發票號碼 %1 已另行開立").arg(number), BoxKind::stop);
    return Refusal(QString("發票號碼 %1 已開立於銷貨單 %2").arg(number, taken.slip), BoxKind::stop);
}

void refuseNumberOfAnother(Store& store, const Row& slip) {
    const QString number = slip[outp::recpno].trimmed();
    if (number.isEmpty())
        return;
    if (const auto taken = takenBy(store, number, slip[outp::tradeno]))
        throw numberTaken(number, *taken);
}

namespace {

/// The numbers that a stretch of a range holds: some batches' worth, read in one look at each table.
constexpr qint64 stretchLength = 500;

} // namespace

bool NumbersInUse::holds(const QString& number) {
    const QString letters = number.left(2);
    const qint64 serial = serialOf(number.mid(2));
    const auto covers = [&](const Stretch& stretch) {
        return stretch.letters == letters && stretch.first <= serial && serial <= stretch.last;
    };
    if (std::ranges::none_of(read_, covers)) {
        const Stretch stretch{letters, serial, std::min<qint64>(serial + stretchLength - 1, 99999999)};
        const QString first = letters + zeroFilled(stretch.first, numberDigits);
        const QString last = letters + zeroFilled(stretch.last, numberDigits);
        for (const NumberHolder& holder : numberHolders())
            store_.forEach(from(*holder.table).select({holder.number}).where(between(holder.number, first, last)),
                           [&](const Row& row) { held_.insert(row[holder.number]); });
        read_.push_back(stretch);
    }
    return held_.contains(number);
}

namespace {

/// The draw, with the slip given its last number, and the book's company title where it names none, before anything is
/// written where `takes` is given: one that cannot take it, having a number by now, leaves the book as it was and comes
/// back kept, without numbers.
Drawn drawFor(Session& session, const Draw& request,
              const std::function<bool(const QString& number, const QString& title)>& takes) {
    Store& store = session.store;
    // Nothing is written before a draw stops short, and a failure is undone with the caller's work.
    Transaction transaction(store, Transaction::Mode::write, Transaction::Depth::part);
    std::optional<Row> read;
    if (!request.heldBook)
        read = bookOf(store, request.book);
    Row* const book = request.heldBook ? request.heldBook : read ? &*read : nullptr;
    if (!book)
        return {.spent = true};
    const RangeColumns range = columnsOf(request.range);
    qint64 counter = serialOf((*book)[range.counter]);
    // Numbers follow the dates of the slips: one dated before the range's last issue takes none, and the last issue
    // never moves back.
    const Date lastIssue = (*book)[range.lastIssue];
    if (!request.date.isEmpty() && request.date < lastIssue)
        return {.early = true};

    const auto storeCounter = [&](bool given) {
        const QString digits = zeroFilled(counter, numberDigits);
        // A bound typed short never equals the counter, and so never closes the book.
        const bool closes = digits == (*book)[range.end];
        const bool dates = given && !request.date.isEmpty() && lastIssue < request.date;
        std::vector<Selected> assignments{{range.counter, digits}};
        if (closes)
            assignments.push_back({recpseq::clsmark, 1});
        if (dates)
            assignments.push_back({range.lastIssue, request.date});
        // A book held through the caller's transaction is written once, as it commits, with the slips' numbers; the
        // register's rows of its draws then go together too.
        if (request.heldBook && request.together)
            request.together->noteBook(*book, request.range);
        else
            store.update(recpseq::table, assignments, rowId(recpseq::table) == book->id());
        if (!request.heldBook)
            return;
        store.whenSettled([held = request.heldBook, before = *book](bool kept) {
            if (!kept)
                *held = before;
        });
        book->set(range.counter, digits);
        if (closes)
            book->set(recpseq::clsmark, 1);
        if (dates)
            book->set(range.lastIssue, request.date);
    };

    Drawn drawn;
    while (int(drawn.numbers.size()) < std::max(request.pages, 1)) {
        const auto next = nextAfter(counter, *book, range);
        if (!next)
            return {.spent = true};
        counter = *next;
        const QString number = (*book)[range.letters].leftJustified(2) + zeroFilled(counter, numberDigits);
        if (request.inUse ? request.inUse->holds(number) : isInUse(store, number)) {
            if (request.onUsed == OnUsed::passOver)
                continue;
            // What was drawn so far stays used, as the number found in use does.
            storeCounter(false);
            transaction.commit();
            return {.inUse = number};
        }
        drawn.numbers.push_back(number);
    }
    drawn.title = companyOf(store, (*book)[recpseq::titleno]);
    if (takes && !takes(drawn.last(), drawn.title)) {
        transaction.commit();
        return {.kept = true};
    }
    // The counter and the register go with what is sent next: a run's next slip, or the commit.
    const WritesTogether together(store);
    storeCounter(true);
    for (const QString& number : drawn.numbers)
        store.insert(id_recp::table, Row(id_recp::table)
                                         .set(id_recp::recpno, number)
                                         .set(id_recp::tradeno, request.slip)
                                         .set(id_recp::datadate, Date::today())
                                         .set(id_recp::dbuser, session.user.code));
    transaction.commit();
    return drawn;
}

} // namespace

Drawn draw(Session& session, const Draw& request) {
    return drawFor(session, request, {});
}

namespace {

/// What the slip holds as it is now: nothing when it is gone, else its number, kept.
Drawn keptBy(Store& store, const QString& slip) {
    const auto held = store.first(from(outp::table).select({outp::recpno}).where(outp::tradeno == slip));
    if (!held || (*held)[outp::recpno].isEmpty())
        return {};
    return {.numbers = {(*held)[outp::recpno]}, .kept = true};
}

} // namespace

Drawn issue(Session& session, const Draw& request) {
    Transaction transaction(session.store, Transaction::Mode::write, Transaction::Depth::part);
    const auto slip = session.store.first(
        from(outp::table).select({outp::recpno, outp::tradedate}).where(outp::tradeno == request.slip.trimmed()));
    if (!slip)
        return {};
    const Drawn drawn = issue(session, request, *slip);
    transaction.commit();
    return drawn;
}

Drawn issue(Session& session, const Draw& request, const Row& slip) {
    Store& store = session.store;
    if (!slip[outp::recpno].isEmpty())
        return {.numbers = {slip[outp::recpno]}, .kept = true};
    Draw dated = request;
    if (dated.date.isEmpty())
        dated.date = slip[outp::tradedate];
    // The slip takes its number only while it has none; one that has it by now leaves the book as it was.
    const QString number = request.slip.trimmed();
    // A slip that names no company takes the book's, which the invoice is issued under.
    const Drawn drawn = drawFor(session, dated, [&](const QString& last, const QString& title) {
        if (request.together) {
            request.together->note(number, last, title);
            return true;
        }
        if (store.update(outp::table, {{outp::recpno, last}}, outp::tradeno == number && outp::recpno == QString()) ==
            0)
            return false;
        const WritesTogether together(store);
        store.update(outp::table, {{outp::titleno, title}}, outp::tradeno == number && outp::titleno == QString());
        return true;
    });
    return drawn.kept ? keptBy(store, number) : drawn;
}

void SlipsNumbered::note(const QString& slip, const QString& number, const QString& title) {
    noted_.push_back({slip, number, title});
}

void SlipsNumbered::noteBook(const Row& book, Range range) {
    HeldBook& held = books_.try_emplace(book.id(), HeldBook{&book, {}}).first->second;
    held.ranges.insert(range);
}

void SlipsNumbered::forget() {
    noted_.clear();
    books_.clear();
}

void SlipsNumbered::give(Store& store) {
    {
        // Each book as its draws leave it, in a statement of the same columns every time, which a server prepares;
        // it goes with the slips' numbers.
        const WritesTogether together(store);
        for (const auto& [id, held] : std::exchange(books_, {})) {
            const Row& book = *held.row;
            std::vector<Selected> assignments{{recpseq::clsmark, book[recpseq::clsmark]}};
            for (const Range range : held.ranges) {
                const RangeColumns columns = columnsOf(range);
                assignments.push_back({columns.counter, book[columns.counter]});
                assignments.push_back({columns.lastIssue, book[columns.lastIssue]});
            }
            store.update(recpseq::table, assignments, rowId(recpseq::table) == id);
        }
    }
    if (noted_.empty())
        return;
    const std::vector<Noted> noted = std::exchange(noted_, {});
    // The values' columns are column1, column2… on every engine.
    Sql sql{"UPDATE "};
    sql << outp::table << " SET " << outp::recpno.name << " = given.column2, " << outp::titleno.name << " = CASE WHEN "
        << Term(outp::titleno).sql() << " = '' THEN given.column3 ELSE " << Term(outp::titleno).sql()
        << " END FROM (VALUES ";
    for (const auto& [slip, number, title] : noted) {
        sql << (&slip == &noted.front().slip ? "(" : ", (");
        sql.bind(outp::tradeno.fit(slip)) << ", ";
        sql.bind(outp::recpno.fit(number)) << ", ";
        sql.bind(outp::titleno.fit(title)) << ")";
    }
    // The slips are found by their numbers, and only then is each seen to have no invoice number yet: a server whose
    // figures say that few slips are blank would otherwise go through every slip still to be invoiced for each batch
    // (a month's 7,000 for each of its 137 batches). The blank is the only text that no text precedes, compared by
    // bytes and out of reach of the numbers' indexes.
    const Condition blank = unindexed(outp::recpno) <= QString("");
    sql << ") AS given WHERE " << Term(outp::tradeno).sql() << " = given.column1 AND " << blank.sql();
    if (const qint64 given = store.execute(sql); given != qint64(noted.size()))
        throw Error(QString("%1 張銷貨單在取得發票號碼時已有號碼").arg(qint64(noted.size()) - given));
}

QString checkCode(Session& session, int method, const QString& number) {
    const QString digits = number.mid(2, numberDigits);
    const auto digitAt = [&](int place) { return place < digits.size() ? digits[place].digitValue() : 0; };
    const qint64 value = serialOf(digits);
    switch (method) {
    case 1: {
        std::vector<int> values;
        for (const QChar letter : number.left(2).toUpper())
            values.push_back(letter >= u'A' && letter <= u'Z' ? std::min((letter.unicode() - u'A') / 3 + 1, 9) : 0);
        for (int place = 0; place < numberDigits; ++place)
            values.push_back(std::max(digitAt(place), 0));
        constexpr std::array weights{1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
        int sum = 0;
        for (size_t place = 0; place < values.size() && place < weights.size(); ++place)
            sum += values[place] * weights[place];
        return QString::number(9 - sum % 10);
    }
    case 2:
    case 3: {
        const int by = method == 2 ? 13 : 11;
        return QString::number((value - value / by) * by % 10);
    }
    case 4:
        return QString::number(
            (digitAt(0) * digitAt(3) + digitAt(1) * digitAt(2) + digitAt(4) * digitAt(7) + digitAt(5) * digitAt(6)) %
            100);
    case 5:
        try {
            // The site's own rule, given the number; its last value is the code.
            Script script;
            bindLibrary(script, session);
            script.bind("recpno", number);
            return script.run(readProgram(session, "udfchkrecno"), "udfchkrecno.js").toText().trimmed();
        } catch (const Error&) {
            return "未定";
        }
    default:
        return "未定";
    }
}

std::array<QString, 8> capitalDigits(const Decimal& amount) {
    static const QString numerals = "零壹貳參肆伍陸柒捌玖";
    const QString digits = zeroFilled(amount.rounded(0).abs().toInt() % 100000000, numberDigits);
    std::array<QString, 8> capitals;
    for (int place = 0; place < numberDigits; ++place)
        capitals[size_t(place)] = numerals[digits[place].digitValue()];
    return capitals;
}

std::optional<Format> formatOf(Session& session, int recpform, int lineCount) {
    const int nLines = lineCount > 0 ? lineCount : 8;
    switch (recpform) {
    case 1:
        return Format{1, "rprecp1", 8};
    case 2:
        return Format{2, "rprecpn", nLines};
    case 3:
        return Format{3, "rprecpa", 8};
    case 4:
        return Format{4, "rprecp6", 6};
    case 5:
        return Format{5, "rprecpa6", 6};
    case 6:
        return Format{6, "rpoutptax", 20};
    case 7:
        return Format{7, "rprecp5", 5};
    case 8: {
        const int rows = session.settings[setting::invoiceA4Lines];
        return Format{8, "rprecpA4", rows > 0 ? rows : 20};
    }
    case 9:
        return Format{9, {}, 1};
    case 10:
        return Format{10, "rprecps", 8};
    case 11:
        return Format{11, "rprecps2", nLines};
    default:
        return std::nullopt;
    }
}

} // namespace qnvex::trade::invoices
