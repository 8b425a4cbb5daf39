#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class StyledButton;

// The download dialog: rebuilds stored documents from the database and either
// opens the single one with its associated program (from the download
// folder) or saves them all into a chosen folder and opens that folder.
class frmOpenFile : public QDialog {
    Q_OBJECT

public:
    explicit frmOpenFile(QWidget *parent = nullptr);
    ~frmOpenFile() override;

    // Prepares the dialog for the documents with these T_FileInfo ids (names
    // as the opener lists them, shown only) and shows it modally. Several ids
    // leave only the save into a folder.
    static void Open(QWidget *parent, const QList<qint64> &ids, const QStringList &names);

    QLabel *Label1;
    QPlainTextEdit *Text1;
    QFrame *Frame1;
    QRadioButton *Option1;
    QRadioButton *Option2;
    QLineEdit *Text2;
    StyledButton *CurtButton1;
    QProgressBar *ProgressBar1;
    QLabel *Label2;
    QPushButton *Command1;
    QPushButton *Command2;

    // The documents to fetch, in the opener's order.
    QList<qint64> Tag;

    // The target folder becomes the download folder; temp/read is emptied.
    void Form_Load();
    void CurtButton1_Click(); // 更改
    void Command1_Click(); // 确定: the transfer
    void Command2_Click(); // 取消: closes, or cancels at the next document

    // Asks for a folder; "" when the operator cancels.
    QString GetFolderName(const QString &title);
    using FolderChooser = std::function<QString(QWidget *parent, const QString &title)>;
    // Replaces the folder dialog that GetFolderName shows.
    void setFolderChooser(FolderChooser chooser);

    // True when another program holds the file.
    static bool IsFileRun(const QString &pFile);
    // Whether opening the file with its associated program may run what is in
    // it: programs, scripts, desktop launchers, installers.
    static bool MayRunCode(const QString &path);
    // A file name not yet taken in the folder: the name itself, else
    // "name (2).ext", "name (3).ext" and so on.
    static QString FreeName(const QString &folder, const QString &fileName);

    bool transferring() const { return m_transferring; }
    bool cancelRequested() const { return m_cancel; }

    // Escape acts as Cancel.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    enum class Outcome { Done, Closed, Failed };
    Outcome transfer();
    void restoreTurn();

    FolderChooser m_chooser;
    bool m_cancel = false;
    bool m_transferring = false;
    qint64 m_lastTurn = 0;
};
