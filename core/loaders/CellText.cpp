#include "core/loaders/CellText.h"

#include "core/schema/Schema.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QSqlField>
#include <QSqlRecord>

#include <cmath>

using namespace Qt::StringLiterals;

namespace CellText {

namespace {

bool missing(const QVariant &v)
{
    return !v.isValid() || v.isNull()
        || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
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
    if (std::abs(d) < 1e15 && d == std::floor(d))
        return QString::number(static_cast<qint64>(d));
    // Fifteen significant digits, as a double holds them, without trailing zeros.
    QString text
        = QString::number(d, 'f', std::max(0, 14 - int(std::floor(std::log10(std::abs(d))))));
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
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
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
    const Schema::Column *c = Schema::findColumn(table, column);
    if (!c)
        return v.toString();
    switch (c->kind) {
    case Schema::Kind::DateTime:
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
