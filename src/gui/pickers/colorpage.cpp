/*
 * Lets the user pick a colour from a tree of named colours, a dialog or a pixel of the screen, and
 * reports the new property value through ValuePicked. The page keeps its own copy of the property
 * and value, and m_current holds the colour that is written again when the notation changes. Picks
 * end in Emit, which stores the value, sends the signal and then sets the tree's marks anew from
 * that value. The tree is built on first use, and marks are not touched before that.
 */
#include "gui/pickers/colorpage.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/pickers/contrast.h"
#include "gui/pickers/desktopportal.h"
#include "gui/pickers/dropwindow.h"
#include "gui/pickers/pickertree.h"
#include "gui/pickers/plaintreemodel.h"
#include "gui/themes/iconlist.h"

namespace vemora {

namespace {

QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// The dropper's picture: a pipette drawn at the icon size, so the page needs no file.
QPixmap DropperPixmap()
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(4, 16), QPointF(12, 8));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 40, 40));
    painter.drawEllipse(QPointF(14.5, 5.5), 3.6, 3.6);
    painter.setBrush(QColor(220, 40, 40));
    // The red tip is the cursor's hot spot: (2, 17) lies just inside this circle. If the drawing
    // moves, the cursors made from it need new hot spots.
    painter.drawEllipse(QPointF(3.5, 16.5), 1.8, 1.8);
    return pixmap;
}

} // namespace

// The colour tree's columns over the core tree: name with swatch and radio, then the
// numbers, which stay empty on the top-level rows.
class TColorTreeModel : public TPlainTreeModel<TColorNodeData>
{
public:
    // The order of these titles is tied to TColorColumn, because the column number is cast to it
    // both for the cell values and for sorting.
    TColorTreeModel(TColorTree &tree, TIconList &icons, QObject *parent)
        : TPlainTreeModel(tree, {QStringLiteral("Name"), QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B"),
                                 QStringLiteral("H"), QStringLiteral("L"), QStringLiteral("S")},
                          parent),
          m_icons(icons)
    {
    }

    std::function<void(TColorNode *)> Checked;
    // While this is invalid, cells without a colour of their own use the view's default.
    QColor TextColor;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const TColorNode *node = Node(index);
        const TColorNodeData &data = node->Data;
        const int column = index.column();
        // A valid index never stands for the root, so its node has a parent to ask.
        const bool top = node->Parent()->IsRoot();
        const bool radio = node->CheckType() == kRadioCheck;
        switch (role) {
        case Qt::DisplayRole:
            if (column == 0)
                return ToQ(data.Name);
            if (top)
                return {};
            return ColorColumnValue(data, static_cast<TColorColumn>(column));
        case Qt::ToolTipRole:
            return column == 0 ? ToQ(data.Name) : QVariant();
        case Qt::DecorationRole:
            return column == 0 && data.ImageIndex >= 0 ? m_icons.Icon(data.ImageIndex) : QVariant();
        case Qt::CheckStateRole:
            // An empty value instead of Unchecked keeps a check mark from being offered on rows
            // that are not radios.
            if (column == 0 && radio)
                return node->CheckState() == TCheckState::csChecked ? Qt::Checked : Qt::Unchecked;
            return {};
        case prRadio:
            return column == 0 && radio;
        case Qt::TextAlignmentRole:
            return column == 0 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            switch (column) {
            case 1:
                return QColor(0xFF, 0, 0);
            case 2:
                return QColor(0, 0x80, 0);
            case 3:
                return QColor(0, 0, 0xFF);
            default:
                return TextColor.isValid() ? QVariant(TextColor) : QVariant();
            }
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == 0 && Node(index)->CheckType() == kRadioCheck)
            flags |= Qt::ItemIsUserCheckable;
        return flags;
    }

    // A click on a radio picks the colour; the marks follow from the value it writes.
    bool setData(const QModelIndex &index, const QVariant &, int role) override
    {
        // The value passed in is not read, so a click on a radio that is already checked picks it
        // again. No dataChanged is sent here; SyncMarks repaints the view once the value is
        // written.
        if (role != Qt::CheckStateRole || !index.isValid() || Node(index)->CheckType() != kRadioCheck)
            return false;
        if (Checked)
            Checked(Node(index));
        return true;
    }

private:
    TIconList &m_icons;
};

