/*
 * Adds the text composed in the address helper form to the end of an address. A right click and
 * the button both end in compose, which does nothing outside editing or when the helper gives no
 * result.
 */
#include "masterdata/shared/address_box.h"

#include "framework/controls/button.h"
#include "framework/controls/field_rules.h"
#include "framework/form/form.h"

namespace qnvex::masterdata {
namespace {

constexpr auto helper = "getaddr";

void compose(Entry& at, const ColumnDef& address) {
    if (const auto composed = at.form.isEditing() ? at.form.ask(helper) : std::nullopt) {
        // Spaces at the ends of the old text are dropped before the new text is joined on, with
        // nothing put between them.
        at.row.set(address, at.row.value(address.name).toText().trimmed() + composed->key);
        fields::continueAtEnd(at.form);
    }
}

} // namespace

Field withAddressHelper(Field address) {
    // The column is copied first, because the field is moved from in the next statement.
    const ColumnDef column = address.column;
    return std::move(address).onRightClick([column](Entry& at) { compose(at, column); });
}

Item addressBox(Field address) {
    const ColumnDef column = address.column;
    const auto press = [column](Entry& at) {
        // The button acts only once the form has moved to the address box.
        if (at.form.moveTo(column))
            compose(at, column);
    };
    return beside({withAddressHelper(std::move(address)), button(Icon::more, "按此鈕將出現地址輸入法", press)
                                                              .named(column.name.toString() + "btn")
                                                              .whileEditing()
                                                              .needsForm(helper)});
}

} // namespace qnvex::masterdata
