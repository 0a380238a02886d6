// The window keeps the user's files whole: one text for the items of one file, a question
// before a text another program wrote is lost either way, and before modified files leave
// the project; on a real display, through the actions, keys and dialogs a user meets.

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "gui/app/mainform.h"
#include "gui/editing/editbar.h"
#include "gui/model/csstree.h"
#include "gui/model/csstreemodel.h"

#include "guitesting.h"

using namespace vemora;

namespace {

// The text without blanks and line ends: new items come in the writer's layout.
QByteArray Compact(QByteArray text)
{
    text.replace(' ', "").replace('\n', "");
    return text;
}

// Answers the next modal dialog once it is up. A timer, not a waiting loop: the dialog may
// open from the window's own timer, inside whatever loop is running then.
QObject *gAnswerers = nullptr; // one test's answers: none outlives it

void AnswerNextDialog(std::function<void(QDialog *)> answer)
{
    auto *timer = new QTimer(gAnswerers);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, tries, answer] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog && ++*tries < 500)
            return;
        timer->stop();
        timer->deleteLater();
        if (dialog)
            answer(dialog);
    });
    timer->start(10);
}

void ClickButton(QDialog *dialog, const char *name)
{
    auto *button = dialog->findChild<QPushButton *>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    button->click();
}

void ClickStandard(QDialog *dialog, QMessageBox::StandardButton which)
{
    auto *box = qobject_cast<QMessageBox *>(dialog);
    QVERIFY(box);
    QVERIFY(box->button(which));
    box->button(which)->click();
}

} // namespace

class TProjectFilesTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm> m_window;
    QStringList m_asked; // paths of "Save changes to ...?"
    QList<int> m_answers;

    QString Path(const QString &name) const { return m_dir.filePath(name); }
    TCSSNode *Open(const QString &name, const QByteArray &text)
    {
        WriteFile(Path(name), text);
        m_window->OpenArgument(Path(name));
        QCoreApplication::processEvents();
        TCSSNode *folder = m_window->Tree().Root()->LastChild();
        return folder ? folder->LastChild() : nullptr;
    }
    void Run(const char *action) { m_window->Action(QString::fromLatin1(action))->trigger(); }
    void Focus(TCSSNode *node)
    {
        m_window->activateWindow(); // back from a dialog
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_window->CSSTree()->setFocus();
        m_window->CSSTree()->FocusNode(node);
        QCoreApplication::processEvents();
    }
    // Another window takes the focus while another program writes the file; then the
    // user comes back.
    void WriteWhileAway(const QString &name, const QByteArray &text)
    {
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        WriteFile(Path(name), text);
        other.close();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        gAnswerers = new QObject(this);
        m_window = std::make_unique<TMainForm>(QStringLiteral(VEMORA_DATA_FOLDER), m_dir.path());
        m_asked.clear();
        m_answers.clear();
        m_window->AskSaveChanges = [this](const QString &path) {
            m_asked.append(path);
            return m_answers.isEmpty() ? int(QMessageBox::No) : m_answers.takeFirst();
        };
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::qWait(50); // first activation: icons
    }
    void cleanup()
    {
        delete gAnswerers;
        gAnswerers = nullptr;
        m_window->AskSaveChanges = [](const QString &) { return int(QMessageBox::No); };
        m_window->close();
        m_window.reset();
    }

    // A sheet opened beside the page that links it: hiding a rule in one copy hides it in
    // the other, a value typed in the other's edit bar shows in the first, and saving the
    // first writes both edits.
    void OneFileOneText()
    {
        WriteFile(Path(QStringLiteral("site/index.html")),
                  "<head><link rel=stylesheet href=normalize.css></head><body></body>\n");
        TCSSNode *page = Open(QStringLiteral("site/index.html"), ReadFile(Path(QStringLiteral("site/index.html"))));
        TCSSNode *sheet = Open(QStringLiteral("site/normalize.css"), "html { margin: 0 }\nbody { color: red }\n");
        QVERIFY(page && sheet);
        QCOMPARE(page->Parent(), sheet->Parent());
        TCSSNode *linked = page->Child(0);
        QVERIFY(linked);
        m_window->CSSTree()->ExpandNode(page);
        m_window->CSSTree()->ExpandNode(linked);
        QTRY_VERIFY(linked->ContentLoaded());
        QTRY_COMPARE(linked->ChildCount(), 2u);

        Focus(Child(sheet, "body"));
        Run("CSSDeleteItem");
        QTRY_VERIFY(!Child(linked, "body")->Visible());
        QVERIFY(m_window->CSSTree()->isRowHidden(1, m_window->CSSTree()->Model().IndexOf(linked)));
        QCOMPARE(linked->Data.Status, std::uint8_t(fsModified));

        Focus(Child(linked, "html")->Child(0));
        Run("CSSEdit");
        QLineEdit *value = m_window->findChild<TEditBar *>()->ValueEdit()->Line();
        QTRY_VERIFY(value->hasFocus());
        value->selectAll();
        QTest::keyClicks(value, QStringLiteral("1px"));
        QTRY_COMPARE(Child(sheet, "html")->Child(0)->Data.Value.Str(), std::string("1px"));

        Focus(sheet);
        Run("CSSSaveFile");
        const QByteArray saved = ReadFile(Path(QStringLiteral("site/normalize.css")));
        QCOMPARE(Compact(saved), QByteArray("html{margin:1px}"));
        QTRY_COMPARE(linked->Data.Status, std::uint8_t(fsSaved));
        QCOMPARE(sheet->Data.Status, std::uint8_t(fsSaved));
    }

    // A file another program wrote while the user was away: Reload takes its text, Keep
    // Mine keeps the user's (saved then without a second question); a save over a new
    // change asks again, and Cancel writes nothing.
    void ChangedOnDiskIsAskedAbout()
    {
        TCSSNode *sheet = Open(QStringLiteral("a.css"), "a { b: c }\n");
        QVERIFY(sheet);
        AnswerNextDialog([](QDialog *dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("ChangedOnDiskQuestion"));
            QVERIFY(qobject_cast<QMessageBox *>(dialog)->text().contains(QStringLiteral("was changed by another program")));
            ClickButton(dialog, "ReloadButton");
        });
        WriteWhileAway(QStringLiteral("a.css"), "theirs { x: y }\n");
        QTRY_VERIFY(Child(sheet, "theirs"));
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Loaded"));

        Focus(Child(sheet, "theirs"));
        Run("CSSDeleteItem");
        bool kept = false;
        AnswerNextDialog([&kept](QDialog *dialog) {
            kept = true;
            ClickButton(dialog, "KeepButton");
        });
        WriteWhileAway(QStringLiteral("a.css"), "again { z: w }\n");
        QTRY_VERIFY(kept);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(!Child(sheet, "again"));
        QCOMPARE(sheet->Data.Status, std::uint8_t(fsModified));
        Focus(sheet);
        Run("CSSSaveFile"); // no question: the text on disk was seen
        QCOMPARE(Compact(ReadFile(Path(QStringLiteral("a.css")))), QByteArray(""));
        QCOMPARE(sheet->Data.Status, std::uint8_t(fsSaved));

        WriteFile(Path(QStringLiteral("a.css")), "third { q: r }\n");
        Focus(sheet);
        bool asked = false;
        AnswerNextDialog([&asked](QDialog *dialog) {
            asked = true;
            ClickStandard(dialog, QMessageBox::Cancel);
        });
        Run("CSSSaveFile");
        QTRY_VERIFY(asked);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(ReadFile(Path(QStringLiteral("a.css"))), QByteArray("third { q: r }\n"));
        QTest::qWait(100); // the window is active again: the declined text is not asked about
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Clear Project, Delete Item, Alt+Delete and Cut ask about each modified file that would
    // go, as closing does: Cancel keeps everything, No lets it go unsaved, Yes saves it.
    void RemovingModifiedFilesAsks()
    {
        TCSSNode *first = Open(QStringLiteral("c1.css"), "a { b: c }\nd { e: f }\n");
        TCSSNode *second = Open(QStringLiteral("c2.css"), "g { h: i }\n");
        Focus(Child(first, "a"));
        Run("CSSDeleteItem");
        QCOMPARE(first->Data.Status, std::uint8_t(fsModified));

        AnswerNextDialog([](QDialog *dialog) { dialog->accept(); }); // "Clear Project?"
        m_answers = {QMessageBox::Cancel};
        Run("CSSClearProject");
        QCOMPARE(m_asked.size(), 1);
        QVERIFY(m_asked.at(0).endsWith(QStringLiteral("c1.css")));
        QVERIFY(!m_window->Tree().IsEmpty());

        Focus(first);
        m_answers = {QMessageBox::Cancel};
        Run("CSSDeleteItem");
        QCOMPARE(m_asked.size(), 2);
        QCOMPARE(second->Parent()->ChildCount(), 2u);

        // Alt+Delete on the folder: its files go, after the question.
        Focus(first->Parent());
        m_answers = {QMessageBox::Cancel};
        QTest::keyClick(m_window->CSSTree(), Qt::Key_Delete, Qt::AltModifier);
        QTRY_COMPARE(m_asked.size(), 3);
        QCOMPARE(second->Parent()->ChildCount(), 2u);

        // Cut: the item goes to the clipboard, and leaves once the question says so.
        Focus(first);
        AnswerNextDialog([](QDialog *dialog) { dialog->accept(); }); // Cut Item
        m_answers = {QMessageBox::Yes};
        Run("CutAction");
        QTRY_COMPARE(m_asked.size(), 4);
        QCOMPARE(Compact(ReadFile(Path(QStringLiteral("c1.css")))), QByteArray("d{e:f}"));
        QCOMPARE(second->Parent()->ChildCount(), 1u);

        // Nothing modified: Clear Project asks only its own question.
        AnswerNextDialog([](QDialog *dialog) { dialog->accept(); });
        Run("CSSClearProject");
        QTRY_VERIFY(m_window->Tree().IsEmpty());
        QCOMPARE(m_asked.size(), 4);
    }

    // Replace Directory says what it will do once the folder is chosen; Cancel keeps the old.
    void ReplaceDirectoryAsksFirst()
    {
        TCSSNode *sheet = Open(QStringLiteral("old/a.css"), "a { b: c }\n");
        QDir().mkpath(Path(QStringLiteral("new")));
        TCSSNode *folder = sheet->Parent();
        const std::string before = folder->Data.Name.Str();
        const QString chosen = Path(QStringLiteral("new"));
        QString question;
        const auto choose = [chosen](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(files);
            files->setDirectory(chosen);
            files->selectFile(chosen);
            static_cast<QDialog *>(files)->accept();
        };
        const auto answer = [&question](QMessageBox::StandardButton button) {
            return [&question, button](QDialog *dialog) {
                question = qobject_cast<QMessageBox *>(dialog)->text();
                ClickStandard(dialog, button);
            };
        };
        for (const auto button : {QMessageBox::Cancel, QMessageBox::Yes}) {
            Focus(sheet);
            AnswerNextDialog([=](QDialog *dialog) {
                choose(dialog);
                AnswerNextDialog(answer(button));
            });
            Run("CSSChangeRootDirectory");
            QTRY_VERIFY(!question.isEmpty());
            QVERIFY(question.contains(chosen));
            QVERIFY(question.contains(QStringLiteral("saving")));
            QTRY_VERIFY(!QApplication::activeModalWidget());
            if (button == QMessageBox::Cancel)
                QCOMPARE(folder->Data.Name.Str(), before);
            question.clear();
        }
        QCOMPARE(QString::fromStdString(ItemPath(sheet)), Path(QStringLiteral("new/a.css")));
    }
};

QTEST_MAIN(TProjectFilesTest)
#include "projectfiles_test.moc"
