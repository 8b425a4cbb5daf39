/*
 * Checks how stored values become the texts shown in cells. Most checks compare a literal input
 * with a literal text; the one over stored date texts compares two routines with each other
 * instead. No database is opened, so the table and column names passed to CellText::value are
 * plain arguments that choose the format.
 */
#include "core/loaders/CellText.h"
#include "platform/db/Database.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(CellTextTest, NumbersAmountsDatesAndFlags)
{
    // Trailing zeros go, but digits do not: 10000.004 keeps all eight. A null gives an empty text,
    // whereas amount gives "0.00" for it.
    const std::pair<QVariant, QString> plain[] = {
        {1234.5, u"1234.5"_s},
        {12, u"12"_s},
        {12.0, u"12"_s},
        {37.5, u"37.5"_s},
        {0.1, u"0.1"_s},
        {-2.25, u"-2.25"_s},
        {QVariant(), u""_s},
        {u"1500"_s, u"1500"_s},
        {10000.004, u"10000.004"_s},
    };
    for (const auto &[v, text] : plain)
        EXPECT_EQ(CellText::plainNumber(v), text) << v.toString().toStdString();

    // Rounding comes before grouping: 999.995 becomes 1,000.00, with the separator the carry calls
    // for.
    const std::pair<QVariant, QString> amounts[] = {
        {1234567.5, u"1,234,567.50"_s},
        {0, u"0.00"_s},
        {QVariant(), u"0.00"_s},
        {-3, u"-3.00"_s},
        {999.995, u"1,000.00"_s},
        {100, u"100.00"_s},
        {u"12345.6"_s, u"12,345.60"_s},
    };
    for (const auto &[v, text] : amounts)
        EXPECT_EQ(CellText::amount(v), text) << v.toString().toStdString();

    // A time of midnight is left out, so a moment at exactly 0:00 reads as a date alone.
    EXPECT_EQ(CellText::dateTime(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), u"2024-3-5"_s);
    EXPECT_EQ(CellText::dateTime(QDateTime(QDate(2024, 12, 31), QTime(14, 3, 9))),
        u"2024-12-31 14:03:09"_s);
    // The column decides: the same stored text is shortened under qdrq and left as it is under MC.
    EXPECT_EQ(CellText::value(u"2024-03-05 00:00:00"_s, u"T_Contract"_s, u"qdrq"_s), u"2024-3-5"_s);
    EXPECT_EQ(CellText::value(12.50, u"T_Contract"_s, u"ZJE"_s), u"12.5"_s);
    EXPECT_EQ(CellText::value(u"2024-03-05 00:00:00"_s, u"T_Contract"_s, u"MC"_s),
        u"2024-03-05 00:00:00"_s);

    // Stored date texts read as the date routine reads the same moment.
    for (const QString &stored : {u"2024-03-05 00:00:00"_s, u"2024-12-31 14:03:09"_s,
             u"2024-01-09 00:00:00.500"_s, u"2024-02-29 08:05:00.000"_s, u"2024-07-01T23:59:59"_s,
             u"1999-10-10"_s, u" 2024-03-05 09:00:00 "_s, u"2023-02-29 00:00:00"_s,
             u"2024-13-01 00:00:00"_s, u"2024-3-5"_s, u"2024-03-05 25:00:00"_s, u"yesterday"_s}) {
        EXPECT_EQ(CellText::value(stored, u"T_Contract"_s, u"QDRQ"_s),
            CellText::dateTime(Database::toDateTime(stored)))
            << stored.toStdString();
    }
    // A literal expectation beside the loop, which by itself would pass if both routines went
    // wrong alike. The hour loses its zero, the minutes keep theirs.
    EXPECT_EQ(CellText::value(u"2024-02-29 08:05:00.000"_s, u"T_Contract"_s, u"QDRQ"_s),
        u"2024-2-29 8:05:00"_s);

    for (const QVariant &v : {QVariant(1), QVariant(true), QVariant(-1), QVariant(u"1"_s)})
        EXPECT_EQ(CellText::flag(v), u"是"_s);
    for (const QVariant &v : {QVariant(0), QVariant(false), QVariant(), QVariant(u""_s)})
        EXPECT_EQ(CellText::flag(v), u"否"_s);
}

} // namespace
