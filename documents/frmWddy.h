#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class ComboBox;
class DatePicker;
class QLabel;
class QProgressBar;
class QPushButton;
class VSFlexGrid;

// The document import dialog: the operator lists files from disk or from the
// scanner, chooses a document category and a date, and stores each file as a
// document of one owner record (or of the library, owner "000").
//
// An opener prepares it, connects imported() to its own refresh and shows it:
//     frmWddy dialog(this);
//     connect(&dialog, &frmWddy::imported, this, &MyList::refreshDocuments);
//     if (dialog.Prepare(guid, frmWddy::ContractList))
//         ShowModal(&dialog);
class frmWddy : public QDialog {
    Q_OBJECT

public:
    // Which window the import refreshes, the value of objFlag.
    enum Opener : int {
        CustomerList = 1,
        ContractList = 2,
        ProjectList = 3,
        ShopList = 4,
        DocumentLibrary = 5,
        TemplateChooser = -1,
    };

    explicit frmWddy(QWidget *parent = nullptr);
    ~frmWddy() override;

    // Sets the owner and the opener and fills Combo2 with the categories
    // under categoryRoot (0: the root of the opener's branch), preselecting
    // one. False, after one error message, when the categories cannot be read.
    bool Prepare(
        const QString &ownerGuid, int objFlag, qint32 categoryRoot = 0, qint32 preselectID = 0);
    // The category root of an opener's branch; 0 for an unknown opener.
    static qint32 CategoryRootOf(int objFlag);
    // The item of the opener's import command, tested again as each file is
    // stored; 0 for an unknown opener, which no operator but a manager holds.
    static qint32 ImportPurviewOf(int objFlag);

    // The size column's text of a file of this many bytes, without "KB".
    static QString SizeText(qint64 bytes);

    // Lists the files, as the file dialog of Command4 does with its choice.
    void AddFiles(const QStringList &paths);
    // Appends one file row; the scanning dialog adds its page through this.
    void AppendFileRow(const QString &name, const QString &path);

    QLabel *Label3;
    ComboBox *Combo2;
    QLabel *Label4;
    DatePicker *DTPicker1;
    VSFlexGrid *VSFlexGrid1;
    QProgressBar *ProgressBar1;
    QLabel *Label1;
    QPushButton *Command5;
    QPushButton *Command4;
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command3;
    QLabel *objFlag;
    // The owner's GUID, "000" for the library.
    QString Tag;

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void GetAddFileList(VSFlexGrid *Vs);

signals:
    // The import ran through; the opener refreshes what objFlag names.
    void imported(int objFlag);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showCount();
    bool importing() const;
    void markFailed(int row);
};
