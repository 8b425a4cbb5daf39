/*
 * Checks how connection strings are put together and read back. Values pass through quoting when
 * the provider string is built, and parse must return them unchanged with no attribute added or
 * replaced. The ODBC string has its own rule: it wraps values in braces and takes the port out of
 * the server name.
 */
#include "platform/db/ConnectionString.h"

#include <gtest/gtest.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

TEST(ConnectionStringTest, BuildsTheProviderStringInOrder)
{
    EXPECT_EQ(ConnectionString::build(u"sa"_s, u"pw"_s, u"htgl"_s, u"srv,1433"_s),
        u"Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;PWD=pw;"
        "Initial Catalog=htgl;Data Source=srv,1433"_s);
    EXPECT_EQ(ConnectionString::build({}, {}, {}, {}),
        u"Provider=SQLOLEDB.1;Persist Security Info=False;User ID=;PWD=;Initial Catalog=;"
        "Data Source="_s);
}

TEST(ConnectionStringTest, ValuesCannotAddAttributes)
{
    struct Case {
        QString password;
    };
    for (const QString &pw : {u"a;Data Source=evil"_s, u"x\";Initial Catalog=other"_s, u"'q'"_s,
             u" lead"_s, u"k=v"_s, u"plain"_s}) {
        const QString s = ConnectionString::build(u"sa"_s, pw, u"htgl"_s, u"srv"_s);
        const auto parts = ConnectionString::parse(s);
        EXPECT_EQ(parts.value(u"pwd"_s), pw) << s.toStdString();
        EXPECT_EQ(parts.value(u"data source"_s), u"srv"_s) << s.toStdString();
        EXPECT_EQ(parts.value(u"initial catalog"_s), u"htgl"_s) << s.toStdString();
        // Six is the number of attributes build writes, so a password that broke out of its quotes
        // would change the count or one of the values above.
        EXPECT_EQ(parts.size(), 6);
    }
}

TEST(ConnectionStringTest, QuotesOnlyValuesThatCouldEndEarly)
{
    // A semicolon, either kind of quote, or a blank at an end calls for quoting; an equals sign or
    // an inner blank does not. Quotes inside are doubled.
    const std::pair<QString, QString> cases[] = {
        {u"a=b"_s, u"a=b"_s},
        {u"plain"_s, u"plain"_s},
        {u""_s, u""_s},
        {u"in side"_s, u"in side"_s},
        {u"a;b"_s, u"\"a;b\""_s},
        {u"a\"b"_s, u"\"a\"\"b\""_s},
        {u"it's"_s, u"\"it's\""_s},
        {u" lead"_s, u"\" lead\""_s},
        {u"trail "_s, u"\"trail \""_s},
    };
    for (const auto &[value, quoted] : cases) {
        EXPECT_EQ(ConnectionString::quoteValue(value), quoted) << value.toStdString();
        EXPECT_EQ(ConnectionString::parse(u"PWD="_s + quoted).value(u"pwd"_s), value);
    }
}

TEST(ConnectionStringTest, OdbcStringRequestsEncryption)
{
    // The closing brace in the password is doubled, so the text after it stays part of PWD.
    EXPECT_EQ(ConnectionString::odbc(
                  u"/lib/tds.so"_s, u"db1, 1433"_s, u"htgl"_s, u"sa"_s, u"p}w;Encryption=off"_s),
        u"DRIVER=/lib/tds.so;SERVER={db1};PORT={1433};DATABASE={htgl};UID={sa};"
        "PWD={p}}w;Encryption=off};TDS_Version=7.4;ClientCharset=UTF-8;Encryption=request"_s);
    // Without a comma in the server name no PORT is written.
    EXPECT_EQ(ConnectionString::odbc(u"{FreeTDS}"_s, u"srv\\SQLEXPRESS"_s, u"d"_s, u""_s, u""_s),
        u"DRIVER={FreeTDS};SERVER={srv\\SQLEXPRESS};DATABASE={d};UID={};PWD={};"
        "TDS_Version=7.4;ClientCharset=UTF-8;Encryption=request"_s);
}

} // namespace
