// Files as in any editor: every path of the command line opens, a folder lists its sheets
// and documents on expansion, new files are made with a name the user gives, Save As and
// Save All write what they say, files that cannot be read or are not text are screened, and
// a file dragged from the Files page joins the project; through the window's keys.

#include <QApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <sys/stat.h>

#include "core/base/paths.h"
#include "core/pickers/filenodes.h"
#include "gui/app/mainform.h"
#include "gui/files/fileswiring.h"
#include "gui/model/csstree.h"
#include "gui/model/csstreemodel.h"
#include "gui/pickers/filepage.h"
#include "gui/pickers/filetreemodel.h"
#include "gui/pickers/pickertree.h"

#include "guitesting.h"

using namespace vemora;

class TFileCommandsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm> m_window;
    QStringList m_errors;    // message boxes the window showed, by their text
    QStringList m_binaries;  // "does not look like text" asked about
    bool m_openBinary = false;

    QString Path(const QString &name) const { return m_dir.filePath(name); }
    TFilesWiring &Wiring() { return *m_window->FilesWiring(); }
    void Key(int key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(m_window->CSSTree(), static_cast<Qt::Key>(key), modifiers);
        QCoreApplication::processEvents();
    }
    // Closes every message box as it comes, keeping its text.
    void CollectMessages()
    {
        auto *timer = new QTimer(m_window.get());
        connect(timer, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                m_errors << box->text();
                box->reject();
            }
        });
        timer->start(10);
    }
    TCSSNode *Top(const QString &folder)
    {
        for (TCSSNode *child : m_window->Tree().Root()->Children())
            if (QString::fromStdString(FolderPath(child)) == folder + u'/')
                return child;
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        m_errors.clear();
        m_binaries.clear();
        m_openBinary = false;
        m_window = std::make_unique<TMainForm>(QStringLiteral(VEMORA_DATA_FOLDER), m_dir.path());
        m_window->AskSaveChanges = [](const QString &) { return int(QMessageBox::No); };
        Wiring().AskOpenBinary = [this](const QString &path, const QString &) {
            m_binaries << path;
            return m_openBinary;
        };
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTRY_VERIFY(m_window->PropertyThemes().Root()->ChildCount() > 0); // started
        CollectMessages();
    }
    void cleanup()
    {
        m_window->close();
        m_window.reset();
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // "vemora a.css b.html c/": each is there; the folder lists its files and its
    // sub-folders, theirs on their own expansion; a pipe and a binary file stay out.
    void CommandLineOpensEveryPath()
    {
        WriteFile(Path(QStringLiteral("a.css")), "a { b: c }\n");
        WriteFile(Path(QStringLiteral("b.html")), "<p>b</p>\n");
        WriteFile(Path(QStringLiteral("c/x.css")), "x { y: z }\n");
        WriteFile(Path(QStringLiteral("c/notes.txt")), "n");
        WriteFile(Path(QStringLiteral("c/sub/page.svg")), "<svg/>");
        WriteFile(Path(QStringLiteral("bin.css")), QByteArray("a{}\0\0\0", 6));
        QVERIFY(::mkfifo(Path(QStringLiteral("pipe.css")).toLocal8Bit().constData(), 0600) == 0);
        m_window->OpenPaths({Path(QStringLiteral("a.css")), Path(QStringLiteral("b.html")), Path(QStringLiteral("c/")),
                             Path(QStringLiteral("pipe.css")), Path(QStringLiteral("bin.css"))});
        QTRY_COMPARE(m_errors.size(), 1);
        QVERIFY(m_errors.at(0).contains(QStringLiteral("pipe.css")));
        QCOMPARE(m_binaries, QStringList{Path(QStringLiteral("bin.css"))});

        TCSSNode *top = Top(m_dir.path());
        QVERIFY(top);
        QVERIFY(Child(top, "a.css") && Child(top, "b.html"));
        QVERIFY(!Child(top, "pipe.css") && !Child(top, "bin.css"));
        TCSSNode *folder = Top(Path(QStringLiteral("c")));
        QVERIFY(folder);
        m_window->CSSTree()->ExpandNode(folder);
        QTRY_COMPARE(folder->ChildCount(), 2u);
        TCSSNode *sub = Child(folder, "sub/");
        QVERIFY(sub && Child(folder, "x.css"));
        m_window->CSSTree()->ExpandNode(sub);
        QTRY_VERIFY(Child(sub, "page.svg"));

        // What the editor started with is no edit: undo, as often as pressed, keeps it.
        m_window->CSSTree()->FocusNode(Child(top, "a.css"));
        m_window->RebuildFocusContext(true);
        for (int i = 0; i < 3; ++i)
            Key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(Top(m_dir.path()) == top && Child(top, "a.css") && Child(top, "b.html"));
        QCOMPARE(Top(Path(QStringLiteral("c"))), folder);

        // Open anyway: the binary file joins.
        m_openBinary = true;
        m_window->OpenPaths({Path(QStringLiteral("bin.css"))});
        QTRY_VERIFY(Child(Top(m_dir.path()), "bin.css"));
    }

    // Ctrl+N asks for a name and makes the file; Ctrl+Shift+S writes it under another
    // name, which the item then stands for; Ctrl+Alt+S saves every modified file.
    void NewSaveAsAndSaveAll()
    {
        WriteFile(Path(QStringLiteral("p/one.css")), "one { a: b }\n");
        m_window->OpenPaths({Path(QStringLiteral("p/one.css"))});
        TCSSNode *one = Child(Top(Path(QStringLiteral("p"))), "one.css");
        QVERIFY(one);
        m_window->CSSTree()->FocusNode(one);

        QString offered;
        Wiring().AskNewFileName = [&](const QString &start) {
            offered = start;
            return Path(QStringLiteral("p/fresh.css"));
        };
        Key(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(offered, Path(QStringLiteral("p/style1.css")));
        QVERIFY(QFileInfo::exists(Path(QStringLiteral("p/fresh.css"))));
        TCSSNode *fresh = m_window->CSSTree()->FocusedNode();
        QVERIFY(fresh);
        QCOMPARE(QString::fromStdString(ItemPath(fresh)), Path(QStringLiteral("p/fresh.css")));
        QCOMPARE(fresh->Parent(), one->Parent());
        QTRY_VERIFY(fresh->ContentLoaded());

        // A name that exists is opened as it is, never emptied.
        Wiring().AskNewFileName = [&](const QString &) { return Path(QStringLiteral("p/one.css")); };
        Key(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(ReadFile(Path(QStringLiteral("p/one.css"))), QByteArray("one { a: b }\n"));

        m_window->CSSTree()->FocusNode(one);
        m_window->LoadContent(one);
        m_window->Tree().Delete(one->Child(0)->Child(0));
        m_window->Tree().MarkModified(one);
        Wiring().AskSaveAsName = [&](const QString &start) {
            offered = start;
            return Path(QStringLiteral("p/two.css"));
        };
        m_window->CSSTree()->FocusNode(one);
        m_window->RebuildFocusContext(true);
        Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(offered, Path(QStringLiteral("p/one.css")));
        QCOMPARE(ReadFile(Path(QStringLiteral("p/two.css"))), QByteArray("one { }\n"));
        QCOMPARE(ReadFile(Path(QStringLiteral("p/one.css"))), QByteArray("one { a: b }\n"));
        QCOMPARE(QString::fromStdString(ItemPath(one)), Path(QStringLiteral("p/two.css")));
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Saved"));

        for (TCSSNode *sheet : {one, fresh}) {
            m_window->LoadContent(sheet);
            m_window->Tree().AddChild(sheet, TCSSData{});
            m_window->Tree().MarkModified(sheet);
        }
        Key(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(one->Data.Status, std::uint8_t(fsSaved));
        QCOMPARE(fresh->Data.Status, std::uint8_t(fsSaved));
        QVERIFY(m_errors.isEmpty());
    }

    // Add File takes a name that is not there yet on its own chooser: the file is made.
    void AddFileMakesAMissingFile()
    {
        WriteFile(Path(QStringLiteral("q/a.css")), "a{}\n");
        m_window->OpenPaths({Path(QStringLiteral("q"))});
        TCSSNode *folder = Top(Path(QStringLiteral("q")));
        QVERIFY(folder);
        m_window->CSSTree()->FocusNode(folder);
        m_window->RebuildFocusContext(true);
        QTimer::singleShot(100, this, [this] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), QStringLiteral("AddFileDialog"));
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(QStringLiteral("made.css"));
            static_cast<QDialog *>(dialog)->accept();
        });
        m_window->Action(QStringLiteral("CSSAddFile"))->trigger();
        QTRY_VERIFY(QFileInfo::exists(Path(QStringLiteral("q/made.css"))));
        QTRY_VERIFY(Child(folder, "made.css"));
    }

    // A file dragged from the Files page and dropped on the project tree's empty room
    // joins the project, as one from the file manager does.
    void DragFromFilesPage()
    {
        WriteFile(Path(QStringLiteral("r/dragged.css")), "d{}\n");
        TFilePage *page = m_window->FilePage();
        QVERIFY(page);
        TFileNode *node = page->OpenAlong(Path(QStringLiteral("r/dragged.css")), false);
        QVERIFY(node && node->Data.Kind == feFile);
        QAbstractItemModel *model = page->View()->model();
        auto *files = static_cast<TFileTreeModel *>(model);
        const QModelIndex index = files->IndexOf(node);
        QVERIFY(model->flags(index) & Qt::ItemIsDragEnabled);
        std::unique_ptr<QMimeData> data(model->mimeData({index}));
        QVERIFY(data);

        QWidget *viewport = m_window->CSSTree()->viewport();
        const QPoint spot(viewport->width() / 2, viewport->height() - 5);
        QDragEnterEvent enter(spot, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(spot, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(QPointF(spot), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        QTRY_VERIFY(Top(Path(QStringLiteral("r"))) && Child(Top(Path(QStringLiteral("r"))), "dragged.css"));
    }
};

QTEST_MAIN(TFileCommandsTest)
#include "filecommands_test.moc"
