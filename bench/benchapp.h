#pragma once

#ifdef VEMORA_BENCH_GUI
#include <QApplication>
#include <unistd.h>

#include "gui/preview/previewscheme.h"

namespace vemora {

// The one QApplication of the benchmarks that need widgets, on Qt's offscreen platform.
// The browser engine refuses its sandbox as root, so it is switched off only then.
inline QApplication &BenchApp()
{
    static int argc = 1;
    static char name[] = "vemora-bench";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        RegisterPreviewScheme();
        return new QApplication(argc, argv);
    }();
    return *app;
}

} // namespace vemora
#endif
