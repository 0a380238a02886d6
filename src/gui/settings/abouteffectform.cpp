/*
 * Shows a picture under a rippling water surface beside the program's name and version. The first
 * show queues the set-up, which builds the water, loads the picture and starts a timer; each tick
 * then steps the water, renders it over the picture into a reused pixel buffer and hands the
 * result to the view as an image. Mouse presses and drags on the view travel the other way, as a
 * signal that drops ripples into the water. The water is null until the set-up has run, so both
 * paths test for it first.
 */
#include "gui/settings/abouteffectform.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>
#include <cstring>

#ifndef VEMORA_VERSION
#define VEMORA_VERSION "0"
#endif

namespace vemora {

namespace {

// The view sits inside the 280 by 200 panel behind a frame one pixel wide: 280 - 2 = 278 and 200 -
// 2 = 198. Change these sizes together.
constexpr int kPictureWidth = 278;
constexpr int kPictureHeight = 198;

TPixels24 ToPixels(const QImage &image)
{
    // The conversion gives three bytes a pixel whatever the file held, which the byte count of the
    // copy below relies on.
    const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
    TPixels24 pixels(bgr.width(), bgr.height());
    // Rows are copied one at a time because QImage pads each scan line to a multiple of four
    // bytes: 278 pixels take 834 bytes but the line takes 836.
    for (int y = 0; y < bgr.height(); ++y)
        std::memcpy(pixels.Pixel(0, y), bgr.constScanLine(y), static_cast<std::size_t>(bgr.width()) * 3);
    return pixels;
}

QImage ToImage(const TPixels24 &pixels)
{
    QImage image(pixels.Width, pixels.Height, QImage::Format_BGR888);
    for (int y = 0; y < pixels.Height; ++y)
        std::memcpy(image.scanLine(y), pixels.Pixel(0, y), static_cast<std::size_t>(pixels.Width) * 3);
    return image;
}

} // namespace

TRippleView::TRippleView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RippleView"));
    setFixedSize(kPictureWidth, kPictureHeight);
    setCursor(Qt::PointingHandCursor);
    // Qt no longer clears the widget before painting, so paintEvent has to cover all of it; that
    // is why a missing image is painted black.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TRippleView::SetImage(const QImage &image)
{
    m_image = image;
    update();
}

void TRippleView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_image.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(0, 0, m_image);
}

void TRippleView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    Q_EMIT DropAt(event->position().toPoint().x(), event->position().toPoint().y());
}

void TRippleView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed)
        Q_EMIT DropAt(event->position().toPoint().x(), event->position().toPoint().y());
}

void TRippleView::mouseReleaseEvent(QMouseEvent *) { m_pressed = false; }

TAboutEffectForm::TAboutEffectForm(const QString &dataFolder, QWidget *parent)
    : QDialog(parent), m_backgroundPath(dataFolder + QStringLiteral("/Images/About.png"))
{
    setObjectName(QStringLiteral("TAboutEffectForm"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(573, 222);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 10, 12, 10);
    layout->setSpacing(14);
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PicturePanel"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setFixedSize(280, 200);
    m_view = new TRippleView(panel);
    m_view->move(1, 1);
    layout->addWidget(panel, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("Vemora CSS editor"), this);
    title->setObjectName(QStringLiteral("TitleLabel"));
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);
    auto *version = new QLabel(QStringLiteral("Version %1").arg(QStringLiteral(VEMORA_VERSION)), this);
    version->setObjectName(QStringLiteral("VersionLabel"));
    auto *about = new QLabel(QStringLiteral("A desktop editor for Cascading Style Sheets.\n"
                                            "Click or drag on the picture to stir the water."),
                             this);
    about->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    texts->addWidget(title);
    texts->addWidget(version);
    texts->addSpacing(8);
    texts->addWidget(about);
    texts->addStretch(1);
    texts->addWidget(buttons);
    layout->addLayout(texts, 1);

    m_timer = new QTimer(this);
    // A tick every 16 ms gives about 60 steps a second. The timer is started at the end of Start,
    // not here.
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, &TAboutEffectForm::Animate);
    connect(m_view, &TRippleView::DropAt, this, [this](int x, int y) {
        if (m_water)
            m_water->Drop(x, y);
    });
    ShowError = [this](const QString &text) { QMessageBox::warning(this, windowTitle(), text); };
}

TAboutEffectForm::~TAboutEffectForm() = default;

void TAboutEffectForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog gets a show event each time it is shown again; the flag keeps the water and its
    // timer from being set up twice.
    if (!m_started) {
        m_started = true;
        // Start runs from the event loop, after this event is done, so an error box it opens does
        // not hold up the showing of the window.
        QTimer::singleShot(0, this, &TAboutEffectForm::Start);
    }
}

void TAboutEffectForm::Start()
{
    // The water is made before the picture is loaded: while the error box is open, the dialog's
    // signals find a surface to work on.
    m_water = std::make_unique<TRipple>(kPictureWidth, kPictureHeight);
    const QImage background(m_backgroundPath);
    // A picture that fails to load is reported but does not end the set-up; m_background stays as
    // constructed and the animation still starts.
    if (background.isNull())
        ShowError(QStringLiteral("Error: couldn't load background image"));
    else
        m_background = ToPixels(background);
    QRandomGenerator *random = QRandomGenerator::global();
    // The upper bounds are exclusive, so the drop lands at x 120 to 159 and y 80 to 119, around
    // the middle of the picture.
    m_water->Drop(random->bounded(120, 160), random->bounded(80, 120));
    // Draws the first picture at once instead of leaving the view black until the first tick.
    Animate();
    m_timer->start();
}

void TAboutEffectForm::Animate()
{
    if (!m_water)
        return;
    m_water->Step();
    m_water->Render(m_background, m_output);
    m_view->SetImage(ToImage(m_output));
}

} // namespace vemora
