/*
 * Exercises OutputFile as a replacement that becomes visible only on commit: until then the former
 * content stays readable, and dropping the object leaves neither a change nor a stray file.
 */
#include "platform/files/output_file.h"
#include "support/files.h"

#include <QTemporaryDir>

namespace qnvex {
namespace {

struct Replacement : testing::Test {
    QTemporaryDir folder;
    QString path = folder.filePath("sysinit.ovl");

    QStringList names() const { return QDir(folder.path()).entryList(QDir::Files); }
};

TEST_F(Replacement, TakesThePlaceOfTheFormerOneOnlyWhenCommittedAndKeepsItsRights) {
    putFile(path, "former");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    {
        OutputFile file(path);
        file.write("abandoned");
    }
    EXPECT_EQ(contentOf(path), "former");
    EXPECT_EQ(names(), QStringList{"sysinit.ovl"});

    OutputFile file(path);
    file.write("new");
    EXPECT_EQ(contentOf(path), "former");
    file.commit();
    EXPECT_EQ(contentOf(path), "new");
    EXPECT_EQ(names(), QStringList{"sysinit.ovl"});
    // The mask drops the owner bits, which Qt reports apart from the user bits, and keeps user,
    // group and others.
    EXPECT_EQ(QFile::permissions(path) & 0x0fff,
              QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::WriteGroup);
}

TEST_F(Replacement, RemovesWhatAnEarlierOneLeftOnlyWhenNobodyCanStillBeWritingIt) {
    const QString leftover = path + ".part-0badcafe", current = path + ".part-12345678";
    putFile(leftover, "half");
    putFile(current, "being written");
    QFile old(leftover);
    // Set back two days, this leftover is old enough to be removed. The other was written a moment
    // ago and could still belong to a running writer, so it stays.
    ASSERT_TRUE(old.open(QIODevice::ReadWrite) &&
                old.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    old.close();
    OutputFile file(path);
    file.write("new");
    file.commit();
    EXPECT_EQ(names(), (QStringList{"sysinit.ovl", "sysinit.ovl.part-12345678"}));
}

} // namespace
} // namespace qnvex
