/*
 * Exercises how invoice numbers are drawn from a book for sale slips, and what those numbers then
 * allow or forbid. A test puts a book row in `recpseq`, enters slips and draws with `issue` or
 * `draw`; the next number is the range's prefix followed by the counter plus one. A successful
 * `issue` shows in the slip's `recpno`, in the book's counter, date and closing mark, and in the
 * register `id_recp`. The tests check the returned `Drawn` against those stored rows. Others
 * follow the numbers into saving, erasing, carrying forward, the book's account and the printed
 * invoice.
 */
#include "core/settings/system.h"
#include "schema/catalogue.h"
#include "schema/tables/badrecp.h"
#include "schema/tables/company.h"
#include "schema/tables/id_recp.h"
#include "schema/tables/mach.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/outrecp.h"
#include "schema/tables/recpseq.h"
#include "support/transacted.h"
#include "trade/carry_forward/carry_forward.h"
#include "trade/invoices/book_numbers.h"
#include "trade/invoices/invoices.h"
#include "trade/trading_firm.h"

namespace qnvex::trade::invoices {
namespace {

// Fixture for tests with one book: `issueTo` names it `B1` and `stock` takes the first row of
// `recpseq`, so adding a second book to a test would make `stock` ambiguous.
class Books : public TradingFirm {
protected:
    // The counter is the last number drawn, not the next one: "00000099" makes KT00000100 the
    // next, and an empty counter means that nothing was drawn yet. By default the KT range holds
    // just three numbers, 100 to 102, so a test can reach its end quickly. The months 11403 to
    // 11404 are March and April 2025 in the era calendar.
    Row book(const QString& counter, const QString& start = "00000100", const QString& end = "00000102",
             int combined = 0) {
        return add(recpseq::table, {{recpseq::tradeno, "B1"},
                                    {recpseq::brecpmoth, "11403"},
                                    {recpseq::erecpmoth, "11404"},
                                    {recpseq::rphead3, "KT"},
                                    {recpseq::init3, start},
                                    {recpseq::final3, end},
                                    {recpseq::nowcount3, counter},
                                    {recpseq::rphead2, "KD"},
                                    {recpseq::init2, "00000001"},
                                    {recpseq::final2, "00000050"},
                                    {recpseq::rfixmark, combined}});
    }
    // Enters a new sale at each call and returns its `tradeno`. With `taxmark` 1 its numbers come
    // from the KT range of the book.
    QString slip(int taxmark = 1) { return enter(sale, 1, {{outp::taxmark, taxmark}}).header[outp::tradeno]; }
    // Gives no date, held row or held book, so `issue` works from what is stored. With
    // `OnUsed::stop` a number found in use ends the draw; `passOver` goes on to the next free one.
    Drawn issueTo(const QString& number, int pages = 1, OnUsed onUsed = OnUsed::stop) {
        return issue(session, {.book = "B1", .slip = number, .pages = pages, .onUsed = onUsed});
    }
    // Reads the book again at each call, so an expectation sees what a draw stored and not the row
    // that `book` returned.
    Row stock() { return store.firstOrBlank(from(recpseq::table)); }
};

TEST_F(Books, TheFirstNumberIsTheStartWhateverTheCounterAndTheEndClosesTheBook) {
    // With an empty counter the first draw must give the start itself, 100; adding one to the
    // start would lose a number.
    book("");
    const QString first = slip(), second = slip(), third = slip(), fourth = slip();
    EXPECT_EQ(issueTo(first).last(), "KT00000100");
    EXPECT_EQ(issueTo(second).last(), "KT00000101");
    EXPECT_EQ(stock()[recpseq::clsmark], 0);
    EXPECT_EQ(issueTo(third).last(), "KT00000102");
    // The draw that takes the final number also sets the closing mark, in the same step; after 101
    // the mark was still 0.
    EXPECT_EQ(stock()[recpseq::clsmark], 1);
    // A spent book gives no number and changes nothing: the counter stays at the end and the slip
    // stays without a number.
    EXPECT_TRUE(issueTo(fourth).spent);
    EXPECT_EQ(stock()[recpseq::nowcount3], "00000102");
    EXPECT_EQ(stored(outp::recpno, outp::tradeno == third), "KT00000102");
    EXPECT_EQ(stored(outp::recpno, outp::tradeno == fourth), "");
    EXPECT_EQ(stock()[recpseq::rpdate3], day);
    // Three draws succeeded and one was refused, so the register has three rows; a refused draw
    // must not be entered in it.
    EXPECT_EQ(store.count(from(id_recp::table)), 3);
    EXPECT_EQ(stored(id_recp::tradeno, id_recp::recpno == "KT00000101"), second);
}

TEST_F(Books, ANumberedSlipKeepsItsNumberAndDrawsNothing) {
    // One below the start, so the first draw gives KT00000100.
    book("00000099");
    const QString number = slip();
    issueTo(number);
    // Issuing twice to one slip is harmless: the second call returns the number already there,
    // with `kept` set, and the counter does not move.
    const Drawn again = issueTo(number);
    EXPECT_EQ(again.numbers, std::vector<QString>{"KT00000100"});
    EXPECT_TRUE(again.kept);
    EXPECT_EQ(stock()[recpseq::nowcount3], "00000100");

    // A slip that the caller read before another numbered it: the draw is undone.
    const QString other = slip();
    // Must be read before the update below: `held` still shows the slip without a number, while
    // the stored slip has one by the time `issue` gets it.
    const Row held = store.firstOrBlank(from(outp::table).where(outp::tradeno == other));
    transacted(store, [&] { store.update(outp::table, {{outp::recpno, "KT00000050"}}, outp::tradeno == other); });
    const Drawn late = issue(session, {.book = "B1", .slip = other}, held);
    EXPECT_EQ(late.numbers, std::vector<QString>{"KT00000050"});
    EXPECT_TRUE(late.kept);
    // Had the undone draw left anything behind, the counter would read 00000101 and the register
    // would have two rows.
    EXPECT_EQ(stock()[recpseq::nowcount3], "00000100");
    EXPECT_EQ(store.count(from(id_recp::table)), 1);
}

TEST_F(Books, ANumberInUseStaysUsedAndIsNeverGivenTwice) {
    book("00000099");
    // Takes KT00000100 through `outrecp`, with no slip carrying it, so that the draw has to look
    // beyond the slips.
    add(outrecp::table, {{outrecp::recpno, "KT00000100"}});
    const QString number = slip();
    EXPECT_EQ(issueTo(number).inUse, "KT00000100");
    EXPECT_EQ(stored(outp::recpno, outp::tradeno == number), "");
    // The counter moves past the number in use although the slip got none. That is why the same
    // call, made again, gives 101 instead of stopping at 100 for ever.
    EXPECT_EQ(stock()[recpseq::nowcount3], "00000100");
    EXPECT_EQ(issueTo(number).last(), "KT00000101");
    // Passing over what is in use, as a save must.
    transacted(store, [&] {
        // Frees the slip and sets the counter back to 99, but leaves the register alone. The draw
        // then meets 100, held by `outrecp`, and 101, still held by its register row, and so ends
        // on 102.
        store.update(outp::table, {{outp::recpno, QString()}}, outp::tradeno == number);
        store.update(recpseq::table, {{recpseq::nowcount3, "00000099"}}, {});
    });
    EXPECT_EQ(issueTo(number, 1, OnUsed::passOver).last(), "KT00000102");
}

/// A transaction that draws many numbers reads what is in use a stretch of its range at a time, from the slips, the
/// register and `outrecp`.
TEST_F(Books, NumbersInUseAreReadAStretchAtATime) {
    // A range of 9900 numbers, wide enough that the numbers in use lie far apart in it.
    book("00000099", "00000100", "00009999");
    transacted(store, [&] { store.update(outp::table, {{outp::recpno, "KT00000105"}}, outp::tradeno == slip()); });
    add(outrecp::table, {{outrecp::recpno, "KT00000700"}});
    add(id_recp::table, {{id_recp::recpno, "KT00000101"}, {id_recp::tradeno, "X"}});
    add(id_recp::table, {{id_recp::recpno, "KT00009999"}, {id_recp::tradeno, "Y"}});
    Transaction transaction(store);
    NumbersInUse inUse(store);
    // The cases that must be false lie close to ones that are true: KD00000105 has the digits of a
    // number in use but another prefix, and KT00000699 comes just before one. KT00009999 is the
    // range's last number, which a stretch must still include.
    for (const auto& [number, held] : std::vector<std::pair<QString, bool>>{{"KT00000100", false},
                                                                            {"KT00000101", true},
                                                                            {"KT00000105", true},
                                                                            {"KD00000105", false},
                                                                            {"KT00000700", true},
                                                                            {"KT00000699", false},
                                                                            {"KT00009999", true}})
        EXPECT_EQ(inUse.holds(number), held) << number.toStdString();
    // A draw passes over them as it would reading each number.
    const QString next = slip();
    // The counter at 100 makes 101 the first candidate. The register holds it, so the draw that
    // asks `inUse` must give 102.
    transacted(store, [&] { store.update(recpseq::table, {{recpseq::nowcount3, "00000100"}}, {}); });
    EXPECT_EQ(issue(session, {.book = "B1", .slip = next, .onUsed = OnUsed::passOver, .inUse = &inUse}).last(),
              "KT00000102");
}

/// A transaction that draws many reads the book once: each draw keeps the held book as it writes the stored one, and
/// one that is undone puts it back.
TEST_F(Books, AHeldBookFollowsItsDrawsAndTheirUndoing) {
    // A range of two numbers, so the second draw closes the book and its undoing has a closing
    // mark to take back as well as a counter and a date.
    book("00000099", "00000100", "00000101");
    const QString first = slip(), second = slip(), third = slip();
    Transaction transaction(store);
    // Read once, inside the transaction. From here on the draws are given this copy, so it has to
    // stay equal to the stored row.
    Row held = *bookOf(store, "B1");
    // Passes the address of `held`, because `issue` updates the caller's copy along with the
    // stored book.
    const auto issueHeld = [&](const QString& number, Date date) {
        return issue(session, {.book = "B1", .slip = number, .date = date, .heldBook = &held});
    };
    EXPECT_EQ(issueHeld(first, Date(2025, 3, 20)).last(), "KT00000100");
    {
        // Never committed, so leaving the block undoes the draw of 101. `held` is declared outside
        // the block because it must outlive this transaction to be put back.
        Transaction undone(store);
        EXPECT_EQ(issueHeld(second, Date(2025, 3, 25)).last(), "KT00000101");
        EXPECT_EQ(held[recpseq::clsmark], 1);
    }
    // Copy and stored row must both be back at the state after the first draw: counter 100, dated
    // 20 March, open. A copy left at 101 would make the next draw report a spent book.
    for (const Row& now : {held, stock()}) {
        EXPECT_EQ(now[recpseq::nowcount3], "00000100");
        EXPECT_EQ(now[recpseq::rpdate3], Date(2025, 3, 20));
        EXPECT_EQ(now[recpseq::clsmark], 0);
    }
    // 5 March is before the book's last issue on 20 March, so the draw is refused as early and
    // takes no number, which leaves 101 for the next slip.
    EXPECT_TRUE(issueHeld(second, Date(2025, 3, 5)).early);
    // The undone number can be drawn again, here by another slip than the one that lost it.
    EXPECT_EQ(issueHeld(third, Date(2025, 3, 25)).last(), "KT00000101");
    EXPECT_TRUE(issueHeld(second, Date(2025, 3, 25)).spent);
    transaction.commit();
    for (const Row& now : {held, stock()}) {
        EXPECT_EQ(now[recpseq::nowcount3], "00000101");
        EXPECT_EQ(now[recpseq::rpdate3], Date(2025, 3, 25));
        EXPECT_EQ(now[recpseq::clsmark], 1);
    }
}

/// Drawn in another workstation's order, a later slip's number still dates the range, and an earlier one takes none.
TEST_F(Books, TheLastIssueNeverMovesBack) {
    // Uses `draw` and not `issue` from here on: the rule on dates belongs to the draw itself.
    book("00000099");
    const QString first = slip(), second = slip();
    EXPECT_EQ(draw(session, {.book = "B1", .slip = first, .date = Date(2025, 3, 20)}).last(), "KT00000100");
    // An early draw is not `ok`, and it leaves both the date and the counter as they were;
    // otherwise a number would be lost or the range's last date would go back.
    const Drawn early = draw(session, {.book = "B1", .slip = second, .date = Date(2025, 3, 5)});
    EXPECT_TRUE(early.early);
    EXPECT_FALSE(early.ok());
    EXPECT_EQ(stock()[recpseq::rpdate3], Date(2025, 3, 20));
    EXPECT_EQ(stock()[recpseq::nowcount3], "00000100");
    // The same day as the last issue is accepted: only a date before it is early.
    EXPECT_EQ(draw(session, {.book = "B1", .slip = second, .date = Date(2025, 3, 20)}).last(), "KT00000101");
    EXPECT_EQ(stock()[recpseq::rpdate3], Date(2025, 3, 20));
}

/// The invoice lists read the numbers off the slips: a slip that has one stays, and, until its invoice is voided, as
/// it was invoiced. A number typed on a slip is one that no other slip carries.
TEST_F(Books, AnInvoicedSlipStaysAsInvoicedUntilVoidedAndNoTwoSlipsCarryOneNumber) {
    book("00000099");
    const QString number = slip();
    issueTo(number);
    // The refusal names the number, so the user can see which invoice stands in the way.
    EXPECT_EQ(refusalOf([&] { erase(session, sale, number); }), "此單據已開立發票 KT00000100,無法刪除");
    Document redated = *load(store, sale, number);
    redated.header.set(outp::tradedate, day.addDays(1));
    EXPECT_EQ(refusalOf([&] { save(session, sale, redated); }),
              "此單據已開立發票 KT00000100,日期不可變更,請先作廢發票");
    // Puts back the date that was refused and changes the remark instead: an invoiced slip can
    // still be saved when its date stays the same.
    redated.header.set(outp::tradedate, day).set(outp::remark, "改");
    save(session, sale, redated);
    EXPECT_EQ(stored(outp::tradedate, outp::tradeno == number), day);
    EXPECT_EQ(stored(outp::recpno, outp::tradeno == number), "KT00000100");

    const QString other = slip();
    Document typed = *load(store, sale, other);
    typed.header.set(outp::recpno, "KT00000100");
    // The message names the slip that has the number, and the refused save must leave the other
    // slip without one.
    EXPECT_EQ(refusalOf([&] { save(session, sale, typed); }), "發票號碼 KT00000100 已開立於銷貨單 " + number);
    EXPECT_EQ(stored(outp::recpno, outp::tradeno == other), "");
    // A number that comes from no range of the book may be typed, as long as nothing else holds
    // it.
    typed.header.set(outp::recpno, "AB12345678");
    save(session, sale, typed);
    EXPECT_EQ(stored(outp::recpno, outp::tradeno == other), "AB12345678");

    // Voided, the invoice no longer stands: the slip may change, and its number go.
    transacted(store, [&] { store.update(outp::table, {{outp::outmark, 1}}, outp::tradeno == number); });
    // Loaded after `outmark` is set, so the document carries the voided state into the save. The
    // date, the number and a line's quantity then change in one save, where the date alone was
    // refused before.
    Document freed = *load(store, sale, number);
    freed.header.set(outp::tradedate, day.addDays(1)).set(outp::recpno, "");
    freed.lines[0].set(opitem::tradeqty, 3);
    save(session, sale, freed);
    EXPECT_EQ(stored(outp::recpno, outp::tradeno == number), "");
    EXPECT_EQ(stored(opitem::tradeqty, opitem::tradeno == number), 3);
}

/// A slip carried forward keeps its number: typed on another slip, drawn from the book or written in the register, it
/// is taken, and the book's account says by which slip.
TEST_F(Books, ACarriedForwardSlipKeepsItsInvoiceNumber) {
    book("00000099");
    // Typed on the slip at entry, not drawn, so the counter stays at 99 and the next draw runs
    // straight into this number.
    const QString carried = enter(sale, 1, {{outp::taxmark, 1}, {outp::recpno, "KT00000100"}}).header[outp::tradeno];
    // The closing date stands at `day` just for the carry-forward and is blank again before the
    // next slip is entered.
    settings.set(setting::closingDate, day);
    const CarryForwardCriteria criteria{.until = day, .kinds = {&outp::table}};
    ASSERT_EQ(carryForward(session, criteria, previewCarryForward(session, criteria), "outptran").documents, 1);
    settings.set(setting::closingDate, Date());
    // Makes sure that the slip has left the live table; otherwise the checks below could pass by
    // finding it in `outp`.
    ASSERT_FALSE(store.any(from(outp::table).where(outp::tradeno == carried)));

    const QString other = slip();
    Document typed = *load(store, sale, other);
    typed.header.set(outp::recpno, "KT00000100");
    EXPECT_EQ(refusalOf([&] { save(session, sale, typed); }), "發票號碼 KT00000100 已開立於銷貨單 " + carried);
    EXPECT_TRUE(isInUse(store, "KT00000100"));
    // The first call stops at 100 and moves the counter on, so the second gives 101, as with a
    // number held by a live slip.
    EXPECT_EQ(issueTo(other).inUse, "KT00000100");
    EXPECT_EQ(stored(outp::recpno, outp::tradeno == other), "");
    EXPECT_EQ(issueTo(other).last(), "KT00000101");

    // The book is read again after the draws, and the first stretch of its first range begins at
    // the range's start, 100, the carried-forward number.
    const std::vector<RangeAccount> account = accountOf(store, stock());
    ASSERT_FALSE(account.empty());
    const NumberStretch& first = account.front().stretches.front();
    EXPECT_EQ(first.first, "KT00000100");
    EXPECT_EQ(first.holder, Holder::carriedForward);
    EXPECT_EQ(first.slip, carried);
}

/// A voided number stays voided once its slip has another: typed on a slip, drawn from the book or written in the
/// register, it is taken, and the book's account calls it voided.
TEST_F(Books, AVoidedNumberIsNeverIssuedAgain) {
    book("00000099");
    const QString voided = enter(sale, 1, {{outp::taxmark, 1}, {outp::recpno, "KT00000100"}}).header[outp::tradeno];
    // This row is what keeps the number taken once its slip has another.
    add(badrecp::table, {{badrecp::recpno, "KT00000100"}, {badrecp::datadate, day}});
    transacted(store, [&] { store.update(outp::table, {{outp::outmark, 1}}, outp::tradeno == voided); });
    // Loaded after the invoice is marked voided, since a slip may give up its number only then.
    // After this save no slip carries KT00000100.
    Document renumbered = *load(store, sale, voided);
    renumbered.header.set(outp::recpno, "AB12345678").set(outp::outmark, 0);
    save(session, sale, renumbered);

    const QString other = slip();
    Document typed = *load(store, sale, other);
    typed.header.set(outp::recpno, "KT00000100");
    // The refusal says that the number is voided and names no slip, unlike the one for a number
    // that another slip has.
    EXPECT_EQ(refusalOf([&] { save(session, sale, typed); }), "發票號碼 KT00000100 已作廢");
    EXPECT_TRUE(isInUse(store, "KT00000100"));
    EXPECT_EQ(issueTo(other).inUse, "KT00000100");
    EXPECT_EQ(issueTo(other).numbers, std::vector<QString>{"KT00000101"});
    // `other` already has 101, yet `draw` gives a new number, 102; it is `issue` that returns the
    // number a slip has.
    EXPECT_EQ(draw(session, {.book = "B1", .slip = other, .onUsed = OnUsed::passOver}).numbers,
              std::vector<QString>{"KT00000102"});

    const std::vector<RangeAccount> account = accountOf(store, stock());
    ASSERT_FALSE(account.empty());
    const NumberStretch& first = account.front().stretches.front();
    EXPECT_EQ(first.first, "KT00000100");
    // The account tells a voided number from one in use by its state, and `Holder::voids` says
    // where it was found.
    EXPECT_EQ(first.state, NumberState::voided);
    EXPECT_EQ(first.holder, Holder::voids);
}

/// Every table that holds a number of the firm's books is where the draw, the saves, the imports and the book's account
/// look; the others' numbers are copies, or numbers of other books.
TEST(InvoiceNumbers, EveryTableThatHoldsOneIsAHolder) {
    std::set<QString> holders;
    for (const NumberHolder& holder : numberHolders())
        holders.insert(holder.table->name.toString());
    const std::set<QString> notHolders{
        // A copy of the slip's number on its lines, on its returns and on their lines, live and carried forward.
        "opitem", "hopitem", "outback", "houtback", "obitem", "hobitem",
        // The supplier's invoices of a receiving, a purchase return and their lines.
        "inp", "hinp", "ipitem", "hipitem", "inpback", "hinpback", "ibitem", "hibitem",
        // The invoice that an allowance lowers and the lines of one written elsewhere, which `outrecp` holds.
        "obritem", "outritem", "outritem2",
        // Copies of the number of the slip that they became or came from: sales batches, the table service, the
        // counters, live and carried forward, the serial numbers.
        "outpp", "oppitem", "optitem", "toutp", "topitem", "upoi", "hupoi", "ctmgchk", "hctmgchk", "pdsn",
        // A spare table that nothing writes.
        "recp"};
    // Walks the whole schema, so a new table with a `recpno` column fails here until it is put on
    // one side or the other.
    for (const Database& database : databases())
        for (const TableDef* table : database.tables)
            if (table->column("recpno")) {
                const QString name = table->name.toString();
                // `!=` between the two answers is an exclusive or: a table in neither set fails,
                // and so does one in both.
                EXPECT_TRUE(holders.contains(name) != notHolders.contains(name))
                    << name.toStdString() << " holds an invoice number: a holder of the books' numbers, or not";
            }
    // The loop would also pass with `badrecp` among the others; this fixes it as a holder, on
    // which the refusal of voided numbers rests.
    EXPECT_TRUE(holders.contains("badrecp"));
}

TEST_F(Books, PagesDrawAllOrNothing) {
    // Two numbers are left, 101 and 102.
    book("00000100");
    const QString number = slip();
    // Three pages do not fit in two numbers, so none is drawn: no counter moves and no register
    // row is written, rather than giving 101 and 102 and failing on the third page.
    EXPECT_TRUE(issueTo(number, 3).spent);
    EXPECT_EQ(stock()[recpseq::nowcount3], "00000100");
    EXPECT_EQ(store.count(from(id_recp::table)), 0);
    const Drawn two = issueTo(number, 2);
    EXPECT_EQ(two.numbers, (std::vector<QString>{"KT00000101", "KT00000102"}));
    // The slip has room for one number and keeps the last page's, while the register has a row for
    // each page.
    EXPECT_EQ(stored(outp::recpno, outp::tradeno == number), "KT00000102");
    EXPECT_EQ(store.count(from(id_recp::table)), 2);
}

TEST_F(Books, ChecksAndRanges) {
    Row row = book("");
    EXPECT_TRUE(isComplete(row));
    EXPECT_FALSE(isSpent(row));
    // Starts from a fresh copy in each round, so a single missing column is what makes the book
    // incomplete.
    for (const auto& column : {recpseq::rphead2, recpseq::init2, recpseq::final2}) {
        Row incomplete = row;
        incomplete.set(column, QString());
        EXPECT_FALSE(isComplete(incomplete)) << column.name.toString().toStdString();
        // A combined book uses no duplicate range.
        EXPECT_TRUE(isComplete(incomplete.set(recpseq::rfixmark, 1)));
    }
    // An end below the start, 99 against 100, makes the book incomplete. `set` changes the row it
    // is called on, hence the copies, which leave `row` as it was for the checks below.
    EXPECT_FALSE(isComplete(Row(row).set(recpseq::final3, "00000099")));
    // One range at its end is enough: the duplicate counter is at 50 of 50 while nothing was drawn
    // from the triplicate range.
    EXPECT_TRUE(isSpent(Row(row).set(recpseq::nowcount2, "00000050")));

    EXPECT_EQ(rangeFor(row, 1), Range::triplicate);
    EXPECT_EQ(rangeFor(row, 2), Range::duplicate);
    // Kinds 0 and 3 have no range of their own, so the answer is empty. The extra flag sends kind
    // 3 to the triplicate range, and a combined book sends kind 2 there too.
    EXPECT_EQ(rangeFor(row, 0), std::nullopt);
    EXPECT_EQ(rangeFor(row, 3), std::nullopt);
    EXPECT_EQ(rangeFor(row, 3, true), Range::triplicate);
    EXPECT_EQ(rangeFor(Row(row).set(recpseq::rfixmark, 1), 2), Range::triplicate);

    // The era year is the common year less 1911: 2025 gives 114, and March makes it "11403".
    EXPECT_EQ(monthOf({2025, 3, 31}, DateStyle::era), "11403");
    EXPECT_EQ(monthOf({2025, 3, 31}, DateStyle::yearMonthDay), "202503");
    // The last month counts as served: April is 11404, the book's `erecpmoth`, and May, 11405, is
    // past it.
    EXPECT_TRUE(serves(row, {2025, 4, 1}, DateStyle::era));
    EXPECT_FALSE(serves(row, {2025, 5, 1}, DateStyle::era));
}

TEST_F(Books, TheBookOfTheWorkstation) {
    settings.set(setting::firstInvoiceBook, "B1");
    settings.set(setting::secondInvoiceBook, "B2");
    // With no choice set, the first book of the settings answers, whichever workstation asks.
    EXPECT_EQ(bookFor(session, "M1"), "B1");
    settings.set(setting::invoiceBookChoice, 2);
    add(mach::table, {{mach::machno, "M1"}, {mach::tno, "B3"}});
    // With choice 2 the book comes from the workstation's row in `mach`. One without a row gets an
    // empty string and does not fall back on `B1` or `B2`.
    EXPECT_EQ(bookFor(session, "M1"), "B3");
    EXPECT_EQ(bookFor(session, "M9"), "");
}

TEST(InvoiceCodes, CheckCodesAndCapitalDigits) {
    TestFirm firm;
    // Codes are text, as method 4 gives two digits and methods 5 and 6 answer 未定 in place of a
    // code.
    for (const auto& [method, number, code] : std::vector<std::tuple<int, QString, QString>>{{1, "KT40718265", "1"},
                                                                                             {2, "KT40718265", "3"},
                                                                                             {3, "KT40718265", "5"},
                                                                                             {4, "KT40718265", "56"},
                                                                                             {1, "KD20593176", "8"},
                                                                                             {2, "KD20593176", "8"},
                                                                                             {3, "KD20593176", "0"},
                                                                                             {6, "KD20593176", "未定"},
                                                                                             {5, "KD20593176", "未定"}})
        EXPECT_EQ(checkCode(firm.session, method, number), code) << method << " " << number.toStdString();
    // Always eight places: 1205 is filled with 零 on the left, and 123456789, with nine digits,
    // loses its leading 1 and keeps the lowest eight.
    EXPECT_EQ(capitalDigits(1205), (std::array<QString, 8>{"零", "零", "零", "零", "壹", "貳", "零", "伍"}));
    EXPECT_EQ(capitalDigits(Decimal(123456789)),
              (std::array<QString, 8>{"貳", "參", "肆", "伍", "陸", "柒", "捌", "玖"}));
}

TEST_F(Books, TheInvoiceOfASlip) {
    book("00000099");
    const Document stored = enter(sale, 2, {{common::saleprice, 100}, {outp::idno, "12345678"}, {outp::ctmno, "X"}});
    const QString number = stored.header[outp::tradeno];
    issueTo(number);
    // `chkrpno` 1 selects the check method, which is why the printed check code below is compared
    // with `checkCode` of method 1.
    const Row firm =
        add(company::table, {{company::titleno, "T"}, {company::chkrpno, 1}, {company::titlename, "本公司"}});
    const Report report = invoiceOf(session, number, firm, *formatOf(session, 1), {.showsCompany = true});
    EXPECT_EQ(report.layout, "rprecp1");
    // One sale line is filled up to the eight rows of the form. The row after the goods says that
    // the rest is blank, and its `rowtype` 1 sets it apart from the goods. An assertion that stops
    // the test, since the next lines index the rows.
    ASSERT_EQ(report.rows.size(), 8u);
    EXPECT_EQ(report.rows[1].value("goodname").toText(), "     ----- 以下空白 -----");
    EXPECT_EQ(report.rows[1].value("rowtype"), 1);
    EXPECT_EQ(report.rows[0].value("rowtype"), 0);
    EXPECT_EQ(report.variables.at("cRecpno"), "KT00000100");
    EXPECT_EQ(report.variables.at("cChkrecpno"), checkCode(session, 1, "KT00000100"));
    // The customer is not on file, yet the slip's own tax number is printed.
    EXPECT_EQ(report.variables.at("cIdno"), "12345678");
    EXPECT_EQ(report.variables.at("cNowtitlename"), "本公司");
    // An unknown format gives an empty result, so callers must check before they dereference it. A
    // third argument replaces the format's own number of rows.
    EXPECT_FALSE(formatOf(session, 12));
    EXPECT_EQ(formatOf(session, 2, 5)->rowsPerForm, 5);
}

TEST_F(Books, AnInvoiceMadeAmongOthersReadAheadIsTheOneMadeAlone) {
    book("00000099", "00000100", "00000199");
    add(goods::table, {{goods::goodno, "R"}, {goods::goodname, "總品"}});
    // The empty condition reaches all goods, so every line of the slips is summed under `R` when
    // the choice asks for it.
    transacted(store, [&] { store.update(goods::table, {{goods::rgoodno, "R"}}, {}); });
    const QString first = enter(sale, 2, {{common::saleprice, 10}, {outp::taxmark, 1}}).header[outp::tradeno];
    const QString second = enter(sale, 3, {{common::saleprice, 11}, {outp::taxmark, 1}}).header[outp::tradeno];
    issueTo(first);
    issueTo(second);
    const Row firm = add(company::table, {{company::titleno, "T"}, {company::chkrpno, 1}});
    for (const bool summed : {false, true}) {
        const PrintChoices choices{.sumByInvoiceGoods = summed};
        // `readAhead` comes before the calls, with the slips that will be asked for; each result
        // must then equal what `invoiceOf` makes by reading for itself.
        InvoiceMaker maker(session, firm, *formatOf(session, 1), choices);
        maker.readAhead({first, second});
        // The second invoice of a slip is made from the same rows read, which the first left as they were.
        for (const QString& slip : {second, first, second}) {
            const Report ahead = maker(slip);
            const Report alone = invoiceOf(session, slip, firm, *formatOf(session, 1), choices);
            EXPECT_EQ(ahead.variables, alone.variables) << summed;
            // Stops here on different sizes, because the loop below indexes both reports by the
            // rows of `alone`.
            ASSERT_EQ(ahead.rows.size(), alone.rows.size()) << summed;
            EXPECT_EQ(ahead.rows.shape()->columns().size(), alone.rows.shape()->columns().size());
            for (int row = 0; row < alone.rows.size(); ++row)
                EXPECT_EQ(ahead.rows[row].values(), alone.rows[row].values()) << summed << " " << row;
        }
    }
}

TEST_F(Books, SummedByInvoiceGoodsTheTaxTakesTheRounding) {
    add(goods::table, {{goods::goodno, "R"}, {goods::goodname, "總品"}});
    transacted(store, [&] { store.update(goods::table, {{goods::rgoodno, "R"}}, {}); });
    // `this->` is needed: the new variable's name already hides the fixture's method inside its
    // own initializer.
    Document draft = this->draft(sale, 1, {{common::saleprice, 10}, {outp::taxmark, 1}});
    draft.lines.push_back(line(opitem::table, 1, {{common::saleprice, 11}, {common::goodno, "H"}}));
    const QString number = save(session, sale, draft).header[outp::tradeno];
    // With one decimal the average price can be shown exactly: 10 and 11 come to 21 for a quantity
    // of 2, so 10.5 each.
    settings.set(setting::priceDecimals, 1);
    const Report report =
        invoiceOf(session, number, Row(company::table), *formatOf(session, 1), {.sumByInvoiceGoods = true});
    EXPECT_EQ(report.rows[0][opitem::tradeqty], 2);
    EXPECT_EQ(report.rows[0][opitem::saleprice], Decimal::parse(u"10.5").value());
    // The summed row bears the name of `R`, not that of either good sold.
    EXPECT_EQ(report.rows[0].value("goodname").toText(), "總品");
}

} // namespace
} // namespace qnvex::trade::invoices
