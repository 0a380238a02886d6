#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QToolBar>
#include <vector>

#include "core/editing/quicktoolbars.h"

namespace vemora {

class TCSSTree;
class TIconList;
class TUndoHistory;

// The tool tip of a quick toolbar's buttons, in the hint colours: TPropertyHint shows the
// property name of "name: value" in the property colour, TSelectorHint shows the part
// before " -" alone, in the selector colour. Each watches the buttons of one toolbar.
class TToolbarHint : public QObject
{
    Q_OBJECT

public:
    explicit TToolbarHint(QObject *parent = nullptr) : QObject(parent) {}
    void SetColors(const QColor &text, const QColor &name);
    // The tool tip for a hint's short part, as rich text.
    virtual QString Html(const QString &tip) const = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    QColor m_text = Qt::black;
    QColor m_name = Qt::blue;
};

class TPropertyHint : public TToolbarHint
{
    Q_OBJECT

public:
    using TToolbarHint::TToolbarHint;
    QString Html(const QString &tip) const override;
};

class TSelectorHint : public TToolbarHint
{
    Q_OBJECT

public:
    using TToolbarHint::TToolbarHint;
    QString Html(const QString &tip) const override;
};

// One quick toolbar: a check button per entry of its file, in the file's order.
class TQuickToolbar : public QToolBar
{
    Q_OBJECT

public:
    TQuickToolbar(TToolbarKind kind, QWidget *parent = nullptr);

    TToolbarKind Kind() const { return m_kind; }
    // Makes the buttons from the file; a missing file leaves the toolbar empty.
    void Load(const QString &path, TIconList &icons);
    const std::vector<TToolbarEntry> &Entries() const { return m_entries; }
    // The button of an entry; null for a separator.
    QAction *Button(std::size_t entry) const { return entry < m_buttons.size() ? m_buttons[entry] : nullptr; }
    // Down states for the current style and rule.
    void SetStates(const TCSSNode *style, const TCSSNode *selector);
    TToolbarHint *Hint() const { return m_hint; }

Q_SIGNALS:
    // A button was clicked; down is the state the click gave it.
    void ButtonClicked(std::size_t entry, bool down);

private:
    TToolbarKind m_kind;
    std::vector<TToolbarEntry> m_entries;
    std::vector<QAction *> m_buttons;
    TToolbarHint *m_hint;
};

// Both quick toolbars and what their clicks do. "Toolbars" (F6) shows and hides them; they
// are read from their files the first time they are shown.
class TQuickToolbars : public QObject
{
    Q_OBJECT

public:
    TQuickToolbars(TProjectTree &tree, ICommandHost &host, TCSSTree &cssTree, TIconList &icons, const QString &dataFolder,
                   QObject *parent = nullptr);
    ~TQuickToolbars() override;

    TQuickToolbar *Selectors() const { return m_selectors; }
    TQuickToolbar *Properties() const { return m_properties; }
    void SetHistory(TUndoHistory *history) { m_history = history; }
    // How the selector and property spaces check their entry for a button; until they are
    // given, a click changes the tree itself.
    void SetSpaceChecks(TSpaceCheck selectors, TSpaceCheck properties);
    void SetHintColors(const QColor &text, const QColor &selector, const QColor &property);

    void SetShown(bool shown);
    bool Shown() const { return m_shown; }
    // The buttons' states, while the toolbars are shown.
    void Refresh(const TFocusContext &context);

Q_SIGNALS:
    // The tree changed: the focus context is to be rebuilt and the status to follow.
    void TreeEdited();

private:
    void Clicked(TToolbarKind kind, std::size_t entry, bool down);

    TProjectTree &m_tree;
    ICommandHost &m_host;
    TCSSTree &m_cssTree;
    TIconList &m_icons;
    QString m_dataFolder;
    TQuickToolbarCommands m_commands;
    TItemCommands m_itemCommands;
    TUndoHistory *m_history = nullptr;
    TSpaceCheck m_selectorSpace;
    TSpaceCheck m_propertySpace;
    // The pages they stand on own them once they are placed.
    QPointer<TQuickToolbar> m_selectors;
    QPointer<TQuickToolbar> m_properties;
    bool m_loaded = false;
    bool m_shown = false;
};

} // namespace vemora
