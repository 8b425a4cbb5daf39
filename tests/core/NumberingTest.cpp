/*
 * Builds contract, project and goods numbers from templates and compares them with what the stored
 * numbers call for. The scripted clock and the kind rows inserted up front settle the date and
 * code tokens, and with them the text around the counter. MakeNumber then looks through the Bh
 * column of the table that belongs to the kind, takes the highest number that fits the template
 * and adds the step. Further tests cover templates that are refused with a reason, and the
 * splitting of a stored rule into its switch and its template.
 */
#include "core/common/Numbering.h"
#include "core/Globals.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Kinds other than 0 and 2 fall through to the goods table; the cases reach it with kind 4.
QString numberedTable(int kind)
{
    return kind == 0 ? u"T_Contract"_s : kind == 2 ? u"T_Project"_s : u"T_ShopList"_s;
}

TEST(MakeNumberTest, TemplatesWithAFixedClock)
{
    Workstation ws;
    ScriptedDesktopGuard desktop;
    // Month and day have one digit each, so the expected 03 and 05 also prove the padding to two
    // digits.
    desktop->clock = QDateTime(QDate(2024, 3, 5), QTime(14, 30));
    gConn.insert(
        u"T_PactKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s, u"MemoValue"_s}, {3, 0, u"工程"_s, u"GC"_s});
    // MemoValue is left out here, so {htcode} for category 4 expands to nothing: the template
    // {htcode}-{R,3,1,R} with -002 stored gives -003.
    gConn.insert(u"T_PactKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {4, 0, u"无编码"_s});
    gConn.insert(
        u"T_ProjectKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s, u"MemoValue"_s}, {3, 0, u"P"_s, u"PK"_s});
    gConn.insert(
        u"T_ShopKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s, u"MemoValue"_s}, {3, 0, u"S"_s, u"SK"_s});

    // Holds HT202403050001 to HT202403050007, which makes 0008 the next number of that day.
    QStringList day7;
    for (int i = 1; i <= 7; ++i)
        day7 << u"HT2024030500"_s + QString::number(i).rightJustified(2, u'0');

    // The counter token needs exactly two fields, width and step, or it stays in the result as
    // plain text. A field that is not a number falls back to width 4 or step 1: with {R,x,1,R} the
    // stored A0012 leads to A0013, while A013 has three digits and is passed over.
    struct Case {
        const char *what;
        int kind;
        QString numberTemplate;
        int category;
        QStringList stored;
        QString expected;
    } cases[] = {
        {"seeded template counts on", 0, u"HT{YYYY}{M}{D}{R,4,1,R}"_s, 0, day7,
            u"HT202403050008"_s},
        {"a new day starts again", 0, u"HT{YYYY}{M}{D}{R,4,1,R}"_s, 0, {u"HT202403040009"_s},
            u"HT202403050001"_s},
        {"step 2", 0, u"HT{YYYY}{M}{D}{R,4,2,R}"_s, 0, {}, u"HT202403050002"_s},
        {"every date token", 0, u"{YYYY}/{YY}/{M}/{D}/{YY}"_s, 0, {}, u"2024/24/03/05/24"_s},
        {"a padded wider number is not the template's", 2, u"XM{YY}-{R,3,1,R}"_s, 0,
            {u"XM24-009"_s, u"XM24-0100"_s}, u"XM24-010"_s},
        {"a value beyond the width is written in full", 0, u"A{R,2,1,R}"_s, 0, {u"A99"_s},
            u"A100"_s},
        {"and found again", 0, u"A{R,2,1,R}"_s, 0, {u"A99"_s, u"A100"_s, u"A05"_s}, u"A101"_s},
        {"no category keeps the code token", 0, u"{htcode}-{R,3,1,R}"_s, 0, {}, u"{htcode}-001"_s},
        {"category code", 0, u"{htcode}-{R,3,1,R}"_s, 3, {u"GC-004"_s, u"gc-006"_s}, u"GC-007"_s},
        {"empty category code", 0, u"{htcode}-{R,3,1,R}"_s, 4, {u"-002"_s}, u"-003"_s},
        {"other code tokens stay", 0, u"{bmcode}{xmxxcode}{xmcode}{cpcode}{htcode}"_s, 3, {},
            u"{bmcode}{xmxxcode}{xmcode}{cpcode}GC"_s},
        {"project code", 2, u"{xmcode}{htcode}{R,2,1,R}"_s, 3, {}, u"PK{htcode}01"_s},
        {"goods code", 4, u"HP{cpcode}{R,3,5,R}"_s, 3, {u"HPSK010"_s}, u"HPSK015"_s},
        {"one field", 0, u"A{YY}{R,4,R}"_s, 0, {}, u"A24{R,4,R}"_s},
        {"three fields", 0, u"A{R,4,1,2,R}"_s, 0, {}, u"A{R,4,1,2,R}"_s},
        {"no fields", 0, u"A{R,,R}"_s, 0, {}, u"A{R,,R}"_s},
        {"width not a number", 0, u"A{R,x,1,R}"_s, 0, {u"A0012"_s, u"A013"_s}, u"A0013"_s},
        {"step not a number", 0, u"A{R,3,y,R}"_s, 0, {u"A012"_s}, u"A013"_s},
        {"token before the end", 0, u"{R,3,1,R}-HT"_s, 0, {u"001-HT"_s, u"002-HT"_s, u"009-HTX"_s},
            u"003-HT"_s},
        {"token in the middle", 0, u"X{R,3,1,R}Y"_s, 0, {u"X004Y"_s, u"X007"_s, u"X008Z"_s},
            u"X005Y"_s},
        {"_ in the prefix is no wildcard", 0, u"A_B{R,3,1,R}"_s, 0, {u"A_B002"_s, u"AXB005"_s},
            u"A_B003"_s},
        {"% in the prefix is no wildcard", 0, u"50%{R,2,1,R}"_s, 0, {u"50%03"_s, u"50XY07"_s},
            u"50%04"_s},
        {"[ in the prefix is no class", 0, u"[AB]{R,2,1,R}"_s, 0, {u"A09"_s, u"[AB]01"_s},
            u"[AB]02"_s},
        {"a backslash in the prefix", 0, u"A\\{R,2,1,R}"_s, 0, {u"A\\06"_s}, u"A\\07"_s},
    };
    // Stored numbers are compared without regard to case: GC-004 and gc-006 under category 3 give
    // GC-007. Digits beyond the width count only when they are not padding: for width 2, A100
    // follows A99 and then leads to A101, but XM24-0100 is ignored for width 3.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString table = numberedTable(c.kind);
        // Numbers left by the case before would raise the result. The step 2 case, for one,
        // expects 0 + 2 = 0002 from an empty table.
        gConn.execute(u"DELETE FROM "_s + table);
        for (const QString &bh : c.stored)
            gConn.insert(table, {u"Bh"_s}, {bh});
        EXPECT_EQ(Pub_Common::MakeNumber(c.kind, c.numberTemplate, c.category), c.expected);
    }
}

TEST(MakeNumberTest, MonthAndDayAboveNineAndNumbersOfOtherTables)
{
    Workstation ws;
    ScriptedDesktopGuard desktop;
    desktop->clock = QDateTime(QDate(2031, 11, 23), QTime(0, 0));
    // The prefix fits both templates below, but the number sits in the project table. The contract
    // count therefore starts at 0001, and only the project count goes on from 0041 to 0042.
    gConn.insert(u"T_Project"_s, {u"Bh"_s}, {u"HT203111230041"_s});
    EXPECT_EQ(Pub_Common::MakeNumber(0, u"HT{YYYY}{M}{D}{R,4,1,R}"_s, 0), u"HT203111230001"_s);
    EXPECT_EQ(Pub_Common::MakeNumber(2, u"HT{YYYY}{M}{D}{R,4,1,R}"_s, 0), u"HT203111230042"_s);
}

// Templates that cannot give a usable number are refused with the reason, and
// nothing of them is expanded: a step below 1 would repeat a stored number, a
// width beyond the number column would build text that can never be stored.
TEST(MakeNumberTest, UnusableTemplatesAreRefused)
{
    Workstation ws;
    ScriptedDesktopGuard desktop;
    desktop->clock = QDateTime(QDate(2024, 3, 5), QTime(14, 30));
    // A0007 makes the accepted template with width 4 give A0008. It has too few digits for width
    // 99, so that case starts at 1.
    gConn.insert(u"T_Contract"_s, {u"Bh"_s}, {u"A0007"_s});

    // The limit of 100 characters applies to the width alone and to the finished number. A plus 99
    // digits is exactly 100 and passes, AB plus 99 digits is 101 and is refused, and width 101 is
    // refused whatever stands before it.
    struct Case {
        const char *what;
        QString numberTemplate;
        QString expected;
        QString failure;
    } cases[] = {
        {"step 0", u"A{R,4,0,R}"_s, {}, u"编号规则的增量必须大于0。"_s},
        {"negative step", u"A{R,4,-3,R}"_s, {}, u"编号规则的增量必须大于0。"_s},
        {"step 1 after a refusal", u"A{R,4,1,R}"_s, u"A0008"_s, {}},
        {"a hundred million digits", u"A{R,100000000,1,R}"_s, {}, u"编号规则的位数不能超过100。"_s},
        {"two thousand million digits", u"A{R,2000000000,1,R}"_s, {},
            u"编号规则的位数不能超过100。"_s},
        {"one digit over the column", u"{R,101,1,R}"_s, {}, u"编号规则的位数不能超过100。"_s},
        {"the whole column", u"A{R,99,1,R}"_s, u"A"_s + QString(98, u'0') + u"1"_s, {}},
        {"the prefix makes it too long", u"AB{R,99,1,R}"_s, {},
            u"编号超过100个字符，请修改编号规则。"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The text is filled beforehand because a successful call has to clear it, not just leave
        // it alone.
        QString failure = u"left from before"_s;
        EXPECT_EQ(Pub_Common::MakeNumber(0, c.numberTemplate, 0, &failure), c.expected);
        EXPECT_EQ(failure, c.failure);
    }
    // Without a place for the reason the refusal is still empty text.
    EXPECT_EQ(Pub_Common::MakeNumber(0, u"A{R,4,0,R}"_s, 0), QString());
}

TEST(MakeNumberTest, RuleSwitchAndTemplate)
{
    // Only a leading 1 switches the rule on; 0, 2 and empty text leave it off. The template is the
    // part between the first and the second colon, so 1:A:B yields A, and a memo without a colon
    // yields an empty template.
    struct Case {
        QString memo;
        bool on;
        QString numberTemplate;
    } cases[] = {
        {u"1:HT{YYYY}{M}{D}{R,4,1,R}"_s, true, u"HT{YYYY}{M}{D}{R,4,1,R}"_s},
        {u"0:HT{YYYY}{M}{D}{R,4,1,R}"_s, false, u"HT{YYYY}{M}{D}{R,4,1,R}"_s},
        {u"2:HT"_s, false, u"HT"_s},
        {u"1:A:B"_s, true, u"A"_s},
        {u"1"_s, true, u""_s},
        {u""_s, false, u""_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.memo.toStdString());
        const Pub_Common::NumberRule rule = Pub_Common::ParseNumberRule(c.memo);
        EXPECT_EQ(rule.on, c.on);
        EXPECT_EQ(rule.numberTemplate, c.numberTemplate);
    }
}

} // namespace
