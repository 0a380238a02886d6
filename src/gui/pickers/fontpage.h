#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "core/pickers/fontgroups.h"

class QAction;
class QLabel;
class QListWidget;
class QSpinBox;
class QTreeView;

namespace vemora {

class TIconList;
class TFontTreeModel;

// The "Fonts" value page: the installed fonts grouped under the generic families with
// related faces nested, filter buttons, a preview of each face in itself, the family list
// of the value, the character sets of the focused face and a large sample letter.
// Checking a face adds it to the value's family list, unchecking removes it; the new list
// goes out as ValuePicked.
class TFontPage : public QWidget
{
    Q_OBJECT

public:
    TFontPage(TIconList &icons, QWidget *parent = nullptr);
    ~TFontPage() override;

    // What the edit bar holds now.
    void SetFields(const QString &property, const QString &value);
    // The page was chosen: build the tree the first time and rebuild the list from the value.
    void Synchronise();

    TFontTree &Tree() { return m_tree; }
    QTreeView *View() const { return m_view; }
    QListWidget *FontList() const { return m_fontList; }
    // Where the faces come from; tests give their own.
    std::function<std::vector<TFontFace>()> Faces;
    std::function<std::vector<std::string>()> DefaultFaces;

Q_SIGNALS:
    void ValuePicked(const QString &value, const QString &defaultProperty);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Build();
    void Filter();
    void ApplyHidden(TFontNode *node);
    void NodeChecked(TFontNode *node);
    void CheckByName(const std::string &name, bool on);
    void WriteValue();
    void RebuildList();
    void FocusChanged(const QModelIndex &index);
    void ListDoubleClicked();
    void PreviewChanged();

    TIconList &m_icons;
    TFontTree m_tree;
    TFontTreeModel *m_model = nullptr;
    QTreeView *m_view = nullptr;
    QListWidget *m_fontList = nullptr;
    QListWidget *m_charsetList = nullptr;
    QLabel *m_sample = nullptr;
    QLabel *m_sampleName = nullptr;
    QAction *m_defaultFont = nullptr;
    QAction *m_raster = nullptr;
    QAction *m_vector = nullptr;
    QAction *m_trueType = nullptr;
    QAction *m_openType = nullptr;
    QAction *m_preview = nullptr;
    QSpinBox *m_previewHeight = nullptr;
    std::vector<TFontListEntry> m_list;
    std::vector<std::string> m_defaultNames;
    QString m_property;
    QString m_value;
    bool m_built = false;
    bool m_searching = false;
};

} // namespace vemora
