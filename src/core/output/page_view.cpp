/*
 * Shows pages in one scrolling column and takes them from a PageSource as they come into sight or
 * are asked for. The vertical scroll bar holds a pixel position that pitch() converts to a page
 * index, so a change of zoom or page count must be followed by adjustScrollBars. Scrolling derives
 * current_ from the position, while goTo and reveal set it themselves afterwards.
 */
#include "core/output/page_view.h"

#include "platform/values/error.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace qnvex {
namespace {

constexpr int gap = 12; // pixels around each page
constexpr int zoomStep = 25;
constexpr int largestZoom = 400;

} // namespace

PageView::PageView(QWidget* parent)
    : QAbstractScrollArea(parent), pages_(std::make_unique<report::PagesInMemory>(report::Pages())) {
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
}

void PageView::setPages(std::unique_ptr<report::PageSource> pages) {
    pages_ = std::move(pages);
    // The match is an index into the old pages' texts; painting with it on new pages could read
    // past their end.
    match_.reset();
    adjustScrollBars();
    goTo(1);
}

void PageView::setPages(report::Pages pages) {
    setPages(std::make_unique<report::PagesInMemory>(std::move(pages)));
}

bool PageView::countFurther(int milliseconds) {
    const int before = pageCount();
    const bool goesOn = pages_->layOutFurther(milliseconds);
    if (pageCount() != before || !goesOn) {
        adjustScrollBars();
        viewport()->update(); // the frames now give the count
        changed();
    }
    return goesOn;
}

void PageView::goTo(int page) {
    // Goes on until the page is known or the source has no more. A page past the end then becomes
    // the last one, and 0 or less the first.
    while (page > pageCount() && countFurther(100)) {
    }
    const int index = std::max(0, std::min(page, pageCount()) - 1);
    verticalScrollBar()->setValue(index * pitch());
    current_ = index; // small pages near the end never reach the top of the window
    viewport()->update();
    changed();
}

void PageView::goToLast() {
    while (countFurther(500)) {
    }
    goTo(pageCount());
}

void PageView::setZoom(int percent) {
    // The place is kept in pages, not pixels, and must be read before zoom_ changes pitch(): at a
    // pitch of 1000, position 2500 is 2.5 pages, which at a pitch of 2000 is position 5000.
    const double position = double(verticalScrollBar()->value()) / pitch();
    zoom_ = std::clamp(percent, zoomStep, largestZoom);
    adjustScrollBars();
    verticalScrollBar()->setValue(qRound(position * pitch()));
    viewport()->update();
    changed();
}

void PageView::zoomBy(int steps) {
    setZoom((qRound(double(zoom_) / zoomStep) + steps) * zoomStep);
}

void PageView::fitWidth() {
    setZoom(zoomToFit(viewport()->width(), pages_->paper().width()));
}

void PageView::fitPage() {
    const int page = currentPage();
    setZoom(std::min(zoomToFit(viewport()->width(), pages_->paper().width()),
                     zoomToFit(viewport()->height(), pages_->paper().height())));
    goTo(page);
}

bool PageView::findNext(const QString& wanted) {
    if (wanted.isEmpty() || pageCount() == 0)
        return false;
    const Match from = match_ && match_->page == current_ ? *match_ : Match{current_, -1};
    // The search lays out the pages after those known so far as it reaches them, and goes round at the end.
    for (int step = 0; step <= pageCount(); ++step) {
        int page = from.page + step;
        const report::Page* found = pages_->page(page);
        if (!found)
            found = pages_->page(page %= pageCount());
        const auto& texts = found->texts;
        for (int i = step == 0 ? from.text + 1 : 0; i < int(texts.size()); ++i) {
            if (QString(texts[i].text).remove(u'\n').contains(wanted, Qt::CaseInsensitive)) {
                reveal({page, i});
                return true;
            }
        }
    }
    match_.reset();
    viewport()->update();
    return false;
}

