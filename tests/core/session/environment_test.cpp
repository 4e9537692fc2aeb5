/*
 * Starts the working environment on a temporary folder and checks what a start creates there,
 * which language and linked database it ends up with, and when it refuses. Settings reach a start
 * through the folder: a test saves them first, and constructing an Environment reads them. The
 * scripted prompter plays the clerk, giving the expected answers and keeping what it was told.
 */
#include "core/session/environment.h"
#include "support/transacted.h"

#include "core/session/refusal.h"
#include "core/settings/environment.h"
#include "core/settings/links.h"
#include "schema/creation.h"
#include "support/printers.h"
#include "support/scripted_prompter.h"

#include <QTemporaryDir>

namespace qnvex {
namespace {

class Start : public testing::Test {
protected:
    void configure(const std::vector<std::pair<SettingDef, Value>>& values) const {
        Settings settings(settingsPath(folder));
        for (const auto& [setting, value] : values)
            settings.set(setting, value);
        settings.save();
    }

    QTemporaryDir temporary;
    QDir folder{temporary.path()};
    ScriptedPrompter prompter;
};

TEST_F(Start, FurnishesAnEmptyFolderAndKeepsOutOfMaintenance) {
    Environment first(folder, prompter);
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"bak", "data", "jpg", "prg", "sysinit.ovl", "tmp", "upd"}));
    EXPECT_TRUE(first.session().store.hasTable("goods"));
    EXPECT_EQ(prompter.progressTexts.back(), "");

    // The first environment is still alive, so its own lock is the one that takes the folder
    // alone; a second start during that time has to throw.
    const FolderLock::Alone maintenance(*first.session().folderLock);
    EXPECT_THROW(Environment(folder, prompter), StoreError);
}

TEST_F(Start, OnlyTheDesktopProgramSpeaksEnglish) {
    configure({{setting::englishMessages, true}});
    EXPECT_EQ(Environment(folder, prompter).session().inLanguage("是", "Yes"), "Yes");
    EXPECT_TRUE(prompter.inEnglish);
    EXPECT_EQ(Environment(folder, prompter, Environment::Program::companion).session().inLanguage("是", "Yes"), "是");
    EXPECT_FALSE(prompter.inEnglish);
}

TEST_F(Start, UsesALinkedDatabaseAndAsksWhenItIsGone) {
    configure({{setting::invoicesLinked, true}, {setting::invoicesFolder, R"(tax\data)"}});
    prompter.expect("TAX", Answer::no);
    EXPECT_THROW(Environment(folder, prompter), Refusal);
    prompter.expect("TAX", Answer::yes);
    const TableDef& table = *findDatabase("tax")->tables.front();
    EXPECT_EQ(Environment(folder, prompter).session().store.count(from(table)), 0);

    // The row goes in through a separate store on the linked folder, so the count rising from 0 to
    // 1 shows that the session reads tax/data and not a table of its own.
    Store linked = openDataFolder(folder.filePath("tax/data"));
    transacted(linked, [&] { linked.insert(table, Row(table)); });
    EXPECT_EQ(Environment(folder, prompter).session().store.count(from(table)), 1);
}

} // namespace
} // namespace qnvex
