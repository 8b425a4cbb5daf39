#pragma once

#include <QDialog>
#include <QString>

#include <array>

class ComboBox;
class DatePicker;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The project dialog: adds, modifies or copies one project. Its openers fill
// it through PrepareNew or PrepareFrom and show it modally; after a save it
// reloads the record picker or asks its list to refresh, as its opener chose.
class frmProjectMdy : public QDialog {
    Q_OBJECT

public:
    enum class Origin { ProjectList, MainWindow, RecordPicker };

    explicit frmProjectMdy(QWidget *parent = nullptr);
    ~frmProjectMdy() override;

    // A new project: the category of the project tree's node (or of the
    // record picker's tree) unless it is the top node, no nature chosen,
    // today's dates; the main window and the picker preset the numbering
    // rule's template. Reads the database: run it inside RunCommand.
    void PrepareNew(Origin origin, const QString &categoryKey);
    // The project with the id, to modify it or, with copy, to save it as a
    // new one. False when it no longer exists.
    bool PrepareFrom(qint64 id, bool copy);

    // A new project from the main window's toolbar or from the record picker
    // that is open now, after the opener's permission test.
    static void OpenNew(QWidget *parent, Origin origin);

    std::array<QLabel *, 13> Label1 {};
    QLineEdit *Text3;
    QPushButton *Command1;
    QLineEdit *Text6;
    QPushButton *Command5;
    QLineEdit *Text1;
    QPushButton *Command4;
    QLineEdit *Text2;
    QLineEdit *Text4;
    QLineEdit *Text5;
    ComboBox *Combo1;
    QLineEdit *Text8;
    QLineEdit *Text7;
    QLineEdit *Text9;
    DatePicker *DTPicker1;
    DatePicker *DTPicker2;
    QPlainTextEdit *Text10;
    QCheckBox *Check1;
    QFrame *Frame1;
    QCheckBox *Check2;
    QPushButton *Command2;
    QPushButton *Command3;
    QLabel *labShowList;
    QLabel *labfrom;
    QLabel *SaveID;
    QLabel *ClassID;
    // "Add" or "Mdy".
    QString Tag;

    // The captions of Label1 from the project columns' settings.
    void Form_Load();
    void Command1_Click();
    void Command5_Click();
    void Command4_Click();
    void Command2_Click();
    void Command3_Click();

signals:
    // The project list is to show what was saved.
    void listRefresh();

private:
    bool checkFields();
    void insertProject();
    void modifyProject();
    void emptyForNext();
    QString departmentId() const;
};