TColorPage::TColorPage(TIconList &icons, QWidget *parent) : QWidget(parent), m_icons(icons)
{
    setObjectName(QStringLiteral("ColorsPage"));
    setToolTip(QString());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ColorToolBar"));
    bar->setStatusTip(QStringLiteral("Color Toolbar"));
    bar->setIconSize(QSize(20, 20));
    m_notation = new QComboBox(bar);
    m_notation->setObjectName(QStringLiteral("ColorTypeComboBox"));
    // Notation() casts the list position to TColorNotation, so the entries must keep that enum's
    // order.
    m_notation->addItems({QStringLiteral("Keyword"), QStringLiteral("Hexadecimal"), QStringLiteral("Decimal"),
                          QStringLiteral("Percentage")});
    m_notation->setToolTip(QStringLiteral("Notation of a picked colour"));
    bar->addWidget(m_notation);
    m_dialogButton = new QToolButton(bar);
    m_dialogButton->setObjectName(QStringLiteral("ColorToolButton"));
    m_dialogButton->setText(QStringLiteral("Color..."));
    m_dialogButton->setToolTip(QStringLiteral("Color Dialog"));
    m_dialogButton->setStatusTip(QStringLiteral("Color Dialog"));
    bar->addWidget(m_dialogButton);
    m_dropImage = new QLabel(bar);
    m_dropImage->setObjectName(QStringLiteral("DropImage"));
    m_dropImage->setPixmap(DropperPixmap());
    m_dropImage->setToolTip(QStringLiteral("Color Picker: press here and release over any pixel of the screen"));
    m_dropImage->setStatusTip(QStringLiteral("Color Picker"));
    m_dropImage->setCursor(QCursor(DropperPixmap(), 2, 17));
    m_dropImage->setContentsMargins(6, 0, 6, 0);
    // A QLabel has no press or release signals, so the page watches its mouse events through
    // eventFilter.
    m_dropImage->installEventFilter(this);
    bar->addWidget(m_dropImage);
    layout->addWidget(bar);

    m_view = new TPickerTree(this);
    m_view->setObjectName(QStringLiteral("ColorTree"));
    m_model = new TColorTreeModel(m_tree, m_icons, this);
    m_model->Checked = [this](TColorNode *node) { NodeChecked(node); };
    m_view->setModel(m_model);
    m_view->setStatusTip(QStringLiteral("Color Values"));
    layout->addWidget(m_view, 1);

    m_contrast = new QLabel(this);
    m_contrast->setObjectName(QStringLiteral("ContrastLabel"));
    m_contrast->setWordWrap(true);
    m_contrast->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_contrast->setMargin(3);
    m_contrast->hide();
    layout->addWidget(m_contrast);

    m_dropWindow = new TDropWindow(this);

    // The dialog is reached through this function object, whose result is an invalid colour when
    // the user cancels.
    AskColor = [this](const QColor &initial) {
        return QColorDialog::getColor(initial, this, QStringLiteral("Color"));
    };
    // The activated signal comes only from a choice by the user, so setting the notation from code
    // does not rewrite the value.
    connect(m_notation, &QComboBox::activated, this, &TColorPage::NotationChanged);
    connect(m_dialogButton, &QToolButton::clicked, this, &TColorPage::ColorDialogClicked);
    connect(m_view, &TPickerTree::SortWanted, this, [this](int column, bool ascending) {
        // Sorting can move the current row out of sight, so it is scrolled back into view.
        SortColorTree(m_tree, static_cast<TColorColumn>(column), ascending);
        m_view->scrollTo(m_view->currentIndex());
    });
    // Enter or a double click picks the focused colour as a click on its radio does.
    connect(m_view, &QTreeView::activated, this, [this](const QModelIndex &index) {
        TColorNode *node = m_model->Node(index);
        if (index.isValid() && node->CheckType() == kRadioCheck)
            NodeChecked(node);
    });
}

TColorPage::~TColorPage() = default;

// Filling the tree waits until the page is first shown, unless Synchronise has already done it.
void TColorPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_built)
        Build();
}

