#pragma once

#include <string>

namespace ui {

// One fault of a template file: where (the file and the node path inside the template) and
// what. A template with any fault is not loaded at all.
struct TemplateError {
  std::string file;
  std::string nodePath;
  std::string message;

  std::string ToString() const {
    return nodePath.empty() ? file + ": " + message : file + ": " + nodePath + ": " + message;
  }
};

}  // namespace ui
