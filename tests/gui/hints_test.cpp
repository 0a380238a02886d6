// What the window tells about selectors and custom properties: the specificity beside the
// selector field and in a rule's hint, the declarations of a custom property in the hint of
// a value that reads it, Go to Definition (menu and Ctrl+click in the code view), Find
// Uses, browser support in the property space and completion in the code view.

#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include "gui/app/mainform.h"
#include "gui/code/codeeditor.h"
#include "gui/code/codepage.h"
#include "gui/editing/definitionwiring.h"
#include "gui/editing/editbar.h"
#include "gui/model/csstree.h"
#include "gui/model/csstreemodel.h"
#include "gui/themes/propertypage.h"
#include "gui/themes/spacetree.h"
#include "gui/themes/spacetreedelegate.h"

#include "guitesting.h"

using namespace vemora;

class THintsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm> m_window;
    TCSSNode *m_base = nullptr;
    TCSSNode *m_page = nullptr;

    TCSSNode *OpenSheet(const QString &name, const QByteArray &css) { return OpenSheetIn(*m_window, m_dir, name, css); }
    // The declaration named name in the rule whose selector is rule.
    TCSSNode *Declaration(TCSSNode *sheet, std::string_view rule, std::string_view name)
    {
        TCSSNode *found = nullptr;
        TProjectTree::Walk(sheet, [&](TCSSNode *node) {
            if (node->Data.Kind == nkProperty && node->Data.Name.View() == name
                && node->Parent()->Data.Name.View() == rule)
                found = node;
            return true;
        });
        return found;
    }
    // The hint the tree shows over an item, as a user gets it by resting the pointer there.
    QString TreeHint(TCSSNode *node)
    {
        TCSSTree *tree = m_window->CSSTree();
        tree->FocusNode(node);
        const QRect rect = tree->visualRect(tree->Model().IndexOf(node));
        const QPoint pos = rect.topLeft() + QPoint(30, rect.height() / 2);
        QHelpEvent event(QEvent::ToolTip, pos, tree->viewport()->mapToGlobal(pos));
        QCoreApplication::sendEvent(tree->viewport(), &event);
        const QString text = QToolTip::text();
        QToolTip::hideText();
        return text;
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        m_window = std::make_unique<TMainForm>(QStringLiteral(VEMORA_DATA_FOLDER), m_dir.path());
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_base = OpenSheet(QStringLiteral("base.css"), ":root { --brand: #ff0000; --gap: 4px }\n"
                                                        "#main .nav, a { color: var(--brand) }\n"
                                                        ".card { --brand: rgb(0, 0, 255); & .title { color: var(--brand) } }\n");
        m_page = OpenSheet(QStringLiteral("page.css"), "p { margin: var(--gap); border-color: var(--brand) }\n"
                                                        "q { padding: var(--nowhere) }\n");
        QVERIFY(m_base && m_page);
    }
    void cleanup()
    {
        m_window->AskSaveChanges = [](const QString &) { return int(QMessageBox::No); };
        m_window->close();
        m_window.reset();
    }

    void SpecificityBesideTheSelectorAndInTheHint()
    {
        TCSSNode *rule = Declaration(m_base, "#main .nav, a", "color")->Parent();
        auto *label = m_window->EditBar()->findChild<QLabel *>(QStringLiteral("SelectorSpecificity"));
        QVERIFY(label);
        m_window->CSSTree()->FocusNode(rule);
        QCoreApplication::processEvents();
        QCOMPARE(label->text(), QStringLiteral("(1,1,0) (0,0,1)"));
        QVERIFY(TreeHint(rule).contains(QStringLiteral("Specificity (1,1,0) (0,0,1)")));
        // A nested rule counts the rule it stands in.
        TCSSNode *nested = Declaration(m_base, "& .title", "color")->Parent();
        QVERIFY(TreeHint(nested).contains(QStringLiteral("Specificity (0,2,0)")));

        // Typing another selector changes the count at once; a declaration's hint has none.
        m_window->CSSTree()->FocusNode(rule);
        QCoreApplication::processEvents();
        TEditBarField *field = m_window->EditBar()->SelectorEdit();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("ul li:is(.a, #b)"));
        QCOMPARE(label->text(), QStringLiteral("(1,0,2)"));
        QVERIFY(!TreeHint(Declaration(m_page, "q", "padding")).contains(QStringLiteral("Specificity")));
    }

    void ValueHintListsEveryDeclarationOfTheProperty()
    {
        const QString hint = TreeHint(Declaration(m_page, "p", "border-color"));
        QVERIFY2(hint.contains(QStringLiteral("--brand")), qPrintable(hint));
        // Both files, both rules, both values, each colour as a swatch.
        const QString path = m_dir.filePath(QStringLiteral("base.css")).toHtmlEscaped();
        QVERIFY2(hint.contains(path + QStringLiteral(" › :root: #ff0000")), qPrintable(hint));
        QVERIFY2(hint.contains(path + QStringLiteral(" › .card: rgb(0, 0, 255)")), qPrintable(hint));
        QVERIFY(hint.contains(QStringLiteral("background-color:#ff0000"), Qt::CaseInsensitive));
        QVERIFY(hint.contains(QStringLiteral("background-color:#0000ff"), Qt::CaseInsensitive));
        const QString gap = TreeHint(Declaration(m_page, "p", "margin"));
        QVERIFY(gap.contains(QStringLiteral(":root: 4px")));
        QVERIFY(!gap.contains(QStringLiteral("background-color")));
        QVERIFY(TreeHint(Declaration(m_page, "q", "padding")).contains(QStringLiteral("declared nowhere")));
    }

    void GoToDefinitionAndFindUses()
    {
        TCSSTree *tree = m_window->CSSTree();
        QAction *goTo = m_window->Action(QStringLiteral("GoToDefinition"));
        QAction *findUses = m_window->Action(QStringLiteral("FindUses"));
        QVERIFY(goTo && findUses);
        struct Row
        {
            TCSSNode *From;
            TCSSNode *To;
        };
        const Row rows[] = {
            // The rule it is nested in declares it; else the last of its own file; else
            // the first of the project.
            {Declaration(m_base, "& .title", "color"), Declaration(m_base, ".card", "--brand")},
            {Declaration(m_base, "#main .nav, a", "color"), Declaration(m_base, ".card", "--brand")},
            {Declaration(m_page, "p", "border-color"), Declaration(m_base, ":root", "--brand")},
        };
        for (const Row &row : rows) {
            tree->FocusNode(row.From);
            goTo->trigger();
            QCOMPARE(tree->FocusedNode(), row.To);
        }

        // From a declaration of the property: every value that reads it, a click focuses one.
        tree->FocusNode(Declaration(m_base, ":root", "--brand"));
        findUses->trigger();
        TUsesDialog *dialog = m_window->DefinitionWiring()->UsesDialog();
        QVERIFY(dialog && dialog->isVisible());
        QListWidget *list = dialog->List();
        QCOMPARE(list->count(), 3);
        QVERIFY(list->item(2)->text().endsWith(QStringLiteral("page.css › p › border-color: var(--brand)")));
        list->setCurrentRow(2);
        QCOMPARE(tree->FocusedNode(), Declaration(m_page, "p", "border-color"));
        dialog->close();
    }

    void CtrlClickInTheCodeViewGoesToTheDefinition()
    {
        TCSSTree *tree = m_window->CSSTree();
        tree->FocusNode(m_page);
        m_window->findChild<QTabWidget *>(QStringLiteral("MainPageControl"))->setCurrentWidget(m_window->CodePage());
        QCoreApplication::processEvents();
        TCodeEditor *editor = m_window->CodePage()->Editor();
        const std::string text(editor->TextView());
        const std::size_t at = text.find("--gap");
        QVERIFY(at != std::string::npos);
        const int x = static_cast<int>(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, long(at + 2)));
        const int y = static_cast<int>(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, long(at + 2)));
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(x + 1, y + 4));
        QCOMPARE(tree->FocusedNode(), Declaration(m_base, ":root", "--gap"));
        // A plain click is a click.
        tree->FocusNode(m_page);
        QCoreApplication::processEvents();
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x + 1, y + 4));
        QCOMPARE(tree->FocusedNode(), m_page);
    }

    void CompletionInTheCodeView()
    {
        m_window->CSSTree()->FocusNode(m_page);
        m_window->findChild<QTabWidget *>(QStringLiteral("MainPageControl"))->setCurrentWidget(m_window->CodePage());
        QCoreApplication::processEvents();
        TCodeEditor *editor = m_window->CodePage()->Editor();
        editor->setFocus();
        auto active = [editor] { return editor->SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE) != 0; };
        // Each row adds a rule that stays whole (the view reads every keystroke back into
        // the tree), steps the caret back into it and types the start of a word there.
        struct Row
        {
            const char *Added;  // at the end of the text
            int Back;           // characters the caret steps back
            const char *Typed;  // then typed there
            Qt::Key Take;       // the key that takes the choice
            const char *Result; // what the text before the caret ends with then
        };
        const Row rows[] = {
            {"\n.card-x {  }", 2, "col", Qt::Key_Tab, ".card-x { color"},             // a property after "{"
            {"\n.c2 { color: var() }", 3, "--b", Qt::Key_Return, ": var(--brand"},    // a custom property
            {"\n.c3 { display: }", 2, " inline-fl", Qt::Key_Tab, "display: inline-flex"}, // a keyword of it
            {"\n. { }", 4, "ca", Qt::Key_Return, "\n.card"},                          // a class name
            {"\n.c4 {  }", 2, "color: var(--b", Qt::Key_Return, "color: var(--brand"}, // typed on, a list open all along
        };
        auto type = [editor](const QString &text) {
            const QStringList lines = text.split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    QTest::keyClick(editor, Qt::Key_Return);
                QTest::keyClicks(editor, lines[i]);
            }
        };
        for (const Row &row : rows) {
            editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
            type(QString::fromLatin1(row.Added));
            if (active())
                QTest::keyClick(editor, Qt::Key_Escape);
            for (int i = 0; i < row.Back; ++i)
                QTest::keyClick(editor, Qt::Key_Left);
            type(QString::fromLatin1(row.Typed));
            QTRY_VERIFY2(active(), row.Typed);
            QTest::keyClick(editor, row.Take);
            QVERIFY(!active());
            const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
            const std::string text(editor->TextView().substr(0, static_cast<std::size_t>(caret)));
            QVERIFY2(text.ends_with(row.Result), (std::string(editor->TextView()) + "|caret " + std::to_string(caret)).c_str());
        }
        // Inside a comment nothing is offered.
        editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        QTest::keyClicks(editor, QStringLiteral(" /* col"));
        QTest::qWait(50);
        QVERIFY(!active());
    }

    void PropertySpaceKnowsBrowserSupport()
    {
        TSpacePage *page = m_window->PropertyPage();
        auto *delegate = qobject_cast<TSpaceTreeDelegate *>(page->Tree()->itemDelegate());
        QVERIFY(delegate);
        TThemeNode *display = nullptr;
        TThemeNode *grid = nullptr;
        int limited = 0;
        TThemeTree::Walk(m_window->PropertyThemes().Root(), [&](TThemeNode *node) {
            if (ItemKind(node) == tkEntry && node->Data.Name.View() == "display" && !display)
                display = node;
            if (display && !grid && ItemKind(node) == tkValue && node->Data.Name.View() == "grid"
                && display->IsAncestorOf(node))
                grid = node;
            limited += delegate->MarkedLimited(node) ? 1 : 0;
            return true;
        });
        QVERIFY(display && grid);
        const QString hint = delegate->ItemHint(display);
        QVERIFY2(hint.contains(QStringLiteral("Baseline: widely available since")), qPrintable(hint));
        QVERIFY2(hint.contains(QStringLiteral("Chrome 1, Edge 12, Firefox 1, Safari 1")), qPrintable(hint));
        QVERIFY(delegate->ItemHint(grid).contains(QStringLiteral("Chrome 57")));
        QVERIFY(!delegate->MarkedLimited(display));
        // Some properties of today are not in every main browser yet: they carry the mark.
        QVERIFY(limited > 0);
        // A declaration's hint in the project tree tells the same.
        QVERIFY(TreeHint(Declaration(m_page, "p", "margin")).contains(QStringLiteral("Baseline: widely available")));
    }
};

QTEST_MAIN(THintsTest)

#include "hints_test.moc"
