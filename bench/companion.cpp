// The companion's two stock queries of every row, run by their button to the first page painted in their grid: large
// firm against small, and against bare SQLite reading the same page; and what the program holds meanwhile.

#include "companion.h"
#include "desk.h"
#include "measure.h"
#include "sales_form.h"

#include "framework/controls/button.h"
#include "framework/grid/grid.h"
#include "mobile/window/companion_window.h"

#include <sqlite3.h>

namespace qnvex::bench {
namespace {

/// The companion's window with one query screen open in it.
class Companion {
public:
    Companion(Firm& firm, const QString& screen) : window_(firm.session()) {
        window_.QWidget::show();
        form_ = window_.forms().open(screen, Rights());
        if (!form_)
            throw Error(screen + " did not open");
        Desk::paint();
    }

    /// The screen's query, once its page is painted.
    int query() {
        dynamic_cast<Button&>(*form_->control("cmdquery")).press();
        Desk::paint();
        return Grid::of(*form_, "showgrid1").size();
    }

private:
    mobile::CompanionWindow window_;
    Form* form_ = nullptr;
};

void querying(benchmark::State& state, Firm& firm, const QString& screen) {
    Companion companion(firm, screen);
    for (auto _ : state)
        if (companion.query() == 0)
            throw Error(screen + " showed nothing");
}

/// A page of the large screen and one row more, which says whether there is another.
constexpr int pageRows = 21;

void barePage(benchmark::State& state, const char* sql) {
    const Bare page(Firm::large().bare(), sql);
    for (auto _ : state) {
        int rows = 0;
        page.run({pageRows}, [&](sqlite3_stmt*) { ++rows; });
        if (rows != pageRows)
            throw Error("bare SQLite read a short page");
    }
}

/// The columns that the screen reads, in its order, which an index on the goods code gives.
constexpr const char* warehousePage = R"(
    SELECT d.stno, d.goodno, d.quantity, s.stname, g.goodname, g.model, g.size1, g.listprice, g.spec, g.unit, g.kindno,
           g.stocks, g.supno, g.pquan1, g.pquan2, g.punit1, g.punit2, g.stopmark, d._id, s._id, g._id
    FROM dgoods d LEFT JOIN stock s ON s.stno = d.stno LEFT JOIN goods g ON g.goodno = d.goodno
    ORDER BY d.goodno, d._id, s._id, g._id LIMIT ?1)";
constexpr const char* goodsPage = R"(
    SELECT goodno, goodname, spec, unit, quantity, safeqty, scqty, mpqty, uniqty, kindno, supno, stocks, stopmark,
           mgoodno, mgrate, pquan1, punit1, pquan2, punit2, _id
    FROM goods ORDER BY goodno, _id LIMIT ?1)";

Measure screen(const std::string& name, const char* screen, const char* bare) {
    return {name, 0, [=](auto& state) { querying(state, Firm::large(), screen); },
            [=](auto& state) { barePage(state, bare); }};
}

Measure bySize(const std::string& name, const char* screen) {
    return {name, 2, [=](auto& state) { querying(state, Firm::large(), screen); },
            [=](auto& state) { querying(state, Firm::small(), screen); }};
}

const Measure measures[] = {
    bySize("the companion's warehouse stock of every row to its first page, large firm against small", "mpdgqty"),
    screen("the companion's warehouse stock of every row to its first page against bare SQLite reading it", "mpdgqty",
           warehousePage),
    bySize("the companion's goods stock of every row to its first page, large firm against small", "mpgqty"),
    screen("the companion's goods stock of every row to its first page against bare SQLite reading it", "mpgqty",
           goodsPage),
};

double peakShowing(const QString& screen) {
    forgetPeakMemory();
    Companion companion(Firm::large(), screen);
    companion.query();
    return peakMemory();
}

} // namespace

double peakMemoryShowingWarehouseStock() {
    return peakShowing("mpdgqty");
}

double peakMemoryShowingGoodsStock() {
    return peakShowing("mpgqty");
}

} // namespace qnvex::bench
