#pragma once

#include "frmMain.h"
#include "support/FakePlatform.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

// A fresh plan folder with a platform double; window() builds frmMain on it
// (running start-up), again after a quit to see what was saved.
class PlanFixture
{
public:
    explicit PlanFixture(Edition edition = Edition::Editor);

    QString folder() const { return m_dir.path(); }
    QString path(const QString &relative) const;
    FakePlatform platform;

    frmMain &window();           // creates it on first use
    frmMain &reopen();           // a new window on the same folder
    void dropWindow() { m_window.reset(); }

    // Writes a drawing file made with the canvas model alone.
    bool writePlanFile(const std::function<void(class Drawing &)> &build, const QString &relative = QStringLiteral("pic"));
    QByteArray fileBytes(const QString &relative) const;

private:
    QTemporaryDir m_dir;
    Edition m_edition;
    std::unique_ptr<frmMain> m_window;
};
