/*
 * Exercises reads and writes of one settings file on disk, both plain through IniFile and
 * protected through Pub_Common. A test usually seeds the file with exact bytes, calls the
 * functions by path, section and key, and then compares the value read back or the whole file byte
 * for byte. Whole files are compared because encoding, CRLF line ends, comments and the order of
 * sections must survive a write. Every test gets a fresh fixture with its own directory, where no
 * settings file exists until the test creates one.
 */
#include "platform/ini/IniFile.h"
#include "core/common/Settings.h"
#include "platform/protect/Protect.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // Must stay declared before ini: members are initialised in order of declaration, and ini
    // takes its path from this directory.
    QTemporaryDir dir;
    QString ini = dir.filePath(u"sys.ini"_s);

    // Replaces the whole file, since WriteOnly truncates it, and closes it on return so that the
    // next IniFile call sees the bytes. A failed ASSERT leaves only this helper; the calling test
    // records the failure and runs on.
    void writeBytes(const QByteArray &bytes)
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Gives the raw content, without IniFile's decoding. A file that cannot be opened looks the
    // same as an empty one.
    QByteArray bytes() const
    {
        QFile f(ini);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(IniFileTest, MissingFileSectionOrKeyReadsEmpty)
{
    EXPECT_EQ(IniFile::read(ini, u"database"_s, u"server"_s), u""_s);
    writeBytes("[soft]\r\nstyle=1\r\n");
    EXPECT_EQ(IniFile::read(ini, u"database"_s, u"server"_s), u""_s);
    EXPECT_EQ(IniFile::read(ini, u"soft"_s, u"dwmc"_s), u""_s);
    // Sections and keys match whatever their case: SOFT finds [soft] and Style finds style.
    EXPECT_EQ(IniFile::read(ini, u"SOFT"_s, u"Style"_s), u"1"_s);
}

TEST_F(IniFileTest, ChineseTextIsStoredAsGbkAndReadsBackExactly)
{
    const QString company = u"北京中科软件有限公司"_s;
    ASSERT_TRUE(IniFile::write(ini, u"soft"_s, u"dwmc"_s, company));
    EXPECT_EQ(IniFile::read(ini, u"soft"_s, u"dwmc"_s), company);

    // The expected bytes come from Qt's encoder, so the check does not lean on IniFile reading
    // back its own output. GBK is not one of Qt's built-in encodings, so the encoder may be
    // invalid on some systems and is tested first.
    QStringEncoder gbk("GBK");
    ASSERT_TRUE(gbk.isValid());
    const QByteArray expected = "[soft]\r\ndwmc=" + QByteArray(gbk.encode(company)) + "\r\n";
    EXPECT_EQ(bytes(), expected);
}

TEST_F(IniFileTest, ReadsAFileWrittenOnTheOriginalWorkstations)
{
    // "财务部" in code page 936, as the old program wrote it.
    writeBytes("[soft]\r\ndwmc=\xb2\xc6\xce\xf1\xb2\xbf\r\n[login]\r\nuser=Admin\r\n");
    EXPECT_EQ(IniFile::read(ini, u"soft"_s, u"dwmc"_s), u"财务部"_s);
    EXPECT_EQ(IniFile::read(ini, u"login"_s, u"user"_s), u"Admin"_s);
}

TEST_F(IniFileTest, ValueIsCutTo254Characters)
{
    const QString longValue = QString(300, u'x');
    ASSERT_TRUE(IniFile::write(ini, u"soft"_s, u"name"_s, longValue));
    EXPECT_EQ(IniFile::read(ini, u"soft"_s, u"name"_s), QString(254, u'x'));
    // These 260 characters take 520 bytes in GBK, so a result of 254 shows that the limit counts
    // characters, not bytes.
    const QString chinese = QString(260, QChar(0x4e2d));
    ASSERT_TRUE(IniFile::write(ini, u"soft"_s, u"dwmc"_s, chinese));
    EXPECT_EQ(IniFile::read(ini, u"soft"_s, u"dwmc"_s).size(), 254);
}

TEST_F(IniFileTest, WriteKeepsOtherSectionsKeysAndCommentsAsTheyWere)
{
    writeBytes("; workstation settings\r\n[database]\r\nserver=db1\r\nlogin=sa\r\n\r\n"
               "[custom]\r\nfoo = bar\r\n");
    ASSERT_TRUE(IniFile::write(ini, u"database"_s, u"server"_s, u"db2"_s));
    ASSERT_TRUE(IniFile::write(ini, u"database"_s, u"DatabaseName"_s, u"ht"_s));
    ASSERT_TRUE(IniFile::write(ini, u"soft"_s, u"logincount"_s, u"1"_s));
    // The new value stays on its old line, the new key goes after login=sa but before the blank
    // line closing its section, and the missing section is added at the end. The spaces in "foo =
    // bar" stay in the file; only the read trims them.
    EXPECT_EQ(bytes(),
        QByteArray("; workstation settings\r\n[database]\r\nserver=db2\r\nlogin=sa\r\n"
                   "DatabaseName=ht\r\n\r\n[custom]\r\nfoo = bar\r\n"
                   "[soft]\r\nlogincount=1\r\n"));
    EXPECT_EQ(IniFile::read(ini, u"custom"_s, u"foo"_s), u"bar"_s);
}

TEST_F(IniFileTest, BadFilesReadWithoutHarm)
{
    // Binary garbage: nothing to find, nothing to crash on.
    QByteArray garbage;
    // 131 is odd, so the sequence passes through all 256 byte values, 16 times in 4096 bytes, with
    // NUL, CR, LF and brackets among them.
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 131 + 7) % 256));
    writeBytes(garbage);
    EXPECT_EQ(IniFile::read(ini, u"database"_s, u"server"_s), u""_s);

    // Keys before any section belong to none.
    writeBytes("server=x\r\nlogin=y\r\n");
    EXPECT_EQ(IniFile::read(ini, u"database"_s, u"server"_s), u""_s);

    // A line of 100,000 characters reads as its first 254 and the keys after it still read.
    writeBytes("[database]\r\nserver=" + QByteArray(100000, 'a') + "\r\nlogin=sa\r\n");
    EXPECT_EQ(IniFile::read(ini, u"database"_s, u"server"_s), QString(254, u'a'));
    EXPECT_EQ(IniFile::read(ini, u"database"_s, u"login"_s), u"sa"_s);
    // The long line stands before login, so the write has to get past it to find the key.
    ASSERT_TRUE(IniFile::write(ini, u"database"_s, u"login"_s, u"ops"_s));
    EXPECT_EQ(IniFile::read(ini, u"database"_s, u"server"_s), QString(254, u'a'));
    EXPECT_EQ(IniFile::read(ini, u"database"_s, u"login"_s), u"ops"_s);
}

