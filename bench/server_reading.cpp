// What reading a row over the server costs the store, against a bare program of the driver's own reading the same
// rows: a year of the large firm's sales lines, in the columns that the reports of sales read of them, a text of every
// width, figures of several scales, a whole number and a memo among them.

#include "bare_odbc.h"
#include "desk.h"
#include "firms.h"
#include "measure.h"

#include "core/session/session.h"
#include "platform/store/odbc/server_login.h"
#include "platform/store/query.h"
#include "schema/tables/opitem.h"

namespace qnvex::bench {
namespace {

std::pair<Date, Date> aYear() {
    const Date first = Firm::large().session().today().firstOfMonth();
    return {first.addMonths(-12), first.addDays(-1)};
}

const std::vector<Selected>& columnsRead() {
    static const std::vector<Selected> columns{opitem::tradedate, opitem::tradeno, opitem::ctmno,     opitem::goodno,
                                               opitem::tradeqty,  opitem::unit,    opitem::saleprice, opitem::cost,
                                               opitem::discrate,  opitem::rem,     opitem::btype,     opitem::exrate,
                                               opitem::rem1};
    return columns;
}

/// Through the store, each row made as a form or a report is given it.
void readingThroughTheStore(benchmark::State& state) {
    Firm* firm = firmOnServer(state);
    if (!firm)
        return;
    Store& store = firm->session().onServer().store;
    const auto [first, last] = aYear();
    const Query lines = from(opitem::table).select(columnsRead()).where(between(opitem::tradedate, first, last));
    for (auto _ : state) {
        Transaction reading(store, Transaction::Mode::read);
        store.forEach(lines, [](const Row& row) { benchmark::DoNotOptimize(row); });
        reading.commit();
    }
}

void readingBarely(benchmark::State& state) {
    Firm* firm = firmOnServer(state);
    if (!firm)
        return;
    BareOdbc bare(connectionString(firm->serverLogin()));
    const auto [first, last] = aYear();
    QStringList names;
    for (const Selected& column : columnsRead())
        names << column.column.name.toString();
    // In the order of the store's reading, which the server sorts.
    const QString statement = QString("SELECT %1, _id FROM opitem WHERE tradedate >= '%2' AND tradedate <= '%3' "
                                      "ORDER BY _id")
                                  .arg(names.join(", "), first.toIso(), last.toIso());
    for (auto _ : state)
        benchmark::DoNotOptimize(bare.read(statement));
}

const Measure measures[] = {
    {"read a year of sales lines on the server through the store against a bare program of the driver reading the "
     "same",
     2, readingThroughTheStore, readingBarely, 5, Measure::Repetition::oneRun},
};

} // namespace
} // namespace qnvex::bench
