#pragma once

#include "core/session/prompter.h"
#include "platform/values/error.h"

namespace qnvex {

/// A rule saying no. The form shows the message in a box of the given kind and keeps everything that was typed.
/// A refusal without a message is silent: the person has just answered a question with No.
class Refusal : public Error {
public:
    explicit Refusal(const QString& message = {}, BoxKind kind = BoxKind::information, QString caption = {})
        : Error(message), kind(kind), caption(std::move(caption)) {}

    BoxKind kind;
    QString caption; // empty: the kind's own
};

// What many rules say.

inline Refusal saveFailed(const Error& cause) {
    return Refusal("存檔不成功,請重存!\n" + cause.message());
}

inline Refusal keyExists() {
    return Refusal("此編號已存在檔內", BoxKind::stop, "訊息視窗");
}

inline Refusal notPermitted() {
    return Refusal("使用權限不足,不可使用此功能");
}

} // namespace qnvex
