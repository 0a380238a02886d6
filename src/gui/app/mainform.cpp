#include "gui/app/mainform.h"

namespace vemora {

int RunEditor(QApplication &app) { return app.exec(); }

} // namespace vemora
