#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// A folder opened once and then used through that opening, never through its path again: a
// folder swapped for a link (or another folder) after the opening is not followed, the entries
// listed and removed are those of the folder that was opened.
class FolderHandle {
public:
    // Opens the folder at path; a link in its place is not followed (isOpen() is false then).
    explicit FolderHandle(const QString& path);
    ~FolderHandle();
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    bool isOpen() const { return m_handle >= 0; }

    // The names of the regular files in the folder; links, folders and the like are left out.
    QStringList regularFileNames() const;

    // Removes the entry name from the folder when it is a regular file; a link, folder or
    // anything else is kept. True when a file was removed.
    bool removeRegularFile(const QString& name) const;

private:
    int m_handle = -1;
};

}  // namespace platform
