#include "platform/report/pdf.h"

#include "platform/values/error.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace qnvex::report {

void writePdf(const Pages& pages, const QString& path, PageRange range) {
    const std::span<const Page> chosen = pagesIn(pages, range);
    if (chosen.empty())
        throw Error("所選的頁數範圍內沒有資料");
    const Error unwritable("無法寫入檔案: " + path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw unwritable;

    QPdfWriter writer(&file);
    writer.setTitle(pages.title);
    writer.setPageSize(QPageSize(pages.paper, QPageSize::Millimeter, {}, QPageSize::ExactMatch));
    writer.setPageMargins({});
    QPainter painter(&writer);
    for (const Page& page : chosen) {
        if (&page != chosen.data())
            writer.newPage();
        paint(painter, page, writer.resolution() / 25.4);
    }
    if (!painter.end() || !file.commit())
        throw unwritable;
}

} // namespace qnvex::report
