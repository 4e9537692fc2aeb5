#pragma once

#include "platform/values/date.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QWidget>

#include <array>

namespace qnvex {

/// The days written in a text in any other way than the style writes them: 115/11/26 or 2026-11-26 beside 115.11.26.
/// A text reads as a day when three numbers with one separator between them make a day in some style, so that
/// amounts, telephone numbers and versions such as 05.07.0990 are passed over.
inline QStringList daysOutOfStyle(const QString& text, DateStyle style) {
    static const QRegularExpression written(
        R"((?<![0-9A-Za-z./-])(?<!\d:)\d{1,4}([./-])\d{1,2}\1\d{1,4}(?![0-9A-Za-z/-]|[.:]\d))");
    constexpr std::array styles{DateStyle::era, DateStyle::monthDayYear, DateStyle::yearMonthDay,
                                DateStyle::dayMonthYear};
    QStringList odd;
    for (auto found = written.globalMatch(text); found.hasNext();) {
        const QString day = found.next().captured();
        const bool isDay = std::ranges::any_of(styles, [&](DateStyle each) {
            const auto read = Date::parse(day, each);
            return read && !read->isEmpty();
        });
        const auto read = Date::parse(day, style);
        if (isDay && (!read || read->toString(style) != day))
            odd << day;
    }
    return odd;
}

/// What a window shows of days: its title, labels, boxes and the first lines of its grids, each with where it stands.
inline QStringList daysShownOutOfStyle(const QWidget& window, DateStyle style) {
    QStringList odd;
    const auto read = [&](const QString& where, const QString& text) {
        for (const QString& day : daysOutOfStyle(text, style))
            odd << where + ": " + day;
    };
    read("title", window.windowTitle());
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisible())
            read(label->objectName(), label->text());
    for (const QLineEdit* box : window.findChildren<QLineEdit*>())
        if (box->isVisible())
            read(box->objectName(), box->text());
    for (const QTableView* grid : window.findChildren<QTableView*>()) {
        if (!grid->isVisible())
            continue;
        const QAbstractItemModel& cells = *grid->model();
        for (int column = 0; column < cells.columnCount(); ++column)
            for (int line = 0; line < std::min(cells.rowCount(), 40); ++line)
                if (!grid->isColumnHidden(column))
                    read(cells.headerData(column, Qt::Horizontal).toString(),
                         cells.data(cells.index(line, column)).toString());
    }
    return odd;
}

} // namespace qnvex
