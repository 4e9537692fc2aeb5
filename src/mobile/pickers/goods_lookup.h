#pragma once

// The goods pickers of the stock queries: the look-up behind their goods box, and the class-tree batch picker that
// fills their goods list.

namespace qnvex::mobile {

/// What the class-tree batch picker's name of a goods class without one stands for.
inline constexpr auto undefinedClass = "未定義類別";

} // namespace qnvex::mobile
