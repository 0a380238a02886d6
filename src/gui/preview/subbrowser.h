#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace vemora {

// A browser that shows a preview page: it loads a local page, then takes a new style for
// the page and a new body. A call made while the page is still loading is kept, at most
// one style and one body, the later call winning, and applied once the page is there
// (body first). The engines differ only in what they can show.
class TSubBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit TSubBrowser(QWidget *parent = nullptr);

    // Starts loading the page of a local file.
    virtual void Open(const QString &path) = 0;
    // Puts css into the page's style. False when the page is not ready: css is then kept.
    bool SetStyle(const QString &css) { return SetStyleParts(QStringList{css}); }
    // The same for a style given in parts (the rules of a sheet, in order): the page's style
    // is their text one after the other. An engine may then change only the parts that
    // differ from what it set before, so that a change of one rule costs little.
    bool SetStyleParts(const QStringList &parts);
    // Replaces the content of the page's body, with the same rules.
    bool SetBody(const QString &html);

    bool Loading() const { return m_loading; }
    QString PendingStyle() const { return m_pendingStyle.join(QString()); }
    QString PendingBody() const { return m_pendingBody; }

Q_SIGNALS:
    // The page of the last Open is there (or could not be loaded).
    void Loaded(bool ok);
    // A style or body has reached the page.
    void StyleSet();
    void BodySet();

protected:
    // The engine's part: the page is ready when these are called.
    virtual void ApplyStyle(const QStringList &parts) = 0;
    virtual void ApplyBody(const QString &html) = 0;
    // Called by the engine: Open starts a new page, which takes nothing meant for the one
    // before it; a navigation inside the page starts loading too; completion applies what
    // is pending.
    void StartPage()
    {
        m_loading = true;
        m_hasPendingStyle = m_hasPendingBody = false;
        m_pendingStyle.clear();
        m_pendingBody.clear();
    }
    void StartLoading() { m_loading = true; }
    void LoadingFinished(bool ok);

private:
    bool m_loading = false;
    bool m_hasPendingStyle = false;
    bool m_hasPendingBody = false;
    QStringList m_pendingStyle;
    QString m_pendingBody;
};

} // namespace vemora
