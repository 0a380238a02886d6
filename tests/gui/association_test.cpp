// The start-up question about the .css association, against a stand-in for the desktop's
// MIME tool that keeps the default application in a file.

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "core/settings/association.h"
#include "gui/settings/desktopassociation.h"
#include "gui/settings/promptform.h"

using namespace vemora;

namespace {

// A file that cannot be opened reads as empty, so a log the tool has not written yet simply
// contains nothing.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString &path, const QByteArray &bytes, bool executable = false)
{
    // Folders such as bin and system/applications do not exist at first, and open() does not
    // create them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// Answers every modal dialog that comes up while it lives, and counts them.
class TDialogAnswer : public QObject
{
public:
    explicit TDialogAnswer(std::function<void(TPromptForm *)> answer) : m_answer(std::move(answer))
    {
        // RunAssociationCheck() blocks while the prompt is up, but this timer still fires in the
        // prompt's event loop, and that is how the answer gets in. The callback has to close the
        // prompt: one still open at the next 20 ms tick would be counted again.
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // A modal window of another class makes the cast null and is neither answered nor
            // counted.
            if (auto *prompt = qobject_cast<TPromptForm *>(QApplication::activeModalWidget())) {
                ++Shown;
                m_answer(prompt);
            }
        });
        m_timer.start();
    }
    int Shown = 0;

private:
    std::function<void(TPromptForm *)> m_answer;
    QTimer m_timer;
};

} // namespace

class TAssociationTest : public QObject
{
    Q_OBJECT

private:
    // One folder serves all the test functions, so what one of them leaves there the next will
    // see.
    QTemporaryDir m_dir;
    QString m_log;
    QString m_state;

    // Builds an association whose tool is a shell script. The script appends its arguments to
    // m_log, prints m_state for query and overwrites it for default: after "default vemora.desktop
    // text/css" the next query prints vemora.desktop. The log is removed first, so it holds only
    // calls made since the latest Association().
    TDesktopAssociation Association(const QByteArray &defaultEntry)
    {
        m_log = m_dir.filePath(QStringLiteral("xdg-mime.log"));
        m_state = m_dir.filePath(QStringLiteral("default"));
        QFile::remove(m_log);
        WriteFile(m_state, defaultEntry + "\n");
        const QString tool = m_dir.filePath(QStringLiteral("bin/xdg-mime"));
        WriteFile(tool,
                  "#!/bin/sh\n"
                  "printf '%s\\n' \"$*\" >> '" + m_log.toUtf8() + "'\n"
                  "case \"$1\" in\n"
                  "  query) cat '" + m_state.toUtf8() + "' ;;\n"
                  "  default) printf '%s\\n' \"$2\" > '" + m_state.toUtf8() + "' ;;\n"
                  "esac\n",
                  true);
        TDesktopAssociation association(QStringLiteral(VEMORA_DATA_FOLDER));
        association.Tool = tool;
        // The space in the path makes the Exec line depend on quoting, which DesktopExecProgram()
        // has to undo.
        association.Executable = QStringLiteral("/opt/my build/vemora");
        return association;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // This has to come before init(), which clears settings and deletes the user entry: in
        // test mode Qt's standard paths lead away from the user's real files.
        QStandardPaths::setTestModeEnabled(true);
        // Only the test's own folders: no entry installed on this machine takes part.
        qputenv("XDG_DATA_DIRS", m_dir.filePath(QStringLiteral("system")).toUtf8());
    }
    void init()
    {
        // Runs before each test, since a stored refusal to be asked or an entry written by an
        // earlier test would change the outcome.
        QSettings(QStringLiteral("Vemora"), QString()).clear();
        QFile::remove(TDesktopAssociation(QString()).UserEntryPath());
    }

