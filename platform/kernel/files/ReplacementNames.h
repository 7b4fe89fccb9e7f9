// Names of the files a replacement makes for a moment: beside the target, or in the state folder.
#pragma once

#include <cstddef>
#include <string>

namespace device {

// Room in a 255-byte name for ".", the stem, ".", a process id of up to ten digits, "." and the
// 8-letter suffix with ".tmp".
constexpr std::size_t MaxTemporaryStem = 255 - 25;
constexpr int NameAttempts = 100;

// Eight random letters and digits.
std::string RandomSuffix();
// ".NAME.PID.XXXXXXXX.tmp" in the folder, PID this process's.
std::string TemporaryName(const std::string& folder, const std::string& target);
// Removes the temporaries of the target that processes which have ended left in the folder: a
// process killed between giving its new file a name and renaming it over the target.
void RemoveTemporariesOfEndedProcesses(const std::string& folder, const std::string& target);
// A new file in the folder that nobody else can open: unnamed where the file system allows, else
// named only for the moment between its creation and its removal. -1 with errno on failure.
int OpenPrivateScratch(const std::string& folder);

}  // namespace device
