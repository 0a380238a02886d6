/*
 * Edits the caller's options in place through an inspector, framed by a tool bar, OK and Cancel
 * buttons and a status bar. Accepted edits are in the object at once and are announced by
 * OptionsChanged, so OK has nothing to copy, while Cancel restores the copy taken in showEvent.
 * Saving and loading are left to whoever handles SaveRequested and ReloadRequested. Paths that
 * replace the values or close the dialog first cancel an open editor, so its text cannot land on
 * top of them.
 */
#include "gui/settings/optionsexform.h"

#include "gui/settings/desktopoptions.h"
#include "gui/settings/inspector.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace vemora {

// Holds a reference to the options, as the inspector does, so the object must outlive the dialog.
TOptionsExForm::TOptionsExForm(TOptions &options, QWidget *parent)
    : QDialog(parent)
    , m_options(options)
{
    setObjectName(QStringLiteral("OptionsExForm"));
    setWindowTitle(tr("Options"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMinimumSize(100, 100);

    // Has to exist before the AddAction calls, which put their actions on it.
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolBar->setMovable(false);
    connect(AddAction("ActionDefault", tr("Default"), tr("Default|Sets default values")),
        &QAction::triggered, this, &TOptionsExForm::ResetToDefaults);
    connect(AddAction("ActionSave", tr("Save"), tr("Save|Saves the current values")),
        &QAction::triggered, this, &TOptionsExForm::SaveRequested);
    connect(AddAction("ActionReload", tr("Reload"), tr("Reload|Reloads the saved values")),
        &QAction::triggered, this, &TOptionsExForm::Reload);

    m_inspector = new TInspector(m_options, this);
    connect(m_inspector, &TInspector::ValueChanged, this, &TOptionsExForm::ValueChanged);
    connect(m_inspector, &TInspector::ValueRejected, this, &TOptionsExForm::ValueRejected);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar"));
    m_statusBar->setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    // The stretch factor gives extra height to the inspector; the bars keep theirs.
    layout->addWidget(m_inspector, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("OptionsButtons"));
    buttons->setContentsMargins(6, 6, 6, 6);
    connect(buttons, &QDialogButtonBox::accepted, this, &TOptionsExForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TOptionsExForm::reject);
    layout->addWidget(buttons);
    layout->addWidget(m_statusBar);
    resize(sizeHint());
}

TOptionsExForm::~TOptionsExForm() = default;

QAction *TOptionsExForm::AddAction(const char *name, const QString &caption, const QString &hint)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    // The part before "|" is the tool tip, the part after it the status bar text.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    // "Save|Saves the current values" gives the tool tip "Save" and the rest as status text; a
    // hint without a bar serves as both.
    action->setToolTip(bar < 0 ? hint : hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
    m_toolBar->addAction(action);
    return action;
}

void TOptionsExForm::ResetToDefaults()
{
    m_inspector->CancelEdit();
    // Replaces the contents, not the object, so the inspector's reference stays good. Cancel can
    // still undo this, as m_opened is untouched.
    m_options = DesktopDefaultOptions();
    m_inspector->Refresh();
    m_statusBar->clearMessage();
    Q_EMIT OptionsChanged();
}

void TOptionsExForm::accept()
{
    // Text still in an open editor is dropped; values taken earlier are already in the options.
    m_inspector->CancelEdit();
    QDialog::accept();
}

void TOptionsExForm::reject()
{
    m_inspector->CancelEdit();
    // Listeners hear of a cancel only if it really takes something back.
    if (!(m_options == m_opened)) {
        m_options = m_opened;
        m_inspector->Refresh();
        Q_EMIT OptionsChanged();
    }
    QDialog::reject();
}

void TOptionsExForm::Reload()
{
    m_inspector->CancelEdit();
    m_inspector->setUpdatesEnabled(false);
    // The listener must refill the options before this call returns, because Refresh reads them
    // next. Updates are off meanwhile, so the rows change in one repaint.
    Q_EMIT ReloadRequested();
    m_inspector->Refresh();
    m_inspector->setUpdatesEnabled(true);
    m_statusBar->clearMessage();
    Q_EMIT OptionsChanged();
}

void TOptionsExForm::ValueChanged()
{
    m_statusBar->clearMessage();
    Q_EMIT OptionsChanged();
}

void TOptionsExForm::ValueRejected(const QString &message)
{
    // Shown without a time limit; the next accepted change clears it.
    m_statusBar->showMessage(message);
}

bool TOptionsExForm::event(QEvent *event)
{
    // A dialog has no status bar of its own for hints; ours takes them.
    if (event->type() == QEvent::StatusTip) {
        // An empty tip, sent when the pointer leaves an action, clears the bar.
        m_statusBar->showMessage(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

void TOptionsExForm::showEvent(QShowEvent *event)
{
    // Taken at each show, so Cancel goes back to the values of this opening, not of the first one.
    m_opened = m_options;
    m_statusBar->clearMessage();
    // Centred on the first show only; later shows keep the place the user gave the dialog.
    if (!m_placed) {
        m_placed = true;
        const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
        QRect area = owner ? owner->frameGeometry() : QRect();
        // Without a parent window, or with an empty one, the dialog is centred on the screen.
        if (area.isEmpty() && screen())
            area = screen()->availableGeometry();
        if (!area.isEmpty()) {
            QRect frame = frameGeometry();
            frame.moveCenter(area.center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
}

} // namespace vemora
