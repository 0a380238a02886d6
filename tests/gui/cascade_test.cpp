// The Inspect switch and the Cascade page with the real engine: an element picked with the
// mouse in a document of three sheets (an !important declaration, a layer, a colour and a
// size inherited from the body), its rules in cascade order with what loses struck, checked
// against the engine's computed values; a click on a declaration focuses its item; resting
// on a selector outlines and counts its elements; Find Unused Rules over two documents.

#include <QDialog>
#include <QDockWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QWebEngineView>
#include <QtTest>
#include <unistd.h>

#include "gui/app/mainform.h"
#include "gui/model/csstree.h"
#include "gui/model/csstreemodel.h"
#include "gui/model/itemhints.h"
#include "gui/preview/cascadepage.h"
#include "gui/preview/inspectwiring.h"
#include "gui/preview/previewpage.h"
#include "gui/preview/unusedrulesfinder.h"
#include "gui/preview/webenginebrowser.h"

#include "guitesting.h"
#include "pagetesting.h"

using namespace vemora;

namespace {

// "selector: name name~" per rule, "~" after a declaration that loses.
QString Listed(const std::vector<TCascadeRule> &rules)
{
    // A rule with none of the names picked out below still gets its line, so the order of all
    // rules can be compared: a style attribute that holds just a height comes out as "style:".
    QString out;
    for (const TCascadeRule &rule : rules) {
        out += QString::fromStdString(rule.Inline ? std::string("style") : rule.Selector) + QLatin1Char(':');
        // The engine lists a rule's longhands in an order of its own.
        QStringList shown;
        // The engine reports shorthands as longhands, so "margin: 3px" arrives as its sides.
        // margin-top and padding-top stand for all four sides and keep the expected text short.
        for (const TCascadeDeclaration &d : rule.Declarations)
            if (d.Name == "color" || d.Name == "margin-top" || d.Name == "font-size" || d.Name == "padding-top")
                shown += QString::fromStdString(d.Name) + (d.Overridden ? QStringLiteral("~") : QString());
        shown.sort();
        for (const QString &item : shown)
            out += QLatin1Char(' ') + item;
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace

// Each test gets a window of its own, built in init() with the three-sheet document in the preview
// and taken down in cleanup(). The folder is shared: init() writes the same files again, and what
// a test adds, such as extra.css, stays on disk for the tests after it.
class TCascadeTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed before the folder it works in.
    std::unique_ptr<TMainForm> m_window;
    // This pointer and the next one point into the window. init() sets them afresh, and they must
    // not be used once cleanup() has reset m_window.
    TCSSNode *m_document = nullptr;
    TSubBrowser *m_browser = nullptr;

    // Returns the first match in walk order, or null. The selector must equal the item's whole
    // name, while the file is compared by the end of its path, so a short name like "page.css" is
    // enough as long as no other open file ends the same way.
    TCSSNode *FindRule(std::string_view file, std::string_view selector)
    {
        TCSSNode *found = nullptr;
        TProjectTree::Walk(m_window->Tree().Root(), [&](TCSSNode *node) {
            if (!found && node->Data.Kind == nkSelector && node->Data.Name.View() == selector
                && ItemPath(node).ends_with(file))
                found = node;
            return true;
        });
        return found;
    }

    // Reads the items of the sheets a document links.
    void LoadLinked(TCSSNode *document)
    {
        // Loading puts new items under a sheet, so the sheets are collected first and the tree
        // does not change during the walk.
        std::vector<TCSSNode *> linked;
        TProjectTree::Walk(document, [&](TCSSNode *node) {
            if (InSet(FileKinds, node->Data.Kind))
                linked.push_back(node);
            return true;
        });
        for (TCSSNode *sheet : linked)
            m_window->LoadContent(sheet);
    }

private Q_SLOTS:
    // Points QStandardPaths at test locations, so a run leaves the user's own folders alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // QtTest calls this before every test. The steps depend on each other: the files must exist
    // before the document is opened, its items must be read before the focus context is rebuilt,
    // and the browser exists for the tests only once the preview shows the document.
    void init()
    {
        m_window = std::make_unique<TMainForm>(QStringLiteral(VEMORA_DATA_FOLDER), m_dir.path());
        m_window->resize(1400, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Every candidate has a value of its own, so the value that wins tells which declaration
        // it came from. For p.note the colour is 1,0,0 in the layer, 0,2,0 in theme.css and 0,0,3
        // in page.css; the margin is 1, 2 or 3px.
        WriteFile(m_dir.filePath(QStringLiteral("site/base.css")),
                  "@layer base { p { color: rgb(1, 0, 0); margin: 1px } }\n"
                  "body { color: rgb(0, 0, 9); font-size: 20px }\n");
        WriteFile(m_dir.filePath(QStringLiteral("site/theme.css")), ".note { color: rgb(0, 2, 0) !important; margin: 2px }\n");
        WriteFile(m_dir.filePath(QStringLiteral("site/page.css")),
                  "#main p.note { color: rgb(0, 0, 3); margin: 3px }\np { padding: 4px }\n");
        const QString page = m_dir.filePath(QStringLiteral("site/page.html"));
        // Two paragraphs, one of them inside #main, give the selector counts something to tell
        // apart. The inline height adds a style attribute to the cascade without competing with
        // any sheet.
        WriteFile(page, "<!DOCTYPE html><html><head><title>Cascade</title>\n"
                        "<link rel=\"stylesheet\" href=\"base.css\">\n<link rel=\"stylesheet\" href=\"theme.css\">\n"
                        "<link rel=\"stylesheet\" href=\"page.css\">\n</head>\n"
                        "<body><div id=\"main\"><p class=\"note\" style=\"height: 40px\">picked</p></div><p>other</p></body></html>\n");
        m_window->OpenArgument(page);
        QCoreApplication::processEvents();
        // The file opened last is the last child of the root's last child, which is why this is
        // read straight after OpenArgument() and the event round.
        m_document = m_window->Tree().Root()->LastChild()->LastChild();
        QVERIFY(m_document);
        m_window->LoadContent(m_document);
        // The linked sheets' rules are items too (as when the user expands them).
        LoadLinked(m_document);
        m_window->CSSTree()->FocusNode(m_document);
        m_window->RebuildFocusContext(false);
        m_window->findChild<QTabWidget *>(QStringLiteral("MainPageControl"))->setCurrentWidget(m_window->PreviewPage());
        m_window->PreviewPage()->findChild<QToolButton *>(QStringLiteral("ViewDocumentTB"))->click();
        m_browser = m_window->PreviewPage()->ActiveBrowser();
        // Proves that the preview runs on the real engine; the tests below cannot work with
        // another kind of browser.
        QVERIFY(qobject_cast<TWebEngineSubBrowser *>(m_browser));
        // Loading is asynchronous. The title is the sign that the document is there and can be
        // asked about its elements.
        QVERIFY(WaitForPage(m_browser, QStringLiteral("document.title"), QStringLiteral("Cascade")));
    }
    void cleanup()
    {
        // Answers the question about unsaved changes in advance; a message box would hold up
        // close() with nobody there to press a button.
        m_window->AskSaveChanges = [](const QString &) { return int(QMessageBox::No); };
        m_window->close();
        m_window.reset();
    }

    void PickedElementShowsItsCascade()
    {
        QAction *inspect = m_window->Action(QStringLiteral("InspectAction"));
        QVERIFY(inspect && inspect->isCheckable());
        TInspectWiring *wiring = m_window->InspectWiring();
        // The spy is connected before the switch is thrown, so no cascade can be shown unnoticed.
        QSignalSpy shown(wiring, &TInspectWiring::CascadeShown);
        inspect->trigger();
        QVERIFY(wiring->Dock()->isVisible());
        // The switch takes effect in the page some time after the action. A click sent earlier
        // would be an ordinary click and pick nothing.
        QVERIFY(WaitForPage(m_browser, QStringLiteral("!!(window.__vemoraInspect && window.__vemoraInspect.on)"), QVariant(true)));

        // A click on the element picks it instead of following it.
        auto *web = qobject_cast<TWebEngineSubBrowser *>(m_browser);
        // Asks the engine where the paragraph lies instead of assuming a layout. Five pixels in
        // from the corner is well inside its 40px height.
        const QVariantList box = Evaluate(m_browser, QStringLiteral("(() => { const r = document.querySelector('p.note')"
                                                                    ".getBoundingClientRect(); return [r.left + 5, r.top + 5]; })()"))
                                     .toList();
        QCOMPARE(box.size(), 2);
        // The view itself does not take the mouse: the engine draws and listens in a child widget,
        // which the view names as its focus proxy.
        QWidget *surface = web->View()->focusProxy();
        QVERIFY(surface);
        const QPoint at(box[0].toInt(), box[1].toInt());
        QTest::mouseMove(surface, at);
        QTest::qWait(100);
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY(shown.wait(5000));

        TCascadePage *page = wiring->CascadePage();
        // In the list below .note stands third yet holds the winning colour, because !important
        // beats the higher specificity of #main p.note. The margin has no such flag, so there the
        // 3px of #main p.note win and the other two are struck.
        const std::vector<TCascadeRule> &rules = page->Rules();
        // The style attribute, then outside layers by specificity, then the layer; then the
        // body, whose colour loses to the element's own and whose size it inherits.
        QCOMPARE(Listed(rules), QStringLiteral("style:\n"
                                               "#main p.note: color~ margin-top\n"
                                               ".note: color margin-top~\n"
                                               "p: padding-top\n"
                                               "p: color~ margin-top~\n"
                                               "body: color~ font-size\n"));
        // Two rules are called "p". The one at index 3 comes from page.css, the one at index 4
        // from the layer, and the layer's name tells them apart.
        QCOMPARE(rules[4].Layer, std::string("base"));
        QCOMPARE(rules[5].Ancestor, std::string("body"));
        // One id, one class and one type: #main, .note and p.
        QCOMPARE(rules[1].Specificity, (TSpecificity{1, 1, 1}));
        // What wins is what the engine computed, for every property shown.
        for (const TCascadeRule &rule : rules)
            for (const TCascadeDeclaration &d : rule.Declarations)
                if (!d.Overridden)
                    QCOMPARE(QString::fromStdString(d.Computed), QString::fromStdString(d.Value));
        // Asks the engine directly, so the result does not rest on the Computed values the page
        // was given.
        QCOMPARE(Evaluate(m_browser, QStringLiteral("getComputedStyle(document.querySelector('p.note')).color")),
                 QVariant(QStringLiteral("rgb(0, 2, 0)")));
        // The page strikes what loses.
        for (int i = 0; i < page->Tree()->topLevelItem(1)->childCount(); ++i) {
            // The comparison works both ways: the losing colour must be struck, and the margin
            // entries beside it must not be.
            QTreeWidgetItem *entry = page->Tree()->topLevelItem(1)->child(i);
            QCOMPARE(entry->font(0).strikeOut(), entry->text(0).startsWith(QStringLiteral("color: rgb(0, 0, 3)")));
        }
        QTreeWidgetItem *group = page->Tree()->topLevelItem(page->Tree()->topLevelItemCount() - 1);
        QCOMPARE(group->text(0), QStringLiteral("Inherited from body"));

        // A click on a declaration focuses its item: the !important colour of theme.css.
        QTreeWidgetItem *important = nullptr;
        // Top-level row 2 is .note, at the same index as in the rule list.
        for (int i = 0; i < page->Tree()->topLevelItem(2)->childCount(); ++i)
            if (page->Tree()->topLevelItem(2)->child(i)->text(0).startsWith(QStringLiteral("color:")))
                important = page->Tree()->topLevelItem(2)->child(i);
        QVERIFY(important && important->text(0).endsWith(QStringLiteral("!important")));
        // The rectangle is in viewport coordinates, so the click has to go to the viewport and not
        // to the tree widget.
        const QRect rect = page->Tree()->visualItemRect(important);
        QTest::mouseClick(page->Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        TCSSNode *focused = m_window->CSSTree()->FocusedNode();
        QVERIFY(focused);
        QCOMPARE(focused->Data.Name.Str(), std::string("color"));
        // The name "color" alone would fit four items in these sheets; the parent shows that the
        // right one was focused.
        QCOMPARE(focused->Parent(), FindRule("theme.css", ".note"));

        // A second pick of another element replaces the page; switched off, clicks are clicks.
        inspect->trigger();
        QVERIFY(!inspect->isChecked());
        QCOMPARE(Evaluate(m_browser, QStringLiteral("window.__vemoraInspect.on")), QVariant(false));
    }

    void HoveredSelectorsOutlineAndCountTheirElements()
    {
        TInspectWiring *wiring = m_window->InspectWiring();
        struct Row
        {
            QString Selector;
            // The number of elements matched, or -1 for a selector the engine does not accept,
            // which is not the same as the 0 of a valid selector without matches.
            int Count;
        };
        const Row rows[] = {{QStringLiteral("p"), 2},
                            {QStringLiteral("#main p"), 1},
                            {QStringLiteral(":is(.note) :checked"), 0},
                            {QStringLiteral("p:unknown-state"), -1}};
        for (const Row &row : rows) {
            // Starts at a number no row expects, so a callback that brings no count cannot pass by
            // chance.
            int count = -2;
            bool done = false;
            wiring->Outline(row.Selector, [&](int n) {
                count = n;
                done = true;
            });
            QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
            QCOMPARE(count, row.Count);
        }
        QCOMPARE(Evaluate(m_browser, QStringLiteral("document.querySelectorAll('[data-vemora-inspect]').length > 0")),
                 QVariant(false)); // the last selector outlined nothing

        // Resting on a rule in the project tree: its elements outlined, the count said.
        TCSSNode *rule = FindRule("page.css", "p");
        QVERIFY(rule);
        TCSSTree *tree = m_window->CSSTree();
        // A rule under a collapsed sheet has no row on screen and so no rectangle to rest the
        // mouse on.
        tree->ExpandNode(rule->Parent());
        tree->scrollTo(tree->Model().IndexOf(rule));
        const QRect rect = tree->visualRect(tree->Model().IndexOf(rule));
        QTest::mouseMove(tree->viewport(), rect.center());
        QTRY_COMPARE_WITH_TIMEOUT(wiring->LastCount(), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->statusBar()->currentMessage().contains(QStringLiteral("matches 2")), 5000);
        // The outline is one marked div with a child div per matched element, here one for each of
        // the two paragraphs.
        QCOMPARE(Evaluate(m_browser, QStringLiteral("document.querySelectorAll('div[data-vemora-inspect] > div').length")),
                 QVariant(2));
    }

    void FindUnusedRulesLooksInEveryDocument()
    {
        // Stripped of its state and pseudo-element, a:hover::after becomes "a" and matches the
        // link in two.html. input:focus becomes "input", which neither document has. The nested "&
        // .deep" finds nothing although its parent rule is used.
        WriteFile(m_dir.filePath(QStringLiteral("site/extra.css")),
                  ".only-two { color: red }\n.nowhere { color: red }\na:hover::after { content: 'x' }\n"
                  "input:focus { outline: 0 }\n.only-two { & .deep { margin: 0 } }\n");
        const QString two = m_dir.filePath(QStringLiteral("site/two.html"));
        WriteFile(two, "<html><head><link rel=\"stylesheet\" href=\"extra.css\"></head>"
                       "<body><p class=\"only-two\"><a href=\"#\">link</a></p></body></html>\n");
        m_window->OpenArgument(two);
        QCoreApplication::processEvents();
        TCSSNode *second = m_window->Tree().Root()->LastChild()->LastChild();
        m_window->LoadContent(second);
        // The finder is to see the rules of both documents, so the second one is read in the same
        // way as init() read the first.
        LoadLinked(second);

        TUnusedRulesFinder *finder = m_window->UnusedRulesFinder();
        QSignalSpy finished(finder, &TUnusedRulesFinder::Finished);
        m_window->Action(QStringLiteral("FindUnusedRules"))->trigger();
        // The run begins within trigger() but ends later, which leaves time to look at the
        // progress dialog.
        QVERIFY(finder->Running());
        QVERIFY(finder->Progress() && finder->Progress()->isVisible());
        QVERIFY(finished.wait(20000));
        // The signal's argument tells a completed run (true) from a cancelled one (false).
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QString listed;
        for (const TUnusedInFile &file : finder->Unused()) {
            // Just the file name is kept, since the temporary folder differs from run to run.
            listed += QString::fromStdString(file.File).section(QLatin1Char('/'), -1) + QLatin1Char(':');
            for (const TCSSNode *rule : file.Rules)
                listed += QLatin1Char(' ') + QString::fromStdString(rule->Data.Name.Str());
            listed += QLatin1Char('\n');
        }
        // The states and pseudo-elements are taken off; every sheet of both documents counts.
        QCOMPARE(listed, QStringLiteral("extra.css: .nowhere input:focus & .deep\n"));
        // The lengths of the three rules without their line ends: ".nowhere { color: red }" is 23
        // bytes, "input:focus { outline: 0 }" 26 and "& .deep { margin: 0 }" 21.
        QCOMPARE(finder->Unused()[0].Bytes, std::size_t(23 + 26 + 21));
        QVERIFY(finder->ResultDialog() && finder->ResultDialog()->isVisible());
        TCSSNode *nowhere = FindRule("extra.css", ".nowhere");
        QVERIFY(MarkedUnused(nowhere));
        QVERIFY(!MarkedUnused(FindRule("extra.css", ".only-two")));
        // Nothing is deleted.
        QVERIFY(ReadFile(m_dir.filePath(QStringLiteral("site/extra.css"))).contains(".nowhere"));

        // A cancelled run changes no mark.
        m_window->Action(QStringLiteral("FindUnusedRules"))->trigger();
        QVERIFY(finder->Running());
        QPushButton *cancel = finder->Progress()->findChild<QPushButton *>();
        QVERIFY(cancel);
        cancel->click();
        // Checked without waiting: cancelling has to end the run and send the signal within the
        // click.
        QCOMPARE(finished.count(), 2);
        QCOMPARE(finished.at(1).at(0).toBool(), false);
        QVERIFY(!finder->Running());
        // The mark from the first run must still be there, on the same item.
        QVERIFY(MarkedUnused(nowhere));
        finder->ResultDialog()->close();
    }
};

// Written out instead of using QTEST_MAIN, because the environment variable and the attribute must
// be set before the application object exists. A value the caller has already given the variable
// is kept.
int main(int argc, char **argv)
{
    // The engine refuses its sandbox as root (the tests run as root in containers).
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine needs shared OpenGL contexts, and Qt honours this attribute only when it is set
    // before the application is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TCascadeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "cascade_test.moc"
