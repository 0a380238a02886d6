/*
 * Keeps a tree of font faces with check boxes and the family list of an edited value in step. The
 * tree is built once, on the first show or Synchronise, and the buttons then only hide or show its
 * rows. SetFields stores the value; RebuildList parses it into m_list and sets the check marks
 * from that. A click on a check box runs the other way: the model's setData calls Checked,
 * NodeChecked edits m_list, and WriteValue emits the new text. m_fontList mirrors m_list row for
 * row.
 */
#include "gui/pickers/fontpage.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/base/textutils.h"
#include "core/themes/iconcache.h"
#include "gui/pickers/fontsource.h"
#include "gui/pickers/plaintreemodel.h"
#include "gui/themes/iconlist.h"

namespace vemora {

namespace {

QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// Strips one pair of matching quotes, so that 'Arial' in quotes compares equal to Arial. A lone
// quote mark or two different ones stay, as they enclose nothing.
std::string WithoutQuotes(const std::string &name)
{
    if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front())
        return name.substr(1, name.size() - 2);
    return name;
}

// A family name as a font: the generic names through Qt's hints, so that the desktop's
// own serif, sans serif, ... face shows.
QFont FaceFont(const std::string &name)
{
    QFont font(ToQ(name));
    const std::pair<const char *, QFont::StyleHint> generics[] = {
        {"serif", QFont::Serif}, {"sans-serif", QFont::SansSerif}, {"monospace", QFont::Monospace},
        {"cursive", QFont::Cursive}, {"fantasy", QFont::Fantasy}};
    // A name that is none of the five keeps the default hint and is looked up as an ordinary
    // family.
    for (const auto &[generic, hint] : generics)
        if (EqualsNoCase(name, generic))
            font.setStyleHint(hint);
    return font;
}

// The names are keys into the icon cache. The first four equal the captions of the filter buttons,
// which Build uses as keys too, so a button and the rows it filters show the same icon. An empty
// result makes the model skip the lookup.
const char *TypeIconName(std::uint8_t type)
{
    switch (type) {
    case ftRaster:
        return "Raster Font";
    case ftVector:
        return "Vector Font";
    case ftTrueType:
        return "TrueType";
    case ftOpenType:
        return "OpenType";
    case ftOther:
        return "Nothing";
    default:
        return "";
    }
}

} // namespace

// The font tree over the core tree: one column of names with check boxes, each face drawn
// in itself while the preview is on.
class TFontTreeModel : public TPlainTreeModel<TFontData>
{
public:
    TFontTreeModel(TFontTree &tree, TIconList &icons, QObject *parent)
        : TPlainTreeModel(tree, {QStringLiteral("Font")}, parent), m_icons(icons)
    {
    }

    // Called at the end of setData, when the node already has its new state; NodeChecked reads the
    // state from the node and relies on that.
    std::function<void(TFontNode *)> Checked;
    // Both preview fields are read afresh at each request for a font or a size. Setting them
    // notifies nobody, so the page has to lay out the view again afterwards, as PreviewChanged
    // does.
    bool Preview = false;
    int PreviewHeight = 16;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const TFontNode *node = Node(index);
        const TFontData &data = node->Data;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return ToQ(data.Name);
        case Qt::CheckStateRole:
            // Two states only: whatever is not csChecked shows as unchecked.
            return node->CheckState() == TCheckState::csChecked ? Qt::Checked : Qt::Unchecked;
        case Qt::DecorationRole: {
            // A generic group has an icon under its own name, the other nodes one by font format.
            // With no name or no icon found the row gets an empty variant and stays without a
            // picture.
            const std::string name = data.Kind == fkGeneric ? data.Name : TypeIconName(data.FontType);
            const std::int32_t icon = name.empty() ? -1 : m_icons.Cache().FindIcon(name);
            return icon >= 0 ? QVariant(m_icons.Icon(icon)) : QVariant();
        }
        case Qt::FontRole:
            // Group rows keep the view's font even while the preview is on.
            if (Preview && data.Kind == fkFont) {
                QFont font = FaceFont(data.Name);
                font.setPixelSize(PreviewHeight);
                return font;
            }
            return {};
        case Qt::SizeHintRole:
            if (Preview && data.Kind == fkFont)
                return QSize(-1, PreviewHeight + 6);
            return {};
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable : Qt::NoItemFlags;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // The check mark is the only thing that can be edited; other roles are refused.
        if (role != Qt::CheckStateRole || !index.isValid())
            return false;
        TFontNode *node = Node(index);
        node->SetCheckState(value.toInt() == Qt::Checked ? TCheckState::csChecked : TCheckState::csUnchecked);
        // The clicked row is announced before the callback runs. Other nodes that the callback
        // changes are not announced here; CheckByName repaints the view for them.
        Q_EMIT dataChanged(index, index);
        if (Checked)
            Checked(node);
        return true;
    }

