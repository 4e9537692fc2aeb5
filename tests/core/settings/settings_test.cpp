/*
 * Checks how settings are kept as characters at fixed positions in long strings, and how those
 * strings travel to and from the file sysinit.ovl. Tests without a file work on a default Settings
 * and compare the typed value with the raw characters beneath it. Tests on the fixture write or
 * damage the file, open one or more Settings on it and look at what a save leaves. The last test
 * walks the registry that describes the settings page by page.
 */
#include "core/settings/settings.h"

#include "core/settings/custom_fields.h"
#include "core/settings/links.h"
#include "core/settings/modules.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/report_formats.h"
#include "core/settings/system.h"
#include "core/settings/variables.h"
#include "platform/values/big5.h"
#include "platform/values/error.h"
#include "support/files.h"
#include "support/printers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qnvex {
namespace {

class SettingsFile : public testing::Test {
protected:
    void write(const QByteArray& contents) const { putFile(path, contents); }
    QByteArray read() const { return contentOf(path); }

    QTemporaryDir folder;
    QString path = folder.filePath("sysinit.ovl");
};

TEST_F(SettingsFile, StartsWithFactoryValues) {
    // This object is dropped at once and leaves the file behind; the next one reads it, so the
    // values below have been through the file.
    Settings{path};
    const Settings settings(path);
    EXPECT_EQ(settings.getmark(250, 3), "220");
    EXPECT_EQ(settings.getmark(274, 1), "0");
    EXPECT_EQ(settings[setting::bomLevels], 10);
    EXPECT_EQ(settings[setting::closingDate], Date());
    EXPECT_EQ(settings[setting::giftLineKind], "");
    EXPECT_EQ(settings[setting::homeCurrency], "NTD");
    EXPECT_EQ(settings[setting::formColour], 14215660);
    EXPECT_TRUE(settings[setting::lotsModule]);

    // Settings whose name ends in Head must differ in their factory value: insert reports false in
    // second for a duplicate, which fails the check by name.
    std::set<QString> heads;
    for (const SettingInfo& info : settingsRegistry())
        if (QString(info.name).endsWith("Head")) {
            EXPECT_TRUE(heads.insert(settings.raw(info.definition)).second) << info.name;
        }
}

TEST(Settings, StoresEachKindAsItsReadersExpect) {
    // The member read defaults to value, so a case names it only where reading gives something
    // else, as 0 blank lines come back as 20. One character holds 16 as G, counting on from A for
    // 10. A false warnPriceBelowCost is stored as 1, the reverse of fourDigitMonth. Texts are cut
    // by whole characters to four bytes: 大包裝 needs six and becomes 大包, while A包裝 keeps A包, three
    // bytes, and a blank in place of half a character.
    const struct {
        SettingDef setting;
        Value value;
        QString stored;
        Value read = value;
    } cases[] = {
        {setting::salesSlipFormat, 16, "G"},
        {setting::bomLevels, 7, " 7"},
        {setting::salesLineLimit, 5, "05"},
        {setting::batchBlankLines, 0, "0 ", 20},
        {setting::taxByGoods, true, "!"},
        {setting::warnPriceBelowCost, false, "1"},
        {setting::fourDigitMonth, true, "1"},
        {setting::closingDate, Date(2024, 3, 5), "2024.03.05"},
        {setting::defaultCustomer, "  C1", "C1        ", "C1"},
        {setting::salesPackageName, "大包裝", "大包", "大包"},
        {setting::salesPackageName, "A包裝", "A包 ", "A包"},
    };
    for (const auto& [setting, value, stored, read] : cases) {
        Settings settings;
        settings.set(setting, value);
        EXPECT_EQ(settings.raw(setting), stored);
        EXPECT_EQ(settings.value(setting), read);
    }
}

TEST(Settings, ReadsTheClosingDateInEitherCountOfYears) {
    // Years below the common era's range count from 1911: 0095 and 95 both give 95 + 1911 = 2006,
    // and 0113 gives 2024, a leap year, so February 29 is read. February 30 does not exist and
    // yields the empty date, as blanks and zeros do.
    const struct {
        const char* stored;
        Date read;
    } cases[] = {
        {"0095.01.31", Date(2006, 1, 31)},
        {"2006.01.31", Date(2006, 1, 31)},
        {"95.01.31  ", Date(2006, 1, 31)},
        {"0113.02.29", Date(2024, 2, 29)},
        {"          ", Date()},
        {"    .  .  ", Date()},
        {"0000000000", Date()},
        {"0113.02.30", Date()},
    };
    for (const auto& [stored, read] : cases) {
        Settings settings;
        settings.setRaw(setting::closingDate, stored);
        EXPECT_EQ(settings[setting::closingDate], read) << stored;
    }
}

TEST(Settings, CountsPositionsInBig5Bytes) {
    Settings settings;
    settings.set(setting::dealerLevelNames[0], "甲");
    settings.set(setting::dealerLevelNames[1], "乙");
    settings.set(setting::refuseShortStock, true);
    EXPECT_EQ(settings.getmark(298, 2), "乙");
    // 甲 and 乙 take two bytes each but one QChar each, so counting in QChars would look two places
    // too far on.
    EXPECT_EQ(settings.getNmark("", 371, 1), "1");

    // Positions 297 and 298 are the second byte of 甲 and the first of 乙. The halves left at 296
    // and 299 turn into blanks, so the string keeps its width of 500 and later settings stay in
    // place.
    settings.setMark({'1', 297, 2}, "xy"); // over half of each character
    EXPECT_EQ(settings.getmark(296, 4), " xy ");
    EXPECT_EQ(big5::width(settings.string('1')), 500);
    EXPECT_TRUE(settings[setting::refuseShortStock]);

    settings.set(setting::goodsFieldCaptions[15], "產地");
    EXPECT_EQ(settings.getNmark("3", 343, 4), "產地");
    // A read that runs over the end returns what is left, here positions 499 and 500; one that
    // begins past the end returns an empty text.
    EXPECT_EQ(settings.getmark(499, 5).size(), 2);
    EXPECT_EQ(settings.getmark(501, 1), "");
}

TEST(Settings, AValueReadIsReadAnewAfterEachWayItsCharactersChange) {
    Settings settings;
    // Reads once before the change, so that a value remembered from that read would show up as a
    // wrong second result.
    const auto readThenChange = [&](const std::function<void()>& change) {
        static_cast<void>(settings[setting::bomLevels]);
        change();
        return settings[setting::bomLevels];
    };
    const SettingPlace place = setting::bomLevels.place;
    EXPECT_EQ(readThenChange([&] { settings.set(setting::bomLevels, 7); }), 7);
    EXPECT_EQ(readThenChange([&] { settings.setRaw(setting::bomLevels, " 8"); }), 8);
    EXPECT_EQ(readThenChange([&] { settings.setMark(place, " 9"); }), 9);
    QString string = settings.string(place.string);
    // Positions count from 1 and QString from 0, hence the minus one.
    string.replace(place.position - 1, place.width, "12");
    EXPECT_EQ(readThenChange([&] { settings.setString(place.string, string); }), 12);

    // Another definition of the same characters reads them too, and a copy reads what the copy holds.
    SettingDef same = setting::bomLevels;
    Settings copy = settings;
    settings.set(setting::bomLevels, 3);
    EXPECT_EQ(settings.value(same), 3);
    EXPECT_EQ(copy[setting::bomLevels], 12);
    // The copy has just been read as 12, so the assignment must also do away with anything
    // remembered from that read.
    copy = settings;
    EXPECT_EQ(copy[setting::bomLevels], 3);
}

TEST(Settings, KeepsAFolderWholeAcrossItsTwoHalves) {
    // The cases vary in length and include a blank and two-byte characters, either of which could
    // be lost or split where the halves join.
    for (const QString folder :
         {R"(D:\TAX)", R"(D:\SYSTEMS\TAX\DATA)", R"(D:\SYSTEMS\TAX發票)", R"(D:\SYSTEMS\OUR TAX)"}) {
        Settings settings;
        settings.set(setting::invoicesFolder, folder);
        EXPECT_EQ(settings[setting::invoicesFolder], folder);
    }
}

TEST_F(SettingsFile, TwoWorkstationsDoNotUndoEachOther) {
    // Both load before either saves, so each holds an outdated picture of the other's changes.
    Settings office(path), shop(path);
    office.set(setting::dealerLevelNames[0], "甲");
    office.set(setting::companyTitle, "大同行");
    office.save();
    shop.set(setting::refuseShortStock, true);
    // The title equals what this workstation loaded, so it is no change and must not overwrite the
    // one the office has saved meanwhile.
    shop.set(setting::companyTitle, ""); // as its form showed it
    shop.save();
    // The second save by the office still holds the old refuseShortStock and must leave the shop's
    // value standing.
    office.save();

    const Settings next(path);
    EXPECT_EQ(next[setting::dealerLevelNames[0]], "甲");
    EXPECT_EQ(next[setting::companyTitle], "大同行");
    EXPECT_TRUE(next[setting::refuseShortStock]);
}

TEST_F(SettingsFile, ADamagedFileIsRefusedAndLeftAlone) {
    Settings running(path);
    // Covers a file cut short, an empty one, and one with a number where a string belongs. The
    // Settings opened beforehand must refuse to save over it as well, since writing would destroy
    // what could still be recovered.
    for (const QByteArray& damaged : {read().left(700), QByteArray(), QByteArray(R"({"_xsysmark": 1})")}) {
        write(damaged);
        EXPECT_THROW(Settings{path}, Error);
        EXPECT_THROW(running.save(), Error);
        EXPECT_EQ(read(), damaged);
    }
}

TEST_F(SettingsFile, BringsStringsToLengthAndKeepsNoStrangers) {
    // A short string is filled with blanks to 500, a blank string 2 gets 400 zeros and then
    // blanks, and the absent string b becomes 500 zeros. The key _xnowpwd is not one of the
    // strings, so the next save drops it.
    write(R"({"_xsysmark": "1", "_xsysmark2": "  ", "_xsysmarka": "1234567890", "_xnowpwd": "secret"})");
    Settings settings(path);
    EXPECT_EQ(settings.string('1'), QString("1").leftJustified(500));
    EXPECT_EQ(settings.string('2'), QString(400, u'0').leftJustified(500));
    EXPECT_EQ(settings.getNmark("A", 10, 5), "0");
    EXPECT_EQ(settings.string('b'), QString(500, u'0'));
    settings.save();
    EXPECT_FALSE(read().contains("secret"));
}

TEST(SettingsRegistry, PagesHaveACaptionAtTheStartOfEveryLine) {
    int parameterPages = 0;
    for (const SettingPage& page : settingPages()) {
        parameterPages += std::string_view(page.form) == "setmark";
        for (const SettingGroup& group : page.groups) {
            std::set<int> lines;
            // Several settings may share a line; insert succeeds for the first of them, which
            // alone must carry the caption.
            for (const SettingInfo& info : group.settings)
                if (lines.insert(info.line).second) {
                    EXPECT_STRNE(info.caption, "") << info.name;
                }
        }
    }
    EXPECT_EQ(parameterPages, 12);
}

} // namespace
} // namespace qnvex
