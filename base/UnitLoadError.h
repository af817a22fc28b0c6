// The one error every loader of outside files throws for a damaged or lying file.
// It carries the file's name and the byte offset where reading went wrong, so the
// message a caller logs says exactly where to look. Loaders never abort on file
// content: they throw this, and one try at the load entry decides what happens next.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

class LoadError : public std::runtime_error {
  public:
    LoadError(const std::string& file, int64_t offset, const std::string& what);
    const std::string& File() const { return file_; }
    int64_t Offset() const { return offset_; }

  private:
    std::string file_;
    int64_t offset_;
};
