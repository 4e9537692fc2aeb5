/*
 * Declares the module's single entry point; a forward declaration of FormRegistry suffices.
 */
#pragma once

namespace qnvex {
class FormRegistry;
}

namespace qnvex::salesdocs {

void registerForms(FormRegistry& forms);

} // namespace qnvex::salesdocs
