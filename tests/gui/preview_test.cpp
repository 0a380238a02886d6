// The previews on a real display with the real engines: the rule being edited on its
// sample, the style template with the project style, the document itself, and what may
// and may not reach a page.

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QImage>
#include <QToolButton>
#include <QWebEngineView>
#include <QtTest>
#include <unistd.h>

#include "core/base/textutils.h"
#include "core/preview/liveupdate.h"
#include "gui/app/mainform.h"
#include "gui/editing/editbar.h"
#include "gui/model/csstree.h"
#include "gui/preview/browserslot.h"
#include "gui/preview/lightbrowser.h"
#include "gui/preview/notwebenginebrowser.h"
#include "gui/preview/previewdock.h"
#include "gui/preview/previewpage.h"
#include "gui/preview/previewscheme.h"
#include "gui/preview/livedocument.h"
#include "gui/preview/selectorpreviewpanel.h"
#include "gui/preview/webenginebrowser.h"

#include "guitesting.h"
#include "pagetesting.h"

using namespace vemora;

// The tests change CSS nodes or widgets and then ask the page itself, through JavaScript, what it
// computed. Page changes arrive later than the call that causes them, so WaitForPage is used for a
// value still to come and Evaluate for one already settled. A mark written into the document's
// dataset tells restyling from loading: it survives a change made in place and is gone once the
// page is loaded again.
class TPreviewTest : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the class, and files written by one are still there for the next.
    // Most tests therefore work in a subfolder of their own, and ShowLiveSite writes its files
    // afresh on each call. It is declared before the window so that it is removed after it.
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm> m_window;

    TCSSNode *Open(const QString &name, const QByteArray &text)
    {
        const QString path = m_dir.filePath(name);
        WriteFile(path, text);
        m_window->OpenArgument(path);
        QCoreApplication::processEvents();
        // The opened file is taken to be the last child of the last folder in the tree. This holds
        // for a file in a new folder and for a second one added at the end of the same folder.
        // Null comes back when the tree has no folder at all.
        TCSSNode *folder = m_window->Tree().Root()->LastChild();
        return folder ? folder->LastChild() : nullptr;
    }
    // The events are processed before returning, so work queued by the change of focus has run by
    // the time the caller looks at a preview.
    void Focus(TCSSNode *node)
    {
        m_window->CSSTree()->FocusNode(node);
        m_window->RebuildFocusContext(false);
        QCoreApplication::processEvents();
    }
    void ShowPreviewPage()
    {
        auto *pages = m_window->findChild<QTabWidget *>(QStringLiteral("MainPageControl"));
        pages->setCurrentWidget(m_window->PreviewPage());
    }
    // A declaration edited as the edit bar stores it: the value, the file modified, the
    // tree told.
    void EditValue(TCSSNode *property, std::string_view value)
    {
        property->Data.Value = value;
        m_window->Tree().MarkModified(property);
        m_window->Tree().NotifyDataChanged(property);
    }

    // A site of a page with a linked sheet outside its folder, one beside it and a style
    // element, loaded and shown live on the Preview page; the page's browser.
    TSubBrowser *ShowLiveSite(TCSSNode *&document)
    {
        WriteFile(m_dir.filePath(QStringLiteral("site/css/main.css")), "h1 { color: rgb(1, 1, 1); background: red }\n");
        WriteFile(m_dir.filePath(QStringLiteral("site/pages/near.css")), "p { color: rgb(5, 5, 5); list-style-image: url(img/in.png) }\n");
        // Two hundred paragraphs make the page much taller than the 800 pixel window. Without them
        // the scroll position of 900 that a later test relies on could not be reached.
        QByteArray body;
        for (int i = 0; i < 200; ++i)
            body += "<p>line " + QByteArray::number(i) + "</p>\n";
        // The first link has quoted attributes and the second bare ones, so both ways of writing
        // them are read. The nodes of the two sheets are later looked up by their addresses as
        // written here.
        document = Open(QStringLiteral("site/pages/index.html"),
                        "<html><head><title>Live</title>\n<link rel=\"stylesheet\" href=\"../css/main.css\">\n"
                        "<link rel=stylesheet href=near.css>\n<style>h1 { margin-top: 1px }</style>\n"
                        "</head><body><h1>Title</h1>\n" + body + "</body></html>\n");
        if (!document)
            return nullptr;
        // The document comes first, then each linked sheet among its children, so that the rules
        // of the page and of both sheets are in the tree for the tests to edit.
        m_window->LoadContent(document);
        for (TCSSNode *sheet : document->Children())
            if (sheet->Data.Kind == nkCSSFile)
                m_window->LoadContent(sheet);
        Focus(document);
        ShowPreviewPage();
        TPreviewPage *page = m_window->PreviewPage();
        page->findChild<QToolButton *>(QStringLiteral("ViewDocumentTB"))->click();
        TSubBrowser *browser = page->ActiveBrowser();
        // The title tells the pages apart: the style template is called "Style preview", so "Live"
        // can only come from the document written above.
        if (!WaitForPage(browser, QStringLiteral("document.title"), QStringLiteral("Live")))
            return nullptr;
        return browser;
    }

