// A file system for unit tests: the host's own files, with every call counted and any
// kind of call made to fail with a chosen error, as a full disk or a refused directory
// would fail it.
#pragma once

#include <cerrno>
#include <map>
#include <string>

#include "file_system.h"

namespace tamblo::test {

class FakeFiles final : public FileSystem {
 public:
  enum class Call { status, placeToRead, placeToWrite, makeDirectory, forEachEntry, removeFile };

  // Calls of `call` on paths that contain `pathPart` fail with `error` from now on.
  void fail(Call call, std::string pathPart, int error) {
    failures_[call] = {std::move(pathPart), error};
  }
  // How many calls of `call` were made.
  int count(Call call) const {
    const auto it = counts_.find(call);
    return it == counts_.end() ? 0 : it->second;
  }

  int status(const std::string& path, struct stat* st, bool followLinks) override {
    return failed(Call::status, path) ? -1 : host_.status(path, st, followLinks);
  }
  std::string placeToRead(const std::string& path) override {
    // A read that must fail is sent where nothing is.
    return failed(Call::placeToRead, path) ? path + "/\n" : path;
  }
  bool placeToWrite(std::string& path, bool refuseReadOnly) override {
    return !failed(Call::placeToWrite, path) && host_.placeToWrite(path, refuseReadOnly);
  }
  bool makeDirectory(const std::string& path) override {
    return !failed(Call::makeDirectory, path) && host_.makeDirectory(path);
  }
  bool forEachEntry(const std::string& path, const std::function<void(std::string_view)>& visit,
                    bool leaveOutDirectories) override {
    return !failed(Call::forEachEntry, path) &&
           host_.forEachEntry(path, visit, leaveOutDirectories);
  }
  bool removeFile(const std::string& path) override {
    return !failed(Call::removeFile, path) && host_.removeFile(path);
  }
  bool writesInPlace() const override { return true; }

 private:
  struct Failure {
    std::string pathPart;
    int error = 0;
  };

  bool failed(Call call, const std::string& path) {
    ++counts_[call];
    const auto it = failures_.find(call);
    if (it == failures_.end() || path.find(it->second.pathPart) == std::string::npos)
      return false;
    errno = it->second.error;
    return true;
  }

  HostFiles host_;
  std::map<Call, Failure> failures_;
  std::map<Call, int> counts_;
};

}  // namespace tamblo::test
