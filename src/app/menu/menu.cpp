/*
 * Flattens the tree of menu pads into a list of bars, from which come both the cells assigned to
 * forms and the rows of functions that rights are given for. Because both walk the same list, a
 * form's cell and its function number rest on the same pad and row. A separate table ties a form
 * and the value of a print setting to a substitute form.
 */
#include "app/menu/menu.h"

#include "core/settings/report_formats.h"
#include "core/users/login.h"
#include "framework/form/registry.h"
#include "schema/tables/useritem.h"

namespace qnvex::app {
namespace {

// A form may have several rows, one per value: "output" becomes "output1" at 2 and "output2" at 3,
// and stays "output" at other values.
const struct {
    const char* form;
    const Setting<int>& format;
    int value;
    const char* other;
} variants[] = {
    {"input", setting::receivingFormat, 2, "input2"},   {"inpback", setting::purchaseReturnFormat, 2, "inpback2"},
    {"salc", setting::orderFormat, 1, "salc1"},         {"output", setting::salesSlipFormat, 2, "output1"},
    {"output", setting::salesSlipFormat, 3, "output2"}, {"outpback", setting::salesReturnFormat, 2, "outpback2"},
    {"pctmde", setting::salesSlipFormat, 1, "pctmde4"},
};

// A sub-menu yields no bar of its own. Its entries keep the number of the outermost pad, while
// `within` takes the prompt of the menu directly around them.
void collect(const MenuEntry& menu, int pad, std::vector<Bar>& bars) {
    for (const MenuEntry& entry : menu.entries) {
        if (!entry.entries.empty())
            collect(entry, pad, bars);
        else if (entry.prompt)
            bars.push_back({entry, {pad, entry.number}, menu.prompt});
    }
}

} // namespace

std::vector<Bar> menuBars() {
    std::vector<Bar> bars;
    for (const MenuEntry& pad : menuPads())
        collect(pad, pad.number, bars);
    return bars;
}

QString formVariant(const Settings& settings, const QString& form) {
    for (const auto& variant : variants)
        if (form == variant.form && settings[variant.format] == variant.value)
            return variant.other;
    return form;
}

void assignMenuCells(FormRegistry& forms) {
    for (const Bar& bar : menuBars()) {
        if (bar.cell.bar == 0)
            continue;
        forms.assignCell(bar.entry.form, bar.cell);
        // Variants get the cell whatever the current format is, so changing the setting later
        // needs no new assignment.
        for (const auto& variant : variants)
            if (std::string_view(bar.entry.form) == variant.form)
                forms.assignCell(variant.other, bar.cell);
    }
}

WorkTable menuitem() {
    WorkTable functions(Shape::of(useritem::table));
    for (const Bar& bar : menuBars()) {
        if (bar.cell.bar != 0)
            functions.append()
                .set(useritem::funno, functionNumber(bar.cell))
                .set(useritem::funname, bar.entry.prompt)
                .set(useritem::menucol, bar.cell.pad)
                .set(useritem::menurow, bar.cell.bar)
                .set(useritem::rem, bar.within);
    }
    return functions;
}

} // namespace qnvex::app
