/*
 * Holds a temporary plan folder, a platform double and a main window created on demand. window()
 * builds frmMain on the folder the first time it is asked for. reopen() destroys that window and
 * builds a new one on the same folder. writePlanFile and fileBytes write and read files in the
 * folder by relative path.
 */
#include "support/PlanFixture.h"

#include "canvas/Drawing.h"
#include "canvas/DrawingFile.h"

#include <QDir>
#include <QFile>

PlanFixture::PlanFixture(Edition edition)
    : m_edition(edition)
{
}

QString PlanFixture::path(const QString &relative) const
{
    return QDir(m_dir.path()).filePath(relative);
}

frmMain &PlanFixture::window()
{
    if (!m_window)
        m_window = std::make_unique<frmMain>(m_edition, platform, m_dir.path());
    return *m_window;
}

frmMain &PlanFixture::reopen()
{
    // The old window is destroyed before the new one is built on the same folder.
    m_window.reset();
    return window();
}

bool PlanFixture::writePlanFile(const std::function<void(Drawing &)> &build, const QString &relative)
{
    Drawing drawing;
    build(drawing);
    // The error text is discarded; callers get only success or failure.
    QString error;
    return DrawingFile::save(drawing, path(relative), &error);
}

QByteArray PlanFixture::fileBytes(const QString &relative) const
{
    QFile file(path(relative));
    // A missing or unreadable file gives an empty array, just as an empty file does.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
