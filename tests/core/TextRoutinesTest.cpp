/*
 * Checks the text, date, file and caption helpers against exact expected results. Most tests walk
 * a table of inputs and compare each result, printing the failing input. The folder test builds a
 * real tree in a temporary directory and compares listings before and after. The caption test
 * reads the database behind gConn, so it creates its Workstation before the first lookup.
 */
#include "core/common/TextRoutines.h"
#include "core/Globals.h"
#include "core/common/UniCaption.h"
#include "tests/support/Workstation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(GuidTest, ThirtyTwoUpperCaseHexDigits)
{
    const QString a = modUniCaption::NewGuidString();
    const QString b = modUniCaption::NewGuidString();
    // \A and \z tie the pattern to the whole string; with $ a trailing line break would still
    // match.
    const QRegularExpression form(u"\\A[0-9A-F]{32}\\z"_s);
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_TRUE(form.match(b).hasMatch()) << b.toStdString();
    EXPECT_NE(a, b);

    // Each part is padded to its full width: 0xABCD becomes 0000ABCD, 0x1 becomes 0001 and the
    // byte 0xa becomes 0A. The null id gives an empty text, not 32 zeros.
    EXPECT_EQ(modUniCaption::GuidText(QUuid(0xABCD, 0x1, 0xBEEF, 0, 0xa, 0x10, 0xff, 0, 5, 0, 0xc)),
        u"0000ABCD0001BEEF000A10FF0005000C"_s);
    EXPECT_EQ(modUniCaption::GuidText(QUuid()), u""_s);
}

TEST(TextRoutinesTest, KeepAlphaNum)
{
    // Only ASCII letters and digits stay, in their own case. The full-width Ａ and １ go although
    // Unicode counts them as a letter and a digit, so the fourth text leaves just b.
    const std::pair<QString, QString> cases[] = {
        {u"ab-12 ?Z"_s, u"ab12Z"_s},
        {u"合同管理"_s, u""_s},
        {u""_s, u""_s},
        {u"Ａb１"_s, u"b"_s},
        {u"x' or '1'='1"_s, u"xor11"_s},
    };
    for (const auto &[text, kept] : cases)
        EXPECT_EQ(Pub_Common::KeepAlphaNum(text), kept) << text.toStdString();
}

TEST(TextRoutinesTest, FormatFileSize)
{
    // KB shows one decimal and MB two: 1280/1024 and 1310720/1048576 are both 1.25, yet give 1.2KB
    // and 1.25MB. The unit is chosen before rounding, so 1048575 is 1024KB and not 1MB. GB is the
    // largest unit, however big the size.
    const std::pair<double, QString> cases[] = {
        {0, u"0B"_s},
        {512, u"512B"_s},
        {1023, u"1023B"_s},
        {1024, u"1KB"_s},
        {1280, u"1.2KB"_s},
        {1331.2, u"1.3KB"_s},
        {1536, u"1.5KB"_s},
        {1048575, u"1024KB"_s},
        {1048576, u"1MB"_s},
        {1310720, u"1.25MB"_s},
        {1073741823, u"1024MB"_s},
        {1073741824, u"1GB"_s},
        {2684354560.0, u"2.5GB"_s},
        {5e12, u"4656.61GB"_s},
    };
    for (const auto &[size, text] : cases)
        EXPECT_EQ(Pub_Common::FormatFileSize(size), text) << size;
}

TEST(TextRoutinesTest, GetBetween)
{
    // The end mark is looked for after the start mark: an earlier ",R}" is skipped, and in "{R,R}"
    // the comma already used by the start cannot serve the end too. The first pair wins, letter
    // case counts, and a missing mark gives an empty text.
    struct Case {
        QString text, start, end, between;
    } cases[] = {
        {u"HT{R,4,1,R}"_s, u"{R,"_s, u",R}"_s, u"4,1"_s},
        {u"HT"_s, u"{R,"_s, u",R}"_s, u""_s},
        {u"HT{R,4"_s, u"{R,"_s, u",R}"_s, u""_s},
        {u"{R,,R}"_s, u"{R,"_s, u",R}"_s, u""_s},
        {u",R}x{R,5,2,R}"_s, u"{R,"_s, u",R}"_s, u"5,2"_s},
        {u"{R,R}"_s, u"{R,"_s, u",R}"_s, u""_s},
        {u"{R,1,R}{R,2,R}"_s, u"{R,"_s, u",R}"_s, u"1"_s},
        {u"{r,4,1,R}"_s, u"{R,"_s, u",R}"_s, u""_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Pub_Common::GetBetween(c.text, c.start, c.end), c.between)
            << c.text.toStdString();
}

TEST(TextRoutinesTest, DateTextHasNoLeadingZeros)
{
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 30));
    EXPECT_EQ(Pub_Common::DateText(t), u"2024-3-5"_s);
    EXPECT_EQ(Pub_Common::DateText(QDate(2024, 12, 31)), u"2024-12-31"_s);
    EXPECT_EQ(Pub_Common::DateText(QDate(2025, 1, 1)), u"2025-1-1"_s);
}

