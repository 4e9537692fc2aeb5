/*
 * Checks how Big5 text is measured, cut, padded, ordered and converted, with many characters that
 * are two columns wide or have no code in the page.
 */
#include "platform/values/big5.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace qnvex {
namespace {

TEST(Big5, NeverCutsInsideACharacter) {
    EXPECT_EQ(big5::width(u"A中𠀀é"), 7);
    EXPECT_EQ(big5::left("A中文", 4), "A中");
    EXPECT_EQ(big5::left("A𠀀B", 2), "A");
    EXPECT_EQ(big5::left("A𠀀B", 3), "A𠀀");
    // Column 1 lies inside 中, which is left out whole; columns 1 to 4 then hold 文 and A.
    EXPECT_EQ(big5::mid("中文AB", 1, 4), "文A");
    EXPECT_EQ(big5::mid("𠀀AB", 2, 1), "A");
    EXPECT_EQ(big5::padRight("中文", 3), "中 ");
    EXPECT_EQ(big5::padLeft("中", 4, u'0'), "00中");
}

TEST(Big5, BothComparisonsFollowTheCodePage) {
    // Characters without a code follow those with one, by code point: 𠀀 comes after U+FFFD,
    // although its UTF-16 surrogates are smaller.
    const QStringList ascending{"",   "A",   "AB", "A一", "B",  "a",      "一", "十",
                                "退", "退A", "貨", "é",   "们", "\uFFFD", "𠀀", "𠀁"};
    for (int i = 0; i < ascending.size(); ++i) {
        for (int j = 0; j < ascending.size(); ++j) {
            EXPECT_EQ(big5::compare(ascending[i], ascending[j]) <=> 0, i <=> j) << i << ' ' << j;
            EXPECT_EQ(big5::compareUtf8(ascending[i].toStdString(), ascending[j].toStdString()) <=> 0, i <=> j);
            std::string a, b;
            big5::appendSortKey(ascending[i], a);
            big5::appendSortKey(ascending[j], b);
            EXPECT_EQ(a <=> b, i <=> j) << i << ' ' << j;
        }
    }
    EXPECT_NE(big5::compareUtf8("\xE4\xB8", "\xE4\xB9"), 0);
}

TEST(Big5, ConvertsSecondBytesThatLookLikeAscii) {
    EXPECT_EQ(big5::encode(u"許功蓋 碁€"), "\xB3\x5C\xA5\x5C\xBB\x5C \xF9\xD6\xA3\xE1");
    EXPECT_EQ(big5::decode("\xB3\x5C\xA5\x5C\xBB\x5C \xF9\xD6"), "許功蓋 碁");
    EXPECT_EQ(big5::encode(u"们𠀀A"), "??A");
    // A lead byte without a valid second byte becomes U+FFFD alone, so the space after it is kept.
    EXPECT_EQ(big5::decode("\xA4 A\xA4"), "\uFFFD A\uFFFD");
}

} // namespace
} // namespace qnvex
