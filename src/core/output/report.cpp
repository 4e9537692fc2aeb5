/*
 * Reads a streamed report's rows into memory; others are copied unchanged.
 */
#include "core/output/report.h"

namespace qnvex {

Report Report::held() const {
    if (!stream)
        return *this;
    Report whole = *this;
    whole.rows = stream->all();
    whole.stream.reset();
    return whole;
}

} // namespace qnvex
