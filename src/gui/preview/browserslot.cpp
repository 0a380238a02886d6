/*
 * Decides which preview browser a place can have, makes it on demand and switches between those
 * already made. Choose looks in the engine's slot first; when it is empty, CreateSubBrowser makes
 * the light browser, the full one, or a placeholder if WebEngineStartProblem reports a reason. The
 * result stays in its slot, so later calls just bring it to the front. FillEngineChooser fills the
 * combo box with the engine names.
 */
#include "gui/preview/browserslot.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTimer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <unistd.h>

#include "gui/preview/lightbrowser.h"
#include "gui/preview/notwebenginebrowser.h"
#include "gui/preview/webenginebrowser.h"
#include "gui/themes/iconlist.h"

namespace vemora {

// Gathers facts about the process and its surroundings, then leaves the verdict to the overload
// that takes them. Nothing is cached, so each call reads the environment anew.
QString WebEngineStartProblem()
{
    TWebEngineFacts facts;
    facts.RunsAsRoot = ::geteuid() == 0;
    facts.DisableSandboxSet = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    facts.ChromiumFlags = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").toStdString();
    // Where Qt looks for its helper: the variable alone when set, else beside the program
    // and among Qt's own programs.
    QStringList candidates;
    if (qEnvironmentVariableIsSet("QTWEBENGINEPROCESS_PATH"))
        candidates << qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    else
        candidates << QCoreApplication::applicationDirPath() + QStringLiteral("/QtWebEngineProcess")
                   << QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess");
    facts.HelperFound = false;
    // One executable candidate is enough. If the variable is set it is the sole candidate, so a
    // wrong path there is not made good by a helper in the usual places.
    for (const QString &candidate : candidates)
        facts.HelperFound = facts.HelperFound || QFileInfo(candidate).isExecutable();
    // This is the last path looked at, whichever one was found: the variable's path, or else the
    // one in Qt's own directory.
    facts.HelperPath = candidates.last().toStdString();
    // Making a file in a directory takes both write and search permission, hence the two flags.
    facts.SharedMemoryWritable = ::access("/dev/shm", W_OK | X_OK) == 0;
    return QString::fromStdString(vemora::WebEngineStartProblem(facts));
}

TSubBrowser *CreateSubBrowser(TPreviewEngine engine, QWidget *host)
{
    if (engine == TPreviewEngine::peLight)
        return new TLightSubBrowser(host);
    // Checked after the light engine has returned, so the light preview does not depend on what
    // the full engine needs.
    const QString problem = WebEngineStartProblem();
    if (!problem.isEmpty())
        return new TNotWebEngineSubBrowser(problem, host);
    return new TWebEngineSubBrowser(host);
}

TBrowserSlot::TBrowserSlot(QWidget *host) : QObject(host), m_host(host), m_stack(new QStackedLayout(host))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
}

TSubBrowser *TBrowserSlot::Choose(TPreviewEngine engine, bool *created)
{
    // A reference into the array, so the assignment further down fills the slot. The engine's
    // value is the index, and the array has room for the values 0 and 1.
    TSubBrowser *&browser = m_browsers[static_cast<std::size_t>(engine)];
    if (created)
        *created = browser == nullptr;
    // A placeholder fills the slot as a browser does, so the start check is not repeated for this
    // slot later.
    if (!browser) {
        // The first browser of the full engine makes the window recreate its native window
        // for the engine's drawing, which takes away its activation; it is given back, with
        // the keyboard focus, so that the keys go on working.
        QWidget *window = m_host->window();
        // Activation and focus have to be read before the browser is made, since making it may
        // take both away.
        const bool wasActive = window->isActiveWindow();
        const QPointer<QWidget> focus = QApplication::focusWidget();
        browser = CreateSubBrowser(engine, m_host);
        m_stack->addWidget(browser);
        // The zero timer waits until control is back in the event loop. With the window as context
        // the call is dropped if the window is gone, and the QPointer turns null if the focused
        // widget is. If one of the program's windows is active by then, it keeps the activation.
        if (wasActive)
            QTimer::singleShot(0, window, [window, focus] {
                if (QApplication::activeWindow())
                    return;
                window->activateWindow();
                if (focus)
                    focus->setFocus();
            });
    }
    m_stack->setCurrentWidget(browser);
    m_active = browser;
    return browser;
}

void FillEngineChooser(QComboBox *chooser, TIconList *icons)
{
    // Clearing and filling would otherwise announce index changes, and listeners could take them
    // for a choice of the user.
    const QSignalBlocker quiet(chooser);
    chooser->clear();
    // Matched to the names by row, so this array and kPreviewEngineNames need the same order and
    // length.
    const QString tips[] = {QStringLiteral("Qt WebEngine (Chromium): the whole of CSS, as a browser shows it"),
                            QStringLiteral("Qt's rich-text viewer: a small part of CSS, no scripts")};
    int row = 0;
    for (const std::string_view name : kPreviewEngineNames) {
        const QString text = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        QIcon icon;
        // Without an icon list, or before its cache is loaded, the entries get an empty icon and
        // keep their text.
        if (icons && icons->Cache().Loaded())
            icon = icons->Icon(icons->Cache().FindIcon(name));
        chooser->addItem(icon, text);
        chooser->setItemData(row, tips[row], Qt::ToolTipRole);
        ++row;
    }
    chooser->setCurrentIndex(0);
    // A toolbar squeezes its widgets; the engine's name stays readable.
    chooser->setMinimumWidth(chooser->sizeHint().width());
}

} // namespace vemora
