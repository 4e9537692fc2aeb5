/*
 * Declares the function that enters the trade forms in a registry.
 */
#pragma once

namespace qnvex {
class FormRegistry;
}

namespace qnvex::trade {

void registerForms(FormRegistry& forms);

} // namespace qnvex::trade
