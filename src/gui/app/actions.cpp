/*
 * Builds the window's commands and files them by name, cutting each hint at its bar into tool tip
 * and status text.
 */
#include "gui/app/actions.h"

namespace vemora {

QString ShortHint(const QString &hint)
{
    const int bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

QString LongHint(const QString &hint)
{
    // Only the first bar divides the hint, so "Save|a|b" leaves "a|b" for the status text.
    const int bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

QAction *TActionList::Add(QObject *owner, const QString &name, const QString &caption, const QString &hint,
                          const QList<QKeySequence> &keys)
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(name);
    const QString tip = ShortHint(hint);
    action->setToolTip(tip.isEmpty() ? caption : tip);
    action->setStatusTip(LongHint(hint));
    if (!keys.isEmpty())
        action->setShortcuts(keys);
    m_actions.insert(name, action);
    return action;
}

} // namespace vemora
