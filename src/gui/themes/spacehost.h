#pragma once

#include <QObject>
#include <functional>

#include "core/themes/spacehost.h"

namespace vemora {

class TCSSTree;
class TProjectFiles;

// The window as the spaces see it: the project tree's focus, new style sheets through the
// project's files, and the edit bar's fields through whoever the window connects.
class TSpaceHost : public QObject, public ISpaceHost
{
    Q_OBJECT

public:
    TSpaceHost(TCSSTree &cssTree, TProjectFiles &files, QObject *parent = nullptr);

    // Loading a file's content, as the window does it (with its messages).
    std::function<void(TCSSNode *)> Load;
    // The edit bar's property field; empty until an edit bar answers.
    std::function<QString()> PropertyEdit;

    TCSSNode *FocusedItem() override;
    void FocusItem(TCSSNode *item) override;
    TCSSNode *EnsureCurrentStyle() override;
    void LoadContent(TCSSNode *item) override;
    void ExpandItem(TCSSNode *item) override;
    std::string PropertyEditText() override;
    void SetValueEdit(std::string_view text) override;
    void PreviewChanged() override;

Q_SIGNALS:
    // A space chose a value for the edit bar's value field.
    void ValueEditWanted(const QString &text);
    void PreviewWanted();
    void ErrorReported(const QString &text);

private:
    TCSSTree &m_cssTree;
    TProjectFiles &m_files;
};

} // namespace vemora
