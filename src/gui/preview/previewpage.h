#pragma once

#include <QStringList>
#include <QWidget>

#include "core/model/projecttree.h"

class QAction;
class QComboBox;
class QLineEdit;
class QToolBar;
class QToolButton;

namespace vemora {

class TActionList;
class TBrowserSlot;
class ILivePage;
class TIconList;
class TLiveDocument;
class TProjectFiles;
class TSubBrowser;

// The "Preview" page: the style template styled with the rules of the focused style
// container, or, with "View Document" down, the markup document around the focused item
// with the project's current texts (live, see TLiveDocument; as it lies on disk with the
// light engine). Edits reach the template's style and the document's sheets in place; the
// page is loaded again only on "Reload preview", a change of page or document, and after
// "Save All and Reload". It works only while it is the page shown.
class TPreviewPage : public QWidget, private ITreeObserver<TCSSData>
{
    Q_OBJECT

public:
    // The page adds its command ReloadPreview to actions and shows the window's
    // ReloadFromBakCopy on its bar.
    TPreviewPage(TProjectTree &tree, TProjectFiles &files, TIconList &icons, TActionList &actions,
                 const QString &dataFolder, QWidget *parent = nullptr);
    ~TPreviewPage() override;

    // The page became the one shown (reloads) or another page did.
    void SetShown(bool shown);
    bool Shown() const { return m_shown; }
    // The markup document and the style container around the focused item.
    void SetContext(TCSSNode *document, TCSSNode *container);
    void FillEngineChooser();

    void Reload();
    void ApplyProjectStyle();
    void SaveAllAndReload();

    QString PreviewURL() const { return m_url; }
    QString StyleTemplatePath() const { return m_styleTemplate; }
    TBrowserSlot *Slot() const { return m_slot; }
    TSubBrowser *ActiveBrowser() const;
    // The live document page, once the full engine has shown a document; null before.
    ILivePage *LivePage() const;
    TLiveDocument *LiveDocument() const { return m_live; }
    // The project style sent last, as one text.
    QString LastStyle() const { return m_lastStyle.join(QString()); }

Q_SIGNALS:
    // Files were saved by "Save All and Reload"; errors holds what went wrong.
    void FilesSaved(const QStringList &errors);

private:
    void ChooseEngine();
    // Opens the page of the URL in the active browser: the document live when it can be.
    void OpenPage();
    void ViewDocumentToggled();
    void UpdateURL();
    void SendStyle(bool force);
    void Changed();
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

    TProjectTree &m_tree;
    TProjectFiles &m_files;
    TIconList &m_icons;
    TCSSNode *m_document = nullptr;
    TCSSNode *m_container = nullptr;
    QString m_styleTemplate;
    QString m_documentPath;
    QString m_url;
    QStringList m_lastStyle;
    bool m_shown = false;
    bool m_styleQueued = false;

    QToolBar *m_bar = nullptr;
    QComboBox *m_engine = nullptr;
    QToolButton *m_viewDocument = nullptr;
    QLineEdit *m_fileEdit = nullptr;
    QToolButton *m_saveAll = nullptr;
    QWidget *m_host = nullptr;
    TBrowserSlot *m_slot = nullptr;
    TLiveDocument *m_live = nullptr;
};

} // namespace vemora
