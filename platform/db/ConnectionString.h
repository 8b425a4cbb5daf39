#pragma once

#include <QMap>
#include <QString>

// The connection string the program builds from sys.ini, in the provider's
// "Key=Value;" form. Values are quoted whenever they hold a character that
// could end them early, so a ";" in a password cannot add an attribute.
namespace ConnectionString {

QString quoteValue(const QString &value);

// "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=…;PWD=…;Initial Catalog=…;Data Source=…"
QString build(
    const QString &login, const QString &password, const QString &database, const QString &server);

// Key=value pairs with keys in lower case; quoted values come back unquoted.
QMap<QString, QString> parse(const QString &text);

// The ODBC string that reaches an SQL Server through the FreeTDS driver.
// server is "host", "host,port" or "host\instance". Encryption is requested,
// so the login and the data travel encrypted wherever the server offers it.
QString odbc(const QString &driver, const QString &server, const QString &database,
    const QString &login, const QString &password);

} // namespace ConnectionString
