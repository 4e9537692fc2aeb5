#pragma once

namespace qnvex::bench {

/// Carries the large firm's first year forward at its form, and prints how long the preview and the apply took and
/// what the form said. Returns whether it carried forward, each within its limit.
bool carryingForwardTheFirstYear();

} // namespace qnvex::bench
