#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace vemora {

// The ".css" association on a Linux desktop: the desktop's default application for
// text/css, asked and set with its own MIME tool (xdg-mime, run directly, never through a
// shell), and the editor's desktop entry, written for the user when the desktop has none.
class TDesktopAssociation
{
public:
    // dataFolder holds Desktop/vemora.desktop and the icon the user's entry names.
    explicit TDesktopAssociation(const QString &dataFolder);

    // The MIME tool; empty when the desktop has none (then nothing is asked or set).
    QString Tool;
    // The program the user's entry starts: this editor.
    QString Executable;
    int TimeoutMs = 10000;

    bool Available() const { return !Tool.isEmpty(); }
    // The desktop entry that opens style sheets now ("" when none or no answer).
    QString DefaultEntry() const;
    bool IsDefaultEditor() const;
    // Writes the user's entry when the desktop has none of the editor (or the one written
    // earlier names a program that is gone), then makes it the default for text/css.
    // False, with error set, when either step fails.
    bool Register(QString *error = nullptr) const;
    QString UserEntryPath() const;

    // "Prompt default": the user asked not to be asked again.
    static bool PromptTurnedOff();
    static void TurnPromptOff();

private:
    bool EnsureDesktopEntry(QString *error) const;
    bool Run(const QStringList &arguments, QByteArray *output, QString *error) const;

    QString m_dataFolder;
};

// The start-up check: asks with the prompt when the editor is not the default and the
// question is not turned off; "Yes" registers.
void RunAssociationCheck(const TDesktopAssociation &association, QWidget *parent = nullptr);
// The same check without holding up the window: the MIME tool answers in the background
// (it can take a second or more), and the prompt shows over parent once it has.
void StartAssociationCheck(const TDesktopAssociation &association, QWidget *parent);

} // namespace vemora
