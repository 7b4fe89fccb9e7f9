// Where the compiler reads scripts, headers and images from: the disk, or memory in tests.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace rc {

class SourceFiles {
public:
    virtual ~SourceFiles() = default;
    virtual std::optional<std::string> Read(const std::string& path) = 0;
};

class DiskSourceFiles : public SourceFiles {
public:
    std::optional<std::string> Read(const std::string& path) override;
};

class MemorySourceFiles : public SourceFiles {
public:
    void Add(const std::string& path, std::string text) { files[path] = std::move(text); }
    std::optional<std::string> Read(const std::string& path) override;

private:
    std::map<std::string, std::string> files;
};

// `name` as seen from the folder of `includingFile`; absolute names stay as they are.
std::string ResolveRelative(const std::string& includingFile, const std::string& name);

}  // namespace rc
