/*
 * Declares the entry point that adds the master data forms to a registry.
 */
#pragma once

namespace qnvex {
class FormRegistry;
}

namespace qnvex::masterdata {

void registerForms(FormRegistry& forms);

} // namespace qnvex::masterdata
