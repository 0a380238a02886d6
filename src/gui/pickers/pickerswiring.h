#pragma once

#include <QObject>
#include <QString>

#include "core/editing/itemcommands.h"

class QTabWidget;

namespace vemora {

class TColorPage;
class TCSSTree;
class TEditBar;
class TFilePage;
class TFontPage;

// The colour, file and font pickers beside the edit bar. They follow the focused
// declaration and the value field; a picked value takes the value road through the edit
// bar. The pickers themselves never touch the project tree.
class TPickersWiring : public QObject
{
    Q_OBJECT

public:
    TPickersWiring(TCSSTree &cssTree, TEditBar &editBar, QTabWidget &valuePages, TColorPage &colorPage,
                   TFilePage &filePage, TFontPage &fontPage, QObject *parent = nullptr);

    // The pickers take the property and value of the edit bar and the focused item's folders.
    void UpdatePickers();
    // A command shows a value page; the item it focused stays focused.
    void ChooseValuePage(TValuePage page);

Q_SIGNALS:
    void FocusContextWanted(bool force);

private:
    void ValuePageChanged(int index);
    void PutPickedValue(const QString &value, const QString &defaultProperty);
    void PutPickedColor(const QString &value, const QString &defaultProperty, qsizetype caret);

    TCSSTree &m_cssTree;
    TEditBar &m_editBar;
    QTabWidget &m_valuePages;
    TColorPage &m_colorPage;
    TFilePage &m_filePage;
    TFontPage &m_fontPage;
    bool m_choosingValuePage = false; // a command picks the value page itself
};

} // namespace vemora
