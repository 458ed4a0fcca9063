// The permissions of what the program keeps for its user alone: the settings file and the
// reply copies, and the folders it makes for them.
#pragma once

#include <QFileDevice>

namespace OwnerOnly {

inline constexpr QFileDevice::Permissions kFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions kFolder = kFile | QFileDevice::ExeOwner;
// Any of these on a file or folder of ours was left by an older run, and is taken away.
inline constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                    QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace OwnerOnly