private:
    TIconList &m_icons;
};

TFontPage::TFontPage(TIconList &icons, QWidget *parent) : QWidget(parent), m_icons(icons)
{
    setObjectName(QStringLiteral("FontsPage"));
    // Only stored here and first called in Build, so a caller can replace both sources up to the
    // first show.
    Faces = [] { return SystemFontFaces(); };
    DefaultFaces = [] { return DesktopDefaultFaces(); };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("FontSplitter"));
    layout->addWidget(splitter);

    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(2);
    auto *bar = new QToolBar(left);
    bar->setObjectName(QStringLiteral("FontToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The caption is also the key by which Build finds the button's icon, so changing a caption
    // changes the icon too. An empty hint makes the caption the tip.
    const auto button = [&](const char *name, const char *caption, const char *hint, bool down) {
        QAction *action = bar->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        action->setChecked(down);
        action->setToolTip(QString::fromLatin1(*hint ? hint : caption));
        return action;
    };
    m_defaultFont = button("DefaultFont", "Default Fonts", "OS default fonts", false);
    m_raster = button("Raster", "Raster Font", "", true);
    m_vector = button("VectorFont", "Vector Font", "", true);
    m_trueType = button("TrueType", "TrueType", "", true);
    m_openType = button("OpenType", "OpenType", "", true);
    bar->addSeparator();
    m_preview = button("FontPreview", "Font Preview", "Draws every face in itself", false);
    m_previewHeight = new QSpinBox(bar);
    m_previewHeight->setObjectName(QStringLiteral("FontPreviewHeight"));
    m_previewHeight->setRange(1, 512);
    m_previewHeight->setValue(16);
    m_previewHeight->setToolTip(QStringLiteral("Font Preview Height"));
    m_previewHeight->setEnabled(false);
    bar->addWidget(m_previewHeight);
    leftLayout->addWidget(bar);

    m_view = new QTreeView(left);
    m_view->setObjectName(QStringLiteral("FontTree"));
    m_view->setStatusTip(QStringLiteral("Grouped system fonts"));
    m_view->setHeaderHidden(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new TFontTreeModel(m_tree, m_icons, this);
    m_model->Checked = [this](TFontNode *node) { NodeChecked(node); };
    m_view->setModel(m_model);
    leftLayout->addWidget(m_view, 1);

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(2);
    m_fontList = new QListWidget(right);
    m_fontList->setObjectName(QStringLiteral("FontList"));
    m_fontList->setStatusTip(QStringLiteral("List of the active value"));
    rightLayout->addWidget(m_fontList, 2);
    m_charsetList = new QListWidget(right);
    m_charsetList->setObjectName(QStringLiteral("CharsetList"));
    m_charsetList->setStatusTip(QStringLiteral("Charset list of the active font"));
    // One item for each code, in order, so that an item's row equals its code; FocusChanged finds
    // items by that. All start hidden because no face is focused yet.
    for (int code = 0; code < 256; ++code) {
        auto *item = new QListWidgetItem(ToQ(CharsetName(code)), m_charsetList);
        item->setData(Qt::UserRole, code);
        item->setHidden(true);
    }
    m_charsetList->installEventFilter(this);
    rightLayout->addWidget(m_charsetList, 1);
    m_sample = new QLabel(QStringLiteral("A"), right);
    m_sample->setObjectName(QStringLiteral("PanelA"));
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setFrameShape(QFrame::StyledPanel);
    m_sample->setMinimumHeight(90);
    m_sample->setToolTip(QStringLiteral("Click for the next character"));
    QFont sampleFont = FaceFont("serif");
    sampleFont.setPixelSize(67);
    m_sample->setFont(sampleFont);
    m_sample->installEventFilter(this);
    rightLayout->addWidget(m_sample);
    m_sampleName = new QLabel(right);
    m_sampleName->setObjectName(QStringLiteral("PanelFontName"));
    m_sampleName->setAlignment(Qt::AlignCenter);
    rightLayout->addWidget(m_sampleName);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    // Connected after the starting states and the preview height are set, so that setting them
    // calls neither Filter nor PreviewChanged.
    for (QAction *filter : {m_defaultFont, m_raster, m_vector, m_trueType, m_openType})
        connect(filter, &QAction::toggled, this, &TFontPage::Filter);
    connect(m_preview, &QAction::toggled, this, &TFontPage::PreviewChanged);
    connect(m_previewHeight, &QSpinBox::valueChanged, this, &TFontPage::PreviewChanged);
    // setModel gives the view a new selection model, so this connection has to come after it.
    // While ListDoubleClicked moves the current row, m_searching holds FocusChanged back, and the
    // family list keeps the row that was double-clicked.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (!m_searching)
                    FocusChanged(current);
            });
    connect(m_fontList, &QListWidget::itemDoubleClicked, this, &TFontPage::ListDoubleClicked);
}

