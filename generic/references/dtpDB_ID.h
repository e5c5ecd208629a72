#pragma once
// A server identifier: one wide string. Identifiers key maps and sorted lists
// throughout the system, so their order and their notion of empty matter.

#include <string>

class dtpXMLElement;

class dtpDB_ID {
 public:
  dtpDB_ID() = default;
  explicit dtpDB_ID(const std::wstring& id) : fID(id) {}
  // The named attribute's text; empty when the element lacks the attribute.
  dtpDB_ID(const dtpXMLElement& element, const std::wstring& name);
  dtpDB_ID(const dtpDB_ID&) = default;
  dtpDB_ID& operator=(const dtpDB_ID&) = default;
  virtual ~dtpDB_ID() = default;

  // Three-way order of the identifier texts by character code; a text that is
  // a prefix of the other comes first.
  virtual int compare(const dtpDB_ID& other) const;
  virtual bool isEmpty() const;
  virtual void clear();

  const std::wstring& getID() const { return fID; }
  void setID(const std::wstring& id) { fID = id; }

  // Map and set keys; they go through the virtual compare.
  bool operator<(const dtpDB_ID& other) const { return compare(other) < 0; }
  bool operator==(const dtpDB_ID& other) const { return compare(other) == 0; }
  bool operator!=(const dtpDB_ID& other) const { return compare(other) != 0; }

  // The wide-string order every identifier part uses: -1, 0 or 1.
  static int compareText(const std::wstring& a, const std::wstring& b);

 protected:
  std::wstring fID;
};
