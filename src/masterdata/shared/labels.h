#pragma once

// Labels: records are selected, a person sets how many each gets, and each is printed so many times.

#include "framework/kinds/report_form.h"

namespace qnvex::masterdata {

struct LabelPaper {
    QString caption;
    QString size; // in words, beside the caption
    const char* layout;
};

inline constexpr auto continuousLabelSize = "1排(10.10*3.8)cm, 版面配置(10.10*3.8)cm";
inline constexpr auto sheetLabelSize = "2排(10*3.8cm,前留1.8cm), 版面配置(A4)";

/// A print form for labels. The choice of paper follows its criteria; its layouts get the sender's variables.
struct LabelKind {
    QString caption;
    Item criteria;
    std::vector<LabelPaper> papers;
    /// One row per record, with its number of labels preset; and any variables for the layout.
    std::function<Report(Session&, const Criteria&)> select;
    /// The name of a CopiesEditor.
    const char* editor;
    /// Stops a run that selects nothing. Without it the editor opens all the same, and rows can be typed there.
    QString whenEmpty = {};

    std::unique_ptr<Form> make(FormContext context) const;
};

/// Lets a person change the caller's rows, and hands back one row per label. Rows without a code give none.
struct CopiesEditor {
    QString caption;
    std::vector<Field> columns;
    ColumnDef code;
    ColumnDef copies; // only whole units count
    bool copiesLines = true;

    std::unique_ptr<Form> make(FormContext context) const;
};

} // namespace qnvex::masterdata
