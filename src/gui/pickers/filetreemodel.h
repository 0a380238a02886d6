#pragma once

#include <QDateTime>
#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <functional>
#include <vector>

#include "core/pickers/filenodes.h"
#include "gui/pickers/plaintreemodel.h"

namespace vemora {

// A time stamp of the file tree as a date and time of this machine.
QDateTime StampToDateTime(std::int64_t time);

// The file tree's columns over the core tree: name with icon and radio, size, and the
// date and time of the chosen time stamp. Listed entries come in through the model, so that
// a folder's rows arrive as one insertion, numbered and ready to expand. Which folder is
// listed when, the masks and the chosen file are the page's; the model only shows them.
class TFileTreeModel : public TPlainTreeModel<TFileData>
{
public:
    TFileTreeModel(TFileTree &tree, QObject *parent);

    // A click on a file's radio; the page makes the file the chosen one.
    std::function<void(TFileNode *)> Checked;
    TTimeKind Time = TTimeKind::tkCreation;

    // A folder's entries (or the tops below the root) as its rows in listing order; all but
    // files can be expanded.
    void AppendEntries(TFileNode *folder, std::vector<TFileData> entries);
    // A folder's new listing in place of the one shown (MergeListing), its rows not yet
    // repainted.
    void MergeEntries(TFileNode *folder, std::vector<TFileData> entries, const TFileSort &sort);

    QIcon IconOf(const TFileNode *node) const;
    QString CellText(const TFileNode *node, int column) const;
    void ForgetIcon(const TFileNode *node);

    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Files leave the page as a file list, as from a file manager (the project tree adds
    // them); a drag only copies.
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    TFileTree &m_files;
    QFileIconProvider m_provider;
    mutable QHash<QString, QIcon> m_icons;
};

} // namespace vemora
