/*
 * Lets the user edit the two title lines of an open print preview. The boxes are filled from the
 * report when the dialog is built, and the texts go back to the report on 确定 alone, so cancelling
 * leaves the titles as they were. The report must exist for as long as the dialog does.
 */
#include "core/print/frmTitleStep.h"

#include "core/print/frmVSPrintReport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

frmTitleStep::frmTitleStep(frmVSPrintReport *report, QWidget *parent)
    : QDialog(parent)
    , Text1(new QLineEdit(this))
    , Text2(new QLineEdit(this))
    , Command1(new QPushButton(u"确定(&O)"_s, this))
    , Command2(new QPushButton(u"取消(&C)"_s, this))
    , m_report(report)
{
    setObjectName(u"frmTitleStep"_s);
    setWindowTitle(u"标题设置 "_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    Text1->setObjectName(u"Text1"_s);
    Text2->setObjectName(u"Text2"_s);
    Command1->setObjectName(u"Command1"_s);
    Command2->setObjectName(u"Command2"_s);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(u"设置主标题"_s, this), 0, 0);
    grid->addWidget(Text1, 0, 1);
    grid->addWidget(new QLabel(u"设置副标题"_s, this), 1, 0);
    grid->addWidget(Text2, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    grid->addLayout(buttons, 2, 0, 1, 2);
    Text1->setMinimumWidth(300);
    // Ties the window to the size its layout asks for, so it can't be resized by hand.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(Command1, &QPushButton::clicked, this, &frmTitleStep::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmTitleStep::Command2_Click);
    Form_Load();
}

void frmTitleStep::Form_Load()
{
    Text1->setText(m_report->strReportTitle1);
    Text2->setText(m_report->strReportTitle2);
}

void frmTitleStep::Command1_Click()
{
    m_report->strReportTitle1 = Text1->text();
    m_report->strReportTitle2 = Text2->text();
    // This just repaints the preview widget. The pages get the new titles when the report's
    // CurtButton6_Click calls Form_Activate after the dialog closes.
    m_report->vp->update();
    accept();
}

void frmTitleStep::Command2_Click()
{
    reject();
}
