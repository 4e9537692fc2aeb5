#pragma once

#include "core/session/prompter.h"
#include "core/session/rights.h"
#include "core/settings/settings.h"
#include "platform/devices/printer.h"
#include "platform/store/store.h"

#include <QDir>

#include <map>
#include <span>

namespace qnvex {

class FolderLock;
struct OutputRequest;
struct Report;

/// Who is logged in.
struct User {
    QString code;
    QString name;
    QString password;         // as typed at the login, for the SQL server; it is kept nowhere else
    QString group = "DBUSER"; // the data group of the rows that this user creates
    DataGroups groups;
    bool changesGroup = false; // may move a record to another data group
    bool seesCosts = true;
    bool heldToLowestPrice = false; // in quotations
    bool getsReminders = true;
    QString reminderRights; // "0" for each reminder list that is refused
    struct {
        QString terminal;
        bool startsCheckout = false;
        bool changesPrices = false;
        bool returnsNeedCard = false;
        bool drawerNeedsCard = false;
        bool checkoutNeedsCard = false;
    } shopFront;
    std::map<MenuCell, Rights> cellRights;
    bool hasEveryRight = false; // the administrator without a record of its own
};

/// The decimal places that one form or run rounds to.
struct Decimals {
    int quantity = 0;
    int price = 0;
    int amount = 0;
};

/// One row of the activity log.
struct Activity {
    QString program; // a form's caption, or an event of the program
    QString number;
    QString command; // the control that acted
    QString phase;
    QString note;
    QString remark;
    enum class Route { ofProgram, local, server } route = Route::ofProgram;
    QString serverTable = {}; // the suffix of a site's own log on the server
};

/// One run of a program in a working folder: everything that forms and rules are handed instead of globals.
class Session {
    struct Workstation {
        User user;
        Printer printer;
    };
    std::shared_ptr<Workstation> workstation_ = std::make_shared<Workstation>(); // shared with onServer()

public:
    Session(QDir folder, Settings& settings, Store& store, Prompter& prompter);

    const QDir folder;
    Settings& settings;
    Store& store;
    Prompter& prompter;
    const QString runId;
    User& user = workstation_->user;
    Printer& printer = workstation_->printer;
    FolderLock* folderLock = nullptr;         // null when the store is not that of a data folder
    bool alwaysChinese = false;               // the companion program has no English texts
    std::map<char, QString> settingsSnapshot; // by string, for chksysMark()
    /// The folder that files for other installations last went to or came from in this run; empty before the first.
    QString lastTransferFolder;
    /// When set, it receives the reports that would go to the printer or the previewer: those of one document together,
    /// with the pages of all, and the session that made them, on whose store their rows are to be read.
    std::function<void(Session&, std::span<const Report>, const report::Pages&, const OutputRequest&)> divertOutput;

    /// This run with the SQL server's tables as its store, so that the same forms and rules work there. The first call
    /// connects, and fails as `unreachable` when it cannot.
    Session& onServer();
    bool isOnServer() const { return local_ != this; }
    Session& local() { return *local_; }
    /// Where the firm keeps its books, by the data route: this workstation's tables, or on "SQL" onServer(). Every
    /// form works there, and so no form need know the route. Until somebody has logged in it is this workstation's,
    /// since the server is reached as the user who logs in.
    Session& books();
    /// The run has yet to admit its user: the login, and what comes before it, work on this workstation's tables.
    bool awaitsLogin = false;
    /// Told, once, that the books on the server were put back or moved while this workstation's connection was lost,
    /// with the words to show: the program starts again, and nothing more is read or written of them.
    std::function<void(const QString&)> booksReplaced;

    /// The working date. Opening a form renews it.
    Date today() const { return today_; }
    void renewToday() { today_ = Date::today(); }
    DateStyle dateStyle() const;
    QString format(Date date) const { return date.toString(dateStyle()); }
    Decimals decimals() const;
    /// The library's own texts come in English when the settings ask for it.
    bool speaksEnglish() const;
    QString inLanguage(const QString& chinese, const QString& english) const;

    /// The user's rights for a function. Every right while user rights are off and for the administrator; none for a
    /// function that the user has no row for, since a function added to the menu must not open to everybody.
    Rights rightsAt(MenuCell cell) const;
    bool seesCosts() const;

    /// Writes to the activity log when it is on. Inside a transaction the row waits for its end, committed or not.
    void insertlog(const Activity& activity);

    /// A path as the settings hold it: with either kind of separator, and perhaps relative to the working folder.
    QString pathOf(QString typed) const;
    /// The folder of the settings, made when it is missing; the system's own when it cannot be made.
    QDir temporaryFolder() const;
    /// A path in the temporary folder that nobody else uses, without an extension.
    QString tempfile() const;
    /// Deletes the files of a name that tempfile() gave, whatever their extensions. Any other name does nothing.
    void erasetemp(const QString& name) const;

private:
    struct LogEntry {
        Row row;
        std::optional<QString> serverTable;
    };

    Session(Session& local, Store& server);
    void writeLogWhenSettled();

    std::vector<LogEntry> unwrittenLog_;
    Date today_ = Date::today();
    Session* local_ = this;
    std::unique_ptr<Store> serverStore_;
    std::unique_ptr<Session> server_;
};

/// Whether the firm keeps its books on the server: its data route is "SQL".
bool booksOnServer(const Session& session);

} // namespace qnvex
