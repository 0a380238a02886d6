// Does a written style sheet mean what the original meant to a browser? Each sheet is read by
// the browser engine itself (Qt WebEngine) and compared rule by rule: every rule with its
// selector or condition, every declaration block as the longhands the engine keeps, in the
// order that decides between them. Nothing is minified, merged or folded into shorthands, so
// an equal answer is no artefact of a minifier. With --page, the computed style of every
// element of that page (and of its ::before, ::after, ::marker, ::placeholder and
// ::file-selector-button) is compared too.
//
//   vemora-meaning-browser [--page PAGE.html] ORIGINAL OUTPUT [ORIGINAL OUTPUT ...]
//   vemora-meaning-browser [--page PAGE.html] --dump FILE     (the lines compared, for diff)
//   vemora-meaning-browser --documents ORIGINAL OUTPUT ...   (markup: its style elements)
//
// Exit 0 when every pair means the same, 1 when one differs, 2 on a usage or read error.
// Sheets are read as UTF-8. What the engine does not know (a newer at-rule, an unknown one)
// it drops on both sides like a browser of its age would.

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>

#include <cstdio>
#include <optional>

namespace {

std::optional<QString> ReadText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll());
}

QStringList Run(QWebEnginePage &page, const QString &function, const QString &text)
{
    // The text goes into the script as a JSON string, which is a JavaScript string literal.
    const QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    QStringList lines;
    QEventLoop loop;
    page.runJavaScript(QStringLiteral("%1(%2[0])").arg(function, literal), [&](const QVariant &result) {
        lines = result.toStringList();
        loop.quit();
    });
    loop.exec();
    return lines;
}

// Prints where two dumps part, with the rule around it; true when they are equal.
bool Same(const QStringList &original, const QStringList &output, const QString &label)
{
    qsizetype i = 0;
    while (i < original.size() && i < output.size() && original[i] == output[i])
        ++i;
    if (i == original.size() && i == output.size())
        return true;
    std::printf("%s differ at line %lld of %lld / %lld:\n", qPrintable(label), static_cast<long long>(i + 1),
                static_cast<long long>(original.size()), static_cast<long long>(output.size()));
    qsizetype from = i;
    while (from > 0 && i - from < 12 && !original[from].endsWith(QLatin1Char('{')))
        --from;
    for (const auto &[name, lines] : {std::pair{"original", &original}, std::pair{"output", &output}}) {
        std::printf("  %s:\n", name);
        for (qsizetype k = from; k < std::min(lines->size(), i + 4); ++k)
            std::printf("  %s %s\n", k == i ? ">" : " ", qPrintable(lines->at(k)));
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // A check of local text without a window: no display needed, and the engine's sandbox,
    // which refuses to start as root, is no protection here.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QT_LOGGING_RULES", "qt.webenginecontext=false");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString pagePath;
    if (args.size() >= 2 && args[0] == QLatin1String("--page")) {
        pagePath = args[1];
        args = args.mid(2);
    }
    bool dump = false;
    bool documents = false;
    if (!args.isEmpty() && args[0] == QLatin1String("--dump")) {
        dump = true;
        args = args.mid(1);
    } else if (!args.isEmpty() && args[0] == QLatin1String("--documents")) {
        documents = true;
        args = args.mid(1);
    }
    if (args.isEmpty() || (!dump && args.size() % 2 != 0)) {
        std::fprintf(stderr, "usage: vemora-meaning-browser [--page PAGE.html] ORIGINAL OUTPUT [ORIGINAL OUTPUT ...]\n"
                             "       vemora-meaning-browser [--page PAGE.html] --dump FILE\n"
                             "       vemora-meaning-browser --documents ORIGINAL OUTPUT [ORIGINAL OUTPUT ...]\n");
        return 2;
    }

    QFile scriptFile(QStringLiteral(":/dump.js"));
    scriptFile.open(QIODevice::ReadOnly);
    const QString script = QString::fromUtf8(scriptFile.readAll());

    QWebEnginePage page;
    // Loads a page (a blank one for an empty path) and gives it the functions of dump.js.
    const auto load = [&](const QString &path) {
        QEventLoop loading;
        QObject::connect(&page, &QWebEnginePage::loadFinished, &loading, &QEventLoop::quit);
        if (path.isEmpty())
            page.setHtml(QStringLiteral("<!doctype html><html><head></head><body></body></html>"),
                         QUrl(QStringLiteral("http://meaning.invalid/")));
        else
            page.load(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
        loading.exec();
        Run(page, QStringLiteral("(function(s){eval(s);globalThis.vemoraRules=vemoraRules;"
                                 "globalThis.vemoraComputed=vemoraComputed;"
                                 "globalThis.vemoraDocumentRules=vemoraDocumentRules;return[];})"),
            script);
    };

    if (documents) {
        bool allSame = true;
        for (qsizetype i = 0; i < args.size(); i += 2) {
            load(args[i]);
            const QStringList original = Run(page, QStringLiteral("vemoraDocumentRules"), QString());
            load(args[i + 1]);
            const QStringList output = Run(page, QStringLiteral("vemoraDocumentRules"), QString());
            const QString label = args[i] + QLatin1String(" / ") + args[i + 1];
            const bool same = Same(original, output, label + QLatin1String(" style elements"));
            if (same)
                std::printf("%s: same meaning\n", qPrintable(label));
            allSame = allSame && same;
        }
        return allSame ? 0 : 1;
    }
    load(pagePath);

    if (dump) {
        const std::optional<QString> text = ReadText(args[0]);
        if (!text)
            return 2;
        QStringList lines = Run(page, QStringLiteral("vemoraRules"), *text);
        if (!pagePath.isEmpty())
            lines += Run(page, QStringLiteral("vemoraComputed"), *text);
        for (const QString &line : lines)
            std::printf("%s\n", qPrintable(line));
        return 0;
    }

    bool allSame = true;
    for (qsizetype i = 0; i < args.size(); i += 2) {
        const std::optional<QString> original = ReadText(args[i]);
        const std::optional<QString> output = ReadText(args[i + 1]);
        if (!original || !output)
            return 2;
        const QString label = args[i] + QLatin1String(" / ") + args[i + 1];
        bool same = Same(Run(page, QStringLiteral("vemoraRules"), *original),
                         Run(page, QStringLiteral("vemoraRules"), *output), label + QLatin1String(" rules"));
        if (same && !pagePath.isEmpty())
            same = Same(Run(page, QStringLiteral("vemoraComputed"), *original),
                        Run(page, QStringLiteral("vemoraComputed"), *output), label + QLatin1String(" computed styles"));
        if (same)
            std::printf("%s: same meaning\n", qPrintable(label));
        allSame = allSame && same;
    }
    return allSame ? 0 : 1;
}
