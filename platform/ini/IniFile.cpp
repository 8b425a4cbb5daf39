#include "platform/ini/IniFile.h"

#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// How the file's bytes are stored. Without a byte-order mark the file is in
// code page 936, as the original workstations wrote it; an editor may have
// saved it as UTF-8 or UTF-16 with a mark, and it is written back that way.
enum class Encoding { Gbk, Utf8, Utf16LE, Utf16BE };

const QByteArray Utf8Bom("\xEF\xBB\xBF");
const QByteArray Utf16LEBom("\xFF\xFE");
const QByteArray Utf16BEBom("\xFE\xFF");

// The lines are worked on in bytes of code page 936 or of UTF-8; a UTF-16
// file is turned into UTF-8 for that and back when written.
bool isUtf8Lines(Encoding encoding)
{
    return encoding != Encoding::Gbk;
}

QString decode(QByteArrayView bytes, Encoding encoding)
{
    if (isUtf8Lines(encoding))
        return QString::fromUtf8(bytes);
    QStringDecoder decoder("GBK");
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QByteArray encode(const QString &text, Encoding encoding)
{
    if (isUtf8Lines(encoding))
        return text.toUtf8();
    QStringEncoder encoder("GBK");
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder.encode(text);
}

// Whether text survives the file's encoding unchanged; code page 936 has no
// Korean syllables or emoji, which would otherwise be stored as "?".
bool representable(const QString &text, Encoding encoding)
{
    return decode(encode(text, encoding), encoding) == text;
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
bool sectionName(const QByteArray &line, Encoding encoding, QString *name)
{
    const QByteArray t = line.trimmed();
    if (!t.startsWith('['))
        return false;
    const qsizetype close = t.indexOf(']');
    if (close < 0)
        return false;
    *name = decode(t.mid(1, close - 1), encoding).trimmed();
    return true;
}

bool keyLine(const QByteArray &line, Encoding encoding, QString *key, QByteArray *rawValue)
{
    const qsizetype eq = line.indexOf('=');
    if (eq <= 0)
        return false;
    *key = decode(line.left(eq), encoding).trimmed();
    *rawValue = line.mid(eq + 1);
    return !key->isEmpty();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString cleanValue(const QByteArray &raw, Encoding encoding)
{
    QString value = decode(raw, encoding).trimmed();
    // The profile reader drops one pair of matching quotes around a value.
    if (value.size() >= 2
        && ((value.startsWith(u'"') && value.endsWith(u'"'))
            || (value.startsWith(u'\'') && value.endsWith(u'\''))))
        value = value.mid(1, value.size() - 2);
    return value.left(IniFile::MaxValueLength);
}

// The file's lines in the bytes the line routines work on, and its encoding.
bool readAll(const QString &path, QByteArray *content, Encoding *encoding)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    *encoding = Encoding::Gbk;
    if (bytes.startsWith(Utf8Bom)) {
        *encoding = Encoding::Utf8;
        bytes.remove(0, Utf8Bom.size());
    } else if (bytes.startsWith(Utf16LEBom) || bytes.startsWith(Utf16BEBom)) {
        const bool little = bytes.startsWith(Utf16LEBom);
        *encoding = little ? Encoding::Utf16LE : Encoding::Utf16BE;
        QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        bytes = QString(decoder.decode(QByteArrayView(bytes).sliced(2))).toUtf8();
    }
    *content = bytes;
    return true;
}

QByteArray fileBytes(const QByteArray &lineBytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Gbk:
        return lineBytes;
    case Encoding::Utf8:
        return Utf8Bom + lineBytes;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        const bool little = encoding == Encoding::Utf16LE;
        QStringEncoder encoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return (little ? Utf16LEBom : Utf16BEBom)
            + QByteArray(encoder.encode(QString::fromUtf8(lineBytes)));
    }
    }
    return lineBytes;
}

} // namespace

namespace IniFile {

QString read(const QString &path, const QString &section, const QString &key)
{
    QByteArray content;
    Encoding encoding = Encoding::Gbk;
    if (!readAll(path, &content, &encoding))
        return {};

    bool inSection = false;
    for (const QByteArray &line : splitLines(content)) {
        QString name;
        if (sectionName(line, encoding, &name)) {
            inSection = sameName(name, section);
            continue;
        }
        if (!inSection)
            continue;
        QString lineKey;
        QByteArray raw;
        if (keyLine(line, encoding, &lineKey, &raw) && sameName(lineKey, key))
            return cleanValue(raw, encoding);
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
    Encoding encoding = Encoding::Gbk;
    if (info.exists() && !readAll(path, &content, &encoding))
        return false;
    if (!representable(section, encoding) || !representable(key, encoding)
        || !representable(value, encoding))
        return false;

    QByteArrayList lines = splitLines(content);
    const QByteArray newLine = encode(key, encoding) + '=' + encode(value, encoding);

    qsizetype sectionStart = -1; // index of the section line
    qsizetype lastInSection = -1; // last non-blank line of the section
    bool inSection = false;
    bool replaced = false;
    for (qsizetype i = 0; i < lines.size() && !replaced; ++i) {
        QString name;
        if (sectionName(lines.at(i), encoding, &name)) {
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
        if (keyLine(lines.at(i), encoding, &lineKey, &raw) && sameName(lineKey, key)) {
            lines[i] = newLine;
            replaced = true;
        }
    }

    if (!replaced) {
        if (sectionStart < 0) {
            lines.append('[' + encode(section, encoding) + ']');
            lines.append(newLine);
        } else {
            lines.insert(lastInSection + 1, newLine);
        }
    }

    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray out;
    for (const QByteArray &line : std::as_const(lines)) {
        out += line;
        out += "\r\n";
    }
    if (file.write(fileBytes(out, encoding)) < 0)
        return false;
    return file.commit();
}

} // namespace IniFile