TEST_F(IniFileTest, RefusedWritesChangeNothing)
{
    writeBytes("[soft]\r\nstyle=1\r\n");
    // Written as it is, this value would bring its own section and server key into the file, so a
    // value with line breaks is refused.
    EXPECT_FALSE(IniFile::write(ini, u"soft"_s, u"dwmc"_s, u"a\r\n[database]\r\nserver=evil"_s));
    EXPECT_EQ(bytes(), QByteArray("[soft]\r\nstyle=1\r\n"));

    // The directory stays writable, so replacing the file by a rename could still succeed; the
    // write must respect the permissions of the file itself.
    QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    EXPECT_FALSE(IniFile::write(ini, u"soft"_s, u"style"_s, u"2"_s));
    QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(bytes(), QByteArray("[soft]\r\nstyle=1\r\n"));
}

TEST_F(IniFileTest, TextTheCodePageCannotHoldIsRefusedNotTurnedIntoQuestionMarks)
{
    writeBytes("[soft]\r\ndwmc=old\r\n");
    // The last value mixes characters GBK holds with others it lacks: one that does not fit
    // refuses the whole write, be it in the value, the section or the key.
    for (const QString &value : {u"삼성"_s, u"Zentaro 😀"_s, u"北京삼성"_s}) {
        EXPECT_FALSE(IniFile::write(ini, u"soft"_s, u"dwmc"_s, value)) << value.toStdString();
        EXPECT_FALSE(IniFile::write(ini, value, u"dwmc"_s, u"x"_s));
        EXPECT_FALSE(IniFile::write(ini, u"soft"_s, value, u"x"_s));
    }
    EXPECT_EQ(bytes(), QByteArray("[soft]\r\ndwmc=old\r\n"));
    EXPECT_EQ(IniFile::read(ini, u"soft"_s, u"dwmc"_s), u"old"_s);
}

