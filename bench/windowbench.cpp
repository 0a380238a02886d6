// The window as a user moves through a sheet: the focus goes down 1 000 rules of
// bootstrap.css, and every move refreshes the selector and property spaces, the status and
// whatever page is shown (here the property space), painted as on screen.

#ifdef VEMORA_BENCH_GUI

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTabWidget>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "benchapp.h"
#include "gui/app/mainform.h"
#include "gui/model/csstree.h"

using namespace vemora;

namespace {

void BM_WindowMovesDown1000Rules(benchmark::State &state)
{
    const std::filesystem::path sheet = std::filesystem::path(VEMORA_CORPUS) / "bootstrap-5.3.9.css";
    if (!std::filesystem::exists(sheet) || !std::filesystem::exists(std::filesystem::path(VEMORA_DATA_FOLDER) / "Themes")) {
        state.SkipWithError("no bootstrap.css in the corpus or no data folder");
        return;
    }
    BenchApp();
    auto window = std::make_unique<TMainForm>(QStringLiteral(VEMORA_DATA_FOLDER), QDir::tempPath());
    window->resize(1400, 900);
    window->show();
    for (int i = 0; i < 50 && window->PropertyThemes().Root()->ChildCount() == 0; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents();
    window->OpenArgument(QString::fromStdString(sheet.string()));
    QApplication::processEvents();
    window->findChild<QTabWidget *>(QStringLiteral("MainPageControl"))->setCurrentIndex(1);
    TCSSNode *file = window->Tree().Root()->LastChild()->LastChild();
    TCSSTree *tree = window->CSSTree();
    tree->ExpandNode(file);
    tree->setFocus();
    QApplication::processEvents();
    for (auto _ : state) {
        tree->FocusNode(file->FirstChild());
        QApplication::processEvents();
        for (int i = 0; i < 1000; ++i) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(tree, &down);
            QApplication::processEvents();
        }
    }
    state.counters["rules"] = 1000;
    window->AskSaveChanges = [](const QString &) { return 1; };
    window.reset();
}

BENCHMARK(BM_WindowMovesDown1000Rules)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

#endif