TFontPage::~TFontPage() = default;

void TFontPage::showEvent(QShowEvent *event)
{
    // Builds the tree but sets no check marks; those come from RebuildList.
    QWidget::showEvent(event);
    if (!m_built)
        Build();
}

void TFontPage::Build()
{
    if (m_built)
        return;
    // Reading the faces blocks the window until it is done, hence the wait cursor; it is restored
    // at the end of this method.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    BuildFontTree(m_tree, Faces());
    m_defaultNames = DefaultFaces();
    // Has to be set before the call of Filter below, which returns at once while it is false.
    m_built = true;
    // Each button shows the icon named like its caption; the caption stays as its tip.
    bool allIcons = true;
    for (QAction *action : {m_defaultFont, m_raster, m_vector, m_trueType, m_openType, m_preview}) {
        const std::int32_t icon = m_icons.Cache().FindIcon(action->text().toStdString());
        if (icon >= 0)
            action->setIcon(m_icons.Icon(icon));
        // A single missing icon keeps the captions on the whole bar, so that no button is left
        // blank.
        allIcons = allIcons && icon >= 0;
    }
    if (allIcons)
        findChild<QToolBar *>(QStringLiteral("FontToolBar"))->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Opens the top groups only; related faces nested deeper stay folded.
    for (TFontNode *group : m_tree.Root()->Children())
        m_view->expand(m_model->IndexOf(group));
    Filter();
    QGuiApplication::restoreOverrideCursor();
}

// Carries the visibility kept in the tree nodes over to the view. The view stores hidden rows by
// parent and row number, so each level is set on its own, also below a hidden node.
void TFontPage::ApplyHidden(TFontNode *node)
{
    const QModelIndex parent = m_model->IndexOf(node);
    for (TFontNode *child : node->Children()) {
        m_view->setRowHidden(static_cast<int>(child->Row()), parent, !child->Visible());
        ApplyHidden(child);
    }
    m_model->RowsChanged(node);
}

void TFontPage::Filter()
{
    // A button toggled before the tree exists loses nothing: Build ends with this method, which
    // reads the buttons as they stand then.
    if (!m_built)
        return;
    TFontFilter filter;
    filter.DefaultOnly = m_defaultFont->isChecked();
    filter.Raster = m_raster->isChecked();
    filter.Vector = m_vector->isChecked();
    filter.TrueType = m_trueType->isChecked();
    filter.OpenType = m_openType->isChecked();
    filter.DefaultNames = m_defaultNames;
    // Changes the nodes only; the view follows with ApplyHidden, so the two calls keep this order.
    FilterFontTree(m_tree, filter);
    ApplyHidden(m_tree.Root());
    // Rows that appear or vanish above the current one shift it, so it is brought back into sight.
    m_view->scrollTo(m_view->currentIndex());
}

