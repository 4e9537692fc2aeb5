#include "platform/store/cells.h"

namespace qnvex {

Cells::~Cells() = default;

QByteArrayView ValueCells::text(int index) const {
    std::optional<QByteArray>& text = texts_[index];
    if (!text)
        text = values_[index].toText().toUtf8();
    return trimmedEnd(*text);
}

} // namespace qnvex
