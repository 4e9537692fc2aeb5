#include "platform/values/code_index.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <map>

namespace qnvex {
namespace {

TEST(CodeIndex, NumbersCodesInTheOrderFirstMetAndFindsEachAgainAsItGrows) {
    CodeIndex index;
    std::map<QByteArray, int> expected;
    QRandomGenerator dice(47);
    // Codes that share their beginnings and ends, the empty one, and one byte apart, met again and again.
    for (int round = 0; round < 20000; ++round) {
        // Some as long as the bytes that a slot keeps of a code, one byte over or under, or ending in a zero byte.
        static const QByteArray edges[] = {"ABCDEF",
                                           "ABCDEFG",
                                           "ABCDEFGH",
                                           "ABCDEFGX",
                                           "ABCDEFGHI",
                                           "ABCDEFGHIJKLMN",
                                           "ABCDEFGHIJKLMNO",
                                           "ABCDEFGHIJKLMNX",
                                           "ABCDEFGHIJKLMNOP",
                                           "ABCDEFGHIJKLMNOX",
                                           QByteArray("ABCDEF\0", 7),
                                           QByteArray("ABCDEFGHIJKLMN\0", 15),
                                           QByteArray("A\0", 2),
                                           "A"};
        const QByteArray code = round % 97 == 0   ? QByteArray()
                                : round % 13 == 0 ? edges[dice.bounded(int(std::size(edges)))]
                                                  : ("G" + QByteArray::number(dice.bounded(3000)) + "箱");
        // Room made for more on the way keeps the codes numbered.
        if (round == 5000)
            index.reserve(30000, 300000);
        const auto [number, isNew] = index.insert(code);
        const auto [known, added] = expected.try_emplace(code, int(expected.size()));
        EXPECT_EQ(isNew, added);
        ASSERT_EQ(number, known->second);
    }
    EXPECT_EQ(index.size(), int(expected.size()));
    for (const auto& [code, number] : expected) {
        EXPECT_EQ(index.find(code), number);
        EXPECT_EQ(index.at(number), code);
    }
    EXPECT_EQ(index.find("G3000箱"), -1);
    EXPECT_EQ(index.find("G1"), expected.contains("G1") ? expected.at("G1") : -1);
    EXPECT_EQ(CodeIndex().find("G1"), -1);
}

} // namespace
} // namespace qnvex
