#pragma once

#include <QElapsedTimer>
#include <QFrame>

class QLabel;
class QProgressBar;

namespace qnvex {

/// A message without buttons over the active window. It never takes the focus, and goes at the next key or click.
class WaitingWindow : public QFrame {
public:
    WaitingWindow();

    /// With a total it shows a bar, and may be called for every row: it paints only a few times a second.
    void report(const QString& text, int done, int total);

private:
    void appear();
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QLabel* label_;
    QProgressBar* bar_;
    QElapsedTimer sincePainted_;
};

} // namespace qnvex
