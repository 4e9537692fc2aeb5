#pragma once

#include "core/session/prompter.h"

#include <memory>

namespace qnvex {

class WaitingWindow;

/// Speaks to the person at the screen, in boxes over the active window.
class BoxPrompter : public Prompter {
public:
    BoxPrompter();
    ~BoxPrompter() override;

    Answer show(const Box& box) override;
    /// Windows are repainted meanwhile; keys and clicks wait until the work is over.
    void progress(const QString& text, int done = 0, int total = 0) override;
    std::optional<QString> chooseFile(const FileRequest& request) override;
    void openInDesktop(const QString& path) override;
    void beep() override;
    bool pause(std::chrono::milliseconds time) override;
    std::optional<QString> askPassword(const QString& question) override;

private:
    std::unique_ptr<WaitingWindow> waiting_;
};

} // namespace qnvex
