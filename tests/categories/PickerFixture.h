#pragma once

#include "core/Globals.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

// A workstation with a database and a scripted desktop on which a picker is
// really shown while a test drives it.
class PickerTest : public ::testing::Test {
protected:
    Workstation ws;
    ScriptedDesktopGuard desktop;

    PickerTest() { gSysTitle = QStringLiteral(u"Zentaro合同管理系统(商业版)"); }

    // Shows the picker the program opens modally and lets drive() work it;
    // the modal show returns what the picker's buttons made of it.
    template <class Picker> void whileShown(std::function<void(Picker &)> drive)
    {
        desktop->onModal = [drive](QDialog *dialog) {
            auto *picker = qobject_cast<Picker *>(dialog);
            EXPECT_NE(picker, nullptr);
            if (!picker)
                return int(QDialog::Rejected);
            picker->show();
            picker->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(picker));
            drive(*picker);
            return picker->result();
        };
    }

    QStringList prompts() const
    {
        QStringList out;
        for (const auto &m : desktop->messages)
            out << m.prompt;
        return out;
    }
    // The one message of the last command: a database failure's description
    // with the error icon and the program's caption.
    void expectOneFailure()
    {
        ASSERT_EQ(desktop->messages.size(), 1) << prompts().join(u'|').toStdString();
        EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
        EXPECT_EQ(desktop->messages[0].buttons(), vbOKOnly);
        EXPECT_EQ(desktop->messages[0].title, gSysTitle);
        desktop->messages.clear();
    }
};
