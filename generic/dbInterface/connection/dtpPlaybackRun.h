#pragma once
// Replays a folder of recorded messages: logs on with the recorded connection
// details and replays each recorded action while every server call is answered
// from the recorded responses.
//
// Creating documents from plans, opening the recorded document and placing
// belong to the placement and document layers; they plug in through the
// hooks, and a step whose hook is not set is skipped. Documents from plans
// are made by the flat-plan engine until the hooks are replaced.

#include <functional>
#include <memory>
#include <string>

#include "dtpContextID.h"
#include "dtpWorkspaceID.h"

class dtpObjectDetail;
class dtpPlaceData;

class dtpPlaybackRun {
 public:
  struct Hooks {
    // Creates the document for the plan whose detail was fetched.
    std::function<void(const dtpObjectDetail& plan, const dtpContextID& contextID,
                       const dtpWorkspaceID& workspaceID, const std::wstring& extension)>
        createDocFromPlan;
    // Opens the recorded document; it becomes the current document.
    std::function<void(const std::wstring& documentPath)> openDocument;
    // Places into the current document; the result is not used.
    std::function<void(dtpPlaceData& placeData)> performPlace;
    // Releases the current document at the end of the run.
    std::function<void()> releaseDocument;
  };

  static void setHooks(Hooks hooks);
  static const Hooks& getHooks();

  // The run: refused (false, with an alert) while playback runs or recording is
  // on. An empty folder names the comms folder of the process folder.
  static bool runRecordedMessages(const std::string& folder);

  // Always true; an action file that cannot be read replays nothing.
  static bool replayRecordedAction(const std::string& fileName, int number);
  static void replayCreateDocFromPlan(const std::string& parameterFileName);
  static void replayPerformPlace(const std::string& parameterFileName);

  // The number at the start of a recorded file's name (at most five digits), 0 for none.
  static int fileNumber(const std::string& fileName);
};
