// The FTP wizard's windows: files of the transfer folder to and from the server (wz_ftp), an exchange set written and
// sent (updsys), and a set fetched and stored through the set import (downsys). Each run writes its activity-log row,
// and a transfer that fails is told as a failure with the server's reply.

#include "app/exchange/sets/exchange_forms.h"
#include "app/exchange/transfers/file_transfer.h"
#include "app/forms.h"
#include "app/refusals.h"
#include "core/settings/file_transfer.h"
#include "framework/forms.h"

#include <QDir>
#include <QTimer>

namespace qnvex::app::exchange {
namespace {

// Columns that exist only for these windows. Fields and lists are keyed by them, so `get(kind)` or
// `row.set(outcome, ...)` reaches a value through the same constant that placed its field.
constexpr auto server = textColumn("ftpserver", 60);
constexpr auto account = textColumn("ftpuser", 30);
constexpr auto localFolder = textColumn("ftpsource", 120);
constexpr auto remoteFolder = textColumn("ftptarget", 120);
constexpr auto fileName = textColumn("filename", 120);
constexpr auto outcome = textColumn("outcome", 200);
constexpr auto kind = integerColumn("setkind");
constexpr auto period = dateColumn("tradedate");
constexpr auto duplicates = integerColumn("duplicates");
constexpr auto pricing = integerColumn("pricing");

/// Where the files go, as the settings say; the folders as the transfers will take them.
Items whereabouts() {
    // Builds one read-only line whose text is worked out from the session whenever the field is
    // computed, not once when the window is built.
    const auto shown = [](const ColumnDef& column, const QString& caption, std::function<QString(Session&)> text) {
        return computed(column, caption,
                        [text](Entry& at) -> Value {
                            try {
                                // An Error thrown while a folder is worked out becomes the text of
                                // the field, so a setting that cannot be resolved is read in its
                                // place in the window instead of escaping from the computation.
                                return text(at.session);
                            } catch (const Error& failure) {
                                return failure.message();
                            }
                        })
            .wide();
    };
    // The three windows place these by index, `where[0]` to `where[3]`, so the order server,
    // account, local folder, remote folder must stay.
    return {
        shown(server, "FTP 伺服器", [](Session& s) { return s.settings[setting::transferServer]; }),
        shown(account, "帳      號", [](Session& s) { return s.settings[setting::transferAccount]; }),
        shown(localFolder, "本機資料夾",
              [](Session& s) { return QDir::toNativeSeparators(localTransferFolder(s, false)); }),
        shown(remoteFolder, "遠端資料夾",
              [](Session& s) {
                  // An empty path stands for the account's own folder and is spelled out in
                  // brackets, as a blank field would look like a missing setting.
                  const QString folder = remoteTransferFolder(s);
                  return folder.isEmpty() ? QString("(帳號資料夾)") : folder;
              }),
    };
}

// The choices are numbered from 1 in the order of `travellingSets()`, and `chosenSet` takes the 1
// off again: the third caption has the value 3 and stands for index 2. Both must go by the same
// order.
Field setKinds() {
    Options list;
    int number = 1;
    for (const TravellingSet& set : travellingSets())
        list.push_back({number++, set.caption});
    return dropDown(kind, "資料種類", list).initially(1);
}

// The clamp keeps a value outside the list on a real set: 0 becomes 1 and gives index 0. It needs
// at least one set, since `std::clamp` is undefined with an upper bound below the lower. The
// result refers into `sets`, which ends with this function, so `sets` must be a view of storage
// that lasts.
const TravellingSet& chosenSet(Form& form) {
    const auto sets = travellingSets();
    return sets[std::clamp<qint64>(form.get(kind), 1, qint64(sets.size())) - 1];
}

/// A transfer of the whole folder, one way or the other, its outcome by file in the list.
class FileTransferForm : public Form {
public:
    explicit FileTransferForm(FormContext context)
        : Form(std::move(context), "FTP傳送作業處理"), files_({fileName, outcome}) {
        const auto mayRun = [this] { return rights.allows(Right::edit); };
        const Items where = whereabouts();
        // Empty when no daily time is set; the label then says that only the buttons transfer, and
        // the clock is not started.
        const auto onTime = dailyTransferTime(session);
        arrange(stack({
            rows({{where[0]}, {where[1]}, {where[2]}, {where[3]}}),
            label(onTime ? "本視窗開啟時,每日 " + onTime->toString("HH:mm") + " 自動上傳本機資料夾之檔案"
                         : QString("執行時間未設定,上傳及下載由按鈕執行")),
            grid(files_, {.columns = {field(fileName, "檔案名稱").wide(), field(outcome, "傳送結果").wide()},
                          .use = GridSpec::Use::list,
                          .shownLines = 12}),
            beside({
                button("上傳", [this] { send(); })
                    .icon(Icon::exportData)
                    .named("cmdupload")
                    .hotKey('U')
                    .enabledIf(mayRun),
                button("下載", [this] { fetch(); })
                    .icon(Icon::importData)
                    .named("cmddownload")
                    .hotKey('D')
                    .enabledIf(mayRun),
                gap(),
                leaveButton([this] { cancel(); }),
            }),
        }));
        // Sends on time only with the right to send by hand.
        if (onTime && rights.allows(Right::edit)) {
            // Each run arms the next one after it has ended, so a long upload is not overlapped by
            // another timeout, and the wait is measured afresh from the present time.
            clock_.setSingleShot(true);
            connect(&clock_, &QTimer::timeout, this, [this, at = *onTime] {
                // The clock is armed again only after `attempt` returns; an exception that got
                // past it would skip that line and end the daily uploads of this window. Nobody is
                // asked to confirm here.
                attempt([this] { send(false); });
                clock_.start(int(msecondsUntil(at, QDateTime::currentDateTime())));
            });
            // The cast to int holds for a wait of up to a day, which is 86,400,000 milliseconds.
            clock_.start(int(msecondsUntil(*onTime, QDateTime::currentDateTime())));
        }
    }

private:
    /// By hand, the clerk confirms the count first.
    void send(bool byHand = true) {
        // The folder is read once, and the same list is counted for the question and handed to the
        // transfer, so a file that arrives while the question is open is not sent unannounced.
        const QStringList names = localFiles(session);
        // An empty folder is refused before any connection is made, for the clock's runs as well
        // as for the button.
        if (names.isEmpty())
            throw Refusal("本機資料夾無檔案可上傳: " + get(localFolder), BoxKind::stop);
        if (byHand && !prompter.confirm(QString("共 %1 個檔案將上傳至 %2,確定傳送?")
                                            .arg(names.size())
                                            .arg(session.settings[setting::transferServer])))
            return;
        // The lambda holds `names` by reference, which works because `run` calls it before
        // returning.
        run("上傳", [&](const FtpAccount& on) { return sendFiles(session, on, names); });
    }

