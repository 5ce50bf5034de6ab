#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <chrono>
#include <memory>

namespace platform {

// Who may use a file or folder besides its owner: nobody, or the members of its group
// (reading, or reading and writing). The group is the one the file system gives a new entry:
// on Linux the group of a set-group-id parent folder, which is how till users share a folder.
// Other users get a right only with EveryoneReads, for what is published to other programs
// (reading, never writing).
enum class Sharing { OwnerOnly, GroupReads, GroupWrites, EveryoneReads };

// Creates the folder when missing (missing parents as the system's defaults make them) and
// gives the folder it made sharing's rights whatever the umask, keeping a set-group-id bit it
// inherited. An existing folder keeps its rights. False when there is no folder afterwards or
// its rights could not be set.
bool makeFolder(const QString& folder, Sharing sharing);

// Creates the folder when missing and restricts it, also when it exists, to its owner.
bool makePrivateFolder(const QString& folder);

// Creates the file when missing and gives it sharing's rights whatever the umask, also when it
// exists. Never follows a link and never blocks on a FIFO; false for anything but a regular
// file in its place.
bool makeFile(const QString& file, Sharing sharing);

// Whether an append returns once the bytes are with the system, or once they are on the disk.
enum class Durability { Buffered, Synced };

// Appends bytes to the regular file at path, creating it with newFileSharing's rights
// (whatever the umask) when missing. Never follows a link, never blocks on a FIFO, never takes
// a terminal, never writes to anything but a regular file. True when every byte was written
// (and, Synced, flushed to the disk).
bool appendToFile(const QString& path, const QByteArray& bytes, Sharing newFileSharing,
                  Durability durability = Durability::Buffered);

// Appends one line (bytes ending in "\n") to the regular file name in folder, creating it with
// newFileSharing's rights (whatever the umask) when missing, and returns once it is on the
// disk. Neither folder nor the file is ever a link (the folders above folder may be), nothing
// but a regular file is written, and no FIFO blocks. Every writer holds an exclusive lock on
// the file (flock) while it appends, waiting at most lockWait for another's: a line that cannot
// be written whole (a full disk) is cut off again, and one left unfinished by a writer that
// died is ended before this one, so every line starts a line of its own. The file is read and
// written. True when the whole line is on the disk.
bool appendLine(const QString& folder, const QString& name, const QByteArray& line,
                Sharing newFileSharing,
                std::chrono::milliseconds lockWait = std::chrono::seconds(5));

// appendToFile for a file kept within a size: when the regular file at path holds bytes and
// would pass limit with these, it is first renamed to path + ".1", replacing an older one, and
// the bytes begin a new file. Every writer, in this process or another, takes a lock on the file
// for this, so only one of them rotates and none writes into a file rotated away. A link, FIFO,
// device or folder at path is never renamed nor written through. When the rotation cannot be
// done (something at path + ".1" that cannot be replaced, no right to rename, a lock held for
// long), the bytes are appended all the same as long as the file stays within twice the limit.
// False when the bytes were not written.
bool appendToRotatedFile(const QString& path, const QByteArray& bytes, Sharing newFileSharing,
                         qint64 limit);

// What this user can tell of a file: it is not there, it can be read, or it cannot be read (no
// right to it, or to search its folder, so that whether it is there is not known either).
enum class Readability { Missing, Readable, Unreadable };
Readability readability(const QString& path);

// Replaces the file at path as a whole: the bytes go into a new file in the same folder, which
// gets sharing's rights whatever the umask and is flushed to the disk, and that file is then
// renamed to path. A reader sees the old content or the new, never a part of it. A link at path
// is replaced, never written through; a folder there is left alone. False when the new content
// is not in place: the old file is kept then and no temporary file is left behind.
bool replaceFile(const QString& path, const QByteArray& bytes, Sharing sharing);

// Whether path names a regular file (after following links).
bool isRegularFile(const QString& path);

// The whole content of the regular file; empty when it cannot be read. Never blocks on a FIFO.
// Cheap enough to call for every request.
QByteArray readWholeFile(const QString& path);

// A regular file opened for reading, or why there is none.
struct FileForReading {
    enum class Status {
        Opened,
        Missing,     // neither the file nor its folder is there
        NotRegular,  // a link, FIFO, device or folder in the file's place, or a link (or
                     // anything but a folder) in the folder's
        Failed       // error says why
    };
    Status status = Status::Failed;
    std::unique_ptr<QFile> file;  // open for reading, unbuffered, when Opened
    QString error;
};

// Opens the file name in folder for reading. Follows no link in the place of the file or of
// the folder, never blocks on a FIFO and never takes a terminal.
FileForReading openFileForReading(const QString& folder, const QString& name);

}  // namespace platform
