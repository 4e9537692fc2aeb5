#pragma once

// A set of DBF files that one installation writes and another reads back: what the forms of every set share.

#include "app/exchange/sets/named_masters.h"
#include "core/session/session.h"
#include "platform/dbf/table_set.h"

namespace qnvex::app::exchange {

struct Repricing;

struct ExchangeSet {
    dbf::TableSet files;
    /// What the names that an export gives begin with, before their date.
    QString letter = {};
    /// How the date in the names is written, whatever the date style.
    QString dateFormat = "yyMMdd";
    /// Told when a path bears the name of no file of the set, with the names that it takes.
    QString notOfSet = {};
    /// The masters that the files name, which the clerk hears of where this firm lacks them.
    std::vector<NamedMaster> names = {};
    /// What the files keep of stored rows (`keeps`) only this firm's documents make, as the stock of goods: a new row
    /// starts with none of it rather than with the other firm's figures.
    bool keepsAreOwn = false;

    /// The names that an export writes into `folder` for a day, without the suffixes; no date for a blank day.
    QString prefix(const QString& folder, const Date& day) const;
    /// The names of the files that an import takes, as the clerk reads them: "檔名結尾為 A1.DBF 或 A2.DBF".
    QString namesTaken() const;
};

/// "A1.DBF、A2.DBF 或 A3.DBF".
QString listOfNames(const QStringList& suffixes);

/// What an import does with documents that the store holds already, and whether it prices lines afresh.
struct SetChoices {
    dbf::Stored stored = dbf::Stored::replaced;
    const Repricing* repricing = nullptr;
};

/// Writes the set's files into the folder that the clerk typed, named by `day`, each with the rows that `where`
/// chooses of its table. Returns the paths written.
QStringList exportSet(Session& session, const ExchangeSet& set, const QString& folder, const Date& day,
                      std::span<const Condition> where);

/// Reads the set that the typed path names by any of its files, and stores it in one transaction. Refuses a path that
/// names no file of the set; a file that is missing, damaged or of another set is an Error naming it, and a write that
/// fails a StoreError. Where the documents to be stored name customers or goods that the store lacks, the clerk is
/// asked first; false when the clerk stops there. Nothing is posted and no counter moves.
bool importSet(Session& session, const ExchangeSet& set, const QString& typed, const SetChoices& choices);

} // namespace qnvex::app::exchange
