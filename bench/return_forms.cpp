// What a clerk waits for at the sales return form and at the list-price layout of the sales slip. Every timing
// includes the painting.

#include "desk.h"
#include "measure.h"

#include "schema/tables/obitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/document/columns.h"

namespace qnvex::bench {
namespace {

/// At the full return form, or at the list-price layout of the sales slip.
class ReturnDesk : public DocumentDesk {
public:
    ReturnDesk(Firm& firm, const QString& function)
        : DocumentDesk(firm, function), isReturn_(function.startsWith("outpback")) {}

    /// A new document for a customer, and the cursor in its first line.
    void start() {
        press(Qt::Key_A, Qt::AltModifier);
        if (isReturn_)
            form().header().copyFrom(firm_.draftReturn(0).header, {outback::ctmno, outback::stno});
        else
            form().header().copyFrom(firm_.draftSale(0).header, {outp::ctmno, outp::stno});
        goToBlankLine();
    }

    QString nextGoods() { return firm_.draftReturn(1).lines[0][obitem::goodno]; }

private:
    const bool isReturn_;
};

void opening(benchmark::State& state, Firm& firm, const QString& function) {
    ReturnDesk desk(firm, function);
    for (auto _ : state) {
        untimed(state, [&] { desk.close(); });
        desk.open();
    }
}

/// Its goods code, its quantity, and Enter through the price and the rest.
void entering(benchmark::State& state, Firm& firm, const QString& function) {
    ReturnDesk desk(firm, function);
    desk.start();
    for (auto _ : state) {
        QString goodno;
        untimed(state, [&] {
            goodno = desk.nextGoods();
            desk.form().items.clear();
            desk.goToBlankLine();
        });
        desk.enterLine(goodno);
    }
    const Cursor& items = desk.form().items;
    if (items.empty() || items[0][trade::common::goodno].isEmpty())
        throw Error(QString("the line was not entered: %1 lines").arg(items.size()));
}

Measure bySize(const std::string& name, const QString& function,
               const std::function<void(benchmark::State&, Firm&, const QString&)>& timing) {
    return {name + ", large firm against small", 1.5, [=](auto& state) { timing(state, Firm::large(), function); },
            [=](auto& state) { timing(state, Firm::small(), function); }};
}

const Measure measures[] = {
    bySize("open the sales return form", "outpback", opening),
    bySize("enter a line in the sales return form", "outpback", entering),
    bySize("open the list-price sales slip form", "output2", opening),
    bySize("enter a line in the list-price sales slip form", "output2", entering),
};

} // namespace
} // namespace qnvex::bench
