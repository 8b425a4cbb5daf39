#include "platform/ini/IniFile.h"

#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

QString decode(QByteArrayView bytes)
{
    QStringDecoder decoder("GBK");
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QByteArray encode(const QString &text)
{
    QStringEncoder encoder("GBK");
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder.encode(text);
}

QByteArrayList splitLines(const QByteArray &content)
{
    QByteArrayList lines = content.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// "[name]" with blanks around it gives "name"; anything else is not a section line.
bool sectionName(const QByteArray &line, QString *name)
{
    const QByteArray t = line.trimmed();
    if (!t.startsWith('['))
        return false;
    const qsizetype close = t.indexOf(']');
    if (close < 0)
        return false;
    *name = decode(t.mid(1, close - 1)).trimmed();
    return true;
}

bool keyLine(const QByteArray &line, QString *key, QByteArray *rawValue)
{
    const qsizetype eq = line.indexOf('=');
    if (eq <= 0)
        return false;
    *key = decode(line.left(eq)).trimmed();
    *rawValue = line.mid(eq + 1);
    return !key->isEmpty();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString cleanValue(const QByteArray &raw)
{
    QString value = decode(raw).trimmed();
    // The profile reader drops one pair of matching quotes around a value.
    if (value.size() >= 2
        && ((value.startsWith(u'"') && value.endsWith(u'"'))
            || (value.startsWith(u'\'') && value.endsWith(u'\''))))
        value = value.mid(1, value.size() - 2);
    return value.left(IniFile::MaxValueLength);
}

bool readAll(const QString &path, QByteArray *content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *content = file.readAll();
    return true;
}

} // namespace

namespace IniFile {

QString read(const QString &path, const QString &section, const QString &key)
{
    QByteArray content;
    if (!readAll(path, &content))
        return {};

    bool inSection = false;
    for (const QByteArray &line : splitLines(content)) {
        QString name;
        if (sectionName(line, &name)) {
            inSection = sameName(name, section);
            continue;
        }
        if (!inSection)
            continue;
        QString lineKey;
        QByteArray raw;
        if (keyLine(line, &lineKey, &raw) && sameName(lineKey, key))
            return cleanValue(raw);
    }
    return {};
}

bool write(const QString &path, const QString &section, const QString &key, const QString &value)
{
    if (value.contains(u'\n') || value.contains(u'\r') || key.contains(u'=')
        || section.contains(u']'))
        return false;

    // A read-only file stays as it is, for the administrator as for anyone.
    const QFileInfo info(path);
    if (info.exists() && (info.isDir() || !(info.permissions() & QFileDevice::WriteOwner)))
        return false;

    QByteArray content;
    if (info.exists() && !readAll(path, &content))
        return false;

    QByteArrayList lines = splitLines(content);
    const QByteArray newLine = encode(key) + '=' + encode(value);

    qsizetype sectionStart = -1; // index of the section line
    qsizetype lastInSection = -1; // last non-blank line of the section
    bool inSection = false;
    bool replaced = false;
    for (qsizetype i = 0; i < lines.size() && !replaced; ++i) {
        QString name;
        if (sectionName(lines.at(i), &name)) {
            if (inSection)
                break;
            inSection = sameName(name, section);
            if (inSection) {
                sectionStart = i;
                lastInSection = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!lines.at(i).trimmed().isEmpty())
            lastInSection = i;
        QString lineKey;
        QByteArray raw;
        if (keyLine(lines.at(i), &lineKey, &raw) && sameName(lineKey, key)) {
            lines[i] = newLine;
            replaced = true;
        }
    }

    if (!replaced) {
        if (sectionStart < 0) {
            lines.append('[' + encode(section) + ']');
            lines.append(newLine);
        } else {
            lines.insert(lastInSection + 1, newLine);
        }
    }

    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QByteArray &line : std::as_const(lines)) {
        file.write(line);
        file.write("\r\n");
    }
    return file.commit();
}

} // namespace IniFile
