#include "firms.h"

#include "platform/store/sqlite/sqlite_connection.h"
#include "schema/creation.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"

#include <sqlite3.h>
#include <unistd.h>

namespace qnvex::bench {
namespace {

QString keptFirm(const QString& name) {
    return QCoreApplication::applicationDirPath() + "/../firms/" + name;
}

QDir copied(const QDir& from, const QDir& to) {
    to.mkpath(dataFolder(to).path());
    for (const auto& [source, target] :
         {std::pair(settingsPath(from), settingsPath(to)), {storePath(dataFolder(from)), storePath(dataFolder(to))}})
        if (!QFile::copy(source, target))
            throw Error("cannot copy " + source);
    // Or the first save would wait for the whole copy to reach the disk.
    sync();
    return to;
}

SqliteConnection& connectionOf(Store& store) {
    return static_cast<SqliteConnection&>(store.connection());
}

} // namespace

Firm::Firm(const QString& name)
    : copy_(keptFirm(name)), environment_(copied(keptFirm(name), copy_.path()), prompter_) {}

Firm& Firm::small() {
    static Firm firm("small");
    return firm;
}

Firm& Firm::large() {
    static Firm firm("large");
    return firm;
}

trade::Document Firm::draftSale(int lines) {
    if (lots_.empty())
        lots_ = session().store.fetch(from(bgoods::table).where(bgoods::stno == "A" && bgoods::quantity >= 150));
    trade::Document slip{Row(outp::table)};
    slip.header.set(outp::ctmno, "C000" + zeroFilled(dice_.between(1, 9), 2)).set(outp::stno, "A");
    slip.header.set(outp::tradedate, session().today()).set(outp::taxmark, 1);
    slip.header.set(outp::curtype, "NTD").set(outp::exrate, 1);
    for (Row line(opitem::table); std::ssize(slip.lines) < lines;) {
        line.copyFrom(lots_[dice_.below(lots_.size())], {bgoods::goodno, bgoods::lotno});
        line.set(opitem::line_no, int(slip.lines.size()) + 1).set(opitem::unit, "瓶");
        slip.lines.push_back(line.set(opitem::tradeqty, 1).set(opitem::saleprice, 25));
    }
    return slip;
}

Bare::Bare(Store& store, const char* sql) : store_(store) {
    sqlite3_stmt* prepared = nullptr;
    connectionOf(store).check(sqlite3_prepare_v2(connectionOf(store).handle(), sql, -1, &prepared, nullptr));
    statement_.reset(prepared, sqlite3_finalize);
}

void Bare::run(std::initializer_list<std::variant<int, const char*>> values) const {
    for (int index = 0; const auto& value : values) {
        if (const int* number = std::get_if<int>(&value))
            sqlite3_bind_int(statement_.get(), ++index, *number);
        else
            sqlite3_bind_text(statement_.get(), ++index, std::get<const char*>(value), -1, SQLITE_STATIC);
    }
    int result = SQLITE_ROW;
    while (result == SQLITE_ROW)
        result = sqlite3_step(statement_.get());
    connectionOf(store_).check(result);
    sqlite3_reset(statement_.get());
}

} // namespace qnvex::bench
