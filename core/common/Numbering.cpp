#include "core/common/Numbering.h"

#include "core/Globals.h"
#include "core/common/TextRoutines.h"
#include "core/schema/Schema.h"
#include "platform/ui/Desktop.h"

#include <QRegularExpression>
#include <QtNumeric>

using namespace Qt::StringLiterals;

namespace Pub_Common {

namespace {

struct KindTables {
    int kind;
    QStringView categoryTable;
    QStringView codeToken;
    QStringView numberedTable;
};

constexpr KindTables kKinds[] = {
    {0, u"T_PactKind", u"{htcode}", u"T_Contract"},
    {2, u"T_ProjectKind", u"{xmcode}", u"T_Project"},
    {4, u"T_ShopKind", u"{cpcode}", u"T_ShopList"},
};

const KindTables *kindTables(int kind)
{
    for (const KindTables &k : kKinds) {
        if (k.kind == kind)
            return &k;
    }
    return nullptr;
}

QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

// The largest sequence value among the stored numbers that this template
// could have made: the text around the token matched exactly, and in the
// token's place either exactly width digits or, for values that outgrew the
// width, more digits without a leading zero.
qint64 largestStored(const QString &numberedTable, const QStringList &parts, int width)
{
    QStringList likeParts;
    QStringList rxParts;
    for (const QString &p : parts) {
        likeParts << SqlDialect::escapeLike(p);
        rxParts << QRegularExpression::escape(p);
    }
    // Every further copy of the token got the same value, hence the back reference.
    const QRegularExpression rx(
        u"\\A"_s + rxParts.first() + u"([0-9]+)"_s + rxParts.mid(1).join(u"\\1"_s) + u"\\z"_s,
        QRegularExpression::CaseInsensitiveOption);
    QSqlQuery q = gConn.query(
        u"SELECT Bh FROM "_s + numberedTable + u" WHERE Bh LIKE ?"_s + gConn.dialect().likeEscape(),
        {likeParts.join(u'%')});
    qint64 largest = 0;
    while (q.next()) {
        const QRegularExpressionMatch m = rx.match(q.value(0).toString());
        if (!m.hasMatch())
            continue;
        const QString digits = m.captured(1);
        if (digits.size() < width || (digits.size() > width && digits.front() == u'0'))
            continue;
        bool ok = false;
        const qint64 value = digits.toLongLong(&ok);
        if (ok && value > largest)
            largest = value;
    }
    return largest;
}

} // namespace

NumberRule ParseNumberRule(const QString &memoValue)
{
    const QStringList fields = memoValue.split(u':');
    return {fields.value(0) == u"1"_s, fields.value(1)};
}

QString MakeNumber(int kind, const QString &numberTemplate, qint32 categoryId, QString *failure)
{
    const auto fail = [failure](const QString &reason) {
        if (failure)
            *failure = reason;
        return QString();
    };
    if (failure)
        failure->clear();

    const QDate today = Now().date();
    QString text = numberTemplate;
    text.replace(u"{YYYY}"_s, QString::number(today.year()).rightJustified(4, u'0'));
    text.replace(u"{YY}"_s, twoDigits(today.year() % 100));
    text.replace(u"{M}"_s, twoDigits(today.month()));
    text.replace(u"{D}"_s, twoDigits(today.day()));

    const KindTables *k = kindTables(kind);
    if (!k)
        return text;
    QSqlQuery category = gConn.query(
        u"SELECT MemoValue FROM "_s + k->categoryTable.toString() + u" WHERE ID=?"_s, {categoryId});
    if (category.next())
        text.replace(k->codeToken.toString(), category.value(0).toString());

    const QString fields = GetBetween(text, u"{R,"_s, u",R}"_s);
    if (fields.count(u',') != 1)
        return text;
    const QString widthText = fields.section(u',', 0, 0).trimmed();
    const QString stepText = fields.section(u',', 1, 1).trimmed();
    bool ok = false;
    int width = widthText.toInt(&ok);
    if (!ok || width < 1)
        width = 4;
    qint64 step = stepText.toLongLong(&ok);
    if (!ok)
        step = 1;
    // A step of 0 or less would hand out a number that is already stored.
    if (step < 1)
        return fail(u"编号规则的增量必须大于0。"_s);
    // The number must fit its column; a wider sequence could never be stored.
    const int columnSize = Schema::findColumn(k->numberedTable, u"Bh")->length;
    if (width > columnSize)
        return fail(u"编号规则的位数不能超过%1。"_s.arg(columnSize));

    const QString token = u"{R,"_s + fields + u",R}"_s;
    const QStringList parts = text.split(token);
    const qint64 largest = largestStored(k->numberedTable.toString(), parts, width);
    qint64 next = 0;
    if (qAddOverflow(largest, step, &next))
        return text;
    const QString number = parts.join(QString::number(next).rightJustified(width, u'0'));
    if (number.size() > columnSize)
        return fail(u"编号超过%1个字符，请修改编号规则。"_s.arg(columnSize));
    return number;
}

} // namespace Pub_Common
