/*
 * Keeps one address, m_url, worked out from the "View Document" button, the document's path and
 * the template's path. When SetContext or the button changes it, UpdateURL goes through Reload to
 * OpenPage, which shows the document live or opens the address plainly. Tree changes take another
 * way: Changed gathers them and SendStyle passes the container's rules to the browser while the
 * template is the page. Reload, Changed and SendStyle do nothing while the page is not shown, so
 * SetShown reloads to catch up.
 */
#include "gui/preview/previewpage.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/files/projectfiles.h"
#include "core/preview/previewtexts.h"
#include "gui/app/actions.h"
#include "gui/preview/browserslot.h"
#include "gui/preview/livedocument.h"
#include "gui/preview/subbrowser.h"
#include "gui/preview/webenginebrowser.h"
#include "gui/themes/iconlist.h"

namespace vemora {

TPreviewPage::TPreviewPage(TProjectTree &tree, TProjectFiles &files, TIconList &icons, TActionList &actions,
                           const QString &dataFolder, QWidget *parent)
    : QWidget(parent), m_tree(tree), m_files(files), m_icons(icons),
      m_styleTemplate(dataFolder + QStringLiteral("/Preview/Style.html"))
{
    setObjectName(QStringLiteral("PreviewPage"));
    setStatusTip(QStringLiteral("Preview Document"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("ToolBar1"));
    m_bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_engine = new QComboBox(this);
    m_engine->setObjectName(QStringLiteral("PreviewEx"));
    m_engine->setToolTip(QStringLiteral("Browser engine of the preview"));
    m_engine->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    FillEngineChooser();
    m_bar->addWidget(m_engine);

    QAction *reload = actions.Add(this, QStringLiteral("ReloadPreview"), QStringLiteral("Reload preview"),
                                  QStringLiteral("Reload preview|Loads the preview page again"));
    m_bar->addAction(reload);
    m_bar->widgetForAction(reload)->setObjectName(QStringLiteral("ReloadPreviewTB"));
    connect(reload, &QAction::triggered, this, &TPreviewPage::Reload);

    m_viewDocument = new QToolButton(this);
    m_viewDocument->setObjectName(QStringLiteral("ViewDocumentTB"));
    m_viewDocument->setText(QStringLiteral("View Document"));
    m_viewDocument->setToolTip(QStringLiteral("View Document"));
    m_viewDocument->setStatusTip(QStringLiteral("Shows the document itself instead of the style template"));
    m_viewDocument->setCheckable(true);
    m_viewDocument->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Stays disabled until SetContext brings a document with a path.
    m_viewDocument->setEnabled(false);
    m_bar->addWidget(m_viewDocument);
    connect(m_viewDocument, &QToolButton::toggled, this, &TPreviewPage::ViewDocumentToggled);

    m_fileEdit = new QLineEdit(this);
    m_fileEdit->setObjectName(QStringLiteral("MLFileEdit"));
    m_fileEdit->setReadOnly(true);
    m_fileEdit->setEnabled(false);
    m_fileEdit->setMaximumWidth(220);
    m_bar->addWidget(m_fileEdit);

    m_saveAll = new QToolButton(this);
    m_saveAll->setObjectName(QStringLiteral("SavaAllAndReloadTB"));
    m_saveAll->setText(QStringLiteral("Save All and Reload"));
    m_saveAll->setToolTip(QStringLiteral("Save All Changes and Reload"));
    m_saveAll->setStatusTip(QStringLiteral("Save All Changes and Reload"));
    m_saveAll->setEnabled(false);
    m_saveAll->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_bar->addWidget(m_saveAll);
    connect(m_saveAll, &QToolButton::clicked, this, &TPreviewPage::SaveAllAndReload);

    // Without this command in the list the bar simply has no such button.
    if (QAction *bak = actions.Get(QStringLiteral("ReloadFromBakCopy"))) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("BackAllAndReloadTB"));
        button->setDefaultAction(bak);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_bar->addWidget(button);
        // After the window has swapped the files the page shows the result.
        connect(bak, &QAction::triggered, this, [this] { QTimer::singleShot(0, this, &TPreviewPage::Reload); });
    }
    layout->addWidget(m_bar);

    m_host = new QWidget(this);
    m_host->setObjectName(QStringLiteral("PreviewBrowserHost"));
    layout->addWidget(m_host, 1);
    m_slot = new TBrowserSlot(m_host);
    // Connected only now because ChooseEngine needs m_slot, and filling the chooser above can
    // change its index, which would open a browser in a half-built page.
    connect(m_engine, &QComboBox::currentIndexChanged, this, &TPreviewPage::ChooseEngine);

    m_url = m_styleTemplate;
    m_tree.AddObserver(this);
    m_tree.Watch(&m_document);
    m_tree.Watch(&m_container);
}

TPreviewPage::~TPreviewPage()
{
    m_tree.Unwatch(&m_container);
    m_tree.Unwatch(&m_document);
    m_tree.RemoveObserver(this);
}

TSubBrowser *TPreviewPage::ActiveBrowser() const { return m_slot->Active(); }

ILivePage *TPreviewPage::LivePage() const { return m_live; }

