#pragma once

#include <QObject>
#include <QPalette>

#include "gui/app/actions.h"

class QComboBox;
class QTabWidget;
class QWidget;

namespace vemora {

class TColorPage;
class TFilePage;
class TFontPage;
class TPropertyPage;
class TSelectorPage;
class TValueSetsPage;

// The pages the search box finds names in, beside the code page that has its own search.
struct TNameSearchPages
{
    QTabWidget *Pages = nullptr;
    QTabWidget *ValuePages = nullptr;
    QWidget *CodePage = nullptr;
    TSelectorPage *Selectors = nullptr;
    TPropertyPage *Properties = nullptr;
    TValueSetsPage *Sets = nullptr;
    TColorPage *Colors = nullptr;
    TFontPage *Fonts = nullptr;
    TFilePage *Files = nullptr;
};

// The search box over the catalogues and pickers: typing focuses the first entry whose
// name contains the text (opening the collapsed branch it is in), Enter, Find Next (F3)
// and Find First (Ctrl+F) go on from there. The keyboard stays in the box, so the text can
// be typed on. With an empty box the two find actions keep finding the focused project
// item, which the spaces wiring does; a box with no match turns red. The box is enabled
// where it searches something.
class TNameSearch : public QObject
{
    Q_OBJECT

public:
    TNameSearch(QComboBox &box, const TNameSearchPages &pages, TActionList &actions, QObject *parent = nullptr);

    // Finds the text of the box on the page shown; false when nothing matches or the page
    // has no names to search.
    bool Find(bool next);
    // True when the page shown has names to search.
    bool Searchable() const;

private:
    void UpdateBox();
    void ShowFound(bool found);

    QComboBox &m_box;
    TNameSearchPages m_pages;
    QPalette m_palette;
};

} // namespace vemora
