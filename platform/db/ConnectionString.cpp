/*
 * Writes and reads the provider's "Key=Value;" text and writes the ODBC text for FreeTDS. The two
 * forms escape differently: quoteValue doubles double quotes and parse undoes that, while
 * odbcValue wraps values in braces. Database::open parses the provider text first, then passes the
 * parts to odbc for an SQL Server.
 */
#include "platform/db/ConnectionString.h"

using namespace Qt::StringLiterals;

namespace ConnectionString {

namespace {

QString odbcValue(const QString &value)
{
    // A closing brace would end the value, so it is doubled: "a}b" becomes "{a}}b}".
    return u'{' + QString(value).replace(u'}', u"}}"_s) + u'}';
}

// "host", "host,port" or "host\instance" as FreeTDS takes them.
QString odbcServer(const QString &server)
{
    // "db1, 1500" gives SERVER={db1};PORT={1500}. Without a comma the whole text is the server,
    // instance included.
    const qsizetype comma = server.indexOf(u',');
    if (comma >= 0)
        return u"SERVER="_s + odbcValue(server.left(comma).trimmed()) + u";PORT="_s
            + odbcValue(server.mid(comma + 1).trimmed());
    return u"SERVER="_s + odbcValue(server.trimmed());
}

} // namespace

QString quoteValue(const QString &value)
{
    // An "=" cannot end a value (only the first one of an attribute splits it),
    // so "a=b" goes in as it is typed.
    const bool plain = !value.contains(u';') && !value.contains(u'"') && !value.contains(u'\'')
        && value.trimmed() == value;
    if (plain)
        return value;
    // For example, a;"b becomes "a;""b". Values with outer spaces are quoted too, since parse
    // trims bare ones.
    QString quoted = value;
    quoted.replace(u'"', u"\"\""_s);
    return u'"' + quoted + u'"';
}

QString build(
    const QString &login, const QString &password, const QString &database, const QString &server)
{
    return u"Provider=SQLOLEDB.1;Persist Security Info=False;User ID="_s + quoteValue(login)
        + u";PWD=" + quoteValue(password) + u";Initial Catalog=" + quoteValue(database)
        + u";Data Source=" + quoteValue(server);
}

QString odbc(const QString &driver, const QString &server, const QString &database,
    const QString &login, const QString &password)
{
    // The driver goes in as it is, because the caller may pass a name already in braces, such as
    // {FreeTDS}.
    return u"DRIVER="_s + driver + u';' + odbcServer(server) + u";DATABASE="_s + odbcValue(database)
        + u";UID="_s + odbcValue(login) + u";PWD="_s + odbcValue(password)
        + u";TDS_Version=7.4;ClientCharset=UTF-8;Encryption=request"_s;
}

QMap<QString, QString> parse(const QString &text)
{
    QMap<QString, QString> result;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && (text.at(i) == u';' || text.at(i).isSpace()))
            ++i;
        // Text with no further "=" ends the parse; the pairs found so far are kept.
        const qsizetype eq = text.indexOf(u'=', i);
        if (eq < 0)
            break;
        const QString key = text.mid(i, eq - i).trimmed().toLower();
        i = eq + 1;
        while (i < n && text.at(i) == u' ')
            ++i;
        QString value;
        if (i < n && (text.at(i) == u'"' || text.at(i) == u'\'')) {
            const QChar quote = text.at(i++);
            while (i < n) {
                // A doubled quote stands for one character of the value; a single one closes it.
                // If none closes it, the value runs to the end of the text.
                if (text.at(i) == quote) {
                    if (i + 1 < n && text.at(i + 1) == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text.at(i++);
            }
            // Anything between the closing quote and the next ";" is dropped.
            while (i < n && text.at(i) != u';')
                ++i;
        } else {
            const qsizetype end = text.indexOf(u';', i);
            value = text.mid(i, (end < 0 ? n : end) - i).trimmed();
            i = end < 0 ? n : end;
        }
        // A repeated key keeps its last value.
        if (!key.isEmpty())
            result.insert(key, value);
    }
    return result;
}

} // namespace ConnectionString
