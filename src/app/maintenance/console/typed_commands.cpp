/*
 * Runs typed script lines against the open session and mends the headers of DBF files. The
 * constructor binds the procedure library and then the console's own functions to one script,
 * which run() uses for each line. The bound functions take their arguments by position, and many
 * reach the session through the object itself, which must therefore stay where it is while the
 * script lives. fixTable() serves a script as well as a direct caller, with or without messages.
 */
#include "app/maintenance/console/typed_commands.h"

#include "app/maintenance/backup/backup.h"
#include "app/refusals.h"
#include "core/scripts/library.h"
#include "core/session/waiting.h"
#include "platform/dbf/repair.h"
#include "platform/files/output_file.h"
#include "platform/store/sqlite/upkeep.h"
#include "platform/values/big5.h"

namespace qnvex::app {
namespace {

using Given = const Script::Arguments&;

QString textAt(Given given, size_t index) {
    return argument(given, index).toText();
}

qint64 numberAt(Given given, size_t index) {
    // Rounds down and not towards zero: 2.7 gives 2, and -2.7 gives -3.
    return argument(given, index).toDecimal().floor().toInt();
}

// A byte is a character from 0 to 255.

QString highByteFirst(qint64 number, qint64 count) {
    // The lowest byte is taken each time and put in front of the others: 258 in 2 bytes gives 1,
    // 2. Bytes beyond the count are dropped, so 65537 in 2 bytes gives 0, 1. A count of 0 or less
    // gives an empty text.
    QString bytes;
    for (; count > 0; --count, number >>= 8)
        bytes.prepend(QChar(int(number & 0xff)));
    return bytes;
}

Decimal numberIn(const QString& highByteFirst) {
    // Each step moves the number up by one byte: 1, 2 gives 1 * 256 + 2 = 258. Only the low eight
    // bits of a character count.
    Decimal number;
    for (const QChar byte : highByteFirst)
        number = number * 256 + int(byte.cell());
    return number;
}

QString reversed(QString bytes) {
    std::ranges::reverse(bytes);
    return bytes;
}

void keepCopy(const QString& path) {
    // GOODS.DBF is kept as GOODS.FIX, so the path has to end in a dot and three characters.
    const QString copy = path.chopped(4) + ".FIX";
    // For a file that is itself named .FIX the copy's path is its own, and removing it would
    // delete the source.
    if (copy.compare(path, Qt::CaseInsensitive) != 0)
        QFile::remove(copy);
    try {
        copyFile(path, copy);
    } catch (const Error& failure) {
        throw Error(QString(refusals::backupFailed).arg(QDir::toNativeSeparators(path), failure.message()));
    }
}

} // namespace

int fixTable(Session& session, QString path, bool keepsCopy, bool showsMessages) {
    Prompter& prompter = session.prompter;
    const auto words = std::bind_front(&Session::inLanguage, &session);
    if (path.isEmpty())
        path = prompter
                   .chooseFile({.prompt = words("選擇需要修復的表格", "Select need to fix table"),
                                .filter = words("表格名稱", "Table name") + " (*)",
                                .button = words("選定", "Select")})
                   .value_or(QString());
    // Still empty only if the choice of a file was cancelled.
    if (path.isEmpty())
        return -1;
    path = session.pathOf(path);
    dbf::HeaderRepair file(path);
    if (file.failure()) {
        if (showsMessages)
            prompter.stop(words("表格開啟確誤!", "Table open error!"));
        return -2;
    }
    // The copy comes before the mending, which changes the file itself. A failed copy throws, and
    // the file is then left unmended.
    if (keepsCopy)
        keepCopy(path);

    // Both repairs are tried whatever the first one finds, so the sum is 0, 1 or 2.
    const bool typeMended = file.mendType(), countMended = file.mendRecordCount();
    const int repairs = typeMended + countMended;
    if (!showsMessages)
        return repairs;
    // The findings last until the function returns, and so stand beside the message that follows.
    const Waiting findings(
        prompter,
        words("------開始檢查文件錯誤\n1、檢查文件類型字節\n2、檢查表記錄數目     ",
              "------Start check the file error\n1、check file type\n2、Check the number of table records     ") +
            (countMended ? words("錯誤！！已修復！", "error！！fiexed！") : words("正常", "normal")));
    prompter.inform(
        repairs == 0
            ? words("檢查無誤,或無法修覆", "Check, or repair can not be covered")
            : words("共修覆%1個錯誤,修覆完成", "Total fiexed%1errors,revised cover is complete").arg(repairs, 5));
    return repairs;
}

TypedCommands::TypedCommands(Session& session) : session_(session) {
    bindLibrary(script_, session);
    bindStore();
    bindRepairs();
    bindByteOrders();
}

void TypedCommands::run(const QString& command, const QString& table) {
    // Bound anew for each line, so unlike other variables it does not keep what an earlier line
    // put into it.
    script_.bind("table", table);
    script_.run(command);
}

void TypedCommands::bindStore() {
    script_.bindFunction("sql", [this](Given given) {
        // The first argument is the statement and the rest are its values. Without any argument
        // nothing is skipped, as that would step past the end.
        const Script::Arguments values(given.begin() + !given.empty(), given.end());
        const sqlite::Outcome outcome = sqlite::run(session_.store, {textAt(given, 0).toStdString(), values});
        script_.bindRows("csResult", outcome.rows);
        // One result serves both kinds of statement: an update of 3 rows gives 3, and a query that
        // finds 5 gives 5.
        return std::max<qint64>(outcome.changed, outcome.rows.size());
    });
    script_.bindFunction("setmark", [this](Given given) {
        const QString string = textAt(given, 0).toLower(), text = textAt(given, 2);
        const int position = int(numberAt(given, 1));
        if (session_.settings.getNmark(string, position, 1).isEmpty() || string.isEmpty() || text.isEmpty())
            throw Error("參數位置不正確");
        // The length is the width of the text in Big5 and not its number of characters: a Chinese
        // character fills 2 positions.
        session_.settings.setMark({string[0].toLatin1(), position, big5::width(text)}, text);
        session_.settings.save();
        return Value();
    });
    for (const auto& [name, names] : {std::pair{"backup7", FolderNames::plain}, {"backupcld", FolderNames::bracketed}})
        script_.bindFunction(name, [this, names = names](Given) {
            return endsProgram_ = backUpWeekday(session_, QDate::currentDate().dayOfWeek(), names);
        });
}

void TypedCommands::bindRepairs() {
    script_.bindFunction("UFIXDBF", [this](Given given) { return dbf::ufixdbf(session_.pathOf(textAt(given, 0))); });
    script_.bindFunction("UFIXFPT", [this](Given given) { return dbf::ufixfpt(session_.pathOf(textAt(given, 0))); });
    script_.bindFunction("FixTable", [this](Given given) {
        return fixTable(session_, textAt(given, 0), argument(given, 1).toBool(), argument(given, 2).toBool());
    });
    script_.bindFunction("errHandler", [this](Given given) {
        // The fourth argument is the program and the fifth the line number. The text shows them
        // the other way round, hence %5 before %4.
        session_.prompter.inform(
            QString("Error number: %1\nError message: %2\nLine of code with error: %3\n"
                    "Line number of error: %5\nProgram with error: %4")
                .arg(textAt(given, 0), textAt(given, 1), textAt(given, 2), textAt(given, 3), textAt(given, 4)));
        return Value();
    });
}

void TypedCommands::bindByteOrders() {
    // A word has its low byte first: 258 becomes 2, 1, and Word2Dec makes 258 of that again.
    // UnMSBLSB and ToMSBLSB keep the high byte first.
    script_.bindFunction("Dec2Word", [](Given given) { return reversed(highByteFirst(numberAt(given, 0), 2)); });
    script_.bindFunction("Word2Dec", [](Given given) { return numberIn(reversed(textAt(given, 0).left(2))); });
    script_.bindFunction("UnMSBLSB", [](Given given) { return numberIn(textAt(given, 0)); });
    script_.bindFunction("ToMSBLSB", [](Given given) {
        // Without a count one byte is made, which keeps only the number's lowest eight bits.
        return highByteFirst(numberAt(given, 0), given.size() > 1 ? numberAt(given, 1) : 1);
    });
}

} // namespace qnvex::app
