/*
 * Provides the rows that contract tests refer to by fixed IDs, and helpers to log in, fill the
 * contract dialog, store contracts and read results. The IDs tie these together: fillRequired and
 * addContract use the categories, customers, salesmen and currencies inserted by the constructor,
 * so changing one there means changing it in all three. Message boxes and modal dialogs go through
 * desktop, which records the former and hands the latter to a function set by whileShown.
 */
#pragma once

#include "contracts/records/frmPactMdy.h"
#include "core/Globals.h"
#include "platform/ui/ComboBox.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <QDialog>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

// A workstation with a small catalogue: a contract category and department
// with codes, two customers, a project, salesmen and currencies. The operator
// is a manager unless a test logs in someone else.
class RecordsTest : public ::testing::Test {
protected:
    Workstation ws;
    ScriptedDesktopGuard desktop;

    // In both trees the second row hangs under the first through UpID: 设备 (4) under 销售合同 (3), and
    // 销售部 (6) under 总部 (5). MemoValue holds the codes. In the flat dictionary UpID groups the
    // entries, 80 for the two salesmen and 4 for the two currencies.
    RecordsTest()
    {
        gSysTitle = QStringLiteral(u"Zentaro合同管理系统(商业版)");
        gUserAccount = QStringLiteral("admin");
        gIsManager = true;
        const QStringList tree {QStringLiteral("ID"), QStringLiteral("UpID"), QStringLiteral("MC"),
            QStringLiteral("MemoValue")};
        gConn.insert(QStringLiteral("T_PactKind"), tree,
            {3, 0, QStringLiteral(u"销售合同"), QStringLiteral("XS")});
        gConn.insert(QStringLiteral("T_PactKind"), tree,
            {4, 3, QStringLiteral(u"设备"), QStringLiteral("SB")});
        gConn.insert(QStringLiteral("T_PactDeptKind"), tree,
            {5, 0, QStringLiteral(u"总部"), QStringLiteral("ZB")});
        gConn.insert(QStringLiteral("T_PactDeptKind"), tree,
            {6, 5, QStringLiteral(u"销售部"), QStringLiteral("BM1")});
        const QStringList dict {QStringLiteral("ID"), QStringLiteral("UpID"), QStringLiteral("MC")};
        gConn.insert(QStringLiteral("T_DataDictionary"), dict, {201, 80, QStringLiteral(u"张三")});
        gConn.insert(QStringLiteral("T_DataDictionary"), dict, {202, 80, QStringLiteral(u"李四")});
        gConn.insert(QStringLiteral("T_DataDictionary"), dict, {205, 4, QStringLiteral(u"人民币")});
        gConn.insert(QStringLiteral("T_DataDictionary"), dict, {206, 4, QStringLiteral(u"美元")});
        gConn.insert(QStringLiteral("T_Customer"),
            {QStringLiteral("ID"), QStringLiteral("Customer_Name")},
            {1, QStringLiteral(u"甲公司")});
        gConn.insert(QStringLiteral("T_Customer"),
            {QStringLiteral("ID"), QStringLiteral("Customer_Name")},
            {2, QStringLiteral(u"乙公司")});
        gConn.insert(QStringLiteral("T_Project"),
            {QStringLiteral("ID"), QStringLiteral("Bh"), QStringLiteral("XMMC")},
            {7, QStringLiteral("XM-01"), QStringLiteral(u"滨江工程")});
    }

    // Removes the earlier rule first, so a test can call this repeatedly although the row always
    // gets ID 400.
    void setRule(const QString &memo)
    {
        gConn.execute(QStringLiteral("DELETE FROM T_DataDictionary WHERE MC=?"),
            {QStringLiteral(u"合同编号")});
        gConn.insert(QStringLiteral("T_DataDictionary"),
            {QStringLiteral("ID"), QStringLiteral("UpID"), QStringLiteral("MC"),
                QStringLiteral("MemoValue")},
            {400, 0, QStringLiteral(u"合同编号"), memo});
    }

    // An operator who is no manager, holding the permission items given (",16,18,").
    void loginAs(const QString &account, const QString &rights)
    {
        // The commas at both ends of the rights let each item be found with its separators, so
        // that 16 is not mistaken for part of 116. The account is a row in T_User as well as the
        // global name, and clearing gIsManager makes the rights count.
        gConn.insert(QStringLiteral("T_User"),
            {QStringLiteral("Zh"), QStringLiteral("BmID"), QStringLiteral("UserQX")},
            {account, QStringLiteral("-1"), rights});
        gUserAccount = account;
        gIsManager = false;
    }

