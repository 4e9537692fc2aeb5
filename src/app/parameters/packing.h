#pragma once

#include "framework/form/item.h"

namespace qnvex::app {

/// Titled frames, in their order, down and then across a sheet that fits the screen. What one sheet cannot hold goes
/// on further ones, as pages named after their frames.
Item packedFrames(std::vector<Tab> frames);

} // namespace qnvex::app