TEST(TextRoutinesTest, TextTestsIgnoreLetterCase)
{
    // The first argument is the text looked for, the second the text searched.
    EXPECT_TRUE(Pub_Common::ContainsText(u".DOCX"_s, u".doc.docx"_s));
    EXPECT_FALSE(Pub_Common::ContainsText(u".xls"_s, u".doc.docx"_s));

    // The pattern has no anchors, so an address between other words matches. \w covers ASCII only
    // here, which is why the Chinese address fails.
    const QString email = uR"(\w+([-+.]\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*)"_s;
    const std::pair<QString, bool> cases[] = {
        {u"li.si@example.com"_s, true},
        {u"LI-SI+x@Mail.Example.CN"_s, true},
        {u"联系: wang@abc.com 谢谢"_s, true},
        {u"wang@abc"_s, false},
        {u"@abc.com"_s, false},
        {u"张三@例子.中国"_s, false},
    };
    for (const auto &[text, matches] : cases)
        EXPECT_EQ(Pub_Common::RegexTest(email, text), matches) << text.toStdString();
    // An invalid pattern gives false, even for a text equal to it.
    EXPECT_FALSE(Pub_Common::RegexTest(u"(["_s, u"(["_s));
}

TEST(TextRoutinesTest, SelectAllText)
{
    QLineEdit box(u"Admin"_s);
    box.setCursorPosition(2);
    Pub_Common::SelectAllText(&box);
    EXPECT_EQ(box.selectionStart(), 0);
    EXPECT_EQ(box.selectedText(), u"Admin"_s);
}

// ASSERT_TRUE returns from this helper only, so a failed open is recorded but the calling test
// goes on.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Hidden entries are listed too, otherwise a surviving .hidden would go unnoticed. Sorting by name
// lets the result be compared with a fixed list.
QStringList entries(const QString &path)
{
    return QDir(path).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(ResetFolderTest, EmptiesOnlyTheFolderItIsGiven)
{
    QTemporaryDir root;
    const QString base = root.path() + u"/work folder"_s;

    // A missing folder is made, with its parents.
    const QString list = base + u"/temp/list"_s;
    Pub_Common::ResetFolder(list);
    EXPECT_TRUE(QDir(list).exists());

    // Files go, sub-folders and their files stay; so does everything beside the folder.
    touch(list + u"/a.doc"_s);
    touch(list + u"/.hidden"_s);
    touch(list + u"/名 称.txt"_s);
    ASSERT_TRUE(QDir(list).mkdir(u"sub"_s));
    touch(list + u"/sub/keep.txt"_s);
    touch(base + u"/temp/beside.txt"_s);
    const QString outside = root.path() + u"/outside.txt"_s;
    touch(outside);
    // The link to a file must go while its target stays; the link to a folder counts as a
    // sub-folder and is kept.
    ASSERT_TRUE(QFile::link(outside, list + u"/link.txt"_s));
    ASSERT_TRUE(QFile::link(root.path(), list + u"/dirlink"_s));

    Pub_Common::ResetFolder(list);
    EXPECT_EQ(entries(list), (QStringList {u"dirlink"_s, u"sub"_s}));
    EXPECT_EQ(entries(list + u"/sub"_s), QStringList {u"keep.txt"_s});
    EXPECT_TRUE(QFile::exists(base + u"/temp/beside.txt"_s));
    EXPECT_TRUE(QFile::exists(outside));

    // An empty path names no folder: nothing is touched.
    const QString cwd = QDir::currentPath();
    // Qt reads an empty path as the current directory, so the test moves into a folder holding a
    // file that would then vanish.
    QDir::setCurrent(list + u"/sub"_s);
    Pub_Common::ResetFolder(QString());
    QDir::setCurrent(cwd);
    EXPECT_EQ(entries(list + u"/sub"_s), QStringList {u"keep.txt"_s});
}

TEST(GetFieldCaptionTest, CaptionsByCodeAndTable)
{
    Workstation ws;
    // A key is a field code, "$" and a table. The code matches in either letter case, but only
    // within its own table; a key without "$" or with quotes in it finds no caption.
    const std::pair<QString, QString> cases[] = {
        {u"Bh$T_Contract"_s, u"合同编号"_s},
        {u"BH$T_Contract"_s, u"合同编号"_s},
        {u"Customer_Name$T_Customer"_s, u"客商名称"_s},
        {u"Bh$T_Customer"_s, u""_s},
        {u"T_Contract"_s, u""_s},
        {u"Bh' OR '1'='1$T_Contract"_s, u""_s},
    };
    for (const auto &[key, caption] : cases)
        EXPECT_EQ(Pub_Common::GetFieldCaption(key), caption) << key.toStdString();

    gConn.execute(
        u"UPDATE T_DataFiled SET field_name=NULL WHERE field_table='T_Contract' AND field_code='MC'"_s);
    EXPECT_EQ(Pub_Common::GetFieldCaption(u"MC$T_Contract"_s), u""_s);
}

} // namespace
