/*
 * Registers the scheme once per process, then answers its requests from a list of viewers, each
 * tied to its files and a document path. Show and Forget keep that list, and requestStarted goes
 * through it until one viewer's scope accepts the address; that viewer alone decides the answer.
 * The entries hold plain pointers, so a TLiveFiles must outlive the entry that names it.
 */
#include "gui/preview/previewscheme.h"

#include <QBuffer>
#include <QFile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/preview/liveupdate.h"
#include "core/preview/previewscope.h"

namespace vemora {

namespace {

bool g_registered = false;

QByteArray SchemeName() { return QByteArray(kPreviewScheme.data(), static_cast<qsizetype>(kPreviewScheme.size())); }

} // namespace

void RegisterPreviewScheme()
{
    if (g_registered)
        return;
    QWebEngineUrlScheme scheme(SchemeName());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure, so that a page gets what it would get from a server of today; not local, so
    // that it reaches no "file:" URL.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
    g_registered = true;
}

bool PreviewSchemeRegistered() { return g_registered; }

void TPreviewSchemeHandler::Show(QObject *viewer, TLiveFiles *files, const std::string &documentPath)
{
    // Asked before Forget removes the entry, since otherwise each repeated Show of a listed viewer
    // would add another connection to its destroyed signal.
    const bool known = std::any_of(m_viewers.begin(), m_viewers.end(),
                                   [viewer](const TViewer &seen) { return seen.Viewer == viewer; });
    Forget(viewer);
    m_viewers.push_back({viewer, files, documentPath});
    if (!known)
        connect(viewer, &QObject::destroyed, this, [this, viewer] { Forget(viewer); });
}

void TPreviewSchemeHandler::Forget(QObject *viewer)
{
    // The pointer is only compared, never followed, because on destroyed the viewer is already
    // being taken apart. A viewer not in the list changes nothing.
    std::erase_if(m_viewers, [viewer](const TViewer &seen) { return seen.Viewer == viewer; });
}

void TPreviewSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    if (job->requestMethod() != QByteArrayLiteral("GET")) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const std::string url = job->requestUrl().toString(QUrl::FullyEncoded).toStdString();
    for (const TViewer &viewer : m_viewers) {
        const TPreviewTarget target = PreviewTargetOf(url, viewer.Files->Scope({viewer.DocumentPath}));
        if (!target.Ok())
            continue;
        const std::string_view type = PreviewMimeType(target.Path);
        const QByteArray mime(type.data(), static_cast<qsizetype>(type.size()));
        // Asked before the disk, so an unsaved edit wins over the saved file.
        if (std::optional<std::string> text = viewer.Files->CurrentText(target.Path)) {
            // The job owns the buffer, as it does the file below: the engine reads from it after
            // this method has returned, and it goes away with the job.
            auto *buffer = new QBuffer(job);
            buffer->setData(QByteArray::fromStdString(*text));
            buffer->open(QIODevice::ReadOnly);
            job->reply(mime, buffer);
            return;
        }
        // A pipe or a device would never end: only regular files come from the disk.
        std::error_code code;
        // With the error code this does not throw; a missing or unreadable path gives false and
        // the request ends as not found, without asking the next viewer.
        if (!std::filesystem::is_regular_file(target.Path, code)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto *file = new QFile(QString::fromStdString(target.Path), job);
        if (!file->open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::RequestFailed);
            return;
        }
        job->reply(mime, file);
        return;
    }
    // Reached when no viewer accepts the address, which includes an empty list.
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
}

} // namespace vemora
