#pragma once

// Everything in which one SQL server differs from another. In a pattern, {0}, {1} … stand for its arguments.

#include "platform/store/store.h"

namespace qnvex {

struct Dialect {
    struct Function {
        std::string_view name;
        std::string_view pattern;
    };
    /// Part of the server's message, or its error number.
    struct Symptom {
        const char* sign;
        StoreError::Reason reason;
    };

    const char* beforePort; // what joins the port to the server's name in the connection string
    const char* options;    // the end of the connection string
    std::string_view opening;

    std::span<const Function> functions; // those that Connection describes
    std::string_view fraction;           // a parameter that is not a whole number
    std::string_view limited;            // {0}: what follows SELECT, {1}: the number of rows
    std::string_view inserted;           // gives the new id. {0}: table and columns, {1}: VALUES …
    std::string_view cut;                // {0}: a text, {1}: its width in Big5 bytes

    std::string_view textOrder; // makes the order of texts, unless it is there; empty where the server has it
    /// Makes the function of `inTextOrder`, unless it is there. Null where there is none.
    const std::string& (*makeInTextOrder)();
    std::string_view inTextOrder; // {0}: a text, as it orders in Big5; empty where the server's own order stands
    /// {0}: a text, grouped by its characters in that order, which an index of the order gives without sorting;
    /// empty where the text itself is grouped so.
    std::string_view groupedInTextOrder;
    /// {0}: a text, as its bytes compare with a bound of ASCII alone, which orders the same way as in Big5 (both put
    /// every other character after ASCII) without working out each row's order; empty where the text itself does.
    std::string_view inBytes;
    std::string_view leastText;     // {0}: the least of texts in that order; empty where min() gives it
    std::string_view greatestText;  // {0}: the greatest
    std::string_view textOrderName; // in the words of `text` and `memo`
    std::string_view textOrderOf;   // the name of a column's order, from the table's name and the column's
    std::string_view text;          // {0}: the width, {1}: the order
    std::string_view memo;
    std::string_view bound;              // {0}: a number that bounds a column's range
    std::string_view rangesBoundByCasts; // a row for each range bounded otherwise: its table's name, its column's
    std::string_view studyTables; // has the server learn what every table holds, for its plans; empty where it learns
                                  // that by itself before it plans
    std::string_view identity;
    /// The tables whose pages keep no room for a row changed where it stands, by their names; {0}: giving that table's
    /// pages room; and rewriting its pages in the order of {1}, its primary key. Empty where a server keeps no room.
    std::string_view withoutRoom;
    std::string_view leaveRoom;
    std::string_view rewrite;
    /// Whether a query may be recursive in the words of SQLite (`WITH RECURSIVE`), with a subquery in its recursive
    /// part.
    bool queriesRecursively = false;
    std::string_view findTable;
    std::string_view findColumns; // a row for each column of each table: the table's name, the column's
    std::string_view addColumn;   // {0}: the table, {1}: the column with its type

    /// Each holds its lock until the transaction ends.
    std::string_view lockForWriting;
    std::string_view lockForReading;
    std::string_view savepoint; // {0}: its name
    std::string_view release;   // empty where there is no such thing
    std::string_view rollBackTo;
    std::string_view stillInTransaction; // gives a row unless an error has undone all of it
    // Part of the words of a refusal from a transaction in which a statement failed, which takes nothing until it is
    // undone to a savepoint or wholly; empty where a failed statement undoes only itself.
    std::string_view refusesUntilUndone;

    /// A workstation's hold on the books for as long as its session on the server lasts, shared with the others or
    /// alone. Taking one answers 1 where it was got, at once, and 0 otherwise.
    std::string_view takePresent;
    std::string_view leavePresent;
    std::string_view takeAlone;
    std::string_view leaveAlone;
    std::string_view clock; // the server's clock in whole seconds, the same for every workstation

    /// Empty where the connection does not keep statements prepared. {0}: its name, {1}: the statement with its
    /// parameters numbered $1, $2…, or the parameters of one execution.
    std::string_view prepare;
    std::string_view executePrepared;

    /// Empty where many rows go in one VALUES each. {0}: INSERT INTO the table with its columns, {1}: an array for each
    /// column, in their order, from `arrayOfTexts` or `arrayOfNumbers`, whose parameter is the column's values in the
    /// server's form of an array literal, '{"a","b",NULL}'.
    std::string_view insertedFromArrays;
    std::string_view arrayOfTexts;
    std::string_view arrayOfNumbers;

    /// Empty where each update of a row goes on its own. Updates of the first row, by id, of each key, in one
    /// statement: {0} the UPDATE … SET, its values the columns of "_each", {1} the table, {2} VALUES and the rows of
    /// "_each", {3} its columns, {4} the condition on a row of the table as "_first" that it holds the key of a row of
    /// "_each". A value of the first row is cast, as `numberOfEach` or `textOfEach` say with the value as {0}.
    std::string_view updatedEach;
    std::string_view numberOfEach;
    std::string_view textOfEach;

    std::span<const Symptom> symptoms;
    /// Part of the server's message, or its error number, where it answered a login and turned it away: the user
    /// or the password that it does not take, or a database that it does not have.
    std::span<const char* const> refusedLogin;
    std::span<const char* const> noSuchDatabase;
};

/// Makes `qnvex_order(text)`: the bytes of the text's Big5 codes, which order as big5::compare() orders texts.
const std::string& makePostgresInBig5();

/// By the name of the ODBC driver. SQL Server's unless the name says PostgreSQL.
const Dialect& dialectOf(const QString& driver);

/// The pattern with its arguments in their places.
Sql filled(std::string_view pattern, const std::vector<Sql>& arguments);
/// A statement as Connection describes it, in the server's words.
Sql translated(const Dialect& dialect, const Sql& portable);

} // namespace qnvex
