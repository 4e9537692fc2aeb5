#pragma once

#include "core/session/prompter.h"
#include "platform/values/error.h"

#include <optional>

namespace qnvex {

/// The box that a refusal is about, where the form puts the cursor once the message is read: a box of the header, or a
/// cell of a line.
struct RefusedBox {
    QString column;
    /// The line's place among those on the screen, counted from 0; none for a box of the header.
    std::optional<int> line = {};
    /// The message with %1 where the screen's caption of the box goes.
    QString naming = {};
};

/// A rule saying no. The form shows the message in a box of the given kind and keeps everything that was typed.
/// A refusal without a message is silent: the person has just answered a question with No.
class Refusal : public Error {
public:
    explicit Refusal(const QString& message = {}, BoxKind kind = BoxKind::information, QString caption = {})
        : Error(message), kind(kind), caption(std::move(caption)) {}

    BoxKind kind;
    QString caption; // empty: the kind's own
    std::optional<RefusedBox> box = {};
};

// What many rules say.

inline Refusal saveFailed(const Error& cause) {
    return Refusal("存檔不成功,請重存!\n" + cause.message());
}

inline Refusal keyExists() {
    return Refusal("此編號已存在檔內", BoxKind::stop, "訊息視窗");
}

/// A box left blank that the save needs, named by `caption` until a form names it as its screen does.
inline Refusal blankBox(RefusedBox box, const QString& caption) {
    Refusal refusal(box.naming.arg(caption), BoxKind::stop);
    refusal.box = std::move(box);
    return refusal;
}

inline Refusal notPermitted() {
    return Refusal("使用權限不足,不可使用此功能");
}

} // namespace qnvex
