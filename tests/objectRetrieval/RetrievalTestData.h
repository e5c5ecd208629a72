#pragma once
// Shared pieces of the object retrieval tests.

#include <string>
#include <vector>

inline std::string text(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

inline const char kService[] = "/IntegrationAPI/ObjectRetrievalWS";
