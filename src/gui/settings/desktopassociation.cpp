/*
 * Finds out whether the editor is the desktop's default for style sheets and, if the user agrees,
 * makes it so. The queries and the change go through the MIME tool as a child process, whose exit
 * code and output decide the result. Registering first makes sure that a usable desktop entry
 * exists and then names that entry as the default. The check comes in two forms, one that waits
 * for the tool and one that reacts to its signals, and both end in the same prompt.
 */
#include "gui/settings/desktopassociation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include "core/settings/association.h"
#include "gui/settings/promptform.h"

namespace vemora {

namespace {

const QString kPromptKey = QStringLiteral("Prompt default");
const QString kEntryName = QStringLiteral("vemora.desktop");
const QString kMimeType = QStringLiteral("text/css");

// The per-user settings of the program itself, beside the window's "Storage".
QSettings ProgramSettings() { return QSettings(QStringLiteral("Vemora"), QString()); }

} // namespace

// findExecutable returns an empty string when the tool is not on the search path, and Available
// reports just that.
TDesktopAssociation::TDesktopAssociation(const QString &dataFolder)
    : Tool(QStandardPaths::findExecutable(QStringLiteral("xdg-mime"))),
      Executable(QCoreApplication::applicationFilePath()), m_dataFolder(dataFolder)
{
}

// Runs the tool and waits for it. Success means that it started, ended normally and returned 0;
// anything else gives false and, if error is set, a message with the command. Starting and
// finishing each have their own TimeoutMs, so with 10000 a call can block for up to about 20
// seconds.
bool TDesktopAssociation::Run(const QStringList &arguments, QByteArray *output, QString *error) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(Tool, arguments, QIODevice::ReadOnly);
    const bool finished = process.waitForStarted(TimeoutMs) && process.waitForFinished(TimeoutMs);
    if (!finished)
        process.kill();
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("\"%1 %2\" failed: %3")
                         .arg(Tool, arguments.join(QLatin1Char(' ')),
                              finished ? QString::fromLocal8Bit(process.readAllStandardError()).trimmed()
                                       : process.errorString());
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

// A failed query and a desktop without a default both give an empty string; callers cannot tell
// them apart.
QString TDesktopAssociation::DefaultEntry() const
{
    QByteArray output;
    if (!Available() || !Run({QStringLiteral("query"), QStringLiteral("default"), kMimeType}, &output, nullptr))
        return {};
    return QString::fromUtf8(output).trimmed();
}

// The namespace prefix is needed: inside the class the bare name finds this member, which takes no
// argument.
bool TDesktopAssociation::IsDefaultEditor() const { return vemora::IsDefaultEditor(DefaultEntry().toStdString()); }

QString TDesktopAssociation::UserEntryPath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) + QLatin1Char('/') + kEntryName;
}

// Leaves a usable entry alone and otherwise writes the user's own from the shipped one. An entry
// found outside the user's folder is accepted as it is; one inside is checked for a program that
// still exists.
bool TDesktopAssociation::EnsureDesktopEntry(QString *error) const
{
    const QString userPath = UserEntryPath();
    // The user's folder is searched before the system ones, so a user's entry is found ahead of an
    // installed one of the same name.
    const QString found = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, kEntryName);
    if (!found.isEmpty()) {
        if (QFileInfo(found).absoluteFilePath() != QFileInfo(userPath).absoluteFilePath())
            return true; // installed with the program
        QFile old(found);
        const QString program =
            old.open(QIODevice::ReadOnly) ? QString::fromStdString(DesktopExecProgram(old.readAll().toStdString())) : QString();
        // A bare program name is accepted, since the desktop looks it up on its search path; an
        // absolute path must lead to an executable file. An unreadable entry gives an empty name
        // and is written anew.
        if (!program.isEmpty() && (!QDir::isAbsolutePath(program) || QFileInfo(program).isExecutable()))
            return true;
    }
    QFile shipped(m_dataFolder + QStringLiteral("/Desktop/") + kEntryName);
    if (!shipped.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read \"%1\": %2").arg(shipped.fileName(), shipped.errorString());
        return false;
    }
    const std::string entry = UserDesktopEntry(shipped.readAll().toStdString(), Executable.toStdString(),
                                               (m_dataFolder + QStringLiteral("/Desktop/vemora.svg")).toStdString());
    // QSaveFile does not create folders, and a new user account may not have this one yet.
    QDir().mkpath(QFileInfo(userPath).absolutePath());
    // The text goes to a temporary file that replaces the entry on commit, so a failed write
    // leaves the earlier entry whole.
    QSaveFile file(userPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(entry.data(), static_cast<qint64>(entry.size())) < 0
        || !file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write \"%1\": %2").arg(userPath, file.errorString());
        return false;
    }
    return true;
}

bool TDesktopAssociation::Register(QString *error) const
{
    if (!Available()) {
        if (error)
            *error = QStringLiteral("The desktop's MIME tool (xdg-mime) is not installed.");
        return false;
    }
    // The order matters: the tool is given the entry's file name only, so the entry must be in
    // place first. If that step fails, the default is left unchanged and error holds its message.
    return EnsureDesktopEntry(error) && Run({QStringLiteral("default"), kEntryName, kMimeType}, nullptr, error);
}

bool TDesktopAssociation::PromptTurnedOff()
{
    const QSettings settings = ProgramSettings();
    // The flag is compared as text: the number 1 written by TurnPromptOff reads back as "1". A
    // missing key or another value, such as "true", leaves the prompt on.
    return settings.contains(kPromptKey) && settings.value(kPromptKey).toString().trimmed() == QLatin1String("1");
}

void TDesktopAssociation::TurnPromptOff()
{
    QSettings settings = ProgramSettings();
    settings.setValue(kPromptKey, 1);
}

namespace {

void AskAndRegister(const TDesktopAssociation &association, QWidget *parent)
{
    TPromptForm prompt(parent);
    if (prompt.exec() != QDialog::Accepted)
        return;
    // "Yes" that did nothing would leave the user believing it worked.
    QString error;
    if (!association.Register(&error))
        QMessageBox::warning(parent, QStringLiteral("Vemora"), error);
}

} // namespace

void RunAssociationCheck(const TDesktopAssociation &association, QWidget *parent)
{
    // The query comes last because it starts a process and waits; the two cheap tests can spare
    // it.
    if (!association.Available() || TDesktopAssociation::PromptTurnedOff() || association.IsDefaultEditor())
        return;
    AskAndRegister(association, parent);
}

void StartAssociationCheck(const TDesktopAssociation &association, QWidget *parent)
{
    if (!association.Available() || TDesktopAssociation::PromptTurnedOff())
        return;
    auto *process = new QProcess(parent);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    // The association is captured by copy, so the caller's object may be gone when the answer
    // comes. With parent as owner of the process and context of the connection, destroying it also
    // cancels the prompt.
    QObject::connect(process, &QProcess::finished, parent, [process, association, parent](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        // No answer counts as "not the default", as the blocking check takes it.
        const QString entry = status == QProcess::NormalExit && code == 0
                                  ? QString::fromUtf8(process->readAllStandardOutput()).trimmed()
                                  : QString();
        if (!IsDefaultEditor(entry.toStdString()))
            AskAndRegister(association, parent);
    });
    // A process that fails to start never emits finished, so it is released here, without a
    // prompt. After a crash finished does follow and releases it there.
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    process->start(association.Tool, {QStringLiteral("query"), QStringLiteral("default"), kMimeType},
                   QIODevice::ReadOnly);
}

} // namespace vemora
