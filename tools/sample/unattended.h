#pragma once

#include "core/session/prompter.h"
#include "platform/values/error.h"

namespace qnvex::sample {

/// For work that nobody watches: a box is a failure.
class Unattended : public Prompter {
public:
    Answer show(const Box& box) override { throw Error(box.text); }
    void progress(const QString&, int, int) override {}
    std::optional<QString> chooseFile(const FileRequest&) override { return {}; }
    void openInDesktop(const QString&) override {}
    void beep() override {}
};

} // namespace qnvex::sample
