/*
 * Gives the shell tests a common start and end: a workstation, a scripted desktop and the main
 * window's seam are in place before the constructor body sets the session globals. Derived
 * fixtures then raise rights or add rows in their own constructors, and the main window appears
 * when a test first asks for it. The helpers write and read the workstation's settings file, add
 * users and collect the prompts shown.
 */
#pragma once

#include "core/Globals.h"
#include "core/common/Settings.h"
#include "shell/frmMDIForm.h"
#include "shell/frmMDIForm_Seam.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <gtest/gtest.h>

// A workstation with a database, a scripted desktop, the main window's seam
// as the program installs it and no main window yet; the company information
// is already given unless a test says otherwise.
class ShellTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the workstation outlives the scripted desktop.
    Workstation ws;
    ScriptedDesktopGuard desktop;
    std::unique_ptr<Seam> previousSeam = Seam::install(std::make_unique<MainWindowSeam>());

    ShellTest()
    {
        gSysTitle = QStringLiteral(u"Zentaro合同管理系统(商业版)");
        gIsManager = false;
        gUserAccount.clear();
        gUserPwd.clear();
        setIni(u"soft", u"logincount", u"1");
    }
    ~ShellTest() override
    {
        // The main window goes first, while its seam, the desktop and the workstation are still
        // there; only then is the earlier seam put back.
        frmMDIForm::unload();
        Seam::install(std::move(previousSeam));
    }

    void setIni(const char16_t *section, const char16_t *key, const char16_t *value)
    {
        Pub_Common::WriteIni(QString::fromUtf16(section), QString::fromUtf16(key),
            QString::fromUtf16(value), ws.sysIni());
    }
    QString ini(const char16_t *section, const char16_t *key) const
    {
        return Pub_Common::ReadIni(
            QString::fromUtf16(section), QString::fromUtf16(key), ws.sysIni());
    }
    // The password is a QVariant, so a test can store a null as well as text.
    void addUser(const QString &account, const QVariant &pwd, int isUse = 0, int manager = 0,
        const QString &bmId = QStringLiteral("-1"), const QString &rights = {})
    {
        gConn.insert(QStringLiteral("T_User"),
            {QStringLiteral("Zh"), QStringLiteral("Pwd"), QStringLiteral("IsUse"),
                QStringLiteral("IsManager"), QStringLiteral("BmID"), QStringLiteral("UserQX")},
            {account, pwd, isUse, manager, bmId, rights});
    }
    QStringList prompts() const
    {
        QStringList out;
        for (const auto &m : desktop->messages)
            out << m.prompt;
        return out;
    }
};
