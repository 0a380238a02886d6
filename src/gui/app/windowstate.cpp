/*
 * Carries the window's layout and the search checks over from one run to the next. Load and save
 * open the same group and use the same keys, so a key changed in one has to change in the other.
 * Both hand the still open settings to the code page last, so what it reads and writes lies in
 * that group too.
 */
#include "gui/app/windowstate.h"

#include <QSettings>
#include <QSplitter>

#include "gui/code/codepage.h"
#include "gui/settings/desktopoptions.h"

namespace vemora {

namespace {

// Each name finds its action and, with ".Checked" added, its key: "MatchCase" is kept as
// "MatchCase.Checked". Both functions walk this list, and each entry has to name an existing
// action.
const char *const kSearchChecks[] = {"AutoSearch", "AutoFill", "MatchCase", "WholeWord"};

} // namespace

void LoadWindowState(QMainWindow &window, const TActionList &actions, TCodePage &codePage)
{
    QSettings settings(QStringLiteral("Vemora"), QStringLiteral("Storage"));
    settings.beginGroup(QStringLiteral("Main"));
    window.restoreGeometry(settings.value(QStringLiteral("Geometry")).toByteArray());
    // Qt matches toolbars by object name here, so they have to exist before this call.
    window.restoreState(settings.value(QStringLiteral("State")).toByteArray());
    if (auto *splitter = window.findChild<QSplitter *>(QStringLiteral("MainSplitter")))
        splitter->restoreState(settings.value(QStringLiteral("Splitter")).toByteArray());
    for (const char *name : kSearchChecks)
        actions[QString::fromLatin1(name)]->setChecked(
            ReadSettingFlag(settings, QString::fromLatin1(name) + QStringLiteral(".Checked"), false));
    codePage.LoadState(settings);
}

void SaveWindowState(const QMainWindow &window, const TActionList &actions, const TCodePage &codePage)
{
    QSettings settings(QStringLiteral("Vemora"), QStringLiteral("Storage"));
    settings.beginGroup(QStringLiteral("Main"));
    settings.setValue(QStringLiteral("Geometry"), window.saveGeometry());
    settings.setValue(QStringLiteral("State"), window.saveState());
    if (auto *splitter = window.findChild<QSplitter *>(QStringLiteral("MainSplitter")))
        settings.setValue(QStringLiteral("Splitter"), splitter->saveState());
    for (const char *name : kSearchChecks)
        settings.setValue(QString::fromLatin1(name) + QStringLiteral(".Checked"),
                          actions[QString::fromLatin1(name)]->isChecked() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    codePage.SaveState(settings);
}

} // namespace vemora
