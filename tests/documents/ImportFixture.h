#pragma once

#include "core/AppFolder.h"
#include "core/Globals.h"
#include "documents/frmWddy.h"
#include "platform/db/Database.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

// A workstation with a database, a scripted desktop, two contract document
// categories under row 67 and a folder of files to import.
class ImportTest : public ::testing::Test {
protected:
    Workstation ws;
    ScriptedDesktopGuard desktop;
    static constexpr char16_t Owner[] = u"0123456789ABCDEF0123456789ABCDEF";

    ImportTest()
    {
        gSysTitle = QStringLiteral(u"Zentaro合同管理系统(商业版)");
        gUserAccount = QStringLiteral(u"zhangsan");
        AppFolder::ensureWorkFolders();
        const QStringList columns {
            QStringLiteral(u"ID"), QStringLiteral(u"UpID"), QStringLiteral(u"MC")};
        gConn.insert(
            QStringLiteral(u"T_DataDictionary"), columns, {2001, 67, QStringLiteral(u"合同正本")});
        gConn.insert(
            QStringLiteral(u"T_DataDictionary"), columns, {2002, 67, QStringLiteral(u"补充协议")});
        QDir().mkpath(ws.file(QStringLiteral(u"files")));
    }

    // A file of `size` bytes in the test's folder of files.
    QString makeFile(const QString &name, qint64 size)
    {
        const QString path = ws.file(QStringLiteral(u"files/") + name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char('a' + i % 26);
        f.write(bytes);
        return path;
    }

    qint64 count(const QString &sql, const QVariantList &binds = {})
    {
        return gConn.scalar(sql, binds).toLongLong();
    }

    QStringList prompts() const
    {
        QStringList out;
        for (const auto &m : desktop->messages)
            out << m.prompt;
        return out;
    }

    // The texts of one grid column below the header.
    static QStringList column(const frmWddy &d, int col)
    {
        QStringList out;
        for (int r = 1; r < d.VSFlexGrid1->Rows(); ++r)
            out << d.VSFlexGrid1->TextMatrix(r, col);
        return out;
    }

    // Shows the prepared dialog as the opener would and waits until it is on screen.
    static void show(frmWddy &d)
    {
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    }
};
