// The value pickers in the editor window: a colour, a font or a file picked on its page
// reaches the focused declaration through the edit bar, on a real display.

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "core/pickers/fontgroups.h"
#include "gui/app/mainform.h"
#include "gui/editing/editbar.h"
#include "gui/model/csstree.h"
#include "gui/pickers/colorpage.h"
#include "gui/pickers/filepage.h"
#include "gui/pickers/fontpage.h"
#include "gui/pickers/pickertree.h"

#include "guitesting.h"

using namespace vemora;

namespace {

// An absent declaration gives "(none)", so a comparison can tell it from a declaration with an
// empty value, and a failure message shows which it was.
std::string ValueOf(TCSSNode *rule, std::string_view property)
{
    TCSSNode *item = Child(rule, property);
    return item ? item->Data.Value.Str() : std::string("(none)");
}

// Walks down one path segment per call. For "Grayscale/50%" it finds the child "Grayscale", then
// searches that child for "50%". Without a slash the child itself is the answer. A missing segment
// gives null, and a name that contains a slash cannot be reached.
template <typename TNode>
TNode *Find(TNode *from, const std::string &path)
{
    // "Group/Name" or "Name" below the root, by names as shown.
    const auto slash = path.find('/');
    // When there is no slash, substr receives npos as its length and yields the whole path, so one
    // comparison serves both cases.
    for (TNode *child : from->Children())
        if (child->Data.Name == path.substr(0, slash))
            return slash == std::string::npos ? child : Find(child, path.substr(slash + 1));
    return nullptr;
}

} // namespace

// Each test runs in a main window of its own, while the temporary folder is shared by all of them.
// The tests therefore write style sheets under different names.
class TPickersTest : public QObject
{
    Q_OBJECT

private:
    // Declared before the window, so it is destroyed after it and the files outlive their user.
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm> m_window;

