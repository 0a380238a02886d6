#pragma once

#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>

#include "core/settings/ripple.h"

class QLabel;
class QTimer;

namespace vemora {

// The picture of the about box under its water: shows the surface's last picture and
// drops ripples where the mouse presses or drags.
class TRippleView : public QWidget
{
    Q_OBJECT

public:
    explicit TRippleView(QWidget *parent = nullptr);
    void SetImage(const QImage &image);

Q_SIGNALS:
    void DropAt(int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage m_image;
    bool m_pressed = false;
};

// The "About" window: the program's name and version beside a picture under a rippling
// water surface. The water starts flat with one random drop when the window is first
// shown, moves a step on every tick of its timer, and is gone with the window.
class TAboutEffectForm : public QDialog
{
    Q_OBJECT

public:
    TAboutEffectForm(const QString &dataFolder, QWidget *parent = nullptr);
    ~TAboutEffectForm() override;

    TRipple *Water() const { return m_water.get(); }
    TRippleView *View() const { return m_view; }
    // One step of the water and a new picture (the timer's work).
    void Animate();
    // Tests answer the background error themselves.
    std::function<void(const QString &)> ShowError;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Start();

    QString m_backgroundPath;
    std::unique_ptr<TRipple> m_water;
    TPixels24 m_background;
    TPixels24 m_output;
    TRippleView *m_view = nullptr;
    QTimer *m_timer = nullptr;
    bool m_started = false;
};

} // namespace vemora
