/*
 * Declares the single entry point for registering the purchasing windows.
 */
#pragma once

namespace qnvex {
class FormRegistry;
}

namespace qnvex::purchasing {

void registerForms(FormRegistry& forms);

} // namespace qnvex::purchasing