    TCSSNode *OpenSheet(const QString &name, const QByteArray &css) { return OpenSheetIn(*m_window, m_dir, name, css); }
    // The context is rebuilt right after the focus moves, so a test can go on without turning the
    // event loop in between.
    void Focus(TCSSNode *node)
    {
        m_window->CSSTree()->FocusNode(node);
        m_window->RebuildFocusContext(true);
    }
    // The "Values" page and one of its value pages, chosen as a user does.
    void ShowValuePage(int page)
    {
        m_window->findChild<QTabWidget *>(QStringLiteral("MainPageControl"))->setCurrentIndex(2);
        auto *pages = m_window->findChild<QTabWidget *>(QStringLiteral("ValuesPageControl"));
        // A tab widget reports a change only when the index really differs. If the page is already
        // showing, page 0 is selected first, so that choosing it again counts as entering it.
        if (pages->currentIndex() == page)
            pages->setCurrentIndex(0);
        pages->setCurrentIndex(page);
        QCoreApplication::processEvents();
    }
    // Space on a row toggles its radio or check box, as a click on it does.
    void Toggle(QAbstractItemView *view, const QModelIndex &index)
    {
        // On an invalid index this leaves the helper, not the test, and the value comparison that
        // follows in the test then fails as well.
        QVERIFY(index.isValid());
        view->setFocus();
        // The key acts on the current row, so the row must be made current before Space is sent.
        view->setCurrentIndex(index);
        QTest::keyClick(view, Qt::Key_Space);
    }
    // Turns a path into an index for the view. Rows are read from the nodes at the time of the
    // call, so the index should be fetched anew after sorting. A path that is not found gives an
    // invalid index, which Toggle reports.
    QModelIndex ColorIndex(const std::string &path)
    {
        TColorPage *page = m_window->ColorPage();
        TColorNode *node = Find(page->Tree().Root(), path);
        if (!node)
            return {};
        // The tree has groups and entries: a group lies directly below the root and takes an
        // invalid parent index, an entry takes the index of its group.
        return page->View()->model()->index(static_cast<int>(node->Row()), 0,
                                            node->Parent()->IsRoot() ? QModelIndex() : ColorIndexOf(node->Parent()));
    }
    // Passes no parent index, so it is right for groups only.
    QModelIndex ColorIndexOf(TColorNode *node)
    {
        return m_window->ColorPage()->View()->model()->index(static_cast<int>(node->Row()), 0);
    }
    // Lists checked nodes as "group/name" in tree order, so expected lists must follow the order
    // of the groups on the page. Returning true keeps the walk going.
    std::vector<std::string> CheckedColours()
    {
        std::vector<std::string> names;
        TColorTree::Walk(m_window->ColorPage()->Tree().Root(), [&](TColorNode *node) {
            if (node->CheckState() == TCheckState::csChecked)
                names.push_back(node->Parent()->Data.Name + "/" + node->Data.Name);
            return true;
        });
        return names;
    }

private Q_SLOTS:
    // Sends the standard settings and data locations to test folders, so that a run does not touch
    // the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        // Built anew before each test, so focus, open sheets and replaced dialogs do not carry
        // over.
        m_window = std::make_unique<TMainForm>(QStringLiteral(VEMORA_DATA_FOLDER), m_dir.path());
        m_window->resize(1200, 800);
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Being exposed is not enough: setFocus and the key events sent later depend on the window
        // being active.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::qWait(50); // first activation: icons
    }
    void cleanup()
    {
        // Tests leave modified sheets behind. Answering No in code keeps the question about saving
        // from blocking the close.
        m_window->AskSaveChanges = [](const QString &) { return int(QMessageBox::No); };
        m_window->close();
        m_window.reset();
    }

    void PickingAColourWritesTheFocusedDeclaration()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("colors.css"), "a { width: 12px; color: #777 }\n");
        TCSSNode *rule = Child(sheet, "a");
        // Focus starts on the width on purpose, to show that opening the colour page moves it to
        // the colour declaration.
        Focus(Child(rule, "width"));
        // The page brings the rule's colour declaration into focus.
        ShowValuePage(1);
        QCOMPARE(m_window->CSSTree()->FocusedNode(), Child(rule, "color"));
        // The colour #777 on white gives 4.48:1, just below the 4.5 that AA asks for normal text
        // and above the 3 it asks for large text, so the two verdicts differ.
        QCOMPARE(m_window->ColorPage()->ContrastText(),
                 QStringLiteral("Contrast 4.48:1 against background-color #FFFFFF (not set, the browser's default): "
                                "fails AA for normal text, passes AA for large text"));
        auto *view = m_window->findChild<TPickerTree *>(QStringLiteral("ColorTree"));
        QVERIFY(view);

        // A colour with a CSS name is written by that name, in lower case.
        Toggle(view, ColorIndex("Named colours/Aliceblue"));
        QCOMPARE(ValueOf(rule, "color"), std::string("aliceblue"));
        QCOMPARE(m_window->EditBar()->ValueEdit()->text(), QStringLiteral("aliceblue"));
        // The checks follow the value: the entries whose colour equals it are checked, and here
        // there is just one.
        QCOMPARE(CheckedColours(), std::vector<std::string>{"Named colours/Aliceblue"});

        // The notation chooser writes the last colour again in its notation.
        auto *notation = m_window->findChild<QComboBox *>(QStringLiteral("ColorTypeComboBox"));
        notation->setCurrentIndex(2);
        // Setting the index in code does not emit activated, which a combo box sends for a user's
        // choice, so the signal is emitted by hand.
        Q_EMIT notation->activated(2);
        QCOMPARE(ValueOf(rule, "color"), std::string("rgb(240,248,255)"));

        Toggle(view, ColorIndex("Grayscale/50%"));
        // The notation chosen before stays in force for the next pick, so the grey is written as
        // rgb and not by its name.
        QCOMPARE(ValueOf(rule, "color"), std::string("rgb(128,128,128)"));
        notation->setCurrentIndex(0);
        Q_EMIT notation->activated(0);
        QCOMPARE(ValueOf(rule, "color"), std::string("gray"));
        // One colour can appear in several groups, and each entry that matches is checked, not
        // just the one that was clicked.
        QCOMPARE(CheckedColours(), (std::vector<std::string>{"Keyword/Gray", "Named colours/Gray", "Grayscale/50%"}));

        // A length is never replaced by a colour; a keyword is written as it stands.
        Focus(Child(rule, "width"));
        // The same entry was accepted for the color property above; here the focused value is a
        // length and must stay 12px.
        Toggle(view, ColorIndex("Named colours/Aliceblue"));
        QCOMPARE(ValueOf(rule, "width"), std::string("12px"));
        Toggle(view, ColorIndex("Keyword/Red"));
        QCOMPARE(ValueOf(rule, "width"), std::string("red"));
        QCOMPARE(CheckedColours(), (std::vector<std::string>{"Keyword/Red", "Named colours/Red"}));

        // The colour dialog starts on the value's colour and its choice is written.
        QColor shown;
        // Stands in for the modal colour dialog and records the colour it was started with.
        m_window->ColorPage()->AskColor = [&shown](const QColor &initial) {
            shown = initial;
            return QColor(1, 2, 3);
        };
        m_window->findChild<QToolButton *>(QStringLiteral("ColorToolButton"))->click();
        QCOMPARE(shown, QColor(255, 0, 0));
        // The first notation prefers a name, but 1, 2, 3 has none, so the value is written in
        // hexadecimal.
        QCOMPARE(ValueOf(rule, "width"), std::string("#010203"));
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Modified"));

        // The header cycle: ascending, descending, then the order the page was built in.
        QHeaderView *header = view->header();
        // A point just inside section 1, whose clicks sort by the red part of the colour.
        const QPoint red(header->sectionViewportPosition(1) + 5, header->height() / 2);
        // The node is looked up once and used across the sorts, which reorder its children.
        TColorNode *keywords = Find(m_window->ColorPage()->Tree().Root(), "Keyword");
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, red);
        QCOMPARE(RedOf(keywords->FirstChild()->Data.Color), 0);
        // A second click on the same section reverses the order, so an entry with the full red
        // value of 255 comes first.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, red);
        QCOMPARE(RedOf(keywords->FirstChild()->Data.Color), 255);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, red);
        QCOMPARE(keywords->FirstChild()->Data.Name, std::string("Aqua"));
        QVERIFY(view->isExpanded(ColorIndexOf(keywords))); // sorting keeps the tree open
    }

    void TheDropperReadsTheScreenUnderThePointer()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("dropper.css"), "b { color: red }\n");
        Focus(Child(Child(sheet, "b"), "color"));
        ShowValuePage(1);
        QWidget swatch;
        // A tool tip window shows up without taking the activation away from the main window.
        swatch.setWindowFlags(Qt::ToolTip);
        swatch.setAutoFillBackground(true);
        QPalette palette = swatch.palette();
        palette.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
        swatch.setPalette(palette);
        // Placed beside the main window, 20 pixels to its right, so that it is not covered and its
        // own colour is what the screen shows there.
        swatch.setGeometry(m_window->geometry().right() + 20, m_window->geometry().top() + 100, 40, 40);
        swatch.show();
        QVERIFY(QTest::qWaitForWindowExposed(&swatch));
        // The dropper reads pixels from the screen, so the painted swatch needs time to get there
        // after the window is exposed.
        QTest::qWait(100);
        auto *dropper = m_window->findChild<QLabel *>(QStringLiteral("DropImage"));
        QVERIFY(dropper);
        // The whole drag is sent to the dropper label, so the target is expressed in its
        // coordinates although it lies outside the label.
        const QPoint target = dropper->mapFromGlobal(swatch.geometry().center());
        QTest::mousePress(dropper, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(dropper, target);
        QTest::mouseRelease(dropper, Qt::LeftButton, {}, target);
        QCOMPARE(ValueOf(Child(sheet, "b"), "color"), std::string("#123456"));
        // The window shown during the drag must be gone once the button is released.
        QVERIFY(!m_window->findChild<QWidget *>(QStringLiteral("DropWindow"))->isVisible());
    }

    void CheckingAFontAppendsItToFontFamily()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("fonts.css"), "p { font-family: Verdana, \"Times New Roman\", serif }\nq { color: red }\n");
        TCSSNode *p = Child(sheet, "p");
        Focus(Child(p, "font-family"));
        ShowValuePage(3);
        TFontPage *page = m_window->FontPage();
        // The installed faces, from the font database, under their generic families.
        TFontNode *dejaVu = Find(page->Tree().Root(), "sans-serif/DejaVu Sans");
        QVERIFY2(dejaVu, "DejaVu Sans is installed with the project's packages");
        QVERIFY(Find(page->Tree().Root(), "monospace/DejaVu Sans Mono"));
        // The desktop's font configuration names the group; names carry no foundry codes.
        QVERIFY(Find(page->Tree().Root(), "serif/DejaVu Serif"));
        TFontTree::Walk(page->Tree().Root(), [](TFontNode *node) {
            // QVERIFY2 contains a plain return, which a lambda returning bool cannot hold, so it
            // sits in an inner lambda without a result. A failure ends that inner call and the
            // walk goes on.
            [&] { QVERIFY2(node->Data.Name.find(" [") == std::string::npos, node->Data.Name.c_str()); }();
            return true;
        });
        QVERIFY(dejaVu->Data.Charsets.test(204)); // Cyrillic
        auto *list = m_window->findChild<QListWidget *>(QStringLiteral("FontList"));
        // The list mirrors the declaration in order, one row for each family, with the quotes
        // removed from the names.
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(1)->text(), QStringLiteral("Times New Roman"));
        // A generic family is a group in the tree but also a value of its own, so the group node
        // carries a check as well.
        QCOMPARE(Find(page->Tree().Root(), "serif")->CheckState(), TCheckState::csChecked);

        auto *view = m_window->findChild<QTreeView *>(QStringLiteral("FontTree"));
        // The groups are addressed by row: 0 is serif and 1 is sans-serif.
        const QModelIndex sans = view->model()->index(1, 0);
        Toggle(view, view->model()->index(static_cast<int>(dejaVu->Row()), 0, sans));
        // The new face goes to the end, even behind the generic serif, and is quoted because its
        // name contains a space.
        QCOMPARE(ValueOf(p, "font-family"), std::string("Verdana, \"Times New Roman\", serif, \"DejaVu Sans\""));
        QCOMPARE(list->count(), 4);
        QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("PanelFontName"))->text(), QStringLiteral("DejaVu Sans"));
        Toggle(view, view->model()->index(0, 0)); // serif off
        // Switching an entry off removes that family alone and keeps the order of the others.
        QCOMPARE(ValueOf(p, "font-family"), std::string("Verdana, \"Times New Roman\", \"DejaVu Sans\""));

        // Into a rule without one, the face makes the declaration.
        Focus(Child(sheet, "q"));
        ShowValuePage(3);
        // The rule has no font-family declaration to move to, so the focus stays on the rule
        // itself until a face is picked.
        QCOMPARE(m_window->CSSTree()->FocusedNode(), Child(sheet, "q"));
        Toggle(view, view->model()->index(static_cast<int>(dejaVu->Row()), 0, sans));
        QCOMPARE(ValueOf(Child(sheet, "q"), "font-family"), std::string("\"DejaVu Sans\""));
        QCOMPARE(ValueOf(Child(sheet, "q"), "color"), std::string("red"));
    }

    void ChoosingAnImageSetsBackgroundImageWithARelativeLink()
    {
        // QImage::save creates no folders, so an empty file is written first and the image then
        // replaces it.
        WriteFile(m_dir.filePath(QStringLiteral("site/img/logo.png")), QByteArray());
        QImage(8, 8, QImage::Format_RGB32).save(m_dir.filePath(QStringLiteral("site/img/logo.png")));
        WriteFile(m_dir.filePath(QStringLiteral("site/img/notes.txt")), "x");
        TCSSNode *sheet = OpenSheet(QStringLiteral("site/css/site.css"), "div { color: red }\n");
        TCSSNode *div = Child(sheet, "div");
        // The rule is focused and not a declaration, so the pick has to create background-image.
        Focus(div);
        ShowValuePage(2);
        TFilePage *page = m_window->FilePage();
        // The tree opens on the style sheet's folder.
        QCOMPARE(page->FileNameEdit()->text(), m_dir.filePath(QStringLiteral("site/css/")));
        // Opens the folders down to the file and makes it the current row, which is why the view's
        // current index can be toggled below.
        TFileNode *logo = page->OpenAlong(m_dir.filePath(QStringLiteral("site/img/logo.png")), false);
        QVERIFY(logo);
        QCOMPARE(logo->Data.Name, std::string("logo.png"));
        auto *view = m_window->findChild<TPickerTree *>(QStringLiteral("FileTree"));
        Toggle(view, view->currentIndex());
        // The link is relative to the style sheet's folder: from site/css it goes up one level and
        // down into img.
        QCOMPARE(ValueOf(div, "background-image"), std::string("url(\"../img/logo.png\")"));
        QCOMPARE(page->Chosen(), logo);

        // Masks hide files, never folders.
        const QPersistentModelIndex img = view->currentIndex().parent();
        page->MaskBox()->setCurrentText(QStringLiteral("*.css;*.htm;*.html;*.xhtml"));
        // The mask lists no png files, so the row is hidden in the view and the node reports
        // itself invisible, while its folder stays visible.
        QVERIFY(view->isRowHidden(static_cast<int>(logo->Row()), img));
        QVERIFY(!logo->Visible());
        QVERIFY(logo->Parent()->Visible());
        page->MaskBox()->setCurrentText(QStringLiteral("*.*"));
        QVERIFY(logo->Visible());

        // Renaming the chosen file in place (F2, as in a file manager) makes the value follow.
        view->setFocus();
        view->setCurrentIndex(view->model()->index(static_cast<int>(logo->Row()), 0, img));
        QTest::keyClick(view, Qt::Key_F2);
        // The editor exists only while a name is being edited, so it is looked up after F2 was
        // sent.
        auto *editor = view->findChild<QLineEdit *>(QStringLiteral("FileEditLink"));
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("brand.png"));
        QTest::keyClick(editor, Qt::Key_Return); // committed on the next turn of the event loop
        QTRY_VERIFY(QFile::exists(m_dir.filePath(QStringLiteral("site/img/brand.png"))));
        QCOMPARE(ValueOf(div, "background-image"), std::string("url(\"../img/brand.png\")"));
        int beeps = 0;
        page->Beep = [&beeps] { ++beeps; };
        // Another file already has this name, so the rename is refused: one beep, and brand.png
        // stays where it is.
        page->EditCell(logo, 0, QStringLiteral("notes.txt"));
        QCOMPARE(beeps, 1);
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("site/img/brand.png"))));

        // Copying it next to the style sheet, then once more: the second time only warns.
        QString warning;
        // Replaces the warning box, which would wait for an answer, and keeps its text for the
        // comparison below.
        page->Warn = [&warning](const QString &text) { warning = text; };
        page->FileNameEdit()->setText(m_dir.filePath(QStringLiteral("site/img/brand.png")));
        page->CopyToCSSLocation(true);
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("site/css/brand.png"))));
        // The copy lies in the same folder as the style sheet, so the link shrinks to the bare
        // file name.
        QCOMPARE(ValueOf(div, "background-image"), std::string("url(\"brand.png\")"));
        page->CopyToCSSLocation(true);
        // The warning names the existing target in the style sheet's folder, not the source file.
        QCOMPARE(warning, QStringLiteral("The file \"%1\" already exists in CSS location.")
                              .arg(m_dir.filePath(QStringLiteral("site/css/brand.png"))));
    }
};

QTEST_MAIN(TPickersTest)
#include "pickers_test.moc"
