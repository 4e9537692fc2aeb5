#pragma once

#include "core/session/prompter.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace qnvex {

/// Answers boxes as it was told to. A box that nobody expected fails the test, and so does one that never came.
class ScriptedPrompter : public Prompter {
public:
    ~ScriptedPrompter() override {
        for (const auto& [text, answer] : expected_)
            ADD_FAILURE() << "no box said: " << text.toStdString();
    }

    /// The next box must hold this text.
    void expect(const QString& text, Answer answer = Answer::ok) { expected_.emplace_back(text, answer); }
    /// Any box that holds this text gets this answer, however often it comes, if ever: for work that a failure may end
    /// before it asks.
    void answerWhenever(const QString& text, Answer answer) { standing_.emplace_back(text, answer); }
    /// When a box that holds this text comes, first does what another workstation does while the clerk reads it.
    void meanwhile(const QString& text, std::function<void()> action) { meanwhile_.emplace_back(text, action); }
    /// The next file dialog is answered with this path, or cancelled.
    void expectFile(const std::optional<QString>& path) { files_.push_back(path); }
    /// Boxes that hold one of these texts are answered with OK while it is set, and none need come.
    QStringList excused;

    Answer show(const Box& box) override {
        boxes.push_back(box);
        for (auto& [text, action] : meanwhile_)
            if (box.text.contains(text) && action)
                std::exchange(action, nullptr)();
        for (const auto& [text, answer] : standing_)
            if (box.text.contains(text))
                return answer;
        if (std::ranges::any_of(excused, [&](const QString& text) { return box.text.contains(text); }))
            return Answer::ok;
        if (expected_.empty() || !box.text.contains(expected_.front().first)) {
            ADD_FAILURE() << "unexpected box: " << box.text.toStdString();
            return Answer::cancel;
        }
        const Answer answer = expected_.front().second;
        expected_.pop_front();
        return answer;
    }

    std::optional<QString> chooseFile(const FileRequest& request) override {
        if (files_.empty()) {
            ADD_FAILURE() << "unexpected file dialog: " << request.prompt.toStdString();
            return std::nullopt;
        }
        const auto path = files_.front();
        files_.pop_front();
        return path;
    }

    void progress(const QString& text, int, int) override {
        progressTexts << text;
        if (whenProgress)
            whenProgress(text);
    }
    void openInDesktop(const QString& path) override { openedFiles << path; }
    void beep() override { ++beeps; }
    bool pause(std::chrono::milliseconds) override { return patience-- > 0; }
    std::optional<QString> askPassword(const QString&) override { return std::exchange(password, std::nullopt); }

    int patience = 100;              // the pauses that the person sits through
    std::optional<QString> password; // typed once
    int beeps = 0;
    std::vector<Box> boxes;
    QStringList progressTexts;
    std::function<void(const QString&)> whenProgress;
    QStringList openedFiles;

private:
    std::deque<std::pair<QString, Answer>> expected_;
    std::vector<std::pair<QString, Answer>> standing_;
    std::vector<std::pair<QString, std::function<void()>>> meanwhile_;
    std::deque<std::optional<QString>> files_;
};

} // namespace qnvex