// Serves both the button and the height box, so it reads both again instead of taking the changed
// value from the signal.
void TFontPage::PreviewChanged()
{
    const bool on = m_preview->isChecked();
    m_previewHeight->setEnabled(on);
    m_model->Preview = on;
    m_model->PreviewHeight = m_previewHeight->value();
    // Rows of their own height only while faces are drawn in themselves.
    m_view->setUniformRowHeights(!on);
    // No node's visibility changes here; the walk is used for its RowsChanged call at each level.
    // The layout after it makes the view measure the rows with the new size hints.
    ApplyHidden(m_tree.Root());
    m_view->doItemsLayout();
    m_view->scrollTo(m_view->currentIndex());
}

void TFontPage::SetFields(const QString &property, const QString &value)
{
    m_property = property;
    // Compared before m_value is overwritten. A hidden or unbuilt page only stores the text and
    // catches up in Synchronise. The text that WriteValue has just sent out comes back equal to
    // m_value and causes no rebuild.
    const bool changed = value != m_value;
    m_value = value;
    if (changed && m_built && isVisible())
        RebuildList();
}

void TFontPage::Synchronise()
{
    Build();
    // Has to run before the search for the first checked face, since it sets the check marks from
    // the value. Moving to that face also updates the sample through FocusChanged; with nothing
    // checked the current row stays.
    RebuildList();
    if (TFontNode *first = FirstChecked(m_tree, true)) {
        const QModelIndex index = m_model->IndexOf(first);
        m_view->setCurrentIndex(index);
        m_view->scrollTo(index);
    }
    m_view->setFocus();
}

// Sets all nodes of that name, since one face may stand in several places of the tree. Only the
// node's name is stripped of quotes, so the name passed in must come without them. The marks go
// straight to the nodes: Checked is not called again, and the view needs the repaint at the end.
void TFontPage::CheckByName(const std::string &name, bool on)
{
    TFontTree::Walk(m_tree.Root(), [&](TFontNode *node) {
        if (EqualsNoCase(WithoutQuotes(node->Data.Name), name))
            node->SetCheckState(on ? TCheckState::csChecked : TCheckState::csUnchecked);
        return true;
    });
    m_view->viewport()->update();
}

// Goes from the value to the list and the check marks and emits nothing. A family that no node
// bears stays in m_list, so it is still there when WriteValue writes the list back.
void TFontPage::RebuildList()
{
    m_list = ParseFontList(m_value.toStdString());
    m_fontList->clear();
    for (const TFontListEntry &entry : m_list)
        m_fontList->addItem(ToQ(entry.Name));
    TFontTree::Walk(m_tree.Root(), [&](TFontNode *node) {
        const std::string name = WithoutQuotes(node->Data.Name);
        const bool listed = std::any_of(m_list.begin(), m_list.end(),
                                        [&](const TFontListEntry &entry) { return EqualsNoCase(entry.Name, name); });
        node->SetCheckState(listed ? TCheckState::csChecked : TCheckState::csUnchecked);
        return true;
    });
    m_view->viewport()->update();
    if (m_fontList->count())
        m_fontList->setCurrentRow(0);
}

void TFontPage::WriteValue()
{
    const QString value = ToQ(WriteFontList(m_list));
    // Stored before the signal goes out, so that a receiver answering with SetFields and the same
    // text finds no change and the list is not rebuilt in the middle of an edit.
    m_value = value;
    if (m_property.trimmed().isEmpty())
        m_property = QStringLiteral("font-family");
    // The second argument is the property to use by default and is the same whatever m_property
    // holds.
    Q_EMIT ValuePicked(value, QStringLiteral("font-family"));
}

