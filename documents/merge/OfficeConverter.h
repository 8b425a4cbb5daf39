#pragma once

#include <QString>
#include <QStringList>

// Converts documents with LibreOffice Writer started headless: .doc to .docx
// before a merge, the merged .docx to PDF for the preview and the printer.
// It runs as a separate process with an argument list, a profile of its own
// in which macros are switched off, and a time limit.
namespace OfficeConverter {

enum class Outcome { Done, Missing, Failed, TimedOut };

struct Options {
    // The program to start; empty: soffice (or libreoffice) from the PATH.
    QString program;
    int timeoutMs = 120'000;
    // The filter that reads the inputs, with its options ("CSV:44,34,76,1");
    // empty: the converter picks one by the file.
    QString inputFilter {};
};

struct Result {
    Outcome outcome = Outcome::Failed;
    // The converted files, one per input, in order (when Done).
    QStringList outputs;
    // What the converter said, for the message.
    QString detail;

    bool ok() const { return outcome == Outcome::Done; }
    // The message for the operator.
    QString message() const;
};

// The converter program found on this machine, or an empty text.
QString FindProgram();

// Converts every input (absolute paths) into outDir with the output filter
// ("docx:MS Word 2007 XML", "pdf:writer_pdf_Export"); extension is the
// outputs' file extension. One start of the converter does all of them.
Result Convert(const QStringList &inputs, const QString &filter, const QString &extension,
    const QString &outDir, const Options &options = Options());

} // namespace OfficeConverter
