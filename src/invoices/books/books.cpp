/*
 * Works out a book's period, checks its number ranges, and reads or changes the book that a
 * workstation draws from. The functions keep no state of their own and work on the store, session
 * or row they are given. A broken rule throws a refusal, while a value that cannot be worked out
 * comes back as nothing, so callers must test the optional results.
 */
#include "invoices/books/books.h"

#include "core/lookup/lookup.h"
#include "core/session/refusal.h"
#include "core/settings/system.h"
#include "invoices/refusals.h"
#include "platform/values/text.h"
#include "schema/tables/company.h"
#include "schema/tables/mach.h"
#include "schema/tables/recpseq.h"

namespace qnvex::invoices {

using trade::invoices::Range;

namespace {

/// The user's terminal, which must be on file.
QString terminalOf(Session& session) {
    const QString terminal = session.user.shopFront.terminal.trimmed();
    if (terminal.isEmpty() || !session.store.any(from(mach::table).where(mach::machno == terminal)))
        throw Refusal(refusals::terminalNotOnFile, BoxKind::stop);
    return terminal;
}

} // namespace

std::optional<QString> monthAfter(const QString& month) {
    const QString text = month.trimmed();
    bool isYear = false, isMonth = false;
    const int year = text.chopped(2).toInt(&isYear);
    const int number = text.right(2).toInt(&isMonth);
    // A text of fewer than three characters has no room for a year, and 11313 fails because its
    // month is 13.
    if (text.size() < 3 || !isYear || !isMonth || number < 1 || number > 12)
        return std::nullopt;
    if (number == 12)
        return QString::number(year + 1) + "01";
    return QString::number(year) + zeroFilled(number + 1, 2);
}

std::optional<QString> lastMonthOf(Store& store, const QString& firstMonth, const QString& company) {
    const auto filer = store.first(from(company::table).where(company::titleno == company));
    if (!filer)
        return std::nullopt;
    // Here the first month goes back trimmed but untested, while monthAfter below tests it.
    if ((*filer)[company::busitypeno] != "1")
        return firstMonth.trimmed();
    return monthAfter(firstMonth);
}

void checkRanges(const Row& book) {
    const bool combined = book[recpseq::rfixmark] == 1;
    // A combined book numbers from the triplicate range alone, so a duplicate start does not save
    // it. A separate book passes with either start.
    if (book[recpseq::init3].trimmed().isEmpty() && (combined || book[recpseq::init2].trimmed().isEmpty()))
        throw blankBox({.column = recpseq::init3.name.toString(), .naming = "%1未輸入,此發票設定無法開立任何發票"},
                       "三聯啟始號碼");
    // A blank end sorts below any start, so a range with a start needs an end; with both blank it
    // passes. Text order also puts 100 below 99, so start and end need the same number of digits.
    if (book[recpseq::final3] < book[recpseq::init3] || book[recpseq::final2] < book[recpseq::init2])
        throw Refusal(refusals::lastBeforeFirst, BoxKind::stop);
}

void requireBook(Store& store, const QString& book) {
    if (!book.trimmed().isEmpty())
        return;
    if (store.any(from(recpseq::table)))
        throw Refusal(refusals::noBookChosen, BoxKind::information);
    throw Refusal(QString(refusals::noBookChosen) + "\n" + refusals::noBookMade, BoxKind::information);
}

std::optional<QString> getnotna(Session& session, const Column<QString>& name, const ColumnDef& key,
                                const QString& code) {
    if (code.trimmed().isEmpty())
        return QString();
    // The table follows from key alone, so name has to be a column of that same table.
    if (const auto found = session.store.first(rowsWith({{key, code.trimmed()}})))
        return (*found)[name];
    session.prompter.inform(refusals::notInFile);
    return std::nullopt;
}

QString workstationBook(Session& session) {
    return trade::invoices::bookFor(session, session.user.shopFront.terminal);
}

void chooseWorkstationBook(Session& session, const QString& book) {
    const trade::invoices::BookPlace place = trade::invoices::bookPlaceOf(session.settings);
    if (!place.setting) {
        // Without a setting the book is kept in the terminal's own row. The terminal is checked
        // before the transaction opens, so a refusal writes nothing.
        const QString terminal = terminalOf(session);
        Transaction transaction(session.store);
        session.store.update(mach::table, {{mach::tno, book}}, mach::machno == terminal);
        transaction.commit();
        return;
    }
    session.settings.set(*place.setting, book);
    session.settings.save();
}

} // namespace qnvex::invoices
