#pragma once

namespace qnvex {

class FormRegistry;

/// `scr_stdadj` adjusts the form that opened it or, given a key, the form of that name.
void registerAdjustWindow(FormRegistry& forms);

} // namespace qnvex
