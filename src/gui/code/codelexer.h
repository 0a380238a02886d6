#pragma once

#include "gui/code/qscintilla.h"
#include <QColor>
#include <QFont>
#include <vector>

#include "core/code/codestyler.h"
#include "core/code/htmlexport.h"

namespace vemora {

// The colours and font the code view takes from the options.
struct TCodeLook
{
    QColor Text = Qt::black;
    QColor Background = Qt::white;
    QColor Selector = Qt::blue;
    QColor Property = QColor(0x00, 0x80, 0xC0);
    QColor Comment = QColor(0x00, 0x80, 0x00);
    QColor Selection = QColor(0xE0, 0xE0, 0xE0);
    QFont Font = QFont(QStringLiteral("Monospace"), 10);
};

// The code view's one lexer over all its languages: the core's styler colours line by line
// and keeps where each line ends in the editor's line states, so a change restyles only
// from its own line on, and only as far as the view shows.
class TCodeLexer : public QsciLexerCustom
{
    Q_OBJECT

public:
    explicit TCodeLexer(QObject *parent = nullptr);

    const char *language() const override { return "Vemora"; }
    QString description(int style) const override;
    void styleText(int start, int end) override;

    const TCodeStyler &Styler() const { return m_styler; }
    // A new language or mode colours the whole text again.
    void SetStyler(const TCodeStyler &styler);
    void SetLook(const TCodeLook &look);
    const TCodeLook &Look() const { return m_look; }
    // Colours and font styles per style number, for the HTML export.
    std::vector<TExportStyle> ExportLook() const;

private:
    QColor StyleColor(int style) const;
    bool StyleBold(int style) const;
    bool StyleItalic(int style) const;

    TCodeStyler m_styler;
    TCodeLook m_look;
};

} // namespace vemora
