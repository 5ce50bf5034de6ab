#include "platform/linux/SysfsSerialPortProbe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

constexpr long kDevptsMagic = 0x1cd1;
constexpr unsigned kTtyAuxMajor = 5;  // /dev/tty, /dev/console, /dev/ptmx
constexpr unsigned kPtmxMinor = 2;

bool isPseudoTerminalSlave(const QByteArray& path, unsigned major, unsigned minor) {
    struct statfs fs {};
    if (::statfs(path.constData(), &fs) != 0 || fs.f_type != kDevptsMagic) {
        return false;
    }
    return !(major == kTtyAuxMajor && minor == kPtmxMinor);
}

// The serial core's port type; "0" means no UART was found at that port.
bool knownPortType(const QString& typeFile) {
    QFile file(typeFile);
    if (!file.exists()) {
        return true;  // not a serial-core port (USB serial adapters and the like)
    }
    return file.open(QIODevice::ReadOnly) && file.readAll().trimmed() != "0";
}

}  // namespace

SysfsSerialPortProbe::SysfsSerialPortProbe(QString sysfsRoot) : m_sysfsRoot(std::move(sysfsRoot)) {}

bool SysfsSerialPortProbe::isSerialPort(const QString& deviceFile) const {
    const QByteArray path = QFile::encodeName(deviceFile);
    struct stat node {};
    if (path.isEmpty() || ::stat(path.constData(), &node) != 0 || !S_ISCHR(node.st_mode)) {
        return false;
    }
    if (::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) != 0) {
        return false;
    }
    const unsigned major = ::major(node.st_rdev);
    const unsigned minor = ::minor(node.st_rdev);
    return isPseudoTerminalSlave(path, major, minor) || isHardwareTty(major, minor);
}

bool SysfsSerialPortProbe::isHardwareTty(unsigned major, unsigned minor) const {
    const QDir device(m_sysfsRoot + QStringLiteral("/dev/char/%1:%2").arg(major).arg(minor));
    const QFileInfo subsystemTarget(
        QFileInfo(device.filePath(QStringLiteral("subsystem"))).canonicalFilePath());
    if (subsystemTarget.fileName() != QLatin1String("tty") ||
        QFileInfo(subsystemTarget.path()).fileName() != QLatin1String("class")) {
        return false;
    }
    return QFileInfo::exists(device.filePath(QStringLiteral("device"))) &&
           knownPortType(device.filePath(QStringLiteral("type")));
}

}  // namespace platform
