// The cashier's choice of the book that the workstation draws its invoice numbers from.

#include "framework/forms.h"
#include "invoices/books/books.h"
#include "invoices/books/forms.h"
#include "schema/tables/mach.h"
#include "schema/tables/recpseq.h"

namespace qnvex::invoices {
namespace {

using namespace recpseq;
using trade::invoices::Range;

std::optional<Row> bookNamed(Session& session, const QString& book) {
    return trade::invoices::bookOf(session.store, book);
}

/// The next number of a range of the chosen book, with its letters.
Field nextOf(Range range, const QString& caption) {
    // Letters and number must belong to the same range: the letter column is picked here once, the
    // number each time the box is computed.
    const Column<QString> letters = range == Range::triplicate ? rphead3 : rphead2;
    return computed(textColumn(range == Range::triplicate ? "next3" : "next2", 10), caption,
                    [range, letters](Entry& at) -> Value {
                        const auto book = bookNamed(at.session, at.row[tradeno]);
                        // Without a book the box stays blank, so that 已用完 is kept for a book whose
                        // range has no number left. Letters AB with next number 12345678 show as
                        // AB12345678, which just fills the ten characters of the column.
                        if (!book)
                            return QString();
                        const QString next = trade::invoices::nextNumber(*book, range);
                        return next.isEmpty() ? QString("已用完") : (*book)[letters] + next;
                    });
}

/// Under the lines that say whose book it is.
Item bookBoxes(std::vector<Items> whose = {}) {
    // True also while no book is found, so the duplicate boxes hide only for a combined book,
    // whose rfixmark is 1.
    const auto separate = [](Entry& at) {
        const auto book = bookNamed(at.session, at.row[tradeno]);
        return !book || (*book)[rfixmark] != 1;
    };
    std::vector<Items> lines = std::move(whose);
    lines.insert(
        lines.end(),
        {
            {key(tradeno, "發票購買序號", {tradeno, "seekrecpseq"})
                 .initially(std::function<Value(Session&)>([](Session& session) { return workstationBook(session); }))},
            {lookedUp(brecpmoth, "始迄月份", tradeno), lookedUp(erecpmoth, "~", tradeno)},
            {lookedUp(rphead3, "三聯字軌", tradeno), nextOf(Range::triplicate, "下一號碼")},
            {lookedUp(rphead2, "二聯字軌", tradeno).shownIf(separate),
             nextOf(Range::duplicate, "下一號碼").shownIf(separate)},
        });
    return rows(std::move(lines));
}

// The settings decide where the choice is kept, whichever of the two prompts made it.
void choose(Entry& at) {
    chooseWorkstationBook(at.session, at.row[tradeno]);
}

Prompt bookOfWorkstation() {
    return {"發票序號設定", bookBoxes(), choose};
}

// Takes the session, unlike bookOfWorkstation, because the terminal box is filled from the user's
// shop front. The box is read-only, since choose saves the book number and ignores the terminal
// shown.
Prompt bookOfTerminal(Session& session) {
    const QString terminal = session.user.shopFront.terminal;
    return {"機台發票序號設定",
            bookBoxes({{field(mach::machno, "機台編號").initially(terminal).readOnly(),
                        lookedUp(mach::machname, "機台名稱", mach::machno)}}),
            choose};
}

} // namespace

void registerBookChoices(FormRegistry& forms) {
    forms.add("recpseqset", bookOfWorkstation);
    forms.add("recpseqset2", bookOfTerminal);
}

} // namespace qnvex::invoices
