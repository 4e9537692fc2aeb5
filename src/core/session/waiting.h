#pragma once

#include "core/session/prompter.h"

namespace qnvex {

/// Shows a waiting message for as long as it lives.
class Waiting {
public:
    Waiting(Prompter& prompter, const QString& text) : prompter_(prompter) { prompter_.progress(text); }
    Waiting(const Waiting&) = delete;
    ~Waiting() { prompter_.progress({}); }

private:
    Prompter& prompter_;
};

} // namespace qnvex