void TFontPage::NodeChecked(TFontNode *node)
{
    // Clicking a check box need not move the current row, so it is moved here, which also updates
    // the sample through FocusChanged.
    m_view->setCurrentIndex(m_model->IndexOf(node));
    const TFontListEntry entry = FontEntryOfNode(node->Data);
    if (node->CheckState() != TCheckState::csChecked) {
        // Removes each entry of that name whatever its case: unchecking Arial also drops arial.
        std::erase_if(m_list, [&](const TFontListEntry &e) { return EqualsNoCase(e.Name, entry.Name); });
        CheckByName(entry.Name, false);
    } else {
        // A new family goes to the end. With Arial and Verdana listed, checking Georgia gives
        // Arial, Verdana, Georgia, and row 2 becomes current below.
        m_list.push_back(entry);
        CheckByName(entry.Name, true);
    }
    m_fontList->clear();
    for (const TFontListEntry &e : m_list)
        m_fontList->addItem(ToQ(e.Name));
    if (node->CheckState() == TCheckState::csChecked)
        m_fontList->setCurrentRow(m_fontList->count() - 1);
    WriteValue();
}

void TFontPage::FocusChanged(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const TFontData &data = m_model->Node(index)->Data;
    QFont font = FaceFont(data.Name);
    font.setPixelSize(67);
    m_sample->setFont(font);
    m_sampleName->setText(ToQ(data.Name));
    // Marks the first entry of that name in the family list; when the value does not name the
    // face, the list keeps its row.
    for (int row = 0; row < m_fontList->count(); ++row)
        if (m_fontList->item(row)->text().compare(ToQ(data.Name), Qt::CaseInsensitive) == 0) {
            m_fontList->setCurrentRow(row);
            break;
        }
    // The row is the code here, as the constructor filled the list: bit 0 of the set shows or
    // hides item 0, and so on up to 255.
    for (int code = 0; code < 256; ++code)
        m_charsetList->item(code)->setHidden(!data.Charsets.test(static_cast<std::size_t>(code)));
    m_charsetList->setCurrentItem(nullptr);
}

void TFontPage::ListDoubleClicked()
{
    if (m_fontList->count() == 0)
        return;
    if (!m_fontList->currentItem())
        m_fontList->setCurrentRow(0);
    const std::string name = m_fontList->currentItem()->text().toStdString();
    // The next visible face of that name after the focused one, in tree order.
    TFontNode *focused = m_model->Node(m_view->currentIndex());
    // With no focused row the search starts at the top of the tree.
    bool passed = !m_view->currentIndex().isValid();
    TFontNode *found = nullptr;
    TFontTree::Walk(m_tree.Root(), [&](TFontNode *node) {
        if (found || !node->Visible())
            return false;
        // Tested before the focused node sets passed, so that node never finds itself and each
        // further double click moves on. With two visible faces of the name and no focused row,
        // the clicks go to the first, to the second, then to none, as the search does not wrap;
        // the next one starts from the top again.
        if (passed && EqualsNoCase(WithoutQuotes(node->Data.Name), name))
            found = node;
        if (node == focused)
            passed = true;
        return !found;
    });
    // Covers both branches, since clearing the current row is a change of focus too.
    m_searching = true;
    if (found) {
        const QModelIndex index = m_model->IndexOf(found);
        // Unfolds all parents first, so that the found row is not left inside a closed branch.
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            m_view->expand(parent);
        m_view->setCurrentIndex(index);
        m_view->scrollTo(index);
    } else {
        m_view->selectionModel()->clearSelection();
        m_view->setCurrentIndex(QModelIndex());
    }
    m_searching = false;
}

bool TFontPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_sample && event->type() == QEvent::MouseButtonPress) {
        // The next character code, from "A" again after 255.
        const QString text = m_sample->text();
        // An empty label counts as 64, one before "A", so the next character is "A". From "B",
        // which is 66, the click leads to "C".
        const int code = text.isEmpty() ? 'A' - 1 : text.at(0).unicode();
        m_sample->setText(code >= 255 ? QStringLiteral("A") : QString(QChar(code + 1)));
        return true;
    }
    // Leaving the list drops its mark. The event is not consumed, so the list still handles the
    // loss of focus itself.
    if (watched == m_charsetList && event->type() == QEvent::FocusOut) {
        m_charsetList->clearSelection();
        m_charsetList->setCurrentItem(nullptr);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vemora
