#pragma once

#include <QObject>
#include <QString>

class QWebEnginePage;

namespace vemora {

// The scripts the Inspect switch runs in a preview page, apart from the page's own scripts.
// The first installs the inspector once per page, switched off: while on, the element under the pointer
// is outlined and labelled with its tag, id and classes, and a click picks it instead of
// following it and sends its cascade to the page's TInspectBridge at once. The page then
// offers, on window.__vemoraInspect:
//   cascade(el)      the cascade of any element as JSON text: every style rule of the page's sheets that
//                    matches it or an ancestor (nesting resolved, media and supports
//                    conditions as the page meets them, layers and their order), the style
//                    attributes, and the element's computed value of each property named
//   outline(sel)     outlines every element sel matches and returns how many (-1 for a
//                    selector the engine does not read); an empty sel takes the outlines away
//   setOn(on)        the switch
// Its own outline elements carry data-vemora-inspect and are never counted. The rules of
// each sheet are indexed once per sheet object (a changed sheet is a new object), by the
// id, class or tag of their last compound, so a pick asks the engine about the few rules
// that can match the element and its ancestors only.
QString InspectInstallScript();

// The editor's end of the inspector in a page: the page's script calls Pick with the
// cascade of the element just clicked, over the page's web channel (no polling).
class TInspectBridge : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    Q_INVOKABLE void Pick(const QString &json) { Q_EMIT Picked(json); }
    // Gives page a web channel (in the world of our scripts) that holds this bridge.
    void Attach(QWebEnginePage *page);

Q_SIGNALS:
    void Picked(const QString &json);
};

} // namespace vemora
