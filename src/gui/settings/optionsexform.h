#pragma once

#include "core/settings/options.h"

#include <QDialog>

class QAction;
class QDialogButtonBox;
class QStatusBar;
class QToolBar;

namespace vemora {

class TInspector;

// The "Options" dialog: the inspector over the options object, a tool bar with "Default",
// "Save" and "Reload", OK and Cancel below, and a status bar for hints and for values that
// cannot be taken. It changes the object it is given in place, so that every change shows
// in the editor at once, and never touches the file itself: the owner of the options saves
// and reloads on request. OK keeps what is shown; Cancel (or closing the dialog) puts back
// the values it was opened with. Neither saves.
class TOptionsExForm : public QDialog
{
    Q_OBJECT

public:
    explicit TOptionsExForm(TOptions &options, QWidget *parent = nullptr);
    ~TOptionsExForm() override;

    TInspector *Inspector() const { return m_inspector; }
    QStatusBar *StatusBar() const { return m_statusBar; }

    // "Default": every property to its default, with the desktop's menu face.
    void ResetToDefaults();
    // OK and Cancel.
    void accept() override;
    void reject() override;
    // "Reload": asks the owner to read the file into the object, then shows what it read.
    void Reload();

Q_SIGNALS:
    // The object has new values: apply them to the editor now. Sent after every edit,
    // after "Default" and after "Reload".
    void OptionsChanged();
    // "Save": write the object to the options file.
    void SaveRequested();
    // "Reload": read the options file into the object again (the file is chosen anew). The
    // dialog sends OptionsChanged afterwards, so the receiver need not apply them itself.
    void ReloadRequested();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QAction *AddAction(const char *name, const QString &caption, const QString &hint);
    void ValueChanged();
    void ValueRejected(const QString &message);

    TOptions &m_options;
    QToolBar *m_toolBar = nullptr;
    TInspector *m_inspector = nullptr;
    QStatusBar *m_statusBar = nullptr;
    bool m_placed = false;
    TOptions m_opened; // what Cancel puts back
};

} // namespace vemora
