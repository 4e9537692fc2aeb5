#pragma once

#include "core/output/output.h"
#include "platform/report/export/export.h"

namespace qnvex {

/// A report as it was sent to the printer or the previewer. `pages` are all of them, whatever range was asked for.
struct RecordedOutput {
    Report report;
    report::Pages pages;
    OutputRequest request;
    int document = 0; // the same for the reports of one preview, print job or file

    /// Page by page, with wrapped texts joined again.
    QStringList texts() const {
        QStringList all;
        for (const report::Page& page : pages.pages) {
            for (const report::TextItem& item : page.texts)
                all << QString(item.text).remove(u'\n');
        }
        return all;
    }

    bool savePng(const QString& path, int page = 1) const {
        return report::toImage(pages.pages.at(page - 1), pages.paper, 96).save(path, "PNG");
    }
};

} // namespace qnvex
