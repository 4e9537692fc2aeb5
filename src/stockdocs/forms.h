/*
 * Declares the one function that registers the stock document forms.
 */
#pragma once

namespace qnvex {
class FormRegistry;
}

namespace qnvex::stockdocs {

void registerForms(FormRegistry& forms);

} // namespace qnvex::stockdocs
