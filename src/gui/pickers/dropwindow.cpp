#include "gui/pickers/dropwindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace vemora {

TDropWindow::TDropWindow(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("DropWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(16, 16);
}

QColor TDropWindow::ScreenPixel(const QPoint &globalPos)
{
    QScreen *screen = QGuiApplication::screenAt(globalPos);
    if (!screen)
        return {};
    // Window 0 is the whole desktop; the position counts from the screen's corner.
    const QPoint local = globalPos - screen->geometry().topLeft();
    const QPixmap pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1);
    if (pixel.isNull())
        return {};
    return pixel.toImage().pixelColor(0, 0);
}

void TDropWindow::Follow(const QPoint &globalPos)
{
    m_position = globalPos;
    move(globalPos + QPoint(16, -32));
    // Read before the window could cover the pixel: it is never under the pointer anyway.
    const QColor color = ScreenPixel(globalPos);
    if (color.isValid())
        SetColor(color);
}

void TDropWindow::SetColor(const QColor &color)
{
    m_color = color;
    update();
}

void TDropWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(m_color);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace vemora
