#pragma once

#include "gui/preview/subbrowser.h"

class QLabel;

namespace vemora {

// Stands in for the full engine when it cannot start here: it says why and what helps,
// takes every call and changes nothing. The light engine still works.
class TNotWebEngineSubBrowser : public TSubBrowser
{
    Q_OBJECT

public:
    TNotWebEngineSubBrowser(const QString &reason, QWidget *parent = nullptr);

    void Open(const QString &) override {}
    QLabel *TextLabel() const { return m_text; }

protected:
    void ApplyStyle(const QStringList &) override {}
    void ApplyBody(const QString &) override {}

private:
    QLabel *m_text = nullptr;
};

} // namespace vemora
