#pragma once

#include "admin/frmUser.h"
#include "core/common/Purview.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"
#include "tests/shell/ShellFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <functional>

// The main window of a manager, and the operators window opened from its
// settings list and driven inside the event loop while it is shown.
class UsersTest : public ShellTest {
protected:
    UsersTest()
    {
        gIsManager = true;
        gUserAccount = QStringLiteral("Admin");
        Pub_Common::SetScopes(
            Pub_Common::BuildScopes(true, QStringLiteral("-1"), QStringLiteral("Admin")));
    }

    // Opens the operators window from the settings list and runs `drive` on
    // it while it is shown; other modal dialogs go to `other`. False when the
    // window did not open.
    bool openUsers(const std::function<void(frmUser &)> &drive,
        const std::function<int(QDialog *)> &other = {})
    {
        bool opened = false;
        desktop->onModal = [&](QDialog *dialog) {
            auto *w = qobject_cast<frmUser *>(dialog);
            if (!w)
                return other ? other(dialog) : int(QDialog::Rejected);
            opened = true;
            w->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
            drive(*w);
            w->close();
            return int(QDialog::Rejected);
        };
        frmMDIForm &main = frmMDIForm::instance();
        main.ListView1_ItemClick(main.ListView1->item(QStringLiteral("yhqx")));
        desktop->onModal = nullptr;
        return opened;
    }

    static void press(frmUser &w, const QString &key)
    {
        QWidget *button = w.Toolbar1->widgetForAction(w.Toolbar1->button(key));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void clickNode(TreeView *tree, const QString &key)
    {
        QTreeWidgetItem *node = tree->node(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        tree->scrollToItem(node);
        QTest::mouseClick(
            tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    }
    // A click on the round or square box of an option or a tick, where the operator clicks.
    static void choose(QAbstractButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // A click on a node's check box, where the style draws it.
    static void tick(TreeView *tree, const QString &key)
    {
        QTreeWidgetItem *node = tree->node(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        tree->scrollToItem(node);
        QStyleOptionViewItem option;
        option.initFrom(tree->viewport());
        option.rect = tree->visualItemRect(node);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay
            | QStyleOptionViewItem::HasDecoration;
        option.decorationSize = tree->iconSize();
        option.text = node->text(0);
        const QRect box
            = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
    }
    // Text as the operator types it: Chinese arrives as the input method's commit.
    static void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
    }
    static QString userKey(const QString &account)
    {
        return QStringLiteral("U_Child")
            + gConn.scalar(QStringLiteral("SELECT ID FROM T_User WHERE Zh=?"), {account})
                  .toString();
    }
    static QVariant field(const QString &account, const QString &column)
    {
        return gConn.scalar(
            QStringLiteral("SELECT ") + column + QStringLiteral(" FROM T_User WHERE Zh=?"),
            {account});
    }
};