    void fetch() {
        run("下載", [&](const FtpAccount& on) {
            // The listing needs the account, so it is done inside the transfer; an FtpError raised
            // by it is therefore logged and told by `run` just like one from the files themselves.
            const QStringList names = listFtpFolder(on, remoteTransferFolder(session));
            if (names.isEmpty())
                throw Refusal("遠端資料夾無檔案可下載", BoxKind::stop);
            return fetchFiles(session, on, names);
        });
    }

    // The frame of both directions. `way` is the log phase and also a part of the messages, as in
    // "上傳失敗" or "已上傳". Failure has two levels: an FtpError ends the whole run and leaves the list
    // as it was, while a file's own failure comes back in its `Transferred` and is shown on its
    // line.
    void run(const QString& way, const std::function<std::vector<Transferred>(const FtpAccount&)>& transfer) {
        std::vector<Transferred> outcomes;
        try {
            // On false the run ends without a log row or a message, and the list keeps what it
            // showed before.
            if (!withTransferAccount(session, [&](const FtpAccount& on) { outcomes = transfer(on); }))
                return;
        } catch (const FtpError& failure) {
            // Logged before the throw, which leaves the function.
            log(way + "失敗", failure.message());
            throw Refusal(way + "失敗: " + failure.message(), BoxKind::stop);
        }
        WorkTable shown(files_.shape());
        qsizetype failed = 0;
        for (const Transferred& file : outcomes) {
            Row& row = shown.append();
            row.set(fileName, file.name);
            // The server's reply may have several lines, and the grid shows one line for each
            // file, so line breaks become blanks. `replace` changes its string in place, hence the
            // copy of the const `failure`.
            row.set(outcome, file.failure.isEmpty() ? "已" + way
                                                    : "未" + way + ": " + QString(file.failure).replace(u'\n', u' '));
            // Adds 1 for each file with a failure text and 0 for the others.
            failed += !file.failure.isEmpty();
        }
        files_ = std::move(shown);
        // The cursor goes to the first line because its former position belonged to the list that
        // was just replaced.
        Grid::of(*this).select(0);
        refresh();
        QStringList names;
        // The log row names the files that failed too, each marked with "(失敗)", so one row tells
        // the whole run.
        for (const Transferred& file : outcomes)
            names << file.name + (file.failure.isEmpty() ? QString() : "(失敗)");
        log(way, names.join(u' '));
        // `arg(way)` fills both places of %1. With 5 outcomes and 2 failures an upload reads
        // "上傳完畢,已上傳 3 個檔案", and the refusal below adds ",2 個檔案上傳失敗".
        const QString summary = QString("%1完畢,已%1 %2 個檔案").arg(way).arg(outcomes.size() - failed);
        // Thrown only after the list and the log row are in place, so a run that failed in part
        // leaves both behind.
        if (failed)
            throw Refusal(summary + QString(",%1 個檔案%2失敗").arg(failed).arg(way), BoxKind::stop);
        prompter.inform(summary);
    }

