#pragma once

#include <QString>
#include <QVariant>
#include <functional>

#include "core/model/projecttree.h"

class QWebEnginePage;

namespace vemora {

// The page of a live document preview, for what works on the document as the browser
// shows it (inspecting its elements, reading its computed styles): the engine's page, and
// scripts run in it apart from the page's own scripts (they share its DOM, not its
// variables). The owner says when a page has loaded and when an edit has reached it.
class ILivePage
{
public:
    virtual ~ILivePage() = default;
    // The document shown, or null.
    virtual TCSSNode *Document() const = 0;
    // The engine's page; null when the full engine is not there.
    virtual QWebEnginePage *WebPage() const = 0;
    // Runs script on the page and hands its result to done (when given) on the GUI thread;
    // nothing happens without a page.
    virtual void RunScript(const QString &script, std::function<void(const QVariant &)> done = {}) = 0;
};

} // namespace vemora
