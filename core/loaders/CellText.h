#pragma once

#include <QString>
#include <QVariant>

class QDateTime;
class QSqlRecord;
namespace Schema {
struct Column;
}

// How stored values read in the grids: numbers in plain form, dates without
// leading zeros (and without a time of day at midnight), text as stored,
// nothing for a missing value; amounts with digit grouping where a grid
// formats them.
namespace CellText {

// 1234.5 -> "1234.5", 12 -> "12", 0.1 -> "0.1"; "" for a missing value.
QString plainNumber(const QVariant &value);
// 2024-3-5, or 2024-3-5 14:30:05 when the time of day is not midnight.
QString dateTime(const QDateTime &value);
// The amount rounded to cents, grouped by thousands with exactly two decimals:
// 1234567.5 -> "1,234,567.50", -3 -> "-3.00".
QString amount(const QVariant &value);
QString amountFromCents(qint64 cents);
// "是" for a set flag (true or non-zero), "否" otherwise (also when missing).
QString flag(const QVariant &value);
bool isSet(const QVariant &value);
// Whole cents of a stored amount, rounded half away from zero; 0 when missing.
qint64 cents(const QVariant &value);

// The text of field i of a row read from table: numbers and dates by the
// column's kind in the schema, anything else as stored.
QString field(const QSqlRecord &record, int i, const QString &table);
// The same for a value whose column is known.
QString value(const QVariant &value, const QString &table, const QString &column);
// The same for a column already looked up in the schema (null: text as stored).
QString value(const QVariant &value, const Schema::Column *column);

} // namespace CellText