private Q_SLOTS:
    // Keeps settings written by the test windows in Qt's separate test locations, away from those
    // of the user.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        m_window = std::make_unique<TMainForm>(QStringLiteral(VEMORA_DATA_FOLDER), m_dir.path());
        m_window->resize(1200, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTest::qWait(50); // first activation: icons
    }
    void cleanup()
    {
        // Many tests leave edited files unsaved, and the question about them would hold up the
        // run. No closes the window and leaves the disk as the test left it.
        m_window->AskSaveChanges = [](const QString &) { return int(QMessageBox::No); };
        m_window->close();
        m_window.reset();
    }

    void SelectorPreviewFollowsTheRuleWithoutReloading()
    {
        TCSSNode *sheet = Open(QStringLiteral("sel/a.css"), "ul > li { color: rgb(1, 2, 3); margin: 0 }\n");
        TCSSNode *rule = Child(sheet, "ul > li");
        QVERIFY(rule);
        Focus(rule);
        TSelectorPreviewPanel *panel = m_window->SelectorPreview();
        QVERIFY(!panel->isVisible());
        m_window->Action(QStringLiteral("ActionPreview"))->trigger();
        QVERIFY(panel->isVisible());
        auto *elements = panel->findChild<QComboBox *>(QStringLiteral("SelectorPreview"));
        // The selector is split into its elements: "ul > li" gives two entries and the combinator
        // none. The entries keep the order of the selector, which is why index 1 below is "li".
        QCOMPARE(elements->count(), 2);
        QCOMPARE(elements->itemText(0), QStringLiteral("ul"));
        QCOMPARE(elements->itemText(1), QStringLiteral("li"));
        TSubBrowser *browser = panel->ActiveBrowser();
        QVERIFY(qobject_cast<TWebEngineSubBrowser *>(browser));
        // The sample carries the class "def" while no single element is chosen, so its computed
        // colour shows whether the rule reached the page.
        const QString color = QStringLiteral("getComputedStyle(document.querySelector('.def')).color");
        QVERIFY(WaitForPage(browser, color, QStringLiteral("rgb(1, 2, 3)")));

        // An edit of the declaration restyles the page in place: the mark set on the page
        // stays, so it was not loaded again.
        Evaluate(browser, QStringLiteral("document.documentElement.dataset.mark = 'kept'"));
        TCSSNode *colorItem = Child(rule, "color");
        QVERIFY(colorItem);
        EditValue(colorItem, "rgb(4, 5, 6)");
        QVERIFY(WaitForPage(browser, color, QStringLiteral("rgb(4, 5, 6)")));
        QCOMPARE(Evaluate(browser, QStringLiteral("document.documentElement.dataset.mark")), QVariant(QStringLiteral("kept")));

        // With the element button down the chosen element carries the sample: 'li' has a
        // sample of its own in the data folder, so the style is written under 'li'.
        panel->findChild<QToolButton *>(QStringLiteral("SelectorPreviewToolButton"))->click();
        elements->setCurrentIndex(1);
        QCOMPARE(panel->PreviewSelector(), QStringLiteral("li"));
        // The value is the same as before, but it is now asked of the li element. It can match
        // only if the style has been written under that selector and the sample holds such an
        // element.
        QVERIFY(WaitForPage(browser, QStringLiteral("getComputedStyle(document.querySelector('li')).color"),
                            QStringLiteral("rgb(4, 5, 6)")));
    }

    void EditBarValueRestylesThePreviewInPlace()
    {
        TCSSNode *sheet = Open(QStringLiteral("bar/a.css"), "p.note { color: rgb(1, 2, 3) }\n");
        TCSSNode *color = Child(Child(sheet, "p.note"), "color");
        QVERIFY(color);
        Focus(color);
        m_window->Action(QStringLiteral("ActionPreview"))->trigger();
        TSubBrowser *browser = m_window->SelectorPreview()->ActiveBrowser();
        const QString computed = QStringLiteral("getComputedStyle(document.querySelector('.def')).color");
        QVERIFY(WaitForPage(browser, computed, QStringLiteral("rgb(1, 2, 3)")));
        Evaluate(browser, QStringLiteral("document.documentElement.dataset.mark = 'kept'"));

        auto *pages = m_window->findChild<QTabWidget *>(QStringLiteral("MainPageControl"));
        // The value field is used here with the Values page in front, while the selector preview
        // shows beside it.
        pages->setCurrentWidget(m_window->findChild<QWidget *>(QStringLiteral("ValuesPage")));
        TValueEdit *value = m_window->EditBar()->ValueEdit();
        QTRY_COMPARE(value->text(), QStringLiteral("rgb(1, 2, 3)"));
        value->Line()->setFocus();
        // With everything selected the first key replaces the old text. The keys then arrive one
        // by one, so the declaration passes through unfinished values such as "rgb(2" before it is
        // complete, and the page has to end on the last one.
        value->Line()->selectAll();
        QTest::keyClicks(value->Line(), QStringLiteral("rgb(200, 100, 50)"));
        // No Enter is sent: typing alone must already have stored the value in the node.
        QCOMPARE(color->Data.Value.View(), std::string_view("rgb(200, 100, 50)"));
        QVERIFY(WaitForPage(browser, computed, QStringLiteral("rgb(200, 100, 50)")));
        QCOMPARE(Evaluate(browser, QStringLiteral("document.documentElement.dataset.mark")), QVariant(QStringLiteral("kept")));
        // Undo goes back through the tree, and the page follows it too.
        m_window->CSSTree()->setFocus();
        // A single undo must bring back the value from before the typing, so the whole run of keys
        // counts as one step and not as one for each character.
        m_window->Action(QStringLiteral("UndoAction"))->trigger();
        QVERIFY(WaitForPage(browser, computed, QStringLiteral("rgb(1, 2, 3)")));
    }

    void SampleTextReachesThePageAsText()
    {
        TCSSNode *sheet = Open(QStringLiteral("text/a.css"), "p { color: red }\n");
        Focus(Child(sheet, "p"));
        m_window->Action(QStringLiteral("ActionPreview"))->trigger();
        TSelectorPreviewPanel *panel = m_window->SelectorPreview();
        // Holds what could break out of a script or of markup on its way to the page: a closing
        // script tag, both kinds of quotes, a tag, an ampersand that starts no entity, a
        // backslash, and U+2028, which older JavaScript treats as a line end inside a string. The
        // page must show exactly these characters.
        const QString sample = QStringLiteral("</script><script>document.title='hit'</script> \"q\" 'a' <b>&t</b> \\ \u2028");
        panel->findChild<QComboBox *>(QStringLiteral("ComboBoxDefine"))->setEditText(sample);
        m_window->Action(QStringLiteral("BeforeAndAfterBlock"))->trigger();
        TSubBrowser *browser = panel->ActiveBrowser();
        QVERIFY(WaitForPage(browser, QStringLiteral("document.querySelector('.def').textContent"), sample));
        // The page has no script or b element of its own in the sample, so a count of 0 means that
        // the tags in the text stayed text. The title checked below would be "hit" had the inner
        // script run.
        QCOMPARE(Evaluate(browser, QStringLiteral("document.querySelectorAll('script, b').length")), QVariant(0));
        // The option puts one block before the sample and one after it, hence two.
        QCOMPARE(Evaluate(browser, QStringLiteral("document.querySelectorAll('div.sur').length")), QVariant(2));
        QVERIFY(Evaluate(browser, QStringLiteral("document.title")).toString() != QStringLiteral("hit"));
    }

    void KeysOfThePanel()
    {
        TCSSNode *sheet = Open(QStringLiteral("keys/a.css"), "p { color: red }\n");
        Focus(Child(sheet, "p"));
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_window->CSSTree()->setFocus();
        QTest::keyClick(m_window->CSSTree(), Qt::Key_F8);
        TSelectorPreviewPanel *panel = m_window->SelectorPreview();
        QVERIFY(panel->isVisible());
        // Starting the engine recreates the window's native window; activation and focus
        // come back, so the keys still reach it.
        QTRY_VERIFY(m_window->isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), m_window->CSSTree());
        QTest::keyClick(m_window->CSSTree(), Qt::Key_F10);
        QTest::keyClick(m_window->CSSTree(), Qt::Key_F12);
        QVERIFY(m_window->Action(QStringLiteral("BeforeAndAfterBlock"))->isChecked());
        QVERIFY(m_window->Action(QStringLiteral("HTMLStylePreview"))->isChecked());
        // F11 is "Intext" while the panel shows, inside it and elsewhere alike.
        QAction *clearOptions = m_window->findChild<QAction *>(QStringLiteral("ShowClearOptions"));
        QVERIFY(clearOptions);
        // F11 belongs to two actions, and the panel decides which of them answers. The spy shows
        // that "Clear Options" was not triggered, which the state of the other action alone would
        // not prove.
        QSignalSpy options(clearOptions, &QAction::triggered);
        auto *sample = panel->findChild<QComboBox *>(QStringLiteral("ComboBoxDefine"));
        sample->lineEdit()->setFocus();
        QTest::keyClick(sample->lineEdit(), Qt::Key_F11);
        QVERIFY(m_window->Action(QStringLiteral("BeforeAndAfterText"))->isChecked());
        QCOMPARE(options.count(), 0);
        // The key was sent to the sample's own line edit, so the text must be what it was: F11 is
        // taken as a shortcut and leaves the field untouched.
        QCOMPARE(sample->currentText(), QStringLiteral("Sample text"));
        // Both texts are there because the two options add up: the block option came on with the
        // keys pressed before, the text option with F11.
        QVERIFY(panel->LastBody().contains(QStringLiteral("Before text")));
        QVERIFY(panel->LastBody().contains(QStringLiteral("Before block")));
        m_window->CSSTree()->setFocus();
        // The same key from the tree turns the option off again, so the shortcut toggles one
        // shared state wherever it is pressed.
        QTest::keyClick(m_window->CSSTree(), Qt::Key_F11);
        QCOMPARE(options.count(), 0);
        QVERIFY(!m_window->Action(QStringLiteral("BeforeAndAfterText"))->isChecked());
    }

    // A key means one thing wherever the focus is: F11 opens "Clear Options" from the
    // tree and every field of the edit bar, and is "Intext" in all of them while the
    // selector preview shows.
    void F11MeansOneThingWhereverTheFocusIs()
    {
        TCSSNode *sheet = Open(QStringLiteral("f11/a.css"), "p { color: red }\n");
        Focus(Child(Child(sheet, "p"), "color"));
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        auto *pages = m_window->findChild<QTabWidget *>(QStringLiteral("MainPageControl"));
        pages->setCurrentWidget(m_window->findChild<QWidget *>(QStringLiteral("ValuesPage")));
        QSignalSpy options(m_window->findChild<QAction *>(QStringLiteral("ShowClearOptions")), &QAction::triggered);
        QAction *intext = m_window->Action(QStringLiteral("BeforeAndAfterText"));
        QSignalSpy intextSpy(intext, &QAction::triggered);
        TEditBar *bar = m_window->EditBar();
        // The widgets a user may be in when pressing the key; the names appear in the message of a
        // failed row.
        const std::pair<const char *, QWidget *> places[] = {{"tree", m_window->CSSTree()},
                                                             {"selector field", bar->SelectorEdit()},
                                                             {"property field", bar->PropertyEdit()},
                                                             {"value field", bar->ValueEdit()->Line()}};
        // The hidden state has to come first, since the panel is opened once and then stays open
        // for the second round.
        for (const bool panelShown : {false, true}) {
            if (panelShown) {
                m_window->Action(QStringLiteral("ActionPreview"))->trigger();
                QTRY_VERIFY(m_window->isActiveWindow());
            }
            for (const auto &[name, widget] : places) {
                const QString row = QStringLiteral("%1, panel %2").arg(QLatin1String(name), panelShown ? "shown" : "hidden");
                // Counts are compared with those just before the key, so each row stands for
                // itself. With the panel hidden "Clear Options" gains one and "Intext" none; with
                // it shown it is the other way round. A key that triggered both would fail in
                // either state.
                const qsizetype optionsBefore = options.count();
                const qsizetype intextBefore = intextSpy.count();
                widget->setFocus();
                QTest::keyClick(widget, Qt::Key_F11);
                QVERIFY2(options.count() == optionsBefore + (panelShown ? 0 : 1), qPrintable(row));
                QVERIFY2(intextSpy.count() == intextBefore + (panelShown ? 1 : 0), qPrintable(row));
                // "Clear Options" may leave a window of its own open, which would keep the
                // activation. Other visible top-level windows are closed and the main window is
                // made active again, so that the next row starts from the same state.
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (top != m_window.get() && top->isVisible())
                        top->close();
                m_window->activateWindow();
                QTRY_VERIFY(m_window->isActiveWindow());
            }
        }
        // The keys went through the value field as well, so the value is checked last: none of
        // them may have edited it.
        QCOMPARE(Child(Child(sheet, "p"), "color")->Data.Value.View(), std::string_view("red"));
    }

    void StyleTemplateTakesTheProjectStyleInPlace()
    {
        // The red of the print block must not win on screen, although it comes later. The relative
        // address in the last rule tests what it is resolved against, because the page showing it
        // lies in another folder.
        TCSSNode *sheet = Open(QStringLiteral("tpl/site.css"),
                               "h1 { color: rgb(10, 20, 30) }\n@media print { h1 { color: red } }\n"
                               "p { background-image: url(img/dot.png) }\n");
        Focus(sheet);
        ShowPreviewPage();
        TPreviewPage *page = m_window->PreviewPage();
        // A sheet has no page of its own to show, so the template is loaded and the sheet's style
        // put into it.
        QCOMPARE(page->PreviewURL(), page->StyleTemplatePath());
        TSubBrowser *browser = page->ActiveBrowser();
        QVERIFY(browser);
        const QString h1 = QStringLiteral("getComputedStyle(document.querySelector('h1')).color");
        QVERIFY(WaitForPage(browser, h1, QStringLiteral("rgb(10, 20, 30)")));
        // The picture need not exist, as only the resolved address is compared. It has to start
        // from the folder of the sheet, tpl, and not from that of the template.
        const QString dot = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("tpl/img/dot.png"))).toString();
        QCOMPARE(Evaluate(browser, QStringLiteral("getComputedStyle(document.querySelector('p')).backgroundImage")),
                 QVariant(QStringLiteral("url(\"%1\")").arg(dot)));

        Evaluate(browser, QStringLiteral("document.documentElement.dataset.mark = 'kept'"));
        EditValue(Child(Child(sheet, "h1"), "color"), "rgb(40, 50, 60)");
        QVERIFY(WaitForPage(browser, h1, QStringLiteral("rgb(40, 50, 60)")));
        QCOMPARE(Evaluate(browser, QStringLiteral("document.documentElement.dataset.mark")), QVariant(QStringLiteral("kept")));

        // A sheet of many rules is set in groups, one style element each, in the order of
        // the rules; an edit changes its group and the cascade stays the sheet's.
        QByteArray many = "h1 { color: rgb(1, 1, 1) }\n";
        for (int i = 0; i < 100; ++i)
            many += ".filler" + QByteArray::number(i) + " { margin: " + QByteArray::number(i) + "px }\n";
        many += "h1 { color: rgb(2, 2, 2) }\n";
        TCSSNode *big = Open(QStringLiteral("tpl/many.css"), many);
        Focus(big);
        QVERIFY(WaitForPage(browser, h1, QStringLiteral("rgb(2, 2, 2)")));
        QCOMPARE(Evaluate(browser, QStringLiteral("document.querySelectorAll('style[data-vemora-part]').length")), QVariant(2));
        EditValue(Child(big->LastChild(), "color"), "rgb(3, 3, 3)");
        QVERIFY(WaitForPage(browser, h1, QStringLiteral("rgb(3, 3, 3)")));
        // A rule that is not marked visible is left out of the style. With the last h1 gone the
        // first one, in the other group, decides the colour again.
        big->LastChild()->SetMark(nmVisible, false);
        m_window->Tree().NotifyDataChanged(big->LastChild());
        QVERIFY(WaitForPage(browser, h1, QStringLiteral("rgb(1, 1, 1)")));
        // Going back to the short sheet must also take the group elements away. Leftovers of the
        // large sheet would still set the h1, so the count is checked as well as the colour. The
        // mark is older than both changes of sheet, so one loaded page has served them all.
        Focus(sheet);
        QVERIFY(WaitForPage(browser, QStringLiteral("document.querySelectorAll('style[data-vemora-part]').length"), QVariant(0)));
        QCOMPARE(Evaluate(browser, h1), QVariant(QStringLiteral("rgb(40, 50, 60)")));
        QCOMPARE(Evaluate(browser, QStringLiteral("document.documentElement.dataset.mark")), QVariant(QStringLiteral("kept")));

        // The light engine shows the same style in its own way.
        page->findChild<QComboBox *>(QStringLiteral("PreviewEx"))->setCurrentIndex(1);
        auto *light = qobject_cast<TLightSubBrowser *>(page->ActiveBrowser());
        QVERIFY(light);
        // The file has no semicolon after this value and holds the old colour, so the text can
        // only have been written from the edited tree.
        QVERIFY(light->Html().contains(QStringLiteral("h1 { color: rgb(40, 50, 60); }")));
        QVERIFY(light->Browser()->toPlainText().contains(QStringLiteral("Style preview")));
    }

    void ViewDocumentLoadsTheDocumentAndSaveAllReloadsIt()
    {
        TCSSNode *document = Open(QStringLiteral("doc/page.html"),
                                  "<html><head><title>The document</title>\n<style>\nh1 { color: rgb(1, 1, 1) }\n</style>\n"
                                  "</head><body><h1>Title</h1></body></html>\n");
        QVERIFY(document);
        m_window->LoadContent(document);
        Focus(document);
        ShowPreviewPage();
        TPreviewPage *page = m_window->PreviewPage();
        auto *view = page->findChild<QToolButton *>(QStringLiteral("ViewDocumentTB"));
        auto *fileEdit = page->findChild<QLineEdit *>(QStringLiteral("MLFileEdit"));
        auto *saveAll = page->findChild<QToolButton *>(QStringLiteral("SavaAllAndReloadTB"));
        QVERIFY(view->isEnabled());
        // The field names the document as soon as it is focused, while the page still shows the
        // template. Saving and reloading stays disabled until the document itself is viewed.
        QCOMPARE(fileEdit->text(), QStringLiteral("page.html"));
        QVERIFY(!saveAll->isEnabled());
        view->click();
        QVERIFY(saveAll->isEnabled() && fileEdit->isEnabled());
        QCOMPARE(page->PreviewURL(), m_dir.filePath(QStringLiteral("doc/page.html")));
        TSubBrowser *browser = page->ActiveBrowser();
        QVERIFY(WaitForPage(browser, QStringLiteral("document.title"), QStringLiteral("The document")));

        // An edit restyles the document at once, unsaved; saving all writes it and the page
        // loaded again from the disk shows the same.
        TCSSNode *h1 = Child(document, "h1");
        QVERIFY(h1);
        EditValue(Child(h1, "color"), "rgb(2, 2, 2)");
        const QString color = QStringLiteral("getComputedStyle(document.querySelector('h1')).color");
        QVERIFY(WaitForPage(browser, color, QStringLiteral("rgb(2, 2, 2)")));
        // The page already shows the new colour while the file still has the old one, so the
        // restyling came from the tree and not from the disk.
        QVERIFY(ReadFile(m_dir.filePath(QStringLiteral("doc/page.html"))).contains("rgb(1, 1, 1)"));
        QSignalSpy saved(page, &TPreviewPage::FilesSaved);
        saveAll->click();
        QCOMPARE(saved.count(), 1);
        QVERIFY(saved.at(0).at(0).toStringList().isEmpty());
        QVERIFY(ReadFile(m_dir.filePath(QStringLiteral("doc/page.html"))).contains("rgb(2, 2, 2)"));
        QCOMPARE(document->Data.Status, std::uint8_t(fsSaved));
        // This alone would also hold without a reload. Together with the file read above it shows
        // that the page agrees with the disk after saving.
        QVERIFY(WaitForPage(browser, color, QStringLiteral("rgb(2, 2, 2)")));

        // The button works as a switch: a second click leaves the document and brings the template
        // back, address and title alike.
        view->click();
        QCOMPARE(page->PreviewURL(), page->StyleTemplatePath());
        QVERIFY(WaitForPage(browser, QStringLiteral("document.title"), QStringLiteral("Style preview")));
    }

    void DocumentPreviewFollowsEditsInPlace()
    {
        TCSSNode *document = nullptr;
        TSubBrowser *browser = ShowLiveSite(document);
        QVERIFY(browser);
        TPreviewPage *page = m_window->PreviewPage();
        QVERIFY(page->LivePage() && page->LivePage()->WebPage());
        QCOMPARE(page->LivePage()->Document(), document);
        const QString h1 = QStringLiteral("getComputedStyle(document.querySelector('h1'))");
        QVERIFY(WaitForPage(browser, h1 + QStringLiteral(".color"), QStringLiteral("rgb(1, 1, 1)")));
        // Scrolls and reads the position in one expression, which is repeated until it gives 900.
        // While the page is still too short the browser stops at a smaller number, and the next
        // try scrolls again.
        QVERIFY(WaitForPage(browser, QStringLiteral("window.scrollTo(0, 900); window.scrollY"), QVariant(900)));
        Evaluate(browser, QStringLiteral("document.documentElement.dataset.mark = 'kept'"));
        const QString mark = QStringLiteral("document.documentElement.dataset.mark + ' ' + window.scrollY");
        // One string holds both signs of a page that was not loaded again: the mark is still there
        // and the scroll position has not moved.
        const QVariant kept(QStringLiteral("kept 900"));
        const QString sheets = QStringLiteral("document.styleSheets.length + ' ' + document.querySelectorAll('link').length");
        // Three style sheets, the two linked ones and the style element, against two link
        // elements. The pair changes later, when a linked sheet is moved into style elements.
        QCOMPARE(Evaluate(browser, sheets), QVariant(QStringLiteral("3 2")));

        // The linked sheet outside the page's folder, the one beside it and the style element,
        // each edited in the tree and nothing saved: the page takes every change in place.
        // The first sheet reads nothing against its address and comes to stand in style
        // elements; the second, with its url(), is loaded again through its link.
        TCSSNode *main = Child(document, "../css/main.css");
        TCSSNode *near = Child(document, "near.css");
        QVERIFY(main && near && main->ContentLoaded() && near->ContentLoaded());
        struct Step
        {
            TCSSNode *property;
            const char *value;
            QString computed;
            const char *expected;
        };
        // The colour of main.css is edited twice on purpose. The first edit takes the sheet from
        // its link into style elements, and the last must find it there, after the other two
        // sheets have changed in between.
        const Step steps[] = {
            {Child(Child(main, "h1"), "color"), "rgb(2, 2, 2)", h1 + QStringLiteral(".color"), "rgb(2, 2, 2)"},
            {Child(Child(near, "p"), "color"), "rgb(6, 6, 6)",
             QStringLiteral("getComputedStyle(document.querySelector('p')).color"), "rgb(6, 6, 6)"},
            {Child(Child(document, "h1"), "margin-top"), "7px", h1 + QStringLiteral(".marginTop"), "7px"},
            {Child(Child(main, "h1"), "color"), "rgb(3, 3, 3)", h1 + QStringLiteral(".color"), "rgb(3, 3, 3)"},
        };
        for (const Step &step : steps) {
            QVERIFY(step.property);
            EditValue(step.property, step.value);
            QVERIFY2(WaitForPage(browser, step.computed, QString::fromLatin1(step.expected)), step.value);
            // Checked after every step, not once at the end, so that a failure names the edit that
            // loaded the page again.
            QVERIFY2(Evaluate(browser, mark) == kept, step.value);
        }
        // A declaration deleted in the tree is gone from the page too.
        QCOMPARE(Evaluate(browser, h1 + QStringLiteral(".backgroundColor")), QVariant(QStringLiteral("rgb(255, 0, 0)")));
        TCSSNode *background = Child(Child(main, "h1"), "background");
        QVERIFY(background);
        m_window->Tree().Delete(background);
        // The declaration has no other source, so the background falls back to its initial value,
        // which browsers report as fully transparent black. A wait for an empty string would not
        // end.
        QVERIFY(WaitForPage(browser, h1 + QStringLiteral(".backgroundColor"), QStringLiteral("rgba(0, 0, 0, 0)")));
        QCOMPARE(Evaluate(browser, mark), kept);
        // There are still three style sheets, but one link: main.css now stands in a style
        // element, while near.css keeps its link because of the url() in it.
        QCOMPARE(Evaluate(browser, sheets), QVariant(QStringLiteral("3 1")));
        QCOMPARE(ReadFile(m_dir.filePath(QStringLiteral("site/css/main.css"))),
                 QByteArray("h1 { color: rgb(1, 1, 1); background: red }\n"));

        // A change outside the styles (a new linked sheet) loads the page again, scrolled
        // where it was.
        TCSSData link;
        link.Kind = nkCSSFile;
        link.Name = "extra.css";
        m_window->Tree().AddChild(document, std::move(link));
        m_window->Tree().MarkModified(document);
        // The reloaded page is built from the document again, so the link of main.css is back:
        // with near.css and extra.css that makes three.
        QVERIFY(WaitForPage(browser, QStringLiteral("document.querySelectorAll('link').length"), QVariant(3)));
        // The fresh page has no mark, which reads as "undefined", and this proves the reload. The
        // 900 shows that the scroll position was carried over.
        QCOMPARE(Evaluate(browser, mark), QVariant(QStringLiteral("undefined 900")));
        // The disk still says rgb(1, 1, 1), so the unsaved edit has been put into the page again
        // after loading.
        QCOMPARE(Evaluate(browser, h1 + QStringLiteral(".color")), QVariant(QStringLiteral("rgb(3, 3, 3)")));
    }

    void DocumentPreviewServesTheFolderAndTheProjectOnly()
    {
        // Pictures tell what the page could read: one beside it, one in the project outside
        // its folder, and ones it must not reach.
        QImage dot(2, 2, QImage::Format_RGB32);
        dot.fill(Qt::red);
        for (const char *name : {"site/pages/img/in.png", "site/out.png", "secret/key.png"}) {
            QDir().mkpath(QFileInfo(m_dir.filePath(QString::fromLatin1(name))).absolutePath());
            QVERIFY(dot.save(m_dir.filePath(QString::fromLatin1(name))));
        }
        TCSSNode *document = nullptr;
        TSubBrowser *browser = ShowLiveSite(document);
        QVERIFY(browser);
        const QString secret = m_dir.filePath(QStringLiteral("secret/key.png"));
        // Addresses are resolved from site/pages. "../css/main.css?x" leaves that folder but names
        // a file of the project, and its query must not get in the way. "../out.png" leads to an
        // existing picture in site, which belongs neither to the folder nor to the project. The
        // others aim at the secret picture by other spellings: a URL parser reads "%2e%2e" as
        // "..", and two rows use another host or another scheme.
        const std::pair<QString, const char *> rows[] = {
            {QStringLiteral("img/in.png"), "loaded"},
            {QStringLiteral("../css/main.css?x"), "loaded"}, // a project file
            {QStringLiteral("../out.png"), "refused"},
            {QStringLiteral("../../secret/key.png"), "refused"},
            {QStringLiteral("/") + QString::fromUtf8(QUrl::toPercentEncoding(secret, "/")), "refused"},
            {QStringLiteral("%2e%2e/%2e%2e/secret/key.png"), "refused"},
            {QStringLiteral("vemora-preview://elsewhere") + secret, "refused"},
            {QUrl::fromLocalFile(secret).toString(), "refused"},
        };
        for (const auto &[address, expected] : rows) {
            // The state is set to "waiting" before the address is assigned, so the answer of the
            // row before cannot pass for this one. The handlers are also in place first. The
            // address goes through JavaScriptString and arrives as a quoted literal.
            const QString probe = QStringLiteral(
                "(function () { var i = new Image(); document.documentElement.dataset.probe = 'waiting';"
                " i.onload = function () { document.documentElement.dataset.probe = 'loaded'; };"
                " i.onerror = function () { document.documentElement.dataset.probe = 'refused'; };"
                " i.src = %1; return true; })()").arg(QString::fromStdString(JavaScriptString(address.toStdString())));
            // A style sheet is no picture: it loads as an error of the picture, so it is
            // read with a link instead.
            const QString sheetProbe = QStringLiteral(
                "(function () { var l = document.createElement('link'); l.rel = 'stylesheet';"
                " document.documentElement.dataset.probe = 'waiting';"
                " l.onload = function () { document.documentElement.dataset.probe = 'loaded'; };"
                " l.onerror = function () { document.documentElement.dataset.probe = 'refused'; };"
                " l.href = %1; document.head.appendChild(l); return true; })()")
                                           .arg(QString::fromStdString(JavaScriptString(address.toStdString())));
            Evaluate(browser, address.contains(QStringLiteral(".css")) ? sheetProbe : probe);
            QVERIFY2(WaitForPage(browser, QStringLiteral("document.documentElement.dataset.probe"),
                                 QString::fromLatin1(expected)),
                     qPrintable(address));
        }
    }

    void PreviewDockShowsTheDocumentBesideTheValuesPage()
    {
        TCSSNode *document = Open(QStringLiteral("dock/page.html"),
                                  "<html><head><title>Docked</title><style>h1 { color: rgb(1, 2, 3) }</style></head>"
                                  "<body><h1>Title</h1></body></html>\n");
        QVERIFY(document);
        m_window->LoadContent(document);
        TCSSNode *color = Child(Child(document, "h1"), "color");
        QVERIFY(color);
        Focus(color);
        TPreviewDock *dock = m_window->PreviewDock();
        QVERIFY(dock);
        // Hidden first so that the toggle below has one possible outcome, to show it.
        dock->hide(); // as the window's state of an earlier run may have left it
        auto *toggle = m_window->findChild<QAction *>(QStringLiteral("PreviewDockAction"));
        QVERIFY(toggle);
        toggle->trigger();
        QVERIFY(dock->isVisible());
        auto *pages = m_window->findChild<QTabWidget *>(QStringLiteral("MainPageControl"));
        pages->setCurrentWidget(m_window->findChild<QWidget *>(QStringLiteral("ValuesPage")));
        QVERIFY(dock->LivePage());
        TSubBrowser *browser = dock->Slot()->Active();
        const QString computed = QStringLiteral("getComputedStyle(document.querySelector('h1')).color");
        QVERIFY(WaitForPage(browser, computed, QStringLiteral("rgb(1, 2, 3)")));

        // Typing in the edit bar's value field reaches the docked page while both show.
        TValueEdit *value = m_window->EditBar()->ValueEdit();
        QTRY_COMPARE(value->text(), QStringLiteral("rgb(1, 2, 3)"));
        // Both have to be visible at once, which the Preview page cannot offer because it takes
        // the place of the Values page. The typing below is therefore seen in the page without
        // changing tabs.
        QVERIFY(value->isVisible() && browser->isVisible());
        value->Line()->setFocus();
        value->Line()->selectAll();
        QTest::keyClicks(value->Line(), QStringLiteral("rgb(90, 80, 70)"));
        QVERIFY(WaitForPage(browser, computed, QStringLiteral("rgb(90, 80, 70)")));

        // Where the user left it and its size come back with the window's state.
        m_window->removeDockWidget(dock);
        m_window->addDockWidget(Qt::LeftDockWidgetArea, dock);
        dock->show();
        m_window->resizeDocks({dock}, {333}, Qt::Horizontal);
        QTest::qWait(50);
        // The width is read back after the layout has settled, because 333 is a request that
        // minimum sizes may change. The value compared later is the one the dock really had when
        // the state was saved.
        const int width = dock->width();
        const QByteArray state = m_window->saveState();
        // Side and visibility are both changed after saving, so the checks below can pass only if
        // restoreState brings them back.
        m_window->removeDockWidget(dock);
        m_window->addDockWidget(Qt::RightDockWidgetArea, dock);
        dock->hide();
        QVERIFY(m_window->restoreState(state));
        QTest::qWait(50);
        QVERIFY(dock->isVisible());
        QCOMPARE(m_window->dockWidgetArea(dock), Qt::LeftDockWidgetArea);
        QCOMPARE(dock->width(), width);
        dock->hide(); // the window keeps its state for the tests after this one
    }

    void LocalPagesReachNoServer()
    {
        QTcpServer server;
        // No port is given, so the system picks a free one and runs side by side do not collide.
        // The server is local, which lets the test work without a network.
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QByteArray base = "http://127.0.0.1:" + QByteArray::number(server.serverPort());
        // A style sheet, a picture and a script cover three separate ways in which a page fetches
        // something. The title is plain HTML and shows that the page itself loads even though none
        // of these arrive.
        TCSSNode *document = Open(QStringLiteral("net/page.html"),
                                  "<html><head><title>Remote</title><link rel=\"stylesheet\" href=\"" + base
                                      + "/a.css\"></head><body><img src=\"" + base + "/b.png\">"
                                      "<script src=\"" + base + "/c.js\"></script><p>local</p></body></html>\n");
        m_window->LoadContent(document);
        Focus(document);
        ShowPreviewPage();
        TPreviewPage *page = m_window->PreviewPage();
        page->findChild<QToolButton *>(QStringLiteral("ViewDocumentTB"))->click();
        QVERIFY(WaitForPage(page->ActiveBrowser(), QStringLiteral("document.title"), QStringLiteral("Remote")));
        // The title can be there before the page has tried its pictures, so late requests get some
        // time. The check then looks for connections already queued and waits 200 ms more for a
        // new one.
        QTest::qWait(300);
        QVERIFY2(!server.hasPendingConnections() && !server.waitForNewConnection(200), "the preview asked a server");
    }

    void PlaceholderSaysWhyTheEngineCannotStart()
    {
        const QByteArray saved = qgetenv("QTWEBENGINEPROCESS_PATH");
        // Qt WebEngine looks for its helper process at this path. With a path that leads nowhere
        // the engine cannot start, which is the case the placeholder is for.
        qputenv("QTWEBENGINEPROCESS_PATH", m_dir.filePath(QStringLiteral("no/QtWebEngineProcess")).toUtf8());
        QWidget host;
        TBrowserSlot slot(&host);
        TSubBrowser *browser = slot.Choose(TPreviewEngine::peWebEngine);
        // Restored before the first check, because a failed check returns at once and would leave
        // the wrong path to the tests that follow. A null value means the variable was not set, so
        // it is removed and not set to an empty text.
        if (saved.isNull())
            qunsetenv("QTWEBENGINEPROCESS_PATH");
        else
            qputenv("QTWEBENGINEPROCESS_PATH", saved);
        auto *placeholder = qobject_cast<TNotWebEngineSubBrowser *>(browser);
        QVERIFY(placeholder);
        QVERIFY(placeholder->TextLabel()->text().contains(QStringLiteral("no/QtWebEngineProcess")));
        placeholder->Open(QStringLiteral("/nowhere.html"));
        // The placeholder answers true, which elsewhere means that the text was taken at once.
        // Nothing is left pending for a page that will not load.
        QVERIFY(browser->SetStyle(QStringLiteral("a{}")));
        QVERIFY(browser->SetBody(QStringLiteral("<p>")));
        // The slot keeps it: choosing the engine again shows the same one.
        QCOMPARE(slot.Choose(TPreviewEngine::peWebEngine), browser);
        QVERIFY(qobject_cast<TLightSubBrowser *>(slot.Choose(TPreviewEngine::peLight)));
        QCOMPARE(slot.Active(), slot.Browser(TPreviewEngine::peLight));
    }

    void PendingTextsWaitForTheLoad()
    {
        QWidget host;
        TBrowserSlot slot(&host);
        TSubBrowser *browser = slot.Choose(TPreviewEngine::peWebEngine);
        QVERIFY(qobject_cast<TWebEngineSubBrowser *>(browser));
        const QString page = m_dir.filePath(QStringLiteral("pending.html"));
        WriteFile(page, "<html><head><style>b{}</style></head><body></body></html>");
        QSignalSpy loaded(browser, &TSubBrowser::Loaded);
        browser->Open(page);
        // False means that the page is still loading and the text was kept for later. There is one
        // place for the body, so the second text replaces the first. The style is kept apart from
        // it and does not push it out.
        QVERIFY(!browser->SetBody(QStringLiteral("<i>first</i>")));
        QVERIFY(!browser->SetBody(QStringLiteral("<i class=\"x\">second</i>")));
        QVERIFY(!browser->SetStyle(QStringLiteral(".x { color: rgb(7, 8, 9) }")));
        QCOMPARE(browser->PendingBody(), QStringLiteral("<i class=\"x\">second</i>"));
        // The generous limit covers the start of the engine's process, not just the loading of a
        // small file.
        QVERIFY(loaded.wait(15000));
        QVERIFY(WaitForPage(browser, QStringLiteral("getComputedStyle(document.querySelector('.x')).color"),
                            QStringLiteral("rgb(7, 8, 9)")));
        QCOMPARE(Evaluate(browser, QStringLiteral("document.body.textContent")), QVariant(QStringLiteral("second")));
        // The page came with a style element of its own. A count of 1 means that the new style was
        // put into that element and not added as a second one.
        QCOMPARE(Evaluate(browser, QStringLiteral("document.querySelectorAll('style').length")), QVariant(1));
        QVERIFY(browser->SetStyle(QStringLiteral("i { color: rgb(9, 9, 9) }")));

        // What was meant for a page still loading never reaches the next page opened.
        const QString other = m_dir.filePath(QStringLiteral("other.html"));
        WriteFile(other, "<html><head><title>other</title><style>i { color: rgb(3, 3, 3) }</style></head>"
                         "<body><i>own</i></body></html>");
        // The second Open comes while the first page is still loading and two texts wait for it.
        // Those texts have to be dropped with the load they belonged to.
        browser->Open(page);
        QVERIFY(!browser->SetStyle(QStringLiteral("i { color: rgb(1, 0, 0) }")));
        QVERIFY(!browser->SetBody(QStringLiteral("<i>not for the other page</i>")));
        browser->Open(other);
        QVERIFY(WaitForPage(browser, QStringLiteral("document.title"), QStringLiteral("other")));
        // Gives a text delivered late the chance to arrive, so that the two checks below would
        // notice it. The page's own body and its own colour must both be untouched.
        QTest::qWait(100);
        QCOMPARE(Evaluate(browser, QStringLiteral("document.body.textContent")), QVariant(QStringLiteral("own")));
        QCOMPARE(Evaluate(browser, QStringLiteral("getComputedStyle(document.querySelector('i')).color")),
                 QVariant(QStringLiteral("rgb(3, 3, 3)")));
    }
};

// Written out instead of using QTEST_MAIN, because several steps have to come before the
// QApplication exists: sharing OpenGL contexts and registering a custom URL scheme have no proper
// effect afterwards, and the engine reads the environment when it starts. A sandbox setting
// already made by the caller is left as it is.
int main(int argc, char **argv)
{
    // The engine refuses its sandbox as root (the tests run as root in containers).
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    RegisterPreviewScheme();
    QApplication app(argc, argv);
    // Created after the application and therefore destroyed before it, so a window still held by
    // the test goes while Qt is up.
    TPreviewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "preview_test.moc"