    // The remark is cut to its first 254 characters, so in a run of many files the last names may
    // be absent from the log.
    void log(const QString& phase, const QString& remark) {
        session.insertlog({.program = windowTitle(),
                           .number = session.settings[setting::transferServer],
                           .command = "wz_ftp",
                           .phase = phase,
                           .remark = remark.left(254)});
    }

    // Keeps the two columns given in the constructor; `run` builds its new list from this shape.
    WorkTable files_;
    // A member, so a pending start ends with the window: files go up on time only while it is
    // open.
    QTimer clock_;
};

/// Writes an exchange set of a period and sends it.
class UploadForm : public Form {
public:
    explicit UploadForm(FormContext context) : Form(std::move(context), "上傳資料處理系統") {
        const Items where = whereabouts();
        arrange(stack({
            rows({{setKinds()},
                  {range(period, "單據期間 從")},
                  {label("貨品、組合商品、客戶及廠商資料全部上傳,不分期間")},
                  {where[0]},
                  {where[1]},
                  {where[2]},
                  {where[3]}}),
            beside({
                gap(),
                button("上傳", [this] { upload(); })
                    .icon(Icon::exportData)
                    .named("cmdupload")
                    .hotKey('U')
                    .enabledIf([this] { return rights.allows(Right::edit); })
                    .asStop(),
                leaveButton([this] { cancel(); }),
            }),
        }));
    }

private:
    void upload() {
        const TravellingSet& set = chosenSet(*this);
        // The same two ends of the period serve the check and the upload, so the set is looked for
        // and written under the same limits.
        const Criteria criteria = criteriaOf(*this);
        // Asked before connecting, so a period without data ends with no file sent and no log row.
        if (!holdsAny(session, set, criteria[period], criteria.end(period)))
            throw Refusal(refusals::noSuchData, BoxKind::information);
        // Filled inside the callback and read after it, for the log row and the message.
        QStringList sent;
        try {
            if (!withTransferAccount(session, [&](const FtpAccount& on) {
                    sent = uploadSet(session, on, set, criteria[period], criteria.end(period));
                }))
                return;
        } catch (const FtpError& failure) {
            // The phase does not tell which set was meant, so the remark begins with its caption.
            log("上傳失敗", set.caption + " " + failure.message());
            throw Refusal("上傳失敗: " + failure.message(), BoxKind::stop);
        }
        log("上傳", set.caption + " " + sent.join(u' '));
        prompter.inform(set.caption + "上傳成功: " + sent.join("、"));
    }

