#pragma once

// What the sweep holds a printed page to: on the paper, in the date style, no text over another nor shrunk to fit;
// and the figures of what a report put out, to compare two runs by.

#include "core/output/layout_run.h"
#include "platform/report/type.h"
#include "support/date_texts.h"
#include "support/recorded_output.h"

#include <QtWidgets>

namespace qnvex::app {

inline void savePicture(const QImage& picture, const QString& name) {
    if (const QDir folder(qEnvironmentVariable("QNVEX_PICTURES")); qEnvironmentVariableIsSet("QNVEX_PICTURES"))
        folder.mkpath(".") && picture.save(folder.filePath(name + ".png"));
}

/// Where a text's ink lies in its box.
inline QRectF inkOf(const report::TextItem& item) {
    const double width = report::textWidth(item.text, item.points);
    QRectF ink(item.box.topLeft(), QSizeF(width, item.box.height()));
    if (item.alignment & Qt::AlignRight)
        ink.moveRight(item.box.right());
    else if (item.alignment & Qt::AlignHCenter)
        ink.moveCenter({item.box.center().x(), ink.center().y()});
    return ink;
}

/// No text is written over another, and none had to shrink far to fit its box.
inline void expectLegible(const report::Page& page) {
    for (size_t one = 0; one < page.texts.size(); ++one) {
        const report::TextItem& item = page.texts[one];
        if (item.text.trimmed().isEmpty())
            continue;
        EXPECT_GE(item.points, 6) << "shrunk to fit: " << qPrintable(item.text);
        const QRectF ink = inkOf(item).adjusted(0.3, 0.3, -0.3, -0.3);
        for (size_t other = one + 1; other < page.texts.size(); ++other) {
            if (page.texts[other].text.trimmed().isEmpty())
                continue;
            EXPECT_FALSE(ink.intersects(inkOf(page.texts[other])))
                << "overlaps: " << qPrintable(item.text) << " / " << qPrintable(page.texts[other].text);
        }
    }
}

inline void expectPrint(const report::Pages& pages, const QString& pictureName, DateStyle style) {
    ASSERT_FALSE(pages.pages.empty());
    const QRectF paper(QPointF(-0.1, -0.1), pages.paper + QSizeF(0.2, 0.2));
    for (const report::Page& page : pages.pages) {
        EXPECT_FALSE(page.texts.empty() && page.shapes.empty()) << "an empty page";
        for (const report::TextItem& item : page.texts) {
            EXPECT_TRUE(paper.contains(item.box.center())) << "off the paper: " << qPrintable(item.text);
            EXPECT_THAT(daysOutOfStyle(item.text, style), testing::IsEmpty()) << qPrintable(item.text);
        }
    }
    savePicture(report::toImage(pages.pages.front(), pages.paper, 96), pictureName);
}

/// The figures of what a report put out, the order of its rows aside: every text of its pages that is a number or an
/// amount, sorted. Its other texts, its dates, codes and names, a layout may print only where they change from the row
/// before, which the carried-forward rows may come after.
inline QStringList figuresOf(const std::vector<RecordedOutput>& outputs) {
    static const QRegularExpression figure(R"(^-?[\d,]+(\.\d+)?%?$)");
    QStringList all;
    for (const RecordedOutput& output : outputs)
        for (const QString& text : output.texts())
            if (figure.match(text.trimmed()).hasMatch())
                all << text.trimmed();
    all.sort();
    return all;
}

/// The figures of `some` that `others` lacks, each as often as it lacks it.
inline QStringList beyond(QStringList some, const QStringList& others) {
    for (const QString& text : others)
        some.removeOne(text);
    return some;
}

} // namespace qnvex::app
