// Both pickers shown as the operator sees them, with a small tree and some
// rows: every control lies inside the window and can be reached. With
// ZENTARO_SHOTS naming a folder, the windows are also saved there as pictures.
#include "categories/frmClassSelected.h"
#include "categories/frmDataIndex.h"
#include "core/grid/VSFlexGroup.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/categories/PickerFixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace {

// The rows can go in from the constructor because the base class, built first, already holds the
// workstation with its database.
class PickerLookTest : public PickerTest {
protected:
    PickerLookTest()
    {
        const QStringList tree {u"ID"_s, u"UpID"_s, u"MC"_s};
        // The same five nodes go into three tables: 1 holds 2 and 4, 2 holds 3, and 5 stands
        // beside 1.
        for (const QString table : {u"T_PactDeptKind"_s, u"T_ShopKind"_s, u"T_ProjectKind"_s}) {
            gConn.insert(table, tree, {1, 0, u"总公司"_s});
            gConn.insert(table, tree, {2, 1, u"华东分公司"_s});
            gConn.insert(table, tree, {3, 2, u"上海办事处"_s});
            gConn.insert(table, tree, {4, 1, u"华南分公司"_s});
            gConn.insert(table, tree, {5, 0, u"研发中心"_s});
        }
        // ClassID is i % 5 + 1, which spreads the twelve goods over the five categories: number 1
        // goes to 2, number 4 to 5, number 5 to 1. Number 4 is the one with IsUse 1.
        for (int i = 1; i <= 12; ++i)
            gConn.insert(u"T_ShopList"_s,
                {u"Bh"_s, u"MC"_s, u"Gg"_s, u"Dw"_s, u"Dj"_s, u"ClassID"_s, u"IsUse"_s},
                {QString(u"HP-00"_s + QString::number(i)),
                    QString(u"不锈钢阀门"_s + QString::number(i)), u"DN50"_s, u"个"_s, 1280.5 * i,
                    i % 5 + 1, i == 4 ? 1 : 0});
        for (int i = 1; i <= 5; ++i)
            gConn.insert(u"T_Project"_s,
                {u"Bh"_s, u"XMMC"_s, u"GCMC"_s, u"FZR"_s, u"GCTZ"_s, u"ClassID"_s, u"SSBM"_s},
                {QString(u"XM-2024-0"_s + QString::number(i)),
                    QString(u"滨江新区道路改造工程"_s + QString::number(i)), u"一期"_s, u"张工"_s,
                    1500000.0 * i, i, 2});
    }
    // Each shown control lies inside the window, and the picture is saved when asked.
    static void look(QWidget &window, const QString &name)
    {
        const QRect inside = window.rect();
        // A widget's geometry is relative to its parent, so it can be compared with the window's
        // rectangle for direct children only.
        for (QWidget *w : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!w->isVisible())
                continue;
            EXPECT_TRUE(inside.contains(w->geometry())) << w->objectName().toStdString();
            EXPECT_GT(w->width(), 0) << w->objectName().toStdString();
        }
        const QPixmap picture = window.grab();
        EXPECT_FALSE(picture.isNull());
        const QString folder = qEnvironmentVariable("ZENTARO_SHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            EXPECT_TRUE(picture.save(folder + u'/' + name + u".png"_s));
        }
    }
};

TEST_F(PickerLookTest, BothPickersShowTheirTreeAndRows)
{
    // The handler runs inside the Pick that follows it, so each one is installed just before its
    // Pick and closes the picker itself.
    whileShown<frmClassSelected>([&](frmClassSelected &picker) {
        picker.TreeView1->expandAll();
        picker.TreeView1->selectNode(u"Child3"_s);
        look(picker, u"frmClassSelected"_s);
        picker.reject();
    });
    frmClassSelected::Pick(nullptr, 1);

    whileShown<frmDataIndex>([&](frmDataIndex &picker) {
        // The five projects further down give 6, one row more than the data. By the same measure
        // 12 stands for eleven goods, so number 4 with IsUse 1 is left out.
        EXPECT_EQ(picker.VSFlexGroup1->FlexGrid()->Rows(), 12);
        picker.TreeView1->expandAll();
        look(picker, u"frmDataIndex"_s);
        picker.reject();
    });
    frmDataIndex::Pick(nullptr, 4);

    whileShown<frmDataIndex>([&](frmDataIndex &picker) {
        EXPECT_EQ(picker.VSFlexGroup1->FlexGrid()->Rows(), 6);
        // The filters are filled to see the layout with them in use; the row count was taken
        // before that.
        picker.Combo1->setCurrentIndex(4);
        picker.Combo2->setCurrentIndex(4);
        picker.Text1->setText(u"1000000"_s);
        look(picker, u"frmDataIndex_projects"_s);
        picker.reject();
    });
    frmDataIndex::Pick(nullptr, 1);
    EXPECT_TRUE(desktop->messages.isEmpty()) << prompts().join(u'|').toStdString();
}

} // namespace
