/*
 * Numbers partner records and fills them from others. A new record shows a previewed code, and
 * beforeWrite puts the issued one in its place when the record is added. Both come from codes().
 */
#include "masterdata/partners/partner_form.h"

#include "masterdata/shared/copy_fields.h"
#include "schema/tables/ctm.h"

namespace qnvex::masterdata {

Field PartnerForm::codeBox(const QString& caption, const char* picker) {
    return mainKey(editor.key, caption, picker).enabledIf([this] { return !codes().isAutomatic(); });
}

Command PartnerForm::copyButton(const char* dialog, std::vector<ColumnDef> columns, const QString& withoutCode) {
    const auto copy = [=, this] {
        // Checked before the dialog opens, so no source is chosen in vain.
        if (recordKey().isEmpty())
            throw Refusal(withoutCode);
        if (const auto chosen = ask(dialog))
            copyFields(store, {editor.key, chosen->key}, header(), columns);
    };
    return button("複製", copy).named("copybtn").hotKey('Q').icon(Icon::copy).whileEditing();
}

void PartnerForm::onNew() {
    header().set(editor.key, codes().preview()).set(ctm::datadate, session.today());
}

void PartnerForm::beforeWrite() {
    // A changed record keeps the code it was stored with.
    if (mode() == Mode::add)
        header().set(editor.key, codes().issue(recordKey()));
}

} // namespace qnvex::masterdata
