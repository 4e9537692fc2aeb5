/*
 * Sets up what the measures run against: private copies of sample firms, drafts of slips to save
 * into them, and plain SQLite connections to the same data as a floor to compare with. A Firm
 * copies its folder, opens a session on the copy and enters itself in a list; a BareFile takes its
 * settings from that session's connection and enters itself in another, and startAfresh() walks
 * both. Drafts are built in memory and not saved here, from goods and lots that a firm reads once
 * and keeps, though the first order may add its project to the store. Returns and transfers are
 * derived from a draft sale, purchase orders from a draft order.
 */
#include "firms.h"

#include "platform/store/sqlite/sqlite_connection.h"
#include "platform/values/big5.h"
#include "schema/creation.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/case.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/salc.h"
#include "schema/tables/sgitem.h"
#include "schema/tables/sgoods.h"
#include "schema/tables/sitem.h"
#include "schema/tables/tran.h"
#include "schema/tables/tritem.h"

#include <sqlite3.h>
#include <unistd.h>

namespace qnvex::bench {
namespace {

// Found from the program's own folder, so the current directory of the run does not matter.
QString keptFirm(const QString& name) {
    return QCoreApplication::applicationDirPath() + "/../firms/" + name;
}

// Returns `to` so that the copying can stand inside the initializer that opens the environment on
// it. QFile::copy does not overwrite, so the target must be a fresh folder.
QDir copied(const QDir& from, const QDir& to) {
    // QFile::copy makes no folders, so the data folder has to be there first.
    to.mkpath(dataFolder(to).path());
    for (const auto& [source, target] :
         {std::pair(settingsPath(from), settingsPath(to)), {storePath(dataFolder(from)), storePath(dataFolder(to))}})
        if (!QFile::copy(source, target))
            throw Error("cannot copy " + source);
    // Or the first save would wait for the whole copy to reach the disk.
    sync();
    return to;
}

} // namespace

namespace {

// Firms are entered by their constructor and not taken out again, so a Firm must last as long as
// startAfresh() may be called.
std::vector<Firm*>& firmsMade() {
    static std::vector<Firm*> made;
    return made;
}

std::vector<BareFile*>& bareFilesOpen() {
    static std::vector<BareFile*> open;
    return open;
}

} // namespace

// The order of the members in the class matters: copy_ and prompter_ are declared before
// environment_, so the temporary folder is there and filled before the environment opens on it.
Firm::Firm(const QString& name) : copy_(keptFirm(name)), environment_(copied(keptFirm(name), copy_.path()), prompter_) {
    firmsMade().push_back(this);
}

void startAfresh() {
    // A firm whose store runs on another kind of connection has no SQLite cache to empty and is
    // passed over.
    for (Firm* firm : firmsMade())
        if (auto* connection = dynamic_cast<SqliteConnection*>(&firm->session().store.connection()))
            sqlite3_db_release_memory(connection->handle());
    for (BareFile* file : bareFilesOpen())
        sqlite3_db_release_memory(file->handle());
}

// With a list set, each box is kept there before it is answered, so the caller sees even those
// that have a preferred answer.
Answer Firm::Operator::show(const Box& box) {
    if (asAClerk) {
        asAClerk->push_back(box);
        // The box's own default goes before the choice by kind: a yesNo box that prefers no is
        // answered no, not yes.
        if (box.preferred != Answer::none)
            return box.preferred;
        switch (box.kind) {
        case BoxKind::yesNo:
        case BoxKind::yesNoCancel:
            return Answer::yes;
        // A clerk who is offered to try again, and tried once, gives up.
        case BoxKind::retryCancel:
            return Answer::cancel;
        case BoxKind::abortRetryIgnore:
            return Answer::abort;
        default:
            return Answer::ok;
        }
    }
    // The texts are tried in order, so a box that holds both 安全庫存 and 是否繼續 gets ok, not no. 處理結束
    // has to be the whole text, while the other two may stand anywhere in it.
    return box.text.contains("安全庫存") || box.text == "處理結束" ? Answer::ok
           : box.text.contains("是否繼續")                         ? Answer::no
                                                                   : Unattended::show(box);
}

// Made at the first call and shared from then on: what one measure writes into the firm, the next
// one finds there.
Firm& Firm::small() {
    static Firm firm("small");
    return firm;
}

Firm& Firm::large() {
    static Firm firm("large");
    return firm;
}

trade::Document Firm::draftSale(int lines) {
    // Read once and kept, so the quantities in lots_ stay those of the first call, however much
    // later slips take out.
    if (lots_.empty())
        lots_ = session().store.fetch(from(bgoods::table).where(bgoods::stno == "A" && bgoods::quantity >= 150));
    trade::Document slip{Row(outp::table)};
    slip.header.set(outp::ctmno, "C000" + zeroFilled(dice_.between(1, 9), 2)).set(outp::stno, "A");
    slip.header.set(outp::tradedate, session().today()).set(outp::taxmark, 1);
    slip.header.set(outp::curtype, "NTD").set(outp::exrate, 1);
    // One row serves for all lines: each round sets the same columns again, so nothing of the line
    // before is left. Lots are drawn with repetition, so one lot may stand on two lines.
    for (Row line(opitem::table); std::ssize(slip.lines) < lines;) {
        line.copyFrom(lots_[dice_.below(lots_.size())], {bgoods::goodno, bgoods::lotno});
        // The line is numbered before it is added: with none in the slip yet it gets 0 + 1 = 1.
        line.set(opitem::line_no, int(slip.lines.size()) + 1).set(opitem::unit, "瓶");
        slip.lines.push_back(line.set(opitem::tradeqty, 1).set(opitem::saleprice, 25));
    }
    return slip;
}

trade::Document Firm::draftReturn(int lines) {
    // The sale serves only as a pattern and is not saved, so the store holds no slip that this
    // return goes back to.
    const trade::Document sale = draftSale(lines);
    trade::Document back{Row(outback::table)};
    back.header.copyFrom(sale.header,
                         {outp::ctmno, outp::stno, outp::tradedate, outp::taxmark, outp::curtype, outp::exrate});
    back.header.set(outback::erpuser, session().user.code).set(outback::dtgno, session().user.group);
    for (const Row& sold : sale.lines)
        back.lines.push_back(Row(obitem::table)
                                 .copyFrom(sold, {opitem::line_no, opitem::goodno, opitem::lotno, opitem::unit,
                                                  opitem::tradeqty, opitem::saleprice}));
    return back;
}

trade::Document Firm::draftWriteOff(int lines) {
    trade::Document writeOff{Row(cashin::table)};
    // Kept in a variable because the slips fetched below must be of the same customer as the
    // header.
    const QString customer = "C000" + zeroFilled(dice_.between(1, 9), 2);
    writeOff.header.set(cashin::ctmno, customer).set(cashin::datadate, session().today());
    writeOff.header.set(cashin::curtype, "NTD").set(cashin::exrate, 1);
    // Of the slips that still owe what the write-off pays of each: one paid off would ask whether to pay it beyond.
    const Condition owes = Term(outp::tamount) - Term(outp::moneypay) - Term(outp::discount) >= 1;
    // The limit is an upper bound: a customer with fewer slips that owe enough gets fewer lines,
    // or none. A slip of 25 with 20 paid and 5 discounted owes 0 and is left out.
    for (const Row& slip : session().store.fetch(from(outp::table)
                                                     .select({outp::tradeno})
                                                     .where(outp::ctmno == customer && owes)
                                                     .orderBy({descending(outp::tradeno)})
                                                     .limit(lines)))
        writeOff.lines.push_back(Row(cashtra::table).set(cashtra::tradeno, slip[outp::tradeno]).set(cashtra::tpay, 1));
    // Each line pays 1, so the number of lines is also their sum, and the header agrees with them:
    // 10 lines asked for and 4 slips found give 4 in both totals.
    const auto paid = qsizetype(writeOff.lines.size());
    writeOff.header.set(cashin::cashpay, paid).set(cashin::totpay, paid);
    return writeOff;
}

trade::Document Firm::draftStocktake(int lines) {
    // Called only to fill lots_: with 0 lines the draft itself is empty and dropped.
    if (lots_.empty())
        draftSale(0);
    trade::Document count{Row(sgoods::table)};
    count.header.set(sgoods::tradedate, session().today()).set(sgoods::stno, "A");
    for (Row line(sgitem::table); std::ssize(count.lines) < lines;) {
        const Row& lot = lots_[dice_.below(lots_.size())];
        // Whole units only: a lot of 152.5 has a book quantity of 152 here and is counted as 153.
        const Decimal book = lot[bgoods::quantity].floor();
        line.copyFrom(lot, {bgoods::goodno, bgoods::lotno, bgoods::stno});
        count.lines.push_back(line.set(sgitem::baseqty, book).set(sgitem::factqty, book + 1).set(sgitem::cost, 25));
    }
    return count;
}

trade::Document Firm::draftOrder(int lines) {
    Store& store = session().store;
    // The check for the project shares this condition, so it is made once per firm, before the
    // first order that is charged to it.
    if (goods_.empty()) {
        goods_ = store.fetch(from(goods::table).select({goods::goodno, goods::unit}));
        if (!store.any(from(case_::table).where(case_::caseno == project))) {
            Transaction transaction(store);
            store.insert(case_::table, Row(case_::table).set(case_::caseno, project).set(case_::casename, "展示專案"));
            transaction.commit();
        }
    }
    trade::Document order{Row(salc::table)};
    order.header.set(salc::ctmno, "C000" + zeroFilled(dice_.between(1, 9), 2)).set(salc::caseno, project);
    order.header.set(salc::datadate, session().today()).set(salc::taxmark, 1);
    order.header.set(salc::curtype, "NTD").set(salc::exrate, 1);
    const Date due = session().today().addDays(7);
    // A set, so that no goods come twice: a number drawn again leaves the size as it is and the
    // loop draws once more. Asking for 50 lines of 30 goods stops at 30, where without the
    // std::min it would never end. The lines then follow the order of goods_, not that of the
    // draw.
    std::set<int> chosen;
    while (std::ssize(chosen) < std::min(lines, int(goods_.size())))
        chosen.insert(int(dice_.below(goods_.size())));
    for (Row line(sitem::table); const int item : chosen) {
        line.copyFrom(goods_[item], {goods::goodno, goods::unit});
        line.set(sitem::line_no, int(order.lines.size()) + 1).set(sitem::shipdate, due);
        order.lines.push_back(line.set(sitem::tradeqty, 1).set(sitem::saleprice, 25));
    }
    return order;
}

trade::Document Firm::draftPurchaseOrder(int lines) {
    // Besides the lines, this call sees to it that the project exists, and it passes on its limit:
    // no more lines than the firm has goods.
    const trade::Document customerOrder = draftOrder(lines);
    trade::Document order{Row(po::table)};
    order.header.set(po::supno, "V00001").set(po::caseno, project).set(po::datadate, session().today());
    order.header.set(po::taxmark, 1).set(po::curtype, "NTD").set(po::exrate, 1);
    for (const Row& wanted : customerOrder.lines) {
        Row line(pitem::table);
        // Line numbers and due dates come over from the customer order, so both orders agree line
        // by line.
        line.copyFrom(wanted, {sitem::goodno, sitem::unit, sitem::line_no, sitem::shipdate});
        order.lines.push_back(line.set(pitem::tradeqty, 1).set(pitem::saleprice, 25));
    }
    return order;
}

trade::Document Firm::draftTransfer(int lines) {
    // The lots come from the draft sale, which draws them from warehouse A, the warehouse that the
    // transfer leaves.
    const trade::Document sale = draftSale(lines);
    trade::Document transfer{Row(tran::table)};
    transfer.header.set(tran::tradedate, session().today()).set(tran::stno, "A").set(tran::istno, "B");
    for (const Row& sold : sale.lines)
        transfer.lines.push_back(
            Row(tritem::table)
                .copyFrom(sold, {opitem::line_no, opitem::goodno, opitem::lotno, opitem::unit, opitem::tradeqty}));
    return transfer;
}

QString Firm::storeFile() const {
    return storePath(dataFolder(folder()));
}

BareFile& Firm::bare() {
    if (!bare_)
        bare_ = std::make_unique<BareFile>(session().store, storeFile());
    return *bare_;
}

BareFile& Firm::bareInPlace() {
    if (!bareInPlace_)
        bareInPlace_ = std::make_unique<BareFile>(session().store, storeFile(), BareFile::InPlace());
    return *bareInPlace_;
}

// The body runs before the members go, so the file is off the list before its connection closes,
// and startAfresh() does not meet a closed handle.
BareFile::~BareFile() {
    std::erase(bareFilesOpen(), this);
}

namespace {

/// Big5 order, as the columns of texts declare it: for the indexes, and for the program's own conditions on texts.
int withBig5(sqlite3* database) {
    // SQLite knows a collation only on the connection where it was registered, so each new
    // connection to a file with these indexes needs this call. The code is returned, not thrown,
    // as the callers report failures in different ways.
    return sqlite3_create_collation(database, "big5", SQLITE_UTF8, nullptr,
                                    [](void*, int sizeA, const void* a, int sizeB, const void* b) {
                                        // SQLite hands over texts without a closing zero, so their
                                        // sizes must go along.
                                        return big5::compareUtf8({static_cast<const char*>(a), size_t(sizeA)},
                                                                 {static_cast<const char*>(b), size_t(sizeB)});
                                    });
}

} // namespace

// folder_ is declared before path_ and database_, so it exists when the path is built and is
// removed only after the connection is closed.
BareFile::BareFile(Store& store, const QString& path)
    : path_(folder_.filePath("bare.sqlite")), database_(nullptr, sqlite3_close_v2) {
    bareFilesOpen().push_back(this);
    if (!QFile::copy(path, path_))
        throw Error("cannot copy " + path);
    sync();
    open(store, SQLITE_OPEN_READWRITE);
}

BareFile::BareFile(Store& store, const QString& path, InPlace) : path_(path), database_(nullptr, sqlite3_close_v2) {
    bareFilesOpen().push_back(this);
    open(store, SQLITE_OPEN_READONLY);
}

void BareFile::open(Store& store, int flags) {
    sqlite3* database = nullptr;
    // Read and written on one thread, as the program opens its own files, without the engine's locks of each call.
    const int opened = sqlite3_open_v2(path_.toUtf8().constData(), &database, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // Taken over before the check: SQLite usually gives a handle even when opening fails, which
    // check() needs for the message and database_ then closes.
    database_.reset(database);
    check(opened);
    // The indexes of texts are in Big5 order, which writes must keep.
    check(withBig5(database));
    // Whatever the store chooses, the floor pays for the same durability, and has as much of the file at hand; a file
    // read in place keeps the journal that the store gives it.
    sqlite3* product = static_cast<SqliteConnection&>(store.connection()).handle();
    for (const char* name : {"journal_mode", "synchronous", "cache_size"}) {
        // A change of journal mode may have to write to the file, which this connection cannot do.
        if (flags == SQLITE_OPEN_READONLY && std::string_view(name) == "journal_mode")
            continue;
        QByteArray value;
        check(sqlite3_exec(
            product, qPrintable(QString("PRAGMA %1").arg(name)),
            [](void* value, int, char** texts, char**) {
                *static_cast<QByteArray*>(value) = texts[0];
                // Anything but 0 would make sqlite3_exec stop with an error.
                return 0;
            },
            &value, nullptr));
        check(
            sqlite3_exec(database, qPrintable(QString("PRAGMA %1 = %2").arg(name, value)), nullptr, nullptr, nullptr));
    }
}

BareConnection BareFile::reader() const {
    sqlite3* opened = nullptr;
    const int result =
        sqlite3_open_v2(path().toUtf8().constData(), &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owned before the result is looked at, so that a failed opening is closed too. check() would
    // not do here, since it reads its message from the file's main connection.
    BareConnection reader(opened, sqlite3_close_v2);
    if (result != SQLITE_OK)
        throw Error("bare SQLite cannot open " + path());
    const std::string cache = "PRAGMA cache_size = " + std::to_string(SqliteConnection::readerCacheSize);
    if (withBig5(opened) != SQLITE_OK || sqlite3_exec(opened, cache.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw Error(QString("bare SQLite: ") + sqlite3_errmsg(opened));
    return reader;
}

// The message is that of the latest call on the connection, so a result has to be checked before
// another call is made there.
void BareFile::check(int result) const {
    if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW)
        throw Error(QString("bare SQLite: ") + sqlite3_errmsg(handle()));
}

// The file must outlive the statement, which keeps a reference to it. When preparing fails, SQLite
// leaves the pointer null, so check() may throw before anything is owned. Copies of a Bare share
// one statement, with its position and its bound values.
Bare::Bare(const BareFile& file, const char* sql) : file_(file) {
    sqlite3_stmt* prepared = nullptr;
    file.check(sqlite3_prepare_v2(file.handle(), sql, -1, &prepared, nullptr));
    statement_.reset(prepared, sqlite3_finalize);
}

// Needs at least one value, since the closing bracket is written with the last one: three values
// give (?, ?, ?).
Sql& listOf(Sql& sql, const std::vector<QString>& values) {
    sql << "(";
    for (size_t index = 0; index < values.size(); ++index)
        sql.bind(values[index]) << (index + 1 < values.size() ? ", " : ")");
    return sql;
}

std::string textOf(sqlite3_stmt* row, int column) {
    // The order counts: sqlite3_column_text may first convert the cell to UTF-8, and
    // sqlite3_column_bytes then gives the length of that text. Braces evaluate from left to right.
    // The bytes are copied, as SQLite's own last only until the next step.
    return {reinterpret_cast<const char*>(sqlite3_column_text(row, column)), size_t(sqlite3_column_bytes(row, column))};
}

void Bare::run(const std::vector<std::variant<int, const char*>>& values,
               const std::function<void(sqlite3_stmt*)>& row) const {
    // SQLite counts parameters from 1, hence the increment before each use. SQLITE_STATIC makes no
    // copy, so the caller's texts must stay in place until the last step.
    for (int index = 0; const auto& value : values) {
        if (const int* number = std::get_if<int>(&value))
            sqlite3_bind_int(statement_.get(), ++index, *number);
        else
            sqlite3_bind_text(statement_.get(), ++index, std::get<const char*>(value), -1, SQLITE_STATIC);
    }
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement_.get())) == SQLITE_ROW)
        if (row)
            row(statement_.get());
    // Reset before the check, which may throw, so that a failed step too leaves the statement
    // ready for another run.
    sqlite3_reset(statement_.get());
    file_.check(result);
}

} // namespace qnvex::bench
