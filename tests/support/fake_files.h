// A file system for unit tests: the host's own files, with every call counted and any
// kind of call made to fail with a chosen error, as a full disk or a refused directory
// would fail it.
#pragma once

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

  Outcome status(const std::string& path, struct stat* st, bool followLinks) override {
    return failed(Call::status, path) ? failure(Call::status) : host_.status(path, st, followLinks);
  }
  std::string placeToRead(const std::string& path) override {
    // A read that must fail is sent where nothing is.
    return failed(Call::placeToRead, path) ? path + "/\n" : path;
  }
  Outcome placeToWrite(std::string& path, bool refuseReadOnly) override {
    if (failed(Call::placeToWrite, path))
      return failure(Call::placeToWrite);
    return host_.placeToWrite(path, refuseReadOnly);
  }
  Outcome makeDirectory(const std::string& path) override {
    return failed(Call::makeDirectory, path) ? failure(Call::makeDirectory)
                                             : host_.makeDirectory(path);
  }
  Outcome forEachEntry(const std::string& path, const std::function<void(std::string_view)>& visit,
                       bool leaveOutDirectories) override {
    if (failed(Call::forEachEntry, path))
      return failure(Call::forEachEntry);
    return host_.forEachEntry(path, visit, leaveOutDirectories);
  }
  Outcome removeFile(const std::string& path) override {
    return failed(Call::removeFile, path) ? failure(Call::removeFile) : host_.removeFile(path);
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
    return it != failures_.end() && path.find(it->second.pathPart) != std::string::npos;
  }
  Outcome failure(Call call) const { return {failures_.at(call).error}; }

  HostFiles host_;
  std::map<Call, Failure> failures_;
  std::map<Call, int> counts_;
};

}  // namespace tamblo::test
