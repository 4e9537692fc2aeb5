#include "platform/report/pages.h"

#include "platform/values/error.h"

namespace qnvex::report {

void eachPage(PageSource& pages, PageRange range, const std::function<void(const Page& page, int number)>& use) {
    // What goes on paper or into a file says the count of pages, so that is learnt first.
    while (pages.layOutFurther(1000)) {
    }
    const bool isAll = range.first <= 0 || range.last <= 0;
    const int first = isAll ? 1 : range.first;
    int number = first;
    for (; isAll || number <= range.last; ++number) {
        const Page* page = pages.page(number - 1);
        if (!page)
            break;
        use(*page, number);
    }
    if (number == first)
        throw Error(QString("頁次超出範圍,本報表共 %1 頁").arg(pages.count().value_or(0)));
}

void PageSource::eachStrip(const std::function<void(const Page& strip)>&) {
    throw std::logic_error("a strip of what is only pages");
}

} // namespace qnvex::report
