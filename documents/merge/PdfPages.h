#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QLabel;
class QPdfDocument;
class QPrinter;
class QPrintPreviewWidget;
class StyledButton;

// The pages of several PDF files, one after another, each document starting
// on a new sheet and every sheet in its page's own size.
class PdfPages {
public:
    PdfPages();
    ~PdfPages();

    // Empty text when every file could be read.
    QString load(const QStringList &files);
    int pageCount() const;
    const QStringList &files() const { return m_files; }
    // Paints every page onto the printer at most at the given resolution
    // (dots per inch): the pages come as pictures of the converted document.
    void paint(QPrinter *printer, int maxDpi) const;
    // Sets the printer to the first page's size, without margins.
    void preparePrinter(QPrinter *printer) const;

private:
    std::vector<std::unique_ptr<QPdfDocument>> m_documents;
    QStringList m_files;
};

// The print preview of merged contracts: the converted pages, page by page,
// with paging, zoom and printing through the printer dialog.
class MergePreview : public QDialog {
public:
    // Pages must outlive the window.
    MergePreview(const PdfPages &pages, QWidget *parent = nullptr);
    ~MergePreview() override;

    QPrintPreviewWidget *vp;
    StyledButton *cmdPrevious;
    StyledButton *cmdNext;
    StyledButton *cmdPrint;
    StyledButton *cmdClose;
    QLabel *lblPage;

    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdPrint_Click();

    QPrinter *printer() const { return m_printer.get(); }
    const PdfPages &pages() const { return m_pages; }

private:
    void showPageLabel();
    void showPageTop();

    const PdfPages &m_pages;
    std::unique_ptr<QPrinter> m_printer;
    qreal m_fittedScale = 0;
};