    // Every required entry of the contract dialog, as a picker or a list would set it.
    static void fillRequired(frmPactMdy &d, const QString &number = QStringLiteral("HT-1"))
    {
        // A disabled number box is left alone, and the number argument then has no effect.
        if (d.Text1->isEnabled())
            d.Text1->setText(number);
        d.Text4->setText(QStringLiteral(u"设备采购合同"));
        d.Text2->setText(QStringLiteral(u"\\\\销售合同"));
        // The box shows text, while the Tag property holds the ID of the chosen row. Both must be
        // set together, as a picker does: text 销售合同 goes with ID 3, and the department path ending
        // in 销售部 with ID 6.
        d.Text2->setProperty("Tag", QStringLiteral("3"));
        // Chosen by the ID behind the entry, not by its position, so the order of the list does
        // not matter.
        d.Combo1->selectItemData(201);
        d.Text13->setText(QStringLiteral("1500"));
        d.Combo4->selectItemData(205);
        d.Text10->setText(QStringLiteral(u"\\\\总部\\\\销售部"));
        d.Text10->setProperty("Tag", QStringLiteral("6"));
        d.Text16->setText(QStringLiteral(u"甲公司"));
        d.Text16->setProperty("Tag", QStringLiteral("1"));
        d.Text12->setText(QStringLiteral(u"乙公司"));
        d.Text12->setProperty("Tag", QStringLiteral("2"));
        d.Combo2->selectItemData(10);
    }

    // A contract stored as the dialog would store it; columns given override.
    qint64 addContract(const QString &bh, const QVariantMap &overrides = {})
    {
        // Default values point at rows from the constructor, for instance department 6 and
        // customers 1 and 2. The contract starts unapproved and not archived, which a test changes
        // through overrides.
        QVariantMap row {{QStringLiteral("Bh"), bh},
            {QStringLiteral("MC"), QStringLiteral(u"旧合同")}, {QStringLiteral("ClassID"), 3},
            {QStringLiteral("XmID"), 0}, {QStringLiteral("YWY"), 201},
            {QStringLiteral("ZJE"), 1500}, {QStringLiteral("PZ"), 205},
            {QStringLiteral("QDRQ"), QDate(2024, 1, 2)},
            {QStringLiteral("KSRQ"), QDate(2024, 1, 3)},
            {QStringLiteral("JSRQ"), QDate(2024, 12, 31)}, {QStringLiteral("SSBM"), 6},
            {QStringLiteral("JFKHID"), 1}, {QStringLiteral("YFKHID"), 2},
            {QStringLiteral("QDDZ"), QStringLiteral(u"上海")},
            {QStringLiteral("JFFZR"), QStringLiteral(u"王")},
            {QStringLiteral("YFFZR"), QStringLiteral(u"赵")}, {QStringLiteral("SFLX"), 10},
            {QStringLiteral("HTZYNR"), QStringLiteral(u"内容")},
            {QStringLiteral("HTYCMS"), QString()}, {QStringLiteral("HTBZXX"), QString()},
            {QStringLiteral("F1"), QStringLiteral("f1")}, {QStringLiteral("S1"), 2},
            {QStringLiteral("S2"), 0}, {QStringLiteral("S3"), 0},
            {QStringLiteral("D1"), QDate(2024, 2, 1)}, {QStringLiteral("D2"), QDate(2024, 2, 2)},
            {QStringLiteral("D3"), QDate(2024, 2, 3)}, {QStringLiteral("HTZT"), 116},
            {QStringLiteral("ISSP"), 0}, {QStringLiteral("ISGD"), 0}};
        // Inserting an existing key replaces its value, and a new key adds a column. Passing
        // {"ISSP", 1} therefore gives an approved contract with all other defaults kept.
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            row.insert(it.key(), it.value());
        QStringList columns;
        QVariantList values;
        // Names and values are collected in one pass so that both lists have the same order, as
        // the insert pairs them by position.
        for (auto it = row.begin(); it != row.end(); ++it) {
            columns << it.key();
            values << it.value();
        }
        return gConn.insert(QStringLiteral("T_Contract"), columns, values);
    }

    int count(const QString &table) const
    {
        // The table name becomes part of the SQL text, as it cannot be bound; callers pass a fixed
        // name.
        return gConn.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
    }

    QStringList prompts() const
    {
        QStringList out;
        for (const auto &m : desktop->messages)
            out << m.prompt;
        return out;
    }

    // The change rows of a contract as "label|before|after", oldest first.
    QStringList changeRows(qint64 contractId) const
    {
        // Ordering by ID gives the order of insertion, so tests can compare the whole list. A NULL
        // before or after value shows as an empty part between the bars.
        QStringList out;
        QSqlQuery q = gConn.query(QStringLiteral("SELECT BgfiledName, bgq, bgh, addren FROM "
                                                 "T_ContractBG WHERE Contract_ID=? ORDER BY ID"),
            {contractId});
        while (q.next())
            out << q.value(0).toString() + u'|' + q.value(1).toString() + u'|'
                    + q.value(2).toString();
        return out;
    }

    // Shows each modal dialog the program opens and lets drive() work it in
    // the event loop; the modal show returns what its buttons made of it.
    void whileShown(std::function<void(QDialog &)> drive)
    {
        // The function is copied into the handler because the handler is called after whileShown
        // has returned. It stays set for later dialogs too, so drive must cope with each one
        // opened or be replaced before the next.
        desktop->onModal = [drive](QDialog *dialog) {
            dialog->show();
            dialog->activateWindow();
            // A non-fatal check, since the fatal form returns without a value and cannot be used
            // in a function that returns one.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
            drive(*dialog);
            // Read after drive has finished, so the button must have been pressed inside it. The
            // caller receives this as the outcome of the modal call.
            return dialog->result();
        };
    }
};
