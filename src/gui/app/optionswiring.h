#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <string>

#include "core/settings/options.h"
#include "gui/app/actions.h"

class QWidget;

namespace vemora {

class TCodePage;
class TColorPage;
class TCommentDialog;
class TCSSTree;
class TOptionsExForm;
class TQuickToolbars;
class TSpacePage;

// The options file, the options dialog and the looks the options give: the tree's
// colours, sizes and font, the spaces, tool tips, quick toolbar hints, the comment dialog,
// the code view and the colour picker all draw with them. It reaches every area, so it
// stands beside the window rather than in one of them.
class TOptionsWiring : public QObject
{
    Q_OBJECT

public:
    // title heads the message boxes; window is the parent of the dialog.
    TOptionsWiring(TOptions &options, const QString &dataFolder, TCSSTree &cssTree,
                   const std::array<TSpacePage *, 3> &spaces, TQuickToolbars &quick, TCommentDialog &commentDialog,
                   TCodePage &codePage, TColorPage &colorPage, TActionList &actions, const QString &title,
                   QWidget *window);

    // Reads the options file (the defaults when it is unreadable, without a question) and
    // applies it.
    void LoadOptionsFile();
    // Applies the options to every widget that draws with them.
    void SetFromOptions();
    // Writes the options as they are now to the file they came from; an error text or empty.
    std::string SaveOptionsFile() const;

private:
    void ShowOptions();

    TOptions &m_options;
    QString m_dataFolder;
    TCSSTree &m_cssTree;
    std::array<TSpacePage *, 3> m_spaces;
    TQuickToolbars &m_quick;
    TCommentDialog &m_commentDialog;
    TCodePage &m_codePage;
    TColorPage &m_colorPage;
    QString m_title;
    QWidget *m_window;
    std::string m_optionsPath;
    TOptionsExForm *m_optionsForm = nullptr;
};

} // namespace vemora
