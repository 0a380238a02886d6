#pragma once

#include <QColor>
#include <QFont>

namespace vemora {

// The colours and settings the trees draw with; the options fill them in.
struct TTreeLook
{
    QColor Text = Qt::black;
    QColor Background = Qt::white;
    QColor Selector = QColor(0x00, 0x00, 0xFF);
    QColor Property = QColor(0x00, 0x80, 0xC0);
    QColor Comment = QColor(0x00, 0x80, 0x00);
    QColor Hint = Qt::white;
    QColor FocusedSelection = QColor(0xE0, 0xE0, 0xE0);
    QColor UnfocusedBorder = QColor(0x00, 0x00, 0xFF);
    int NodeHeight = 18;
    int Indent = 18;
    bool LineShow = true;
    QFont Font;
};

} // namespace vemora
