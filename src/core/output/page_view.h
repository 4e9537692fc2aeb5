#pragma once

#include "platform/report/pages.h"

#include <QAbstractScrollArea>

#include <functional>
#include <optional>

namespace qnvex {

/// The pages one below the other. Only those in sight are laid out and painted, so their number costs nothing.
class PageView : public QAbstractScrollArea {
public:
    explicit PageView(QWidget* parent);

    void setPages(std::unique_ptr<report::PageSource> pages);
    void setPages(report::Pages pages);
    report::PageSource& pages() const { return *pages_; }
    /// Those known so far, while the rest are still being laid out.
    int pageCount() const { return pages_->countSoFar(); }
    bool isCountKnown() const { return pages_->count().has_value(); }
    /// Lays out further pages for about that long, to learn their count. False once it is known.
    bool countFurther(int milliseconds);

    /// Counted from 1.
    int currentPage() const { return current_ + 1; }
    void goTo(int page);
    /// Lays out the pages that are not yet counted first.
    void goToLast();

    /// In per cent of the paper's size.
    int zoom() const { return zoom_; }
    void setZoom(int percent);
    void zoomBy(int steps);
    void fitWidth();
    void fitPage();

    /// Marks and shows the next text that contains `wanted`, going round at the end. False when there is none.
    bool findNext(const QString& wanted);

    /// Called when the page, the zoom or the count of pages has changed.
    std::function<void()> changed = [] {};
    /// Called after each painting.
    std::function<void()> painted = [] {};
    /// Called soon after a page could not be laid out.
    std::function<void(const QString& message)> failed = [](const QString&) {};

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

    std::unique_ptr<report::PageSource> pages_;
    int zoom_ = 100;
    int current_ = 0;
    std::optional<Match> match_;
};

} // namespace qnvex
