#include "service/HashTool.h"

#include <QDir>
#include <QFileInfo>

#include "generated/InstallLayout.h"

namespace service {

QString hashToolFolder(const QString& programFolder) {
    if (QFileInfo::exists(programFolder + u'/' + kHashToolName)) {
        return programFolder;
    }
    return QDir::cleanPath(programFolder + u'/' +
                           QString::fromUtf8(InstallLayout::helperFolderFromPrograms));
}

}  // namespace service