void TPreviewPage::FillEngineChooser()
{
    // The chooser keeps the engine the user chose; it only gets its icons.
    const int current = m_engine->currentIndex();
    // The qualifier is needed: inside the class the bare name finds this method, which takes no
    // arguments.
    vemora::FillEngineChooser(m_engine, &m_icons);
    // An index of 0, or the -1 of an empty chooser, is not restored. With 2 remembered, entry 2 is
    // selected again under the blocker, so restoring it does not run ChooseEngine and open the
    // page anew.
    if (current > 0) {
        const QSignalBlocker quiet(m_engine);
        m_engine->setCurrentIndex(current);
    }
}

void TPreviewPage::SetShown(bool shown)
{
    if (shown == m_shown)
        return;
    // Set before Reload, which returns at once while m_shown is false.
    m_shown = shown;
    if (shown)
        Reload();
}

void TPreviewPage::SetContext(TCSSNode *document, TCSSNode *container)
{
    if (document != m_document) {
        m_document = document;
        const std::string path = document ? ItemPath(document, true) : std::string();
        m_documentPath = QString::fromStdString(path);
        m_viewDocument->setEnabled(!m_documentPath.isEmpty());
        m_fileEdit->setText(m_documentPath.isEmpty() ? QString() : QFileInfo(m_documentPath).fileName());
        UpdateURL();
    }
    // Comes after the document, so SendStyle already sees the new m_url and stays silent if the
    // template is no longer the page. It is not forced: a container that gives the same rules as
    // the last one sends nothing.
    if (container != m_container) {
        m_container = container;
        SendStyle(false);
    }
}

void TPreviewPage::UpdateURL()
{
    const QString url = QString::fromStdString(vemora::PreviewURL(m_viewDocument->isChecked(),
                                                                  m_documentPath.toStdString(),
                                                                  m_styleTemplate.toStdString()));
    // Moving the focus must not cost a page load, so an address that comes out the same ends here.
    if (url == m_url)
        return;
    m_url = url;
    Reload();
}

void TPreviewPage::ViewDocumentToggled()
{
    const bool down = m_viewDocument->isChecked();
    m_saveAll->setEnabled(down);
    m_fileEdit->setEnabled(down);
    UpdateURL();
}

void TPreviewPage::Reload()
{
    if (!m_shown)
        return;
    // With no browser yet, ChooseEngine makes one and opens the page itself; going on to OpenPage
    // would load it twice.
    if (!m_slot->Active()) {
        ChooseEngine();
        return;
    }
    OpenPage();
}

void TPreviewPage::ChooseEngine()
{
    m_slot->Choose(EngineOfName(m_engine->currentText().toStdString()));
    OpenPage();
}

void TPreviewPage::OpenPage()
{
    TSubBrowser *browser = m_slot->Active();
    auto *web = qobject_cast<TWebEngineSubBrowser *>(browser);
    // Made once, for the full engine's browser, and kept when the user switches to another engine.
    if (web && !m_live && TLiveDocument::Available())
        m_live = new TLiveDocument(m_tree, m_files, *web, this);
    const bool live = m_live && web && m_url != m_styleTemplate && m_document;
    // The live document must let go before another page opens, or later edits would still be meant
    // for a page that is gone. Switching to the light engine, for example, makes web null and live
    // false, so it is told to follow nothing and the light browser opens m_url.
    if (m_live && !live)
        m_live->Show(nullptr);
    if (live) {
        m_live->Show(m_document);
        return;
    }
    browser->Open(m_url);
    // Forced because a freshly opened page has no project style yet, even when the rules equal
    // m_lastStyle. If the address is a document, SendStyle returns without sending.
    SendStyle(true);
}

void TPreviewPage::ApplyProjectStyle() { SendStyle(true); }

void TPreviewPage::SendStyle(bool force)
{
    if (!m_shown || m_url != m_styleTemplate || !m_slot->Active())
        return;
    // One blank first, as the whole text has it, then the rules in order.
    QStringList parts{QStringLiteral(" ")};
    for (const std::string &rule : ProjectStyleRules(m_container))
        parts.append(QString::fromUtf8(rule.data(), static_cast<qsizetype>(rule.size())));
    // Without a container even the blank goes. After a container that gave " " and one rule, the
    // empty list differs from m_lastStyle, so it is sent and replaces the old style.
    if (!m_container)
        parts.clear();
    if (!force && parts == m_lastStyle)
        return;
    // Remembered only when really sent, so a style held back by the checks above still counts as
    // new later.
    m_lastStyle = parts;
    m_slot->Active()->SetStyleParts(parts);
}

void TPreviewPage::Changed()
{
    if (!m_shown || m_styleQueued)
        return;
    // Three changes in a row queue one call: the first sets the flag and the other two return
    // above. The call runs from the event loop, once the code that made the changes has returned
    // there.
    m_styleQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before sending, so a change that arrives during SendStyle queues a call of its
        // own.
        m_styleQueued = false;
        SendStyle(false);
    });
}

void TPreviewPage::SaveAllAndReload()
{
    QStringList errors;
    if (m_document)
        for (const std::string &error : m_files.SaveAllAndReload(m_document))
            errors.append(QString::fromStdString(error));
    // Sent before the page reloads, and also when errors is empty or there was no document to
    // save.
    Q_EMIT FilesSaved(errors);
    Reload();
}

} // namespace vemora
