#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

namespace vemora {

// The small square that follows the pointer while the screen dropper is dragged: it shows
// the colour of the pixel under the pointer. It sits 16 pixels right of and 32 above the
// pointer, above every window, without a frame.
class TDropWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TDropWindow(QWidget *parent = nullptr);

    // Moves beside the pointer and takes the colour of the screen under it.
    void Follow(const QPoint &globalPos);
    QColor Color() const { return m_color; }
    QPoint LastPosition() const { return m_position; }
    void SetColor(const QColor &color);

    // The colour of one pixel of the screen, from the display (X11); invalid where the
    // platform gives no pixels (Wayland).
    static QColor ScreenPixel(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = Qt::black;
    QPoint m_position;
};

} // namespace vemora
