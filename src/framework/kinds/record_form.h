#pragma once

#include "framework/kinds/entry_form.h"

#include <list>

namespace qnvex {

/// Records shown and edited one at a time, each with any number of sets of lines.
struct RecordEditor {
    QString caption;
    Source source;
    ColumnDef key;
    /// Forms by name. The first two hand back a key; the third is given one. A button without its form is hidden.
    const char* searchForm = nullptr;
    const char* browseForm = nullptr;
    const char* printForm = nullptr;
    enum class Start { first, last, empty } start = Start::first;
    bool hasPointer = true; // first, previous, next and last
    /// Where a new record starts when its key is issued rather than typed, for a form whose next box is seldom filled.
    /// A document starts at its date unless it names another box.
    std::optional<ColumnDef> startWhenKeyIssued = {};
    bool adjustable = true;

    // For a form that needs no class of its own.
    Item body = {};
    Handler onNew = {};
    Handler beforeSave = {};

    /// Local tables, walked as a server's are: with its messages, and only within the user's data groups.
    bool clientSide = false;
    /// On the server the settings may have a delete only mark the record, which this form then passes over.
    bool allowsSoftDelete = true;

    std::unique_ptr<Form> make(FormContext context) const;
};

/// A grid over a view that takes the record as its master. `fromHeader` names the columns that every line takes from
/// the record at the save, besides the key.
Item lines(Source source, GridSpec spec, std::vector<ColumnDef> fromHeader = {});

/// A subclass declares its lines with addLines(), calls arrange() in its constructor and overrides the steps that it
/// adds to. A step refuses by throwing a Refusal, which leaves the form in its mode with everything that was typed.
class RecordForm : public EntryForm {
public:
    RecordForm(FormContext context, RecordEditor declared);

    /// The shown record; a blank one when there is none.
    Row& header();
    bool hasRecord() const { return !records_.empty(); }
    QString recordKey() { return header().value(editor.key.name).toText(); }
    /// Reads and shows a stored record. When there is none with that key, it returns false and the form stays.
    bool showRecord(const QString& key);
    /// Reads the shown record and its lines again.
    void reload();

    /// Lines that leave `required` blank are dropped at the save.
    Cursor& addLines(Source source, std::optional<ColumnDef> required = {}, std::vector<ColumnDef> fromHeader = {});
    /// Gives a line the record's next line id, unless it has one. The save does this for every line.
    void issueLineId(Row& line);

    // The toolbar's actions.
    void add();
    void edit();
    void save();
    void undo();
    void remove();

protected:
    /// A new, blank record is on the screen: give it its defaults.
    virtual void onNew();
    virtual void beforeEdit() {}
    /// Checks, questions and totals. Blank lines are gone by now, and no transaction is open.
    virtual void beforeSave();
    /// Inside the transaction, before the key is checked and anything is written: the place to number a new record.
    /// Should the save fail, the record gets back the values that it had before.
    virtual void beforeWrite() {}
    /// Inside the transaction, after the record and its lines were written.
    virtual void afterWrite() {}
    virtual void beforeDelete() {}
    /// Inside the transaction, before the record and its lines are deleted.
    virtual void beforeErase() {}
    /// Another record, or another mode, is on the screen.
    virtual void onShown() {}
    /// The key to show, or nothing.
    virtual std::optional<QString> search();
    virtual void print();

    /// The whole of a save and of a delete, for documents with a protocol of their own. False when nothing was done.
    virtual bool storeRecord();
    virtual bool eraseRecord();
    /// After a save: whether to go straight on to another new record, or to edit this one again.
    virtual bool goesOn(Mode saved);

    void dropBlankLines();
    /// Gives every line the record's key and `fromHeader` columns, and an id.
    void linkLines();
    /// Whether to offer Search and Print although no form is named for them.
    bool searchesItself = false, printsItself = false;
    /// Further buttons of the toolbar. Set them before arrange().
    std::vector<Command> extraActions;

    void arrange(const Item& body) override;
    Row* record() override { return &header(); }
    Values editedValues() override;
    void opened() override;
    QString loggedNumber() override { return recordKey(); }

    const RecordEditor editor;

private:
    struct LineSet {
        Cursor rows;
        std::optional<ColumnDef> required;
        std::vector<ColumnDef> fromHeader;
    };
    enum class Move { first, previous, next, last };

    std::vector<Command> pointerButtons();
    Query records() const;
    bool deletesSoftly() const;
    void move(Move where);
    void showFirstRecord();
    void reportEnd(Move where, bool isEmpty);
    void browse();
    void showHeld(Mode mode = Mode::browse);
    bool reread();
    void showNeighbour();
    void checkKey();
    void eraseRows();

    Cursor records_;
    Row none_;
    std::list<LineSet> lineSets_;
    bool atFirst_ = false;
    bool atLast_ = false;
};

} // namespace qnvex
