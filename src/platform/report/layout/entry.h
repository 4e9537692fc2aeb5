#pragma once

#include <QString>

#include <vector>

namespace qnvex::report {

/// A key of a layout file with its text or its children. It remembers where it was written, also after merging.
struct Entry {
    enum class Form { nothing, text, list, map };

    QString origin; // file and line
    QString key;
    Form form = Form::nothing;
    QString text;
    std::vector<Entry> children;
    bool replaces = false; // marked !new

    /// Throws LayoutError for bad YAML.
    static Entry read(const QString& fileName, const QString& yaml);

    /// Maps are merged key by key, a key without a value is removed, and anything else replaces what was there.
    void overlay(const Entry& variant);
};

} // namespace qnvex::report
