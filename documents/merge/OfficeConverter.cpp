#include "documents/merge/OfficeConverter.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace OfficeConverter {
namespace {

// The converter's settings for this program: macros never run, whatever a
// document holds.
constexpr char ProfileSettings[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="MacroSecurityLevel" oor:op="fuse"><value>3</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="DisableMacrosExecution" oor:op="fuse"><value>true</value></prop></item>
</oor:items>
)";

// One private profile for the life of the program: the converter's first
// start in a new profile costs seconds, later ones reuse it. Conversions run
// one after another, so the profile is never shared by two at once.
QString ProfileFolder(QString *error)
{
    static std::unique_ptr<QTemporaryDir> profile;
    if (!profile || !profile->isValid()) {
        profile = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/zentaro-office-XXXXXX"_s);
        if (!profile->isValid()) {
            *error = profile->errorString();
            profile.reset();
            return {};
        }
        QDir(profile->path()).mkpath(u"user"_s);
        QFile settings(profile->filePath(u"user/registrymodifications.xcu"_s));
        if (!settings.open(QIODevice::WriteOnly) || settings.write(ProfileSettings) < 0) {
            *error = settings.errorString();
            profile.reset();
            return {};
        }
    }
    return profile->path();
}

QString Tail(const QByteArray &output)
{
    return QString::fromLocal8Bit(output).trimmed().right(400);
}

} // namespace

QString Result::message() const
{
    switch (outcome) {
    case Outcome::Done:
        return {};
    case Outcome::Missing:
        return u"未找到文档转换程序 LibreOffice，无法转换、预览或打印 WORD 文档。请先安装 LibreOffice Writer。"_s;
    case Outcome::TimedOut:
        return u"WORD 文档转换超时，已停止转换。"_s;
    case Outcome::Failed:
        break;
    }
    return detail.isEmpty() ? u"WORD 文档转换失败。"_s : u"WORD 文档转换失败：%1"_s.arg(detail);
}

QString FindProgram()
{
    for (const QString &name : {u"soffice"_s, u"libreoffice"_s}) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

Result Convert(const QStringList &inputs, const QString &filter, const QString &extension,
    const QString &outDir, const Options &options)
{
    Result result;
    const QString program = options.program.isEmpty() ? FindProgram() : options.program;
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        result.outcome = Outcome::Missing;
        return result;
    }
    QString error;
    const QString profile = ProfileFolder(&error);
    if (profile.isEmpty()) {
        result.detail = error;
        return result;
    }
    QStringList arguments {u"-env:UserInstallation="_s + QUrl::fromLocalFile(profile).toString(),
        u"--headless"_s, u"--invisible"_s, u"--nologo"_s, u"--nodefault"_s, u"--norestore"_s,
        u"--nolockcheck"_s};
    if (!options.inputFilter.isEmpty())
        arguments.append(u"--infilter="_s + options.inputFilter);
    arguments << u"--convert-to"_s << filter << u"--outdir"_s << outDir;
    for (const QString &input : inputs) {
        // Absolute paths: a file name can never be read as an option.
        arguments.append(QFileInfo(input).absoluteFilePath());
        result.outputs.append(
            QDir(outDir).filePath(QFileInfo(input).completeBaseName() + u'.' + extension));
    }
    for (const QString &output : std::as_const(result.outputs))
        QFile::remove(output);

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The converter needs no display; it must never try the program's own.
    environment.insert(u"SAL_USE_VCLPLUGIN"_s, u"svp"_s);
    environment.remove(u"QT_QPA_PLATFORM"_s);
    process.setProcessEnvironment(environment);
    // Its own process group: on a timeout the helper processes it starts go too.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    if (!process.waitForStarted()) {
        result.outcome = Outcome::Missing;
        result.detail = process.errorString();
        return result;
    }
    // The window repaints while the converter works and the thread sleeps
    // between events; input waits until it is done.
    bool timedOut = false;
    if (!QCoreApplication::instance()) {
        timedOut = !process.waitForFinished(options.timeoutMs);
    } else if (process.state() != QProcess::NotRunning) {
        QEventLoop wait;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&process, &QProcess::finished, &wait, &QEventLoop::quit);
        QObject::connect(&limit, &QTimer::timeout, &wait, [&] {
            timedOut = process.state() != QProcess::NotRunning;
            wait.quit();
        });
        limit.start(options.timeoutMs);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (timedOut) {
        if (process.processId() > 0)
            ::kill(-pid_t(process.processId()), SIGKILL);
        process.kill();
        process.waitForFinished();
        result.outcome = Outcome::TimedOut;
        return result;
    }
    const QString output = Tail(process.readAllStandardError() + process.readAllStandardOutput());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        result.detail = output.isEmpty() ? u"exit %1"_s.arg(process.exitCode()) : output;
        return result;
    }
    // The converter ends with 0 also when it could not load a file.
    for (const QString &out : std::as_const(result.outputs)) {
        if (QFileInfo(out).size() <= 0) {
            result.detail = output;
            return result;
        }
    }
    result.outcome = Outcome::Done;
    return result;
}

} // namespace OfficeConverter