void PageView::reveal(Match match) {
    // The search may have laid out more pages; with the old range the bar would stop short of
    // them.
    adjustScrollBars();
    const QPoint centre = (pages_->page(match.page)->texts[match.text].box.center() * scale()).toPoint();
    verticalScrollBar()->setValue(match.page * pitch() + gap + centre.y() - viewport()->height() / 2);
    horizontalScrollBar()->setValue(gap + centre.x() - viewport()->width() / 2);
    match_ = match;
    current_ = match.page;
    viewport()->update();
    changed();
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), QColor(0x80, 0x84, 0x8a));
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const int top = verticalScrollBar()->value();
    const int left = std::max(gap, (viewport()->width() - sheet().width()) / 2) - horizontalScrollBar()->value();
    const QRect paper({}, sheet());
    for (int page = top / pitch(); page < pageCount() && page * pitch() < top + viewport()->height(); ++page) {
        const report::Page* content = nullptr;
        try {
            content = pages_->page(page);
        } catch (const Error& error) {
            // The callback may open a window, which must not happen inside a paint event, so it
            // waits for the event loop.
            QTimer::singleShot(0, this, [this, message = error.message()] { failed(message); });
        }
        if (!content)
            break;
        painter.save();
        painter.translate(left, page * pitch() + gap - top);
        painter.setClipRect(paper);
        painter.fillRect(paper, Qt::white);
        if (match_ && match_->page == page) {
            const QRectF box = content->texts[match_->text].box;
            painter.fillRect(QRectF(box.topLeft() * scale(), box.size() * scale()), Qt::yellow);
        }
        report::paint(painter, *content, scale());
        painter.restore();
    }
    painted();
}

void PageView::resizeEvent(QResizeEvent*) {
    adjustScrollBars();
}

void PageView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Home:
        return goTo(1);
    case Qt::Key_End:
        return goToLast();
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return zoomBy(1);
    case Qt::Key_Minus:
        return zoomBy(-1);
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void PageView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier)
        zoomBy(event->angleDelta().y() > 0 ? 1 : -1);
    else
        QAbstractScrollArea::wheelEvent(event);
}

void PageView::scrollContentsBy(int, int) {
    const QScrollBar& bar = *verticalScrollBar();
    // A page becomes current a little before it reaches the top: with a pitch of 1000 and a window
    // 600 high, 200 is added, so index 1 begins at position 800.
    const int uppermost = (bar.value() + std::min(pitch(), viewport()->height()) / 3) / pitch();
    // At the very end the last page is current, however short it is. Position 0 is left out,
    // because a column that fits the window has its maximum there too.
    current_ = bar.value() > 0 && bar.value() == bar.maximum() ? pageCount() - 1 : uppermost;
    viewport()->update();
    changed();
}

double PageView::scale() const {
    return logicalDpiX() / 25.4 * zoom_ / 100;
}

QSize PageView::sheet() const {
    // At least one pixel each way, so that pitch(), which is used as a divisor, is never 0.
    return (pages_->paper() * scale()).toSize().expandedTo({1, 1});
}

int PageView::pitch() const {
    return sheet().height() + gap;
}

int PageView::zoomToFit(int pixels, double millimetres) const {
    // scale() includes the present zoom, and multiplying by zoom_ cancels it: 1200 pixels and 210
    // mm at 96 dpi and 100 per cent give 1176 / 793.7 * 100, cut to 148 so that the page does not
    // overrun.
    return int((pixels - 2 * gap) / (millimetres * scale()) * zoom_);
}

void PageView::adjustScrollBars() {
    const QSize window = viewport()->size();
    const qint64 height = std::min<qint64>(qint64(pageCount()) * pitch() + gap, INT_MAX / 2);
    verticalScrollBar()->setRange(0, int(height) - window.height());
    verticalScrollBar()->setPageStep(window.height());
    horizontalScrollBar()->setRange(0, sheet().width() + 2 * gap - window.width());
    horizontalScrollBar()->setPageStep(window.width());
}

} // namespace qnvex
