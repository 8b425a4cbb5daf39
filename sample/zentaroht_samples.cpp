// Writes the four sample import workbooks into the folder given.

#include "admin/import/ImportKinds.h"
#include "admin/import/SampleWorkbooks.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

// Exits with 2 when the folder argument is missing or others follow it, 1 when the folder or a
// workbook cannot be written, and 0 otherwise.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: zentaroht_samples <folder>\n");
        return 2;
    }
    const QDir folder(args.at(1));
    if (!QDir().mkpath(folder.path()))
        return 1;
    // The first failure ends the run; workbooks written before it stay in the folder.
    for (const ImportKinds::KindInfo &kind : ImportKinds::All()) {
        const QString path = folder.filePath(QString::fromUtf16(kind.sampleFile));
        if (!SampleWorkbooks::Write(kind, path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