TEST_F(IniFileTest, FilesSavedWithAByteOrderMarkKeepTheirFirstSectionAndEncoding)
{
    const QString text = u"[database]\r\nserver=sqlite\r\nDatabaseName=库.db\r\n"
                         "[soft]\r\ndwmc=北京\r\n"_s;
    // Differs from text in the dwmc value alone, so the comparison of whole files below also
    // notices a lost byte order mark.
    const QString written = u"[database]\r\nserver=sqlite\r\nDatabaseName=库.db\r\n"
                            "[soft]\r\ndwmc=삼성 😀\r\n"_s;
    const struct {
        const char *what;
        QStringConverter::Encoding encoding;
    } cases[] = {
        {"UTF-8", QStringConverter::Utf8},
        {"UTF-16LE", QStringConverter::Utf16LE},
        {"UTF-16BE", QStringConverter::Utf16BE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringEncoder withBom(c.encoding, QStringConverter::Flag::WriteBom);
        writeBytes(withBom.encode(text));
        EXPECT_EQ(IniFile::read(ini, u"database"_s, u"server"_s), u"sqlite"_s);
        EXPECT_EQ(IniFile::read(ini, u"database"_s, u"DatabaseName"_s), u"库.db"_s);
        EXPECT_EQ(IniFile::read(ini, u"soft"_s, u"dwmc"_s), u"北京"_s);

        // These encodings hold any text; the file stays in its encoding and
        // gets no second section.
        ASSERT_TRUE(IniFile::write(ini, u"soft"_s, u"dwmc"_s, u"삼성 😀"_s));
        // An encoder writes the mark only at the start of its output, and withBom has already done
        // so; the expected bytes need a fresh one.
        QStringEncoder again(c.encoding, QStringConverter::Flag::WriteBom);
        EXPECT_EQ(bytes(), QByteArray(again.encode(written)));
        EXPECT_EQ(IniFile::read(ini, u"soft"_s, u"dwmc"_s), u"삼성 😀"_s);
    }
}

TEST_F(IniFileTest, PasswordKeysAreWrittenProtectedAndClearTextIsStillAccepted)
{
    writeBytes("[database]\r\npwd=Secret;1\r\n");
    // A value without the ENC1: prefix comes back as it stands.
    EXPECT_EQ(Pub_Common::ReadProtectedIni(u"database"_s, u"pwd"_s, ini), u"Secret;1"_s);

    ASSERT_TRUE(Pub_Common::WriteProtectedIni(u"database"_s, u"pwd"_s, u"Secret;1"_s, ini));
    const QString stored = IniFile::read(ini, u"database"_s, u"pwd"_s);
    EXPECT_TRUE(stored.startsWith(u"ENC1:"_s));
    EXPECT_FALSE(bytes().contains("Secret"));
    EXPECT_EQ(Pub_Common::ReadProtectedIni(u"database"_s, u"pwd"_s, ini), u"Secret;1"_s);

    // An empty password is stored as an empty value, without the prefix.
    ASSERT_TRUE(Pub_Common::WriteProtectedIni(u"login"_s, u"pwd"_s, u""_s, ini));
    EXPECT_TRUE(bytes().contains("[login]\r\npwd=\r\n"));
}

} // namespace
