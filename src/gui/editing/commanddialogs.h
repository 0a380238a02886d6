#pragma once

#include <QIcon>
#include <QVector>
#include <optional>
#include <string>
#include <string_view>

#include "core/editing/itemcommands.h"

class QWidget;

namespace vemora {

class TClearForm;
class TCommentDialog;
class TCopyForm;
class TCutForm;
class TDeleteForm;
class TMediaForm;
class TPasteForm;

// The questions of the item commands and of "Clear Project", asked with the editor's own
// dialogs over the window: a comment's text, a media rule, a one-line text, and the choice
// of Delete, Copy, Cut and Paste. Each answers nothing on Cancel. The question whether a
// modified file is saved stays with the window, where tests answer it without a dialog.
class TCommandDialogs
{
public:
    explicit TCommandDialogs(QWidget *window);

    std::optional<std::string> AskComment(std::string_view text, std::string_view okCaption);
    std::optional<std::string> AskMedia(std::string_view text, std::string_view okCaption);
    std::optional<std::string> AskText(std::string_view title, std::string_view prompt, std::string_view text);
    std::optional<int> AskChoice(TChoiceForm form, bool firstEnabled, bool secondEnabled);
    // "Clear Project?"; true is OK.
    bool ConfirmClear();

    // The comment dialog takes the code font and the comment colour of the options.
    TCommentDialog &CommentDialog() const { return *m_commentDialog; }
    // A dialog shows the tool image its question is about.
    void SetToolImages(const QVector<QIcon> &images);

private:
    QWidget *m_window;
    TCommentDialog *m_commentDialog;
    TMediaForm *m_mediaForm;
    TClearForm *m_clearForm;
    TDeleteForm *m_deleteForm;
    TCopyForm *m_copyForm;
    TCutForm *m_cutForm;
    TPasteForm *m_pasteForm;
};

} // namespace vemora
