/*
 * Puts one approved contract with a total of 1000 and the ID 1 into the database, logs in a
 * manager, and gives the payment tests static helpers around the global connection gConn. A test
 * adds plan lines from a Line value, runs the program's code, then reads columns, whole rows or
 * counts back by ID. The helpers talk to the tables directly, so what they report does not depend
 * on the code being tested. Database failures are provoked with a trigger.
 */
#pragma once

#include "core/Globals.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <optional>

// A contract with payment plan lines in a fresh database.
class PaymentFixture : public ::testing::Test {
protected:
    Workstation ws;
    ScriptedDesktopGuard desktop;

    PaymentFixture()
    {
        gSysTitle = QString::fromUtf16(SysTitleText);
        gIsManager = true;
        gUserAccount = QStringLiteral(u"Admin");
        addContract(1, 1000);
    }

    // Only due has to be given. With settled left empty, addLine writes NULL for the settled
    // amount and for its date; with a value it writes the amount and the fixed date 2024-03-01.
    struct Line {
        double due;
        std::optional<double> settled = std::nullopt;
        bool approved = false;
        const char16_t *bz = u"";
        const char16_t *addren = u"li";
        QDate txrq = QDate(2024, 1, 10);
        QDate ysyfrq = QDate(2024, 2, 10);
    };

    // An empty total is stored as NULL, not as 0. The constructor has already used ID 1, and the
    // texts follow from the ID: 11 gives HT11, 合同11 and G11.
    static void addContract(int id, std::optional<double> total, bool approved = true,
        bool automatic = false, bool archived = false)
    {
        gConn.insert(QStringLiteral(u"T_Contract"),
            {QStringLiteral(u"ID"), QStringLiteral(u"Bh"), QStringLiteral(u"MC"),
                QStringLiteral(u"ZJE"), QStringLiteral(u"ISSP"), QStringLiteral(u"ATHTZT"),
                QStringLiteral(u"ISGD"), QStringLiteral(u"HTZT"), QStringLiteral(u"GUID")},
            {id, QStringLiteral(u"HT%1").arg(id), QStringLiteral(u"合同%1").arg(id),
                total ? QVariant(*total) : QVariant(), approved ? 1 : 0, automatic ? 1 : 0,
                archived ? 1 : 0, 47, QStringLiteral(u"G%1").arg(id)});
    }

    static qint64 addLine(int contract, const Line &l)
    {
        return gConn.insert(QStringLiteral(u"T_ContractSZ"),
            {QStringLiteral(u"Contract_ID"), QStringLiteral(u"Ysyfje"), QStringLiteral(u"Sssfje"),
                QStringLiteral(u"ISSP"), QStringLiteral(u"Bz"), QStringLiteral(u"AddRen"),
                QStringLiteral(u"Txrq"), QStringLiteral(u"Ysyfrq"), QStringLiteral(u"Ysdh"),
                QStringLiteral(u"Zffs"), QStringLiteral(u"Sssfrq")},
            {contract, l.due, l.settled ? QVariant(*l.settled) : QVariant(), l.approved ? 1 : 0,
                QString::fromUtf16(l.bz), QString::fromUtf16(l.addren),
                QDateTime(l.txrq, QTime(0, 0)), QDateTime(l.ysyfrq, QTime(0, 0)),
                QStringLiteral(u"V1"), 118,
                l.settled ? QVariant(QDateTime(QDate(2024, 3, 1), QTime(0, 0))) : QVariant()});
    }

    // Every line of the table as text, for "nothing changed" comparisons.
    static QStringList allLines()
    {
        QStringList rows;
        QSqlQuery q = gConn.query(QStringLiteral(u"select * from T_ContractSZ order by ID"));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            rows << cells.join(u'|');
        }
        return rows;
    }

    // The column name is spliced into the SQL because a column cannot be a bound value. An ID
    // without a row gives an invalid QVariant, which is how tests see that a line is gone.
    static QVariant column(qint64 line, const char16_t *name)
    {
        return gConn.scalar(
            QStringLiteral(u"select %1 from T_ContractSZ where ID=?").arg(QString::fromUtf16(name)),
            {line});
    }

    // Rounding removes the binary error of stored doubles, so 0.3 compares as exactly 30. NULL
    // reads as 0.
    static qint64 cents(qint64 line, const char16_t *name)
    {
        return qRound64(column(line, name).toDouble() * 100);
    }

    static int lineCount()
    {
        return gConn.scalar(QStringLiteral(u"select count(*) from T_ContractSZ")).toInt();
    }

    static int status(int contract)
    {
        return gConn.scalar(QStringLiteral(u"select HTZT from T_Contract where ID=?"), {contract})
            .toInt();
    }

    // A trigger that fails the statement it fires on.
    static void failOn(const char16_t *event, const QString &when = QString())
    {
        // The event names the trigger as well: "delete" creates fail_delete, and a test that wants
        // a second one for the same event must drop the first. An optional "when" clause narrows
        // it to certain rows.
        gConn.execute(QStringLiteral(u"create trigger fail_%1 before %1 on T_ContractSZ %2 "
                                     u"begin select raise(abort, 'disk full'); end")
                          .arg(QString::fromUtf16(event), when));
    }
};
