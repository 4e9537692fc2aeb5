#include "platform/report/export/export.h"
#include "platform/values/error.h"

namespace qnvex::report {

Pages within(const Pages& pages, PageRange range) {
    if (range.first <= 0 || range.last <= 0)
        return pages;
    const int count = int(pages.pages.size());
    const auto [first, last] = std::minmax(range.first, range.last);
    if (first > count)
        throw Error(QString("頁次超出範圍,本報表共 %1 頁").arg(count));
    const auto begin = pages.pages.begin();
    return {pages.title, pages.paper, {begin + first - 1, begin + std::min(last, count)}};
}

} // namespace qnvex::report
