/*
 * Turns stored database values into the text a grid cell shows. A row's field goes by its name to
 * the schema, and the column's kind picks the form: dates are read digit by digit, with
 * Database::toDateTime as the fallback, numbers and amounts take their plain form, and other kinds
 * stay as stored. Digit grouping is a separate path that rounds to whole cents first and formats
 * those. Nothing is remembered between calls, and missing values are caught before any conversion.
 */
#include "core/loaders/CellText.h"

#include "core/schema/Schema.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QSqlField>
#include <QSqlRecord>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace CellText {

namespace {

// An empty string counts as missing just as null does; a zero, or a text of blanks, does not.
bool missing(const QVariant &v)
{
    return !v.isValid() || v.isNull()
        || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// Gives -1 as soon as a character is not an ASCII digit. The caller has checked the length, as
// s[i] is read without a test.
int digitsAt(QStringView s, qsizetype from, qsizetype count)
{
    int n = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t ch = s[i].unicode();
        if (ch < u'0' || ch > u'9')
            return -1;
        n = n * 10 + (ch - u'0');
    }
    return n;
}

// Fills the buffer from its end, padding with zeros up to width: 7 with width 2 gives "07", and 0
// with width 1 still gives "0".
void appendNumber(QString &text, int n, int width)
{
    char16_t buffer[8];
    int i = 8;
    do {
        buffer[--i] = char16_t(u'0' + n % 10);
        n /= 10;
    } while ((n > 0 || 8 - i < width) && i > 0);
    text.append(QStringView(buffer + i, 8 - i));
}

// The stored text of a date ("yyyy-MM-dd", with " HH:mm:ss", "THH:mm:ss" or
// " HH:mm:ss.zzz" after it) read digit by digit: a stored date reads the same
// in every time zone, and going through the zone costs more than the rest of
// the cell. Null when the text has another form.
std::optional<QString> storedDateText(QStringView s)
{
    s = s.trimmed();
    const qsizetype n = s.size();
    if (n != 10 && n != 19 && n != 23)
        return std::nullopt;
    if (s[4] != u'-' || s[7] != u'-')
        return std::nullopt;
    const int y = digitsAt(s, 0, 4), mo = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
    // QDate accepts negative years, so the -1 of an unreadable year needs its own test; as a month
    // or day it fails isValid anyway.
    if (y < 0 || !QDate::isValid(y, mo, d))
        return std::nullopt;
    int h = 0, mi = 0, sec = 0, ms = 0;
    if (n > 10) {
        const bool blank = s[10] == u' ';
        if ((!blank && !(s[10] == u'T' && n == 19)) || s[13] != u':' || s[16] != u':')
            return std::nullopt;
        h = digitsAt(s, 11, 2);
        mi = digitsAt(s, 14, 2);
        sec = digitsAt(s, 17, 2);
        if (n == 23) {
            if (s[19] != u'.')
                return std::nullopt;
            ms = digitsAt(s, 20, 3);
        }
        if (h < 0 || mi < 0 || sec < 0 || ms < 0 || !QTime::isValid(h, mi, sec, ms))
            return std::nullopt;
    }
    QString text;
    text.reserve(20);
    appendNumber(text, y, 4);
    text.append(u'-');
    appendNumber(text, mo, 1);
    text.append(u'-');
    appendNumber(text, d, 1);
    // Milliseconds are never shown but still count here: 00:00:00.500 is not midnight and reads
    // "0:00:00".
    if (h == 0 && mi == 0 && sec == 0 && ms == 0)
        return text;
    text.append(u' ');
    appendNumber(text, h, 1);
    text.append(u':');
    appendNumber(text, mi, 2);
    text.append(u':');
    appendNumber(text, sec, 2);
    return text;
}

} // namespace

QString plainNumber(const QVariant &value)
{
    if (missing(value))
        return {};
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        return value.toString();
    // Zero leaves here as a whole number, so the logarithm below never sees it.
    if (std::abs(d) < 1e15 && d == std::floor(d))
        return QString::number(static_cast<qint64>(d));
    // Fifteen significant digits, as a double holds them, without trailing zeros.
    QString text
        = QString::number(d, 'f', std::max(0, 14 - int(std::floor(std::log10(std::abs(d))))));
    // Only digits after a point may be cut: 1234.5 is written with 11 decimals and trimmed, while
    // 1000000000000000 has no point and keeps its zeros.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

QString dateTime(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    const QString day = value.date().toString(u"yyyy-M-d"_s);
    if (value.time() == QTime(0, 0))
        return day;
    return day + u' ' + value.time().toString(u"H:mm:ss"_s);
}

qint64 cents(const QVariant &value)
{
    if (missing(value))
        return 0;
    // Rounding also absorbs binary error: 0.29 * 100 comes out just under 29 and still gives 29
    // cents.
    return qRound64(value.toDouble() * 100.0);
}

QString amount(const QVariant &value)
{
    return amountFromCents(cents(value));
}

QString amountFromCents(qint64 c)
{
    const qint64 whole = std::llabs(c) / 100;
    QString digits = QString::number(whole);
    // Commas go in from the right, so earlier positions stay valid: "1234567" becomes "1234,567",
    // then "1,234,567".
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    // The sign comes from c, since the whole part loses it: -50 cents reads "-0.50".
    return (c < 0 ? u"-"_s : QString()) + digits + u'.'
        + QStringLiteral("%1").arg(std::llabs(c) % 100, 2, 10, QChar(u'0'));
}

bool isSet(const QVariant &value)
{
    if (missing(value))
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    bool ok = false;
    const double d = value.toDouble(&ok);
    // A text that is no number falls to QVariant's own rule, under which "false" is unset and
    // "true" is set.
    return ok ? d != 0.0 : value.toBool();
}

QString flag(const QVariant &value)
{
    return isSet(value) ? u"是"_s : u"否"_s;
}

QString value(const QVariant &v, const QString &table, const QString &column)
{
    if (missing(v))
        return {};
    return value(v, Schema::findColumn(table, column));
}

QString value(const QVariant &v, const Schema::Column *c)
{
    if (missing(v))
        return {};
    if (!c)
        return v.toString();
    switch (c->kind) {
    case Schema::Kind::DateTime:
        if (v.typeId() == QMetaType::QString) {
            if (std::optional<QString> text = storedDateText(v.toString()))
                return *std::move(text);
        }
        // An invalid result leaves the cell empty.
        return dateTime(Database::toDateTime(v));
    case Schema::Kind::Amount:
    case Schema::Kind::Number:
        return plainNumber(v);
    default:
        return v.toString();
    }
}

QString field(const QSqlRecord &record, int i, const QString &table)
{
    return value(record.value(i), table, record.fieldName(i));
}

} // namespace CellText
