#pragma once
// The service's entries without a category of their own are written under the
// service's source file, whichever of its source files writes them.

#include <string>

inline const char* dtpObjectRetrievalSourceFile() {
  static const std::string path = [] {
    std::string here = __FILE__;
    const auto slash = here.find_last_of("/\\");
    return (slash == std::string::npos ? std::string() : here.substr(0, slash + 1)) + "dtpObjectRetrievalInterface.cpp";
  }();
  return path.c_str();
}

#define DTP_RETRIEVAL_SRC dtpObjectRetrievalSourceFile(), __LINE__, __func__
