#pragma once

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QList>

namespace vemora {

// A hint "Short|Long" gives the tool tip before the bar and the status text after it;
// without a bar both are the whole hint.
QString ShortHint(const QString &hint);
QString LongHint(const QString &hint);

// The window's commands by name. Every action carries its name as objectName, so tests
// and menus find it by the name the rest of the program uses.
class TActionList
{
public:
    QAction *Add(QObject *owner, const QString &name, const QString &caption, const QString &hint = {},
                 const QList<QKeySequence> &keys = {});
    QAction *Get(const QString &name) const { return m_actions.value(name); }
    QAction *operator[](const QString &name) const { return Get(name); }

private:
    QHash<QString, QAction *> m_actions;
};

} // namespace vemora
