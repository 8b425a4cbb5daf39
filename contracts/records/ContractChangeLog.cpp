#include "contracts/records/ContractChangeLog.h"

#include "core/Globals.h"
#include "core/common/TextRoutines.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace ContractChangeLog {

QString DateText(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    QString text = Pub_Common::DateText(value.date());
    if (value.time() != QTime(0, 0))
        text += u' ' + value.time().toString(u"H:mm:ss"_s);
    return text;
}

QString NumberText(const QVariant &stored)
{
    if (stored.isNull() || !stored.isValid())
        return {};
    bool ok = false;
    const double value = stored.toDouble(&ok);
    if (!ok)
        return stored.toString();
    // Four decimals hold every amount and custom number the columns keep.
    QString text = QString::number(value, 'f', 4);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == u"-0"_s ? u"0"_s : text;
}

void Insert(qint64 contractId, const QList<ContractChange> &rows, const QString &account)
{
    // The texts are stored as written: a date text stays in the form the
    // operator reads in the change tab.
    for (const ContractChange &row : rows)
        gConn.execute(u"INSERT INTO T_ContractBG (Contract_ID, BgfiledName, bgq, bgh, addren) "
                      u"VALUES (?, ?, ?, ?, ?)"_s,
            {contractId, Database::verbatim(row.label), Database::verbatim(row.before),
                Database::verbatim(row.after), Database::verbatim(account)});
}

} // namespace ContractChangeLog
