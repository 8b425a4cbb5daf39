#pragma once

#include "contracts/records/ContractChangeLog.h"

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>

#include <array>
#include <functional>

class ComboBox;
class DatePicker;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSqlRecord;
class QStackedWidget;
class ToolBar;

// The contract dialog: a new contract, a copy of one, or a modification. The
// openers prepare it (PrepareNew, PrepareCopy, PrepareModify) and show it
// modally; OK checks the entries and saves, expanding the number template of
// a new contract and logging the fields a modification changes.
class frmPactMdy : public QDialog {
    Q_OBJECT

public:
    // Where a new contract is started: the main window offers the number
    // template when the numbering rule is on, the contract list an empty box.
    enum class Origin { MainWindow, ContractList };

    explicit frmPactMdy(QWidget *parent = nullptr);
    ~frmPactMdy() override;

    // Prepare the dialog for its opener; false (and a message for a database
    // failure) when there is nothing to show.
    bool PrepareNew(Origin origin);
    bool PrepareModify(qint64 contractId);
    bool PrepareCopy(qint64 contractId);

    // Prepare and show modally; onSaved hears every contract saved.
    static bool OpenNew(QWidget *parent, Origin origin = Origin::MainWindow,
        const std::function<void(qint64)> &onSaved = {});
    static bool OpenModify(
        QWidget *parent, qint64 contractId, const std::function<void(qint64)> &onSaved = {});
    static bool OpenCopy(
        QWidget *parent, qint64 contractId, const std::function<void(qint64)> &onSaved = {});

    // "Add" inserts a new contract, "Mdy" updates the one in SaveID.
    QString Tag;
    QLabel *SaveID;
    QLabel *labShowList;
    QLabel *Label15;

    std::array<QLabel *, 28> Label1;
    QLineEdit *Text1; // number; its "Tag" is "1" while it holds the raw template
    QPushButton *Command8;
    QLineEdit *Text4;
    QLineEdit *Text2; // category path, "Tag" the T_PactKind id
    QPushButton *Command1;
    QLineEdit *Text8; // project name, "Tag" the T_Project id
    QPushButton *Command4;
    ComboBox *Combo1;
    QLineEdit *Text13;
    ComboBox *Combo4;
    DatePicker *DTPicker3;
    QLineEdit *Text22;
    DatePicker *DTPicker4;
    DatePicker *DTPicker5;
    QLineEdit *Text10; // department path, "Tag" the T_PactDeptKind id
    QPushButton *Command5;
    QLineEdit *Text16; // party A, "Tag" the T_Customer id
    QPushButton *Command6;
    QLineEdit *Text7;
    QLineEdit *Text12; // party B
    QPushButton *Command7;
    QLineEdit *Text9;
    ComboBox *Combo2;

    QWidget *Picture1;
    ToolBar *Toolbar1;
    QStackedWidget *panes;
    std::array<QWidget *, 4> Picture2;
    QPlainTextEdit *Text3;
    QPlainTextEdit *Text5;
    QPlainTextEdit *Text6;
    // The custom fields F1-F5, S1-S3 and D1-D3.
    QLineEdit *Text11;
    QLineEdit *Text14;
    QLineEdit *Text15;
    QLineEdit *Text17;
    QLineEdit *Text18;
    QLineEdit *Text19;
    QLineEdit *Text20;
    QLineEdit *Text21;
    DatePicker *DTPicker1;
    DatePicker *DTPicker2;
    DatePicker *DTPicker6;

    QFrame *Frame1;
    QCheckBox *Check1; // record the changes of a modification
    QCheckBox *Check2; // keep adding
    QPushButton *Command2;
    QPushButton *Command3;

    // The field captions from the list-column settings.
    void Form_Load();
    void Toolbar1_ButtonClick(const QString &key);
    void Command1_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void Command2_Click();
    void Command3_Click();

    // The rows a modification writes: the stored contract against the boxes.
    QList<ContractChange> PrepareChanges(const QSqlRecord &stored) const;
    // The number a new contract gets: the template expanded, or the box as
    // typed; an empty text and the reason in *failure for a refused template.
    QString ExpandNumber(const QString &number, QString *failure) const;

signals:
    // A contract was inserted (added true) or updated.
    void saved(qint64 contractId, bool added);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool fillFrom(qint64 contractId, bool modify);
    void fillLists(qint32 salesman, qint32 currency, qint32 kind);
    void applyNumberRule();
    bool checkEntries();
    void saveNew();
    void saveModify();
    void clearForNext();
    void refuse(const QString &text, QWidget *focus);
    QDateTime pickerValue(const DatePicker *picker) const;

    // The stored date and time each picker was filled with, so that an
    // unchanged day keeps the time of day it was stored with.
    QHash<const DatePicker *, QDateTime> m_loaded;
};
