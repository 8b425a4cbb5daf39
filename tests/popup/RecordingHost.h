#pragma once

#include <QObject>
#include <QStringList>

// A host object that records what the library calls it back with.
class RecordingHost : public QObject {
    Q_OBJECT

public:
    QStringList calls;

    Q_INVOKABLE void MsgBack(const QString &text) { calls << QStringLiteral(u"MsgBack:") + text; }
    Q_INVOKABLE void InputBack(const QString &text)
    {
        calls << QStringLiteral(u"InputBack:") + text;
    }
};

// A host that offers neither method.
class SilentHost : public QObject {
    Q_OBJECT
};
