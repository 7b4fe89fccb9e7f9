// The faces fontconfig chose, kept between runs: starting fontconfig (reading its configuration and
// caches) costs more than the rest of a start, and the answers change only when fonts or the
// configuration do. Each entry holds one request and its answer; the file is trusted only while the
// fingerprint of fontconfig's files and folders is the same and every face it names is still there.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "platform/gdi/FontMatcher.h"

namespace device {

// The requested family, the generic family, bold, italic.
using FaceRequest = std::tuple<std::string, std::string, bool, bool>;
using FaceMatches = std::map<FaceRequest, FaceChoice>;

// What the answers depend on: fontconfig's version, its environment variables, and the times,
// sizes and identities of its configuration files and font and cache folders.
std::string FontConfigFingerprint();

std::string FormatFaceMatches(const std::string& fingerprint, const FaceMatches& matches);
// Empty when the text is damaged or was written for another fingerprint.
std::optional<FaceMatches> ParseFaceMatches(const std::string& text, const std::string& fingerprint);

// $XDG_CACHE_HOME/quiltpage/font-matches, or under $HOME/.cache; empty without either.
std::string FaceMatchesPath();
// The kept matches when they still hold (every found face's file exists); empty otherwise.
std::optional<FaceMatches> LoadFaceMatches();
// Best effort: a cache that cannot be written is only slower next time.
void SaveFaceMatches(const FaceMatches& matches);

}  // namespace device
