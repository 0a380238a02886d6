#pragma once

// The window tests' way into a page of the full engine: run a script and wait for its answer.

#include <QDebug>
#include <QElapsedTimer>
#include <QString>
#include <QTest>
#include <QVariant>

#include "gui/preview/webenginebrowser.h"

// Runs a script on the page and waits for its result.
inline QVariant Evaluate(vemora::TSubBrowser *browser, const QString &script)
{
    auto *web = qobject_cast<vemora::TWebEngineSubBrowser *>(browser);
    if (!web)
        return {};
    QVariant result;
    bool done = false;
    web->Evaluate(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 10000)
        QTest::qWait(10);
    if (!done)
        qWarning() << "no answer from the page to" << script;
    return result;
}

// Waits until the page has loaded and a script sees what is expected.
inline bool WaitForPage(vemora::TSubBrowser *browser, const QString &script, const QVariant &expected,
                        int timeout = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeout) {
        if (!browser->Loading() && Evaluate(browser, script) == expected)
            return true;
        QTest::qWait(50);
    }
    qWarning() << "page shows" << Evaluate(browser, script) << "instead of" << expected
               << Evaluate(browser, QStringLiteral("document.documentElement.outerHTML"));
    return false;
}
