/*
 * Copies the chosen pages into a new Pages with the same title and paper, and throws when none is
 * chosen.
 */
#include "platform/report/export/export.h"
#include "platform/values/error.h"

namespace qnvex::report {

Pages within(const Pages& pages, PageRange range) {
    const std::span chosen = pagesIn(pages, range);
    if (chosen.empty())
        throw Error(QString("頁次超出範圍,本報表共 %1 頁").arg(pages.pages.size()));
    return {pages.title, pages.paper, {chosen.begin(), chosen.end()}};
}

} // namespace qnvex::report
