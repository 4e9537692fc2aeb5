// What a clerk waits for at the customer order forms. Every timing includes the painting.

#include "desk.h"
#include "measure.h"

#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"

namespace qnvex::bench {
namespace {

/// At one of the order forms.
class OrderDesk : public DocumentDesk {
public:
    explicit OrderDesk(Firm& firm, const QString& function = "salc") : DocumentDesk(firm, function) {}

    /// A new order for a customer, and the cursor in its first line.
    void startOrder() {
        press(Qt::Key_A, Qt::AltModifier);
        form().header().copyFrom(firm_.draftOrder(0).header, {salc::ctmno});
        goToBlankLine();
    }
};

void opening(benchmark::State& state, Firm& firm, const QString& function) {
    OrderDesk desk(firm, function);
    for (auto _ : state) {
        untimed(state, [&] { desk.close(); });
        desk.open();
    }
}

/// Its goods code, its quantity, and Enter through the price and the rest, at the order's price rule.
void entering(benchmark::State& state, Firm& firm) {
    OrderDesk desk(firm);
    desk.startOrder();
    for (auto _ : state) {
        QString goodno;
        untimed(state, [&] {
            goodno = firm.draftOrder(1).lines[0][sitem::goodno];
            desk.form().items.clear();
            desk.goToBlankLine();
        });
        desk.enterLine(goodno);
    }
    const Cursor& items = desk.form().items;
    if (items.empty() || items[0][sitem::goodno].isEmpty())
        throw Error(QString("the line was not entered: %1 lines").arg(items.size()));
}

Measure bySize(const std::string& name, const std::function<void(benchmark::State&, Firm&)>& timing) {
    return {name + ", large firm against small", 1.5, [=](auto& state) { timing(state, Firm::large()); },
            [=](auto& state) { timing(state, Firm::small()); }};
}

const Measure measures[] = {
    bySize("open the customer order form", [](auto& state, Firm& firm) { opening(state, firm, "salc"); }),
    bySize("open the packing order form", [](auto& state, Firm& firm) { opening(state, firm, "salc1"); }),
    bySize("enter a line in the customer order form", entering),
};

} // namespace
} // namespace qnvex::bench
