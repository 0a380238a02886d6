/*
 * Answers the questions of the editing commands with modal dialogs. The forms are built once with
 * the window as parent and used again, so each question sets its texts or enabled choices before
 * exec. Text crosses between the core's UTF-8 strings and QString through ToQ and FromQ, and a
 * cancelled question comes back as an empty optional.
 */
#include "gui/editing/commanddialogs.h"

#include <QInputDialog>
#include <QPushButton>
#include <utility>

#include "gui/editing/confirmforms.h"

namespace vemora {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }
std::string FromQ(const QString &text) { return text.toStdString(); }

} // namespace

TCommandDialogs::TCommandDialogs(QWidget *window)
    : m_window(window), m_commentDialog(new TCommentDialog(window)), m_mediaForm(new TMediaForm(window)),
      m_clearForm(new TClearForm(window)), m_deleteForm(new TDeleteForm(window)), m_copyForm(new TCopyForm(window)),
      m_cutForm(new TCutForm(window)), m_pasteForm(new TPasteForm(window))
{
}

std::optional<std::string> TCommandDialogs::AskComment(std::string_view text, std::string_view okCaption)
{
    m_commentDialog->SetText(ToQ(text));
    m_commentDialog->OkButton()->setText(ToQ(okCaption));
    if (m_commentDialog->exec() != QDialog::Accepted)
        return std::nullopt;
    // An accepted empty text is returned as an empty string, which differs from the empty optional
    // of a cancel.
    return FromQ(m_commentDialog->Text());
}

std::optional<std::string> TCommandDialogs::AskMedia(std::string_view text, std::string_view okCaption)
{
    m_mediaForm->SetText(ToQ(text));
    m_mediaForm->SetOkCaption(ToQ(okCaption));
    if (m_mediaForm->exec() != QDialog::Accepted)
        return std::nullopt;
    return FromQ(m_mediaForm->Text());
}

std::optional<std::string> TCommandDialogs::AskText(std::string_view title, std::string_view prompt,
                                                    std::string_view text)
{
    // getText returns an empty string on cancel too, so this flag alone tells a cancel from an
    // empty answer.
    bool ok = false;
    const QString answer =
        QInputDialog::getText(m_window, ToQ(title), ToQ(prompt), QLineEdit::Normal, ToQ(text), &ok);
    if (!ok)
        return std::nullopt;
    return FromQ(answer);
}

std::optional<int> TCommandDialogs::AskChoice(TChoiceForm form, bool firstEnabled, bool secondEnabled)
{
    // The casts give the branches one common pointer type, which the conditional operator needs.
    // Any form not tested for here gets the paste dialog.
    TChooseForm *dialog = form == TChoiceForm::cfDelete ? static_cast<TChooseForm *>(m_deleteForm)
        : form == TChoiceForm::cfCopy                 ? static_cast<TChooseForm *>(m_copyForm)
        : form == TChoiceForm::cfCut                  ? static_cast<TChooseForm *>(m_cutForm)
                                                      : static_cast<TChooseForm *>(m_pasteForm);
    dialog->Enable(firstEnabled, secondEnabled);
    // A negative choice means nothing was picked, and counts as a cancel even when the dialog was
    // accepted.
    if (dialog->exec() != QDialog::Accepted || dialog->Choice() < 0)
        return std::nullopt;
    return dialog->Choice();
}

bool TCommandDialogs::ConfirmClear() { return m_clearForm->exec() == QDialog::Accepted; }

void TCommandDialogs::SetToolImages(const QVector<QIcon> &images)
{
    const std::pair<QDialog *, int> byDialog[] = {{m_clearForm, 11}, {m_deleteForm, 2}, {m_copyForm, 5},
                                                 {m_cutForm, 4}, {m_pasteForm, 6}};
    // A shorter list is allowed: with 5 images, positions 2 and 4 are set while the dialogs at 5,
    // 6 and 11 keep their icons.
    for (const auto &[dialog, index] : byDialog)
        if (index < images.size())
            dialog->setWindowIcon(images[index]);
}

} // namespace vemora
