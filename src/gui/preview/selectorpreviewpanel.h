#pragma once

#include <QWidget>

#include "core/model/projecttree.h"

class QAction;
class QComboBox;
class QToolBar;

namespace vemora {

class TActionList;
class TBrowserSlot;
class TIconList;
class TSubBrowser;

// The selector preview at the bottom of the window: the rule being edited, applied to a
// sample of HTML. Its bar chooses the sample (a span, an element of the selector, the
// sample text, text and blocks around it) and the engine. It follows the rule's selector
// and declarations as they change, whoever changes them, without loading its page again.
class TSelectorPreviewPanel : public QWidget, private ITreeObserver<TCSSData>
{
    Q_OBJECT

public:
    // The panel adds its commands (BeforeAndAfterBlock, BeforeAndAfterText,
    // HTMLStylePreview) to actions.
    TSelectorPreviewPanel(TProjectTree &tree, TIconList &icons, TActionList &actions, const QString &dataFolder,
                          QWidget *parent = nullptr);
    ~TSelectorPreviewPanel() override;

    // The rule being edited (none: an empty sample).
    void SetRule(TCSSNode *rule);
    TCSSNode *Rule() const { return m_rule; }
    // The preview is switched on or off ("Selector preview"): on, it sets up its browser,
    // returns the engine chooser to the first engine and builds style and body.
    void SwitchPreview(bool on);
    bool On() const { return m_on; }
    // Gives the engine chooser its icons once the icons are there.
    void FillEngineChooser();

    TBrowserSlot *Slot() const { return m_slot; }
    TSubBrowser *ActiveBrowser() const;
    QString PreviewSelector() const { return m_previewSelector; }
    QString TemplatePath() const { return m_templatePath; }
    // The texts sent last, for tests and the status of the panel.
    QString LastStyle() const { return m_lastStyle; }
    QString LastBody() const { return m_lastBody; }

    void BuildStyle();
    void BuildBody();
    void FillElementChooser();

private:
    void SetUp();
    void EngineChosen();
    void Changed();
    void Refresh();
    // ITreeObserver: any change may touch the rule; one refresh follows a burst of them.
    void AfterInsert(TCSSNode *, std::uint32_t, std::uint32_t) override { Changed(); }
    void AfterRemove(TCSSNode *, std::uint32_t, std::uint32_t) override { Changed(); }
    void AfterMove(TCSSNode *) override { Changed(); }
    void AfterReorder(TCSSNode *) override { Changed(); }
    void DataChanged(TCSSNode *) override { Changed(); }
    void EndUpdate(bool changed) override
    {
        if (changed)
            Changed();
    }
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // F11 for Intext while the panel shows; true when the key was taken.
    bool ClaimF11(QObject *watched, QEvent *event);

    TProjectTree &m_tree;
    TIconList &m_icons;
    TCSSNode *m_rule = nullptr;
    QString m_templatePath;
    QString m_previewSelector = QStringLiteral(".def");
    QString m_selectorText; // the rule's selector when the chooser was filled
    QString m_lastStyle;
    QString m_lastBody;
    bool m_on = false;
    bool m_setUp = false;
    bool m_refreshQueued = false;

    QToolBar *m_bar = nullptr;
    QAction *m_inblock = nullptr;
    QAction *m_intext = nullptr;
    QAction *m_htmlStyle = nullptr;
    QComboBox *m_elements = nullptr;
    QComboBox *m_sample = nullptr;
    QComboBox *m_engine = nullptr;
    QWidget *m_host = nullptr;
    TBrowserSlot *m_slot = nullptr;
};

} // namespace vemora
