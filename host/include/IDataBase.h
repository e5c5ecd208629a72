#pragma once
// The objects of one document, or of the session.

#include <string>

#include "IPMUnknown.h"

class IDataBase {
 public:
  virtual UID GetRootUID() const = 0;
  virtual ClassID GetClass(UID uid) const = 0;
  virtual bool IsValidUID(UID uid) const = 0;
  // Answers the object's interface with one reference added, or nil.
  virtual IPMUnknown* Instantiate(UID uid, PMIID interfaceID) = 0;
  // A new object of the class; the change is recorded for undo.
  virtual UID NewUID(ClassID classID) = 0;
  virtual void DeleteUID(UID uid) = 0;
  virtual bool IsModified() const = 0;
  virtual void SetModified(bool modified) = 0;
  // The name the database was opened or created with.
  virtual std::string GetName() const = 0;
  // The file it was last saved to or opened from; empty for an untitled database.
  virtual std::string GetFilePath() const = 0;

 protected:
  virtual ~IDataBase() = default;
};