void TColorPage::Build()
{
    if (m_built)
        return;
    // Override cursors are stacked, so this one needs exactly one restore, made below once the
    // tree is filled.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TIconCache &cache = m_icons.Cache();
    const TColorIcons icons{[&cache](std::string_view name) { return cache.FindIcon(name); },
                            [&cache](std::string_view hex) { return cache.ColorIcon(hex); }};
    BuildColorTree(m_tree, &icons);
    // This must be set before the SyncMarks call at the end, which returns at once while it is
    // false.
    m_built = true;
    // Room for the longest name beside its radio, swatch and indentation.
    const int name = fontMetrics().horizontalAdvance(QStringLiteral("Lightgoldenrodyellow")) + 80;
    // The column stays between 150 and 250 pixels: a name 130 wide gives 210, while one 200 wide
    // gives 280 and is cut to 250.
    m_view->setColumnWidth(0, std::clamp(name, 150, 250));
    // The six number columns have room for four digits plus 8 pixels, one digit more than a colour
    // component needs.
    for (int column = 1; column < 7; ++column)
        m_view->setColumnWidth(column, std::clamp(fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8, 20, 100));
    m_view->expandAll();
    // A negative index means the icon was not found, and the button then keeps only its text.
    if (const std::int32_t icon = m_icons.Cache().FindIcon("color"); icon >= 0)
        m_dialogButton->setIcon(m_icons.Icon(icon));
    QGuiApplication::restoreOverrideCursor();
    SyncMarks();
}

void TColorPage::SetTextColor(const QColor &color)
{
    m_model->TextColor = color;
    // The model sends no signal for this change, so the view is repainted to ask for the colour
    // again.
    m_view->viewport()->update();
}

// A combo box without a selection reports -1, which becomes 0, the first notation.
TColorNotation TColorPage::Notation() const { return static_cast<TColorNotation>(std::max(0, m_notation->currentIndex())); }

void TColorPage::SetFields(const QString &property, const QString &value, const TCSSNode *rule)
{
    m_property = property;
    m_value = value;
    const TCSSColorValue read = ReadCSSColor(value.toStdString(), true);
    // Contrast needs an actual colour, so the label is hidden when the value has none or is
    // transparent or inherited.
    if (read.Kind == TColorKind::ckNone || read.Color == kTransparentColor || read.Color == kInheritColor) {
        m_contrast->hide();
    } else {
        m_contrast->setText(ToQ(ContrastInRule(read.Color, read.Alpha, property.toStdString(), rule).Text));
        m_contrast->show();
    }
    // While the page is hidden only the fields are stored; Synchronise brings the marks up to date
    // later.
    if (isVisible())
        SyncMarks();
}

// isHidden() looks at the label's own state, so the text can be read even when the page itself is
// not on screen.
QString TColorPage::ContrastText() const { return m_contrast->isHidden() ? QString() : m_contrast->text(); }

void TColorPage::SyncMarks()
{
    if (!m_built)
        return;
    // The colour returned becomes the one that a change of notation writes again. The model does
    // not announce the new marks, hence the repaint.
    m_current = SyncColorMarks(m_tree, m_value.toStdString(), Caret());
    m_view->viewport()->update();
}

void TColorPage::Synchronise()
{
    Build();
    SyncMarks();
    // The first marked colour from the top comes into view and takes the keyboard focus.
    if (TColorNode *first = FirstChecked(m_tree, false)) {
        const QModelIndex index = m_model->IndexOf(first);
        m_view->setCurrentIndex(index);
        m_view->scrollTo(index);
    }
    m_view->setFocus();
}

void TColorPage::Emit(const TPickedValue &picked)
{
    // A pick that writes nothing leaves the fields, the marks and the listener alone.
    if (!picked.Write)
        return;
    m_value = ToQ(picked.Value);
    // A property the user already entered is kept; the suggested one fills only a blank field.
    if (m_property.trimmed().isEmpty() && !picked.Property.empty())
        m_property = ToQ(picked.Property);
    // A caret of -1 tells the listener that the pick has no caret position to offer.
    Q_EMIT ValuePicked(ToQ(picked.Value), ToQ(picked.Property),
                       picked.Caret ? static_cast<qsizetype>(*picked.Caret) : qsizetype(-1));
    // The marks follow the signal because the listener may have changed the value or the caret,
    // and SyncMarks reads both.
    SyncMarks();
}

// Without a callback there is no caret, and the functions that take it get an empty optional.
std::optional<std::size_t> TColorPage::Caret() const { return ValueCaret ? ValueCaret() : std::nullopt; }

