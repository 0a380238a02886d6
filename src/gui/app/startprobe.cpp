/*
 * Ties two time reports to the main window's signals, and connects nothing when the environment
 * variable is not set.
 */
#include "gui/app/startprobe.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

#include "gui/app/mainform.h"

namespace vemora {

namespace {

double ProcessorMilliseconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &time) { return static_cast<double>(time.tv_sec) * 1e3 + time.tv_usec / 1e3; };
    // User and system time add up; time spent waiting does not count.
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void Say(const char *what)
{
    std::printf("%s %.1f\n", what, ProcessorMilliseconds());
    // Output to a pipe is buffered, so without the flush the reader would get "painted" late.
    std::fflush(stdout);
}

} // namespace

void InstallStartProbe(TMainForm &window)
{
    if (!qEnvironmentVariableIsSet("VEMORA_START_PROBE"))
        return;
    QObject::connect(&window, &TMainForm::Painted, &window, [] { Say("painted"); });
    QObject::connect(&window, &TMainForm::Started, &window, [&window] {
        Say("started");
        // Quits from the event loop, after the directly connected handlers of Started have
        // returned.
        QTimer::singleShot(0, &window, [] { QCoreApplication::quit(); });
    });
}

} // namespace vemora
