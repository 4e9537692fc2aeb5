#pragma once

#include "core/session/environment.h"
#include "sample/dice.h"
#include "sample/unattended.h"
#include "trade/document/document.h"

#include <QTemporaryDir>

struct sqlite3_stmt;

namespace qnvex::bench {

/// A copy of one of the sample firms that scripts/bench keeps in the build folder. It lasts as long as the run.
class Firm {
public:
    static Firm& small();
    static Firm& large();

    Session& session() { return environment_.session(); }
    QString folder() const { return copy_.path(); }

    /// A sales slip of today for one unit each of goods that warehouse A has plenty of; others at every call.
    trade::Document draftSale(int lines);

private:
    /// Takes note of low stock, and does not go on to another slip after a save.
    struct Operator : sample::Unattended {
        Answer show(const Box& box) override {
            return box.text.contains("安全庫存")   ? Answer::ok
                   : box.text.contains("是否繼續") ? Answer::no
                                                   : Unattended::show(box);
        }
    };

    explicit Firm(const QString& name);

    QTemporaryDir copy_;
    Operator prompter_;
    Environment environment_;
    WorkTable lots_;
    sample::Dice dice_;
};

/// A statement that SQLite runs on a firm's file with nothing of ours in between.
class Bare {
public:
    Bare(Store& store, const char* sql);

    /// To its last row. The texts must be UTF-8.
    void run(std::initializer_list<std::variant<int, const char*>> values = {}) const;

private:
    Store& store_;
    std::shared_ptr<sqlite3_stmt> statement_;
};

} // namespace qnvex::bench
