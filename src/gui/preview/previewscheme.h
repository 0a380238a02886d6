#pragma once

#include <QWebEngineUrlSchemeHandler>
#include <string>
#include <vector>

namespace vemora {

class TLiveFiles;

// Makes the live preview's scheme known to the browser engine: a secure scheme with a
// host, so that the page's relative references resolve as on a web server, which no page
// of another scheme may load and which reaches no local file itself. Called once, before
// the QApplication is made.
void RegisterPreviewScheme();
// Whether RegisterPreviewScheme ran in this process.
bool PreviewSchemeRegistered();

// Serves the live preview's requests: a file the project holds with its current text (as
// saving would write it), any other file of a document's folder tree from the disk, and
// nothing else (the core's TPreviewScope decides; a refusal is an error of the request,
// never a file). Pages say which document they show; every page of the preview profile
// may read what any of them may.
class TPreviewSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // viewer shows the document at documentPath with the texts of files, until it is taken
    // away (or the viewer is destroyed).
    void Show(QObject *viewer, TLiveFiles *files, const std::string &documentPath);
    void Forget(QObject *viewer);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    struct TViewer
    {
        QObject *Viewer = nullptr;
        TLiveFiles *Files = nullptr;
        std::string DocumentPath;
    };
    std::vector<TViewer> m_viewers;
};

} // namespace vemora
