#pragma once

#include <QString>

namespace vemora {

// The scripts the Inspect switch runs in a preview page, apart from the page's own scripts.
// The first installs the inspector once per page, switched off: while on, the element under the pointer
// is outlined and labelled with its tag, id and classes, and a click picks it instead of
// following it. The page then offers, on window.__vemoraInspect:
//   take()           the picked element's cascade as JSON text, once (null when none)
//   cascade(el)      the same for any element: every style rule of the page's sheets that
//                    matches it or an ancestor (nesting resolved, media and supports
//                    conditions as the page meets them, layers and their order), the style
//                    attributes, and the element's computed value of each property named
//   outline(sel)     outlines every element sel matches and returns how many (-1 for a
//                    selector the engine does not read); an empty sel takes the outlines away
//   setOn(on)        the switch
// Its own outline elements carry data-vemora-inspect and are never counted.
QString InspectInstallScript();

} // namespace vemora
