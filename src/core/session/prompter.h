#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace qnvex {

enum class BoxKind : char {
    information = 'S',
    stop = 'W',
    stopOrCancel = 'X',
    yesNo = 'Y',
    yesNoCancel = 'Z',
    retryCancel = 'R',
    abortRetryIgnore = 'I',
};

enum class Answer { none, ok, cancel, abort, retry, ignore, yes, no };

struct Box {
    BoxKind kind;
    QString text;
    QString caption = {};            // empty: the kind's own
    Answer preferred = Answer::none; // the default button; none: the first
    bool exclamation = false;        // in place of the kind's icon
};

struct FileRequest {
    enum class Purpose { open, save, folder };

    Purpose purpose = Purpose::open;
    QString prompt;
    QString filter; // "JPG (*.jpg)"
    QString start;
    QString button;
};

/// Everything that the program says to a person or asks outside a form. Rules use it; tests answer it.
class Prompter {
public:
    virtual ~Prompter() = default;

    virtual Answer show(const Box& box) = 0;
    /// A message without buttons that stays until it is replaced or cleared with an empty text.
    /// With a total it also shows how far the work is.
    virtual void progress(const QString& text, int done = 0, int total = 0) = 0;
    virtual std::optional<QString> chooseFile(const FileRequest& request) = 0;
    /// Hands a file to the desktop's application for it.
    virtual void openInDesktop(const QString& path) = 0;
    virtual void beep() = 0;
    /// Waits between two attempts at something. False when the person has stopped it, with Tab or Esc, and
    /// where there is nobody who could.
    virtual bool pause(std::chrono::milliseconds) { return false; }
    virtual std::optional<QString> askPassword(const QString& /*question*/) { return std::nullopt; }

    void inform(const QString& text) { show({BoxKind::information, text}); }
    void stop(const QString& text) { show({BoxKind::stop, text}); }
    bool confirm(const QString& text) { return show({BoxKind::yesNo, text}) == Answer::yes; }
    /// The same with No as the default button, where Yes may cost data.
    bool confirmRisk(const QString& text) {
        return show({.kind = BoxKind::yesNo, .text = text, .preferred = Answer::no}) == Answer::yes;
    }

    /// For the captions and buttons of boxes; a text is shown as it is given.
    bool inEnglish = false;
};

} // namespace qnvex