    // The command is the name of the upload button, and the remark is cut to 254 characters.
    void log(const QString& phase, const QString& remark) {
        session.insertlog({.program = windowTitle(),
                           .number = session.settings[setting::transferServer],
                           .command = "cmdupload",
                           .phase = phase,
                           .remark = remark.left(254)});
    }
};

/// Lists the sets of a kind that the server holds, and fetches and stores the chosen one.
class DownloadForm : public Form {
public:
    explicit DownloadForm(FormContext context) : Form(std::move(context), "下載資料處理系統"), sets_({fileName}) {
        const Items where = whereabouts();
        const auto mayRun = [this] { return rights.allows(Right::edit); };
        arrange(stack({
            rows({{setKinds()},
                  {options(duplicates, "重覆匯入處理方式", {"匯入取代", "忽略不更新"}).initially(1)},
                  {options(pricing, "單價匯入處理方式", {"依匯入單價", "重新抓取"}).initially(1).shownIf([this] {
                      // Follows the kind picked at the moment: a set without a repricing function
                      // gets no choice of prices.
                      return chosenSet(*this).repricing != nullptr;
                  })},
                  {where[0]},
                  {where[1]},
                  {where[2]},
                  {where[3]}}),
            beside(
                {button("遠端清單", [this] { list(); }).icon(Icon::list).named("cmdlist").hotKey('L').enabledIf(mayRun),
                 gap()}),
            grid(sets_,
                 {.columns = {field(fileName, "遠端檔案").wide()}, .use = GridSpec::Use::list, .shownLines = 10}),
            beside({
                gap(),
                storing("下載匯入", [this](Entry&) { download(); })
                    .icon(Icon::importData)
                    .named("cmddownload")
                    .hotKey('D')
                    .enabledIf([this] { return !sets_.empty() && rights.allows(Right::edit); }),
                leaveButton([this] { cancel(); }),
            }),
        }));
    }

private:
    void list() {
        const TravellingSet& set = chosenSet(*this);
        QStringList found;
        try {
            if (!withTransferAccount(session, [&](const FtpAccount& on) {
                    // The remote folder may hold files of every kind, so `remoteSets` picks the
                    // names that belong to the chosen set.
                    found = remoteSets(set, listFtpFolder(on, remoteTransferFolder(session)));
                }))
                return;
        } catch (const FtpError& failure) {
            // Listing writes no log row, whether it succeeds or fails; the failure is only told.
            throw Refusal("無法取得遠端清單: " + failure.message(), BoxKind::stop);
        }
        // The list is replaced even when nothing was found, and the refusal comes last, so names
        // from an earlier listing do not stay on the screen as if they were the answer.
        WorkTable shown(sets_.shape());
        for (const QString& name : found)
            shown.append().set(fileName, name);
        sets_ = std::move(shown);
        Grid::of(*this).select(0);
        refresh();
        if (found.isEmpty())
            throw Refusal(refusals::noSuchData, BoxKind::information);
    }

    void download() {
        const TravellingSet& set = chosenSet(*this);
        // The file is the one on the grid's current line; an empty name means that there is none
        // to fetch.
        const QString name = Grid::of(*this).line()[fileName];
        if (name.isEmpty())
            throw Refusal("請先按「遠端清單」選擇欲下載之檔案", BoxKind::stop);
        // Turns true only when `downloadSet` says that the set was stored. Otherwise the function
        // ends without a log row or the message of success.
        bool stored = false;
        try {
            if (!withTransferAccount(session, [&](const FtpAccount& on) {
                    // Choice 2 of the duplicates keeps the stored records, and anything else
                    // replaces them. Choice 2 of the prices passes the set's own repricing
                    // function, which is null for a set where that choice is hidden, so a 2 left
                    // over from another kind does nothing there.
                    stored = downloadSet(session, on, set, name,
                                         {.stored = get(duplicates) == 2 ? dbf::Stored::kept : dbf::Stored::replaced,
                                          .repricing = get(pricing) == 2 ? set.repricing : nullptr});
                }))
                return;
        } catch (const FtpError& failure) {
            log("下載失敗", set.caption + " " + name + " " + failure.message());
            throw Refusal("下載失敗: " + failure.message(), BoxKind::stop);
        }
        if (!stored)
            return;
        log("下載匯入", set.caption + " " + name);
        prompter.inform(refusals::importSaved);
    }

    // Same row as in the upload window, under the name of the download button.
    void log(const QString& phase, const QString& remark) {
        session.insertlog({.program = windowTitle(),
                           .number = session.settings[setting::transferServer],
                           .command = "cmddownload",
                           .phase = phase,
                           .remark = remark.left(254)});
    }

    // While this is empty the download button is disabled, so a listing has to come first.
    WorkTable sets_;
};

} // namespace

void registerFileTransfers(FormRegistry& forms) {
    forms.add<FileTransferForm>("wz_ftp");
    forms.add<UploadForm>("updsys");
    forms.add<DownloadForm>("downsys");
}

} // namespace qnvex::app::exchange