void TColorPage::NodeChecked(TColorNode *node)
{
    // m_current is handed over as it was before this pick. It is not set from the node; the
    // SyncMarks call in Emit reads it back from the written value.
    const TPickedValue picked = PickColorNode(node->Data, m_current, Notation(), m_property.toStdString(),
                                              m_value.toStdString(), Caret());
    const QModelIndex index = m_model->IndexOf(node);
    m_view->setCurrentIndex(index);
    Emit(picked);
}

void TColorPage::ApplyCurrent()
{
    // The qualification is needed because the member ApplyColor hides the free function of that
    // name, which takes five arguments.
    Emit(vemora::ApplyColor(m_current, Notation(), m_property.toStdString(), m_value.toStdString(), Caret()));
}

void TColorPage::NotationChanged()
{
    // The colour under the caret is the one written anew: the caret may have moved to
    // another colour of the value since the last pick.
    SyncMarks();
    ApplyCurrent();
}

void TColorPage::ApplyColor(TColor color)
{
    // The colour is stored first because ApplyCurrent takes it from this member, just as it does
    // for a change of notation.
    m_current = color;
    ApplyCurrent();
}

void TColorPage::ColorDialogClicked()
{
    TColorKind kind = TColorKind::ckNone;
    const TColor color = ResolveSystemColor(ParseCSSColor(m_value.toStdString(), kind, false));
    // The dialog opens on the value's own colour, or on mid grey (0x80 in each channel) when the
    // value gives no plain colour.
    const bool plain = kind != TColorKind::ckNone && color != kTransparentColor && color != kInheritColor;
    const QColor initial = plain ? QColor(RedOf(color), GreenOf(color), BlueOf(color)) : QColor(0x80, 0x80, 0x80);
    const QColor chosen = AskColor(initial);
    // Cancelling leaves the value and the current colour untouched.
    if (!chosen.isValid())
        return;
    window()->activateWindow();
    // Only red, green and blue are taken over; the dialog's alpha is not read.
    ApplyColor(ColorFromRGB(static_cast<std::uint8_t>(chosen.red()), static_cast<std::uint8_t>(chosen.green()),
                            static_cast<std::uint8_t>(chosen.blue())));
}

bool TColorPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_dropImage)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Qt sends the moves and the release to the widget that got the press, even outside the
        // window, so the label can follow the whole drag. The flag keeps a second press from
        // starting another.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !m_dragging)
            StartDropper();
        return true;
    case QEvent::MouseMove:
        if (m_dragging)
            m_dropWindow->Follow(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        if (m_dragging && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // The drag is closed before the colour is applied. The restore matches the cursor set
            // in StartDropper, so neither may run without the other.
            m_dragging = false;
            QGuiApplication::restoreOverrideCursor();
            m_dropWindow->hide();
            // A press and release without a move reads the pixel under the pointer.
            const QPoint at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            if (m_dropWindow->LastPosition() != at)
                m_dropWindow->Follow(at);
            FinishDropper(m_dropWindow->Color());
        }
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void TColorPage::StartDropper()
{
    // On this path m_dragging stays false, so the moves and the release that follow the press do
    // nothing.
    if (!ScreenPixelsAvailable()) {
        PickWithPortal();
        return;
    }
    m_dragging = true;
    // The button colour is only a neutral start. The pointer's position is handed over before
    // show(), so the window has it when it appears.
    m_dropWindow->SetColor(palette().color(QPalette::Button));
    m_dropWindow->Follow(QCursor::pos());
    m_dropWindow->show();
    m_dropWindow->raise();
    // The pipette's tip is the point that is read.
    QGuiApplication::setOverrideCursor(QCursor(DropperPixmap(), 2, 17));
}

void TColorPage::PickWithPortal()
{
    // Where the screen cannot be read, the desktop picks the colour for us if it can.
    const bool asked = PortalPickColor(this, [this](const QColor &color) {
        if (color.isValid())
            FinishDropper(color);
    });
    if (!asked)
        QMessageBox::information(this, QStringLiteral("Color Picker"),
                                 QStringLiteral("Picking a colour from the screen is not available here."));
}

// The drag and the desktop's picker both end here, and from ApplyColor on their colour is treated
// like one from the dialog.
void TColorPage::FinishDropper(const QColor &color)
{
    window()->activateWindow();
    ApplyColor(ColorFromRGB(static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
                            static_cast<std::uint8_t>(color.blue())));
}

} // namespace vemora
