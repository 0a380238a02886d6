/*
 * Presents the file tree to the view: names, sizes, dates and times as cell text, plus icons,
 * image tooltips, radio marks and file drags. Folder listings come in through AppendEntries or
 * MergeEntries, and both finish by flagging which children can be expanded. The view then reads
 * the nodes back through data() and flags(), which decide by entry kind and column. Nothing typed
 * is written here: setData only passes a click on a file's mark to the Checked callback, and the
 * node's state changes elsewhere. Icons are kept in a cache shared between entries.
 */
#include "gui/pickers/filetreemodel.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QMimeData>
#include <QUrl>
#include <algorithm>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "gui/pickers/pickertree.h"

namespace vemora {

namespace {

QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// Flags by kind alone, without looking on disk, so a folder counts as expandable before it has
// been listed, even if it turns out empty.
void MarkExpandable(TFileNode *folder)
{
    for (TFileNode *child : folder->Children())
        child->SetMark(nmHasChildren, child->Data.Kind != feFile);
}

} // namespace

QDateTime StampToDateTime(std::int64_t time)
{
    // Stamps count nanoseconds since the epoch and Qt wants milliseconds: 1500000000 becomes 1500,
    // that is 1.5 seconds. Anything finer than a millisecond is dropped, and the result is in
    // local time.
    return QDateTime::fromMSecsSinceEpoch(time / 1000000);
}

TFileTreeModel::TFileTreeModel(TFileTree &tree, QObject *parent)
    : TPlainTreeModel(tree, {QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Date"), QStringLiteral("Time")},
                      parent),
      m_files(tree)
{
}

void TFileTreeModel::AppendEntries(TFileNode *folder, std::vector<TFileData> entries)
{
    // Numbers are given out before the entries are moved into the tree, so they follow the order
    // in which the listing arrived.
    for (TFileData &entry : entries)
        entry.Order = m_files.NextOrder();
    AppendChildren(folder, std::move(entries));
    MarkExpandable(folder);
}

void TFileTreeModel::MergeEntries(TFileNode *folder, std::vector<TFileData> entries, const TFileSort &sort)
{
    MergeListing(m_files, folder, std::move(entries), sort);
    // Runs over all children again, because the merge may have brought in new ones that carry no
    // flag yet.
    MarkExpandable(folder);
}

QIcon TFileTreeModel::IconOf(const TFileNode *node) const
{
    const TFileData &data = node->Data;
    QString key;
    QFileInfo info(ToQ(EntryPathOf(node)));
    // The key decides who shares an icon: all folders use one, files share by lower-cased suffix,
    // so "a.PNG" and "b.png" both use "file:png", and a top entry has its own by path. The first
    // file met with a suffix supplies the icon for the rest.
    if (data.Kind == feTop)
        key = QStringLiteral("top:") + info.filePath();
    else if (data.Kind == feFolder)
        key = QStringLiteral("folder");
    else
        key = QStringLiteral("file:") + info.suffix().toLower();
    auto found = m_icons.find(key);
    if (found == m_icons.end())
        found = m_icons.insert(key, data.Kind == feFolder ? m_provider.icon(QFileIconProvider::Folder)
                                                          : m_provider.icon(info));
    return found.value();
}

QString TFileTreeModel::CellText(const TFileNode *node, int column) const
{
    const TFileData &data = node->Data;
    // Date and Time are two halves of this one stamp, so both cells go blank together when it is
    // kNoTime.
    const std::int64_t time = data.Times[static_cast<std::size_t>(Time)];
    switch (column) {
    case 0:
        return ToQ(data.Kind == feTop ? data.Label : data.Name);
    case 1:
        return data.Kind == feFile ? ToQ(GroupThousands(data.Size)) : QString();
    case 2:
        return data.Kind == feTop || time == kNoTime ? QString()
                                                     : QLocale().toString(StampToDateTime(time).date(), QLocale::ShortFormat);
    case 3:
        return data.Kind == feTop || time == kNoTime ? QString()
                                                     : QLocale().toString(StampToDateTime(time).time(), QLocale::ShortFormat);
    default:
        return {};
    }
}

QVariant TFileTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const TFileNode *node = Node(index);
    const TFileData &data = node->Data;
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return CellText(node, column);
    case Qt::EditRole:
        // The editor starts from the bare name, while the other columns start from the text they
        // display.
        return column == 0 ? ToQ(data.Name) : CellText(node, column);
    case Qt::ToolTipRole: {
        if (column != 0)
            return CellText(node, column);
        const QString path = ToQ(EntryPathOf(node));
        if (data.Kind != feFile || !IsImageFile(data.Name))
            return data.Kind == feTop ? path : CellText(node, column);
        // An image shows itself below its name, at most 400 pixels wide.
        const QSize size = QImageReader(path).size();
        // An unreadable or damaged image has no valid size and falls back to the plain name.
        if (!size.isValid())
            return CellText(node, column);
        const int width = std::min(size.width(), 400);
        // The name is escaped because the tooltip is rich text. All three arguments go in at once,
        // so a name containing "%2" is not expanded again. Only the width is given, which keeps
        // the proportions: 1600 pixels shrink to 400, while 120 stay 120.
        return QStringLiteral("<p>%1</p><img src=\"%2\" width=\"%3\">")
            .arg(CellText(node, column).toHtmlEscaped(), QUrl::fromLocalFile(path).toString(), QString::number(width));
    }
    case Qt::DecorationRole:
        return column == 0 ? QVariant(IconOf(node)) : QVariant();
    case Qt::CheckStateRole:
        if (column == 0 && data.Kind == feFile)
            return node->CheckState() == TCheckState::csChecked ? Qt::Checked : Qt::Unchecked;
        // An empty value, unlike Unchecked, tells the view that the cell has no mark at all.
        return {};
    case prRadio:
        return column == 0 && data.Kind == feFile;
    case Qt::TextAlignmentRole:
        return column == 0 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

Qt::ItemFlags TFileTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const TFileData &data = Node(index)->Data;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (data.Kind != feTop && (index.column() != 1 || data.Kind == feFile))
        flags |= Qt::ItemIsEditable;
    if (index.column() == 0 && data.Kind == feFile)
        flags |= Qt::ItemIsUserCheckable;
    if (data.Kind == feFile)
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QStringList TFileTreeModel::mimeTypes() const { return {QStringLiteral("text/uri-list")}; }

QMimeData *TFileTreeModel::mimeData(const QModelIndexList &indexes) const
{
    QList<QUrl> urls;
    // A selected row can arrive as one index per column; taking only column 0 yields one URL per
    // file.
    for (const QModelIndex &index : indexes)
        if (index.isValid() && index.column() == 0 && Node(index)->Data.Kind == feFile)
            urls << QUrl::fromLocalFile(QString::fromStdString(FilePathOf(Node(index))));
    // Without data the view starts no drag. Otherwise the caller owns the returned object.
    if (urls.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setUrls(urls);
    return data;
}

bool TFileTreeModel::setData(const QModelIndex &index, const QVariant &, int role)
{
    // The value itself is ignored, so a click on a file already marked is reported too. Text edits
    // are refused here.
    if (role != Qt::CheckStateRole || !index.isValid() || Node(index)->Data.Kind != feFile)
        return false;
    if (Checked)
        Checked(Node(index));
    return true;
}

void TFileTreeModel::ForgetIcon(const TFileNode *node)
{
    if (node->Data.Kind == feTop)
        m_icons.remove(QStringLiteral("top:") + ToQ(node->Data.Name));
}

} // namespace vemora
