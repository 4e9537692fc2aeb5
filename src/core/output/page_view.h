#pragma once

#include "platform/report/pages.h"

#include <QAbstractScrollArea>

#include <functional>
#include <optional>

namespace qnvex {

/// The pages one below the other. Only those in sight are painted, so their number costs nothing.
class PageView : public QAbstractScrollArea {
public:
    explicit PageView(QWidget* parent);

    void setPages(report::Pages pages);
    const report::Pages& pages() const { return pages_; }
    int pageCount() const { return int(pages_.pages.size()); }

    /// Counted from 1.
    int currentPage() const { return current_ + 1; }
    void goTo(int page);

    /// In per cent of the paper's size.
    int zoom() const { return zoom_; }
    void setZoom(int percent);
    void zoomBy(int steps);
    void fitWidth();
    void fitPage();

    /// Marks and shows the next text that contains `wanted`, going round at the end. False when there is none.
    bool findNext(const QString& wanted);

    /// Called when the page or the zoom has changed.
    std::function<void()> changed = [] {};

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Match {
        int page;
        int text;
    };

    double scale() const; // pixels per millimetre
    QSize sheet() const;
    int pitch() const; // from the top of one page to the top of the next
    int zoomToFit(int pixels, double millimetres) const;
    void adjustScrollBars();
    void reveal(Match match);

    report::Pages pages_;
    int zoom_ = 100;
    int current_ = 0;
    std::optional<Match> match_;
};

} // namespace qnvex
