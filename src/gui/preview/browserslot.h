#pragma once

#include <QObject>
#include <QString>
#include <array>

#include "core/preview/engines.h"

class QComboBox;
class QStackedLayout;
class QWidget;

namespace vemora {

class TIconList;
class TSubBrowser;

// Why the full engine cannot start in this process, read from its environment; empty when
// it can.
QString WebEngineStartProblem();

// Makes a browser of an engine in host's place: the placeholder when the full engine
// cannot start.
TSubBrowser *CreateSubBrowser(TPreviewEngine engine, QWidget *host);

// One place that shows a preview: at most one browser of each engine, made on first use
// and kept for the rest of the run, so that each keeps its page; the one shown is the
// active browser.
class TBrowserSlot : public QObject
{
    Q_OBJECT

public:
    // host gets a stacked layout of its own holding the browsers.
    explicit TBrowserSlot(QWidget *host);

    TSubBrowser *Active() const { return m_active; }
    TSubBrowser *Browser(TPreviewEngine engine) const { return m_browsers[static_cast<std::size_t>(engine)]; }
    // Shows the browser of engine, made now when there is none yet (created tells which).
    TSubBrowser *Choose(TPreviewEngine engine, bool *created = nullptr);

private:
    QWidget *m_host;
    QStackedLayout *m_stack;
    std::array<TSubBrowser *, 2> m_browsers{};
    TSubBrowser *m_active = nullptr;
};

// Fills an engine chooser with the engines by name, each with the icon of its name, and
// shows the first.
void FillEngineChooser(QComboBox *chooser, TIconList *icons);

} // namespace vemora
