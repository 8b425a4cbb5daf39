#include "platform/db/ConnectionString.h"

#include <gtest/gtest.h>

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
        EXPECT_EQ(parts.size(), 6);
    }
}

} // namespace
