#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace vemora {

// The question at start-up when the editor is not the desktop's program for style sheets.
// "Yes" accepts, "No" or the close box rejects; however it closes, an unchecked
// "Always perform this check" box turns the question off for good.
class TPromptForm : public QDialog
{
    Q_OBJECT

public:
    explicit TPromptForm(QWidget *parent = nullptr);

    QCheckBox *AskBox() const { return m_askBox; }
    QPushButton *YesButton() const { return m_yes; }
    QPushButton *NoButton() const { return m_no; }

    void done(int result) override;

private:
    QCheckBox *m_askBox = nullptr;
    QPushButton *m_yes = nullptr;
    QPushButton *m_no = nullptr;
};

} // namespace vemora
