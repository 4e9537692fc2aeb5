#pragma once

#include "framework/forms.h"
#include "masterdata/shared/master_codes.h"

namespace qnvex::masterdata {

/// What the customer form and the supplier form share: numbering and copying.
class PartnerForm : public RecordForm {
public:
    PartnerForm(FormContext context, RecordEditor declared, Numbered kind)
        : RecordForm(std::move(context), std::move(declared)), kind_(kind) {}

protected:
    Field codeBox(const QString& caption, const char* picker);
    /// Asks `dialog` for another record, and takes these of its columns.
    Command copyButton(const char* dialog, std::vector<ColumnDef> columns, const QString& withoutCode);

    void onNew() override;
    void beforeWrite() override;

private:
    MasterCodes codes() { return {session, kind_}; }

    Numbered kind_;
};

} // namespace qnvex::masterdata
