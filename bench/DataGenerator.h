#pragma once

#include <QString>

#include <cstdint>

class Database;

// Fills a database made by the creation program with generated business:
// categories, departments, dictionary entries, operators, customers,
// projects, goods and contracts with everything that hangs on them. The same
// seed gives the same data.
struct GeneratorOptions {
    qint64 contracts = 1000;
    std::uint64_t seed = 20241217;
    // The password of Admin and of the generated operators (letters and digits).
    QString password;
};

struct GeneratedCounts {
    qint64 contracts = 0;
    qint64 customers = 0;
    qint64 projects = 0;
    qint64 goods = 0;
    qint64 paymentLines = 0;
    qint64 otherRows = 0;
};

GeneratedCounts GenerateData(Database &db, const GeneratorOptions &options);

// Makes a new SQLite file with the schema and fills it; false with a message on failure.
bool GenerateDatabaseFile(
    const QString &path, const GeneratorOptions &options, GeneratedCounts *counts, QString *error);
