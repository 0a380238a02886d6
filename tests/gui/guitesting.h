#pragma once

// Small helpers the window tests share: files of a test's project and items by name.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <string_view>

#include "core/model/cssdata.h"
#include "gui/app/mainform.h"

inline void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The child of node named name, or null (also for a null node).
inline vemora::TCSSNode *Child(vemora::TCSSNode *node, std::string_view name)
{
    if (!node)
        return nullptr;
    for (vemora::TCSSNode *child : node->Children())
        if (child->Data.Name.View() == name)
            return child;
    return nullptr;
}

// Writes a sheet into the test's folder and opens it in the window, as the command line
// does; gives the sheet's item.
inline vemora::TCSSNode *OpenSheetIn(vemora::TMainForm &window, const QTemporaryDir &dir, const QString &name,
                                     const QByteArray &css)
{
    const QString path = dir.filePath(name);
    WriteFile(path, css);
    window.OpenArgument(path);
    QCoreApplication::processEvents();
    vemora::TCSSNode *folder = window.Tree().Root()->LastChild();
    return folder ? folder->LastChild() : nullptr;
}
