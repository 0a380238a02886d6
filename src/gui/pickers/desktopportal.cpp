/*
 * Talks to the desktop over the session bus: to the portal for picking a colour and for choosing
 * an application, and to the file manager for showing a file. A call first checks that the service
 * runs or can be activated, then waits up to five seconds for the reply, and an absent service or
 * an error reply gives false. The colour comes after that reply, as a signal caught by a request
 * object that hands it to the callback and then deletes itself.
 */
#include "gui/pickers/desktopportal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QGuiApplication>
#include <QUrl>
#include <QUuid>

namespace vemora {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

bool ServiceThere(const QString &service)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(service);
    if (registered.isValid() && registered.value())
        return true;
    // Activatable services start on the first call.
    const QDBusReply<QStringList> activatable = bus.interface()->call(QStringLiteral("ListActivatableNames"));
    return activatable.isValid() && activatable.value().contains(service);
}

// Receives the portal's answer to one request.
class TPortalRequest : public QObject
{
    Q_OBJECT

public:
    TPortalRequest(std::function<void(const QColor &)> done, QObject *parent) : QObject(parent), m_done(std::move(done)) {}

public Q_SLOTS:
    void Response(uint response, const QVariantMap &results)
    {
        QColor color;
        // Code 0 is the portal's success answer. With another code, or without a colour in the
        // results, the colour stays invalid and the callback still runs.
        if (response == 0 && results.contains(QStringLiteral("color"))) {
            const QDBusArgument argument = results.value(QStringLiteral("color")).value<QDBusArgument>();
            double red = 0, green = 0, blue = 0;
            // The colour is a D-Bus structure of three doubles from 0 to 1, read in order between
            // the begin and end calls; 1, 0.5, 0 becomes an orange.
            argument.beginStructure();
            argument >> red >> green >> blue;
            argument.endStructure();
            color = QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue));
        }
        m_done(color);
        // Deletion waits for the event loop, because the object is still running its own slot.
        deleteLater();
    }

private:
    std::function<void(const QColor &)> m_done;
};

} // namespace

// Decided by the name of Qt's platform plugin; a name other than wayland counts as readable.
bool ScreenPixelsAvailable() { return QGuiApplication::platformName() != QLatin1String("wayland"); }

bool PortalPickColor(QObject *context, std::function<void(const QColor &)> done)
{
    if (!ServiceThere(kPortalService))
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The answer comes on a request object whose path the token makes known in advance.
    const QString token = QStringLiteral("vemora") + QUuid::createUuid().toString(QUuid::Id128);
    // The unique bus name is turned into a path element: the colon is cut off and dots become
    // underscores, so :1.42 gives 1_42. The token has no dashes or braces and fits into an object
    // path as it is.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    auto *request = new TPortalRequest(std::move(done), context);
    // Connected before the call goes out, so that a quick answer is not missed.
    if (!bus.connect(kPortalService, path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                     request, SLOT(Response(uint, QVariantMap)))) {
        delete request;
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath,
                                                       QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                       QStringLiteral("PickColor"));
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    // A good reply only says that the request was taken; the colour follows through Response. On
    // an error the request is deleted here, so the callback does not run after a false return.
    if (reply.type() == QDBusMessage::ErrorMessage) {
        delete request;
        return false;
    }
    return true;
}

bool PortalOpenWith(const QString &path)
{
    if (!ServiceThere(kPortalService))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath,
                                                       QStringLiteral("org.freedesktop.portal.OpenURI"),
                                                       QStringLiteral("OpenURI"));
    call << QString() << QUrl::fromLocalFile(path).toString() << QVariantMap{{QStringLiteral("ask"), true}};
    // True means that the portal accepted the request, not that the user picked an application.
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000).type() != QDBusMessage::ErrorMessage;
}

bool ShowInFileManager(const QString &path)
{
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    if (!ServiceThere(service))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"), service,
                                                       QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000).type() != QDBusMessage::ErrorMessage;
}

} // namespace vemora

#include "desktopportal.moc"
