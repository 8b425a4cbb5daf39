#pragma once

#include "documents/merge/ContractMerge.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class DocumentList;
class QPushButton;

// The template chooser: the operator picks a stored Word template through
// which the contracts chosen in the contract list are printed or previewed,
// and may import further templates. The chosen template is rebuilt in the
// download folder and handed to the merge.
class frmHtmb : public QDialog {
    Q_OBJECT

public:
    explicit frmHtmb(QWidget *parent = nullptr);
    ~frmHtmb() override;

    // Prepares the chooser for the contracts and shows it modally; nothing is
    // shown when the templates cannot be read (the failure is told).
    static void Open(QWidget *parent, const QList<qint64> &contractIds);
    // Caption, contracts and the list of templates; false after the failure
    // was shown.
    bool Prepare(const QList<qint64> &contractIds);

    DocumentList *LSV1;
    QPushButton *Command5; // 导入
    QPushButton *Command4; // 打印预览
    QPushButton *Command2; // 直接打印
    QPushButton *Command3; // 取消

    // The contracts to merge, in the list's order.
    QList<qint64> Tag;

    // Refills the list with every stored template, newest first. Throws DbError.
    void CreateTmpFileList();
    // Rebuilds template `id` in the download folder and returns its path, or
    // "" after telling the operator why not. Throws DbError and when the file
    // cannot be written.
    QString LoadTemplateFile(qint64 id);

    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void LSV1_DblClick();

    // What merges and prints; PrintDoc unless replaced.
    using Printer = std::function<bool(
        QWidget *parent, const QString &docPath, const QList<qint64> &contractIds, MergeOutput)>;
    void setPrinter(Printer printer);

private:
    void printTemplate(MergeOutput output);
    void fitColumns();

    Printer m_printer;
};
