/*
 * Maps text between traditional and simplified characters with ICU's transliterators, and reduces
 * text to what code page 936 can hold. Each direction builds its Mapping on first use and keeps it
 * for later calls.
 */
#include "platform/values/chinese.h"

#include "platform/values/error.h"

#include <unicode/translit.h>
#include <unicode/ucnv.h>

#include <memory>

namespace qnvex::chinese {
namespace {

icu::UnicodeString forIcu(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size())};
}

QString fromIcu(const icu::UnicodeString& text) {
    return QString::fromUtf16(text.getBuffer(), text.length());
}

class Mapping {
public:
    explicit Mapping(const char* name) {
        UErrorCode status = U_ZERO_ERROR;
        rules_.reset(icu::Transliterator::createInstance(name, UTRANS_FORWARD, status));
        // Throwing here leaves the caller's static unset, so the next call tries to load the rules
        // again.
        if (U_FAILURE(status))
            throw Error("無法載入繁簡對照表");
    }

    QString operator()(const QString& text) const {
        icu::UnicodeString mapped = forIcu(text);
        rules_->transliterate(mapped);
        return fromIcu(mapped);
    }

private:
    std::unique_ptr<icu::Transliterator> rules_;
};

} // namespace

QString simplified(const QString& text) {
    static const Mapping mapping("Traditional-Simplified");
    return mapping(text);
}

QString traditional(const QString& text) {
    static const Mapping mapping("Simplified-Traditional");
    return mapping(text);
}

// Converts to GBK and back, so that a character without a GBK code returns as "?".
QString withinGbk(const QString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocalUConverterPointer gbk(ucnv_open("windows-936", &status));
    ucnv_setSubstChars(gbk.getAlias(), "?", 1, &status);
    // A UTF-16 unit takes at most two bytes in GBK.
    QByteArray bytes(2 * text.size(), '\0');
    const int32_t size = forIcu(text).extract(bytes.data(), int32_t(bytes.size()), gbk.getAlias(), status);
    const icu::UnicodeString kept(bytes.constData(), size, gbk.getAlias(), status);
    // One check serves all the steps, because ICU calls do nothing once `status` holds a failure.
    if (U_FAILURE(status))
        throw Error("無法載入 GBK 字碼表");
    return fromIcu(kept);
}

} // namespace qnvex::chinese
