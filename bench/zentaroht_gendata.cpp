// Writes a generated database for benchmarks and trials:
//   zentaroht_gendata FILE [CONTRACTS] [SEED]
#include "bench/DataGenerator.h"
#include "platform/protect/PasswordHash.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    // arguments() starts with the program's own name, so fewer than two entries means FILE is
    // missing. Exit code 2 marks wrong usage, 1 a failed generation and 0 success.
    if (args.size() < 2) {
        out << "usage: zentaroht_gendata FILE [CONTRACTS] [SEED]" << Qt::endl;
        return 2;
    }
    GeneratorOptions options;
    // An omitted argument keeps the default in GeneratorOptions; text that is not a number becomes
    // 0.
    if (args.size() > 2)
        options.contracts = args.at(2).toLongLong();
    if (args.size() > 3)
        options.seed = args.at(3).toULongLong();
    options.password = qEnvironmentVariable("ZENTARO_ADMIN_PASSWORD");
    // Noted before the gap is filled, because afterwards a given and a generated password look the
    // same. Only a generated one is printed at the end.
    const bool generated = options.password.isEmpty();
    if (generated)
        options.password = PasswordHash::generate();
    QElapsedTimer timer;
    timer.start();
    GeneratedCounts counts;
    QString error;
    if (!GenerateDatabaseFile(args.at(1), options, &counts, &error)) {
        out << "failed: " << error << Qt::endl;
        return 1;
    }
    out << counts.contracts << " contracts, " << counts.customers << " customers, "
        << counts.projects << " projects, " << counts.goods << " goods, " << counts.paymentLines
        << " payment lines, " << counts.otherRows << " other rows in " << timer.elapsed() / 1000.0
        << " s" << Qt::endl;
    if (generated)
        out << "password of Admin and the other operators: " << options.password << Qt::endl;
    return 0;
}