    void PromptAsDesigned()
    {
        TPromptForm prompt;
        QCOMPARE(prompt.windowTitle(), QStringLiteral("Vemora"));
        QVERIFY(prompt.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(prompt.width() >= 329 && prompt.height() >= 120);
        QCOMPARE(prompt.findChild<QLabel *>(QStringLiteral("PromptLabel"))->text(),
                 QStringLiteral("Vemora isn't your default CSS editor. Would you like to make it your default CSS editor?"));
        QCOMPARE(prompt.AskBox()->text(), QStringLiteral("Always perform this check when starting program"));
        QVERIFY(prompt.AskBox()->isChecked());
        QCOMPARE(prompt.YesButton()->text(), QStringLiteral("Yes"));
        QCOMPARE(prompt.NoButton()->text(), QStringLiteral("No"));
    }

    void YesWritesTheEntryAndSetsTheDefault()
    {
        const TDesktopAssociation association = Association("org.gnome.TextEditor.desktop");
        QVERIFY(!association.IsDefaultEditor());
        {
            // The braces end this answerer before the next one is made; two alive at once would
            // both go for the same prompt.
            TDialogAnswer answer([](TPromptForm *prompt) { prompt->YesButton()->click(); });
            RunAssociationCheck(association);
            QCOMPARE(answer.Shown, 1);
        }
        QVERIFY(ReadFile(m_log).contains("default vemora.desktop text/css\n"));
        const QByteArray entry = ReadFile(association.UserEntryPath());
        QCOMPARE(QString::fromStdString(DesktopExecProgram(entry.toStdString())), association.Executable);
        QVERIFY(entry.contains("MimeType=text/css;"));
        QVERIFY(!TDesktopAssociation::PromptTurnedOff());
        QVERIFY(association.IsDefaultEditor());
        // Asked again at the next start only when another program has taken over.
        TDialogAnswer none([](TPromptForm *prompt) { prompt->reject(); });
        RunAssociationCheck(association);
        QTest::qWait(60);
        QCOMPARE(none.Shown, 0);
    }

    // At start-up the tool answers in the background: the window is not held up, and the
    // prompt comes once the answer says another program is the default, never otherwise.
    void StartUpCheckDoesNotHoldTheWindow()
    {
        QWidget window;
        window.show();
        for (const auto &[entry, shown] : {std::pair{QByteArray("org.gnome.TextEditor.desktop"), 1},
                                           std::pair{QByteArray("vemora.desktop"), 0}}) {
            const TDesktopAssociation association = Association(entry);
            TDialogAnswer answer([](TPromptForm *prompt) { prompt->NoButton()->click(); });
            StartAssociationCheck(association, &window);
            QCOMPARE(answer.Shown, 0);
            QTRY_VERIFY(ReadFile(m_log).contains("query default text/css"));
            // This wait is for the row that expects 0: QTRY_COMPARE would accept 0 at once, before
            // a wrong prompt had time to appear. For the row that expects 1 it keeps trying until
            // its timeout.
            QTest::qWait(100);
            QTRY_COMPARE(answer.Shown, shown);
        }
    }

    void UncheckedBoxAndNoStopsTheQuestion()
    {
        const TDesktopAssociation association = Association("org.gnome.TextEditor.desktop");
        {
            TDialogAnswer answer([](TPromptForm *prompt) {
                prompt->AskBox()->setChecked(false);
                prompt->NoButton()->click();
            });
            RunAssociationCheck(association);
            QCOMPARE(answer.Shown, 1);
        }
        QVERIFY(TDesktopAssociation::PromptTurnedOff());
        QVERIFY(!ReadFile(m_log).contains("default vemora.desktop"));
        QVERIFY(!QFile::exists(association.UserEntryPath()));
        TDialogAnswer none([](TPromptForm *prompt) { prompt->reject(); });
        RunAssociationCheck(association);
        QTest::qWait(60);
        QCOMPARE(none.Shown, 0);
    }

    void AnEntryOfAProgramThatIsGoneIsWrittenAgain()
    {
        const TDesktopAssociation association = Association("");
        // The Exec line names a program that does not exist, so finding this entry must not be
        // enough for Register() to leave it as it is.
        WriteFile(association.UserEntryPath(), "[Desktop Entry]\nType=Application\nName=old\nExec=/gone/vemora %f\n");
        QString error;
        QVERIFY2(association.Register(&error), qPrintable(error));
        QCOMPARE(QString::fromStdString(DesktopExecProgram(ReadFile(association.UserEntryPath()).toStdString())),
                 association.Executable);
        // An entry installed for the whole system is left alone.
        const QString system = m_dir.filePath(QStringLiteral("system/applications/vemora.desktop"));
        WriteFile(system, "[Desktop Entry]\nType=Application\nName=Vemora\nExec=vemora %f\n");
        // With the user entry gone only the system one remains, and Register() must succeed
        // without writing a second.
        QFile::remove(association.UserEntryPath());
        QVERIFY(association.Register(&error));
        QVERIFY(!QFile::exists(association.UserEntryPath()));
        // The folder outlives this test, and a system entry left in it would keep later tests from
        // getting a user entry.
        QFile::remove(system);
    }

    void AFailingToolIsReported()
    {
        TDesktopAssociation association = Association("");
        const QString failing = m_dir.filePath(QStringLiteral("bin/failing"));
        WriteFile(failing, "#!/bin/sh\necho 'no desktop here' >&2\nexit 3\n", true);
        association.Tool = failing;
        // A failed query reads as no default at all. Register() in turn has to carry the tool's
        // stderr text into its message.
        QCOMPARE(association.DefaultEntry(), QString());
        QString error;
        QVERIFY(!association.Register(&error));
        QVERIFY2(error.contains(QStringLiteral("no desktop here")), qPrintable(error));
        // Without a tool there is no output to quote, so the message has to name xdg-mime itself.
        association.Tool.clear();
        QVERIFY(!association.Register(&error));
        QVERIFY(error.contains(QStringLiteral("xdg-mime")));
    }
};

QTEST_MAIN(TAssociationTest)
#include "association_test.moc"
