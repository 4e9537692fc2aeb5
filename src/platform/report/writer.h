#pragma once

#include "platform/report/expression/scope.h"
#include "platform/report/layout/layout.h"
#include "platform/report/pages.h"

#include <QDir>

namespace qnvex::report {

/// What a layout is printed with, besides its rows.
struct Job {
    /// Its variables include those of the house style (`_xtitle`, `_xaddress`, `_xtel`, `_xfax`, `today`) and of the
    /// masks (`cQtydec`, `cPridec`, `cAmodec`).
    Environment environment;
    QStringList criteria;
    bool showPrices = true;
    QDir pictureFolder; // where relative paths start
};

/// At least one page. Throws LayoutError for a name that neither the rows nor the job know, before any page is laid
/// out, and Error for a row that cannot be shown when its page is laid out. The rows must outlive the pages.
std::unique_ptr<PageSource> layOutPages(Layout layout, const WorkTable& rows, Job job);

/// All the pages at once.
Pages write(const Layout& layout, const WorkTable& rows, const Job& job);

} // namespace qnvex::report
